// Frequency range warnings as message boxes.
#include "freqreporter.h"

#include "app/core/globals.h"
#include "app/core/language.h"
#include "app/core/prompter.h"

void TMessageFrequencyReporter::Report(FreqMessage message) {
    LangMessageBox(LanguageTexts.Caution,
                   message == FreqMessage::ErrRange ? LanguageTexts.ErrRange : LanguageTexts.OutRange,
                   Msg::Information);
}
