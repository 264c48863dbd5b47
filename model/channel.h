// The 16-byte channel record: place in the image, decoding and field-wise storing.
#pragma once

#include <array>
#include <cstdint>

#include <QString>

#include "image.h"

constexpr int ChannelRecordSize = 16;
constexpr int MaxChannels = 16;

// Image offset of channel 1..16.
constexpr int ChannelOffset(int channel) {
    return 16 + 16 * channel;
}

// Field kinds of StoreChannelField.
namespace ChannelField {
constexpr int RxFreq = 0;
constexpr int TxFreq = 1;
constexpr int RxTone = 2;
constexpr int TxTone = 3;
constexpr int Bit0 = 4; // kinds 4..11 are bits 0..7 of the options byte
} // namespace ChannelField

// Bits of the options byte (byte 12). Five of them are stored inverted: 0 means "on".
namespace ChannelBit {
constexpr int BusyLockOff = 0;
constexpr int NarrowBand = 2;
constexpr int HighPower = 3;
constexpr int ScanAddOff = 4;
constexpr int CompanderOff = 5;
constexpr int ScramblerOff = 6;
constexpr int WhisperOff = 7;
} // namespace ChannelBit

struct TChannelData {
    double RxFreq = -1.0; // MHz, -1.0 when absent
    double TxFreq = -1.0;
    QString RxTone; // empty for no tone
    QString TxTone;
    std::array<int, 7> Bits{}; // bits 0..6 of the options byte, each 0 or 1
};

// Decodes a record. False (only RxFreq set to -1.0) when the channel is empty.
bool DecodeChannel(const std::uint8_t* record, TChannelData& out);

// Writes one field of channel 1..16 from its text. False, with the record unchanged, when the
// channel number or kind is out of range or the text cannot be encoded.
bool StoreChannelField(TRadioImage& image, int channel, int kind, const QString& text);
