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

struct CliRun {
    int Exit = -1;
    QByteArray Out;
    QByteArray Err;
};

CliRun Cli(const QStringList& args,
           const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUELLOR_BIN_DIR "/quellor-cli"), args);
    EXPECT_TRUE(p.waitForFinished(20000)) << qPrintable(args.join(u' '));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

QString Fixture(const char* name) {
    return FixtureDir() + QLatin1String(name);
}

class CliTest : public AppFixture {};

TEST_F(CliTest, InfoAndExportMatchTheFixturesByteForByte) {
    for (const char* name : {"mixed", "vhf", "nonp"}) {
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
    const QString out = AppPath(QStringLiteral("channels.csv"));
    const CliRun r = Cli({QStringLiteral("export"), Fixture("mixed.dat"), QStringLiteral("-o"), out});
    EXPECT_EQ(r.Exit, 0) << r.Err.constData();
    EXPECT_TRUE(r.Out.isEmpty());
    EXPECT_EQ(ReadFileBytes(out), ReadFileBytes(Fixture("mixed.csv")));
}

TEST_F(CliTest, RefusedFilesExitWithThreeAndOneLine) {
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
    const CliRun unwritable = Cli({QStringLiteral("export"), Fixture("mixed.dat"), QStringLiteral("-o"),
                                   AppPath(QStringLiteral("no/dir/x.csv"))});
    EXPECT_EQ(unwritable.Exit, 3);
    EXPECT_TRUE(unwritable.Err.contains("x.csv"));
}

// An output that is one of the files the command reads is refused before anything is written,
// however it is spelt; the settings and language files count, as every command reads them.
TEST_F(CliTest, OutputOntoAnInputIsRefused) {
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
        EXPECT_EQ(r.Err.count("quellor-cli:"), 1) << r.Err.constData();
        EXPECT_EQ(ReadFileBytes(c.Guarded), before) << qPrintable(c.Args.join(u' '));
    }
    EXPECT_EQ(ReadFileBytes(settings), ReadFileBytes(AppPath(QStringLiteral("keep.ini"))));
}

// Output onto a FIFO (as onto any device) is written into it, as a shell's ">" would: it stays a
// FIFO, and whoever reads it gets the whole output.
TEST_F(CliTest, OutputIntoAFifoKeepsTheFifo) {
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
        struct stat st {};
        ASSERT_EQ(stat(QFile::encodeName(fifo).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << qPrintable(c.Args.join(u' '));
    }
}

TEST_F(CliTest, WrongUsageExitsWithTwo) {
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
    EXPECT_FALSE(QFile::exists(QStringLiteral("x.dat")));
}

TEST_F(CliTest, HelpForTheToolAndEachCommand) {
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
        EXPECT_EQ(NewFileBytes(out).toHex(), expected.toHex()) << c.Digits;
    }
}

// The report needs no display: whatever platform the environment names, it draws offscreen.
QProcessEnvironment WithoutDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

TEST_F(CliTest, ReportAsPdfWithoutADisplay) {
    if (!HavePdfTools()) {
        GTEST_SKIP() << "poppler-utils (pdftotext) not installed";
    }
    const QString out = AppPath(QStringLiteral("mixed.pdf"));
    const CliRun r =
        Cli({QStringLiteral("report"), Fixture("mixed.dat"), QStringLiteral("-o"), out}, WithoutDisplay());
    ASSERT_EQ(r.Exit, 0) << r.Err.constData();
    EXPECT_TRUE(r.Out.isEmpty());
    const QStringList pages = PdfPages(out);
    ASSERT_EQ(pages.size(), 2) << "function settings, then the channels on a page of their own";
    const QString& first = pages[0];
    for (const char* line :
         {"Model Type +Quellor\\(UHF\\)", "Frequency\\[MHz\\] +400 - 470MHz", "Serial Number +AB12 X",
          "Function Setting", "Squelch level +5", "VOX Gain Level +5"}) {
        EXPECT_TRUE(first.contains(QRegularExpression(QLatin1String(line)))) << line << "\n"
                                                                             << first.toStdString();
    }
    EXPECT_FALSE(first.contains("Channel No."));

    // Page 2: the heading again, the section title, then six lines for every channel in use, as
    // the CSV export lists them; nothing for the empty ones.
    QStringList expected;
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
    QStringList lines;
    for (const QString& line : pages[1].split(u'\n')) {
        if (!line.trimmed().isEmpty()) {
            lines.append(line.simplified());
        }
    }
    const qsizetype title = lines.indexOf("Channel Information");
    ASSERT_GE(title, 0) << pages[1].toStdString();
    EXPECT_TRUE(lines.mid(0, title).join(u' ').contains("Serial Number AB12 X")) << "heading on every page";
    EXPECT_EQ(lines.mid(title + 1), expected + QStringList{"2"}) << pages[1].toStdString();
}

TEST_F(CliTest, ReportRefusesWhatItCannotReadOrWrite) {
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
    };
    for (const auto& c : cases) {
        const CliRun r = Cli(c.Args);
        EXPECT_EQ(r.Exit, c.Exit) << qPrintable(c.Args.join(u' '));
        EXPECT_TRUE(r.Out.isEmpty());
        EXPECT_TRUE(r.Err.contains(c.Says)) << r.Err.constData();
        EXPECT_FALSE(QFile::exists(out));
    }
    const CliRun help = Cli({QStringLiteral("report"), QStringLiteral("--help")});
    EXPECT_EQ(help.Exit, 0);
    EXPECT_TRUE(help.Out.contains("Usage: quellor-cli report")) << help.Out.constData();
}

} // namespace
