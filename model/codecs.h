// Frequency and tone encodings: packed decimal frequencies, 16-bit tone words, their texts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QString>

struct TRadioState;

using TFreqBytes = std::array<std::uint8_t, 4>;
using TToneBytes = std::array<std::uint8_t, 2>;

// The integer value of a text of hexadecimal digits; none for an empty text or another character.
std::optional<int> HexToInt(const QString& text);
// The byte given by the first two hexadecimal digits of a text.
std::optional<std::uint8_t> HexToByte(const QString& text);
// True when any of the capital letters A..F occurs in the text.
bool HasHexLetter(const QString& text);
// The byte as two upper-case hexadecimal digits.
QString ByteHex(std::uint8_t value);

// Reads a decimal number in the current locale (a full stop is also accepted); surrounding blanks
// are ignored. None when the text is not a number.
std::optional<double> ParseDecimal(const QString& text);
// The number with exactly `decimals` (0 to 17) decimals in the current locale, without group
// separators; "nan", "inf" or "-inf" for a value that is no number.
QString FormatDecimal(double value, int decimals);
// value * 10^decimals (0 to 17 decimals) rounded to a whole number, halves away from zero, exact
// for typed decimals. Beyond the range of long long the nearest end of it; 0 for NaN.
long long RoundScaled(double value, int decimals);

// "0.00000" text of a frequency in MHz.
QString FreqText(double mhz);

// Encodes a frequency text (MHz; anything from "MHz" on ignored). FF FF FF FF for an empty text;
// none when the text is not a number in 0 <= value < 1000.
std::optional<TFreqBytes> FreqToBcd(const QString& text);
// The frequency of four stored bytes in MHz; -1.0 when absent (a hexadecimal letter in any byte).
double DecodeFreq(const std::uint8_t* bytes);

// Encodes a tone text ("67.0", "D023N"; anything from "Hz" on ignored). FF FF for an empty text;
// none for a text that cannot be encoded.
std::optional<TToneBytes> ToneToBcd(const QString& text);
// The tone text of two stored bytes (low byte first); empty for no tone or an unreadable word.
QString DecodeTone(const std::uint8_t* bytes);

// Moves a frequency onto the 5 kHz raster unless it already lies on the 5 or 6.25 kHz raster.
double SnapToStep(const TRadioState& state, double mhz);

// An entered frequency as the program takes it: refused when the model cannot use it, else kept on
// the raster, perhaps outside the band. The one rule for typing, pasting, filling and importing.
struct TFreqEntry {
    enum Result { Ok, OutsideModel };
    Result Status = Ok;
    double Entered = 0.0; // MHz, as given
    double Value = 0.0;   // MHz, as stored: on the raster when snapping
    bool OutsideBand = false;
    bool Snapped = false; // Value differs from Entered
    explicit operator bool() const { return Status == Ok; }
};
TFreqEntry EnterFrequency(const TRadioState& state, double mhz, bool snap = true);

enum class FreqMessage {
    NotANumber, // the entry is refused
    ErrRange,   // outside what the model can use: the entry is refused
    OutRange,   // outside the band but inside the model's range: kept, with a warning
};

// Receives the messages of the frequency check with the entry they are about; the application
// shows them to the user.
class FrequencyReporter {
public:
    virtual ~FrequencyReporter() = default;
    virtual void Report(FreqMessage message, const QString& entry) = 0;
};

// Range check of an entered frequency against the current model and band: none, with ErrRange,
// when the model cannot use it; kept, with OutRange, when it lies outside the band.
std::optional<double> CheckFrequency(const TRadioState& state, double mhz, FrequencyReporter* reporter);

// An entered frequency text as typing takes it: none, with NotANumber, for a text that is not a
// number, else CheckFrequency. The caller snaps the value to the raster where it should.
std::optional<double> CheckFrequencyText(const TRadioState& state, const QString& text,
                                         FrequencyReporter* reporter);

// Turns a typed tone text into a valid tone text ("30.0".."290.0", "DoooN"/"DoooI" in capitals
// whatever case was typed, or "D777N" for anything else).
QString NormaliseToneText(const QString& text);
