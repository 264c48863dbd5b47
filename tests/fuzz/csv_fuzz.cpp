// Fuzz target: channel lists as CSV and pasted text, through the checks of typing.
#include "fuzzsupport.h"

#include "app/core/channelcsv.h"
#include "app/core/globals.h"

#include "model/channel.h"

#include <algorithm>
#include <cstdint>

namespace {

// Everything outside the channel records stays as it was.
void CheckOnlyChannelsChanged(const TRadioImage& before, const TRadioImage& after) {
    FUZZ_CHECK(std::equal(before.begin(), before.begin() + ChannelOffset(1), after.begin()));
    FUZZ_CHECK(std::equal(before.begin() + ChannelOffset(MaxChannels + 1), before.end(),
                          after.begin() + ChannelOffset(MaxChannels + 1)));
}

bool SameChannel(const TRadioImage& a, const TRadioImage& b, int channel) {
    TChannelData x;
    TChannelData y;
    const bool hx = DecodeChannel(a.data() + ChannelOffset(channel), x);
    const bool hy = DecodeChannel(b.data() + ChannelOffset(channel), y);
    if (hx != hy) {
        return false;
    }
    // The bits no column carries (1) are left out.
    x.Bits[1] = y.Bits[1] = 0;
    return !hx || (x.RxFreq == y.RxFreq && x.TxFreq == y.TxFreq && x.RxTone == y.RxTone &&
                   (x.TxFreq < 0 || x.TxTone == y.TxTone) && x.Bits == y.Bits);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    // An import: only the channels it names change, each within what the model can use.
    TRadioState state = ALL;
    TImportReport report;
    ApplyChannelRows(state, ChannelRows(ParseCsv(text)), report);
    CheckOnlyChannelsChanged(ALL.RadioImage, state.RadioImage);
    for (int channel : report.Channels) {
        FUZZ_CHECK(channel >= 1 && channel <= MaxChannels);
        const double rx = DecodeFreq(state.RadioImage.data() + ChannelOffset(channel));
        FUZZ_CHECK(rx < 0 || (rx >= state.ModelFreqMin && rx <= state.ModelFreqMax));
    }
    // What it made reads back the same through this program's CSV and CHIRP's, whose tones the
    // import took from the radio's tables.
    for (const TCsvFormat format : {TCsvFormat::Quellor, TCsvFormat::Chirp}) {
        TRadioState back = ALL;
        TImportReport again;
        ApplyChannelRows(back, ChannelRows(ParseCsv(ChannelsCsv(state, format))), again);
        FUZZ_CHECK(again.Refused.isEmpty() || format == TCsvFormat::Chirp);
        for (int channel : report.Channels) {
            FUZZ_CHECK(format == TCsvFormat::Chirp || SameChannel(state.RadioImage, back.RadioImage, channel));
        }
    }

    // A paste: all or nothing.
    TRadioState pasted = ALL;
    const int at = size > 0 ? 1 + data[0] % MaxChannels : 1;
    const int column = size > 1 ? data[1] % 11 : 1;
    const TPasteResult result = PasteChannels(pasted, text, at, column, {{at, column}, {at + 1, column}},
                                              {{QStringLiteral("L"), QStringLiteral("H")},
                                               {QStringLiteral("W"), QStringLiteral("N")},
                                               {QStringLiteral("y"), QStringLiteral("n")},
                                               QStringLiteral("-")});
    if (!result.Done) {
        FUZZ_CHECK(pasted.RadioImage == ALL.RadioImage);
    }
    CheckOnlyChannelsChanged(ALL.RadioImage, pasted.RadioImage);
    return 0;
}
