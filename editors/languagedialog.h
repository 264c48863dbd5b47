// The language setup dialog: the user-interface language among those the settings file lists.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// Ok on another language sets LanguageName, LanguageIndex and Changed; the change of the texts
// is RunLanguageDialog's.
class TfSetLanguage : public QDialog {
    Q_OBJECT
public:
    explicit TfSetLanguage(QWidget* parent = nullptr);

    // Set when Ok confirmed a language other than the current one.
    bool Changed = false;

    QLabel* lbName;
    QComboBox* cbLanguage;
    QListWidget* Language; // the language files' names, parallel to cbLanguage
    QPushButton* btnOk;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void btnOkClick();
    bool Shown = false;
};

// Command "Language File Setup" of the main window: runs the dialog and, when the language
// changed, loads its messages and re-labels the main window, the tree and the child windows.
void RunLanguageDialog(QWidget* parent);

// The main window's steps after a change of LanguageName: the new message texts, the main window,
// the status bar and the tree in the new language, every child window closed and the channel
// table opened again.
void LanguageChanged();
