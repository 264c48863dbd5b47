// Fuzz target: frequency and tone codecs, number texts and the fields of a channel record.
#include "fuzzsupport.h"

#include "app/core/globals.h"

#include "model/channel.h"
#include "model/codecs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <QLocale>

#include <fuzzer/FuzzedDataProvider.h>

namespace {

// Stored bytes that decode to a text encode back to the same bytes.
void CheckRecord(const std::uint8_t* record) {
    // Four-byte frequencies at offsets 0 and 4. A negative decode means there is no frequency, so
    // only decoded values go through text and back and must give the same bytes.
    for (int at : {0, 4}) {
        const double mhz = DecodeFreq(record + at);
        if (mhz >= 0) {
            const auto bytes = FreqToBcd(FreqText(mhz));
            FUZZ_CHECK(bytes && std::memcmp(bytes->data(), record + at, 4) == 0);
        }
    }
    // Two-byte tones at offsets 8 and 10. An empty text means no tone, so it is skipped.
    for (int at : {8, 10}) {
        const QString tone = DecodeTone(record + at);
        if (!tone.isEmpty()) {
            const auto bytes = ToneToBcd(tone);
            FUZZ_CHECK(bytes && std::memcmp(bytes->data(), record + at, 2) == 0);
        }
    }
    TChannelData channel;
    // Decoded only to run the channel decoder on any record; the result is not checked.
    DecodeChannel(record, channel);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // Texts follow the locale: a decimal comma as well as a full stop.
    QLocale::setDefault(in.ConsumeBool() ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());

    std::uint8_t record[ChannelRecordSize];
    // A short input leaves the rest of the record at 0xFF.
    std::memset(record, 0xFF, sizeof record);
    const auto raw = in.ConsumeBytes<std::uint8_t>(ChannelRecordSize);
    std::copy(raw.begin(), raw.end(), record);
    CheckRecord(record);

    // Any double at all, NaN and infinities included.
    double value = 0;
    // Zeroed first, so a short input still gives a full double padded with zero bytes.
    std::uint8_t valueBytes[sizeof value] = {};
    const auto given = in.ConsumeBytes<std::uint8_t>(sizeof value);
    std::copy(given.begin(), given.end(), valueBytes);
    std::memcpy(&value, valueBytes, sizeof value);
    // The range reaches below zero, so the formatting and rounding functions also see negative
    // decimals.
    const int decimals = in.ConsumeIntegralInRange(-2, 20);
    (void)FormatDecimal(value, decimals);
    (void)RoundScaled(value, decimals);
    (void)SnapToStep(ALL, value);
    (void)CheckFrequency(ALL, value, nullptr);

    // The channel range reaches one past the valid 1 to MaxChannels on each side.
    const int channel = in.ConsumeIntegralInRange(0, MaxChannels + 1);
    const int kind = in.ConsumeIntegralInRange(-1, 12);
    const QString text = QString::fromUtf8(in.ConsumeRemainingBytesAsString());

    // Encodings whose first byte is 0xFF are left out. Every other encoding must survive decode,
    // text and encode unchanged.
    if (const auto bytes = FreqToBcd(text); bytes && (*bytes)[0] != 0xFF) {
        const auto again = FreqToBcd(FreqText(DecodeFreq(bytes->data())));
        FUZZ_CHECK(again == bytes);
    }
    (void)ToneToBcd(text);
    // Whatever the input, the normalised tone text must encode, and normalising it again must
    // change nothing.
    const QString tone = NormaliseToneText(text);
    FUZZ_CHECK(ToneToBcd(tone).has_value());
    FUZZ_CHECK(NormaliseToneText(tone) == tone);
    if (const auto number = ParseDecimal(text)) {
        (void)FormatDecimal(*number, 5);
    }
    (void)CheckFrequencyText(ALL, text, nullptr);
    (void)HexToInt(text);
    (void)HexToByte(text);
    (void)HasHexLetter(text);

    TRadioImage image = ALL.RadioImage;
    // Stores into a copy, so ALL stays the same across runs. Only a store that succeeded has its
    // record checked.
    if (StoreChannelField(image, channel, kind, text)) {
        CheckRecord(image.data() + ChannelOffset(channel));
    }
    return 0;
}
