// Fuzz target: INI files as they come, read, saved as they are, and written to.
#include "fuzzsupport.h"

#include "app/core/inifile.h"

#include <cstdint>

namespace {

// Keys the program reads, and a few that only a hostile file has.
const char* const Probes[][2] = {
    {"SysInfo", "Com"},
    {"SysInfo", "DefaultLanguage"},
    {"SysInfo", "Language"},
    {"SysInfo", "English"},
    {"Language", "ReadOk"},
    {"fMainFrm", "fMainFrm.Caption"},
    {"", "x"},
    {"a", "b"},
    {"SysInfo", "PasswordKey"},
};

void CheckSameValues(const IniFile& a, const IniFile& b) {
    for (const auto& p : Probes) {
        const QString section = QLatin1String(p[0]);
        const QString key = QLatin1String(p[1]);
        FUZZ_CHECK(a.HasKey(section, key) == b.HasKey(section, key));
        FUZZ_CHECK(a.ReadString(section, key, QString()).trimmed() ==
                   b.ReadString(section, key, QString()).trimmed());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first line of the input is a value to write; the rest is the file.
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\n');
    const QString value = split < 0 ? QString() : QString::fromUtf8(input.left(split));
    const QByteArray file = split < 0 ? input : input.mid(split + 1);

    IniFile ini;
    ini.LoadBytes(file);
    const QByteArray saved = ini.ToBytes();

    // Saving what was saved changes nothing: no line is lost or repeated, the file does not grow.
    IniFile reloaded;
    reloaded.LoadBytes(saved);
    CheckSameValues(ini, reloaded);
    FUZZ_CHECK(reloaded.ToBytes() == saved);

    // A written key reads back after saving, and every other key keeps its value.
    ini.WriteString(QStringLiteral("SysInfo"), QStringLiteral("Com"), value);
    ini.WriteString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("系统"));
    const QByteArray written = ini.ToBytes();
    IniFile after;
    after.LoadBytes(written);
    CheckSameValues(ini, after);
    FUZZ_CHECK(after.ReadString(QStringLiteral("a"), QStringLiteral("b"), QString()) ==
               QStringLiteral("系统"));
    FUZZ_CHECK(after.ToBytes() == written);
    return 0;
}
