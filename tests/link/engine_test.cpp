// The read and write transfers in virtual time against the radio's protocol model: frames, time
// limits, faults, and what reaches the image.
#include "virtuallink.h"

#include "model/catalogue.h"
#include "model/channel.h"
#include "model/image.h"
#include "model/state.h"

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace {

// Each int is narrowed to char, so only its low eight bits are kept; callers rely on this when
// they pass `a >> 8` and `a & 0xFF` as the high and low bytes of a block address.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values) {
        b.append(char(v));
    }
    return b;
}

// Radio address a sits at image offset 16 + a in every test here, so `ImageBytes(s, 16, 368)` is
// the whole transferred area and `ImageBytes(s, 336, 8)` is the block at radio address 320.
QByteArray ImageBytes(const TRadioState& s, int from, int count) {
    return QByteArray(reinterpret_cast<const char*>(s.RadioImage.data()) + from, count);
}

// Each test builds a transfer and a TVirtualLink over S, Models and Bands, gives the link a
// simulated radio built from Memory or WriteMemory, and runs virtual time. Before keeps the image
// exactly as SetUp left it, so a test can prove that a failed or refused transfer moved no byte.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both lists must be filled before SelectModel and ResetImage look up the band code 247 in
        // them.
        RegisterBands(Bands);
        RegisterModels(Models);
        SelectModel(S, Models, Bands, 247, true); // UHF, 400 - 470MHz
        // A fixed time keeps ResetImage's output the same on every run. The marks below are
        // written after it so that it cannot overwrite them.
        ResetImage(S, Bands, QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
        // Bytes no transfer may touch, and bytes a read must clear.
        for (int i = 0; i < 16; ++i) {
            // Distinct values per byte mean an off-by-one write into either guarded range changes
            // a value that Before still holds, and the failing offset shows which byte moved.
            S.RadioImage[std::size_t(i)] = std::uint8_t(0xA0 + i);
            S.RadioImage[std::size_t(432 + i)] = std::uint8_t(0xC0 + i);
        }
        for (int i = 384; i < 432; ++i) {
            // Offsets 384..431 follow the 368 transferred bytes (16 + 368 = 384). Filling them
            // with 0x77 makes a missing clear visible, because a read is expected to leave zeros
            // there.
            S.RadioImage[std::size_t(i)] = 0x77;
        }
        // Cleared so that tests can check that a transfer, even a successful write, leaves
        // Modified false.
        S.Modified = false;
        Before = S.RadioImage;

        // `i * 7 + 3` is narrowed to uint8, so neighbouring addresses hold different values. A
        // block read from or stored at the wrong address would then not compare equal.
        for (int i = 0; i < TSimRadio::MemorySize; ++i) {
            Memory[std::size_t(i)] = std::uint8_t(i * 7 + 3);
        }
        const std::uint8_t model[] = {'P', 'T', 'K', 'P', 'I', 240, 0, 0}; // VHF, 150 - 174MHz
        // The model block starts at radio address 0x140 = 320, image offset 336. Its sixth byte,
        // address 0x145, is the band code; the read tests use 240 here, and WriteMemory and
        // several cases overwrite it.
        std::copy(std::begin(model), std::end(model), Memory.begin() + 0x140);
        const QByteArray settings = QByteArray::fromHex("01010000090101010001FFFF210103FF01050106");
        // The twenty bytes fill radio addresses 0x120..0x133. The read test compares them back
        // unchanged, except for the one byte named below.
        std::copy(settings.begin(), settings.end(), Memory.begin() + 0x120); // radio address of SettingsArea
        // Byte 0x124 (VOX gain) is out of range: a read normalises it to 4.
    }

    // The read-side radio keeps band code 240 from SetUp, so a successful read switches the state
    // to a different model from the one SelectModel chose.
    TSimRadio Radio(const TSimFaults& faults = {}, const std::string& ident = "TKPI") const {
        return TSimRadio(Memory, ident, faults);
    }

    // A radio of the document's model and band (UHF, 400 - 470MHz), with the serial "QL24-0007".
    TSimRadio::TMemory WriteMemory() const {
        // Band code 247 matches SelectModel, so the check before a write finds the same model and
        // band. The serial is padded with spaces to 16 bytes so that it fills both serial blocks
        // at radio addresses 336 and 344.
        TSimRadio::TMemory m = Memory;
        m[0x145] = 247;
        const QByteArray serial("QL24-0007       ");
        std::copy(serial.begin(), serial.end(), m.begin() + 0x150);
        return m;
    }
    TSimRadio WriteRadio(const TSimFaults& faults = {}, const std::string& ident = "TKPI") const {
        return TSimRadio(WriteMemory(), ident, faults);
    }
    // These are the 16 serial bytes the radio holds. By default a write sends them back in place
    // of the image's serial.
    QByteArray RadioSerialBytes() const {
        return QByteArray(reinterpret_cast<const char*>(WriteMemory().data()) + 0x150, 16);
    }

    // The bytes a read exchange of these blocks sends.
    static QByteArray ReadStream(const std::vector<int>& blocks) {
        // The handshake bytes come first. Each block request then costs five bytes: R, address
        // high, address low, length 8 and 0x06; for example, block 360 gives R, 0x01, 0x68, 8,
        // 0x06. A final E ends the exchange.
        QByteArray b = QByteArray("PROGRAM") + Bytes({0x02, 0x06});
        for (int a : blocks) {
            b += Bytes({'R', a >> 8, a & 0xFF, 8, 0x06});
        }
        return b + "E";
    }
    // The bytes a complete read sends.
    static QByteArray ReadStream() {
        std::vector<int> all;
        // 368 / 8 = 46 blocks, addresses 0, 8, ..., 360. This matches the 46 progress steps and
        // the "n/46" status lines.
        for (int a = 0; a < 368; a += 8) {
            all.push_back(a);
        }
        return ReadStream(all);
    }
    // The check before a write: the model block and the two serial blocks.
    static QByteArray CheckStream() { return ReadStream({320, 336, 344}); }

    // The bytes of the write exchange of the image of `s`: the first `blocks` frames, End after
    // the last; the serial blocks carry `serial` (16 bytes), or the image's when it is empty.
    static QByteArray WriteStream(const TRadioState& s, const QByteArray& serial = {},
                                  int blocks = Clone::BlockCount) {
        QByteArray b = QByteArray("PROGRAM") + Bytes({0x02, 0x06});
        // A write frame is W, address high, address low, 8 and eight data bytes, with no trailing
        // 0x06, unlike a read request. The data for address a comes from image offset 16 + a.
        // Blocks 336 and 344 take `serial.mid(0, 8)` and `serial.mid(8, 8)` when a serial is
        // given.
        for (int a = 0; a < blocks * Clone::BlockSize; a += Clone::BlockSize) {
            const QByteArray data =
                !serial.isEmpty() && a >= 336 && a < 352 ? serial.mid(a - 336, 8) : ImageBytes(s, 16 + a, 8);
            b += Bytes({'W', a >> 8, a & 0xFF, 8}) + data;
        }
        // A stream cut short after `blocks` frames has no E, which is how a failed write looks on
        // the wire.
        return blocks == Clone::BlockCount ? b + "E" : b;
    }
    // A whole safe write to the radio of WriteMemory: check, write keeping its serial, read-back.
    QByteArray SafeWriteStream(const TRadioState& s) const {
        // This is the full traffic of a default write: the three-block check, the write with the
        // radio's serial kept, then a complete read of all 46 blocks for the read-back.
        return CheckStream() + WriteStream(s, RadioSerialBytes()) + ReadStream();
    }

    TFrqList Bands;
    TMacList Models;
    TRadioState S;
    TRadioImage Before{};
    TSimRadio::TMemory Memory{};
};

// ---------------------------------------------------------------------------------------------
// Read

TEST_F(EngineTest, ReadReplacesExactlyTheTransferredBytesAndSelectsTheRadiosModel) {
    TReadTransfer t(Models);
    // The link and transfer are built before Radio is set, so each test can choose a radio with
    // faults or a different identification.
    TVirtualLink link(t, S, Models, Bands);
    link.Radio = Radio();
    link.Start();
    link.RunToEnd();

    // Hex strings are compared so that a mismatch prints readable bytes rather than raw
    // characters.
    EXPECT_EQ(link.Sent().toHex(), ReadStream().toHex());
    EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::ReadOk});
    EXPECT_TRUE(t.ReadDone);
    EXPECT_TRUE(link.Closed);
    EXPECT_EQ(t.Result, TTransferResult::Success);

    for (int i = 0; i < 368; ++i) {
        // Every image byte at offset 16 + i must equal the radio's byte at address i. The one
        // exception is 0x124, which SetUp made out of range and which the read stores as 4.
        const std::uint8_t expected = i == 0x124 ? 4 : Memory[std::size_t(i)];
        ASSERT_EQ(S.RadioImage[std::size_t(16 + i)], expected) << "image offset " << 16 + i;
    }
    for (int i = 384; i < 432; ++i) {
        // The 48 bytes after the transferred area, all 0x77 before the read, must now be zero.
        ASSERT_EQ(S.RadioImage[std::size_t(i)], 0) << i;
    }
    EXPECT_EQ(ImageBytes(S, 0, 16), QByteArray(reinterpret_cast<const char*>(Before.data()), 16));
    EXPECT_EQ(ImageBytes(S, 432, 16), QByteArray(reinterpret_cast<const char*>(Before.data()) + 432, 16));
    // The model and band come from band code 240 in the radio's model block, not from
    // SelectModel's 247. This shows that the read switched the state to the radio's model.
    EXPECT_EQ(S.ModelName, QStringLiteral("Quellor(VHF)"));
    EXPECT_EQ(S.BandText, QStringLiteral("150 - 174MHz"));

    // One progress step per block, the bar full at the end.
    EXPECT_EQ(link.ProgressSteps.front(), 0);
    // The largest step equals the block count, 46; the last reported step is ProgressMaximum, so
    // the bar ends full.
    EXPECT_EQ(*std::max_element(link.ProgressSteps.begin(), link.ProgressSteps.end()), 46);
    EXPECT_EQ(link.ProgressSteps.back(), Clone::ProgressMaximum);
}

TEST_F(EngineTest, ReadKeepsThePausesOfTheProtocol) {
    TReadTransfer t(Models);
    TVirtualLink link(t, S, Models, Bands);
    link.Radio = Radio();
    link.Start();
    link.RunToEnd();

    // 450 ms, flush, 50 ms, then "PROGRAM" a byte at a time, 2 ms apart.
    ASSERT_GE(link.Sends.size(), 9);
    for (int i = 0; i < 7; ++i) {
        // The 450 ms pause plus 50 ms puts the first P at 500. Byte i goes out at 500 + 2i, so the
        // final M is sent at 512.
        EXPECT_EQ(link.Sends[i].Bytes, QByteArray(1, "PROGRAM"[i]));
        EXPECT_EQ(link.Sends[i].AtMs, 500 + 2 * i);
    }
    // The acknowledge comes 1 ms after the last byte; the request 5 ms after that.
    EXPECT_EQ(link.Sends[7].Bytes, Bytes({0x02}));
    // 512 for the last byte, plus 1 ms turnaround for the acknowledge, plus 5 ms gives 518 for the
    // 0x02 request.
    EXPECT_EQ(link.Sends[7].AtMs, 512 + 1 + 5);
    // The window closes exactly CloseTimeMs after the ReadOk message.
    EXPECT_EQ(link.ClosedAt - link.MessageTimes.last(), Clone::CloseTimeMs);
    // At least one input flush must happen, during the pause before PROGRAM.
    EXPECT_GE(link.FlushInputs, 1);
}

TEST_F(EngineTest, HandshakeAndIdentificationFaults) {
    // Sends counts the bytes sent before the failure. LimitFrom picks the send the 500 ms limit is
    // measured from. With 7 sends only PROGRAM went out and the limit runs from its first byte;
    // with 8 sends the 0x02 request went out too, and the limit runs from that send, index 7.
    const struct {
        const char* Name;
        TSimFaults Faults;
        bool Succeeds;
        int Sends;     // sends before the failure
        int LimitFrom; // the send the time limit runs from
    } cases[] = {
        {"one noise byte, then the acknowledge", {.NoiseBytes = 1}, true, 0, 0},
        {"the acknowledge as the third byte", {.NoiseBytes = 2}, false, 7, 0},
        {"no answer", {.NoAnswer = true}, false, 7, 0},
        {"a late acknowledge", {.LateAckMs = 600}, false, 7, 0},
        {"an identification of 15 bytes", {.ShortIdent = 15}, false, 8, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Restores the image for each case, because a succeeding case overwrites it with the
        // radio's data.
        S.RadioImage = Before;
        TReadTransfer t(Models);
        TVirtualLink link(t, S, Models, Bands);
        link.Radio = Radio(c.Faults);
        link.Start();
        link.RunToEnd();
        if (c.Succeeds) {
            EXPECT_TRUE(t.ReadDone);
            EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::ReadOk});
            // A successful case only checks the outcome; the timing checks below apply only to
            // failures.
            continue;
        }
        EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::ComError});
        EXPECT_FALSE(t.ReadDone);
        EXPECT_EQ(S.RadioImage, Before);
        EXPECT_TRUE(link.Closed);
        ASSERT_EQ(link.Sends.size(), c.Sends);
        // The 500 ms limit, then 2.5 s before the message, then 300 ms to close.
        EXPECT_EQ(link.MessageTimes.first() - link.Sends[c.LimitFrom].AtMs, 500 + 2500);
        EXPECT_EQ(link.ClosedAt - link.MessageTimes.first(), 300);
    }
}

TEST_F(EngineTest, AnOldByteInTheBufferIsNoAcknowledge) {
    TReadTransfer t(Models);
    TVirtualLink link(t, S, Models, Bands);
    // Seeding index 1 with Ack models a byte left over from an earlier reply. If the transfer
    // judged the buffer rather than the bytes that arrive in this exchange, the 0x00 delivered
    // below would pass as an acknowledge.
    t.RxBuffer[1] = Clone::Ack; // left from an earlier reply
    link.Start();
    // No radio is set, so up to 520 ms only the seven PROGRAM bytes go out; the last is sent at
    // 512.
    link.RunUntil(520);
    ASSERT_EQ(link.Sent(), QByteArray("PROGRAM"));
    link.Deliver(0, Bytes({0x00}));
    link.RunToEnd();
    EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::ComError});
    // No 0x02 request follows, so the stale Ack was not taken as the handshake's answer.
    EXPECT_EQ(link.Sent(), QByteArray("PROGRAM"));
}

TEST_F(EngineTest, UnknownModelEndsWithEndAndModErrorAndLeavesTheImage) {
    TReadTransfer t(Models);
    TVirtualLink link(t, S, Models, Bands);
    // The radio acknowledges the handshake but identifies as "ABCD", which no registered model
    // matches.
    link.Radio = Radio({}, "ABCD");
    link.Start();
    link.RunToEnd();

    // After the refused identification the transfer sends E at once, with no 0x06 and no block
    // request.
    EXPECT_EQ(link.Sent(), QByteArray("PROGRAM") + Bytes({0x02}) + "E");
    EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::ModError});
    EXPECT_EQ(t.Result, TTransferResult::ModelRefused);
    EXPECT_EQ(S.RadioImage, Before);
    EXPECT_FALSE(S.Modified);
    // Unlike a link failure, a refused model neither closes the window nor enables Ok.
    EXPECT_FALSE(link.OkEnabled);
    EXPECT_FALSE(link.Closed);
    // Bytes that still come (an acknowledge of End) change nothing.
    link.Deliver(0, Bytes({0x06}));
    link.Deliver(10, QByteArray(20, '\x06'));
    link.RunUntil(link.Now() + 1000);
    EXPECT_EQ(link.Messages.size(), 1);
    // 9 = seven PROGRAM bytes, the 0x02 request and the E; late acknowledges provoke no further
    // byte or message.
    EXPECT_EQ(link.Sent().size(), 9);
}

TEST_F(EngineTest, DataRepliesUpToFortyEightBytesAreTakenLongerOnesStall) {
    // A normal reply is 12 bytes. With 36 extra bytes it is 48, which still fits RxLimit; with 37
    // it is 49 and stalls. Extras of 1 and 20 check lengths in between.
    for (const int extra : {1, 20, 36, 37}) {
        SCOPED_TRACE(extra);
        S.RadioImage = Before;
        TReadTransfer t(Models);
        TVirtualLink link(t, S, Models, Bands);
        link.Radio = Radio({.ExtraReplyBytes = extra});
        link.Start();
        link.RunToEnd();
        // The branch uses the same limit as the transfer, so the case split follows RxLimit.
        if (12 + extra <= Clone::RxLimit) {
            EXPECT_TRUE(t.ReadDone);
            // Image offset 116 holds radio address 100. If the data were taken from the wrong
            // position in a longer reply, this byte would differ.
            EXPECT_EQ(S.RadioImage[16 + 100], Memory[100]) << "positions 4..11 of each reply are the data";
        } else {
            EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::ComError});
            EXPECT_EQ(S.RadioImage, Before);
            // The first request goes unanswered for 450 ms.
            EXPECT_EQ(link.Sends.last().Bytes, Bytes({'R', 0, 0, 8}));
            EXPECT_EQ(link.MessageTimes.first() - link.Sends.last().AtMs, Clone::TryTimeMs);
        }
    }
}

// The faults fall on blocks 12 and 30 in mid-read, and on 45, the last block. Each ends TryTimeMs
// after the last send, with the image untouched.
TEST_F(EngineTest, BlockTransferFaultsEndInComErrorWithTheImageUnchanged) {
    const struct {
        const char* Name;
        TSimFaults Faults;
    } cases[] = {
        {"a dropped reply", {.DropReplyBlock = 12}},
        {"a wrong acknowledge", {.WrongAckBlock = 30}},
        {"a late acknowledge", {.LateAckMs = 500, .LateAckBlock = 45}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        S.RadioImage = Before;
        TReadTransfer t(Models);
        TVirtualLink link(t, S, Models, Bands);
        link.Radio = Radio(c.Faults);
        link.Start();
        link.RunToEnd();
        EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::ComError});
        EXPECT_EQ(link.MessageTimes.first() - link.Sends.last().AtMs, Clone::TryTimeMs);
        EXPECT_EQ(S.RadioImage, Before);
        EXPECT_FALSE(S.Modified);
        EXPECT_TRUE(link.Closed);
        // A block failure ends the attempt without E, unlike a refused model.
        EXPECT_FALSE(link.Sent().endsWith('E'));
    }
}

TEST_F(EngineTest, TheFirstLineErrorRestartsSilentlyTheSecondEndsInComError) {
    TReadTransfer t(Models);
    TVirtualLink link(t, S, Models, Bands);
    link.Radio = Radio();
    link.Start();
    // Runs until ByteIndex reaches 80, partway into the transfer, so that the line error hits an
    // attempt in progress.
    link.RunWhile([&] { return t.ByteIndex < 80; });
    const qint64 firstError = link.Now();
    // `At(0, ...)` injects the line error at the current virtual time.
    link.At(0, [&] { return t.LineError(); });
    // Stops once Stage equals 1 again; the checks below then expect the last send to be the new
    // attempt's first P.
    link.RunWhile([&] { return t.Stage != 1; });
    // No message; a whole new attempt 500 ms later: its own 450 + 50 ms, then the handshake.
    EXPECT_TRUE(link.Messages.isEmpty());
    const int restart = int(link.Sends.size()) - 1;
    EXPECT_EQ(link.Sends[restart].Bytes, QByteArray("P"));
    // For example, an error at time T gives the restart's first P at T + 500 + 450 + 50 = T +
    // 1000.
    EXPECT_EQ(link.Sends[restart].AtMs, firstError + 500 + 450 + 50);

    // The second error is injected in Stage 3, once ByteIndex has reached 40. Since the one
    // restart is used up, this error must end in ComError.
    link.RunWhile([&] { return t.Stage != 3 || t.ByteIndex < 40; });
    const qint64 secondError = link.Now();
    link.At(0, [&] { return t.LineError(); });
    link.RunToEnd();
    EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::ComError});
    // The second error gives ComError exactly TryTimeMs later and no further attempt.
    EXPECT_EQ(link.MessageTimes.first(), secondError + Clone::TryTimeMs);
    EXPECT_EQ(S.RadioImage, Before);
    EXPECT_TRUE(link.Closed);
}

TEST_F(EngineTest, AStreamOfLineErrorsDoesNotHoldOffTheEnd) {
    TReadTransfer t(Models);
    TVirtualLink link(t, S, Models, Bands);
    link.Radio = Radio();
    // Clearing FirstAttempt makes the first line error final, so no restart hides the timing under
    // test.
    t.FirstAttempt = false; // the restart was used up
    link.Start();
    link.RunWhile([&] { return t.ByteIndex < 80; });
    const qint64 first = link.Now();
    // The 200 errors arrive 5 ms apart and span a full second. If each error restarted the wait,
    // the message would come later than TryTimeMs after the first one, and the bound below would
    // fail.
    for (int i = 0; i < 200; ++i) {
        link.At(i * 5, [&] { return t.LineError(); });
    }
    link.RunToEnd();
    EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::ComError});
    EXPECT_LE(link.MessageTimes.first(), first + Clone::TryTimeMs);
}

TEST_F(EngineTest, TheLostPortEndsTheAttemptAtOnce) {
    for (const bool read : {true, false}) {
        SCOPED_TRACE(read ? "read" : "write");
        S.RadioImage = Before;
        TReadTransfer r(Models);
        // Both transfers are built on every pass, and the reference picks the one under test. The
        // key 0x5A is the one used to scramble a new password.
        TWriteTransfer w(S, Models, Bands, 0x5A);
        TTransfer& t = read ? static_cast<TTransfer&>(r) : w;
        TVirtualLink link(t, S, Models, Bands);
        // The hang-up falls on block 20 for both directions; the write radio is needed so that a
        // write passes its check first.
        link.Radio = read ? Radio({.HangUpBlock = 20}) : WriteRadio({.HangUpBlock = 20});
        link.Start();
        link.RunToEnd();
        EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::ComError});
        // The hang-up comes 1 ms (the turnaround) after the frame of block 20.
        EXPECT_EQ(link.MessageTimes.first(), link.Sends.last().AtMs + 1);
        EXPECT_TRUE(link.Closed);
        if (read) {
            EXPECT_EQ(S.RadioImage, Before);
        }
    }
}

TEST_F(EngineTest, CancelStopsEverythingAtOnce) {
    TReadTransfer t(Models);
    TVirtualLink link(t, S, Models, Bands);
    link.Radio = Radio();
    link.Start();
    link.RunWhile([&] { return t.ByteIndex < 80; });
    // The count of bytes sent at the moment of Cancel; nothing may be added to it afterwards.
    const qsizetype sent = link.Sent().size();
    t.Cancel();
    link.RunUntil(link.Now() + 5000);
    EXPECT_EQ(link.Sent().size(), sent);
    // After Cancel, each entry point returns an empty result, whatever input it is given.
    EXPECT_TRUE(t.Received(Bytes({0x06})).empty());
    EXPECT_TRUE(t.LineError().empty());
    EXPECT_TRUE(t.Start().empty());
    EXPECT_TRUE(link.Messages.isEmpty());
    EXPECT_EQ(S.RadioImage, Before);
    EXPECT_EQ(t.Result, TTransferResult::Cancelled);
}

// Inputs that come when nothing awaits them: before Ok, after the result of an attempt, after the
// window was told to close. None of them may start an attempt, send a byte or change the result.
TEST_F(EngineTest, InputsOutsideAnAttemptChangeNothing) {
    using TScript = std::function<void(TVirtualLink&, TTransfer&)>;
    using TWire = std::function<QByteArray(const TRadioState&)>;
    // Each expected stream is built from the state after the script has run, because a write's
    // frames carry the image's stamped time.
    const TWire nothing = [](const TRadioState&) { return QByteArray(); };
    const TWire handshake = [](const TRadioState&) { return QByteArray("PROGRAM"); };
    const TWire refusedRead = [](const TRadioState&) { return QByteArray("PROGRAM") + Bytes({0x02}) + "E"; };
    const TWire wholeRead = [](const TRadioState&) { return ReadStream(); };
    const TWire wholeWrite = [this](const TRadioState& s) { return SafeWriteStream(s); };
    // Runs virtual time only until the first message appears, so a script can act while that
    // message is still showing.
    const auto untilMessage = [](TVirtualLink& link) {
        link.RunWhile([&] { return link.Messages.isEmpty(); });
    };
    const struct {
        const char* Name;
        bool Read;
        TSimFaults Faults;
        const char* Ident;
        TScript Script;
        TWire Sent;
        QList<TLinkMessage> Messages;
        TTransferResult Result;
        bool ImageRead; // the radio's data reached the image
        bool OkEnabled;
        bool Closed;
    } cases[] = {
        {"a line error before Ok starts no read",
         true,
         {},
         "TKPI",
         [](TVirtualLink& link, TTransfer& t) {
             link.At(0, [&] { return t.LineError(); });
             // Without Start, 3000 ms pass and not a byte is sent.
             link.RunUntil(3000);
         },
         nothing,
         {},
         TTransferResult::None,
         false,
         true,
         false},
        {"Ok 100 ms after a line error sends PROGRAM once",
         true,
         {},
         "TKPI",
         [](TVirtualLink& link, TTransfer& t) {
             link.At(0, [&] { return t.LineError(); });
             // Ok 100 ms after the line error starts exactly one full read; the earlier error
             // neither adds a PROGRAM nor fails the read.
             link.At(100, [&] { return t.Start(); });
             link.RunToEnd();
         },
         wholeRead,
         {TLinkMessage::ReadOk},
         TTransferResult::Success,
         true,
         false,
         true},
        {"a line error after ModError starts no read",
         true,
         {},
         "ABCD",
         [](TVirtualLink& link, TTransfer& t) {
             link.Start();
             link.RunToEnd();
             link.At(0, [&] { return t.LineError(); });
             // The line error comes after the refused read has sent E; it must not start another
             // read.
             link.RunUntil(link.Now() + 3000);
         },
         refusedRead,
         {TLinkMessage::ModError},
         TTransferResult::ModelRefused,
         false,
         false,
         false},
        {"a line error before Ok of a write tells nothing",
         false,
         {},
         "TKPI",
         [](TVirtualLink& link, TTransfer& t) {
             link.At(0, [&] { return t.LineError(); });
             link.RunUntil(3000);
         },
         nothing,
         {},
         TTransferResult::None,
         false,
         true,
         false},
        {"a line error after WriteOk is no failure",
         false,
         {},
         "TKPI",
         [](TVirtualLink& link, TTransfer& t) {
             link.Start();
             link.RunToEnd();
             link.At(0, [&] { return t.LineError(); });
             link.RunUntil(link.Now() + 3000);
         },
         wholeWrite,
         {TLinkMessage::WriteOk},
         TTransferResult::Success,
         false,
         true,
         false},
        {"a port failure told while ReadOk is open leaves the success",
         true,
         {},
         "TKPI",
         [&](TVirtualLink& link, TTransfer& t) {
             // AnswerDelayMs is raised so that the ReadOk message is still showing when PortFailed
             // arrives 10 ms after it appears.
             link.AnswerDelayMs = 1000;
             link.Start();
             untilMessage(link);
             link.At(10, [&] { return t.PortFailed(); });
             link.RunToEnd();
         },
         wholeRead,
         {TLinkMessage::ReadOk},
         TTransferResult::Success,
         true,
         false,
         true},
        {"a port failure after WriteOk is no failure",
         false,
         {},
         "TKPI",
         [](TVirtualLink& link, TTransfer& t) {
             link.Start();
             link.RunToEnd();
             link.At(0, [&] { return t.PortFailed(); });
             link.RunUntil(link.Now() + 3000);
         },
         wholeWrite,
         {TLinkMessage::WriteOk},
         TTransferResult::Success,
         false,
         true,
         false},
        {"after Close without Cancel, replies, errors and Ok are ignored",
         true,
         {},
         "TKPI",
         [](TVirtualLink& link, TTransfer& t) {
             // StopAtClose is cleared so that the run goes on after Close, letting late inputs
             // arrive.
             link.StopAtClose = false;
             link.Start();
             link.RunToEnd();
             link.Deliver(0, Bytes({0x06}));
             link.Deliver(5, QByteArray(12, '\x06'));
             link.At(10, [&] { return t.LineError(); });
             link.At(20, [&] { return t.Start(); });
             link.At(30, [&] { return t.PortLost(); });
             link.RunUntil(link.Now() + 3000);
         },
         wholeRead,
         {TLinkMessage::ReadOk},
         TTransferResult::Success,
         true,
         false,
         true},
        {"a line error after ComError starts no read, even without Cancel",
         true,
         {.NoAnswer = true},
         "TKPI",
         [this, untilMessage](TVirtualLink& link, TTransfer& t) {
             link.StopAtClose = false;
             link.Start();
             untilMessage(link);
             // The new radio would answer, so if the late line error started a read, Sent would
             // show more than the handshake.
             link.Radio = Radio(); // one that answers now
             link.At(10, [&] { return t.LineError(); });
             link.RunUntil(link.Now() + 5000);
         },
         handshake,
         {TLinkMessage::ComError},
         TTransferResult::LinkFailure,
         false,
         false,
         true},
        {"a failed write that enabled Ok and closed takes no Ok without Cancel",
         false,
         {.DropReplyBlock = 3},
         "TKPI",
         [](TVirtualLink& link, TTransfer& t) {
             link.StopAtClose = false;
             link.Start();
             link.RunToEnd();
             // After the failed write has enabled Ok and closed, a Start must still send nothing
             // more.
             link.At(0, [&] { return t.Start(); });
             link.RunUntil(link.Now() + 3000);
         },
         [this](const TRadioState& s) { return CheckStream() + WriteStream(s, RadioSerialBytes(), 4); },
         {TLinkMessage::ComError},
         TTransferResult::LinkFailure,
         false,
         true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        S.RadioImage = Before;
        // Resets the model per case, because a successful read case switches S to the radio's
        // model.
        SelectModel(S, Models, Bands, 247, true);
        TReadTransfer r(Models);
        TWriteTransfer w(S, Models, Bands, 0x5A);
        TTransfer& t = c.Read ? static_cast<TTransfer&>(r) : w;
        TVirtualLink link(t, S, Models, Bands);
        link.Radio = c.Read ? Radio(c.Faults, c.Ident) : WriteRadio(c.Faults, c.Ident);
        c.Script(link, t);

        EXPECT_EQ(link.Sent().toHex(), c.Sent(S).toHex());
        EXPECT_EQ(link.Messages, c.Messages);
        EXPECT_EQ(t.Result, c.Result);
        // The model name stands in for "the radio's data reached the image", since only a
        // completed read switches it.
        EXPECT_EQ(S.ModelName == QStringLiteral("Quellor(VHF)"), c.ImageRead);
        EXPECT_EQ(link.OkEnabled, c.OkEnabled);
        EXPECT_EQ(link.Closed, c.Closed);
        if (link.Closed && !link.Sends.isEmpty()) {
            EXPECT_LE(link.Sends.last().AtMs, link.ClosedAt) << "nothing is sent after Close";
        }
        // For reads, E may appear only as the very last send, so the loop stops one short of the
        // end.
        for (int i = 0; c.Read && i + 1 < link.Sends.size(); ++i) {
            EXPECT_NE(link.Sends[i].Bytes, QByteArray("E")) << "nothing is sent after End";
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Write: the check, the write exchange, the read-back

TEST_F(EngineTest, ASafeWriteChecksWritesKeepingTheRadiosSerialAndReadsBack) {
    // Image offset 20 is radio address 4. A changed byte shows the write sends the image, not what
    // the check read.
    S.RadioImage[20] = 0x42;
    const QByteArray fileSerial("FILE-SERIAL-0001");
    // The file's own serial goes to image offset 352, radio address 336, so that the test can tell
    // which serial is written.
    std::copy(fileSerial.begin(), fileSerial.end(), S.RadioImage.begin() + 352);
    TWriteTransfer t(S, Models, Bands, 0x5A);
    TVirtualLink link(t, S, Models, Bands);
    link.Radio = WriteRadio();
    link.Start();
    link.RunToEnd();

    EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::WriteOk});
    EXPECT_EQ(t.Result, TTransferResult::Success);
    EXPECT_EQ(t.Verify, TVerifyOutcome::Equal);
    EXPECT_EQ(link.Sent().toHex(), SafeWriteStream(S).toHex());
    // The image's model block ends up holding the identification and band code 247 that the check
    // found on the radio.
    EXPECT_EQ(ImageBytes(S, 336, 8), Bytes({'P', 'T', 'K', 'P', 'I', 247, 0, 0}));
    // The write time is stamped into image offsets 368..374, radio addresses 352..358, before the
    // frames are built.
    EXPECT_EQ(ImageBytes(S, 368, 7), Bytes({0xE8, 0x07, 5, 6, 7, 8, 9}));
    EXPECT_EQ(ImageBytes(S, 352, 16), fileSerial) << "the data keep their serial number";
    EXPECT_FALSE(S.Modified);

    // The radio holds the data but for its own serial number, and that is what was sent.
    QByteArray expected = ImageBytes(S, 16, 368);
    // Indices in `expected` are radio addresses, so 336..351 are the two serial blocks; they take
    // the radio's serial in place of the file's.
    expected.replace(336, 16, RadioSerialBytes());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(link.Radio->Memory().data()), 368).toHex(),
              expected.toHex());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(t.Sent.data()), 368).toHex(), expected.toHex());
    EXPECT_EQ(t.RadioSerial, QStringLiteral("QL24-0007"));
    EXPECT_EQ(t.WrittenSerial, QStringLiteral("QL24-0007"));
    // 0x57 is W. The frame carries the image bytes from offset 16, exactly as sent on the wire.
    EXPECT_EQ(t.WriteFrame(0), Bytes({0x57, 0, 0, 8}) + ImageBytes(S, 16, 8));
    // Address 360 = 0x0168, which gives the bytes 0x01, 0x68.
    EXPECT_EQ(t.WriteFrame(360), Bytes({0x57, 0x01, 0x68, 8}) + ImageBytes(S, 376, 8));
    // Without BackupBefore there is one backup, the written data, serial included.
    ASSERT_EQ(link.Backups.size(), 1);
    EXPECT_EQ(link.Backups[0].Kind, TBackupKind::Written);
    EXPECT_EQ(link.Backups[0].Memory.toHex(), expected.toHex());

    // Each exchange begins as the designed ones do: 450 ms, the queues flushed, 50 ms, PROGRAM.
    QList<qint64> ends;
    QList<qint64> handshakes;
    for (const auto& sent : link.Sends) {
        if (sent.Bytes == "E") {
            ends.append(sent.AtMs);
        } else if (sent.Bytes == "P") {
            handshakes.append(sent.AtMs);
        }
    }
    // Three exchanges, the check, the write and the read-back, each begin with P and end with E.
    ASSERT_EQ(ends.size(), 3);
    ASSERT_EQ(handshakes.size(), 3);
    EXPECT_EQ(handshakes[0], 500);
    // Each next exchange starts 500 ms after the previous End: the 450 ms pause plus 50 ms after
    // the flush.
    EXPECT_EQ(handshakes[1] - ends[0], 500);
    EXPECT_EQ(handshakes[2] - ends[1], 500);

    // One bar over the three exchanges, and a status line for each.
    EXPECT_EQ(link.ProgressMaximum, 3 + 46 + 46);
    EXPECT_EQ(*std::max_element(link.ProgressSteps.begin(), link.ProgressSteps.end()), 95);
    EXPECT_EQ(link.ProgressSteps.back(), 0);
    for (const char* status : {"Waiting", "Checking 1/3", "Checking 3/3", "Writing 1/46", "Writing 46/46",
                               "Verifying 46/46", "Done"}) {
        EXPECT_TRUE(link.Statuses.contains(QLatin1String(status))) << status;
    }
    // The window stays, ready for the next radio.
    EXPECT_FALSE(link.Closed);
    EXPECT_TRUE(link.OkEnabled);
}

TEST_F(EngineTest, TheCheckDecidesWhatToAsk) {
    TMacList models;
    RegisterModels(models);
    // An extra model with 8 channels, so that a forced write can still be refused after the
    // question.
    models.Add(std::make_unique<TMacType>(QStringLiteral("QX08"), QStringLiteral("Other 8"), 8));
    const struct {
        const char* Name;
        const char* Ident;
        std::uint8_t BandCode;
        QList<TLinkAnswer> Answers;
        QList<TLinkMessage> Messages;
        bool Writes;
        // An empty string means the field stays empty in the first question's details.
        const char* RadioModel; // the details of the first question
        const char* RadioBand;
    } cases[] = {
        {"the same model and band", "TKPI", 247, {}, {TLinkMessage::WriteOk}, true, "", ""},
        {"a VHF radio for UHF data, Yes",
         "TKPI",
         240,
         {TLinkAnswer::Yes},
         {TLinkMessage::Modforce, TLinkMessage::WriteOk},
         true,
         "Quellor(VHF)",
         ""},
        {"a VHF radio for UHF data, No",
         "TKPI",
         240,
         {TLinkAnswer::No},
         {TLinkMessage::Modforce},
         false,
         "Quellor(VHF)",
         ""},
        {"a band code of no model", "TKPI", 0x00, {TLinkAnswer::No}, {TLinkMessage::Modforce}, false, "", ""},
        {"another band of the model, Yes",
         "TKPI",
         244,
         {TLinkAnswer::Yes},
         {TLinkMessage::BandForce, TLinkMessage::WriteOk},
         true,
         "",
         "450 - 470MHz"},
        {"another band of the model, No",
         "TKPI",
         244,
         {TLinkAnswer::No},
         {TLinkMessage::BandForce},
         false,
         "",
         "450 - 470MHz"},
        {"an identification of no model: asked once",
         "ZZZZ",
         247,
         {TLinkAnswer::Yes},
         {TLinkMessage::Modforce, TLinkMessage::WriteOk},
         true,
         "",
         ""},
        {"a model of 8 channels: Yes, then ModError",
         "QX08",
         247,
         {TLinkAnswer::Yes},
         {TLinkMessage::Modforce, TLinkMessage::ModError},
         false,
         "Other 8",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        S.RadioImage = Before;
        TSimRadio::TMemory memory = WriteMemory();
        // The band code decides the case: 240 is another model, 244 another band of the same
        // model, 0 is no model, and 247 is a match.
        memory[0x145] = c.BandCode;
        TWriteTransfer t(S, models, Bands, 0x5A);
        TVirtualLink link(t, S, models, Bands);
        link.Radio = TSimRadio(memory, c.Ident, {});
        link.Answers = c.Answers;
        link.Start();
        link.RunToEnd();
        EXPECT_EQ(link.Messages, c.Messages);
        // Details exist only when a question was asked, so the same-model case skips these checks.
        if (!link.Details.isEmpty()) {
            EXPECT_EQ(link.Details[0].RadioModel, QLatin1String(c.RadioModel));
            EXPECT_EQ(link.Details[0].RadioBand, QLatin1String(c.RadioBand));
            // The file's band is checked only when the radio's band was reported.
            if (*c.RadioBand) {
                EXPECT_EQ(link.Details[0].FileBand, QStringLiteral("400 - 470MHz"));
            }
        }
        if (c.Writes) {
            EXPECT_EQ(t.Result, TTransferResult::Success);
            EXPECT_EQ(t.Verify, TVerifyOutcome::Equal);
            continue;
        }
        EXPECT_EQ(t.Result, TTransferResult::ModelRefused);
        EXPECT_FALSE(link.Closed);
        EXPECT_TRUE(link.Backups.isEmpty());
        if (c.Messages.last() == TLinkMessage::ModError) {
            // The write exchange's own check, as designed: nothing after the identification.
            EXPECT_EQ(link.Sent().toHex(), (CheckStream() + "PROGRAM" + Bytes({0x02})).toHex());
            EXPECT_FALSE(link.OkEnabled);
            continue;
        }
        // Refused after the check, which has ended with End: the radio is as it was, and Ok
        // may try the next one.
        EXPECT_EQ(link.Sent().toHex(), CheckStream().toHex());
        EXPECT_TRUE(link.OkEnabled);
        // Image offsets 368..374 are unchanged: no time is stamped when nothing is written.
        EXPECT_EQ(ImageBytes(S, 368, 7), QByteArray(reinterpret_cast<const char*>(Before.data()) + 368, 7))
            << "no write time without a write";
    }
}

TEST_F(EngineTest, TheRadioKeepsItsSerialUnlessTheFilesIsAskedFor) {
    const QByteArray fileSerial("FILE-SERIAL-0001");
    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "the file's serial" : "the radio's serial");
        S.RadioImage = Before;
        std::copy(fileSerial.begin(), fileSerial.end(), S.RadioImage.begin() + 352);
        TWriteOptions options;
        options.SerialFromFile = fromFile;
        TWriteTransfer t(S, Models, Bands, 0x5A, options);
        TVirtualLink link(t, S, Models, Bands);
        link.Radio = WriteRadio();
        link.Start();
        link.RunToEnd();
        const QByteArray serial = fromFile ? fileSerial : RadioSerialBytes();
        EXPECT_EQ(t.Verify, TVerifyOutcome::Equal);
        // Address 336 = 0x0150; the first serial block holds the serial's first eight bytes, the
        // second block at 0x0158 the rest.
        EXPECT_EQ(t.WriteFrame(336), Bytes({'W', 0x01, 0x50, 8}) + serial.left(8));
        EXPECT_EQ(t.WriteFrame(344), Bytes({'W', 0x01, 0x58, 8}) + serial.mid(8));
        // Radio addresses 336..351 end up holding whichever serial was sent.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(link.Radio->Memory().data()) + 336, 16), serial);
        EXPECT_EQ(t.RadioSerial, QStringLiteral("QL24-0007"));
        EXPECT_EQ(t.WrittenSerial,
                  fromFile ? QStringLiteral("FILE-SERIAL-0001") : QStringLiteral("QL24-0007"));
    }
}

TEST_F(EngineTest, BackUpBeforeWritingReadsTheWholeRadio) {
    TWriteOptions options;
    options.BackupBefore = true;
    TWriteTransfer t(S, Models, Bands, 0x5A, options);
    TVirtualLink link(t, S, Models, Bands);
    link.Radio = WriteRadio();
    // A snapshot of the radio's memory before the write, against which the first backup is
    // compared.
    const TSimRadio::TMemory before = link.Radio->Memory();
    link.Start();
    link.RunToEnd();
    EXPECT_EQ(t.Result, TTransferResult::Success);
    // With BackupBefore, a complete 46-block read takes the place of the three-block check.
    EXPECT_EQ(link.Sent().toHex(),
              (ReadStream() + WriteStream(S, RadioSerialBytes()) + ReadStream()).toHex());
    ASSERT_EQ(link.Backups.size(), 2);
    EXPECT_EQ(link.Backups[0].Kind, TBackupKind::BeforeWrite);
    EXPECT_EQ(link.Backups[0].Memory, QByteArray(reinterpret_cast<const char*>(before.data()), 368));
    EXPECT_EQ(link.Backups[1].Kind, TBackupKind::Written);
    // 46 blocks read before + 46 written + 46 read back = 138.
    EXPECT_EQ(link.ProgressMaximum, 46 * 3);
}

TEST_F(EngineTest, DataTheRadioMayNotTakeAreListedInAQuestion) {
    // 480 MHz lies outside the file's 400 - 470 MHz band, which gives the first problem.
    ASSERT_TRUE(StoreChannelField(S.RadioImage, 1, ChannelField::RxFreq, QStringLiteral("480.00000")));
    ASSERT_TRUE(StoreChannelField(S.RadioImage, 1, ChannelField::TxFreq, QStringLiteral("440.00000")));
    std::uint8_t* rec = S.RadioImage.data() + ChannelOffset(1);
    // Raw bytes are written straight into channel 1's record at bytes 8..11, bypassing
    // StoreChannelField; the tests expect them shown as "0.0" and "D999N".
    rec[8] = 0x00; // decode tone 0.0
    rec[9] = 0x00;
    rec[10] = 0x99; // encode tone D999N
    rec[11] = 0x89;
    // 446.00625 MHz lies inside the band, and the test expects no problem for channel 2.
    ASSERT_TRUE(StoreChannelField(S.RadioImage, 2, ChannelField::RxFreq, QStringLiteral("446.00625")));
    const struct {
        const char* Name;
        bool Accept;
        QList<TLinkAnswer> Answers;
        QList<TLinkMessage> Messages;
        TTransferResult Result;
    } cases[] = {
        {"No", false, {TLinkAnswer::No}, {TLinkMessage::DataForce}, TTransferResult::DataRefused},
        {"Yes",
         false,
         {TLinkAnswer::Yes},
         {TLinkMessage::DataForce, TLinkMessage::WriteOk},
         TTransferResult::Success},
        {"accepted beforehand", true, {}, {TLinkMessage::WriteOk}, TTransferResult::Success},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TWriteOptions options;
        options.AcceptData = c.Accept;
        TWriteTransfer t(S, Models, Bands, 0x5A, options);
        TVirtualLink link(t, S, Models, Bands);
        link.Radio = WriteRadio();
        link.Answers = c.Answers;
        link.Start();
        link.RunToEnd();
        EXPECT_EQ(link.Messages, c.Messages);
        EXPECT_EQ(t.Result, c.Result);
        if (c.Result == TTransferResult::DataRefused) {
            // A refused write sends only the check: the question is asked after the check and
            // before the write exchange.
            EXPECT_EQ(link.Sent(), CheckStream());
        }
        if (!c.Accept) {
            // The problems come in the order receive frequency, receive tone, transmit tone, each
            // with its value as text.
            const QList<TDataProblem>& data = link.Details[0].Data;
            ASSERT_EQ(data.size(), 3);
            EXPECT_EQ(data[0].What, TDataProblem::RxOutsideBand);
            EXPECT_EQ(data[0].Value, QStringLiteral("480.00000"));
            EXPECT_EQ(data[1].What, TDataProblem::RxTone);
            EXPECT_EQ(data[1].Value, QStringLiteral("0.0"));
            EXPECT_EQ(data[2].What, TDataProblem::TxTone);
            EXPECT_EQ(data[2].Value, QStringLiteral("D999N"));
            EXPECT_EQ(link.Details[0].FileBand, QStringLiteral("400 - 470MHz"));
        }
    }
}

TEST_F(EngineTest, TheReadBack) {
    const struct {
        const char* Name;
        TSimFaults Faults;
        bool NewPassword;
        QList<TLinkMessage> Messages;
        TTransferResult Result;
        TVerifyOutcome Verify;
    } cases[] = {
        {"the radio holds what was sent",
         {},
         false,
         {TLinkMessage::WriteOk},
         TTransferResult::Success,
         TVerifyOutcome::Equal},
        {"the password block is compared with the bytes sent",
         {},
         true,
         {TLinkMessage::WriteOk},
         TTransferResult::Success,
         TVerifyOutcome::Equal},
        {"one byte kept wrong",
         {.WrongByteBlock = 5},
         false,
         {TLinkMessage::VerifyFailed},
         TTransferResult::VerifyFailed,
         TVerifyOutcome::Differs},
        {"a radio that restarts for 3 s after End",
         {.RestartMs = 3000},
         false,
         {TLinkMessage::WriteOk},
         TTransferResult::Success,
         TVerifyOutcome::Equal},
        {"a radio that answers nothing after End",
         {.RestartMs = 60000},
         false,
         {TLinkMessage::NoReadBack},
         TTransferResult::NoReadBack,
         TVerifyOutcome::NoAnswer},
    };
    // An 8-byte new password written at image offset 8, where the write takes it from when
    // NewPasswordSet is on.
    const QByteArray newPassword("ab12    ");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        S.RadioImage = Before;
        S.NewPasswordSet = c.NewPassword;
        std::copy(newPassword.begin(), newPassword.end(), S.RadioImage.begin() + 8);
        TWriteTransfer t(S, Models, Bands, 0x5A);
        TVirtualLink link(t, S, Models, Bands);
        link.Radio = WriteRadio(c.Faults);
        link.Start();
        // The longer run limit lets the restart and no-answer cases reach their end.
        link.RunToEnd(60000);
        EXPECT_EQ(link.Messages, c.Messages);
        EXPECT_EQ(t.Result, c.Result);
        EXPECT_EQ(t.Verify, c.Verify);
        EXPECT_TRUE(link.OkEnabled);
        EXPECT_FALSE(link.Closed);
        // The End of the write exchange, and the read-back's handshakes after it.
        qint64 writeEnd = -1;
        int handshakes = 0;
        qint64 lastHandshake = -1;
        for (int i = 0, ends = 0; i < link.Sends.size(); ++i) {
            // The first E ends the check and the second ends the write exchange. Every P after
            // that belongs to the read-back.
            if (link.Sends[i].Bytes == "E" && ++ends == 2) {
                writeEnd = link.Sends[i].AtMs;
            } else if (writeEnd >= 0 && link.Sends[i].Bytes == "P") {
                ++handshakes;
                lastHandshake = link.Sends[i].AtMs;
            }
        }
        ASSERT_GE(writeEnd, 0);
        if (c.NewPassword) {
            // Radio address 328 is the password block. Its first byte is `'a' ^ 0x5A`, and each
            // later byte is XORed with the plain first byte 'a'.
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(t.Sent.data()) + 328, 8).toHex(),
                      Bytes({'a' ^ 0x5A, 'b' ^ 'a', '1' ^ 'a', '2' ^ 'a', ' ' ^ 'a', ' ' ^ 'a', ' ' ^ 'a',
                             ' ' ^ 'a'})
                          .toHex());
        }
        switch (c.Verify) {
        case TVerifyOutcome::Differs: {
            ASSERT_EQ(t.Differences.size(), 1);
            const TBlockDifference& d = t.Differences[0];
            // WrongByteBlock 5 gives address 5 * 8 = 40.
            EXPECT_EQ(d.Address, 40);
            // The radio keeps the first byte of that block with its lowest bit flipped; the other
            // seven bytes match.
            EXPECT_EQ(quint8(d.Read[0]), quint8(d.Sent[0]) ^ 0x01);
            EXPECT_EQ(d.Sent.mid(1), d.Read.mid(1));
            ASSERT_EQ(link.Details.size(), 1);
            EXPECT_EQ(link.Details[0].Differences.size(), 1);
            break;
        }
        case TVerifyOutcome::Equal:
            EXPECT_TRUE(t.Differences.isEmpty());
            if (c.Faults.RestartMs > 0) {
                // Tried again while the radio restarts, 50 ms after each 500 ms without an answer.
                EXPECT_GT(handshakes, 3);
                // The last handshake falls after the restart has ended but within one more try, so
                // the read-back kept retrying through the restart.
                EXPECT_GE(lastHandshake, writeEnd + c.Faults.RestartMs);
                EXPECT_LT(lastHandshake, writeEnd + c.Faults.RestartMs + 600);
            } else {
                EXPECT_EQ(handshakes, 1);
            }
            break;
        case TVerifyOutcome::NoAnswer:
            // Ten seconds after End, the last handshake's time limit ends the read-back.
            EXPECT_GE(link.MessageTimes[0], writeEnd + Clone::ReadBackMs);
            EXPECT_LE(link.MessageTimes[0], writeEnd + Clone::ReadBackMs + 600);
            break;
        case TVerifyOutcome::NotRun:
            break;
        }
    }
    // Cleared so that later code reading S sees no password set.
    S.NewPasswordSet = false;
}

TEST_F(EngineTest, WithoutVerifyTheWriteEndsAtEnd) {
    TWriteOptions options;
    options.Verify = false;
    TWriteTransfer t(S, Models, Bands, 0x5A, options);
    TVirtualLink link(t, S, Models, Bands);
    // The wrong byte goes unnoticed, because the write ends at End without a read-back.
    link.Radio = WriteRadio({.WrongByteBlock = 5});
    link.Start();
    link.RunToEnd();
    EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::WriteOk});
    EXPECT_EQ(t.Verify, TVerifyOutcome::NotRun);
    EXPECT_EQ(link.Sent().toHex(), (CheckStream() + WriteStream(S, RadioSerialBytes())).toHex());
    // 3 check blocks + 46 written, with no read-back steps.
    EXPECT_EQ(link.ProgressMaximum, 3 + 46);
}

TEST_F(EngineTest, AnotherWriteAfterWriteOkStampsTheTimeAgain) {
    TWriteTransfer t(S, Models, Bands, 0x5A);
    TVirtualLink link(t, S, Models, Bands);
    link.Radio = WriteRadio();
    link.Start();
    link.RunToEnd();
    ASSERT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::WriteOk});
    const int firstSends = int(link.Sends.size());

    // A new stamp for the second write; Start on the same link and transfer runs a whole new safe
    // write.
    link.StampTime = QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58));
    link.Start();
    link.RunToEnd();
    EXPECT_EQ(link.Messages, (QList<TLinkMessage>{TLinkMessage::WriteOk, TLinkMessage::WriteOk}));
    // The year is stored low byte first (0xE9, 0x07), then month, day, hour, minute and second as
    // single bytes.
    EXPECT_EQ(ImageBytes(S, 368, 7), Bytes({0xE9, 0x07, 12, 31, 23, 59, 58}));
    // SentFrom skips the first write's sends, so this compares only the second write's traffic.
    EXPECT_EQ(link.SentFrom(firstSends).toHex(), SafeWriteStream(S).toHex());
    // The radio's addresses 352..358 hold the same seven time bytes as image offsets 368..374.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(link.Radio->Memory().data()) + 352, 7),
              ImageBytes(S, 368, 7));
}

TEST_F(EngineTest, ThePasswordBlockCarriesTheScrambledNewPassword) {
    const QByteArray newPassword("ab12    ");
    std::copy(newPassword.begin(), newPassword.end(), S.RadioImage.begin() + 8);
    // The image's own password block, radio address 328, gets recognisable bytes. Sent unchanged
    // when no new password is set.
    for (int i = 344; i < 352; ++i) {
        S.RadioImage[std::size_t(i)] = std::uint8_t(0x30 + i - 344);
    }
    for (const bool set : {true, false}) {
        SCOPED_TRACE(set);
        S.NewPasswordSet = set;
        const TRadioImage image = S.RadioImage;
        TWriteTransfer t(S, Models, Bands, 0x5A);
        TVirtualLink link(t, S, Models, Bands);
        link.Radio = WriteRadio();
        link.Start();
        link.RunToEnd();
        QByteArray frame;
        for (const auto& s : link.Sends) {
            // The match keeps the last frame addressed to 0x0148 = 328. Read requests begin with
            // R, so only the write frame matches.
            if (s.Bytes.startsWith(Bytes({0x57, 0x01, 0x48}))) {
                frame = s.Bytes;
            }
        }
        const QByteArray data = set ? Bytes({'a' ^ 0x5A, 'b' ^ 'a', '1' ^ 'a', '2' ^ 'a', ' ' ^ 'a',
                                             ' ' ^ 'a', ' ' ^ 'a', ' ' ^ 'a'})
                                    : Bytes({0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37});
        EXPECT_EQ(frame.toHex(), (Bytes({0x57, 0x01, 0x48, 0x08}) + data).toHex());
        // The image never takes the scrambled bytes; only the frame carries them.
        EXPECT_EQ(ImageBytes(S, 344, 8), QByteArray(reinterpret_cast<const char*>(image.data()) + 344, 8));
    }
    S.NewPasswordSet = false;
}

TEST_F(EngineTest, WriteFailures) {
    {
        SCOPED_TRACE("a line error: ComError once, the window stays with Ok disabled");
        TWriteTransfer t(S, Models, Bands, 0x5A);
        TVirtualLink link(t, S, Models, Bands);
        link.Radio = WriteRadio();
        link.Start();
        // The errors fall while ByteIndex is still below 10, early in the first exchange.
        link.RunWhile([&] { return t.ByteIndex < 10; });
        link.At(0, [&] { return t.LineError(); });
        // A second line error 5 ms after the first must not add a second ComError.
        link.At(5, [&] { return t.LineError(); });
        link.RunToEnd();
        EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::ComError});
        EXPECT_FALSE(link.Closed);
        EXPECT_FALSE(link.OkEnabled);
        // After ComError the transfer is at rest, so nothing further is pending.
        EXPECT_TRUE(t.AtRest());
    }
    {
        SCOPED_TRACE("a frame not acknowledged: ComError, Ok enabled, the window closes");
        TWriteTransfer t(S, Models, Bands, 0x5A);
        TVirtualLink link(t, S, Models, Bands);
        link.Radio = WriteRadio({.DropReplyBlock = 7});
        link.Start();
        link.RunToEnd();
        EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::ComError});
        EXPECT_EQ(link.MessageTimes.first() - link.Sends.last().AtMs, Clone::TryTimeMs);
        EXPECT_TRUE(link.OkEnabled);
        EXPECT_TRUE(link.Closed);
        // The last frame sent is for block 7, address 0x0038 = 56 = 7 * 8, whose reply was
        // dropped.
        EXPECT_EQ(link.Sends.last().Bytes.left(3), Bytes({0x57, 0x00, 0x38}));
    }
    {
        SCOPED_TRACE("no answer to the check: ComError 2.5 s after the time limit, the window closes");
        TWriteTransfer t(S, Models, Bands, 0x5A);
        TVirtualLink link(t, S, Models, Bands);
        link.Radio = WriteRadio({.NoAnswer = true});
        link.Start();
        link.RunToEnd();
        EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::ComError});
        // With no answer the check never gets past PROGRAM.
        EXPECT_EQ(link.Sent(), QByteArray("PROGRAM"));
        // The 500 ms limit from the first P plus 2.5 s gives the message at 3000 ms after it.
        EXPECT_EQ(link.MessageTimes.first() - link.Sends.first().AtMs, 500 + 2500);
        EXPECT_TRUE(link.Closed);
    }
}

// One radio of a batch: no message, no question, no closing; the result is all it tells.
TEST_F(EngineTest, AQuietWriteForABatch) {
    // DoneSerials lists the serials already written in the batch. AnswerYes answers the band
    // question in advance, and Sent is the total byte count.
    const struct {
        const char* Name;
        TSimFaults Faults;
        std::uint8_t BandCode;
        bool AnswerYes;
        QStringList Done;
        TTransferResult Result;
        int Sent; // bytes sent
    } cases[] = {
        {"written",
         {},
         247,
         false,
         {QStringLiteral("QL24-0006")},
         TTransferResult::Success,
         int(SafeWriteStream(S).size())},
        {"a serial written before in this batch",
         {},
         247,
         false,
         {QStringLiteral("QL24-0007")},
         TTransferResult::AlreadyDone,
         int(CheckStream().size())},
        {"another model, refused",
         {},
         240,
         false,
         {},
         TTransferResult::ModelRefused,
         int(CheckStream().size())},
        {"another band, forced", {}, 244, true, {}, TTransferResult::Success, int(SafeWriteStream(S).size())},
        {"no answer", {.NoAnswer = true}, 247, false, {}, TTransferResult::LinkFailure, 7},
        {"a frame not acknowledged",
         {.DropReplyBlock = 7},
         247,
         false,
         {},
         TTransferResult::LinkFailure,
         int(CheckStream().size() + WriteStream(S, RadioSerialBytes(), 8).size())},
        {"a byte kept wrong",
         {.WrongByteBlock = 30},
         247,
         false,
         {},
         TTransferResult::VerifyFailed,
         int(SafeWriteStream(S).size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        S.RadioImage = Before;
        TWriteOptions options;
        options.Quiet = true;
        options.AnswerYes = c.AnswerYes;
        options.DoneSerials = c.Done;
        TWriteTransfer t(S, Models, Bands, 0x5A, options);
        TVirtualLink link(t, S, Models, Bands);
        TSimRadio::TMemory memory = WriteMemory();
        memory[0x145] = c.BandCode;
        link.Radio = TSimRadio(memory, "TKPI", c.Faults);
        link.Start();
        link.RunToEnd();
        EXPECT_TRUE(t.Finished());
        EXPECT_EQ(t.Result, c.Result);
        EXPECT_TRUE(link.Messages.isEmpty());
        EXPECT_FALSE(link.Closed);
        EXPECT_EQ(link.Sent().size(), c.Sent);
        // A failure ends the attempt at once: no 2.5 s before a message nobody sees.
        EXPECT_LE(link.Now() - link.Sends.last().AtMs, 600);
    }
}

// ---------------------------------------------------------------------------------------------
// Probe

TEST_F(EngineTest, AProbeSaysWhetherARadioAnswers) {
    const struct {
        const char* Name;
        std::optional<TSimRadio> Radio;
        bool Present;
        QByteArray Sent;
        qint64 Ends; // when the probe has ended
    } cases[] = {
        {"a radio", WriteRadio(), true, QByteArray("PROGRAM") + Bytes({0x02, 0x06}) + "E", -1},
        {"nothing", std::nullopt, false, QByteArray("PROGRAM"), 50 + 500},
        {"a radio that says no more than the acknowledge", WriteRadio({.ShortIdent = 0}), true,
         QByteArray("PROGRAM") + Bytes({0x02}) + "E", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TProbeTransfer t;
        TVirtualLink link(t, S, Models, Bands);
        link.Radio = c.Radio;
        link.Start();
        // The line error at 30 ms, before any byte is sent, must not end or restart the probe.
        link.At(30, [&] { return t.LineError(); }); // a radio being plugged in
        link.RunToEnd();
        EXPECT_TRUE(t.Finished());
        EXPECT_EQ(t.Present, c.Present);
        EXPECT_EQ(t.Result, c.Present ? TTransferResult::Success : TTransferResult::LinkFailure);
        EXPECT_EQ(link.Sent().toHex(), c.Sent.toHex());
        EXPECT_TRUE(link.Messages.isEmpty());
        EXPECT_FALSE(link.Closed);
        EXPECT_EQ(S.RadioImage, Before);
        if (c.Ends >= 0) {
            EXPECT_EQ(link.Now(), c.Ends);
        } else {
            // A present radio's probe ends before 600 ms.
            EXPECT_LT(link.Now(), 600);
        }
    }
}

// Output byte 0 is `in[0] ^ key`, and each later byte i is `in[i] ^ in[0]`. For example, in the
// last case 0x01 ^ 0xA5 = 0xA4, 0x02 ^ 0x01 = 0x03 and 0x08 ^ 0x01 = 0x09.
TEST(ScramblePasswordTest, FirstByteWithTheKeyTheRestWithThePlainFirstByte) {
    const struct {
        const char* In;
        std::uint8_t Key;
        const char* Out;
    } cases[] = {
        {"0000000000000000", 0x5A, "5a00000000000000"},
        {"4142434420202020", 0x5A, "1b03020561616161"},
        {"ffffffffffffffff", 0x00, "ff00000000000000"},
        {"0102030405060708", 0xA5, "a403020504070609"},
    };
    for (const auto& c : cases) {
        const QByteArray in = QByteArray::fromHex(c.In);
        std::uint8_t out[8];
        // The input is 8 bytes and `out` holds 8; the output is compared as exactly eight bytes of
        // hex.
        ScramblePassword(reinterpret_cast<const std::uint8_t*>(in.constData()), out, c.Key);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out), 8).toHex(), QByteArray(c.Out)) << c.In;
    }
}

} // namespace
