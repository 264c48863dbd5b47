// Channel-field edits through the document.
#include "imageedit.h"

#include "document.h"
#include "language.h"

#include "model/channel.h"

QString ChannelStepText(int channel) {
    return LangText("StepChannel").arg(channel);
}

bool EditChannelField(TDocument& document, int channel, int kind, const QString& text) {
    // The step is named by ChannelStepText, "Channel 3" for channel 3 in English, and Edit's
    // result is passed back as it is.
    return document.Edit(ChannelStepText(channel),
                         [&](TRadioImage& image) { return StoreChannelField(image, channel, kind, text); });
}
