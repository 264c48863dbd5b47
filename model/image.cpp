// The radio image: new-image defaults, model bytes, settings normalisation, write-time record.
#include "image.h"

#include "catalogue.h"
#include "codecs.h"
#include "functions.h"
#include "state.h"

#include <algorithm>

namespace {

// A decimal field of the time text by 1-based character position, as the record takes them.
std::optional<int> TimeField(const QString& text, int first, int length) {
    // Positions are 1-based: first 6 with length 2 reads characters 6 and 7. A text too short for
    // the field yields a shorter part, and so none.
    const QString part = text.mid(first - 1, length);
    if (part.size() != length) {
        return std::nullopt;
    }
    // Only ASCII digits count, so a sign or blank fails the field instead of being read by toInt.
    for (QChar c : part) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
    }
    return part.toInt();
}

QString TwoDigits(int value) {
    // 7 gives "07". Wider values keep all their digits.
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

std::uint8_t ClampByte(std::uint8_t value, std::uint8_t lower, std::uint8_t upper, std::uint8_t replacement) {
    return (value >= lower && value <= upper) ? value : replacement;
}

void ResetImage(TRadioState& state, const TFrqList& bands, const QDateTime& now) {
    auto& img = state.RadioImage;
    // Together with the next line this clears 0..431 to FF. Bytes 432..447 keep their values. The
    // stores below write inside the cleared range, so they must come after the fills.
    std::fill(img.begin() + ImageMap::RadioStart, img.begin() + ImageMap::ReadClearedEnd, 0xFF);
    std::fill(img.begin(), img.begin() + ImageMap::RadioStart, 0xFF);
    // The header passwords at 0..15 were just cleared, so no new password counts as set.
    state.NewPasswordSet = false;
    StoreNewFunctionSettings(img);
    StoreModelBytes(state, bands);
    EncodeWriteTime(img.data() + ImageMap::WriteTime, WriteTimeText(now));
}

void StoreModelBytes(TRadioState& state, const TFrqList& bands) {
    StoreModelBytes(state.RadioImage, state, bands);
}

void StoreModelBytes(TRadioImage& img, const TRadioState& state, const TFrqList& bands) {
    // Offsets 343 and 342 get 00 and 341 gets the band code of the current band text. Four
    // identification characters follow at 337..340, then 50 at 336.
    img[343] = 0x00;
    img[342] = 0x00;
    img[341] = bands.CodeOf(state.BandText);
    // The identification is always four characters; a shorter one is padded with blanks.
    const QString ident = state.ModelIdent.leftJustified(4, u' ', true);
    for (int i = 0; i < 4; ++i) {
        // Only the low byte of each UTF-16 unit is stored. A longer identification is cut to four:
        // "ABCDEF" gives "ABCD".
        img[std::size_t(337 + i)] = std::uint8_t(ident.at(i).unicode() & 0xFF);
    }
    img[336] = 0x50;
}

void NormalizeSettings(TRadioState& state, const TFrqList& bands) {
    auto& img = state.RadioImage;
    NormalizeFunctionSettings(img);
    const std::uint8_t code = bands.CodeOf(state.BandText);
    if (img[ImageMap::BandCode] != code) {
        img[ImageMap::BandCode] = code;
    }
}

bool EncodeWriteTime(std::uint8_t* record, const QString& text) {
    const auto year = TimeField(text, 1, 4);
    const auto month = TimeField(text, 6, 2);
    const auto day = TimeField(text, 9, 2);
    const auto hour = TimeField(text, 12, 2);
    const auto minute = TimeField(text, 15, 2);
    const auto second = TimeField(text, 18, 2);
    // All six fields are checked before any byte is written, so a failing text leaves the record
    // unchanged.
    if (!year || !month || !day || !hour || !minute || !second) {
        return false;
    }
    // The year goes low byte first: 300 (012C) is stored as 2C 01. The other fields are plain
    // binary, one byte each.
    record[0] = std::uint8_t(*year & 0xFF);
    record[1] = std::uint8_t(*year >> 8 & 0xFF);
    record[2] = std::uint8_t(*month);
    record[3] = std::uint8_t(*day);
    record[4] = std::uint8_t(*hour);
    record[5] = std::uint8_t(*minute);
    record[6] = std::uint8_t(*second);
    return true;
}

QString DecodeWriteTime(const std::uint8_t* record) {
    // The reverse of EncodeWriteTime's layout: 2C 01 gives year 300.
    const int year = record[1] * 256 + record[0];
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(year)
        .arg(TwoDigits(record[2]), TwoDigits(record[3]), TwoDigits(record[4]), TwoDigits(record[5]),
             TwoDigits(record[6]));
}

QString WriteTimeText(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QChar FilterChar(std::uint8_t value) {
    // Only ASCII A..Z, a..z and 0..9 pass.
    const bool letterOrDigit = (value >= 0x41 && value <= 0x5A) || (value >= 0x61 && value <= 0x7A) ||
                               (value >= 0x30 && value <= 0x39);
    return letterOrDigit ? QChar(char16_t(value)) : QChar(u' ');
}

QString RadioSerial(const std::uint8_t* bytes) {
    QString text;
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t b = bytes[i];
        // 00 and FF both read as blanks, so a cleared serial trims to an empty text. Bytes 20..7E
        // show as their characters.
        text += b == 0x00 || b == 0xFF  ? QChar(u' ')
                : b >= 0x20 && b < 0x7F ? QChar(char16_t(b))
                                        : QChar(u'_');
    }
    // Trimming removes only outer blanks. Blanks between characters stay.
    return text.trimmed();
}

QString SerialText(const TRadioImage& image) {
    // Always exactly 16 characters, unlike RadioSerial.
    QString text;
    for (int i = 0; i < 16; ++i) {
        text += FilterChar(image[std::size_t(ImageMap::Serial + i)]);
    }
    return text;
}
