// Fuzz target: "SysInfo.Ini" and a language file through the program's start-up and exit.
#include "fuzzsupport.h"

#include "app/core/globals.h"
#include "app/core/language.h"
#include "app/core/settings.h"

#include <cstdint>

#include <QFile>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An even first byte: the input is the settings file. An odd one: it is the language file
    // that the settings name.
    if (size == 0) {
        return 0;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const bool settings = data[0] % 2 == 0;
    WriteFuzzFile(QStringLiteral("SysInfo.Ini"),
                  settings ? bytes : QByteArray("[SysInfo]\nLanguage=Fuzz\nDefaultLanguage=0\n"));
    WriteFuzzFile(QStringLiteral("Fuzz.Ini"), settings ? QByteArray() : bytes);

    fMaindb.DataModuleCreate(FuzzDir());
    FirstShowData();
    QStringList display, names;
    ListLanguages(display, names);
    (void)LangText("ExportOk");

    // Saved at exit, started and saved again, and once more: the second save loses and repeats no
    // line, the third is the second.
    QByteArray saves[3];
    const QString language = ALL.LanguageName;
    const int index = ALL.LanguageIndex;
    for (QByteArray& save : saves) {
        FUZZ_CHECK(ALL.LanguageName == language && ALL.LanguageIndex == index);
        FUZZ_CHECK(SaveSysInfo());
        QFile file(FuzzDir() + QStringLiteral("SysInfo.Ini"));
        FUZZ_CHECK(file.open(QIODevice::ReadOnly));
        save = file.readAll();
        fMaindb.DataModuleCreate(FuzzDir());
    }
    FUZZ_CHECK(NonBlankLines(saves[1]) == NonBlankLines(saves[0]));
    FUZZ_CHECK(saves[2] == saves[1]);
    return 0;
}
