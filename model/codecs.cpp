// Frequency and tone codecs, the raster snap and the range check of entered frequencies.
#include "codecs.h"

#include "state.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include <QLocale>

namespace {

// Any character that is not a hex digit gives -1, which makes HexToInt reject the text.
int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    return -1;
}

// The text of a whole number of 10^-decimals units, with the locale's decimal separator.
QString FormatScaled(long long units, int decimals) {
    const bool negative = units < 0;
    // Unsigned, so that the smallest long long has a magnitude too.
    const unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(units) : static_cast<unsigned long long>(units);
    QString digits = QString::number(magnitude);
    // Short magnitudes get leading zeros so that one digit stays before the separator. Example:
    // units 5 with 5 decimals pad to "000005" and give "0" plus separator plus "00005".
    if (digits.size() <= decimals) {
        digits = digits.rightJustified(decimals + 1, u'0');
    }
    QString text = digits.left(digits.size() - decimals);
    if (decimals > 0) {
        text += QLocale().decimalPoint() + digits.right(decimals);
    }
    return negative ? QStringLiteral("-") + text : text;
}

// Most decimals a text is given: a double carries 17 significant digits.
constexpr int MaxDecimals = 17;
// Scaled values below this magnitude fit a long long.
constexpr double ScaledLimit = 9223372036854775808.0; // 2^63

// Two decimal digit characters as one packed byte (the digits land in the nibbles unchanged).
std::uint8_t PackPair(QChar high, QChar low) {
    // The characters are not checked; callers pass digits from QString::number.
    return std::uint8_t((high.unicode() - u'0') << 4 | (low.unicode() - u'0'));
}

} // namespace

std::optional<int> HexToInt(const QString& text) {
    // Seven hex digits at most keep the value below 16^7 = 2^28, so it fits an int.
    if (text.isEmpty() || text.size() > 7) {
        return std::nullopt;
    }
    int value = 0;
    for (QChar c : text) {
        const int d = HexDigit(c);
        if (d < 0) {
            return std::nullopt;
        }
        value = value * 16 + d;
    }
    return value;
}

std::optional<std::uint8_t> HexToByte(const QString& text) {
    // Only the first two characters are read: "ABC" gives 0xAB, and a single character gives
    // 0..15.
    const auto value = HexToInt(text.left(2));
    if (!value) {
        return std::nullopt;
    }
    return std::uint8_t(*value);
}

bool HasHexLetter(const QString& text) {
    for (QChar c : text) {
        // Only capital A..F count, which matches the upper-case text of ByteHex.
        if (c >= u'A' && c <= u'F') {
            return true;
        }
    }
    return false;
}

QString ByteHex(std::uint8_t value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

std::optional<double> ParseDecimal(const QString& text) {
    // The locale is tried first and then the C locale, so both "446,00625" in a comma locale and
    // "446.00625" parse. Group separators are refused, so a thousands separator cannot change the
    // value without notice.
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double value = locale.toDouble(t, &ok);
    if (!ok) {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        value = c.toDouble(t, &ok);
    }
    // Texts that parse as infinity or NaN are refused.
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

long long RoundScaled(double value, int decimals) {
    // NaN gives 0; scaled values beyond the long long range saturate to its limits.
    decimals = std::clamp(decimals, 0, MaxDecimals);
    if (std::isnan(value)) {
        return 0;
    }
    const double scaled = value * std::pow(10.0, decimals);
    if (!(std::fabs(scaled) < ScaledLimit)) {
        return value < 0 ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    }
    // Work on the shortest decimal form of the double, which is the number as it was typed, so
    // that 446.006245 rounds up although its binary value lies just below the half.
    const double magnitude = std::fabs(value);
    char buf[512];
    // The shortest fixed form of the double. Example: 446.006245 gives ip "446" and fp "006245".
    // With 5 decimals the digits make 44600624, and the next digit '5' rounds it to 44600625.
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed);
    const std::string_view s(buf, std::size_t(res.ptr - buf));
    const std::size_t dot = s.find('.');
    const std::string_view ip = s.substr(0, dot);
    const std::string_view fp = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    // When more than 17 significant digits would be needed, the digit method stops, and llround on
    // the scaled product is used instead.
    if (res.ec != std::errc() || ip.size() + std::size_t(decimals) > 17) {
        return std::llround(scaled);
    }
    long long n = 0;
    for (char c : ip) {
        n = n * 10 + (c - '0');
    }
    for (int i = 0; i < decimals; ++i) {
        n = n * 10 + (std::size_t(i) < fp.size() ? fp[std::size_t(i)] - '0' : 0);
    }
    // The rounding works on the magnitude and restores the sign afterwards, so halves round away
    // from zero.
    if (fp.size() > std::size_t(decimals) && fp[std::size_t(decimals)] >= '5') {
        ++n;
    }
    return value < 0 ? -n : n;
}

QString FormatDecimal(double value, int decimals) {
    decimals = std::clamp(decimals, 0, MaxDecimals);
    if (!std::isfinite(value)) {
        return std::isnan(value) ? QStringLiteral("nan")
               : value < 0       ? QStringLiteral("-inf")
                                 : QStringLiteral("inf");
    }
    if (std::fabs(value * std::pow(10.0, decimals)) < ScaledLimit) {
        return FormatScaled(RoundScaled(value, decimals), decimals);
    }
    // Too large for whole units: every digit a double has lies before the decimal separator.
    char buf[512];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    QString text = QString::fromLatin1(buf, res.ptr - buf);
    // to_chars always writes '.', so it is swapped for the locale's separator to match
    // FormatScaled.
    return text.replace(u'.', QLocale().decimalPoint());
}

QString FreqText(double mhz) {
    return FormatDecimal(mhz, 5);
}

std::optional<TFreqBytes> FreqToBcd(const QString& text) {
    QString t = text;
    const qsizetype mhz = t.indexOf(QLatin1String("MHz"));
    if (mhz >= 0) {
        t.truncate(mhz);
    }
    if (t.trimmed().isEmpty()) {
        // An empty text, after anything from "MHz" on is cut off, becomes the all-FF marker that
        // StoreChannelField treats as a cleared field.
        return TFreqBytes{0xFF, 0xFF, 0xFF, 0xFF};
    }
    const auto v = ParseDecimal(t);
    if (!v) {
        return std::nullopt;
    }
    const long long n = RoundScaled(*v, 5);
    // Eight digits at most, which means 999.99999 MHz.
    if (n < 0 || n > 99999999) {
        return std::nullopt;
    }
    const QString s = QString::number(n).rightJustified(8, u'0');
    // The lowest digit pair comes first. Example: 446.00625 gives "44600625" and the bytes 0x25,
    // 0x06, 0x60, 0x44.
    return TFreqBytes{PackPair(s[6], s[7]), PackPair(s[4], s[5]), PackPair(s[2], s[3]), PackPair(s[0], s[1])};
}

double DecodeFreq(const std::uint8_t* bytes) {
    // The bytes are read in reverse order: 0x25 0x06 0x60 0x44 give "44600625", which is
    // 446.00625. Any nibble from A to F, FF included, gives -1.0.
    const QString text = ByteHex(bytes[3]) + ByteHex(bytes[2]) + ByteHex(bytes[1]) + ByteHex(bytes[0]);
    if (HasHexLetter(text)) {
        return -1.0;
    }
    return text.toLongLong() / 100000.0;
}

std::optional<TToneBytes> ToneToBcd(const QString& text) {
    QString t = text;
    const qsizetype hz = t.indexOf(QLatin1String("Hz"));
    if (hz >= 0) {
        t.truncate(hz);
    }
    if (t.isEmpty()) {
        return TToneBytes{0xFF, 0xFF};
    }
    // Only a capital 'D' starts a DCS code here; NormaliseToneText upper-cases the text first.
    if (t.startsWith(u'D')) {
        if (t.size() != 5) {
            return std::nullopt;
        }
        QChar polarity = t[4];
        if (polarity == u'N' || polarity == u'n') {
            polarity = u'8';
        } else if (polarity == u'I' || polarity == u'i') {
            polarity = u'C';
        }
        const auto low = HexToInt(t.mid(2, 2));
        // Example "D023N": N becomes '8', the low byte is 0x23 and the high byte is "8" + "0" =
        // 0x80, so DecodeTone gives "D023N" back.
        const auto high = HexToInt(QString(polarity) + t[1]);
        if (!low || !high) {
            return std::nullopt;
        }
        return TToneBytes{std::uint8_t(*low), std::uint8_t(*high)};
    }
    const auto v = ParseDecimal(t);
    if (!v) {
        return std::nullopt;
    }
    // In tenths of a hertz: 88.5 gives 885, padded to "0885", which yields the bytes 0x85 and
    // 0x08.
    const long long n = RoundScaled(*v, 1);
    if (n < 0 || n > 9999) {
        return std::nullopt;
    }
    const QString s = QString::number(n).rightJustified(4, u'0');
    return TToneBytes{PackPair(s[2], s[3]), PackPair(s[0], s[1])};
}

QString DecodeTone(const std::uint8_t* bytes) {
    if (bytes[0] == 0xFF && bytes[1] == 0xFF) {
        return {};
    }
    const QString t = ByteHex(bytes[1]) + ByteHex(bytes[0]);
    if (t[0] == u'8') {
        return QStringLiteral("D") + t.mid(1) + QStringLiteral("N");
    }
    if (t[0] == u'C') {
        return QStringLiteral("D") + t.mid(1) + QStringLiteral("I");
    }
    if (!HasHexLetter(t)) {
        // Example: "0885" gives 885, formatted as 88.5.
        return FormatScaled(t.toInt(), 1);
    }
    return {};
}

double SnapToStep(const TRadioState& state, double mhz) {
    // The steps are in 10 Hz units, matching RoundScaled(mhz, 5). A step that is zero or negative
    // leaves the value as it is.
    if (state.StepSize <= 0 || state.StepSizeAlt <= 0) {
        return mhz;
    }
    const long long n = RoundScaled(mhz, 5);
    if (n % state.StepSizeAlt == 0 || n % state.StepSize == 0) {
        return mhz;
    }
    // This rounds down to a StepSize multiple. Example: with StepSize 625 and StepSizeAlt 500,
    // 44600700 fits neither step and becomes 44600625, which is 446.00625.
    return double(n - n % state.StepSize) / 100000.0;
}

TFreqEntry EnterFrequency(const TRadioState& state, double mhz, bool snap) {
    TFreqEntry e;
    e.Entered = mhz;
    e.Value = mhz;
    // Band and model limits are whole megahertz: plain comparisons are exact for typed values.
    if (!(mhz <= state.ModelFreqMax && mhz >= state.ModelFreqMin)) {
        // The comparison is negated so that NaN, which fails every comparison, is refused as well.
        e.Status = TFreqEntry::OutsideModel;
        return e;
    }
    e.OutsideBand = mhz > state.BandHigh || mhz < state.BandLow;
    if (snap) {
        e.Value = SnapToStep(state, mhz);
        // The comparison is in 10 Hz units, so a change below the fifth decimal does not count as
        // a snap.
        e.Snapped = RoundScaled(e.Value, 5) != RoundScaled(mhz, 5);
    }
    return e;
}

namespace {

std::optional<double> CheckRange(const TRadioState& state, double mhz, FrequencyReporter* reporter,
                                 const QString& entry) {
    // Checks the range only, with no snapping; on success the value passed in is returned
    // unchanged.
    const TFreqEntry e = EnterFrequency(state, mhz, false);
    if (!e) {
        if (reporter) {
            reporter->Report(FreqMessage::ErrRange, entry);
        }
        return std::nullopt;
    }
    if (e.OutsideBand && reporter) {
        reporter->Report(FreqMessage::OutRange, entry);
    }
    return mhz;
}

} // namespace

std::optional<double> CheckFrequency(const TRadioState& state, double mhz, FrequencyReporter* reporter) {
    // QString::number ignores the locale, so the reported text always uses '.' and five decimals.
    return CheckRange(state, mhz, reporter, QString::number(mhz, 'f', 5));
}

std::optional<double> CheckFrequencyText(const TRadioState& state, const QString& text,
                                         FrequencyReporter* reporter) {
    const auto value = ParseDecimal(text);
    if (!value || !std::isfinite(*value)) {
        if (reporter) {
            reporter->Report(FreqMessage::NotANumber, text.trimmed());
        }
        return std::nullopt;
    }
    return CheckRange(state, *value, reporter, text.trimmed());
}

QString NormaliseToneText(const QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    const QChar first = text[0];
    if (first >= u'0' && first <= u'9') {
        const auto parsed = ParseDecimal(text);
        // A text that starts with a digit but does not parse becomes 290.0. The value is clamped
        // to 30..290: "12" gives "30.0", and "88.45" rounds to "88.5".
        double v = parsed ? *parsed : 290.0;
        if (v < 30.0) {
            v = 30.0;
        } else if (v > 290.0) {
            v = 290.0;
        }
        return FormatDecimal(v, 1);
    }
    // A DCS code in either case ("d023n" as well as "D023N") is the code in capitals.
    if (text.size() == 5 && (text[0] == u'D' || text[0] == u'd') &&
        QStringLiteral("NIni").contains(text[4])) {
        // A code passes only when it has exactly three octal digits.
        bool octal = true;
        for (int i = 1; i <= 3; ++i) {
            octal = octal && text[i] >= u'0' && text[i] <= u'7';
        }
        if (octal) {
            return text.toUpper();
        }
    }
    // Every other text, such as "D089N" or "X", becomes "D777N".
    return QStringLiteral("D777N");
}
