// The scripted port: the radio's replies come back through the event loop, a millisecond later.
#include "scriptedport.h"

#include <QTimer>

TScriptedPort::TScriptedPort(TWireLog& log, const TSimRadio& radio) : Log(log), Radio(radio) {
    // The clock starts with the port, so each byte's time given to the radio is milliseconds since
    // the port was made.
    Clock.start();
}

TPortOpenResult TScriptedPort::Open(const QString& device) {
    Log.Open = true;
    TPortOpenResult result;
    result.Device = device;
    return result;
}

void TScriptedPort::Close() {
    Log.Open = false;
    In.clear();
}

bool TScriptedPort::IsOpen() const {
    return Log.Open;
}

bool TScriptedPort::FlushInput() {
    In.clear();
    return Log.Open;
}

bool TScriptedPort::FlushOutput() {
    return Log.Open;
}

bool TScriptedPort::Send(const QByteArray& bytes) {
    // A frame whose first byte is FailSendOf fails as a whole and, like any send on a closed port,
    // is not logged.
    if (!Log.Open || (FailSendOf != 0 && bytes.startsWith(FailSendOf))) {
        return false;
    }
    Log.Sent += bytes;
    for (char c : bytes) {
        // Each byte goes to the radio on its own; only bytes that draw a reply queue anything.
        const auto reply = Radio.Receive(std::uint8_t(c), Clock.elapsed());
        if (!reply || reply->HangUp) {
            continue;
        }
        const QByteArray out(reinterpret_cast<const char*>(reply->Bytes.data()),
                             qsizetype(reply->Bytes.size()));
        // Replies always wait at least 1 ms (DelayMs 0 gives 1 ms), so none arrives inside Send; a
        // reply due after Close is dropped.
        QTimer::singleShot(1 + reply->DelayMs, this, [this, out] {
            if (Log.Open) {
                In += out;
                emit ReadyRead();
            }
        });
    }
    return true;
}

qint64 TScriptedPort::PendingOutput() const {
    return 0;
}

QByteArray TScriptedPort::TakeReceived() {
    // Hands over everything buffered and leaves the buffer empty.
    return std::exchange(In, {});
}
