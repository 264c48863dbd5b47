// Port names and numbering, and the session: over a scripted port for what reaches the host and
// the document and for the transfer's ownership, over a real serial port (the simulator's) for
// the wire.
#include "appfixture.h"
#include "scriptedport.h"
#include "simradio.h"

#include "app/core/document.h"

#include "link/host.h"
#include "link/portlist.h"
#include "link/serialport.h"
#include "link/session.h"
#include "link/trace.h"

#include "model/catalogue.h"
#include "model/image.h"
#include "model/state.h"

#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUndoStack>

namespace {

// The expected order puts ttyUSB first, then ttyACM, ttyAMA, ttyS and rfcomm, each kind by its
// number read as a number (USB2 before USB10), with COM names counted from 1 across the whole
// list.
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
    // A COM name matches in any case and must end in digits only; anything else, a bare "COM"
    // included, gives 0.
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
    // Device paths pass through as they are, other names and a bare COM are BadName; off Windows a
    // COM name is looked up by its number among the entries, so com2 gives the entry's device and
    // COM9, absent, is NotFound.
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

class PortProblemTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The expected phrases are English, so the English texts are copied in before the program
        // starts.
        WriteAppFile(QStringLiteral("English.Ini"),
                     ReadFileBytes(SourceDataDir() + QStringLiteral("English.Ini")));
        StartProgram();
    }
};

TEST_F(PortProblemTest, PermissionProblemsNameTheDeviceAndTheRemedy) {
    TPortOpenResult r;
    r.Status = TPortOpenResult::PermissionDenied;
    r.Name = QStringLiteral("COM1");
    r.Device = QStringLiteral("/dev/ttyUSB0");
    r.Group = QStringLiteral("dialout");
    // The text must name the port with its device in parentheses, quote the group and tell the
    // user to log out.
    const QString text = PortProblemText(r);
    EXPECT_TRUE(text.contains(QStringLiteral("COM1 (/dev/ttyUSB0)"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\"dialout\""))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("log out"))) << qPrintable(text);
}

// Records what the session shows and answers as told. A message stays open for ReadingMs while
// the event loop runs, as under a modal box; 0 answers at once, as the command-line tool does.
class TRecordingHost : public TLinkHost {
public:
    QList<TLinkMessage> Messages; // information and questions, in order
    // Ask takes one answer per question; once they run out, every question is answered No.
    QList<bool> Answers;          // for the questions, in order; beyond them No
    int ReadingMs = 0;
    std::function<void(TLinkMessage)> WhileOpen; // runs while a message is open
    // Stays -1 until Progress is first called.
    int Progressed = -1;
    bool OkEnabled = true;
    int CloseRequests = 0;

    QStringList Notices;

    void Tell(TLinkMessage message, const TLinkDetails&) override {
        Messages.append(message);
        Read(message);
    }
    bool Ask(TLinkMessage question, const TLinkDetails&) override {
        Messages.append(question);
        Read(question);
        return !Answers.isEmpty() && Answers.takeFirst();
    }
    void Notice(const QString& text) override { Notices.append(text); }
    void Progress(int position, int) override { Progressed = position; }
    void EnableOk(bool enabled) override { OkEnabled = enabled; }
    void CloseRequested() override { ++CloseRequests; }

private:
    // WhileOpen runs first, then the event loop keeps turning for ReadingMs, so port replies and
    // timers fire while the message is open, as in a modal box's own loop.
    void Read(TLinkMessage message) {
        if (WhileOpen) {
            WhileOpen(message);
        }
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ReadingMs) {
            // Waits up to 10 ms for events, so the loop sleeps instead of spinning and still
            // checks the clock often.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
    }
};

// Runs the event loop until `done` holds; false when it did not within a generous while.
bool RunUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    // Checked once more after the loop, so a condition met just as time ran out still counts.
    return done();
}

void RunFor(int ms) {
    // The condition never holds, so the loop simply turns for the full ms.
    RunUntil([] { return false; }, ms);
}

class SessionTest : public ::testing::Test {
protected:
    // The UHF model is selected and the image reset with a fixed time, so every test starts from
    // the same image; Doc.Reset comes after so none of this is an undo step.
    SessionTest() : Doc(State) {
        RegisterBands(Bands);
        RegisterModels(Models);
        SelectModel(State, Models, Bands, 0, false); // the program's first model, UHF
        ResetImage(State, Bands, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
        Doc.Reset();
        for (int i = 0; i < TSimRadio::MemorySize; ++i) {
            // A pattern that wraps through uint8_t, e.g. i = 40 gives 283, stored as 27.
            Memory[std::size_t(i)] = std::uint8_t(i * 7 + 3);
        }
        // The radio's memory names the VHF model while the document holds UHF, which is why a
        // write must be confirmed and a read leaves ModelName at "Quellor(VHF)".
        const std::uint8_t model[] = {'P', 'T', 'K', 'P', 'I', 240, 0, 0}; // VHF, 150 - 174MHz
        std::copy(std::begin(model), std::end(model), Memory.begin() + 0x140);
    }

    TLinkContext Context() const {
        return {Models, Bands, 0x5A, QStringLiteral("Read from radio"), BackupDir.path()};
    }

    // A session over a scripted port that is open, with a radio of our memory at the other end.
    std::unique_ptr<TLinkSession> ScriptedSession(TWireLog& log, TLinkHost& host, char failSendOf = 0) {
        // The port keeps its own TSimRadio by value, so it answers from the memory as it was at
        // this call.
        auto port = std::make_unique<TScriptedPort>(log, TSimRadio(Memory, "TKPI", {}));
        port->FailSendOf = failSendOf;
        auto session = std::make_unique<TLinkSession>(std::move(port), Doc, Context(), host);
        // Opening a scripted port only marks the log open, so this holds for any device name.
        EXPECT_TRUE(session->Open(QStringLiteral("/dev/quellor-scripted")));
        return session;
    }

    // Runs the attached transfer to its end, or fails after a generous while.
    static bool RunToEnd(TLinkSession& session) {
        bool finished = false;
        // The session is the connection's context and the link is cut afterwards, since the lambda
        // refers to a local that dies with this call.
        const auto told =
            QObject::connect(&session, &TLinkSession::Finished, &session, [&] { finished = true; });
        session.Start();
        // The wait ends on the session's Finished signal or on the transfer's own finished state,
        // whichever comes first.
        const bool ended = RunUntil([&] { return finished || session.Transfer()->Finished(); });
        QObject::disconnect(told);
        return ended;
    }

    TFrqList Bands;
    TMacList Models;
    TRadioState State;
    TDocument Doc;
    TSimRadio::TMemory Memory{};
    QTemporaryDir BackupDir;
};

// A failed port operation is told through the event loop, after the actions at hand. When the
// End byte fails, that comes while ReadOk is open (a window) or just after (the command line),
// once all the blocks are in: the read is complete all the same.
TEST_F(SessionTest, AReadWhoseEndCannotBeSentIsStillComplete) {
    // Once with a message kept open for 200 ms, as in a window, once answered at once, as on the
    // command line.
    for (const int readingMs : {200, 0}) {
        SCOPED_TRACE(readingMs ? "a window" : "the command line");
        Doc.Reset();
        TWireLog log;
        TRecordingHost host;
        host.ReadingMs = readingMs;
        // 'E' makes every frame beginning with the End byte fail.
        const auto session = ScriptedSession(log, host, 'E');
        session->AttachRead();
        ASSERT_TRUE(RunToEnd(*session));
        // The failure is told through the event loop, so the loop runs past the open message to
        // let any such report arrive before the checks.
        RunFor(readingMs + 100);

        // Only ReadOk: the failed End raises no ComError.
        EXPECT_EQ(host.Messages, QList<TLinkMessage>{TLinkMessage::ReadOk});
        EXPECT_EQ(session->Transfer()->Result, TTransferResult::Success);
        EXPECT_TRUE(session->ReadApplied());
        EXPECT_EQ(Doc.History().count(), 1);
        EXPECT_EQ(State.ModelName, QStringLiteral("Quellor(VHF)"));
        EXPECT_EQ(host.CloseRequests, 1);
        // A failed send is never logged, so the End byte never shows at the end of what was sent.
        EXPECT_FALSE(log.Sent.endsWith('E'));
    }
}

// The session owns the transfer it runs: one that is replaced, or whose session ends, is
// cancelled and goes, whatever it was doing, and sends nothing more.
TEST_F(SessionTest, ATransferGoesWithItsSessionOrItsSuccessor) {
    using TReplace = std::function<void(std::unique_ptr<TLinkSession>&)>;
    // A new attach replaces the running read.
    const TReplace write = [](std::unique_ptr<TLinkSession>& s) { s->AttachWrite(); };
    // Ending the session destroys it and its port.
    const TReplace end = [](std::unique_ptr<TLinkSession>& s) { s.reset(); };
    const struct {
        const char* Name;
        bool AtReadOk; // while ReadOk is open, else halfway through the blocks
        TReplace Replace;
        QList<TLinkMessage> Messages;
    } cases[] = {
        {"a write attached halfway through a read", false, write, {}},
        {"a write attached while ReadOk is open", true, write, {TLinkMessage::ReadOk}},
        {"the session ends halfway through a read", false, end, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Doc.Reset();
        // The image before the read, to prove nothing of a cancelled read reaches the document.
        const TRadioImage before = State.RadioImage;
        TWireLog log;
        TRecordingHost host;
        // The radio's model differs from the document's, so the write asks first, and this Yes
        // lets it go on.
        host.Answers = {true}; // the write's radio is of the other model
        std::unique_ptr<TLinkSession> session = ScriptedSession(log, host);
        qsizetype sentBefore = -1;
        if (c.AtReadOk) {
            // Replaces inside the open ReadOk box, so sentBefore is taken at the moment of
            // replacement while the host's loop is still running.
            host.WhileOpen = [&](TLinkMessage message) {
                if (message == TLinkMessage::ReadOk) {
                    sentBefore = log.Sent.size();
                    c.Replace(session);
                }
            };
        }
        session->AttachRead();
        session->Start();
        if (!c.AtReadOk) {
            // More than 100 bytes out means the read is into its blocks.
            ASSERT_TRUE(RunUntil([&] { return log.Sent.size() > 100; }));
            sentBefore = log.Sent.size();
            c.Replace(session);
        }
        // In the ReadOk case sentBefore is set only from the host's callback, so this waits for
        // that.
        RunUntil([&] { return sentBefore >= 0; });
        // Scripted replies still queued by timers arrive in this time; a read not truly gone would
        // answer them with more sends.
        RunFor(1000);

        EXPECT_EQ(log.Sent.size(), sentBefore) << "nothing is sent once the read has gone";
        EXPECT_EQ(host.Messages.mid(0, c.Messages.size()), c.Messages);
        EXPECT_EQ(Doc.History().count(), 0);
        EXPECT_EQ(State.RadioImage, before);
        // The session is null only in the case that ends it.
        if (!session) {
            EXPECT_FALSE(log.Open) << "the port closes with its session";
            continue;
        }
        EXPECT_FALSE(session->ReadApplied());
        ASSERT_TRUE(RunToEnd(*session)) << "the write runs in its place";
        EXPECT_EQ(session->Transfer()->Result, TTransferResult::Success);
        // What is sent after the replacement belongs to the write alone, from its PROGRAM opening
        // to its closing E.
        EXPECT_TRUE(log.Sent.mid(sentBefore).startsWith("PROGRAM"));
        EXPECT_TRUE(log.Sent.endsWith('E'));
    }
}

TEST_F(SessionTest, OneOpenPortCarriesAWriteAndThenARead) {
    // A real serial port here: the simulator process's device carries the bytes.
    TSimProcess sim;
    ASSERT_FALSE(sim.Device.isEmpty());
    TRecordingHost host;
    TLinkSession session(std::make_unique<TSerialPort>(), Doc, Context(), host);
    ASSERT_TRUE(session.Open(sim.Device));
    QByteArray sent;
    QByteArray received;
    QObject::connect(&session, &TLinkSession::BytesSent, &session,
                     [&](const QByteArray& b, qint64) { sent += b; });
    QObject::connect(&session, &TLinkSession::BytesReceived, &session,
                     [&](const QByteArray& b, qint64) { received += b; });

    // Fills bytes 32 to 287 with i * 3 wrapped to a byte, e.g. i = 100 gives 44.
    Doc.Stamp([](TRadioImage& image) {
        for (int i = 32; i < 288; ++i) {
            image[std::size_t(i)] = std::uint8_t(i * 3);
        }
    });
    const TRadioImage written = State.RadioImage;
    TWriteOptions options;
    // Without this the write would refuse data that are no valid channels.
    options.AcceptData = true; // the bytes above are no channels the radio takes
    session.AttachWrite(options);
    ASSERT_TRUE(RunToEnd(session));
    EXPECT_EQ(session.Transfer()->Result, TTransferResult::Success);
    // The check of three blocks, the write, the read-back of all 46.
    const int exchange = 7 + 1 + 1 + 1;
    // With exchange 10: 10 + 15 = 25 for the check, 10 + 552 = 562 for the write and 10 + 230 =
    // 240 for the read-back, 827 bytes in all.
    EXPECT_EQ(sent.size(), (exchange + 3 * 5) + (exchange + 46 * 12) + (exchange + 46 * 5));
    // The radio's reply to PROGRAM is an ack, the identity with image byte 341 in it, two zeros,
    // eight 0xFF and another ack.
    const QByteArray ident =
        QByteArray(1, '\x06') +
        QByteArray("PTKPI").append(char(State.RadioImage[341])).append(2, '\0').append(8, '\xFF') +
        QByteArray(1, '\x06');
    EXPECT_TRUE(received.startsWith(ident));
    // After the identity and three 13-byte check replies, the write's exchange is expected to
    // answer its own identity and then one ack for each of the 46 blocks.
    EXPECT_EQ(received.mid(ident.size() + 3 * 13, ident.size() + 46), ident + QByteArray(46, '\x06'))
        << "the write exchange as designed";
    EXPECT_EQ(Doc.History().count(), 0) << "the write's stamps are no step";

    // Overwrites everything from byte 16, so only a read that really applies the radio's bytes can
    // bring 32 to 287 back to what was written.
    Doc.Stamp([](TRadioImage& image) { std::fill(image.begin() + 16, image.end(), 0x11); });
    sent.clear();
    session.AttachRead();
    ASSERT_TRUE(RunToEnd(session));
    EXPECT_TRUE(session.ReadApplied());
    for (int i = 32; i < 288; ++i) {
        ASSERT_EQ(State.RadioImage[std::size_t(i)], written[std::size_t(i)]) << i;
    }
    EXPECT_EQ(Doc.History().count(), 1);
    EXPECT_EQ(Doc.History().undoText(), QStringLiteral("Read from radio"));
    EXPECT_TRUE(sent.startsWith("PROGRAM"));
    EXPECT_TRUE(sent.endsWith("E"));
    EXPECT_EQ(host.Messages, (QList<TLinkMessage>{TLinkMessage::WriteOk, TLinkMessage::ReadOk}));
    // What was written and what was read are kept, named by their kind.
    ASSERT_EQ(session.Backups().size(), 2);
    EXPECT_TRUE(QFileInfo(session.Backups()[0]).fileName().endsWith(QStringLiteral("-written.dat")));
    EXPECT_TRUE(QFileInfo(session.Backups()[1]).fileName().endsWith(QStringLiteral("-read.dat")));
}

TEST_F(SessionTest, ACablePulledMidTransferEndsTheAttemptWithComError) {
    // The simulator is started to hang up partway through the transfer.
    TSimProcess sim({QStringLiteral("--hang-up"), QStringLiteral("20")});
    ASSERT_FALSE(sim.Device.isEmpty());
    TRecordingHost host;
    TLinkSession session(std::make_unique<TSerialPort>(), Doc, Context(), host);
    ASSERT_TRUE(session.Open(sim.Device));
    const TRadioImage before = State.RadioImage;
    session.AttachRead();
    ASSERT_TRUE(RunToEnd(session));
    EXPECT_EQ(session.Transfer()->Result, TTransferResult::LinkFailure);
    EXPECT_EQ(host.Messages, QList<TLinkMessage>{TLinkMessage::ComError});
    // Losing the port closes it; the close request reaches the host exactly once.
    EXPECT_FALSE(session.IsOpen()) << "a lost port is closed";
    EXPECT_EQ(State.RadioImage, before);
    EXPECT_FALSE(Doc.Modified());
    EXPECT_TRUE(session.Transfer()->CloseRequested);
    EXPECT_EQ(host.CloseRequests, 1);
}

} // namespace

namespace {

QStringList TraceLines(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
    // Empty parts are skipped, so the final newline adds no line.
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The password block is "**" in a write frame and in the reply to its read request, however the
// reply arrives; other frames, and bytes after the reply's 12, are shown.
TEST(TraceTest, LinesAndThePasswordBlockMasked) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.log"));
    TLinkTrace trace;
    ASSERT_TRUE(trace.Open(path));
    trace.Note(0, QStringLiteral("port COM1 opened"));
    // A read request at 3 ms; its reply comes in three pieces over the next Received calls.
    trace.Sent(3, QByteArray::fromHex("52014808"));
    // The mask carries across pieces: 1 data byte here and 7 in the next make the 8 that are
    // masked, and the 06 at 12 ms, past the reply's 12 bytes, is shown.
    trace.Received(10, QByteArray::fromHex("5701480873"));
    trace.Received(11, QByteArray::fromHex("65637265743132"));
    trace.Received(12, QByteArray::fromHex("06"));
    trace.Sent(13, QByteArray::fromHex("06"));
    trace.Received(14, QByteArray::fromHex("06"));
    trace.Sent(15, QByteArray::fromHex("52015008"));
    // A reply to a request of another block, so its data are shown.
    trace.Received(16, QByteArray::fromHex("570150085141323400000000"));
    // A write frame to the password block is masked; the same data to the other block on the next
    // line are not.
    trace.Sent(20, QByteArray::fromHex("570148087365637265743132"));
    trace.Sent(21, QByteArray::fromHex("570150087365637265743132"));
    trace.Close();
    EXPECT_EQ(TraceLines(path), (QStringList{
                                    QStringLiteral("# 0 port COM1 opened"),
                                    QStringLiteral("3 >> 52 01 48 08"),
                                    QStringLiteral("10 << 57 01 48 08 **"),
                                    QStringLiteral("11 << ** ** ** ** ** ** **"),
                                    QStringLiteral("12 << 06"),
                                    QStringLiteral("13 >> 06"),
                                    QStringLiteral("14 << 06"),
                                    QStringLiteral("15 >> 52 01 50 08"),
                                    QStringLiteral("16 << 57 01 50 08 51 41 32 34 00 00 00 00"),
                                    QStringLiteral("20 >> 57 01 48 08 ** ** ** ** ** ** ** **"),
                                    QStringLiteral("21 >> 57 01 50 08 73 65 63 72 65 74 31 32"),
                                }));
}

// A session's trace: the port, every byte both ways, the time limits; a backup that cannot be
// saved is told once and fails nothing.
TEST_F(SessionTest, TheTraceOfASessionAndABackupThatCannotBeSaved) {
    // A plain file stands where a directory must be made, so the backup directory below it can
    // never be created and every backup fails.
    QFile blocker(BackupDir.filePath(QStringLiteral("taken")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TWireLog log;
    TRecordingHost host;
    auto port = std::make_unique<TScriptedPort>(log, TSimRadio(Memory, "TKPI", {}));
    TLinkSession session(
        std::move(port), Doc,
        {Models, Bands, 0x5A, QStringLiteral("Read"), blocker.fileName() + QStringLiteral("/x")}, host);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.log"));
    TLinkTrace trace;
    ASSERT_TRUE(trace.Open(path));
    session.SetTrace(&trace);
    ASSERT_TRUE(session.Open(QStringLiteral("/dev/quellor-scripted")));
    // Two reads each fail to save a backup, yet the host hears of it once and both reads succeed.
    for (int i = 0; i < 2; ++i) {
        session.AttachRead();
        ASSERT_TRUE(RunToEnd(session));
        EXPECT_EQ(session.Transfer()->Result, TTransferResult::Success);
    }
    EXPECT_EQ(host.Notices.size(), 1) << "told once";
    EXPECT_TRUE(session.Backups().isEmpty());
    session.Close();

    const QStringList lines = TraceLines(path);
    ASSERT_GT(lines.size(), 10);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("# 0 port /dev/quellor-scripted")))
        << qPrintable(lines[0]);
    // Each sent or received byte is its own line, as the scripted port answers byte by byte.
    EXPECT_TRUE(lines.contains(QRegularExpression(QStringLiteral("^\\d+ >> 50$"))));
    EXPECT_TRUE(lines.contains(QRegularExpression(QStringLiteral("^\\d+ << 06$"))));
    EXPECT_TRUE(lines.contains(QRegularExpression(QStringLiteral("^# \\d+ message ReadOk$"))));
    EXPECT_TRUE(lines.contains(QRegularExpression(QStringLiteral("^# \\d+ backup not saved: .+"))));
    // From the third field to the end, so "# 12 port closed" gives "port closed".
    EXPECT_EQ(lines.last().section(u' ', 2), QStringLiteral("port closed"));

    // Nothing answers: the time limit is in the trace.
    Memory.fill(0xFF);
    TWireLog silent;
    TRecordingHost quietHost;
    TSimFaults none;
    // The radio never answers, so the probe has to run out of time.
    none.NoAnswer = true;
    TLinkSession mute(std::make_unique<TScriptedPort>(silent, TSimRadio(Memory, "TKPI", none)), Doc,
                      Context(), quietHost);
    TLinkTrace muteTrace;
    // The same path is opened again, and the time-limit line is looked for in that file.
    ASSERT_TRUE(muteTrace.Open(path));
    mute.SetTrace(&muteTrace);
    ASSERT_TRUE(mute.Open(QStringLiteral("/dev/quellor-scripted")));
    // A probe only, so the time limit shows without a whole read.
    mute.AttachProbe();
    ASSERT_TRUE(RunToEnd(mute));
    muteTrace.Close();
    EXPECT_TRUE(TraceLines(path).contains(
        QRegularExpression(QStringLiteral("^# \\d+ time limit HeadTime \\(500 ms\\) ran out$"))));
}

} // namespace
