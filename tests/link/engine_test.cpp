// The read and write transfers in virtual time against the radio's protocol model: frames, time
// limits, faults, and what reaches the image.
#include "virtuallink.h"

#include "model/catalogue.h"
#include "model/image.h"
#include "model/state.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values) {
        b.append(char(v));
    }
    return b;
}

QByteArray ImageBytes(const TRadioState& s, int from, int count) {
    return QByteArray(reinterpret_cast<const char*>(s.RadioImage.data()) + from, count);
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterBands(Bands);
        RegisterModels(Models);
        SelectModel(S, Models, Bands, 247, true); // UHF, 400 - 470MHz
        ResetImage(S, Bands, QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
        // Bytes no transfer may touch, and bytes a read must clear.
        for (int i = 0; i < 16; ++i) {
            S.RadioImage[std::size_t(i)] = std::uint8_t(0xA0 + i);
            S.RadioImage[std::size_t(432 + i)] = std::uint8_t(0xC0 + i);
        }
        for (int i = 384; i < 432; ++i) {
            S.RadioImage[std::size_t(i)] = 0x77;
        }
        S.Modified = false;
        Before = S.RadioImage;

        for (int i = 0; i < TSimRadio::MemorySize; ++i) {
            Memory[std::size_t(i)] = std::uint8_t(i * 7 + 3);
        }
        const std::uint8_t model[] = {'P', 'T', 'K', 'P', 'I', 240, 0, 0}; // VHF, 150 - 174MHz
        std::copy(std::begin(model), std::end(model), Memory.begin() + 0x140);
        const QByteArray settings = QByteArray::fromHex("01010000090101010001FFFF210103FF01050106");
        std::copy(settings.begin(), settings.end(), Memory.begin() + 0x120); // radio address of SettingsArea
        // Byte 0x124 (VOX gain) is out of range: a read normalises it to 4.
    }

    TSimRadio Radio(const TSimFaults& faults = {}, const std::string& ident = "TKPI") const {
        return TSimRadio(Memory, ident, faults);
    }

    // The bytes a complete read sends.
    static QByteArray ReadStream() {
        QByteArray b = QByteArray("PROGRAM") + Bytes({0x02, 0x06});
        for (int a = 0; a < 368; a += 8) {
            b += Bytes({'R', a >> 8, a & 0xFF, 8, 0x06});
        }
        return b + "E";
    }

    // The bytes a write of the image of `s` sends: the first `blocks` frames, End after the last.
    static QByteArray WriteStream(const TRadioState& s, int blocks = Clone::BlockCount) {
        QByteArray b = QByteArray("PROGRAM") + Bytes({0x02, 0x06});
        for (int a = 0; a < blocks * Clone::BlockSize; a += Clone::BlockSize) {
            b += Bytes({'W', a >> 8, a & 0xFF, 8}) + ImageBytes(s, 16 + a, 8);
        }
        return blocks == Clone::BlockCount ? b + "E" : b;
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
    TVirtualLink link(t, S, Models, Bands);
    link.Radio = Radio();
    link.Start();
    link.RunToEnd();

    EXPECT_EQ(link.Sent().toHex(), ReadStream().toHex());
    EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::ReadOk});
    EXPECT_TRUE(t.ReadDone);
    EXPECT_TRUE(link.Closed);
    EXPECT_EQ(t.Result, TTransferResult::Success);

    for (int i = 0; i < 368; ++i) {
        const std::uint8_t expected = i == 0x124 ? 4 : Memory[std::size_t(i)];
        ASSERT_EQ(S.RadioImage[std::size_t(16 + i)], expected) << "image offset " << 16 + i;
    }
    for (int i = 384; i < 432; ++i) {
        ASSERT_EQ(S.RadioImage[std::size_t(i)], 0) << i;
    }
    EXPECT_EQ(ImageBytes(S, 0, 16), QByteArray(reinterpret_cast<const char*>(Before.data()), 16));
    EXPECT_EQ(ImageBytes(S, 432, 16), QByteArray(reinterpret_cast<const char*>(Before.data()) + 432, 16));
    EXPECT_EQ(S.ModelName, QStringLiteral("Quellor(VHF)"));
    EXPECT_EQ(S.BandText, QStringLiteral("150 - 174MHz"));

    // One progress step per block, the bar full at the end.
    EXPECT_EQ(link.ProgressSteps.front(), 0);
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
        EXPECT_EQ(link.Sends[i].Bytes, QByteArray(1, "PROGRAM"[i]));
        EXPECT_EQ(link.Sends[i].AtMs, 500 + 2 * i);
    }
    // The acknowledge comes 1 ms after the last byte; the request 5 ms after that.
    EXPECT_EQ(link.Sends[7].Bytes, Bytes({0x02}));
    EXPECT_EQ(link.Sends[7].AtMs, 512 + 1 + 5);
    EXPECT_EQ(link.ClosedAt - link.MessageTimes.last(), Clone::CloseTimeMs);
    EXPECT_GE(link.FlushInputs, 1);
}

TEST_F(EngineTest, HandshakeAndIdentificationFaults) {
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
        S.RadioImage = Before;
        TReadTransfer t(Models);
        TVirtualLink link(t, S, Models, Bands);
        link.Radio = Radio(c.Faults);
        link.Start();
        link.RunToEnd();
        if (c.Succeeds) {
            EXPECT_TRUE(t.ReadDone);
            EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::ReadOk});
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
    t.RxBuffer[1] = Clone::Ack; // left from an earlier reply
    link.Start();
    link.RunUntil(520);
    ASSERT_EQ(link.Sent(), QByteArray("PROGRAM"));
    link.Deliver(0, Bytes({0x00}));
    link.RunToEnd();
    EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::ComError});
    EXPECT_EQ(link.Sent(), QByteArray("PROGRAM"));
}

TEST_F(EngineTest, UnknownModelEndsWithEndAndModErrorAndLeavesTheImage) {
    TReadTransfer t(Models);
    TVirtualLink link(t, S, Models, Bands);
    link.Radio = Radio({}, "ABCD");
    link.Start();
    link.RunToEnd();

    EXPECT_EQ(link.Sent(), QByteArray("PROGRAM") + Bytes({0x02}) + "E");
    EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::ModError});
    EXPECT_EQ(t.Result, TTransferResult::ModelRefused);
    EXPECT_EQ(S.RadioImage, Before);
    EXPECT_FALSE(S.Modified);
    EXPECT_FALSE(link.OkEnabled);
    EXPECT_FALSE(link.Closed);
    // Bytes that still come (an acknowledge of End) change nothing.
    link.Deliver(0, Bytes({0x06}));
    link.Deliver(10, QByteArray(20, '\x06'));
    link.RunUntil(link.Now() + 1000);
    EXPECT_EQ(link.Messages.size(), 1);
    EXPECT_EQ(link.Sent().size(), 9);
}

TEST_F(EngineTest, DataRepliesUpToFortyEightBytesAreTakenLongerOnesStall) {
    for (const int extra : {1, 20, 36, 37}) {
        SCOPED_TRACE(extra);
        S.RadioImage = Before;
        TReadTransfer t(Models);
        TVirtualLink link(t, S, Models, Bands);
        link.Radio = Radio({.ExtraReplyBytes = extra});
        link.Start();
        link.RunToEnd();
        if (12 + extra <= Clone::RxLimit) {
            EXPECT_TRUE(t.ReadDone);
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
        EXPECT_FALSE(link.Sent().endsWith('E'));
    }
}

TEST_F(EngineTest, TheFirstLineErrorRestartsSilentlyTheSecondEndsInComError) {
    TReadTransfer t(Models);
    TVirtualLink link(t, S, Models, Bands);
    link.Radio = Radio();
    link.Start();
    link.RunWhile([&] { return t.ByteIndex < 80; });
    const qint64 firstError = link.Now();
    link.At(0, [&] { return t.LineError(); });
    link.RunWhile([&] { return t.Stage != 1; });
    // No message; a whole new attempt 500 ms later: its own 450 + 50 ms, then the handshake.
    EXPECT_TRUE(link.Messages.isEmpty());
    const int restart = int(link.Sends.size()) - 1;
    EXPECT_EQ(link.Sends[restart].Bytes, QByteArray("P"));
    EXPECT_EQ(link.Sends[restart].AtMs, firstError + 500 + 450 + 50);

    link.RunWhile([&] { return t.Stage != 3 || t.ByteIndex < 40; });
    const qint64 secondError = link.Now();
    link.At(0, [&] { return t.LineError(); });
    link.RunToEnd();
    EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::ComError});
    EXPECT_EQ(link.MessageTimes.first(), secondError + Clone::TryTimeMs);
    EXPECT_EQ(S.RadioImage, Before);
    EXPECT_TRUE(link.Closed);
}

TEST_F(EngineTest, AStreamOfLineErrorsDoesNotHoldOffTheEnd) {
    TReadTransfer t(Models);
    TVirtualLink link(t, S, Models, Bands);
    link.Radio = Radio();
    t.FirstAttempt = false; // the restart was used up
    link.Start();
    link.RunWhile([&] { return t.ByteIndex < 80; });
    const qint64 first = link.Now();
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
        TWriteTransfer w(S, Models, 0x5A);
        TTransfer& t = read ? static_cast<TTransfer&>(r) : w;
        TVirtualLink link(t, S, Models, Bands);
        link.Radio = Radio({.HangUpBlock = 20});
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
    const qsizetype sent = link.Sent().size();
    t.Cancel();
    link.RunUntil(link.Now() + 5000);
    EXPECT_EQ(link.Sent().size(), sent);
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
    const TWire nothing = [](const TRadioState&) { return QByteArray(); };
    const TWire handshake = [](const TRadioState&) { return QByteArray("PROGRAM"); };
    const TWire refusedRead = [](const TRadioState&) { return QByteArray("PROGRAM") + Bytes({0x02}) + "E"; };
    const TWire wholeRead = [](const TRadioState&) { return ReadStream(); };
    const TWire wholeWrite = [](const TRadioState& s) { return WriteStream(s); };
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
             link.At(0, [&] { return t.Start(); });
             link.RunUntil(link.Now() + 3000);
         },
         [](const TRadioState& s) { return WriteStream(s, 4); },
         {TLinkMessage::ComError},
         TTransferResult::LinkFailure,
         false,
         true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        S.RadioImage = Before;
        SelectModel(S, Models, Bands, 247, true);
        TReadTransfer r(Models);
        TWriteTransfer w(S, Models, 0x5A);
        TTransfer& t = c.Read ? static_cast<TTransfer&>(r) : w;
        TVirtualLink link(t, S, Models, Bands);
        link.Radio = Radio(c.Faults, c.Ident);
        c.Script(link, t);

        EXPECT_EQ(link.Sent().toHex(), c.Sent(S).toHex());
        EXPECT_EQ(link.Messages, c.Messages);
        EXPECT_EQ(t.Result, c.Result);
        EXPECT_EQ(S.ModelName == QStringLiteral("Quellor(VHF)"), c.ImageRead);
        EXPECT_EQ(link.OkEnabled, c.OkEnabled);
        EXPECT_EQ(link.Closed, c.Closed);
        if (link.Closed && !link.Sends.isEmpty()) {
            EXPECT_LE(link.Sends.last().AtMs, link.ClosedAt) << "nothing is sent after Close";
        }
        for (int i = 0; i + 1 < link.Sends.size(); ++i) {
            EXPECT_NE(link.Sends[i].Bytes, QByteArray("E")) << "nothing is sent after End";
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Write

TEST_F(EngineTest, WriteOfTheSameModelSendsTheImageWithModelBytesAndWriteTime) {
    S.RadioImage[20] = 0x42;
    TWriteTransfer t(S, Models, 0x5A);
    TVirtualLink link(t, S, Models, Bands);
    link.Radio = Radio();
    link.Start();
    link.RunToEnd();

    EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::WriteOk});
    EXPECT_EQ(ImageBytes(S, 336, 8), Bytes({'P', 'T', 'K', 'P', 'I', 247, 0, 0}));
    EXPECT_EQ(ImageBytes(S, 368, 7), Bytes({0xE8, 0x07, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(S.Modified);

    QByteArray expected = QByteArray("PROGRAM") + Bytes({0x02, 0x06});
    for (int a = 0; a < 368; a += 8) {
        expected += Bytes({'W', a >> 8, a & 0xFF, 8}) + ImageBytes(S, 16 + a, 8);
    }
    expected += "E";
    EXPECT_EQ(link.Sent().toHex(), expected.toHex());
    EXPECT_EQ(t.WriteFrame(0), Bytes({0x57, 0, 0, 8}) + ImageBytes(S, 16, 8));
    EXPECT_EQ(t.WriteFrame(360), Bytes({0x57, 0x01, 0x68, 8}) + ImageBytes(S, 376, 8));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(link.Radio->Memory().data()), 368),
              ImageBytes(S, 16, 368));

    // The window stays, ready for the next radio.
    EXPECT_FALSE(link.Closed);
    EXPECT_TRUE(link.OkEnabled);
    EXPECT_EQ(link.ProgressSteps.back(), 0);
    EXPECT_EQ(link.ProgressSteps[link.ProgressSteps.size() - 2], Clone::ProgressMaximum);
}

TEST_F(EngineTest, AnotherWriteAfterWriteOkStampsTheTimeAgain) {
    TWriteTransfer t(S, Models, 0x5A);
    TVirtualLink link(t, S, Models, Bands);
    link.Radio = Radio();
    link.Start();
    link.RunToEnd();
    ASSERT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::WriteOk});
    const int firstSends = int(link.Sends.size());

    link.StampTime = QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58));
    link.Start();
    link.RunToEnd();
    EXPECT_EQ(link.Messages, (QList<TLinkMessage>{TLinkMessage::WriteOk, TLinkMessage::WriteOk}));
    EXPECT_EQ(ImageBytes(S, 368, 7), Bytes({0xE9, 0x07, 12, 31, 23, 59, 58}));
    EXPECT_EQ(link.SentFrom(firstSends).size(), link.Sent().size() - link.SentFrom(firstSends).size());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(link.Radio->Memory().data()) + 352, 7),
              ImageBytes(S, 368, 7));
}

TEST_F(EngineTest, TheRadiosIdentificationDecidesWhetherToAsk) {
    // A catalogue with models of other identifications: one with 16 channels like ours, one with 8.
    TMacList models;
    RegisterModels(models);
    models.Add(std::make_unique<TMacType>(QStringLiteral("QX16"), QStringLiteral("Other 16"), 16));
    models.Add(std::make_unique<TMacType>(QStringLiteral("QX08"), QStringLiteral("Other 8"), 8));
    const struct {
        const char* Ident;
        QList<TLinkAnswer> Answers;
        QList<TLinkMessage> Messages;
        bool Writes;
    } cases[] = {
        {"TKPI", {}, {TLinkMessage::WriteOk}, true},
        {"ZZZZ", {TLinkAnswer::Yes}, {TLinkMessage::Modforce, TLinkMessage::WriteOk}, true},
        {"ZZZZ", {TLinkAnswer::No}, {TLinkMessage::Modforce}, false},
        {"QX16", {TLinkAnswer::Yes}, {TLinkMessage::Modforce, TLinkMessage::WriteOk}, true},
        {"QX16", {TLinkAnswer::No}, {TLinkMessage::Modforce}, false},
        {"QX08", {}, {TLinkMessage::ModError}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Ident);
        S.RadioImage = Before;
        TWriteTransfer t(S, models, 0x5A);
        TVirtualLink link(t, S, models, Bands);
        link.Radio = TSimRadio(Memory, c.Ident, {});
        link.Answers = c.Answers;
        link.Start();
        link.RunToEnd();
        EXPECT_EQ(link.Messages, c.Messages);
        if (c.Writes) {
            EXPECT_EQ(t.Result, TTransferResult::Success);
            continue;
        }
        // Nothing after the identification request: no acknowledge, no End.
        EXPECT_EQ(link.Sent(), QByteArray("PROGRAM") + Bytes({0x02}));
        EXPECT_EQ(t.Result, TTransferResult::ModelRefused);
        EXPECT_FALSE(link.OkEnabled);
        EXPECT_FALSE(link.Closed);
        EXPECT_EQ(ImageBytes(S, 368, 7), QByteArray(reinterpret_cast<const char*>(Before.data()) + 368, 7))
            << "no write time without a write";
        // Another identification reply asks nothing again and sends nothing.
        link.Deliver(0, QByteArray(16, '\x06'));
        link.RunUntil(link.Now() + 1000);
        EXPECT_EQ(link.Messages, c.Messages);
        EXPECT_EQ(link.Sent(), QByteArray("PROGRAM") + Bytes({0x02}));
    }
}

TEST_F(EngineTest, ThePasswordBlockCarriesTheScrambledNewPassword) {
    const QByteArray newPassword("ab12    ");
    std::copy(newPassword.begin(), newPassword.end(), S.RadioImage.begin() + 8);
    for (int i = 344; i < 352; ++i) {
        S.RadioImage[std::size_t(i)] = std::uint8_t(0x30 + i - 344);
    }
    for (const bool set : {true, false}) {
        SCOPED_TRACE(set);
        S.NewPasswordSet = set;
        const TRadioImage image = S.RadioImage;
        TWriteTransfer t(S, Models, 0x5A);
        TVirtualLink link(t, S, Models, Bands);
        link.Radio = Radio();
        link.Start();
        link.RunToEnd();
        QByteArray frame;
        for (const auto& s : link.Sends) {
            if (s.Bytes.startsWith(Bytes({0x57, 0x01, 0x48}))) {
                frame = s.Bytes;
            }
        }
        const QByteArray data = set ? Bytes({'a' ^ 0x5A, 'b' ^ 'a', '1' ^ 'a', '2' ^ 'a', ' ' ^ 'a',
                                             ' ' ^ 'a', ' ' ^ 'a', ' ' ^ 'a'})
                                    : Bytes({0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37});
        EXPECT_EQ(frame.toHex(), (Bytes({0x57, 0x01, 0x48, 0x08}) + data).toHex());
        EXPECT_EQ(ImageBytes(S, 344, 8), QByteArray(reinterpret_cast<const char*>(image.data()) + 344, 8));
    }
}

TEST_F(EngineTest, WriteFailures) {
    {
        SCOPED_TRACE("a line error: ComError once, the window stays with Ok disabled");
        TWriteTransfer t(S, Models, 0x5A);
        TVirtualLink link(t, S, Models, Bands);
        link.Radio = Radio();
        link.Start();
        link.RunWhile([&] { return t.ByteIndex < 10; });
        link.At(0, [&] { return t.LineError(); });
        link.At(5, [&] { return t.LineError(); });
        link.RunToEnd();
        EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::ComError});
        EXPECT_FALSE(link.Closed);
        EXPECT_FALSE(link.OkEnabled);
        EXPECT_TRUE(t.AtRest());
    }
    {
        SCOPED_TRACE("a frame not acknowledged: ComError, Ok enabled, the window closes");
        TWriteTransfer t(S, Models, 0x5A);
        TVirtualLink link(t, S, Models, Bands);
        link.Radio = Radio({.DropReplyBlock = 7});
        link.Start();
        link.RunToEnd();
        EXPECT_EQ(link.Messages, QList<TLinkMessage>{TLinkMessage::ComError});
        EXPECT_EQ(link.MessageTimes.first() - link.Sends.last().AtMs, Clone::TryTimeMs);
        EXPECT_TRUE(link.OkEnabled);
        EXPECT_TRUE(link.Closed);
        EXPECT_EQ(link.Sends.last().Bytes.left(3), Bytes({0x57, 0x00, 0x38}));
    }
}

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
        ScramblePassword(reinterpret_cast<const std::uint8_t*>(in.constData()), out, c.Key);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out), 8).toHex(), QByteArray(c.Out)) << c.In;
    }
}

} // namespace
