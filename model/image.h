// The 448-byte radio image, its memory map and the operations on the whole image.
#pragma once

#include <array>
#include <cstdint>

#include <QDateTime>
#include <QString>

class TFrqList;
struct TRadioState;

constexpr int ImageSize = 448;
using TRadioImage = std::array<std::uint8_t, ImageSize>;

// Image offsets of the regions the program interprets (radio address = image offset - 16).
namespace ImageMap {
constexpr int PasswordText = 0;    // 8 bytes, header area only
constexpr int NewPasswordText = 8; // 8 bytes, header area only
constexpr int RadioStart = 16;     // first byte with a radio address
constexpr int Channels = 32;       // channel N at 16 + 16 * N
constexpr int SettingsArea = 304;  // 20 bytes of function settings
constexpr int SettingsSize = 20;
constexpr int ModelBytes = 336; // "P", 4 identification characters, band code, 00 00
constexpr int BandCode = 341;
constexpr int PasswordBlock = 344; // 8 bytes sent to the radio
constexpr int Serial = 352;        // 16 characters
constexpr int WriteTime = 368;     // 7 bytes
constexpr int WriteTimeSize = 7;
constexpr int TransferEnd = 384;    // radio addresses 0x000..0x16F are exchanged
constexpr int ReadClearedEnd = 432; // a completed read zeroes 384..431
} // namespace ImageMap

// The value when it lies in [lower, upper], otherwise the replacement.
std::uint8_t ClampByte(std::uint8_t value, std::uint8_t lower, std::uint8_t upper, std::uint8_t replacement);

// Fills the image of a new, empty radio for the current model and band, stamped with `now`.
void ResetImage(TRadioState& state, const TFrqList& bands, const QDateTime& now);

// Writes "P", the model identification and the band code into image offsets 336..343.
void StoreModelBytes(TRadioState& state, const TFrqList& bands);
// The same into `image`, for the model and band of `state`.
void StoreModelBytes(TRadioImage& image, const TRadioState& state, const TFrqList& bands);

// Forces every function-setting byte into its valid range and the band code to the current band.
void NormalizeSettings(TRadioState& state, const TFrqList& bands);

// Writes the 7-byte write-time record from a "yyyy-MM-dd HH:mm:ss" text. Returns false, and
// leaves the record alone, when a field is not a decimal number.
bool EncodeWriteTime(std::uint8_t* record, const QString& text);

// The record as "Y-MM-DD hh:mm:ss" (year without padding, the rest at least two digits).
QString DecodeWriteTime(const std::uint8_t* record);

// A byte of a text field (serial number, passwords) as shown: letters and digits as they are,
// anything else as a space.
QChar FilterChar(std::uint8_t value);
// The 16 serial-number bytes through FilterChar, not trimmed.
QString SerialText(const TRadioImage& image);
// A radio's serial number as the transfers tell radios apart by it: the 16 bytes from `bytes`,
// printable characters as they are, 00 and FF as blanks, anything else as "_", trimmed. Empty for
// a radio without one.
QString RadioSerial(const std::uint8_t* bytes);

// The local date and time in the form EncodeWriteTime takes.
QString WriteTimeText(const QDateTime& when);
