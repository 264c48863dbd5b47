// The serial port as the transfers see it: opened with the radio's line settings, bytes in and
// out, the queue of unsent bytes, and errors.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Why a port could not be opened.
struct TPortOpenResult {
    enum Code { Ok, BadName, NotFound, PermissionDenied, Busy, Failed };
    Code Status = Ok;
    QString Name;   // as the user gave it: "COM3" or a device path
    QString Device; // the device tried, when there is one
    QString Group;  // PermissionDenied: the group that owns the device, when known
    QString Detail; // Failed: the system's own words
    explicit operator bool() const { return Status == Ok; }
};

class TLinkPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the device for exclusive use with 2400 baud, 8 data bits, no parity, 2 stop bits and
    // no flow control. Name is left for the caller to fill in.
    virtual TPortOpenResult Open(const QString& device) = 0;
    // Closes the port; no signal follows. Closing a closed port does nothing.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Discards every received byte not yet taken.
    virtual bool FlushInput() = 0;
    // Discards every byte not yet transmitted.
    virtual bool FlushOutput() = 0;
    // Queues bytes for sending and returns at once.
    virtual bool Send(const QByteArray& bytes) = 0;
    // Bytes still waiting to go out on the line; 0 when the port is closed.
    virtual qint64 PendingOutput() const = 0;
    // Takes every received byte.
    virtual QByteArray TakeReceived() = 0;

signals:
    void ReadyRead();
    // Some queued bytes have gone to the device.
    void BytesWritten();
    // A receive error; the port stays open.
    void LineError();
    // The port failed for good (device gone, a stream of errors) and has been closed.
    void Lost(const QString& reason);
};
