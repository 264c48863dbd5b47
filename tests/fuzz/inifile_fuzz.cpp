// Fuzz target: INI files as they come, read, saved as they are, and written to.
#include "fuzzsupport.h"

#include "app/core/inifile.h"

#include <cstdint>
#include <cstdio>

#include <QStringDecoder>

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

bool ValidUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    return !utf8.hasError();
}

// Saved, loaded and saved again, the file is as it was.
bool Stable(const IniFile& ini) {
    const QByteArray bytes = ini.ToBytes();
    IniFile again;
    again.LoadBytes(bytes);
    return again.ToBytes() == bytes;
}

void CheckSameValues(const IniFile& a, const IniFile& b) {
    for (const auto& p : Probes) {
        const QString section = QLatin1String(p[0]);
        const QString key = QLatin1String(p[1]);
        FUZZ_CHECK(a.HasKey(section, key) == b.HasKey(section, key));
        const QString va = a.ReadString(section, key, QString()).trimmed();
        const QString vb = b.ReadString(section, key, QString()).trimmed();
        if (va != vb) {
            std::fprintf(stderr, "[%s] %s: \"%s\" became \"%s\"\n", p[0], p[1], qUtf8Printable(va),
                         qUtf8Printable(vb));
        }
        FUZZ_CHECK(va == vb);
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
    // A GBK file is told from UTF-8 by its bytes alone. When a save drops or replaces every byte
    // that showed it (a junk line, a value written over; 系统 is valid UTF-8 in its GBK bytes), the
    // file reads back as UTF-8: no file format can say otherwise, so its values are not compared.
    const qsizetype nul = file.indexOf('\0');
    const bool gb = !ValidUtf8(nul < 0 ? file : file.left(nul));

    // Saving what was saved loses and repeats no line; the third save is the second.
    IniFile reloaded;
    reloaded.LoadBytes(saved);
    if (!gb || !ValidUtf8(saved)) {
        CheckSameValues(ini, reloaded);
    }
    FUZZ_CHECK(Stable(reloaded));
    FUZZ_CHECK(NonBlankLines(reloaded.ToBytes()) == NonBlankLines(saved));

    // A written key reads back after saving, and every other key keeps its value.
    ini.WriteString(QStringLiteral("SysInfo"), QStringLiteral("Com"), value);
    ini.WriteString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("系统"));
    const QByteArray written = ini.ToBytes();
    IniFile after;
    after.LoadBytes(written);
    FUZZ_CHECK(Stable(after));
    FUZZ_CHECK(NonBlankLines(after.ToBytes()) == NonBlankLines(written));
    if (gb && ValidUtf8(written)) {
        return 0;
    }
    CheckSameValues(ini, after);
    FUZZ_CHECK(after.ReadString(QStringLiteral("a"), QStringLiteral("b"), QString()) ==
               QStringLiteral("系统"));
    return 0;
}
