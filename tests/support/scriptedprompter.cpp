// The scripted prompter of the tests.
#include "scriptedprompter.h"

// Installs itself as the prompter on construction and puts the previous one back on destruction,
// so nested instances must end in reverse order of creation.
TScriptedPrompter::TScriptedPrompter() : Previous(SetPrompter(this)) {}

TScriptedPrompter::~TScriptedPrompter() {
    SetPrompter(Previous);
}

QStringList TScriptedPrompter::Texts() const {
    QStringList texts;
    for (const auto& m : Messages) {
        texts.append(m.Text);
    }
    return texts;
}

// Each box is recorded before it is answered. Information boxes get Ok without using up an answer,
// so Answers holds replies to questions only. Once the script runs out, YesNo gets No and other
// kinds get Cancel.
Msg::Button TScriptedPrompter::MessageBox(const QString& caption, const QString& text, Msg::Kind kind) {
    Messages.append({caption, text, kind});
    if (kind == Msg::Information) {
        return Msg::Ok;
    }
    if (!Answers.isEmpty()) {
        return Msg::Button(Answers.takeFirst());
    }
    return kind == Msg::YesNo ? Msg::No : Msg::Cancel;
}

void TScriptedPrompter::ErrorMessage(const QString& text) {
    Errors.append(text);
}

QString TScriptedPrompter::OpenFileName(const QString&) {
    ++OpenDialogs;
    // Each dialog is counted even when it is cancelled; an empty name means cancelled.
    return OpenNames.isEmpty() ? QString() : OpenNames.takeFirst();
}

QString TScriptedPrompter::SaveFileName(const QString&) {
    ++SaveDialogs;
    return SaveNames.isEmpty() ? QString() : SaveNames.takeFirst();
}

// The filter is taken before delegating, so this call uses up one save filter and one save name
// and counts as a single save dialog.
QString TScriptedPrompter::SaveFileName(const QString& filter, int& chosenFilter) {
    chosenFilter = SaveFilters.isEmpty() ? 0 : SaveFilters.takeFirst();
    return SaveFileName(filter);
}
