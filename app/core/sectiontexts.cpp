// Reading a window's texts from the language file, with the designed texts as defaults.
#include "sectiontexts.h"

#include "globals.h"
#include "inifile.h"
#include "language.h"

// An empty path skips the load but still installs the file object, so the section is read from a
// file with nothing loaded.
TSectionTexts::TSectionTexts(const QString& languageName, const QString& section) : Section(section) {
    auto file = std::make_shared<IniFile>();
    const QString path = LanguageFilePath(languageName);
    if (!path.isEmpty()) {
        file->Load(path);
    }
    File = std::move(file);
}

// HasKey is asked first so that a key present with an empty value gives that empty text; with no
// File at all, every key gives the designed text.
QString TSectionTexts::Get(const QString& key, const QString& designed) const {
    return File && File->HasKey(Section, key) ? File->ReadString(Section, key, designed) : designed;
}

bool WindowTextsFromFile() {
    // Index 0 is the first language, whose texts are the designed ones; a negative index reads no
    // file either.
    return ALL.LanguageIndex > 0;
}

TSectionTexts CurrentSectionTexts(const QString& section) {
    return WindowTextsFromFile() ? TSectionTexts(ALL.LanguageName, section) : TSectionTexts();
}
