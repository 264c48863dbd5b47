// The desktop program's prompter: message boxes and file dialogs.
#pragma once

#include "app/core/prompter.h"

class QWidget;

class TWidgetPrompter : public TPrompter {
public:
    Msg::Button MessageBox(const QString& caption, const QString& text, Msg::Kind kind) override;
    void ErrorMessage(const QString& text) override;
    QString OpenFileName(const QString& filter) override;
    QString SaveFileName(const QString& filter) override;
    QString SaveFileName(const QString& filter, int& chosenFilter) override;

    // The filter of the file dialogs in Qt's form: "Data File(*.dat)|*.dat" gives "Data File (*.dat)".
    static QString QtFilter(const QString& filter);
    // The ending a typed name without one gets: that of the filter's first pattern ("dat").
    static QString DefaultSuffix(const QString& filter);
};
