// Frequency range warnings of the editing windows, shown as message boxes.
#pragma once

#include "model/codecs.h"

// Tells the user that an entered frequency lies outside the model's range or the band, with the
// "Caution" caption and the "ErrRange" or "OutRange" text of the current language.
class TMessageFrequencyReporter : public FrequencyReporter {
public:
    void Report(FreqMessage message) override;
};
