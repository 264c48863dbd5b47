// A prompter for tests: answers from a script and records every message it was asked to show.
#pragma once

#include "app/core/prompter.h"

#include <QList>
#include <QString>
#include <QStringList>

class TScriptedPrompter : public TPrompter {
public:
    struct Shown {
        QString Caption;
        QString Text;
        int Kind;
    };

    TScriptedPrompter();
    ~TScriptedPrompter() override;

    // Answers for the questions, in order; a question beyond the script is answered No (Cancel).
    QList<int> Answers;
    // Paths the open and save dialogs return, in order; beyond the script they are cancelled.
    QStringList OpenNames;
    QStringList SaveNames;

    QList<Shown> Messages; // every message box, in order
    QStringList Errors;    // every error message
    int OpenDialogs = 0;
    int SaveDialogs = 0;

    QStringList Texts() const; // the texts of Messages

    Msg::Button MessageBox(const QString& caption, const QString& text, Msg::Kind kind) override;
    void ErrorMessage(const QString& text) override;
    QString OpenFileName(const QString& filter) override;
    QString SaveFileName(const QString& filter) override;
    QString SaveFileName(const QString& filter, int& chosenFilter) override;
    // The filter entry each save dialog returns as chosen, in order; beyond the script the first.
    QList<int> SaveFilters;

private:
    TPrompter* Previous;
};
