// Frequency messages as message boxes.
#include "freqreporter.h"

#include "app/core/globals.h"
#include "app/core/language.h"
#include "app/core/prompter.h"

// `NotANumber` puts the entry into its text. `ErrRange` adds a second line naming the entry and
// the model's lowest and highest frequency. `OutRange` and any unlisted value fall through to the
// plain out-of-range text.
QString FrequencyMessageText(FreqMessage message, const QString& entry) {
    switch (message) {
    case FreqMessage::NotANumber:
        return LangText("NotANumber").arg(entry);
    case FreqMessage::ErrRange:
        return LanguageTexts.ErrRange + u'\n' +
               LangText("NotInRange").arg(entry, FreqText(ALL.ModelFreqMin), FreqText(ALL.ModelFreqMax));
    case FreqMessage::OutRange:
        break;
    }
    return LanguageTexts.OutRange;
}

// Every message is shown as an information box under the "Caution" caption.
void TMessageFrequencyReporter::Report(FreqMessage message, const QString& entry) {
    LangMessageBox(LanguageTexts.Caution, FrequencyMessageText(message, entry), Msg::Information);
}
