// The trace of a serial line: every byte both ways with its time, and what happened besides, as
// users attach it to a report of a fault.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Lines "1234 >> 50 52 4F" (sent) and "1240 << 06" (received): whole milliseconds since the port
// opened, the direction, the bytes in hex. Lines beginning with "#" tell of the port, line errors,
// time limits and the user's answers. The 8 data bytes of the password block are "**", in a write
// frame and in the reply to its read request alike. Each line is written at once, so a trace
// survives a crash.
class TLinkTrace {
public:
    // Opens `path` anew (a file, or a device such as /dev/stderr). False, with `error` set, when
    // it cannot be opened.
    bool Open(const QString& path, QString* error = nullptr);
    bool IsOpen() const { return File.isOpen(); }
    QString Path() const { return File.fileName(); }
    void Close();

    // `ms`: milliseconds since the port opened.
    void Sent(qint64 ms, const QByteArray& bytes);
    void Received(qint64 ms, const QByteArray& bytes);
    void Note(qint64 ms, const QString& text);

private:
    void Line(const QString& text);

    QFile File;
    // The reply to a read request of the password block is being received: its bytes counted so far.
    bool MaskReply = false;
    int ReplyBytes = 0;
};
