// quellor-cli ports, read and write against the simulated radio: files, exit statuses, messages.
#include "appfixture.h"
#include "simradio.h"

#include "app/core/datafile.h"
#include "app/core/globals.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QThread>

namespace {

struct CliRun {
    int Exit = -1;
    QByteArray Out;
    QByteArray Err;
};

CliRun Cli(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(QUELLOR_BIN_DIR "/quellor-cli"), args);
    EXPECT_TRUE(p.waitForFinished(60000)) << qPrintable(args.join(u' '));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// The simulator saves its memory once it has seen End, which may be just after the tool has finished.
bool WaitForFile(const QString& path, int timeoutMs = 10000) {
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
        EXPECT_TRUE(LoadDataFile(path, ALL)) << qPrintable(path);
        return QByteArray(reinterpret_cast<const char*>(ALL.RadioImage.data()), ImageSize);
    }
};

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

TEST_F(CliRadioTest, WriteSendsTheFileWithModelBytesAndWriteTime) {
    const QString saved = AppPath(QStringLiteral("radio.dat"));
    TSimProcess sim({QStringLiteral("--save"), saved});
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
    const int year = quint8(radio[368]) | quint8(radio[369]) << 8;
    EXPECT_EQ(year, QDate::currentDate().year()) << "the write time is stamped";
}

struct FaultCase {
    const char* Name;
    QStringList SimOptions;
    int Exit;
    const char* Says;
};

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

TEST_F(CliRadioTest, WriteFaultsAndTheModelQuestion) {
    const QString saved = AppPath(QStringLiteral("radio.dat"));
    const struct {
        const char* Name;
        QStringList SimOptions;
        bool Force;
        int Exit;
        const char* Says;
        bool Ended; // the radio saw End
    } cases[] = {
        {"another model, not forced",
         {QStringLiteral("--ident"), QStringLiteral("ABCD")},
         false,
         5,
         "--force",
         false},
        {"another model, forced",
         {QStringLiteral("--ident"), QStringLiteral("ABCD")},
         true,
         0,
         "Writing completed!",
         true},
        {"a frame not acknowledged",
         {QStringLiteral("--drop-reply"), QStringLiteral("3")},
         false,
         4,
         "Check all connections",
         false},
        {"a hang-up",
         {QStringLiteral("--hang-up"), QStringLiteral("40")},
         false,
         4,
         "Check all connections",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(saved);
        TSimProcess sim(c.SimOptions + QStringList{QStringLiteral("--save"), saved});
        ASSERT_FALSE(sim.Device.isEmpty());
        QStringList args{QStringLiteral("write"), QStringLiteral("--port"), sim.Device, Fixture("mixed.dat")};
        if (c.Force) {
            args.append(QStringLiteral("--force"));
        }
        const CliRun r = Cli(args);
        EXPECT_EQ(r.Exit, c.Exit) << r.Err.constData();
        EXPECT_TRUE(r.Err.contains(c.Says)) << r.Err.constData();
        EXPECT_EQ(WaitForFile(saved, c.Ended ? 10000 : 300), c.Ended)
            << "the simulator saves after End or a hang-up";
    }
}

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
    for (const QStringList& args :
         {QStringList{QStringLiteral("read"), QStringLiteral("-o"), QStringLiteral("x.dat")},
          QStringList{QStringLiteral("read"), QStringLiteral("--port"), QStringLiteral("COM1")},
          QStringList{QStringLiteral("write"), QStringLiteral("--port"), QStringLiteral("COM1")},
          QStringList{QStringLiteral("write"), Fixture("mixed.dat")}}) {
        const CliRun r = Cli(args);
        EXPECT_EQ(r.Exit, 2) << qPrintable(args.join(u' '));
    }
    const CliRun missing = Cli(
        {QStringLiteral("write"), QStringLiteral("--port"), QStringLiteral("COM1"), Fixture("unknown.dat")});
    EXPECT_EQ(missing.Exit, 3);
    const CliRun ports = Cli({QStringLiteral("ports")});
    EXPECT_EQ(ports.Exit, 0);
    for (const QByteArray& line : ports.Out.split('\n')) {
        if (!line.isEmpty()) {
            EXPECT_TRUE(line.startsWith("COM")) << line.constData();
        }
    }
}

} // namespace
