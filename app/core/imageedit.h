// Edits of channel fields as steps of the document.
#pragma once

#include <QString>

class TDocument;

// The name of a step that changes channel 1..16 ("Channel 3").
QString ChannelStepText(int channel);

// StoreChannelField on the document's image as one step. False, with nothing changed, when the
// text cannot be stored.
bool EditChannelField(TDocument& document, int channel, int kind, const QString& text);
