// quellor-cli ports, read and write against the simulated radio: files, exit statuses, messages.
#include "appfixture.h"
#include "simradio.h"

#include "app/core/datafile.h"
#include "app/core/globals.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QThread>

#include <csignal>

#include <signal.h>

namespace {

// Exit stays -1 when the tool did not end normally, for example when it crashed.
struct CliRun {
    int Exit = -1;
    QByteArray Out;
    QByteArray Err;
};

// Runs the tool and waits up to 60 s for it. The exit code counts only on a normal exit; both
// output streams are read once the process has ended.
CliRun Cli(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(QUELLOR_BIN_DIR "/quellor-cli"), args);
    EXPECT_TRUE(p.waitForFinished(60000)) << qPrintable(args.join(u' '));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// The simulator saves its memory once it has seen End, which may be just after the tool has finished.
bool WaitForFile(const QString& path, int timeoutMs = 10000) {
    // Polls every 20 ms until the file exists or the time is up. The final check decides the
    // result, so a file that appears just before the deadline still counts.
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(path) && clock.elapsed() < timeoutMs) {
        QThread::msleep(20);
    }
    return QFile::exists(path);
}

QString Fixture(const char* name) {
    return FixtureDir() + QLatin1String(name);
}

class CliRadioTest : public AppFixture {
protected:
    // The two Ini files are copied from the source data into the program's folder before
    // StartProgram, so the start finds them.
    void SetUp() override {
        AppFixture::SetUp();
        WriteAppFile(QStringLiteral("English.Ini"),
                     ReadFileBytes(SourceDataDir() + QStringLiteral("English.Ini")));
        WriteAppFile(QStringLiteral("SysInfo.Ini"),
                     ReadFileBytes(SourceDataDir() + QStringLiteral("SysInfo.Ini")));
        StartProgram();
    }
    // The image the program holds after opening a data file.
    QByteArray Opened(const QString& path) {
        // Loads the data file into ALL and returns a copy of its ImageSize bytes, which is the
        // image as the program normalises it on opening.
        EXPECT_TRUE(LoadDataFile(path, ALL)) << qPrintable(path);
        return QByteArray(reinterpret_cast<const char*>(ALL.RadioImage.data()), ImageSize);
    }
};

// A read writes a 448-byte file. Bytes 16 to 383 must match the opened fixture, bytes 384 to 431
// must be zero, and the file must begin with the five model bytes "PTKPI".
TEST_F(CliRadioTest, ReadSavesTheRadiosMemory) {
    TSimProcess sim({QStringLiteral("--memory"), Fixture("mixed.dat")});
    ASSERT_FALSE(sim.Device.isEmpty());
    const QString out = AppPath(QStringLiteral("read.dat"));
    const CliRun r =
        Cli({QStringLiteral("read"), QStringLiteral("--port"), sim.Device, QStringLiteral("-o"), out});
    ASSERT_EQ(r.Exit, 0) << r.Err.constData();
    EXPECT_TRUE(r.Out.isEmpty());
    EXPECT_TRUE(r.Err.contains("Reading completed!")) << r.Err.constData();

    const QByteArray file = ReadFileBytes(out);
    ASSERT_EQ(file.size(), 448);
    // What the radio holds, normalised as a read normalises it; nothing beyond the transfer.
    EXPECT_EQ(file.mid(16, 368).toHex(), Opened(Fixture("mixed.dat")).mid(16, 368).toHex());
    EXPECT_EQ(file.mid(384, 48), QByteArray(48, '\0'));
    EXPECT_EQ(file.left(5), QByteArray("PTKPI"));
}

struct FaultCase {
    const char* Name;
    QStringList SimOptions;
    int Exit;
    const char* Says;
};

// Each case gets its own simulator. The same output path is reused and removed after each case, so
// the check that a failed read writes no file sees only that case's result.
void RunReadFaults(const QString& out, const std::vector<FaultCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSimProcess sim(c.SimOptions);
        ASSERT_FALSE(sim.Device.isEmpty());
        const CliRun r =
            Cli({QStringLiteral("read"), QStringLiteral("--port"), sim.Device, QStringLiteral("-o"), out});
        EXPECT_EQ(r.Exit, c.Exit) << r.Err.constData();
        EXPECT_TRUE(r.Err.contains(c.Says)) << r.Err.constData();
        EXPECT_EQ(QFile::exists(out), c.Exit == 0) << "a failed read writes no file";
        QFile::remove(out);
    }
}

// One byte of noise before the acknowledge is tolerated and the read succeeds. A broken link exits
// with 4, and a different identification exits with 5.
TEST_F(CliRadioTest, ReadFaultsDuringTheBlocks) {
    RunReadFaults(
        AppPath(QStringLiteral("out.dat")),
        {
            {"one byte of noise before the acknowledge",
             {QStringLiteral("--noise"), QStringLiteral("1")},
             0,
             "Reading completed!"},
            {"a dropped reply",
             {QStringLiteral("--drop-reply"), QStringLiteral("5")},
             4,
             "Check all connections"},
            {"a wrong acknowledge",
             {QStringLiteral("--wrong-ack"), QStringLiteral("45")},
             4,
             "Check all connections"},
            {"a late acknowledge",
             {QStringLiteral("--late-ack"), QStringLiteral("900@3")},
             4,
             "Check all connections"},
            {"a hang-up", {QStringLiteral("--hang-up"), QStringLiteral("10")}, 4, "Check all connections"},
            {"another model", {QStringLiteral("--ident"), QStringLiteral("ABCD")}, 5, "Wrong radio model!"},
        });
}

TEST_F(CliRadioTest, ReadFaultsAtTheHandshake) {
    RunReadFaults(AppPath(QStringLiteral("out.dat")),
                  {
                      {"no answer", {QStringLiteral("--no-answer")}, 4, "Check all connections"},
                      {"the acknowledge as the third byte",
                       {QStringLiteral("--noise"), QStringLiteral("2")},
                       4,
                       "Check all connections"},
                      {"a short identification",
                       {QStringLiteral("--short-ident"), QStringLiteral("10")},
                       4,
                       "Check all connections"},
                  });
}

// The expected radio is the opened file with bytes 336 to 343 replaced by what StoreModelBytes
// puts there. The comparison skips bytes 368 to 374, which hold the write time.
TEST_F(CliRadioTest, WriteSendsTheFileWithModelBytesAndWriteTime) {
    const QString saved = AppPath(QStringLiteral("radio.dat"));
    TSimProcess sim({QStringLiteral("--memory"), Fixture("vhf.dat"), QStringLiteral("--save"), saved});
    ASSERT_FALSE(sim.Device.isEmpty());
    const CliRun r = Cli({QStringLiteral("write"), QStringLiteral("--port"), sim.Device, Fixture("vhf.dat")});
    ASSERT_EQ(r.Exit, 0) << r.Err.constData();
    EXPECT_TRUE(r.Err.contains("Writing completed!")) << r.Err.constData();

    ASSERT_TRUE(WaitForFile(saved));
    const QByteArray radio = ReadFileBytes(saved);
    ASSERT_EQ(radio.size(), 448);
    QByteArray expected = Opened(Fixture("vhf.dat"));
    StoreModelBytes(ALL, BandList);
    expected.replace(336, 8, QByteArray(reinterpret_cast<const char*>(ALL.RadioImage.data()) + 336, 8));
    EXPECT_EQ(radio.mid(16, 352).toHex(), expected.mid(16, 352).toHex());
    EXPECT_EQ(radio.mid(375, 9).toHex(), expected.mid(375, 9).toHex());
    // The year is stored little-endian in two bytes. For example, 0xE8 at 368 and 0x07 at 369 give
    // 0x07E8, which is 2024.
    const int year = quint8(radio[368]) | quint8(radio[369]) << 8;
    EXPECT_EQ(year, QDate::currentDate().year()) << "the write time is stamped";
}

// The check before writing: the radio's model and band decide; refused, the radio is as it was.
TEST_F(CliRadioTest, WriteRefusesAnotherModelOrBandWithoutForce) {
    // The save path is shared by all cases and removed before each one, so WaitForFile only sees
    // the save from this case's End.
    const QString saved = AppPath(QStringLiteral("radio.dat"));
    const struct {
        const char* Name;
        QStringList SimOptions;
        const char* File;
        bool Force;
        int Exit;
        QList<const char*> Says;
    } cases[] = {
        {"a VHF file to a UHF radio", {}, "vhf.dat", false, 5, {"Quellor(UHF)", "another model", "--force"}},
        {"a VHF file to a UHF radio, forced",
         {},
         "vhf.dat",
         true,
         0,
         {"Yes (--force)", "Writing completed!"}},
        {"a radio of an identification of no model",
         {QStringLiteral("--memory"), Fixture("mixed.dat"), QStringLiteral("--ident"),
          QStringLiteral("ABCD")},
         "mixed.dat",
         false,
         5,
         {"another model", "--force"}},
        {"a UHF radio of another band",
         {},
         "mixed.dat",
         false,
         5,
         {"450 - 470MHz", "400 - 470MHz", "--force"}},
        {"a UHF radio of another band, forced", {}, "mixed.dat", true, 0, {"Writing completed!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(saved);
        TSimProcess sim(c.SimOptions + QStringList{QStringLiteral("--save"), saved});
        ASSERT_FALSE(sim.Device.isEmpty());
        QStringList args{QStringLiteral("write"), QStringLiteral("--port"), sim.Device, Fixture(c.File)};
        if (c.Force) {
            args.append(QStringLiteral("--force"));
        }
        const CliRun r = Cli(args);
        EXPECT_EQ(r.Exit, c.Exit) << r.Err.constData();
        for (const char* says : c.Says) {
            EXPECT_TRUE(r.Err.contains(says)) << says << "\n" << r.Err.constData();
        }
        ASSERT_TRUE(WaitForFile(saved)) << "the simulator saves after each End";
        // On a refusal, the channel bytes 32 to 287 must be unchanged. With no simulator options
        // the radio started blank (all 0xFF); otherwise it holds mixed.dat's channels.
        if (c.Exit != 0) {
            // The channels as the radio had them: a new radio's, or those of its memory file.
            const QByteArray before = c.SimOptions.isEmpty()
                                          ? QByteArray(256, '\xFF')
                                          : ReadFileBytes(Fixture("mixed.dat")).mid(32, 256);
            // Comparing hex text makes a failure show the bytes rather than raw data.
            EXPECT_EQ(ReadFileBytes(saved).mid(32, 256).toHex(), before.toHex()) << "nothing was written";
        }
    }
}

TEST_F(CliRadioTest, WriteFaults) {
    const struct {
        const char* Name;
        QStringList SimOptions;
        int Exit;
        const char* Says;
    } cases[] = {
        {"a frame not acknowledged",
         {QStringLiteral("--drop-reply"), QStringLiteral("3")},
         4,
         "Check all connections"},
        {"a hang-up in the check",
         {QStringLiteral("--hang-up"), QStringLiteral("40")},
         4,
         "Check all connections"},
        {"a hang-up in the write",
         {QStringLiteral("--hang-up"), QStringLiteral("20")},
         4,
         "Check all connections"},
    };
    // Every case ends in exit 4. --hang-up 40 and 20 cut the link at different points, named in
    // the cases as the check and the write.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSimProcess sim(c.SimOptions + QStringList{QStringLiteral("--memory"), Fixture("mixed.dat")});
        ASSERT_FALSE(sim.Device.isEmpty());
        const CliRun r = Cli({QStringLiteral("write"), QStringLiteral("--port"), sim.Device,
                              Fixture("mixed.dat"), QStringLiteral("--no-backup-before")});
        EXPECT_EQ(r.Exit, c.Exit) << r.Err.constData();
        EXPECT_TRUE(r.Err.contains(c.Says)) << r.Err.constData();
    }
}

// After End the radio is read back: a byte kept wrong is exit 6 with a line per block, the
// password's bytes masked; a radio that restarts is waited for, up to 10 s.
TEST_F(CliRadioTest, TheReadBackAfterWriting) {
    // Block addresses are byte offsets into the radio's memory: block 40 is 0x028 and belongs to
    // channel 2. The password block's bytes are shown as ** both as sent and as read.
    const struct {
        const char* Name;
        QStringList SimOptions;
        QStringList Options;
        int Exit;
        QList<const char*> Says;
    } cases[] = {
        {"a byte kept wrong in channel 2",
         {QStringLiteral("--wrong-byte"), QStringLiteral("5")},
         {},
         6,
         {"does not hold what was written",
          "block 40 (0x028, channel 2): sent FF FF FF FF FF FF FF FF, read FE FF FF FF FF FF FF FF"}},
        {"a byte kept wrong, not verified",
         {QStringLiteral("--wrong-byte"), QStringLiteral("5")},
         {QStringLiteral("--no-verify")},
         0,
         {"Writing completed!"}},
        {"a byte kept wrong in the password block",
         {QStringLiteral("--wrong-byte"), QStringLiteral("41")},
         {},
         6,
         {"block 328 (0x148, the password): sent ** ** ** ** ** ** ** **, read ** ** ** ** ** ** ** **"}},
        {"a radio that restarts for 2 s",
         {QStringLiteral("--restart"), QStringLiteral("2")},
         {},
         0,
         {"Writing completed!"}},
        {"a radio that restarts for longer than 10 s",
         {QStringLiteral("--restart"), QStringLiteral("12")},
         {},
         4,
         {"did not answer when it was read back"}},
    };
    // The case's own options are added after the file argument of each write.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSimProcess sim(c.SimOptions + QStringList{QStringLiteral("--memory"), Fixture("mixed.dat")});
        ASSERT_FALSE(sim.Device.isEmpty());
        const CliRun r = Cli(
            QStringList{QStringLiteral("write"), QStringLiteral("--port"), sim.Device, Fixture("mixed.dat")} +
            c.Options);
        EXPECT_EQ(r.Exit, c.Exit) << r.Err.constData();
        for (const char* says : c.Says) {
            EXPECT_TRUE(r.Err.contains(says)) << says << "\n" << r.Err.constData();
        }
    }
}

// The simulator reports serial QL24-0042. Without --serial-from-file, bytes 352 to 367 keep it,
// padded with spaces to 16; with the option, they hold mixed.dat's serial instead.
TEST_F(CliRadioTest, TheRadioKeepsItsSerialNumberUnlessTheFilesIsAskedFor) {
    const QString saved = AppPath(QStringLiteral("radio.dat"));
    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile);
        QFile::remove(saved);
        TSimProcess sim({QStringLiteral("--memory"), Fixture("mixed.dat"), QStringLiteral("--serial"),
                         QStringLiteral("QL24-0042"), QStringLiteral("--save"), saved});
        ASSERT_FALSE(sim.Device.isEmpty());
        QStringList args{QStringLiteral("write"), QStringLiteral("--port"), sim.Device, Fixture("mixed.dat")};
        if (fromFile) {
            args.append(QStringLiteral("--serial-from-file"));
        }
        const CliRun r = Cli(args);
        ASSERT_EQ(r.Exit, 0) << r.Err.constData();
        ASSERT_TRUE(WaitForFile(saved));
        EXPECT_EQ(ReadFileBytes(saved).mid(352, 16), fromFile
                                                         ? ReadFileBytes(Fixture("mixed.dat")).mid(352, 16)
                                                         : QByteArray("QL24-0042       "));
    }
}

// Every completed read, every check of the whole radio and every write leaves a data file in the
// user's backups folder, named by time, kind and the radio's serial number.
TEST_F(CliRadioTest, ReadsAndWritesLeaveBackups) {
    // The tests' own paths are Qt's test paths; the tool's are the home's.
    QDir backups(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Quellor/backups"));
    // Anything left by earlier tests is cleared first, so the count of three covers only this
    // test's runs.
    backups.removeRecursively(); // what tests before this one left
    TSimProcess sim({QStringLiteral("--memory"), Fixture("mixed.dat"), QStringLiteral("--serial"),
                     QStringLiteral("QL24 0042/x")});
    ASSERT_FALSE(sim.Device.isEmpty());
    const QString out = AppPath(QStringLiteral("read.dat"));
    ASSERT_EQ(
        Cli({QStringLiteral("read"), QStringLiteral("--port"), sim.Device, QStringLiteral("-o"), out}).Exit,
        0);
    ASSERT_EQ(Cli({QStringLiteral("write"), QStringLiteral("--port"), sim.Device, out}).Exit, 0);
    const QStringList names = backups.entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(names.size(), 3) << qPrintable(names.join(u' '));
    // Each name is eight digits, a hyphen, six digits, the kind and the serial. The space and the
    // slash of "QL24 0042/x" each become an underscore.
    const QRegularExpression name(
        QStringLiteral("^\\d{8}-\\d{6}-(read|before-write|written)-QL24_0042_x\\.dat$"));
    QStringList kinds;
    for (const QString& n : names) {
        const auto m = name.match(n);
        EXPECT_TRUE(m.hasMatch()) << qPrintable(n);
        kinds << m.captured(1);
    }
    kinds.sort();
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("before-write"), QStringLiteral("read"),
                                  QStringLiteral("written")}));
    // The read's backup holds what the radio held: the file of the read, but for the read's
    // normalising.
    for (const QString& n : names) {
        // The read's backup must hold the same channel bytes 32 to 287 as the file the read wrote.
        if (n.contains(QLatin1String("-read-"))) {
            EXPECT_EQ(ReadFileBytes(backups.filePath(n)).mid(32, 256), ReadFileBytes(out).mid(32, 256));
        }
    }
}

// The password block, bytes 344 to 351 of the memory, is overwritten with a known text, so the
// trace can be searched for it afterwards.
TEST_F(CliRadioTest, TheTraceOfAReadMasksThePasswordBlock) {
    QByteArray memory = ReadFileBytes(Fixture("mixed.dat"));
    memory.replace(344, 8, QByteArray("secret12"));
    WriteAppFile(QStringLiteral("secret.dat"), memory);
    TSimProcess sim({QStringLiteral("--memory"), AppPath(QStringLiteral("secret.dat"))});
    ASSERT_FALSE(sim.Device.isEmpty());
    const QString trace = AppPath(QStringLiteral("trace.log"));
    const CliRun r = Cli({QStringLiteral("read"), QStringLiteral("--port"), sim.Device, QStringLiteral("-o"),
                          AppPath(QStringLiteral("read.dat")), QStringLiteral("--trace"), trace});
    ASSERT_EQ(r.Exit, 0) << r.Err.constData();
    const QStringList lines = QString::fromUtf8(ReadFileBytes(trace)).split(u'\n', Qt::SkipEmptyParts);
    // Every trace line is either a byte line (a number, the direction, then two-digit hex or **)
    // or a note that begins with "#" and a number.
    const QRegularExpression bytes(QStringLiteral("^\\d+ (>>|<<)( ([0-9A-F]{2}|\\*\\*))+$"));
    const QRegularExpression note(QStringLiteral("^# \\d+ .+"));
    for (const QString& line : lines) {
        EXPECT_TRUE(bytes.match(line).hasMatch() || note.match(line).hasMatch()) << qPrintable(line);
    }
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("# 0 port "))) << qPrintable(lines.first());
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("port closed"))) << qPrintable(lines.last());
    // The request "52 01 48 08" is for block 0x148, eight bytes long. The line after it is the
    // radio's reply, whose eight data bytes must all be masked.
    const qsizetype request = lines.indexOf(QRegularExpression(QStringLiteral("^\\d+ >> 52 01 48 08$")));
    ASSERT_GE(request, 0);
    EXPECT_TRUE(lines[request + 1].endsWith(QStringLiteral("<< 57 01 48 08 ** ** ** ** ** ** ** **")))
        << qPrintable(lines[request + 1]);
    // The secret is searched for as upper-case hex separated by spaces, the same form the trace
    // writes bytes in.
    EXPECT_FALSE(ReadFileBytes(trace).contains(QByteArray("secret12").toHex(' ').toUpper()));
    EXPECT_TRUE(lines.contains(QRegularExpression(QStringLiteral("^\\d+ >> 50$")))) << "the handshake";
}

// Many radios in a row: each radio's line on stdout and in the log, radios told apart by serial.
TEST_F(CliRadioTest, ABatchOfRadiosSwappedOneAfterTheOther) {
    // The simulator swaps to the next radio 1.5 s after each one, starting from serial QL24-0001.
    // --repeat 3 asks for three radios, and each must show its own serial.
    TSimProcess sim({QStringLiteral("--memory"), Fixture("mixed.dat"), QStringLiteral("--serial"),
                     QStringLiteral("QL24-0001"), QStringLiteral("--swap"), QStringLiteral("1.5")});
    ASSERT_FALSE(sim.Device.isEmpty());
    const QString log = AppPath(QStringLiteral("results.csv"));
    const CliRun r = Cli({QStringLiteral("write"), QStringLiteral("--port"), sim.Device, Fixture("mixed.dat"),
                          QStringLiteral("--repeat"), QStringLiteral("3"), QStringLiteral("--log"), log});
    ASSERT_EQ(r.Exit, 0) << r.Err.constData();
    const QStringList out = QString::fromUtf8(r.Out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(out.size(), 3) << r.Out.constData();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(out[i].contains(QStringLiteral("  QL24-000%1  written  verified  ").arg(i + 1)))
            << qPrintable(out[i]);
    }
    // The log holds a header and one row for each radio, four lines in all.
    const QStringList csv = QString::fromUtf8(ReadFileBytes(log)).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(csv.size(), 4);
    EXPECT_EQ(csv[0], QStringLiteral("Time,Serial,Result,Verify,Seconds"));
    EXPECT_TRUE(csv[3].contains(QStringLiteral(",QL24-0003,written,verified,"))) << qPrintable(csv[3]);
}

// Until interrupted: radios that fail do not stop the run; Ctrl+C ends it with the first
// failure's status.
TEST_F(CliRadioTest, ABatchUntilInterruptedGoesOnAfterFailures) {
    // --repeat 0 runs until interrupted. With the wrong byte on every radio, each verify differs,
    // yet the run keeps going from one radio to the next.
    TSimProcess sim({QStringLiteral("--memory"), Fixture("mixed.dat"), QStringLiteral("--serial"),
                     QStringLiteral("QL24-0001"), QStringLiteral("--swap"), QStringLiteral("1.5"),
                     QStringLiteral("--wrong-byte"), QStringLiteral("7")});
    ASSERT_FALSE(sim.Device.isEmpty());
    QProcess p;
    p.start(QStringLiteral(QUELLOR_BIN_DIR "/quellor-cli"),
            {QStringLiteral("write"), QStringLiteral("--port"), sim.Device, Fixture("mixed.dat"),
             QStringLiteral("--repeat"), QStringLiteral("0")});
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // Standard output is gathered in steps of up to 100 ms until two radios have reported, or 60 s
    // have passed.
    while (out.count('\n') < 2 && clock.elapsed() < 60000) {
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput();
    }
    ASSERT_EQ(out.count('\n'), 2) << out.constData();
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(10000));
    out += p.readAllStandardOutput();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 6) << p.readAllStandardError().constData();
    EXPECT_TRUE(out.contains("QL24-0001  written  differs")) << out.constData();
    EXPECT_TRUE(out.contains("QL24-0002  written  differs")) << out.constData();
}

// A second opener holds the simulator's port, so the tool finds it in use. The same held port then
// makes the write at the end fail with 4 as well.
TEST_F(CliRadioTest, PortsThatCannotBeOpenedExitWithFourAndSayWhy) {
    TSimProcess sim;
    ASSERT_FALSE(sim.Device.isEmpty());
    QSerialPort holder;
    holder.setPortName(sim.Device);
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));

    const struct {
        QString Port;
        const char* Says;
    } cases[] = {
        {sim.Device, "in use by another program"},
        {QStringLiteral("/dev/quellor-no-such-port"), "does not exist"},
        {QStringLiteral("COM250"), "does not exist"},
        {QStringLiteral("printer"), "is not valid"},
    };
    const QString out = AppPath(QStringLiteral("out.dat"));
    for (const auto& c : cases) {
        const CliRun r =
            Cli({QStringLiteral("read"), QStringLiteral("--port"), c.Port, QStringLiteral("-o"), out});
        EXPECT_EQ(r.Exit, 4) << qPrintable(c.Port);
        EXPECT_TRUE(r.Err.contains("Cannot open the communication port!")) << r.Err.constData();
        EXPECT_TRUE(r.Err.contains(c.Says)) << r.Err.constData();
        EXPECT_FALSE(QFile::exists(out));
    }
    const CliRun w =
        Cli({QStringLiteral("write"), QStringLiteral("--port"), sim.Device, Fixture("mixed.dat")});
    EXPECT_EQ(w.Exit, 4);
}

TEST_F(CliRadioTest, UsageAndTheList) {
    // Each of these leaves out the port, the output file or the data file, and must exit with 2.
    for (const QStringList& args :
         {QStringList{QStringLiteral("read"), QStringLiteral("-o"), QStringLiteral("x.dat")},
          QStringList{QStringLiteral("read"), QStringLiteral("--port"), QStringLiteral("COM1")},
          QStringList{QStringLiteral("write"), QStringLiteral("--port"), QStringLiteral("COM1")},
          QStringList{QStringLiteral("write"), Fixture("mixed.dat")}}) {
        const CliRun r = Cli(args);
        EXPECT_EQ(r.Exit, 2) << qPrintable(args.join(u' '));
    }
    // A data file that does not exist gives 3.
    const CliRun missing = Cli(
        {QStringLiteral("write"), QStringLiteral("--port"), QStringLiteral("COM1"), Fixture("unknown.dat")});
    EXPECT_EQ(missing.Exit, 3);
    const CliRun ports = Cli({QStringLiteral("ports")});
    EXPECT_EQ(ports.Exit, 0);
    // Every line that ports prints is expected to begin with COM.
    for (const QByteArray& line : ports.Out.split('\n')) {
        if (!line.isEmpty()) {
            EXPECT_TRUE(line.startsWith("COM")) << line.constData();
        }
    }
}

} // namespace
