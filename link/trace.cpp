// Writing the trace of a serial line.
#include "trace.h"

#include "protocol.h"

namespace {

// Two upper-case hex digits, zero-padded: 10 gives "0A".
QString Hex(std::uint8_t b) {
    return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

// True when the first four bytes are the command, the address 328 split into a high byte 0x01 and
// a low byte 0x48, and the block size 8.
bool IsPasswordFrame(const QByteArray& bytes, std::uint8_t command) {
    return bytes.size() >= 4 && std::uint8_t(bytes[0]) == command &&
           (std::uint8_t(bytes[1]) << 8 | std::uint8_t(bytes[2])) == Clone::PasswordAddress &&
           std::uint8_t(bytes[3]) == Clone::BlockSize;
}

} // namespace

bool TLinkTrace::Open(const QString& path, QString* error) {
    File.close();
    File.setFileName(path);
    // Truncate starts each trace afresh; Unbuffered puts every line in the file as soon as it is
    // written.
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text | QIODevice::Unbuffered)) {
        if (error) {
            *error = File.errorString();
        }
        return false;
    }
    MaskReply = false;
    return true;
}

void TLinkTrace::Close() {
    File.close();
}

// Nothing is written while no file is open.
void TLinkTrace::Line(const QString& text) {
    if (File.isOpen()) {
        File.write((text + u'\n').toUtf8());
    }
}

void TLinkTrace::Sent(qint64 ms, const QByteArray& bytes) {
    // A write frame carries the block in bytes 4..11; a read request announces a reply that does.
    const bool frame = IsPasswordFrame(bytes, Clone::WriteCommand) && bytes.size() == Clone::WriteFrameSize;
    QStringList hex;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        hex << (frame && i >= 4 ? QStringLiteral("**") : Hex(std::uint8_t(bytes[i])));
    }
    Line(QStringLiteral("%1 >> %2").arg(ms).arg(hex.join(u' ')));
    // A 4-byte read request for that block masks reply bytes 4..11; any other frame sent turns
    // masking off, and the reply count starts again.
    MaskReply = IsPasswordFrame(bytes, Clone::ReadCommand) && bytes.size() == 4;
    ReplyBytes = 0;
}

void TLinkTrace::Received(qint64 ms, const QByteArray& bytes) {
    QStringList hex;
    for (char c : bytes) {
        // The count runs across chunks: a reply that arrives as 6 bytes then 6 shows bytes 4 and 5
        // of the first chunk and all of the second as "**".
        const bool secret = MaskReply && ReplyBytes >= Clone::DataReplyHeader &&
                            ReplyBytes < Clone::DataReplyHeader + Clone::BlockSize;
        hex << (secret ? QStringLiteral("**") : Hex(std::uint8_t(c)));
        ++ReplyBytes;
    }
    Line(QStringLiteral("%1 << %2").arg(ms).arg(hex.join(u' ')));
}

void TLinkTrace::Note(qint64 ms, const QString& text) {
    Line(QStringLiteral("# %1 %2").arg(ms).arg(text));
}
