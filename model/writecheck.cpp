// Checking the data to be written against the band and the tone tables.
#include "writecheck.h"

#include "channel.h"
#include "codecs.h"
#include "state.h"
#include "tones.h"

namespace {

// The tone of two stored bytes as the radio would take it: empty when it takes it (no tone, or a
// tone of its tables), else what to show; `unreadable` when the bytes are no tone at all.
QString UntakeableTone(const std::uint8_t* bytes, bool& unreadable) {
    unreadable = false;
    if (bytes[0] == 0xFF && bytes[1] == 0xFF) {
        return {};
    }
    const QString text = DecodeTone(bytes);
    if (text.isEmpty()) {
        unreadable = true;
        return ByteHex(bytes[1]) + u' ' + ByteHex(bytes[0]);
    }
    return ToneInTables(text) ? QString() : text;
}

} // namespace

QList<TDataProblem> DataTheRadioMayNotTake(const TRadioState& state) {
    QList<TDataProblem> problems;
    const auto outside = [&](double mhz) {
        return mhz >= 0.0 && (mhz < state.BandLow || mhz > state.BandHigh);
    };
    for (int channel = 1; channel <= MaxChannels; ++channel) {
        const std::uint8_t* record = state.RadioImage.data() + ChannelOffset(channel);
        TChannelData d;
        if (!DecodeChannel(record, d)) {
            continue;
        }
        if (outside(d.RxFreq)) {
            problems.append({channel, TDataProblem::RxOutsideBand, FreqText(d.RxFreq), false});
        }
        if (outside(d.TxFreq)) {
            problems.append({channel, TDataProblem::TxOutsideBand, FreqText(d.TxFreq), false});
        }
        // Bytes 8..9 hold the decode tone, 10..11 the encode tone, low byte first.
        bool unreadable = false;
        if (const QString tone = UntakeableTone(record + 8, unreadable); !tone.isEmpty()) {
            problems.append({channel, TDataProblem::RxTone, tone, unreadable});
        }
        if (const QString tone = UntakeableTone(record + 10, unreadable); !tone.isEmpty()) {
            problems.append({channel, TDataProblem::TxTone, tone, unreadable});
        }
    }
    return problems;
}
