// The serial port over QSerialPort.
#pragma once

#include "port.h"

#include <QElapsedTimer>
#include <QSerialPort>

// Runs Open with the line settings fixed at 2400 baud, 8 data bits, no parity and 2 stop bits;
// failures to open become statuses, and errors after opening become a LineError or a Lost.
class TSerialPort : public TLinkPort {
    Q_OBJECT
public:
    explicit TSerialPort(QObject* parent = nullptr);
    ~TSerialPort() override;

    TPortOpenResult Open(const QString& device) override;
    void Close() override;
    bool IsOpen() const override;
    bool FlushInput() override;
    bool FlushOutput() override;
    bool Send(const QByteArray& bytes) override;
    qint64 PendingOutput() const override;
    QByteArray TakeReceived() override;

private:
    void OnError(QSerialPort::SerialPortError error);
    void Fail(const QString& reason);

    QSerialPort Port;
    // True while Open is in progress and after a loss is reported; IsOpen then answers false and
    // OnError ignores errors.
    bool Failing = false;
    // Raised by every Close, so a deferred loss report carrying an older value is dropped.
    quint32 Generation = 0;
    QElapsedTimer LastReadError;
};
