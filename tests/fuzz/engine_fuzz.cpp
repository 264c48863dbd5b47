// The transfers fed a sequence of events (bytes, plausible replies, timers, line and port errors,
// answers, Cancel) in virtual time, with the invariants the windows and the radio rely on.
#include "fuzzsupport.h"

#include "link/engine.h"
#include "model/catalogue.h"
#include "model/image.h"
#include "model/state.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include <QDateTime>

namespace {

// ENGINE_FUZZ_TRACE=1 prints every input and action, for reading a failing input.
const bool Trace = std::getenv("ENGINE_FUZZ_TRACE") != nullptr;

// The input, read a byte at a time; zeros once it runs out.
class TInputBytes {
public:
    TInputBytes(const std::uint8_t* data, std::size_t size) : Data(data), Size(size) {}
    bool Empty() const { return Pos >= Size; }
    std::uint8_t Next() { return Pos < Size ? Data[Pos++] : 0; }
    QByteArray Take(std::size_t n) {
        QByteArray b;
        while (n-- > 0 && !Empty()) {
            b.append(char(Next()));
        }
        return b;
    }

private:
    const std::uint8_t* Data;
    std::size_t Size;
    std::size_t Pos = 0;
};

struct TCatalogue {
    TFrqList Bands;
    TMacList Models;
    TCatalogue() {
        RegisterBands(Bands);
        RegisterModels(Models);
    }
};

const TCatalogue& Catalogue() {
    static const TCatalogue catalogue;
    return catalogue;
}

// Drives one transfer: carries out its actions in virtual time, plays a radio whose memory the
// writes change, and checks every answer of the transfer.
class TDriver {
public:
    TDriver(TTransfer& transfer, TWriteTransfer* write, TReadTransfer* read)
        : T(transfer), Write(write), Read(read) {
        for (int a = 0; a < Clone::TransferSize; ++a) {
            Memory[std::size_t(a)] = std::uint8_t(a * 13 + 5);
        }
    }

    void Start() {
        StartPending = true;
        Feed([&] { return T.Start(); });
    }
    void Bytes(const QByteArray& bytes) {
        FedInExchange += bytes;
        Feed([&] { return T.Received(bytes); });
    }
    // The 16-byte identification reply of a model of the catalogue.
    void IdentReply(std::uint8_t which) {
        const TMacList& models = Catalogue().Models;
        const TMacType* model = models.Items(which % models.Count());
        QByteArray reply(Clone::IdentReplySize, '\0');
        reply[0] = 'P';
        const QByteArray ident = model->Ident.toLatin1().left(4);
        reply.replace(1, ident.size(), ident);
        Bytes(reply);
    }
    // The reply to the last read request, from the radio's memory; `spoil` alters a byte.
    void DataReply(std::uint8_t spoil) {
        const int a = Outstanding >= 0 ? Outstanding : 0;
        QByteArray reply;
        reply.append(char(Clone::WriteCommand));
        reply.append(char(a >> 8));
        reply.append(char(a & 0xFF));
        reply.append(char(Clone::BlockSize));
        reply.append(reinterpret_cast<const char*>(Memory.data()) + a, Clone::BlockSize);
        if (spoil & 0x80) {
            reply[4 + (spoil & 7)] = char(spoil);
        }
        Bytes(reply);
    }
    // The radio's model block: one of the catalogue's identifications and band codes.
    void SetModelBlock(std::uint8_t which, std::uint8_t band) {
        const TCatalogue& c = Catalogue();
        const QByteArray ident = c.Models.Items(which % c.Models.Count())->Ident.toLatin1().left(4);
        auto* block = Memory.data() + Clone::ModelAddress;
        block[0] = 'P';
        std::copy(ident.begin(), ident.end(), block + 1);
        block[5] = c.Bands.At(band % c.Bands.Count()).Code;
    }
    void FireTimer(TLinkTimer timer, bool stale) {
        const auto i = std::size_t(timer);
        Feed([&] { return T.TimerExpired(timer, Generation[i] - (stale ? 1 : 0)); });
    }
    void FinishStep(bool stale) {
        Feed([&] { return T.StepDone(StepGeneration - (stale ? 1 : 0)); });
    }
    void Answer(TLinkAnswer answer) {
        MessageOpen = false;
        Feed([&] { return T.Answered(answer); });
    }
    void LineError() {
        Feed([&] { return T.LineError(); });
    }
    void PortLost() {
        Feed([&] { return T.PortLost(); });
    }
    void PortFailed() {
        Feed([&] { return T.PortFailed(); });
    }
    void Cancel() {
        T.Cancel();
        CancelSeen = true;
    }

    // The next thing in virtual time: the open step or the earliest timer. False when nothing is
    // pending.
    bool Advance() {
        std::optional<int> earliest;
        std::int64_t when = 0;
        for (int i = 0; i < LinkTimerCount; ++i) {
            if (Deadline[std::size_t(i)] && (!earliest || *Deadline[std::size_t(i)] < when)) {
                earliest = i;
                when = *Deadline[std::size_t(i)];
            }
        }
        if (StepDeadline && (!earliest || *StepDeadline <= when)) {
            Now = *StepDeadline;
            StepDeadline.reset();
            Feed([&] { return T.StepDone(StepGeneration); });
            return true;
        }
        if (!earliest) {
            return false;
        }
        Now = when;
        Deadline[std::size_t(*earliest)].reset();
        const auto timer = TLinkTimer(*earliest);
        Feed([&] { return T.TimerExpired(timer, Generation[std::size_t(*earliest)]); });
        return true;
    }

    // Nobody does anything but close messages (No to questions) and let time pass: the transfer
    // must come to rest, and no attempt may be left under way with nothing to end it.
    void Settle() {
        for (int step = 0; step < 100000; ++step) {
            if (T.Cancelled || T.CloseRequested || (T.AtRest() && !T.Waiting())) {
                break;
            }
            if (MessageOpen) {
                Answer(TLinkAnswer::No);
            } else if (!Advance()) {
                break;
            }
        }
        if (T.Cancelled || T.CloseRequested) {
            return;
        }
        FUZZ_CHECK(T.AtRest());
        FUZZ_CHECK(!T.AttemptUnderWay());
        FUZZ_CHECK(T.Result != TTransferResult::None || !Attempted);
    }

private:
    // One input: the transfer's state before it, its answer, the checks.
    template <class F> void Feed(F input) {
        // A result reached stays until Ok is pressed; until then nothing goes to the radio.
        const bool finalBefore = T.Result != TTransferResult::None && !StartPending;
        const bool closedBefore = CancelSeen || CloseSeen;
        const TLinkActions actions = input();
        if (Trace) {
            for (const TLinkAction& a : actions) {
                std::fprintf(stderr, "  action %d %s ms=%d gen=%u value=%d\n", int(a.What),
                             a.Bytes.toHex().constData(), a.Ms, a.Generation, a.Value);
            }
            std::fprintf(stderr, "  -> stage %d result %d waiting %d under way %d\n", T.Stage, int(T.Result),
                         int(T.Waiting()), int(T.AttemptUnderWay()));
        }
        if (closedBefore) {
            FUZZ_CHECK(actions.empty());
        }
        for (const TLinkAction& a : actions) {
            switch (a.What) {
            case TLinkAction::Send:
                FUZZ_CHECK(!finalBefore);
                OnSend(a.Bytes);
                break;
            case TLinkAction::ArmTimer:
                Generation[std::size_t(a.Timer)] = a.Generation;
                Deadline[std::size_t(a.Timer)] = Now + a.Ms;
                break;
            case TLinkAction::DisarmTimer:
                Deadline[std::size_t(a.Timer)].reset();
                break;
            case TLinkAction::Pause:
            case TLinkAction::WaitDrained:
                MessageOpen = false;
                StepGeneration = a.Generation;
                StepDeadline = Now + (a.What == TLinkAction::Pause ? a.Ms : 1);
                break;
            case TLinkAction::Message:
            case TLinkAction::Ask:
                MessageOpen = true;
                StepDeadline.reset();
                break;
            case TLinkAction::Status:
                FUZZ_CHECK(a.Value >= 0 && a.Value <= a.Maximum);
                break;
            case TLinkAction::Backup:
                FUZZ_CHECK(Write != nullptr);
                FUZZ_CHECK(a.Bytes.size() == Clone::TransferSize);
                break;
            case TLinkAction::ApplyRead:
                CheckApplyRead(a.Bytes);
                break;
            case TLinkAction::Close:
                CloseSeen = true;
                break;
            case TLinkAction::StoreModelBytes:
                // A write's attempt begins: its check must end again before its write.
                CheckEnded = false;
                break;
            default:
                break;
            }
        }
        if (!T.Waiting()) {
            // Nothing waits, so nothing is queued either: a Start pressed meanwhile has been taken.
            MessageOpen = false;
            StepDeadline.reset();
            StartPending = false;
        }
        if (T.AttemptUnderWay()) {
            Attempted = true;
        }
    }

    void OnSend(const QByteArray& bytes) {
        if (bytes.isEmpty()) {
            return;
        }
        const auto first = std::uint8_t(bytes[0]);
        if (bytes.size() == 1 && first == std::uint8_t(Clone::Handshake[0])) {
            // A new exchange: its requests start over.
            Requests.clear();
            FedInExchange.clear();
            Outstanding = -1;
            EndSent = false;
            Applied = false;
            return;
        }
        if (bytes.size() == 1 && first == Clone::End) {
            EndSent = true;
            CheckEnded = true;
            Outstanding = -1;
            return;
        }
        if (bytes.size() == 4 && first == Clone::ReadCommand) {
            const int a = (std::uint8_t(bytes[1]) << 8) | std::uint8_t(bytes[2]);
            FUZZ_CHECK(a % Clone::BlockSize == 0 && a < Clone::TransferSize);
            Requests.push_back(a);
            Outstanding = a;
            return;
        }
        if (bytes.size() == Clone::WriteFrameSize && first == Clone::WriteCommand) {
            // Never a write without a check of the radio that ended first, and the blocks in order.
            FUZZ_CHECK(Write != nullptr);
            FUZZ_CHECK(CheckEnded);
            const int a = (std::uint8_t(bytes[1]) << 8) | std::uint8_t(bytes[2]);
            FUZZ_CHECK(a == int(Requests.size()) * Clone::BlockSize);
            FUZZ_CHECK(a < Clone::TransferSize);
            Requests.push_back(a);
            std::copy(bytes.begin() + 4, bytes.end(), Memory.begin() + a);
            return;
        }
    }

    // Only after the 46 blocks requested in order in one exchange and End sent, each block's bytes
    // as the radio said them.
    void CheckApplyRead(const QByteArray& buffer) {
        FUZZ_CHECK(Read != nullptr);
        FUZZ_CHECK(!Applied);
        Applied = true;
        FUZZ_CHECK(buffer.size() == Clone::ReadBufferSize);
        FUZZ_CHECK(EndSent);
        FUZZ_CHECK(int(Requests.size()) == Clone::BlockCount);
        for (int i = 0; i < Clone::BlockCount; ++i) {
            FUZZ_CHECK(Requests[std::size_t(i)] == i * Clone::BlockSize);
            FUZZ_CHECK(FedInExchange.contains(buffer.mid(i * Clone::BlockSize, Clone::BlockSize)));
        }
        for (int i = Clone::TransferSize; i < Clone::ReadBufferSize; ++i) {
            FUZZ_CHECK(buffer[i] == 0);
        }
    }

public:
    TTransfer& T;
    TWriteTransfer* Write;
    TReadTransfer* Read;
    std::array<std::uint8_t, Clone::TransferSize> Memory{};

private:
    std::int64_t Now = 0;
    std::array<std::uint32_t, LinkTimerCount> Generation{};
    std::array<std::optional<std::int64_t>, LinkTimerCount> Deadline{};
    std::uint32_t StepGeneration = 0;
    std::optional<std::int64_t> StepDeadline;
    bool MessageOpen = false;
    bool CancelSeen = false;
    bool CloseSeen = false;
    bool StartPending = false; // Ok was pressed and may still wait in the transfer's queue
    bool Attempted = false;
    bool EndSent = false;
    bool CheckEnded = false;
    bool Applied = false;      // ApplyRead came in this exchange
    std::vector<int> Requests; // addresses requested or written in this exchange, in order
    int Outstanding = -1;      // the address of the last read request of this exchange
    // What the radio said in this exchange. Replies that came during a pause wait in the
    // transfer's queue and may answer a later request, as they would in the port's buffer.
    QByteArray FedInExchange;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TInputBytes in(data, size);
    const TCatalogue& c = Catalogue();
    const std::uint8_t kind = in.Next();
    const std::uint8_t flags = in.Next();
    const std::uint8_t model = in.Next();

    TRadioState state;
    SelectModel(state, c.Models, c.Bands, c.Bands.At(model % c.Bands.Count()).Code, true);
    ResetImage(state, c.Bands, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    state.NewPasswordSet = (flags & 0x40) != 0;

    std::unique_ptr<TTransfer> transfer;
    TReadTransfer* read = nullptr;
    TWriteTransfer* write = nullptr;
    switch (kind % 4) {
    case 0:
        transfer = std::make_unique<TReadTransfer>(c.Models);
        read = static_cast<TReadTransfer*>(transfer.get());
        break;
    case 1:
    case 2: {
        TWriteOptions options;
        options.BackupBefore = (flags & 0x01) != 0;
        options.Verify = (flags & 0x02) != 0;
        options.SerialFromFile = (flags & 0x04) != 0;
        options.AcceptData = (flags & 0x08) != 0;
        options.Quiet = kind % 4 == 2;
        options.AnswerYes = (flags & 0x10) != 0;
        if (flags & 0x20) {
            options.DoneSerials << RadioSerial(state.RadioImage.data() + ImageMap::RadioStart +
                                               Clone::SerialAddress);
        }
        transfer = std::make_unique<TWriteTransfer>(state, c.Models, c.Bands, 0x5A, options);
        write = static_cast<TWriteTransfer*>(transfer.get());
        break;
    }
    default:
        transfer = std::make_unique<TProbeTransfer>();
        break;
    }

    TDriver d(*transfer, write, read);
    d.SetModelBlock(model, in.Next());
    while (!in.Empty()) {
        const std::uint8_t op = in.Next();
        if (Trace) {
            std::fprintf(stderr, "op %d (0x%02x)\n", op % 16, op);
        }
        switch (op % 16) {
        case 0:
            d.Start();
            break;
        case 1:
            d.Bytes(in.Take(in.Next() % 20));
            break;
        case 2:
        case 3:
            d.Bytes(QByteArray(1, char(Clone::Ack)));
            break;
        case 4:
            d.IdentReply(in.Next());
            break;
        case 5:
        case 6:
            d.DataReply(in.Next());
            break;
        case 7:
        case 8:
            d.Advance();
            break;
        case 9:
            d.FireTimer(TLinkTimer(in.Next() % LinkTimerCount), (op & 0x80) != 0);
            break;
        case 10:
            d.FinishStep((op & 0x80) != 0);
            break;
        case 11:
            d.Answer(TLinkAnswer(in.Next() % 3));
            break;
        case 12:
            d.LineError();
            break;
        case 13:
            (op & 0x80) ? d.PortLost() : d.PortFailed();
            break;
        case 14:
            d.SetModelBlock(in.Next(), in.Next());
            break;
        case 15:
            if ((op & 0xF0) == 0xF0) {
                d.Cancel();
            }
            break;
        }
    }
    d.Settle();
    if (Trace) {
        std::fprintf(stderr, "result %d\n", int(transfer->Result));
    }
    return 0;
}
