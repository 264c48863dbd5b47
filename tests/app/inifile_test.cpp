// INI file reading and writing: names without case, edits in place, encodings, hostile bytes.
#include "app/core/inifile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <thread>

#include <sys/stat.h>

namespace {

// The section most tests use; other tests spell it in other cases to check that lookups ignore
// case.
const QString S = QStringLiteral("SysInfo");

// Gives the bytes <unreadable> when the file cannot be opened, so a comparison with expected
// content fails instead of matching.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Section and key names match whatever their case, and a missing key returns the given default.
TEST(IniFile, NamesCompareWithoutCase) {
    IniFile ini;
    ini.LoadBytes("[sysinfo]\nCOM=COM3\n");
    EXPECT_EQ(ini.ReadString(QStringLiteral("SYSINFO"), QStringLiteral("com"), QString()),
              QStringLiteral("COM3"));
    EXPECT_TRUE(ini.HasKey(S, QStringLiteral("Com")));
    EXPECT_FALSE(ini.HasKey(S, QStringLiteral("Help")));
    EXPECT_EQ(ini.ReadString(S, QStringLiteral("Help"), QStringLiteral("Wexo")), QStringLiteral("Wexo"));
}

// An empty value reads as empty, not as the default. One pair of double or single quotes around a
// value is removed, keeping the blanks inside. Blanks around key and value are trimmed, so Spaced
// reads a b, and a lone quote stays.
TEST(IniFile, ValuesAsWindowsReadsThem) {
    IniFile ini;
    ini.LoadBytes("[L]\nEmpty=\nQuoted=\" Information\"\nSingle='x'\nSpaced =  a b  \nLone=\"\n");
    const QString l = QStringLiteral("L");
    EXPECT_EQ(ini.ReadString(l, QStringLiteral("Empty"), QStringLiteral("def")), QString());
    EXPECT_EQ(ini.ReadString(l, QStringLiteral("Quoted"), QString()), QStringLiteral(" Information"));
    EXPECT_EQ(ini.ReadString(l, QStringLiteral("Single"), QString()), QStringLiteral("x"));
    EXPECT_EQ(ini.ReadString(l, QStringLiteral("Spaced"), QString()), QStringLiteral("a b"));
    EXPECT_EQ(ini.ReadString(l, QStringLiteral("Lone"), QString()), QStringLiteral("\""));
}

// Writing keeps comments, blank lines and order. An existing key keeps its spelling and place with
// the new value, and a new key goes after the last entry of its section, before [Other].
TEST(IniFile, WriteKeepsEverythingElse) {
    IniFile ini;
    ini.LoadBytes("; head comment\n\n[SysInfo]\n; port\ncom=Com7\nLanguage=English|Chinese\nExtra=keep me\n"
                  "\n[Other]\n; about x\nx=1\n; trailing comment\n");
    ini.WriteString(S, QStringLiteral("Com"), QStringLiteral("COM1"));
    ini.WriteString(S, QStringLiteral("PicID"), QStringLiteral("7"));
    const QByteArray out = ini.ToBytes();

    IniFile again;
    again.LoadBytes(out);
    EXPECT_EQ(again.ReadString(S, QStringLiteral("Com"), QString()), QStringLiteral("COM1"));
    EXPECT_EQ(again.ReadString(S, QStringLiteral("PicID"), QString()), QStringLiteral("7"));
    EXPECT_EQ(again.ReadString(S, QStringLiteral("Extra"), QString()), QStringLiteral("keep me"));
    EXPECT_EQ(again.ReadString(QStringLiteral("Other"), QStringLiteral("x"), QString()), QStringLiteral("1"));
    EXPECT_TRUE(out.contains("com=COM1")) << "the key keeps its spelling: " << out.constData();
    EXPECT_FALSE(out.contains("Com7"));
    for (const char* kept : {"; head comment", "; port", "; about x", "; trailing comment"}) {
        EXPECT_TRUE(out.contains(kept)) << kept << " in\n" << out.constData();
    }
    // Positions in the output must rise in this order; a missing part gives -1 and breaks the
    // rise.
    const qsizetype order[] = {out.indexOf("; head"),    out.indexOf("[SysInfo]"), out.indexOf("com="),
                               out.indexOf("Language="), out.indexOf("Extra="),    out.indexOf("PicID="),
                               out.indexOf("[Other]"),   out.indexOf("x=1"),       out.indexOf("; trailing")};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        EXPECT_LT(order[i - 1], order[i]) << "order broken at " << i << " in\n" << out.constData();
    }
}

// A byte-order mark and CRLF line ends survive a rewrite; the rewritten line also ends in CRLF,
// with no doubled CR.
TEST(IniFile, KeepsLineEndingsAndByteOrderMark) {
    IniFile ini;
    ini.LoadBytes("\xEF\xBB\xBF[SysInfo]\r\nCom=COM2\r\n");
    EXPECT_EQ(ini.ReadString(S, QStringLiteral("Com"), QString()), QStringLiteral("COM2"));
    ini.WriteString(S, QStringLiteral("Com"), QStringLiteral("COM4"));
    const QByteArray out = ini.ToBytes();
    EXPECT_TRUE(out.startsWith("\xEF\xBB\xBF[SysInfo]\r\n")) << out.toHex().constData();
    EXPECT_TRUE(out.contains("Com=COM4\r\n"));
    EXPECT_FALSE(out.contains("\r\r"));
}

// The whole file decides the encoding. Words such as 系统 are valid UTF-8 in their GBK bytes, so
// a value-by-value guess misread them; and a file keeps its encoding when it is written.
TEST(IniFile, DecodedAsAWholeAndWrittenInTheSameEncoding) {
    const QString words = QStringLiteral("系统|模式|状态|水平|之前");
    // Each case holds a whole file and the bytes in which that file's encoding writes words.
    const struct {
        const char* Name;
        QByteArray File;
        QByteArray Words; // the file's bytes of `words`
    } cases[] = {
        {"GBK",
         "[SysInfo]\nChinese=\xD6\xD0\xCE\xC4\nWords=\xCF\xB5\xCD\xB3|\xC4\xA3\xCA\xBD|\xD7\xB4\xCC\xAC|"
         "\xCB\xAE\xC6\xBD|\xD6\xAE\xC7\xB0\n",
         "\xCF\xB5\xCD\xB3|\xC4\xA3\xCA\xBD|\xD7\xB4\xCC\xAC|\xCB\xAE\xC6\xBD|\xD6\xAE\xC7\xB0"},
        {"UTF-8", "[SysInfo]\nChinese=中文\nWords=系统|模式|状态|水平|之前\n", words.toUtf8()},
        {"UTF-8 with BOM", "\xEF\xBB\xBF[SysInfo]\nChinese=中文\nWords=系统|模式|状态|水平|之前\n",
         words.toUtf8()},
    };
    // Each file must read the same texts, write New in its own encoding and keep its old bytes as
    // the start of the output, so the new entry lands after them.
    for (const auto& c : cases) {
        IniFile ini;
        ini.LoadBytes(c.File);
        EXPECT_EQ(ini.ReadString(S, QStringLiteral("Chinese"), QString()), QStringLiteral("中文")) << c.Name;
        EXPECT_EQ(ini.ReadString(S, QStringLiteral("Words"), QString()), words) << c.Name;
        ini.WriteString(S, QStringLiteral("New"), words);
        const QByteArray out = ini.ToBytes();
        EXPECT_TRUE(out.contains("\nNew=" + c.Words + "\n")) << c.Name << ": " << out.toHex().constData();
        EXPECT_TRUE(out.startsWith(c.File)) << c.Name << ": the rest of the file is as it was";
        IniFile again;
        again.LoadBytes(out);
        EXPECT_EQ(again.ReadString(S, QStringLiteral("New"), QString()), words) << c.Name;
    }
    // A UTF-8 file whose text begins with U+FEFF keeps it as text.
    IniFile feff;
    // The mark bytes follow a newline, so they are text, not a byte-order mark; a second load and
    // save gives the same bytes.
    feff.LoadBytes("\n\xEF\xBB\xBFjunk\n[A]\nx=1\n");
    IniFile feffAgain;
    feffAgain.LoadBytes(feff.ToBytes());
    EXPECT_EQ(feffAgain.ToBytes(), feff.ToBytes());
    EXPECT_TRUE(feff.ToBytes().contains("\n\xEF\xBB\xBFjunk\n")) << feff.ToBytes().toHex().constData();
    // A GBK file whose text begins with the bytes of a UTF-8 byte-order mark keeps them as text.
    IniFile mark;
    mark.LoadBytes("\n\xEF\xBB\xBF\xDE=\xD6\xD0\n");
    // The line comes before any section, so its key lies under the empty section name.
    EXPECT_EQ(mark.ReadString(QString(), QStringLiteral("锘哭"), QString()), QStringLiteral("中"));
    IniFile markAgain;
    markAgain.LoadBytes(mark.ToBytes());
    EXPECT_EQ(markAgain.ReadString(QString(), QStringLiteral("锘哭"), QString()), QStringLiteral("中"));

    // Bytes after a NUL are dropped, so they do not decide the encoding of the rest either.
    const QByteArray utf8 = QStringLiteral("[SysInfo]\nWords=系统\n").toUtf8();
    IniFile nul;
    // Appends a NUL and one more byte; after the load, the output is the UTF-8 part alone.
    nul.LoadBytes(utf8 + QByteArray("\0\xFF", 2));
    EXPECT_EQ(nul.ReadString(S, QStringLiteral("Words"), QString()), QStringLiteral("系统"));
    EXPECT_EQ(nul.ToBytes(), utf8);
    // DecodeIniText decodes one piece of bytes on its own; bytes that are valid UTF-8 are read as
    // UTF-8, as the second check shows.
    EXPECT_EQ(DecodeIniText("\xC4\xE3\xBA\xC3"), QStringLiteral("你好"));
    EXPECT_EQ(DecodeIniText("\xCF\xB5\xCD\xB3"), QStringLiteral("ϵͳ")) << "all of it valid UTF-8";
}

// A "[" line without "]" starts no section: its keys stay where they were, and the line is kept
// once, however often the file is saved; so are lines that are no entry at all.
TEST(IniFile, BrokenSectionLineStartsNoSection) {
    // Section is where key x must be found, empty for keys before any section. Broken includes the
    // line end before the broken line, so a count finds exactly that line.
    const struct {
        const char* Name;
        QByteArray File;
        const char* Section; // where key x lies
        QByteArray Broken;   // the line kept once
    } cases[] = {
        {"first line", "[SysInfo\nx=1\n", "", "[SysInfo\n"},
        {"inside a section", "[A]\nx=1\n[B\ny=2\n", "A", "\n[B\n"},
        {"blanks around", "[A]\n  [B  \r\nx=1\r\n", "A", "\n  [B  \r\n"},
        {"last line", "[A]\nx=1\n[B", "A", "\n[B"},
        {"line of a mark", "[A]\n;\xEF\xB7\x90[B\nx=1\n", "A", "\n;\xEF\xB7\x90[B\n"},
        {"lines that are no entry", "[A]\nx=1\n[B\njunk\n=v\n", "A", "\n[B\njunk\n=v\n"},
        {"after a lone CR", "[A]\nx=1\r[B\rjunk\n", "A", "\n[B\njunk\n"},
        {"indented line of a mark", "[A]\n ;\xEF\xB7\x90[B\nx=1\n", "A", "\n ;\xEF\xB7\x90[B\n"},
    };
    for (const auto& c : cases) {
        IniFile ini;
        ini.LoadBytes(c.File);
        EXPECT_EQ(ini.ReadString(QLatin1String(c.Section), QStringLiteral("x"), QString()),
                  QStringLiteral("1"))
            << c.Name;
        EXPECT_FALSE(ini.HasKey(QStringLiteral("B"), QStringLiteral("x"))) << c.Name;
        QByteArray out = ini.ToBytes();
        EXPECT_EQ(out.count(c.Broken), 1) << c.Name << ": " << out.constData();
        // Three reloads, each with a write of Com. The first may add the entry; from then on the
        // output must not change, so no line is duplicated or dropped on saving.
        for (int round = 0; round < 3; ++round) {
            ini.LoadBytes(out);
            ini.WriteString(S, QStringLiteral("Com"), QStringLiteral("COM1"));
            const QByteArray again = ini.ToBytes();
            if (round > 0) {
                EXPECT_EQ(again, out) << c.Name << " round " << round;
            }
            out = again;
        }
        EXPECT_EQ(out.count(c.Broken), 1) << c.Name << ": " << out.constData();
    }
}

// A written value reads back as it was written, whatever it holds: it stays on its line and
// cannot add entries to the file; blanks and quotes around it survive.
TEST(IniFile, WrittenValuesReadBackAsWritten) {
    // Each value with what ReadString must return. Line breaks become blanks, one per CR or LF, so
    // the first value stays one line and reads COM2 [Evil]  x=1. Quotes and outer blanks come back
    // as written.
    const struct {
        const char* Value;
        const char* Reads;
    } cases[] = {
        {"COM2\n[Evil]\r\nx=1", "COM2 [Evil]  x=1"},
        {" COM1 ", " COM1 "},
        {"\"quoted\"", "\"quoted\""},
        {"'x'", "'x'"},
        {"\"", "\""},
        {"a \"b\"", "a \"b\""},
    };
    for (const auto& c : cases) {
        IniFile ini;
        ini.LoadBytes("[SysInfo]\nCom=COM1\n");
        ini.WriteString(S, QStringLiteral("Com"), QString::fromUtf8(c.Value));
        EXPECT_EQ(ini.ReadString(S, QStringLiteral("Com"), QString()), QString::fromUtf8(c.Reads)) << c.Value;
        // The read-back is checked both in memory and after a save and load, and the saved bytes
        // must be stable; [Evil] must never become a section.
        IniFile again;
        again.LoadBytes(ini.ToBytes());
        EXPECT_FALSE(again.HasKey(QStringLiteral("Evil"), QStringLiteral("x"))) << c.Value;
        EXPECT_EQ(again.ReadString(S, QStringLiteral("Com"), QString()), QString::fromUtf8(c.Reads))
            << c.Value;
        EXPECT_EQ(again.ToBytes(), ini.ToBytes()) << c.Value;
    }
}

TEST(IniFile, SurvivesAnyBytes) {
    // A fixed seed makes the 200 rounds repeat. Each round holds 1 to 599 random bytes, and every
    // third round starts with [SysInfo] and Com= so the noise becomes the value.
    QRandomGenerator rng(12345);
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes(rng.bounded(1, 600), '\0');
        for (auto& b : bytes) {
            b = char(rng.bounded(256));
        }
        if (round % 3 == 0) {
            bytes.prepend("[SysInfo]\nCom=");
        }
        IniFile ini;
        ini.LoadBytes(bytes);
        (void)ini.ReadString(S, QStringLiteral("Com"), QString());
        // Whatever was loaded, a written Com must read back after a save and load.
        ini.WriteString(S, QStringLiteral("Com"), QStringLiteral("COM1"));
        IniFile again;
        again.LoadBytes(ini.ToBytes());
        EXPECT_EQ(again.ReadString(S, QStringLiteral("Com"), QString()), QStringLiteral("COM1")) << round;
    }
}

// What lies under a settings file's name may be no settings file at all: it reads as empty at
// once, and a file too large to be one is never written over.
TEST(IniFile, NoSettingsFileUnderTheName) {
    // Three things other than a settings file: a FIFO, which Save writes into as any device; a
    // folder; and a file above MaxFileSize. Only the FIFO is expected to take the save.
    enum class Kind { Fifo, Folder, Oversized };
    const struct {
        const char* Name;
        Kind What;
        bool Saves;
    } cases[] = {
        {"FIFO", Kind::Fifo, true}, {"folder", Kind::Folder, false}, {"oversized", Kind::Oversized, false}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("SysInfo.Ini"));
        QByteArray big;
        switch (c.What) {
        case Kind::Fifo:
            ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            break;
        case Kind::Folder:
            ASSERT_TRUE(QDir().mkpath(path));
            break;
        case Kind::Oversized: {
            // The header plus MaxFileSize filler bytes makes the file larger than MaxFileSize.
            big = "[SysInfo]\nCom=COM7\n" + QByteArray(IniFile::MaxFileSize, ';');
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(big);
            break;
        }
        }
        IniFile ini(path); // a FIFO without a writer would block here
        // In every case the file reads as empty.
        EXPECT_FALSE(ini.HasKey(S, QStringLiteral("Com"))) << c.Name;
        ini.WriteString(S, QStringLiteral("Com"), QStringLiteral("COM1"));
        QString error;
        if (c.What == Kind::Fifo) {
            // Written into as any device: someone has to read it.
            std::thread reader([&] {
                QFile in(path);
                ASSERT_TRUE(in.open(QIODevice::ReadOnly));
                EXPECT_TRUE(in.readAll().contains("Com=COM1"));
            });
            EXPECT_TRUE(ini.Save(&error)) << qPrintable(error);
            reader.join();
            continue;
        }
        EXPECT_EQ(ini.Save(&error), c.Saves) << c.Name;
        // A refused save must still say why.
        EXPECT_FALSE(error.isEmpty()) << c.Name;
        if (c.What == Kind::Oversized) {
            EXPECT_EQ(ReadAll(path), big);
        }
    }
}

// With the folder missing, Exists is false and Save fails with a message; Save with a second path
// writes the same entries there.
TEST(IniFile, SaveFailureLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/SysInfo.Ini"));
    IniFile ini(path);
    EXPECT_FALSE(ini.Exists());
    ini.WriteString(S, QStringLiteral("Com"), QStringLiteral("COM1"));
    QString error;
    EXPECT_FALSE(ini.Save(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(ini.Save(&error, dir.filePath(QStringLiteral("SysInfo.Ini"))));
    EXPECT_EQ(
        IniFile(dir.filePath(QStringLiteral("SysInfo.Ini"))).ReadString(S, QStringLiteral("Com"), QString()),
        QStringLiteral("COM1"));
}

} // namespace
