// Frequency range warnings as message boxes.
#include "freqreporter.h"

#include "app/globals.h"
#include "app/language.h"
#include "app/prompter.h"

void TMessageFrequencyReporter::Report(FreqMessage message) {
    LangMessageBox(LanguageTexts.Caution,
                   message == FreqMessage::ErrRange ? LanguageTexts.ErrRange : LanguageTexts.OutRange,
                   Msg::Information);
}
