// A window's section of a language file: the file's texts over the designed ones, key by key.
#pragma once

#include <memory>

#include <QString>

class IniFile;

// Marker that tells ApplyFormTexts whether a list control's entries are translated.
namespace Marker {
constexpr int Never = -2;     // entries (or grid header cells) are never replaced
constexpr int FirstOnly = -3; // drop-down lists: only entry 0 is replaced
} // namespace Marker

// The texts of one section. A key the file lacks (or a missing file) gives the designed text; a
// key present with an empty value gives an empty text.
class TSectionTexts {
public:
    // No file: every text is the designed one.
    TSectionTexts() = default;
    // Section `section` of the language file of `languageName`.
    TSectionTexts(const QString& languageName, const QString& section);

    QString Get(const QString& key, const QString& designed) const;

private:
    std::shared_ptr<const IniFile> File;
    QString Section;
};

// Whether the windows take their texts from the current language's file when they show: only when
// a language other than the first is chosen, since the designed texts are the first language's.
bool WindowTextsFromFile();

// A window's section as the windows show it: the current language's file, or the designed texts
// (see WindowTextsFromFile).
TSectionTexts CurrentSectionTexts(const QString& section);
