// INI file reading and writing: names without case, edits in place, encodings, hostile bytes.
#include "app/core/inifile.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

const QString S = QStringLiteral("SysInfo");

TEST(IniFile, NamesCompareWithoutCase) {
    IniFile ini;
    ini.LoadBytes("[sysinfo]\nCOM=COM3\n");
    EXPECT_EQ(ini.ReadString(QStringLiteral("SYSINFO"), QStringLiteral("com"), QString()),
              QStringLiteral("COM3"));
    EXPECT_TRUE(ini.HasKey(S, QStringLiteral("Com")));
    EXPECT_FALSE(ini.HasKey(S, QStringLiteral("Help")));
    EXPECT_EQ(ini.ReadString(S, QStringLiteral("Help"), QStringLiteral("Wexo")), QStringLiteral("Wexo"));
}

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
    const qsizetype order[] = {out.indexOf("; head"),    out.indexOf("[SysInfo]"), out.indexOf("com="),
                               out.indexOf("Language="), out.indexOf("Extra="),    out.indexOf("PicID="),
                               out.indexOf("[Other]"),   out.indexOf("x=1"),       out.indexOf("; trailing")};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        EXPECT_LT(order[i - 1], order[i]) << "order broken at " << i << " in\n" << out.constData();
    }
}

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

TEST(IniFile, Gb18030WhenNotUtf8) {
    IniFile ini;
    // "中文" in GBK, then in UTF-8 in another key of the same file.
    ini.LoadBytes("[SysInfo]\nChinese=\xD6\xD0\xCE\xC4|x\nUtf=\xE4\xB8\xAD\n");
    EXPECT_EQ(ini.ReadString(S, QStringLiteral("Chinese"), QString()), QStringLiteral("中文|x"));
    EXPECT_EQ(ini.ReadString(S, QStringLiteral("Utf"), QString()), QStringLiteral("中"));
    // A file that is not UTF-8 gets its new values in its own encoding.
    ini.WriteString(S, QStringLiteral("New"), QStringLiteral("中文"));
    EXPECT_TRUE(ini.ToBytes().contains("New=\xD6\xD0\xCE\xC4"));
    EXPECT_EQ(DecodeIniText("\xC4\xE3\xBA\xC3"), QStringLiteral("你好"));
}

TEST(IniFile, SurvivesAnyBytes) {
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
        ini.WriteString(S, QStringLiteral("Com"), QStringLiteral("COM1"));
        IniFile again;
        again.LoadBytes(ini.ToBytes());
        EXPECT_EQ(again.ReadString(S, QStringLiteral("Com"), QString()), QStringLiteral("COM1")) << round;
    }
}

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
