// Checking the data to be written against the band and the tone tables.
#include "writecheck.h"

#include "channel.h"
#include "codecs.h"
#include "state.h"
#include "tones.h"

namespace {

// The tone of two stored bytes as the radio would take it: empty when it takes it (no tone, or a
// tone of its tables), else what to show.
QString UntakeableTone(const std::uint8_t* bytes) {
    if (bytes[0] == 0xFF && bytes[1] == 0xFF) {
        return {};
    }
    const QString text = DecodeTone(bytes);
    if (text.isEmpty()) {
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
            problems.append({channel, TDataProblem::RxOutsideBand, FreqText(d.RxFreq)});
        }
        if (outside(d.TxFreq)) {
            problems.append({channel, TDataProblem::TxOutsideBand, FreqText(d.TxFreq)});
        }
        // Bytes 8..9 hold the decode tone, 10..11 the encode tone, low byte first.
        if (const QString tone = UntakeableTone(record + 8); !tone.isEmpty()) {
            problems.append({channel, TDataProblem::RxTone, tone});
        }
        if (const QString tone = UntakeableTone(record + 10); !tone.isEmpty()) {
            problems.append({channel, TDataProblem::TxTone, tone});
        }
    }
    return problems;
}
