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

    // Saved at exit, then started and saved again: the second save changes nothing.
    FUZZ_CHECK(SaveSysInfo());
    QFile first(FuzzDir() + QStringLiteral("SysInfo.Ini"));
    FUZZ_CHECK(first.open(QIODevice::ReadOnly));
    const QByteArray once = first.readAll();
    first.close();
    const QString language = ALL.LanguageName;
    const int index = ALL.LanguageIndex;
    fMaindb.DataModuleCreate(FuzzDir());
    FUZZ_CHECK(ALL.LanguageName == language && ALL.LanguageIndex == index);
    FUZZ_CHECK(SaveSysInfo());
    FUZZ_CHECK(first.open(QIODevice::ReadOnly));
    FUZZ_CHECK(first.readAll() == once);
    return 0;
}
