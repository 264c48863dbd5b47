// Message texts of the current language, message boxes and the list of languages.
#pragma once

#include "prompter.h"

#include <span>

#include <QHash>
#include <QString>
#include <QStringList>

// The 22 message texts, each read from the key of the same name in section "Language".
class TLanguage {
public:
    QString Confirmation;
    QString ExitProgram;
    QString SaveProgram;
    QString Channel;
    QString Info;
    QString OutRange;
    QString Caution;
    QString FChBigT;
    QString Close;
    QString Open;
    QString ComError;
    QString ModError;
    QString PwdError;
    QString ClearData;
    QString Modforce;
    QString All;
    QString ErrRange;
    QString ModelType;
    QString Frequency;
    QString ReadOk;
    QString WriteOk;
    QString LPortError;

    // The texts the program has beyond the 22 messages, by key (TextKeys).
    QHash<QString, QString> More;
};

struct TLanguageKey {
    const char* Key;
    QString TLanguage::*Field;
    const char* Default; // UTF-8
};

// The keys in declaration order with their built-in defaults.
const TLanguageKey* LanguageKeys(int& count);

// A text beyond the 22 messages: its key in section "Language" and the text when the file lacks it.
struct TTextKey {
    const char* Key;
    const char* Default; // English, UTF-8
};
std::span<const TTextKey> TextKeys();

// The current language's text for a key of TextKeys.
QString LangText(const char* key);

// The language file of a language: name + ".Ini" among the shipped files (ShippedFilePath). Empty
// for a name that is not a bare file name, which then reads as a missing file.
QString LanguageFilePath(const QString& languageName);

// Refills LanguageTexts from the language file; missing keys take their built-in defaults.
void LoadLanguageTexts(const QString& languageName);

// Appends the language names and their display names listed in the settings file.
void ListLanguages(QStringList& displayNames, QStringList& languageNames);

// Shows a message box through the installed prompter. Kinds: 1 information, 2 Yes/No,
// 22 Retry/Cancel; any other kind shows nothing and returns 1.
Msg::Button LangMessageBox(const QString& caption, const QString& text, Msg::Kind kind);
