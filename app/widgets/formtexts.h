// Applying a language file to a window: captions, hints and list entries by object name.
#pragma once

#include "app/core/sectiontexts.h"

#include <QString>
#include <QStringList>

class QLabel;
class QObject;
class QWidget;

// Sets or reads the translation marker of a combo box, list widget or table (0 when unset).
void SetTranslationMarker(QObject* control, int marker);
int TranslationMarker(const QObject* control);

// Replaces the texts of `window` and of everything it owns from the section named after the
// window's objectName in the language file of `languageName`. A key missing from the file leaves
// the text as it is. Drop-down lists are translated only when `translateLists` is set; list
// widgets and table headers always (unless marked Never). Returns true.
//
// Keys: <window>.Caption (title), <name>.Caption (label, action, button, check box, radio button,
// group box, tab page), <name>.Hint (tool button, toolbar action, any control with a tooltip), <name>.<n>
// (entry n of a combo box or list widget, from 0), <grid>.<n> (header of table column n, counting from 1).
bool ApplyFormTexts(QWidget* window, const QString& languageName, bool translateLists);

// Gives the control a label stands for (its buddy) the label's tooltip; the language file then
// needs no key of the control's own.
void ShareLabelHint(const QLabel* label);

// The keys ApplyFormTexts would look up for the texts `window` shows now (empty texts, which the
// window fills at run time, are left out): what a language file should hold for the window.
QStringList FormTextKeys(QWidget* window, bool translateLists);

// What every window does when it shows: apply the current language's file, the first language's too
// (its file carries the corrected English of the designed texts).
void ApplyWindowTexts(QWidget* window, bool translateLists);
