// Port names and numbering, and the session over a real serial port (the simulator's).
#include "appfixture.h"
#include "scriptedprompter.h"
#include "simradio.h"

#include "app/core/globals.h"

#include "link/portlist.h"
#include "link/session.h"

#include "model/image.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

TEST(PortListTest, DevicesAreNumberedByKindThenNumber) {
    QList<TSerialPortEntry> found;
    for (const char* device : {"/dev/ttyS1", "/dev/ttyUSB10", "/dev/ttyACM0", "/dev/ttyUSB2", "/dev/ttyS0",
                               "/dev/rfcomm0", "/dev/ttyAMA0", "/dev/ttyUSB0"}) {
        TSerialPortEntry e;
        e.Device = QLatin1String(device);
        found.append(e);
    }
    QStringList order;
    for (const auto& e : NumberSerialDevices(found)) {
        order.append(e.Name + u'=' + e.Device);
    }
    EXPECT_EQ(order.join(u' '), QStringLiteral("COM1=/dev/ttyUSB0 COM2=/dev/ttyUSB2 COM3=/dev/ttyUSB10 "
                                               "COM4=/dev/ttyACM0 COM5=/dev/ttyAMA0 COM6=/dev/ttyS0 "
                                               "COM7=/dev/ttyS1 COM8=/dev/rfcomm0"));
}

TEST(PortListTest, PortNames) {
    EXPECT_EQ(PortNumber(QStringLiteral("Com1")), 1);
    EXPECT_EQ(PortNumber(QStringLiteral("COM12")), 12);
    EXPECT_EQ(PortNumber(QStringLiteral("COM")), 0);
    EXPECT_EQ(PortNumber(QStringLiteral("COM1x")), 0);
    EXPECT_EQ(PortNumber(QStringLiteral("/dev/ttyUSB0")), 0);
    EXPECT_EQ(NormalizePortName(QStringLiteral("com3")), QStringLiteral("COM3"));
    EXPECT_EQ(NormalizePortName(QStringLiteral("/dev/ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));

    TSerialPortEntry usb;
    usb.Number = 2;
    usb.Name = QStringLiteral("COM2");
    usb.Device = QStringLiteral("/dev/ttyUSB0");
    const QList<TSerialPortEntry> entries{usb};
    const struct {
        const char* Name;
        TPortOpenResult::Code Status;
        const char* Device;
    } cases[] = {
        {"/dev/pts/7", TPortOpenResult::Ok, "/dev/pts/7"},
        {"printer", TPortOpenResult::BadName, ""},
        {"COM", TPortOpenResult::BadName, ""},
#ifdef Q_OS_WIN
        {"com2", TPortOpenResult::Ok, "COM2"},
        {"COM9", TPortOpenResult::Ok, "COM9"},
#else
        {"com2", TPortOpenResult::Ok, "/dev/ttyUSB0"},
        {"COM9", TPortOpenResult::NotFound, ""},
#endif
    };
    for (const auto& c : cases) {
        const TPortOpenResult r = ResolvePortName(QLatin1String(c.Name), entries);
        EXPECT_EQ(r.Status, c.Status) << c.Name;
        EXPECT_EQ(r.Device, QLatin1String(c.Device)) << c.Name;
    }
}

class SessionTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        WriteAppFile(QStringLiteral("English.Ini"),
                     ReadFileBytes(SourceDataDir() + QStringLiteral("English.Ini")));
        WriteAppFile(QStringLiteral("SysInfo.Ini"),
                     ReadFileBytes(SourceDataDir() + QStringLiteral("SysInfo.Ini")));
        StartProgram();
    }

    // Runs the attached transfer to its end, or fails after a generous while.
    static bool RunToEnd(TLinkSession& session, int timeoutMs = 30000) {
        bool finished = false;
        QObject::connect(&session, &TLinkSession::Finished, &session, [&] { finished = true; });
        session.Start();
        QElapsedTimer clock;
        clock.start();
        while (!finished && !session.Transfer()->Finished() && clock.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        return finished || session.Transfer()->Finished();
    }
};

TEST_F(SessionTest, PermissionProblemsNameTheDeviceAndTheRemedy) {
    TPortOpenResult r;
    r.Status = TPortOpenResult::PermissionDenied;
    r.Name = QStringLiteral("COM1");
    r.Device = QStringLiteral("/dev/ttyUSB0");
    r.Group = QStringLiteral("dialout");
    const QString text = PortProblemText(r);
    EXPECT_TRUE(text.contains(QStringLiteral("COM1 (/dev/ttyUSB0)"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\"dialout\""))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("log out"))) << qPrintable(text);
}

TEST_F(SessionTest, OneOpenPortCarriesAWriteAndThenARead) {
    TSimProcess sim;
    ASSERT_FALSE(sim.Device.isEmpty());
    TScriptedPrompter prompter;
    TLinkSession session;
    ASSERT_TRUE(session.Open(sim.Device));
    QByteArray sent;
    QByteArray received;
    QObject::connect(&session, &TLinkSession::BytesSent, &session,
                     [&](const QByteArray& b, qint64) { sent += b; });
    QObject::connect(&session, &TLinkSession::BytesReceived, &session,
                     [&](const QByteArray& b, qint64) { received += b; });

    for (int i = 32; i < 288; ++i) {
        ALL.RadioImage[std::size_t(i)] = std::uint8_t(i * 3);
    }
    const TRadioImage written = ALL.RadioImage;
    TWriteTransfer write(ALL, ModelCatalogue, ALL.PasswordKey);
    session.Attach(&write);
    ASSERT_TRUE(RunToEnd(session));
    EXPECT_EQ(write.Result, TTransferResult::Success);
    EXPECT_EQ(sent.size(), 7 + 1 + 1 + 46 * 12 + 1);
    EXPECT_EQ(received,
              QByteArray(1, '\x06') +
                  QByteArray("PTKPI").append(char(ALL.RadioImage[341])).append(2, '\0').append(8, '\xFF') +
                  QByteArray(47, '\x06'));

    ALL.RadioImage.fill(0x11);
    sent.clear();
    TReadTransfer read(ModelCatalogue);
    session.Attach(&read);
    ASSERT_TRUE(RunToEnd(session));
    EXPECT_TRUE(read.ReadDone);
    for (int i = 32; i < 288; ++i) {
        ASSERT_EQ(ALL.RadioImage[std::size_t(i)], written[std::size_t(i)]) << i;
    }
    EXPECT_TRUE(sent.startsWith("PROGRAM"));
    EXPECT_TRUE(sent.endsWith("E"));
    EXPECT_EQ(prompter.Texts(), (QStringList{LanguageTexts.WriteOk, LanguageTexts.ReadOk}));
}

TEST_F(SessionTest, ACablePulledMidTransferEndsTheAttemptWithComError) {
    TSimProcess sim({QStringLiteral("--hang-up"), QStringLiteral("20")});
    ASSERT_FALSE(sim.Device.isEmpty());
    TScriptedPrompter prompter;
    TLinkSession session;
    ASSERT_TRUE(session.Open(sim.Device));
    const TRadioImage before = ALL.RadioImage;
    TReadTransfer read(ModelCatalogue);
    session.Attach(&read);
    ASSERT_TRUE(RunToEnd(session));
    EXPECT_EQ(read.Result, TTransferResult::LinkFailure);
    EXPECT_EQ(prompter.Texts(), QStringList{LanguageTexts.ComError});
    EXPECT_FALSE(session.IsOpen()) << "a lost port is closed";
    EXPECT_EQ(ALL.RadioImage, before);
    EXPECT_FALSE(ALL.Modified);
    EXPECT_TRUE(read.CloseRequested);
}

} // namespace
