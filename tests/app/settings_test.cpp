// The start-up sequence, the settings file, the message texts and the language list.
#include "appfixture.h"
#include "scriptedprompter.h"

#include "app/core/channelcsv.h"
#include "app/core/globals.h"
#include "app/core/inifile.h"
#include "app/core/language.h"
#include "app/core/settings.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Tests that start the program against the fixture's folder and then check ALL, LanguageTexts or
// the files written. The user-folder settings file is deleted before and after each test, because
// a copy left there could be read at a later start and change what another test sees.
class SettingsTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        QFile::remove(UserSysInfoPath());
    }
    void TearDown() override { QFile::remove(UserSysInfoPath()); }
    // Reads one [SysInfo] key straight from the program folder's SysInfo.Ini on each call, so it
    // sees what the last save wrote. A missing key comes back as "<absent>", which keeps it apart
    // from a key saved empty.
    QString Ini(const QString& key) const {
        return IniFile(AppPath(QStringLiteral("SysInfo.Ini")))
            .ReadString(QStringLiteral("SysInfo"), key, QStringLiteral("<absent>"));
    }
};

// No SysInfo.Ini is written, so every value checked here is a start-up default, including the
// Chinese message text built into the program.
TEST_F(SettingsTest, StartUpWithoutSettingsFileTakesTheDefaults) {
    StartProgram();
    EXPECT_EQ(ALL.PortName, QStringLiteral("Com1"));
    EXPECT_EQ(ALL.LanguageIndex, 0);
    EXPECT_EQ(ALL.LanguageName, QStringLiteral("Chinese"));
    EXPECT_EQ(ALL.HelpPrefix, QStringLiteral("Wexo"));
    EXPECT_EQ(ALL.PicId, 1);
    EXPECT_EQ(ALL.PasswordKey, DefaultPasswordKey);
    EXPECT_EQ(ALL.ProductTitle, QStringLiteral("Quellor"));
    EXPECT_EQ(ALL.CurrentChannel, 1);
    EXPECT_EQ(ALL.StepSize, 500);
    EXPECT_EQ(ALL.StepSizeAlt, 625);
    EXPECT_FALSE(ALL.AboutPictureShown);
    EXPECT_FALSE(ALL.Modified);
    EXPECT_EQ(ALL.ModelName, QStringLiteral("Quellor(UHF)"));
    EXPECT_EQ(ALL.BandText, QStringLiteral("450 - 470MHz"));
    EXPECT_EQ(ALL.BandLow, 450.0);
    EXPECT_EQ(ALL.BandHigh, 470.0);
    EXPECT_EQ(LanguageTexts.ModError, QStringLiteral("机型错误!"));
    // AppDir is the fixture folder with a trailing separator, in the platform's separator form.
    EXPECT_EQ(ALL.AppDir, QDir::toNativeSeparators(Dir.path() + u'/'));

    // The save writes PicId one lower than it is held: PicId 1 becomes PicID=0. This is the
    // reverse of the reading in LanguageChoiceFromTheSettingsFile, where PicID=7 gives 8.
    ALL.PortName = QStringLiteral("COM1");
    ASSERT_TRUE(SaveSysInfo());
    EXPECT_EQ(Ini(QStringLiteral("Com")), QStringLiteral("COM1"));
    EXPECT_EQ(Ini(QStringLiteral("DefaultLanguage")), QStringLiteral("0"));
    EXPECT_EQ(Ini(QStringLiteral("PicID")), QStringLiteral("0"));
}

// The switches of the safe transfers: 1 or 0, a missing or unreadable value their default, each
// written back at exit.
TEST_F(SettingsTest, TheSwitchesOfTheSafeTransfers) {
    // In the third case, "yes" and the empty Backups cannot be read and take their defaults (on).
    // " 0 " is read as 0 despite its blanks. TraceSerial=2 turns tracing on although its default
    // is off.
    const struct {
        const char* File;
        bool Verify;
        bool BackupBefore;
        bool Backups;
        bool Trace;
    } cases[] = {
        {"", true, true, true, false},
        {"VerifyAfterWrite=0\nBackupBeforeWrite=0\nBackups=0\nTraceSerial=1\n", false, false, false, true},
        {"VerifyAfterWrite=yes\nBackupBeforeWrite= 0 \nBackups=\nTraceSerial=2\n", true, false, true, true},
    };
    // Each case rewrites the file and starts the program again. SCOPED_TRACE puts the file's text
    // on every failure inside the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        WriteAppFile(QStringLiteral("SysInfo.Ini"), QByteArray("[SysInfo]\n") + c.File);
        StartProgram();
        EXPECT_EQ(ALL.VerifyAfterWrite, c.Verify);
        EXPECT_EQ(ALL.BackupBeforeWrite, c.BackupBefore);
        EXPECT_EQ(ALL.Backups, c.Backups);
        EXPECT_EQ(ALL.TraceSerial, c.Trace);
    }
    // ALL still holds the last case's switches (on, off, on, on). After two are turned off, the
    // save writes each as 1 or 0, and BackupBeforeWrite keeps the 0 read from " 0 ".
    ALL.VerifyAfterWrite = false;
    ALL.TraceSerial = false;
    ASSERT_TRUE(SaveSysInfo());
    EXPECT_EQ(Ini(QStringLiteral("VerifyAfterWrite")), QStringLiteral("0"));
    EXPECT_EQ(Ini(QStringLiteral("BackupBeforeWrite")), QStringLiteral("0"));
    EXPECT_EQ(Ini(QStringLiteral("Backups")), QStringLiteral("1"));
    EXPECT_EQ(Ini(QStringLiteral("TraceSerial")), QStringLiteral("0"));
}

TEST_F(SettingsTest, LanguageChoiceFromTheSettingsFile) {
    // The chosen name is the list entry at the index, or empty when the index falls outside the
    // list, while LanguageIndex keeps the number as read (2, -1). A value that is not a number, or
    // that does not fit an int such as 99999999999, counts as 0. PicId is the file's value plus
    // one (7 gives 8, -2147483648 gives -2147483647), but 2147483647, which has no int above it,
    // gives 1.
    const struct {
        const char* Language; // null: key absent
        const char* Index;
        const char* PicId;
        const char* Name;
        int LanguageIndex;
        int Pic;
    } cases[] = {
        {"English|Chinese", "1", "7", "Chinese", 1, 8},
        {"English|Chinese", "2", "0", "", 2, 1},
        {"English", "0", "0", "English", 0, 1},
        {"English|Chinese", "abc", "x", "English", 0, 1},
        {"English|Chinese", "-1", "0", "", -1, 1},
        {nullptr, "1", "0", "English", 1, 1},
        {"|English", "0", "0", "", 0, 1},
        // Once a start-up that never returned: the index ran past the list until int overflowed.
        {"English|Chinese", "2147483647", "2147483647", "", 2147483647, 1},
        {"English|Chinese", "-2147483648", "-2147483648", "", -2147483647 - 1, -2147483647},
        {"English|Chinese", "99999999999", "99999999999", "English", 0, 1},
    };
    for (const auto& c : cases) {
        QByteArray ini = "[SysInfo]\nDefaultLanguage=" + QByteArray(c.Index) + "\nPicID=" + c.PicId + "\n";
        // With no Language key the built-in list applies, in which index 1 is English. The
        // "|English" case shows that an empty first entry is kept as entry 0.
        if (c.Language) {
            ini += "Language=" + QByteArray(c.Language) + "\n";
        }
        WriteAppFile(QStringLiteral("SysInfo.Ini"), ini);
        StartProgram();
        EXPECT_EQ(ALL.LanguageName, QString::fromLatin1(c.Name)) << ini.constData();
        EXPECT_EQ(ALL.LanguageIndex, c.LanguageIndex) << ini.constData();
        EXPECT_EQ(ALL.PicId, c.Pic) << ini.constData();
    }
}

// Only Com, DefaultLanguage and PicID are rewritten; comments, other keys and other sections must
// survive. DefaultLanguage=letters is read as 0 and written back as "0". PicID=7 is held as 8 and
// goes back as 7.
TEST_F(SettingsTest, SaveWritesThreeKeysAndKeepsTheRest) {
    WriteAppFile(QStringLiteral("SysInfo.Ini"),
                 "; mine\n[SysInfo]\nCom=com3\nDefaultLanguage=letters\nPicID=7\nHelp=Manual\n"
                 "Language=English|Chinese\nCustom=42\n[Window]\nLeft=10\n");
    StartProgram();
    EXPECT_EQ(ALL.PortName, QStringLiteral("com3"));
    EXPECT_EQ(ALL.HelpPrefix, QStringLiteral("Manual"));
    ALL.PortName = QStringLiteral("COM3");
    ASSERT_TRUE(SaveSysInfo());
    EXPECT_EQ(Ini(QStringLiteral("Com")), QStringLiteral("COM3"));
    EXPECT_EQ(Ini(QStringLiteral("DefaultLanguage")), QStringLiteral("0"));
    EXPECT_EQ(Ini(QStringLiteral("PicID")), QStringLiteral("7"));
    EXPECT_EQ(Ini(QStringLiteral("Help")), QStringLiteral("Manual"));
    EXPECT_EQ(Ini(QStringLiteral("Custom")), QStringLiteral("42"));
    // The raw bytes are checked as well, since reading keys through IniFile cannot show that the
    // comment line and the [Window] lines are still in the file.
    const QByteArray bytes = ReadFileBytes(AppPath(QStringLiteral("SysInfo.Ini")));
    EXPECT_TRUE(bytes.contains("; mine"));
    EXPECT_TRUE(bytes.contains("[Window]\nLeft=10"));
}

// Saving the settings over and over adds the three keys once and then changes nothing: a broken
// section line is neither repeated nor lost, a GBK file stays GBK (the last case, whose display
// names are listed at the end).
TEST_F(SettingsTest, SavingAgainChangesNothing) {
    // In "broken section" the unclosed header line must stay exactly once. In "BOM and CRLF" the
    // byte-order mark and the CRLF ending of the header line stay. In "GBK" the English= line is
    // kept byte for byte rather than re-encoded.
    const struct {
        const char* Name;
        QByteArray File;
        const char* Language; // what the file gives
        const char* Kept;     // bytes every save keeps once
    } cases[] = {
        {"broken section", "[SysInfo\nLanguage=English|Chinese\nDefaultLanguage=1\n", "Chinese",
         "[SysInfo\n"},
        {"broken at the end", "[SysInfo]\nLanguage=English|Chinese\n[Other", "English", "[Other"},
        {"BOM and CRLF", "\xEF\xBB\xBF[SysInfo]\r\nLanguage=English|Chinese\r\n", "English",
         "\xEF\xBB\xBF[SysInfo]\r\n"},
        {"GBK", "[SysInfo]\nLanguage=English|Chinese\nEnglish=\xD3\xA2\xCE\xC4|\xD6\xD0\xCE\xC4\n", "English",
         "English=\xD3\xA2\xCE\xC4|\xD6\xD0\xCE\xC4\n"},
    };
    for (const auto& c : cases) {
        WriteAppFile(QStringLiteral("SysInfo.Ini"), c.File);
        StartProgram();
        EXPECT_EQ(ALL.LanguageName, QLatin1String(c.Language)) << c.Name;
        ALL.PortName = QStringLiteral("COM2");
        ASSERT_TRUE(SaveSysInfo()) << c.Name;
        const QByteArray first = ReadFileBytes(AppPath(QStringLiteral("SysInfo.Ini")));
        // A count of exactly one catches both a line the save dropped and a line it wrote a second
        // time.
        EXPECT_EQ(first.count(c.Kept), 1) << c.Name << "\n" << first.constData();
        // Each further round rereads the file the last save wrote. Any byte difference from the
        // first save shows a save that is not stable, such as one that adds the keys again.
        for (int round = 0; round < 2; ++round) {
            StartProgram();
            ALL.PortName = QStringLiteral("COM2");
            ASSERT_TRUE(SaveSysInfo()) << c.Name;
            EXPECT_EQ(ReadFileBytes(AppPath(QStringLiteral("SysInfo.Ini"))), first) << c.Name;
        }
        EXPECT_EQ(ALL.PortName, QStringLiteral("COM2")) << c.Name;
        EXPECT_EQ(ALL.LanguageName, QLatin1String(c.Language)) << c.Name;
    }
    // The file on disk is now the GBK case's, with Language=English|Chinese and no index, so index
    // 0 picks English. The display names come from its English= key.
    QStringList display, names;
    ListLanguages(display, names);
    EXPECT_EQ(display, QStringList({QStringLiteral("英文"), QStringLiteral("中文")}))
        << "the GBK file's display names";
}

// The value is read as hex, with or without a "0x" or "$" prefix. "100" reads as 0x100, more than
// a byte, and "zz" is not hex, so both fall back to DefaultPasswordKey.
TEST_F(SettingsTest, PasswordKeyIsAHexByte) {
    const struct {
        const char* Value;
        int Key;
    } cases[] = {
        {"A5", 0xA5}, {"0x3c", 0x3C}, {"$7", 7}, {"100", DefaultPasswordKey}, {"zz", DefaultPasswordKey}};
    for (const auto& c : cases) {
        WriteAppFile(QStringLiteral("SysInfo.Ini"), "[SysInfo]\nPasswordKey=" + QByteArray(c.Value) + "\n");
        StartProgram();
        EXPECT_EQ(ALL.PasswordKey, c.Key) << c.Value;
    }
}

// The save cannot go into a folder that does not exist, so it lands in the user's file and
// SysInfoPath then names that file. The second DataModuleCreate of the same folder reads it back:
// COM9 and index 1. Since no Language key was saved, the built-in list gives English for index 1.
TEST_F(SettingsTest, UnwritableProgramFolderUsesTheUserConfiguration) {
    // A program folder that cannot take the file: here one that does not exist.
    fMaindb.DataModuleCreate(Dir.filePath(QStringLiteral("readonly/")));
    ALL.PortName = QStringLiteral("COM9");
    ALL.LanguageIndex = 1;
    ASSERT_TRUE(SaveSysInfo());
    EXPECT_TRUE(QFile::exists(UserSysInfoPath()));
    EXPECT_EQ(SysInfoPath(), UserSysInfoPath());
    fMaindb.DataModuleCreate(Dir.filePath(QStringLiteral("readonly/")));
    EXPECT_EQ(ALL.PortName, QStringLiteral("COM9"));
    EXPECT_EQ(ALL.LanguageIndex, 1);
    EXPECT_EQ(ALL.LanguageName, QStringLiteral("English")) << "languages of the default list";
}

TEST_F(SettingsTest, ShippedFilesBesideTheExecutableOrInShareQuellor) {
    // The copy beside the program wins when both exist. With neither present, the path beside the
    // program is still returned.
    const struct {
        bool Beside;
        bool Shared;
        const char* Found; // the folder of the path given, below Dir
    } cases[] = {
        {true, false, "bin/"}, {false, true, "share/quellor/"}, {true, true, "bin/"}, {false, false, "bin/"}};
    for (const auto& c : cases) {
        // Each round gets a fresh temporary prefix, removed when the round ends, so files made for
        // one case are never found in the next.
        QTemporaryDir prefix;
        QDir(prefix.path()).mkpath(QStringLiteral("bin"));
        QDir(prefix.path()).mkpath(QStringLiteral("share/quellor"));
        if (c.Beside) {
            // Opening for writing creates an empty file, and the temporary QFile closes it at
            // once; only its existence matters.
            QFile(prefix.filePath(QStringLiteral("bin/English.Ini"))).open(QIODevice::WriteOnly);
        }
        if (c.Shared) {
            QFile(prefix.filePath(QStringLiteral("share/quellor/English.Ini"))).open(QIODevice::WriteOnly);
        }
        fMaindb.DataModuleCreate(prefix.filePath(QStringLiteral("bin/")));
        // Both sides go through cleanPath so the same file compares equal however the path is
        // spelt. LanguageFilePath of a name must resolve like ShippedFilePath of that name plus
        // ".Ini".
        EXPECT_EQ(QDir::cleanPath(ShippedFilePath(QStringLiteral("English.Ini"))),
                  prefix.filePath(QLatin1String(c.Found) + QStringLiteral("English.Ini")))
            << "beside " << c.Beside << ", shared " << c.Shared;
        EXPECT_EQ(QDir::cleanPath(LanguageFilePath(QStringLiteral("English"))),
                  QDir::cleanPath(ShippedFilePath(QStringLiteral("English.Ini"))));
    }
}

TEST_F(SettingsTest, InstalledProgramKeepsItsSettingsInTheUserFolder) {
    // <prefix>/bin holds the program, <prefix>/share/quellor its files; the program's folder is
    // writable here, as /usr/bin is for root, and still gets nothing.
    const QByteArray shipped =
        "; shipped\n[SysInfo]\nCom=COM1\nDefaultLanguage=1\nLanguage=English|Chinese\n";
    // The settings file and Chinese.Ini are placed only in share/quellor, so the text "Shared" can
    // only come from there.
    QDir(Dir.path()).mkpath(QStringLiteral("bin"));
    QDir(Dir.path()).mkpath(QStringLiteral("share/quellor"));
    WriteAppFile(QStringLiteral("share/quellor/SysInfo.Ini"), shipped);
    WriteAppFile(QStringLiteral("share/quellor/Chinese.Ini"), "[Language]\nConfirmation=Shared\n");
    const QString bin = AppPath(QStringLiteral("bin/"));

    // The first start sees bin beside share/quellor and runs as installed. It copies the shipped
    // SysInfo.Ini byte for byte into the user's folder and reads that copy, whose index 1 picks
    // Chinese. StockChannelSets lists the CSV files of share/quellor/channels.
    fMaindb.DataModuleCreate(bin);
    EXPECT_TRUE(RunsInstalled());
    EXPECT_EQ(ReadFileBytes(UserSysInfoPath()), shipped) << "seeded at the first start";
    EXPECT_EQ(SysInfoPath(), UserSysInfoPath());
    EXPECT_EQ(ALL.LanguageName, QStringLiteral("Chinese"));
    EXPECT_EQ(LanguageTexts.Confirmation, QStringLiteral("Shared"));
    QDir(Dir.path()).mkpath(QStringLiteral("share/quellor/channels"));
    WriteAppFile(QStringLiteral("share/quellor/channels/Set.csv"), "Location,Name\n");
    EXPECT_EQ(StockChannelSets(), QStringList{AppPath(QStringLiteral("share/quellor/channels/Set.csv"))});

    // The save goes to the user's file only: nothing appears in bin, and the shipped file keeps
    // its bytes. The restart reads COM7, so an existing user file is not overwritten by the
    // shipped one.
    ALL.PortName = QStringLiteral("COM7");
    ASSERT_TRUE(SaveSysInfo());
    EXPECT_FALSE(QFile::exists(bin + QStringLiteral("SysInfo.Ini")));
    EXPECT_EQ(ReadFileBytes(AppPath(QStringLiteral("share/quellor/SysInfo.Ini"))), shipped);
    fMaindb.DataModuleCreate(bin);
    EXPECT_EQ(ALL.PortName, QStringLiteral("COM7")) << "the user's file, not seeded again";

    // Without a settings file of the user's and nowhere to make one, the shipped settings hold.
    QFile::remove(UserSysInfoPath());
    // Test mode is turned off so QStandardPaths follows XDG_CONFIG_HOME, which points at a plain
    // file below which no folder can be made. The scope guard restores both when the test ends,
    // also when an ASSERT returns early.
    QStandardPaths::setTestModeEnabled(false);
    WriteAppFile(QStringLiteral("plainfile"), "x");
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", AppPath(QStringLiteral("plainfile")).toLocal8Bit());
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_CONFIG_HOME", old);
        QStandardPaths::setTestModeEnabled(true);
    });
    // With no user file and none that can be created, start-up reads the shipped settings (COM1,
    // Chinese). The save then fails, writes nothing into bin, and its message must not name the
    // bin folder.
    fMaindb.DataModuleCreate(bin);
    EXPECT_EQ(ALL.PortName, QStringLiteral("COM1"));
    EXPECT_EQ(ALL.LanguageName, QStringLiteral("Chinese"));
    QString error;
    EXPECT_FALSE(SaveSysInfo(&error));
    EXPECT_FALSE(QFile::exists(bin + QStringLiteral("SysInfo.Ini")));
    EXPECT_FALSE(error.contains(QDir::toNativeSeparators(bin))) << qPrintable(error);
}

TEST_F(SettingsTest, NowhereToSaveIsReported) {
    // As in the installed test, the user folder cannot be made. The program folder does not exist
    // either, so the save has nowhere to go and must fail with a message naming SysInfo.Ini.
    QStandardPaths::setTestModeEnabled(false);
    WriteAppFile(QStringLiteral("plainfile"), "x");
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", AppPath(QStringLiteral("plainfile")).toLocal8Bit());
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_CONFIG_HOME", old);
        QStandardPaths::setTestModeEnabled(true);
    });
    fMaindb.DataModuleCreate(Dir.filePath(QStringLiteral("missing/")));
    QString error;
    EXPECT_FALSE(SaveSysInfo(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("SysInfo.Ini"))) << qPrintable(error);
}

TEST_F(SettingsTest, ListLanguagesSplitsBothLists) {
    // With no settings file, both lists come from the built-in defaults.
    StartProgram();
    QStringList display, names;
    ListLanguages(display, names);
    EXPECT_EQ(names, QStringList({QStringLiteral("Chinese"), QStringLiteral("English")}));
    EXPECT_EQ(display, QStringList({QStringLiteral("中文"), QStringLiteral("英文")}));

    // "|English|Chinese|" yields an empty first entry, which is kept, and drops the empty last
    // one. DefaultLanguage=1 picks "English", and the display names are read from the key of that
    // name. names already holds "kept", and the call appends after it rather than clearing it.
    WriteAppFile(QStringLiteral("SysInfo.Ini"),
                 "[SysInfo]\nLanguage=|English|Chinese|\nDefaultLanguage=1\nEnglish=English|Chinese\n");
    StartProgram();
    display.clear();
    names = QStringList{QStringLiteral("kept")};
    ListLanguages(display, names);
    EXPECT_EQ(names, QStringList({QStringLiteral("kept"), QString(), QStringLiteral("English"),
                                  QStringLiteral("Chinese")}));
    EXPECT_EQ(display, QStringList({QStringLiteral("English"), QStringLiteral("Chinese")}));
}

// Section and key names match regardless of case ([language], confirmation). A key present but
// empty gives an empty text, and a key absent from the file keeps its built-in Chinese text.
TEST_F(SettingsTest, MessageTextsFromTheLanguageFile) {
    WriteAppFile(QStringLiteral("SysInfo.Ini"), "[SysInfo]\nLanguage=Test\n");
    WriteAppFile(QStringLiteral("Test.Ini"), "[language]\nconfirmation=Info\nReadOk=\n");
    StartProgram();
    EXPECT_EQ(LanguageTexts.Confirmation, QStringLiteral("Info"));
    EXPECT_EQ(LanguageTexts.ReadOk, QString()) << "a present empty key gives an empty text";
    EXPECT_EQ(LanguageTexts.SaveProgram, QStringLiteral("是否保存数据？"));

    // An empty name with no ".Ini" file present leaves the built-in texts. Once a file named
    // ".Ini" exists, the same call reads it.
    LoadLanguageTexts(QString());
    EXPECT_EQ(LanguageTexts.Confirmation, QStringLiteral("提示"));
    WriteAppFile(QStringLiteral(".Ini"), "[Language]\nConfirmation=Dot\n");
    LoadLanguageTexts(QString());
    EXPECT_EQ(LanguageTexts.Confirmation, QStringLiteral("Dot")) << "an empty name looks for \".Ini\"";

    // A name is a file beside the program, never a path elsewhere.
    QDir(Dir.path()).mkdir(QStringLiteral("sub"));
    // "sub/Evil" is not loaded even though sub/Evil.Ini exists. Confirmation returns to the
    // built-in text instead of keeping "Dot" from the previous load, so a refused name resets the
    // texts.
    WriteAppFile(QStringLiteral("sub/Evil.Ini"), "[Language]\nConfirmation=Evil\n");
    LoadLanguageTexts(QStringLiteral("sub/Evil"));
    EXPECT_EQ(LanguageTexts.Confirmation, QStringLiteral("提示"));
}

TEST_F(SettingsTest, MessageBoxKinds) {
    StartProgram();
    // The scripted prompter hands out Answers in order and records each message shown. Kind 5 is
    // no known kind, so Ok comes back with nothing shown. Information shows a message and gives Ok
    // without taking an answer, so YesNo gets Yes and the first RetryCancel gets Retry. With the
    // answers used up, the second RetryCancel gives Cancel, for four messages in all.
    TScriptedPrompter prompter;
    prompter.Answers = {Msg::Yes, Msg::Retry};
    EXPECT_EQ(LangMessageBox(QStringLiteral("T"), QStringLiteral("five"), Msg::Kind(5)), Msg::Ok);
    EXPECT_TRUE(prompter.Messages.isEmpty());
    EXPECT_EQ(LangMessageBox(QStringLiteral("T"), QStringLiteral("info"), Msg::Information), Msg::Ok);
    EXPECT_EQ(LangMessageBox(QStringLiteral("T"), QStringLiteral("q"), Msg::YesNo), Msg::Yes);
    EXPECT_EQ(LangMessageBox(QStringLiteral("T"), QStringLiteral("r"), Msg::RetryCancel), Msg::Retry);
    EXPECT_EQ(LangMessageBox(QStringLiteral("T"), QStringLiteral("r"), Msg::RetryCancel), Msg::Cancel);
    EXPECT_EQ(prompter.Messages.size(), 4);
}

TEST_F(SettingsTest, ShippedFilesCarryEveryMessage) {
    int count = 0;
    // LanguageKeys returns the message table and sets count through its argument.
    const TLanguageKey* keys = LanguageKeys(count);
    ASSERT_EQ(count, 22);
    for (const char* file : {"English.Ini", "Chinese.Ini"}) {
        const IniFile ini(SourceDataDir() + QLatin1String(file));
        ASSERT_TRUE(ini.Exists()) << file;
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(ini.HasKey(QStringLiteral("Language"), QLatin1String(keys[i].Key)))
                << file << " " << keys[i].Key;
        }
    }
    // Each Chinese.Ini value must equal the built-in default read as UTF-8, so the texts used when
    // no file exists agree with the shipped Chinese file.
    const IniFile chinese(SourceDataDir() + QStringLiteral("Chinese.Ini"));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(chinese.ReadString(QStringLiteral("Language"), QLatin1String(keys[i].Key), QString()),
                  QString::fromUtf8(keys[i].Default))
            << keys[i].Key;
    }
    // The shipped settings choose English (index 0 of English|Chinese). The built-in list, which
    // starts with Chinese, gives Chinese when no file exists.
    const IniFile sys(SourceDataDir() + QStringLiteral("SysInfo.Ini"));
    EXPECT_EQ(sys.ReadString(QStringLiteral("SysInfo"), QStringLiteral("Language"), QString()),
              QStringLiteral("English|Chinese"));
    EXPECT_EQ(sys.ReadString(QStringLiteral("SysInfo"), QStringLiteral("DefaultLanguage"), QString()),
              QStringLiteral("0"));
}

} // namespace
