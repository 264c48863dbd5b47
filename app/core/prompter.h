// The one way the program asks or tells the user something: message boxes and file choosers.
#pragma once

#include <QString>

// Message box kinds and the buttons LangMessageBox returns, with their designed values.
namespace Msg {
enum Kind {
    Information = 1, // OK
    YesNo = 2,
    RetryCancel = 22,
};
enum Button {
    Ok = 1,
    Cancel = 2,
    Retry = 4,
    Yes = 6,
    No = 7,
};
} // namespace Msg

// The desktop program implements this with message boxes and file dialogs, the command-line tool
// with lines on stderr, and tests with scripted answers.
class TPrompter {
public:
    virtual ~TPrompter() = default;
    // Shows a box of kind 1, 2 or 22 and returns the button pressed (Msg codes).
    virtual Msg::Button MessageBox(const QString& caption, const QString& text, Msg::Kind kind) = 0;
    // Tells of a failure that ends the current command (a file that cannot be read or written).
    virtual void ErrorMessage(const QString& text) = 0;
    // The file chosen to open or to save to, or an empty text when the user cancels.
    virtual QString OpenFileName(const QString& filter) = 0;
    virtual QString SaveFileName(const QString& filter) = 0;
    // The same, telling which of the filter's entries (from 0) the user chose; by default the first.
    virtual QString SaveFileName(const QString& filter, int& chosenFilter) {
        chosenFilter = 0;
        return SaveFileName(filter);
    }
};

// Writes messages to stderr; answers every question with No or Cancel and chooses no file.
class TConsolePrompter : public TPrompter {
public:
    Msg::Button MessageBox(const QString& caption, const QString& text, Msg::Kind kind) override;
    void ErrorMessage(const QString& text) override;
    QString OpenFileName(const QString& filter) override;
    QString SaveFileName(const QString& filter) override;
};

// Installs the prompter used from now on (null restores the console one); returns the previous.
TPrompter* SetPrompter(TPrompter* prompter);
TPrompter& Prompter();
