// A serial port for session tests without a simulator process: a simulated radio answers at once,
// every byte sent is logged, and chosen sends fail.
#pragma once

#include "link/port.h"
#include "sim/radio.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

// What happened on the line; kept by the test, so that it outlives the port the session owns.
struct TWireLog {
    QByteArray Sent;
    bool Open = false;
};

class TScriptedPort : public TLinkPort {
public:
    TScriptedPort(TWireLog& log, const TSimRadio& radio);

    // A send of a frame that begins with this byte fails (0: none fails).
    char FailSendOf = 0;

    TPortOpenResult Open(const QString& device) override;
    void Close() override;
    bool IsOpen() const override;
    bool FlushInput() override;
    bool FlushOutput() override;
    bool Send(const QByteArray& bytes) override;
    qint64 PendingOutput() const override;
    QByteArray TakeReceived() override;

    // A receive error of the line, now.
    void RaiseLineError() { emit LineError(); }

private:
    TWireLog& Log;
    TSimRadio Radio;
    QElapsedTimer Clock; // the radio's time
    QByteArray In;
};
