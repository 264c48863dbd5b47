// The one way the program asks or tells the user something: message boxes and file choosers.
#pragma once

#include <QString>

// Message box kinds and the button codes LangMessageBox returns.
namespace Msg {
constexpr int Information = 1; // OK
constexpr int YesNo = 2;
constexpr int RetryCancel = 22;

constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Retry = 4;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace Msg

// The desktop program implements this with message boxes and file dialogs, the command-line tool
// with lines on stderr, and tests with scripted answers.
class TPrompter {
public:
    virtual ~TPrompter() = default;
    // Shows a box of kind 1, 2 or 22 and returns the button pressed (Msg codes).
    virtual int MessageBox(const QString& caption, const QString& text, int kind) = 0;
    // Tells of a failure that ends the current command (a file that cannot be read or written).
    virtual void ErrorMessage(const QString& text) = 0;
    // The file chosen to open or to save to, or an empty text when the user cancels.
    virtual QString OpenFileName(const QString& filter) = 0;
    virtual QString SaveFileName(const QString& filter) = 0;
};

// Writes messages to stderr; answers every question with No or Cancel and chooses no file.
class TConsolePrompter : public TPrompter {
public:
    int MessageBox(const QString& caption, const QString& text, int kind) override;
    void ErrorMessage(const QString& text) override;
    QString OpenFileName(const QString& filter) override;
    QString SaveFileName(const QString& filter) override;
};

// Installs the prompter used from now on (null restores the console one); returns the previous.
TPrompter* SetPrompter(TPrompter* prompter);
TPrompter& Prompter();
