// Fuzz target: the data-file loader, and what the commands read from the image it gives.
#include "fuzzsupport.h"

#include "app/core/datafile.h"
#include "app/core/globals.h"

#include "model/channel.h"
#include "model/image.h"

#include <algorithm>
#include <cstdint>

#include <QDateTime>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const TRadioState before = ALL;
    TRadioState state = before;
    if (!DecodeDataFile(bytes, QStringLiteral("fuzz.dat"), state)) {
        FUZZ_CHECK(state.RadioImage == before.RadioImage && state.BandText == before.BandText);
        return 0;
    }
    FUZZ_CHECK(state.CurrentModel != nullptr);

    // What info, export and the report read.
    for (int ch = 1; ch <= MaxChannels; ++ch) {
        TChannelData channel;
        DecodeChannel(state.RadioImage.data() + ChannelOffset(ch), channel);
    }
    (void)SerialText(state.RadioImage);
    (void)DecodeWriteTime(state.RadioImage.data() + ImageMap::WriteTime);

    // Saved and opened again, the image body comes back as it is.
    const auto saved = DataFileBytes(state, QDateTime(QDate(2024, 3, 15), QTime(14, 7)));
    FUZZ_CHECK(saved && saved->size() == DataFileSize);
    TRadioState again = before;
    FUZZ_CHECK(DecodeDataFile(*saved, QStringLiteral("again.dat"), again));
    FUZZ_CHECK(
        std::equal(state.RadioImage.begin() + 16, state.RadioImage.end(), again.RadioImage.begin() + 16));
    FUZZ_CHECK(again.BandText == state.BandText && again.ModelIdent == state.ModelIdent);
    return 0;
}
