// Decoding a channel record and storing its fields one by one.
#include "channel.h"

#include "codecs.h"

#include <algorithm>

// `record` must point at ChannelRecordSize readable bytes. Bytes 0..3 hold the receive frequency,
// 4..7 the transmit frequency, 8..9 and 10..11 the receive and transmit tones, and byte 12 the
// options. On failure only RxFreq is written, so the other fields of `out` keep their earlier
// values.
bool DecodeChannel(const std::uint8_t* record, TChannelData& out) {
    const double rx = DecodeFreq(record);
    if (rx < 0.0) {
        out.RxFreq = -1.0;
        return false;
    }
    out.RxFreq = rx;
    // A receive-only channel still decodes successfully, with TxFreq -1.0.
    out.TxFreq = DecodeFreq(record + 4);
    out.RxTone = DecodeTone(record + 8);
    out.TxTone = DecodeTone(record + 10);
    for (int bit = 0; bit < 7; ++bit) {
        // Only bits 0..6 are copied; bit 7 of the options byte is not decoded.
        out.Bits[std::size_t(bit)] = record[12] >> bit & 1;
    }
    return true;
}

bool StoreChannelField(TRadioImage& image, int channel, int kind, const QString& text) {
    // Kind 11 is Bit0 + 7, the highest option bit. The range check comes before the record pointer
    // is formed.
    if (channel < 1 || channel > MaxChannels || kind < 0 || kind > 11) {
        return false;
    }
    std::uint8_t* rec = image.data() + ChannelOffset(channel);
    switch (kind) {
    case ChannelField::RxFreq:
    case ChannelField::TxFreq: {
        const auto bytes = FreqToBcd(text);
        if (!bytes) {
            return false;
        }
        const int at = kind == ChannelField::RxFreq ? 0 : 4;
        std::copy(bytes->begin(), bytes->end(), rec + at);
        // FreqToBcd gives FF bytes only for an empty text; packed decimal digits never exceed
        // 0x99, so an FF first byte can only mean empty.
        if (rec[at] == 0xFF) {
            // An empty receive frequency clears the channel; an empty transmit frequency takes
            // the transmit tone with it.
            if (kind == ChannelField::RxFreq) {
                // Sets bytes 4..15 to FF: transmit frequency, both tones, the options byte and the
                // bytes after it. Bytes 0..3 are already FF from the copy.
                std::fill(rec + 4, rec + ChannelRecordSize, 0xFF);
            } else {
                rec[10] = 0xFF;
                rec[11] = 0xFF;
            }
        }
        return true;
    }
    case ChannelField::RxTone:
    case ChannelField::TxTone: {
        const auto bytes = ToneToBcd(text);
        if (!bytes) {
            return false;
        }
        const int at = kind == ChannelField::RxTone ? 8 : 10;
        rec[at] = (*bytes)[0];
        rec[at + 1] = (*bytes)[1];
        return true;
    }
    default: {
        // Kinds 4..11 map to bits 0..7; kind 7, for example, is bit 3. Any text other than "1",
        // including an empty one, clears the bit.
        const int bit = kind - ChannelField::Bit0;
        if (text == QLatin1String("1")) {
            rec[12] = std::uint8_t(rec[12] | 1 << bit);
        } else {
            rec[12] = std::uint8_t(rec[12] & ~(1 << bit));
        }
        return true;
    }
    }
}
