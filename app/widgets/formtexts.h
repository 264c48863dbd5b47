// Applying a language file to a window: captions, hints and list entries by object name.
#pragma once

#include "app/core/sectiontexts.h"

#include <QString>
#include <QStringList>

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
// group box, tab page), <name>.Hint (tool button, toolbar action), <name>.<n> (entry n of a combo
// box or list widget, from 0), <grid>.<n> (header of table column n, counting from 1).
bool ApplyFormTexts(QWidget* window, const QString& languageName, bool translateLists);

// The keys ApplyFormTexts would look up for the texts `window` shows now (empty texts, which the
// window fills at run time, are left out): what a language file should hold for the window.
QStringList FormTextKeys(QWidget* window, bool translateLists);

// What most windows do when they show: apply the current language file, but only when a language
// other than the first is chosen (the designed texts are the first language's).
void ApplyWindowTexts(QWidget* window, bool translateLists);
