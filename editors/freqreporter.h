// Frequency messages of the editing windows, shown as message boxes.
#pragma once

#include "model/codecs.h"

// The text of a frequency message in the current language: "ErrRange" and "OutRange" as designed,
// with what the model can use for a refused entry.
QString FrequencyMessageText(FreqMessage message, const QString& entry);

// Tells the user why an entered frequency is refused, or that it lies outside the band, with the
// "Caution" caption.
class TMessageFrequencyReporter : public FrequencyReporter {
public:
    void Report(FreqMessage message, const QString& entry) override;
};
