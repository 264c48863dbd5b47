// quellor-cli end to end: outputs byte for byte, exit statuses, files written.
#include "appfixture.h"
#include "pdftext.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <sys/stat.h>

namespace {

// Exit stays -1 when the process does not exit normally, so a crash cannot pass for a real status.
struct CliRun {
    int Exit = -1;
    QByteArray Out;
    QByteArray Err;
};

// Runs the built quellor-cli with the given arguments and environment, waiting up to 20 seconds. A
// timeout fails the test, but the output read so far is still returned. stdout and stderr are kept
// apart so each can be checked.
CliRun Cli(const QStringList& args,
           const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUELLOR_BIN_DIR "/quellor-cli"), args);
    EXPECT_TRUE(p.waitForFinished(20000)) << qPrintable(args.join(u' '));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// The name is appended to FixtureDir() as given, so callers pass the whole file name or add its
// ending themselves.
QString Fixture(const char* name) {
    return FixtureDir() + QLatin1String(name);
}

class CliTest : public AppFixture {};

TEST_F(CliTest, InfoAndExportMatchTheFixturesByteForByte) {
    // The info output must match the stored .info.json byte for byte, with nothing on stderr. The
    // export on stdout must match the stored .csv.
    for (const char* name : {"mixed", "vhf", "nonp", "eleven", "sixteen"}) {
        const QString dat = Fixture(name) + QStringLiteral(".dat");
        const CliRun info = Cli({QStringLiteral("info"), dat});
        EXPECT_EQ(info.Exit, 0) << name << info.Err.constData();
        EXPECT_EQ(info.Out, ReadFileBytes(Fixture(name) + QStringLiteral(".info.json"))) << name;
        EXPECT_TRUE(info.Err.isEmpty()) << info.Err.constData();

        const CliRun csv = Cli({QStringLiteral("export"), dat});
        EXPECT_EQ(csv.Exit, 0) << name;
        EXPECT_EQ(csv.Out, ReadFileBytes(Fixture(name) + QStringLiteral(".csv"))) << name;
    }
}

TEST_F(CliTest, ExportToAFile) {
    // With -o the CSV goes to the file and stdout stays empty. The file's bytes equal what export
    // prints for the same input.
    const QString out = AppPath(QStringLiteral("channels.csv"));
    const CliRun r = Cli({QStringLiteral("export"), Fixture("mixed.dat"), QStringLiteral("-o"), out});
    EXPECT_EQ(r.Exit, 0) << r.Err.constData();
    EXPECT_TRUE(r.Out.isEmpty());
    EXPECT_EQ(ReadFileBytes(out), ReadFileBytes(Fixture("mixed.csv")));
}

TEST_F(CliTest, RefusedFilesExitWithThreeAndOneLine) {
    // Each bad input is tried with both commands. Each refusal exits 3, prints nothing on stdout
    // and exactly one stderr line giving the reason and the file name. For missing.dat, which does
    // not exist, the reason checked is the name itself.
    const struct {
        const char* File;
        const char* Says;
    } cases[] = {
        {"unknown.dat", "Wrong radio model"},
        {"short.dat", "300 bytes"},
        {"badband.dat", "band digits"},
        {"missing.dat", "missing.dat"},
    };
    for (const auto& c : cases) {
        for (const char* command : {"info", "export"}) {
            const CliRun r = Cli({QLatin1String(command), Fixture(c.File)});
            EXPECT_EQ(r.Exit, 3) << command << " " << c.File;
            EXPECT_TRUE(r.Out.isEmpty()) << c.File;
            EXPECT_EQ(r.Err.count('\n'), 1) << r.Err.constData();
            EXPECT_TRUE(r.Err.contains(c.Says)) << r.Err.constData();
            EXPECT_TRUE(r.Err.contains(c.File)) << r.Err.constData();
        }
    }
    // An output path in a folder that does not exist is also refused with 3, and the line names
    // the output file.
    const CliRun unwritable = Cli({QStringLiteral("export"), Fixture("mixed.dat"), QStringLiteral("-o"),
                                   AppPath(QStringLiteral("no/dir/x.csv"))});
    EXPECT_EQ(unwritable.Exit, 3);
    EXPECT_TRUE(unwritable.Err.contains("x.csv"));
}

// An output that is one of the files the command reads is refused before anything is written,
// however it is spelt; the settings and language files count, as every command reads them.
TEST_F(CliTest, OutputOntoAnInputIsRefused) {
    // The input is a copy in the test folder, so no case can harm the fixture, and soft.dat is a
    // symlink to it. keep.ini holds the settings file's bytes from before any case runs.
    const QString dat = AppPath(QStringLiteral("in.dat"));
    const QByteArray original = ReadFileBytes(Fixture("mixed.dat"));
    WriteAppFile(QStringLiteral("in.dat"), original);
    QDir(Dir.path()).mkdir(QStringLiteral("sub"));
    ASSERT_TRUE(QFile::link(dat, AppPath(QStringLiteral("soft.dat"))));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(QUELLOR_BIN_DIR "/SysInfo.Ini"), AppPath(QStringLiteral("keep.ini"))));
    const QString settings = QStringLiteral(QUELLOR_BIN_DIR "/SysInfo.Ini");
    const QString language = QStringLiteral(QUELLOR_BIN_DIR "/English.Ini");
    const QString other = AppPath(QStringLiteral("sub/../in.dat"));
    // The cases reach the input by its own path, through "sub/..", through the link on either
    // side, and as the --port of read. new and export are also pointed at the settings file and
    // the language file beside the tool. Each must exit 3 with one line starting "quellor-cli
    // <command>: ", and the guarded file must keep its bytes.
    const struct {
        QStringList Args;
        QString Guarded;
        const char* Says;
    } cases[] = {
        {{QStringLiteral("export"), dat, QStringLiteral("-o"), dat}, dat, "an input"},
        {{QStringLiteral("export"), dat, QStringLiteral("--output"), other}, dat, "an input"},
        {{QStringLiteral("export"), AppPath(QStringLiteral("soft.dat")), QStringLiteral("-o"), dat},
         dat,
         "an input"},
        {{QStringLiteral("report"), dat, QStringLiteral("-o"), AppPath(QStringLiteral("soft.dat"))},
         dat,
         "an input"},
        {{QStringLiteral("read"), QStringLiteral("--port"), dat, QStringLiteral("-o"), dat}, dat, "an input"},
        {{QStringLiteral("new"), QStringLiteral("-o"), settings}, settings, "the settings file"},
        {{QStringLiteral("export"), dat, QStringLiteral("-o"), language}, language, "the language file"},
    };
    for (const auto& c : cases) {
        const QByteArray before = ReadFileBytes(c.Guarded);
        const CliRun r = Cli(c.Args);
        EXPECT_EQ(r.Exit, 3) << qPrintable(c.Args.join(u' '));
        EXPECT_TRUE(r.Err.contains(c.Says)) << r.Err.constData();
        EXPECT_TRUE(r.Err.startsWith(("quellor-cli " + c.Args.first() + ": ").toUtf8())) << r.Err.constData();
        EXPECT_EQ(r.Err.count('\n'), 1) << "one line: " << r.Err.constData();
        EXPECT_EQ(ReadFileBytes(c.Guarded), before) << qPrintable(c.Args.join(u' '));
    }
    // The settings file beside the tool is compared with the copy taken before the cases, after
    // all of them have run.
    EXPECT_EQ(ReadFileBytes(settings), ReadFileBytes(AppPath(QStringLiteral("keep.ini"))));
}

// Output onto a FIFO (as onto any device) is written into it, as a shell's ">" would: it stays a
// FIFO, and whoever reads it gets the whole output.
TEST_F(CliTest, OutputIntoAFifoKeepsTheFifo) {
    // Each case's arguments end with -o, and the FIFO path is appended when the tool runs. The
    // output must begin with the given bytes: the whole CSV, the bytes a new data file starts
    // with, or the PDF header.
    const struct {
        QStringList Args;
        QByteArray Starts;
    } cases[] = {
        {{QStringLiteral("export"), Fixture("mixed.dat"), QStringLiteral("-o")},
         ReadFileBytes(Fixture("mixed.csv"))},
        {{QStringLiteral("new"), QStringLiteral("-o")}, "PTKPI"},
        {{QStringLiteral("report"), Fixture("mixed.dat"), QStringLiteral("-o")}, "%PDF"},
    };
    const QString fifo = AppPath(QStringLiteral("out.fifo"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a FIFO for writing waits until something has it open for reading, so cat is started
    // on it first and copies what arrives into got. cat ends when the tool closes its end.
    for (const auto& c : cases) {
        QProcess cat;
        const QString got = AppPath(QStringLiteral("got"));
        cat.setStandardOutputFile(got);
        cat.start(QStringLiteral("cat"), {fifo});
        ASSERT_TRUE(cat.waitForStarted());
        const CliRun r = Cli(c.Args + QStringList{fifo});
        EXPECT_EQ(r.Exit, 0) << qPrintable(c.Args.join(u' ')) << r.Err.constData();
        ASSERT_TRUE(cat.waitForFinished(20000));
        EXPECT_TRUE(ReadFileBytes(got).startsWith(c.Starts)) << qPrintable(c.Args.join(u' '));
        // stat afterwards shows the path is still a FIFO, not a regular file put in its place.
        struct stat st {};
        ASSERT_EQ(stat(QFile::encodeName(fifo).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << qPrintable(c.Args.join(u' '));
    }
}

TEST_F(CliTest, WrongUsageExitsWithTwo) {
    // Each list is wrong in one way: no arguments, an unknown command, info with no file or two
    // files, an unknown option, new without -o, or new with a band no model offers. Each exits 2
    // with a message on stderr and nothing on stdout.
    const QStringList cases[] = {
        {},
        {QStringLiteral("frobnicate")},
        {QStringLiteral("info")},
        {QStringLiteral("info"), QStringLiteral("a.dat"), QStringLiteral("b.dat")},
        {QStringLiteral("export"), QStringLiteral("--bogus"), QStringLiteral("a.dat")},
        {QStringLiteral("new")},
        {QStringLiteral("new"), QStringLiteral("-o"), QStringLiteral("x.dat"), QStringLiteral("--band"),
         QStringLiteral("999 - 1000MHz")},
        {QStringLiteral("new"), QStringLiteral("-o"), QStringLiteral("x.dat"), QStringLiteral("--band"),
         QStringLiteral(" 27 -  72MHz")},
    };
    for (const auto& args : cases) {
        const CliRun r = Cli(args);
        EXPECT_EQ(r.Exit, 2) << qPrintable(args.join(u' '));
        EXPECT_FALSE(r.Err.isEmpty());
        EXPECT_TRUE(r.Out.isEmpty());
    }
    // x.dat is a relative path, and the tool inherits the test's working folder, so this checks
    // that no refused new wrote its file.
    EXPECT_FALSE(QFile::exists(QStringLiteral("x.dat")));
}

TEST_F(CliTest, HelpForTheToolAndEachCommand) {
    // --help and -h both work, for the tool and for each command, each exiting 0 with usage on
    // stdout.
    for (const QStringList& args : {QStringList{QStringLiteral("--help")},
                                    QStringList{QStringLiteral("info"), QStringLiteral("--help")},
                                    QStringList{QStringLiteral("export"), QStringLiteral("-h")},
                                    QStringList{QStringLiteral("new"), QStringLiteral("--help")}}) {
        const CliRun r = Cli(args);
        EXPECT_EQ(r.Exit, 0) << qPrintable(args.join(u' '));
        EXPECT_TRUE(r.Out.contains("Usage: quellor-cli")) << r.Out.constData();
    }
}

// The bytes of a new file, with the two time stamps checked for plausibility and then masked.
QByteArray NewFileBytes(const QString& path) {
    // Bytes 8..9 and 368..369 hold the current year, low byte first. Bytes 8..13 and 368..374 are
    // then zeroed so the comparison does not depend on when the file was made.
    QByteArray b = ReadFileBytes(path);
    EXPECT_EQ(b.size(), 448);
    const int year = QDate::currentDate().year();
    EXPECT_EQ(quint8(b[8]) | quint8(b[9]) << 8, year);
    EXPECT_EQ(quint8(b[368]) | quint8(b[369]) << 8, year);
    for (int i : {8, 9, 10, 11, 12, 13}) {
        b[i] = 0;
    }
    for (int i = 368; i < 375; ++i) {
        b[i] = 0;
    }
    return b;
}

TEST_F(CliTest, NewWritesTheDefaultImageOfTheBand) {
    // No --band gives 450 - 470MHz, and --band=VALUE works too. fromHex packs the six digits two
    // to a byte, so "450470" gives 45 04 70 at offsets 5..7. The per-band code byte follows the
    // second copy of the header bytes, at offset 341.
    const struct {
        QStringList Band;
        const char* Digits;
        std::uint8_t Code;
    } cases[] = {
        {{}, "450470", 244},
        {{QStringLiteral("--band"), QStringLiteral("400 - 470MHz")}, "400470", 247},
        {{QStringLiteral("--band"), QStringLiteral("136 - 174MHz")}, "136174", 242},
        {{QStringLiteral("--band=470 - 650MHz")}, "470650", 246},
    };
    for (const auto& c : cases) {
        const QString out = AppPath(QStringLiteral("new.dat"));
        const CliRun r = Cli(QStringList{QStringLiteral("new"), QStringLiteral("-o"), out} + c.Band);
        ASSERT_EQ(r.Exit, 0) << r.Err.constData();
        // The expected image is built piece by piece. The trailing comments give each piece's
        // offsets, which add up to the 448 bytes NewFileBytes checks.
        QByteArray expected =
            Hex("50544B5049") + QByteArray::fromHex(c.Digits) + QByteArray(6, '\0') + Hex("FFFF");
        expected += QByteArray(288, char(0xFF));                            // 16..303
        expected += Hex("01010000050101010001FFFFFF0103FF01050106");        // 304..323
        expected += QByteArray(12, char(0xFF));                             // 324..335
        expected += Hex("50544B5049") + char(c.Code) + QByteArray(2, '\0'); // 336..343
        expected += QByteArray(24, char(0xFF));                             // 344..367
        expected += QByteArray(7, '\0');                                    // 368..374 (masked)
        expected += QByteArray(57, char(0xFF));                             // 375..431
        expected += QByteArray(16, '\0');                                   // 432..447
        // Compared as hex so a failure shows which bytes differ.
        EXPECT_EQ(NewFileBytes(out).toHex(), expected.toHex()) << c.Digits;
    }
}

// The report needs no display: with no platform named it draws offscreen, and a platform named
// that cannot start without a display gives way to offscreen.
QProcessEnvironment WithoutDisplay(const QString& platform = QString()) {
    // The child gets the test's environment without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM,
    // with the given platform set when one is named.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!platform.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    }
    return env;
}

TEST_F(CliTest, ReportAsPdfWithoutADisplay) {
    // Page text is read with pdftotext, so without it the test is skipped rather than failed.
    if (!HavePdfTools()) {
        GTEST_SKIP() << "poppler-utils (pdftotext) not installed";
    }
    const QString out = AppPath(QStringLiteral("mixed.pdf"));
    // The first run names xcb with no display and must still succeed. The second names no
    // platform, and its PDF is the one checked.
    const CliRun named = Cli({QStringLiteral("report"), Fixture("mixed.dat"), QStringLiteral("-o"), out},
                             WithoutDisplay(QStringLiteral("xcb")));
    EXPECT_EQ(named.Exit, 0) << named.Err.constData();
    const CliRun r =
        Cli({QStringLiteral("report"), Fixture("mixed.dat"), QStringLiteral("-o"), out}, WithoutDisplay());
    ASSERT_EQ(r.Exit, 0) << r.Err.constData();
    EXPECT_TRUE(r.Out.isEmpty());
    const QStringList pages = PdfPages(out);
    ASSERT_EQ(pages.size(), 2) << "function settings, then the channels on a page of their own";
    const QString& first = pages[0];
    // Each line is a regular expression in which " +" allows any run of blanks between a label and
    // its value.
    for (const char* line :
         {"Model +Quellor\\(UHF\\)", "Frequency Band \\[MHz\\] +400 - 470MHz", "Serial Number +AB12 X",
          "Function Settings", "Squelch Level +5", "VOX Level +5"}) {
        EXPECT_TRUE(first.contains(QRegularExpression(QLatin1String(line)))) << line << "\n"
                                                                             << first.toStdString();
    }
    EXPECT_FALSE(first.contains("Channel No."));

    // Page 2: the heading again, the section title, then six lines for every channel in use, as
    // the CSV export lists them; nothing for the empty ones.
    QStringList expected;
    // Page 2's lines are derived from the CSV export, whose header gives the titles. Each row with
    // at least 11 fields and a frequency in column 1 gives "Channel No." with its number, then
    // five lines pairing columns 1 and 2, 3 and 4, up to 9 and 10, as title, value, title, value.
    // The size check also drops the empty string after the last newline.
    const QList<QByteArray> csv = ReadFileBytes(Fixture("mixed.csv")).split('\n');
    const QStringList titles = QString::fromLatin1(csv[0]).split(u',');
    for (const QByteArray& row : csv.mid(1)) {
        const QStringList f = QString::fromLatin1(row).split(u',');
        if (f.size() < 11 || f[1].isEmpty()) {
            continue;
        }
        expected.append("Channel No." + f[0]);
        for (int c = 1; c < 11; c += 2) {
            expected.append(QStringList{titles[c], f[c], titles[c + 1], f[c + 1]}.join(u' ').simplified());
        }
    }
    ASSERT_EQ(expected.size(), 5 * 6);
    // Blank lines are dropped and runs of blanks collapsed, since pdftotext's spacing varies.
    QStringList lines;
    for (const QString& line : pages[1].split(u'\n')) {
        if (!line.trimmed().isEmpty()) {
            lines.append(line.simplified());
        }
    }
    // Before the section title, the heading must repeat the serial number. After it come exactly
    // the expected lines and then a last line "2".
    const qsizetype title = lines.indexOf("Channel Information");
    ASSERT_GE(title, 0) << pages[1].toStdString();
    EXPECT_TRUE(lines.mid(0, title).join(u' ').contains("Serial Number AB12 X")) << "heading on every page";
    EXPECT_EQ(lines.mid(title + 1), expected + QStringList{"2"}) << pages[1].toStdString();
}

// --layout: detailed, the default, as the program prints; compact, one page with a row for each of
// the 16 channels.
TEST_F(CliTest, ReportLayouts) {
    if (!HavePdfTools()) {
        GTEST_SKIP() << "poppler-utils (pdftotext) not installed";
    }
    const QString out = AppPath(QStringLiteral("r.pdf"));
    // Runs report on sixteen.dat with the given layout and deletes the PDF after reading it, so
    // each run must write a new one.
    auto pages = [&](const QStringList& layout) {
        const CliRun r =
            Cli(QStringList{QStringLiteral("report"), Fixture("sixteen.dat"), QStringLiteral("-o"), out} +
                layout);
        EXPECT_EQ(r.Exit, 0) << r.Err.constData();
        EXPECT_TRUE(r.Out.isEmpty());
        QStringList texts = PdfPages(out);
        QFile::remove(out);
        return texts;
    };
    const QStringList byDefault = pages({});
    ASSERT_EQ(byDefault.size(), 5) << "the function settings, then five channels a page";
    EXPECT_TRUE(byDefault[4].contains("Channel No.16"));
    EXPECT_EQ(pages({QStringLiteral("--layout"), QStringLiteral("detailed")}).size(), 5);

    // Each of the 16 CSV rows, with commas turned into blanks and blanks collapsed, must be a line
    // of the single compact page, and a function setting shares that page.
    const QStringList compact = pages({QStringLiteral("--layout"), QStringLiteral("compact")});
    ASSERT_EQ(compact.size(), 1);
    QStringList lines;
    for (const QString& line : compact[0].split(u'\n')) {
        lines.append(line.simplified());
    }
    const QList<QByteArray> csv = ReadFileBytes(Fixture("sixteen.csv")).split('\n');
    for (const QByteArray& row : csv.mid(1, 16)) {
        const QString expected = QString::fromLatin1(row).replace(u',', u' ').simplified();
        EXPECT_TRUE(lines.contains(expected)) << qPrintable(expected) << "\n" << compact[0].toStdString();
    }
    EXPECT_TRUE(compact[0].contains(QRegularExpression("Inhibit VOX While Receiving +On")));
}

// The tool installed beside both language files with Chinese chosen.
QString ChineseTool(const QString& dir) {
    // The binary is copied into its own folder with both shipped language files and a settings
    // file whose DefaultLanguage=1 picks Chinese from English|Chinese. The QFile closes on return,
    // so the settings are on disk before the tool runs.
    EXPECT_TRUE(QDir().mkpath(dir));
    const QString tool = dir + QStringLiteral("/quellor-cli");
    EXPECT_TRUE(QFile::copy(QStringLiteral(QUELLOR_BIN_DIR "/quellor-cli"), tool));
    for (const char* name : {"English.Ini", "Chinese.Ini"}) {
        EXPECT_TRUE(QFile::copy(SourceDataDir() + QLatin1String(name), dir + u'/' + QLatin1String(name)));
    }
    QFile settings(dir + QStringLiteral("/SysInfo.Ini"));
    EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[SysInfo]\nLanguage=English|Chinese\nDefaultLanguage=1\n");
    return tool;
}

// Like Cli, but runs any tool path and always without a display.
CliRun RunTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(WithoutDisplay());
    p.start(tool, args);
    EXPECT_TRUE(p.waitForFinished(20000)) << qPrintable(args.join(u' '));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// A CSV made in Chinese reads back anywhere: its texts are English whatever the language, while
// the report is in the language chosen.
TEST_F(CliTest, ExportIsEnglishInEveryLanguage) {
    const QString tool = ChineseTool(AppPath(QStringLiteral("zh")));
    // Even with Chinese chosen, the CSV must match the English fixtures byte for byte, while the
    // report must carry Chinese labels. Without pdftotext only the CSV part runs.
    for (const char* name : {"mixed", "vhf", "nonp"}) {
        const CliRun csv = RunTool(tool, {QStringLiteral("export"), Fixture(name) + QStringLiteral(".dat")});
        EXPECT_EQ(csv.Exit, 0) << name << csv.Err.constData();
        EXPECT_EQ(csv.Out, ReadFileBytes(Fixture(name) + QStringLiteral(".csv"))) << name;
    }
    if (!HavePdfTools()) {
        return;
    }
    const QString out = AppPath(QStringLiteral("mixed.pdf"));
    const CliRun report =
        RunTool(tool, {QStringLiteral("report"), Fixture("mixed.dat"), QStringLiteral("-o"), out});
    ASSERT_EQ(report.Exit, 0) << report.Err.constData();
    const QString text = PdfText(out);
    for (const char* line :
         {"机型 +Quellor\\(UHF\\)", "静噪等级 +5", "信道号1", "亚音解码 +67.0 +亚音编码 +D023N"}) {
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(line)))) << line;
    }
}

TEST_F(CliTest, ReportRefusesWhatItCannotReadOrWrite) {
    // Usage mistakes exit 2, and unreadable input or unwritable output exits 3. stdout stays
    // empty, and no case leaves r.pdf behind, not even a refused one that names it as -o.
    const QString out = AppPath(QStringLiteral("r.pdf"));
    const struct {
        QStringList Args;
        int Exit;
        const char* Says;
    } cases[] = {
        {{QStringLiteral("report")}, 2, "missing argument"},
        {{QStringLiteral("report"), Fixture("mixed.dat")}, 2, "-o OUT is required"},
        {{QStringLiteral("report"), Fixture("mixed.dat"), Fixture("vhf.dat"), QStringLiteral("-o"), out},
         2,
         "vhf.dat"},
        {{QStringLiteral("report"), Fixture("missing.dat"), QStringLiteral("-o"), out}, 3, "missing.dat"},
        {{QStringLiteral("report"), Fixture("unknown.dat"), QStringLiteral("-o"), out},
         3,
         "Wrong radio model"},
        {{QStringLiteral("report"), Fixture("mixed.dat"), QStringLiteral("-o"),
          AppPath(QStringLiteral("no/dir/x.pdf"))},
         3,
         "x.pdf"},
        {{QStringLiteral("report"), Fixture("mixed.dat"), QStringLiteral("-o"), out,
          QStringLiteral("--layout"), QStringLiteral("wide")},
         2,
         "quellor-cli report: --layout is detailed or compact, not \"wide\""},
    };
    for (const auto& c : cases) {
        const CliRun r = Cli(c.Args);
        EXPECT_EQ(r.Exit, c.Exit) << qPrintable(c.Args.join(u' '));
        EXPECT_TRUE(r.Out.isEmpty());
        EXPECT_TRUE(r.Err.contains(c.Says)) << r.Err.constData();
        EXPECT_FALSE(QFile::exists(out));
    }
    // report --help exits 0 with the command's own usage line.
    const CliRun help = Cli({QStringLiteral("report"), QStringLiteral("--help")});
    EXPECT_EQ(help.Exit, 0);
    EXPECT_TRUE(help.Out.contains("Usage: quellor-cli report")) << help.Out.constData();
}

// Import: each row replaces the channel it names; a refused row writes nothing unless --skip-bad;
// every refusal and every kept-with-a-change value is one line on stderr naming its row.
TEST_F(CliTest, ImportCsvIntoADataFile) {
    // The stock PMR446 list is imported with --band into a new base.dat with no warnings. Rows 1
    // and 16 of its export show the first and last channels.
    const QString base = AppPath(QStringLiteral("base.dat"));
    const QString stock = QStringLiteral(QUELLOR_BIN_DIR "/channels/PMR446.csv");
    CliRun r = Cli({QStringLiteral("import"), stock, QStringLiteral("--band"), QStringLiteral("440-480"),
                    QStringLiteral("-o"), base});
    ASSERT_EQ(r.Exit, 0) << r.Err.constData();
    EXPECT_TRUE(r.Err.isEmpty()) << r.Err.constData();
    const CliRun csv = Cli({QStringLiteral("export"), base});
    const QList<QByteArray> lines = csv.Out.split('\n');
    EXPECT_EQ(lines[1], "1,446.00625,446.00625,None,None,Low,Narrow,Yes,No,No,No");
    EXPECT_EQ(lines[16], "16,446.19375,446.19375,None,None,Low,Narrow,Yes,No,No,No");

    // A file with a refused row: nothing written, exit 3; --skip-bad writes the rest.
    const QString plan = AppPath(QStringLiteral("plan.csv"));
    // The plan uses CRLF endings and a quoted name holding a comma. Location 4's 446.50071 is
    // snapped to 446.50000 with a warning naming the value as read. Location 5's TSQL-R tone mode
    // is refused.
    WriteAppFile(QStringLiteral("plan.csv"), "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,Mode\r\n"
                                             "3,\"Hill, north\",446.5,+,5,Tone,88.5,FM\r\n"
                                             "4,,446.50071,,,,,FM\r\n"
                                             "5,,446.6,,,TSQL-R,88.5,FM\r\n");
    const QByteArray before = ReadFileBytes(base);
    // Here -o names the --into file itself. Because of the refused row nothing is written and the
    // exit is 3, yet both the refusal and the warning are reported.
    r = Cli({QStringLiteral("import"), plan, QStringLiteral("--into"), base, QStringLiteral("-o"), base});
    EXPECT_EQ(r.Exit, 3);
    EXPECT_TRUE(r.Err.contains("quellor-cli import: row 5: ")) << r.Err.constData();
    EXPECT_TRUE(r.Err.contains("TSQL-R"));
    EXPECT_TRUE(r.Err.contains("quellor-cli import: row 4: ")) << "the snapped value is warned of";
    EXPECT_TRUE(r.Err.contains("446.500710"));
    EXPECT_EQ(ReadFileBytes(base), before) << "nothing written";

    // With --skip-bad the same run writes base.dat and exits 0. Location 3's + duplex with offset
    // 5 gives 446.50000 and 451.50000, and its Tone 88.5 fills one tone column. FM gives Wide
    // where the stock channels were Narrow.
    r = Cli({QStringLiteral("import"), plan, QStringLiteral("--into"), base, QStringLiteral("-o"), base,
             QStringLiteral("--skip-bad")});
    EXPECT_EQ(r.Exit, 0) << r.Err.constData();
    const QList<QByteArray> after = Cli({QStringLiteral("export"), base}).Out.split('\n');
    EXPECT_EQ(after[1], lines[1]) << "channels no row names keep what the base had";
    EXPECT_EQ(after[3], "3,446.50000,451.50000,None,88.5,Low,Wide,Yes,No,No,No") << "power and the rest kept";
    EXPECT_EQ(after[4], "4,446.50000,446.50000,None,None,Low,Wide,Yes,No,No,No");
    EXPECT_EQ(after[5], lines[5]) << "the refused row's channel is unchanged";

    // Neither or both of --into and --band, or no -o: wrong usage.
    for (const QStringList& args :
         {QStringList{QStringLiteral("import"), plan, QStringLiteral("-o"), base},
          QStringList{QStringLiteral("import"), plan, QStringLiteral("--into"), base,
                      QStringLiteral("--band"), QStringLiteral("400-470"), QStringLiteral("-o"), base},
          QStringList{QStringLiteral("import"), plan, QStringLiteral("--band"), QStringLiteral("400-470")}}) {
        EXPECT_EQ(Cli(args).Exit, 2) << qPrintable(args.join(u' '));
    }
}

// Our CHIRP export reads back the same channels, tones and all.
TEST_F(CliTest, ChirpExportReadsBack) {
    // The CHIRP form has its own header and CRLF endings. Importing it into the same fixture and
    // exporting again must give the native CSV unchanged, channels and tones alike. An unknown
    // --format is wrong usage.
    for (const char* name : {"vhf", "nonp"}) {
        const CliRun chirp = Cli({QStringLiteral("export"), Fixture(name) + QStringLiteral(".dat"),
                                  QStringLiteral("--format"), QStringLiteral("chirp")});
        ASSERT_EQ(chirp.Exit, 0) << chirp.Err.constData();
        EXPECT_TRUE(chirp.Out.startsWith("Location,Name,Frequency,Duplex,Offset,Tone,"));
        EXPECT_TRUE(chirp.Out.contains("\r\n"));
        WriteAppFile(QStringLiteral("back.csv"), chirp.Out);
        const QString back = AppPath(QStringLiteral("back.dat"));
        const CliRun in =
            Cli({QStringLiteral("import"), AppPath(QStringLiteral("back.csv")), QStringLiteral("--into"),
                 Fixture(name) + QStringLiteral(".dat"), QStringLiteral("-o"), back});
        ASSERT_EQ(in.Exit, 0) << in.Err.constData();
        EXPECT_EQ(Cli({QStringLiteral("export"), back}).Out,
                  Cli({QStringLiteral("export"), Fixture(name) + QStringLiteral(".dat")}).Out)
            << name;
    }
    EXPECT_EQ(
        Cli({QStringLiteral("export"), Fixture("vhf.dat"), QStringLiteral("--format"), QStringLiteral("xml")})
            .Exit,
        2);
}

// --band takes the band with or without blanks and "MHz"; a band no model offers is refused with
// the list. Error lines name the command once.
TEST_F(CliTest, BandFormsAndErrorLines) {
    // Each spelling must give the 136 - 174MHz digits, 13 61 74, at offsets 5..7.
    for (const char* band : {"136-174", "136 - 174 MHz", "136 - 174MHz", " 136 -174mhz"}) {
        const QString out = AppPath(QStringLiteral("b.dat"));
        const CliRun r = Cli({QStringLiteral("new"), QStringLiteral("--band"), QLatin1String(band),
                              QStringLiteral("-o"), out});
        EXPECT_EQ(r.Exit, 0) << band << r.Err.constData();
        EXPECT_EQ(ReadFileBytes(out).mid(5, 3), Hex("136174")) << band;
    }
    // No model offers 27-72, so the exit is 2. The line starts with the command and the band as
    // given, and it lists bands that are offered.
    const CliRun unknown = Cli({QStringLiteral("new"), QStringLiteral("--band"), QStringLiteral("27-72"),
                                QStringLiteral("-o"), AppPath(QStringLiteral("u.dat"))});
    EXPECT_EQ(unknown.Exit, 2);
    EXPECT_TRUE(unknown.Err.startsWith("quellor-cli new: no model offers the band \"27-72\""))
        << unknown.Err.constData();
    EXPECT_TRUE(unknown.Err.contains("450 - 470MHz") && unknown.Err.contains("136 - 174MHz"));

    // read without --port reports this on a line starting with the command.
    const CliRun read = Cli({QStringLiteral("read")});
    EXPECT_TRUE(read.Err.startsWith("quellor-cli read: --port is missing")) << read.Err.constData();
}

} // namespace
