// The read and write transfers: receiving, handshake, identification, blocks, time limits.
#include "engine.h"

#include "model/catalogue.h"
#include "model/image.h"
#include "model/state.h"

#include <algorithm>
#include <utility>

namespace {

QByteArray Byte(std::uint8_t value) {
    return QByteArray(1, char(value));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Inputs and the queue.

TLinkActions TTransfer::Start() {
    // Every input goes through Feed, so inputs that arrive during a pause or an open message are
    // queued rather than lost.
    return Feed({Input::Start, {}});
}

TLinkActions TTransfer::Received(const QByteArray& bytes) {
    return Feed({Input::Bytes, bytes});
}

TLinkActions TTransfer::TimerExpired(TLinkTimer timer, std::uint32_t generation) {
    return Feed({Input::Timer, {}, timer, generation});
}

TLinkActions TTransfer::LineError() {
    return Feed({Input::LineError, {}});
}

TLinkActions TTransfer::PortLost() {
    return Feed({Input::PortLost, {}});
}

TLinkActions TTransfer::PortFailed() {
    return Feed({Input::PortFailed, {}});
}

// Only the current Pause or Drain is answered; a StepDone with an older generation is ignored.
// Then is taken out before it runs, so a step that sets a new Then keeps it.
TLinkActions TTransfer::StepDone(std::uint32_t generation) {
    if (Cancelled || CloseRequested || Wait != WaitKind::Step || generation != StepGeneration) {
        return {};
    }
    return Resume(std::exchange(Then, {}));
}

TLinkActions TTransfer::Answered(TLinkAnswer answer) {
    if (Cancelled || CloseRequested || Wait != WaitKind::Message) {
        return {};
    }
    // ThenAnswer is taken out first because the callback may Ask again and set a new one.
    auto then = std::exchange(ThenAnswer, {});
    return Resume([&] {
        if (then) {
            then(answer);
        }
    });
}

// Conclude keeps any earlier result, so a cancel after a success still leaves Success. After this,
// Feed ignores all input.
void TTransfer::Cancel() {
    Cancelled = true;
    Stage = 0;
    Wait = WaitKind::None;
    Then = {};
    ThenAnswer = {};
    Queue.clear();
    Out.clear();
    Armed.fill(false);
    Conclude(TTransferResult::Cancelled);
}

// At rest means no step or message is awaited and no timer is armed.
bool TTransfer::AtRest() const {
    return Wait == WaitKind::None && std::none_of(Armed.begin(), Armed.end(), [](bool a) { return a; });
}

// A result alone is not the end: for example, a concluded read with CloseTime armed finishes only
// once that timer fires or is disarmed.
bool TTransfer::Finished() const {
    return Cancelled || CloseRequested || (AtRest() && Result != TTransferResult::None);
}

TLinkActions TTransfer::Feed(TInput input) {
    if (Cancelled || CloseRequested) {
        return {};
    }
    // While a pause runs, inputs are queued and replayed after it ends.
    if (Wait == WaitKind::Step) {
        // A lost port does not wait for a pause to end: the attempt is over either way.
        if (input.Kind != Input::PortLost) {
            Queue.push_back(std::move(input));
            return {};
        }
        // Abandoning the pause bumps StepGeneration, so the adapter's StepDone for it is ignored.
        Wait = WaitKind::None;
        Then = {};
        ++StepGeneration;
    } else if (Wait == WaitKind::Message) {
        // Nothing is awaited from the radio while a message is open.
        if (input.Kind != Input::Bytes) {
            Queue.push_back(std::move(input));
        }
        return {};
    }
    Dispatch(input);
    return Finish();
}

TLinkActions TTransfer::Resume(std::function<void()> step) {
    Wait = WaitKind::None;
    if (step) {
        step();
    }
    return Finish();
}

TLinkActions TTransfer::Finish() {
    // Queued inputs are replayed one by one until one of them starts a new wait; the rest stay
    // queued.
    while (Wait == WaitKind::None && !Queue.empty() && !Cancelled && !CloseRequested) {
        const TInput input = std::move(Queue.front());
        Queue.pop_front();
        Dispatch(input);
    }
    return std::exchange(Out, {});
}

void TTransfer::Dispatch(const TInput& input) {
    switch (input.Kind) {
    case Input::Start:
        // A Start while Ok is disabled does nothing.
        if (OkEnabled) {
            OnStart();
        }
        break;
    case Input::Bytes:
        OnBytes(input.Bytes);
        break;
    case Input::Timer: {
        const auto i = std::size_t(input.Timer);
        // A timer disarmed or armed anew since it fired is ignored.
        if (!Armed[i] || Generations[i] != input.Generation) {
            break;
        }
        Armed[i] = false;
        OnTimer(input.Timer);
        break;
    }
    case Input::LineError:
        // Nothing is awaited from the line outside an attempt: no restart, no message.
        if (Attempting) {
            OnLineError();
        }
        break;
    case Input::PortLost:
        OnPortLost();
        break;
    case Input::PortFailed:
        // A failure told after the attempt's result (a port operation of its last steps) does
        // not undo the result.
        if (Attempting) {
            OnPortFailed();
        }
        break;
    }
}

void TTransfer::OnBytes(const QByteArray& bytes) {
    for (char c : bytes) {
        // Bytes are stored while RxCount is at most Clone::RxLimit, so at most RxLimit + 1 are
        // kept.
        if (RxCount <= Clone::RxLimit) {
            RxBuffer[std::size_t(RxCount)] = std::uint8_t(c);
            ++RxCount;
        }
    }
    // A reply is handled once enough bytes have come. With NeedCount 0 any bytes trigger
    // ProcessReply, which is why the stage handlers check NeedCount themselves.
    if (RxCount >= NeedCount && RxCount <= Clone::RxLimit) {
        ProcessReply();
    }
}

void TTransfer::OnPortLost() {
    // A quiet transfer only ends an attempt in progress; it shows nothing.
    if (Quiet()) {
        if (Attempting) {
            EndQuietly(TTransferResult::LinkFailure);
        }
        return;
    }
    Stage = 0;
    Disarm(TLinkTimer::HeadTime);
    Disarm(TLinkTimer::TryTime);
    // When CloseTime is armed the window closes anyway: the result is set and nothing more is
    // shown.
    if (TimerArmed(TLinkTimer::CloseTime)) {
        Conclude(TTransferResult::LinkFailure);
        return; // the window closes anyway
    }
    if (TimerArmed(TLinkTimer::ReTime)) {
        // The silent restart will not come: the error is told after all.
        Disarm(TLinkTimer::ReTime);
        // OnLineError's silent restart set ErrorShown to suppress messages; clearing it lets the
        // communication error be shown.
        ErrorShown = false;
    }
    EnableOk(false);
    // If an error was already shown, the window is closed after the close time without a second
    // message.
    if (ErrorShown) {
        Conclude(TTransferResult::LinkFailure);
        Arm(TLinkTimer::CloseTime, Clone::CloseTimeMs);
        return;
    }
    ShowComErrorThenClose();
}

void TTransfer::OnPortFailed() {
    if (Quiet()) {
        EndQuietly(TTransferResult::PortFailure);
        return;
    }
    Stage = 0;
    Disarm(TLinkTimer::HeadTime);
    Disarm(TLinkTimer::TryTime);
    // Only the first port failure of an attempt is told and concluded.
    if (!ErrorShown) {
        ErrorShown = true;
        Conclude(TTransferResult::PortFailure);
        Show(TLinkMessage::LPortError);
    }
}

// ---------------------------------------------------------------------------------------------
// Actions.

void TTransfer::Emit(TLinkAction::Kind kind, const QByteArray& bytes) {
    TLinkAction a;
    a.What = kind;
    a.Bytes = bytes;
    Out.push_back(std::move(a));
}

void TTransfer::EmitAction(TLinkAction action) {
    Out.push_back(std::move(action));
}

void TTransfer::Send(const QByteArray& bytes) {
    Emit(TLinkAction::Send, bytes);
}

void TTransfer::Arm(TLinkTimer timer, int ms) {
    const auto i = std::size_t(timer);
    // Each arming bumps that timer's generation, so Dispatch ignores an expiry from an earlier
    // arming.
    Armed[i] = true;
    TLinkAction a;
    a.What = TLinkAction::ArmTimer;
    a.Timer = timer;
    a.Ms = ms;
    a.Generation = ++Generations[i];
    Out.push_back(std::move(a));
}

void TTransfer::Disarm(TLinkTimer timer) {
    const auto i = std::size_t(timer);
    // A timer that is not armed produces no DisarmTimer action.
    if (!Armed[i]) {
        return;
    }
    Armed[i] = false;
    TLinkAction a;
    a.What = TLinkAction::DisarmTimer;
    a.Timer = timer;
    Out.push_back(std::move(a));
}

void TTransfer::FlushIn() {
    Emit(TLinkAction::FlushInput);
    // Bytes that came during a pause are still "in the port": they go too.
    std::erase_if(Queue, [](const TInput& i) { return i.Kind == Input::Bytes; });
}

void TTransfer::FlushOut() {
    Emit(TLinkAction::FlushOutput);
}

void TTransfer::SetProgress(int position) {
    // The position is kept so that TReadTransfer::NextBlock can advance by one.
    ProgressPosition = position;
    TLinkAction a;
    a.What = TLinkAction::Progress;
    a.Value = position;
    a.Maximum = ProgressMax;
    Out.push_back(std::move(a));
}

void TTransfer::SetStatus(TLinkPhase phase, int block, int blocks) {
    TLinkAction a;
    a.What = TLinkAction::Status;
    a.Phase = phase;
    a.Value = block;
    a.Maximum = blocks;
    Out.push_back(std::move(a));
}

void TTransfer::EnableOk(bool enabled) {
    OkEnabled = enabled;
    TLinkAction a;
    a.What = TLinkAction::EnableOk;
    a.Value = enabled ? 1 : 0;
    Out.push_back(std::move(a));
}

// Then runs from StepDone with this generation; other inputs are queued until it does.
void TTransfer::Pause(int ms, std::function<void()> then) {
    TLinkAction a;
    a.What = TLinkAction::Pause;
    a.Ms = ms;
    a.Generation = ++StepGeneration;
    Out.push_back(std::move(a));
    Wait = WaitKind::Step;
    Then = std::move(then);
}

void TTransfer::Drain(std::function<void()> then) {
    TLinkAction a;
    a.What = TLinkAction::WaitDrained;
    // Drain waits for the output to be sent, bounded by DrainLimitMs(); then runs as with a pause.
    a.Ms = DrainLimitMs();
    a.Generation = ++StepGeneration;
    Out.push_back(std::move(a));
    Wait = WaitKind::Step;
    Then = std::move(then);
}

void TTransfer::Show(TLinkMessage text, std::function<void()> then, const TLinkDetails& details) {
    // A quiet transfer shows nothing and continues at once, so no message wait begins.
    if (Quiet()) {
        if (then) {
            then();
        }
        return;
    }
    TLinkAction a;
    a.What = TLinkAction::Message;
    a.Text = text;
    a.Details = details;
    Out.push_back(std::move(a));
    Wait = WaitKind::Message;
    // The answer to a plain message is discarded; only its closing matters.
    ThenAnswer = [then = std::move(then)](TLinkAnswer) {
        if (then) {
            then();
        }
    };
}

// Ask has no quiet path of its own; Question decides quiet answers before calling it.
void TTransfer::Ask(TLinkMessage text, std::function<void(TLinkAnswer)> then, const TLinkDetails& details) {
    TLinkAction a;
    a.What = TLinkAction::Ask;
    a.Text = text;
    a.Details = details;
    Out.push_back(std::move(a));
    Wait = WaitKind::Message;
    ThenAnswer = std::move(then);
}

// ---------------------------------------------------------------------------------------------
// Steps both directions share.

void TTransfer::BeginAttempt() {
    Attempting = true;
    // Clearing the result lets Conclude record this attempt's outcome.
    Result = TTransferResult::None;
}

void TTransfer::Conclude(TTransferResult result) {
    Attempting = false;
    // The first result of an attempt wins. For example, a LinkFailure concluded before a port loss
    // stays LinkFailure.
    if (Result == TTransferResult::None) {
        Result = result;
    }
}

void TTransfer::EndQuietly(TTransferResult result) {
    // All timers are disarmed and NeedCount is 0, so nothing later fires. ErrorShown true silences
    // later error paths.
    Stage = 0;
    NeedCount = 0;
    for (int i = 0; i < LinkTimerCount; ++i) {
        Disarm(TLinkTimer(i));
    }
    ErrorShown = true;
    Conclude(result);
}

void TTransfer::RequestClose() {
    Stage = 0;
    for (int i = 0; i < LinkTimerCount; ++i) {
        Disarm(TLinkTimer(i));
    }
    Attempting = false;
    // After this, Feed, StepDone and Answered all return nothing.
    CloseRequested = true;
    Queue.clear();
    Emit(TLinkAction::Close);
}

void TTransfer::OpenReadExchange() {
    // Start pause, then clear the receive count and both buffers, then a settle pause. HeadTime is
    // armed just before the handshake so it times the radio's answer.
    Pause(Clone::StartPauseMs, [this] {
        RxCount = 0;
        FlushIn();
        FlushOut();
        Pause(Clone::SettlePauseMs, [this] {
            Arm(TLinkTimer::HeadTime, Clone::HeadTimeMs);
            SetStatus(TLinkPhase::Waiting);
            SendHandshake();
        });
    });
}

void TTransfer::RequestBlock() {
    QByteArray request;
    request.append(char(Clone::ReadCommand));
    // The address goes big-endian after the command: address 0x0120 gives 0x01, then 0x20, then
    // the block size.
    request.append(char((Address >> 8) & 0xFF));
    request.append(char(Address & 0xFF));
    request.append(char(Clone::BlockSize));
    Send(request);
    NeedCount = Clone::DataReplySize;
    RxCount = 0;
    AwaitAck = false;
    // TryTime is armed only once the request has drained, so the limit counts from when the bytes
    // left.
    Drain([this] { Arm(TLinkTimer::TryTime, Clone::TryTimeMs); });
}

void TTransfer::SendHandshake() {
    Stage = 1;
    // The handshake expects a one-byte acknowledge.
    NeedCount = 1;
    RxCount = 0;
    SendHandshakeFrom(0);
}

// One byte at a time, a short pause after each but the last.
void TTransfer::SendHandshakeFrom(int i) {
    Send(Byte(std::uint8_t(Clone::Handshake[i])));
    if (i + 1 < Clone::HandshakeSize) {
        // A reply during these pauses stays queued until the last byte has gone, because each
        // pause begins a new wait before the queue is replayed.
        Pause(Clone::HandshakePauseMs, [this, i] { SendHandshakeFrom(i + 1); });
    }
}

void TTransfer::AcceptHandshakeAck() {
    // The acknowledge may follow one byte of noise. A position not filled in this reply holds an
    // old byte and does not count.
    const bool ack = RxBuffer[0] == Clone::Ack || (RxCount > 1 && RxBuffer[1] == Clone::Ack);
    if (!ack) {
        return; // HeadTime keeps running
    }
    AwaitAck = false;
    Disarm(TLinkTimer::HeadTime);
    Stage = 2;
    // The next reply is the identification, of Clone::IdentReplySize bytes.
    NeedCount = Clone::IdentReplySize;
    RxCount = 0;
    Pause(Clone::IdentPauseMs, [this] {
        Send(Byte(Clone::IdentRequest));
        // HeadTime now guards the identification reply.
        Drain([this] { Arm(TLinkTimer::HeadTime, Clone::HeadTimeMs); });
    });
}

void TTransfer::SendAck() {
    // AwaitAck marks that the next reply is the radio's one-byte acknowledge, not a data block.
    AwaitAck = true;
    NeedCount = 1;
    RxCount = 0;
    Send(Byte(Clone::Ack));
    Drain([this] { Arm(TLinkTimer::TryTime, Clone::TryTimeMs); });
}

bool TTransfer::AcceptBlockAck() {
    if (RxBuffer[0] != Clone::Ack) {
        return false; // TryTime keeps running
    }
    Disarm(TLinkTimer::TryTime);
    // Each accepted acknowledge moves Address one block on, before the next request or the end
    // test.
    Address += Clone::BlockSize;
    return true;
}

void TTransfer::SendEnd(TLinkMessage done, std::function<void()> afterMessage) {
    // Nothing more is awaited: whatever still comes is no reply.
    Stage = 0;
    NeedCount = 1;
    RxCount = 0;
    AwaitAck = false;
    Send(Byte(Clone::End));
    // Success is concluded and the done message shown only after End has drained.
    Drain([this, done, afterMessage = std::move(afterMessage)] {
        SetProgress(ProgressMax);
        SetStatus(TLinkPhase::Done);
        Conclude(TTransferResult::Success);
        Show(done, afterMessage);
    });
}

void TTransfer::SendEndThen(std::function<void()> then) {
    Stage = 0;
    NeedCount = 1;
    RxCount = 0;
    AwaitAck = false;
    Send(Byte(Clone::End));
    Drain(std::move(then));
}

void TTransfer::ShowComErrorThenClose() {
    // A quiet transfer ends silently. Otherwise the close timer is armed only once the error
    // message has been answered.
    if (Quiet()) {
        EndQuietly(TTransferResult::LinkFailure);
        return;
    }
    ErrorShown = true;
    Conclude(TTransferResult::LinkFailure);
    Show(TLinkMessage::ComError, [this] { Arm(TLinkTimer::CloseTime, Clone::CloseTimeMs); });
}

void TTransfer::ReportNoAnswer() {
    Stage = 0;
    if (Quiet()) {
        EndQuietly(TTransferResult::LinkFailure);
        return;
    }
    // If an error is already told, a silent no-answer is all that happens.
    if (ErrorShown) {
        return;
    }
    Pause(Clone::NoAnswerPauseMs, [this] { ShowComErrorThenClose(); });
}

void TTransfer::ResetAttemptTimers() {
    // A time limit of an earlier attempt must not strike the new one, nor a restart start another.
    Disarm(TLinkTimer::HeadTime);
    Disarm(TLinkTimer::TryTime);
    Disarm(TLinkTimer::ReTime);
}

QString TTransfer::ReplyIdent() const {
    // Eight reply bytes are turned into text and characters 1 to 4 kept: of bytes b0 to b7, the
    // identification is b1 to b4.
    return BytesToText(RxBuffer.data(), 8).mid(1, 4);
}

// ---------------------------------------------------------------------------------------------
// Read.

TReadTransfer::TReadTransfer(const TMacList& models) : Models(models) {}

void TReadTransfer::OnStart() {
    StartAttempt();
}

void TReadTransfer::StartAttempt() {
    BeginAttempt();
    ReadDone = false;
    Stage = 0;
    // Each attempt may show its own error again.
    ErrorShown = false;
    SetProgress(0);
    EnableOk(false);
    ResetAttemptTimers();
    OpenReadExchange();
}

void TReadTransfer::ProcessReply() {
    switch (Stage) {
    case 1:
        AcceptHandshakeAck();
        break;
    case 2: {
        // A NeedCount of 0 means the identification was refused.
        if (NeedCount == 0) {
            return; // the identification was refused; later bytes are ignored
        }
        Disarm(TLinkTimer::HeadTime);
        const QString ident = ReplyIdent();
        if (Models.FindByIdent(ident)) {
            RadioIdent = ident;
            Stage = 3;
            // Address starts at -8, and each accepted acknowledge adds Clone::BlockSize before the
            // next request.
            Address = -8;
            ByteIndex = 0;
            SendAck();
        } else {
            NeedCount = 0;
            // On refusal, End is sent at once without a drain, and the message follows.
            Send(Byte(Clone::End));
            Conclude(TTransferResult::ModelRefused);
            Show(TLinkMessage::ModError);
        }
        break;
    }
    case 3:
        NextBlock();
        break;
    default:
        break;
    }
}

void TReadTransfer::NextBlock() {
    if (!AwaitAck) {
        Disarm(TLinkTimer::TryTime);
        // The bound keeps the copy inside ReadBuffer; surplus blocks still advance progress.
        if (ByteIndex + Clone::BlockSize <= Clone::TransferSize) {
            // The block's data follows Clone::DataReplyHeader bytes of reply header.
            std::copy_n(RxBuffer.begin() + Clone::DataReplyHeader, Clone::BlockSize,
                        ReadBuffer.begin() + ByteIndex);
            ByteIndex += Clone::BlockSize;
        }
        SetProgress(ProgressPosition + 1);
        SetStatus(TLinkPhase::Reading, ByteIndex / Clone::BlockSize, Clone::BlockCount);
        SendAck();
        return;
    }
    if (!AcceptBlockAck()) {
        return;
    }
    // Once Address reaches the transfer size, End is sent. ApplyRead is emitted only after the
    // done message is answered, then the close timer runs.
    if (Address == Clone::TransferSize) {
        SendEnd(TLinkMessage::ReadOk, [this] {
            Emit(TLinkAction::ApplyRead,
                 QByteArray(reinterpret_cast<const char*>(ReadBuffer.data()), qsizetype(ReadBuffer.size())));
            ReadDone = true;
            Arm(TLinkTimer::CloseTime, Clone::CloseTimeMs);
        });
        return;
    }
    RequestBlock();
}

void TReadTransfer::OnTimer(TLinkTimer timer) {
    switch (timer) {
    case TLinkTimer::HeadTime:
        ReportNoAnswer();
        break;
    case TLinkTimer::TryTime:
        Stage = 0;
        if (!ErrorShown) {
            ShowComErrorThenClose();
        }
        break;
    // The silent restart that OnLineError scheduled begins here.
    case TLinkTimer::ReTime:
        EnableOk(true);
        StartAttempt();
        break;
    case TLinkTimer::CloseTime:
        RequestClose();
        break;
    case TLinkTimer::ReadBack:
        break;
    }
}

void TReadTransfer::OnLineError() {
    FlushIn();
    FlushOut();
    Stage = 0;
    // The first line error restarts silently after ReTime.
    if (FirstAttempt) {
        ErrorShown = true; // messages of timers still running are suppressed
        FirstAttempt = false;
        // Later errors let TryTime end the attempt; StartAttempt has cleared ErrorShown, so its
        // message is shown then.
        Arm(TLinkTimer::ReTime, Clone::ReTimeMs);
    } else if (!TimerArmed(TLinkTimer::TryTime)) {
        // Not restarted when already running: a stream of errors must not hold the end off.
        Arm(TLinkTimer::TryTime, Clone::TryTimeMs);
    }
}

// ---------------------------------------------------------------------------------------------
// Write.

TWriteTransfer::TWriteTransfer(const TRadioState& state, const TMacList& models, const TFrqList& bands,
                               std::uint8_t passwordKey, const TWriteOptions& options)
    : Options(options), State(state), Models(models), Bands(bands), PasswordKey(passwordKey) {}

std::vector<int> TWriteTransfer::CheckBlocks() const {
    // With a backup, the check reads every block so the whole radio can be saved. Otherwise it
    // reads only the model block and two serial blocks.
    if (Options.BackupBefore) {
        std::vector<int> all;
        for (int a = 0; a < Clone::TransferSize; a += Clone::BlockSize) {
            all.push_back(a);
        }
        return all;
    }
    return {Clone::ModelAddress, Clone::SerialAddress, Clone::SerialAddress + Clone::BlockSize};
}

int TWriteTransfer::TotalBlocks() const {
    // For example, with no backup and verify on, the total is 3 + 2 × Clone::BlockCount.
    return int(CheckBlocks().size()) + Clone::BlockCount + (Options.Verify ? Clone::BlockCount : 0);
}

void TWriteTransfer::Advance(TLinkPhase phase, int block, int blocks) {
    ++BlocksDone;
    SetProgress(BlocksDone);
    SetStatus(phase, block, blocks);
}

void TWriteTransfer::OnStart() {
    BeginAttempt();
    EnableOk(false);
    Emit(TLinkAction::StoreModelBytes);
    ErrorShown = false;
    RadioIdent.clear();
    RadioSerial.clear();
    WrittenSerial.clear();
    Verify = TVerifyOutcome::NotRun;
    Differences.clear();
    // Blocks the check does not read stay 0xFF in Checked.
    Checked.fill(0xFF);
    Sent.fill(0xFF);
    ReadBack.fill(0xFF);
    ModelAccepted = false;
    BlocksDone = 0;
    ProgressMax = TotalBlocks();
    SetProgress(0);
    Phase = TPhase::Check;
    // The check reads the blocks listed in Reading, using the same exchange as a plain read.
    Reading = CheckBlocks();
    StartRead();
}

void TWriteTransfer::StartRead() {
    Stage = 0;
    ResetAttemptTimers();
    OpenReadExchange();
}

// The read-back tries again while its time runs: the radio may still be restarting.
void TWriteTransfer::RetryHandshake() {
    // Unlike OpenReadExchange, this has no start pause and does not flush the output; it only
    // clears input and settles before a new handshake.
    Stage = 0;
    RxCount = 0;
    FlushIn();
    Pause(Clone::SettlePauseMs, [this] {
        Arm(TLinkTimer::HeadTime, Clone::HeadTimeMs);
        SendHandshake();
    });
}

void TWriteTransfer::ProcessReply() {
    switch (Stage) {
    case 1:
        AcceptHandshakeAck();
        break;
    case 2:
        if (NeedCount == 0) {
            return; // stopped, or a question is open: later bytes are ignored
        }
        Disarm(TLinkTimer::HeadTime);
        // The check and the read-back take any identification; only the write phase checks it.
        if (Phase != TPhase::Write) {
            AcceptIdentForRead();
            break;
        }
        switch (CheckIdent()) {
        case IdentCheck::SameModel:
            Proceed();
            break;
        case IdentCheck::Ask:
            // A model already accepted in the check is not asked about again.
            if (ModelAccepted) {
                Proceed(); // the check asked already
                break;
            }
            // A NeedCount of 0 keeps bytes that arrive while the question is open from being
            // handled as an identification.
            NeedCount = 0;
            Question(TLinkMessage::Modforce, {}, TTransferResult::ModelRefused, [this] { Proceed(); });
            break;
        case IdentCheck::WrongModel:
            NeedCount = 0;
            Stop();
            Show(TLinkMessage::ModError);
            break;
        }
        break;
    case 3:
        if (Phase == TPhase::Write) {
            NextBlock();
        } else {
            NextReadBlock();
        }
        break;
    default:
        break;
    }
}

// The check and the read-back read whatever radio answers: what it is, the check decides on the
// model block, and the read-back compares bytes.
void TWriteTransfer::AcceptIdentForRead() {
    if (Phase == TPhase::Check) {
        RadioIdent = ReplyIdent();
    } else {
        Disarm(TLinkTimer::ReadBack);
    }
    Stage = 3;
    // ReadIndex starts at -1, so the first acknowledge moves it to 0 and requests Reading[0].
    ReadIndex = -1;
    SendAck();
}

void TWriteTransfer::NextReadBlock() {
    auto& buffer = Phase == TPhase::Check ? Checked : ReadBack;
    const TLinkPhase phase = Phase == TPhase::Check ? TLinkPhase::Checking : TLinkPhase::Verifying;
    if (!AwaitAck) {
        Disarm(TLinkTimer::TryTime);
        // Checked and ReadBack are indexed by radio address, so each block lands where it lives in
        // the radio.
        std::copy_n(RxBuffer.begin() + Clone::DataReplyHeader, Clone::BlockSize, buffer.begin() + Address);
        // The block number shown is ReadIndex + 1; for example, the third block read shows 3 of
        // Reading.size().
        Advance(phase, ReadIndex + 1, int(Reading.size()));
        SendAck();
        return;
    }
    if (RxBuffer[0] != Clone::Ack) {
        return; // TryTime keeps running
    }
    Disarm(TLinkTimer::TryTime);
    ++ReadIndex;
    // After the last listed block, End is sent, then the check or the verify goes on.
    if (ReadIndex == int(Reading.size())) {
        SendEndThen([this] { Phase == TPhase::Check ? AfterCheck() : AfterVerify(); });
        return;
    }
    Address = Reading[std::size_t(ReadIndex)];
    RequestBlock();
}

void TWriteTransfer::AfterCheck() {
    RadioSerial = ::RadioSerial(Checked.data() + Clone::SerialAddress);
    // WrittenSerial is what the radio will hold after the write: the file's serial when
    // SerialFromFile, else the radio's own.
    WrittenSerial = Options.SerialFromFile
                        ? ::RadioSerial(State.RadioImage.data() + ImageMap::RadioStart + Clone::SerialAddress)
                        : RadioSerial;
    // A radio found in DoneSerials ends quietly as AlreadyDone, and nothing is written to it.
    if (Options.DoneSerials.contains(RadioSerial)) {
        // Written in this batch already: a radio that restarted, or came back.
        EndQuietly(TTransferResult::AlreadyDone);
        EnableOk(true);
        return;
    }
    if (Options.BackupBefore) {
        TLinkAction a;
        a.What = TLinkAction::Backup;
        a.BackupKind = TBackupKind::BeforeWrite;
        // Backup is only emitted with BackupBefore, when the check has read every block.
        a.Bytes = QByteArray(reinterpret_cast<const char*>(Checked.data()), qsizetype(Checked.size()));
        EmitAction(std::move(a));
    }
    Decide(0);
}

// The questions of the check, one after the other; each Yes moves on to the next.
void TWriteTransfer::Decide(int step) {
    // The radio's band code is read from the model block. If several bands share the code, the
    // last match is used.
    const std::uint8_t code = Checked[Clone::ModelAddress + 5];
    const TFrqList::Entry* band = nullptr;
    for (int i = 0; i < Bands.Count(); ++i) {
        if (Bands.At(i).Code == code) {
            band = &Bands.At(i);
        }
    }
    const TMacType* model = band ? Models.FindByBand(band->Text) : nullptr;
    switch (step) {
    case 0: {
        const bool known = Models.FindByIdent(RadioIdent) != nullptr;
        // The question is asked when the identification is unknown, the band is unknown, the two
        // disagree, or the model differs from the file's.
        if (!known || !model || RadioIdent != model->Ident || !State.CurrentModel ||
            model->Name != State.CurrentModel->Name) {
            // The radio's model as far as it tells: the band's when the identification agrees.
            const TMacType* entry = Models.FindByIdent(RadioIdent);
            TLinkDetails details;
            // An identification two models share says nothing without a band code of one of them.
            details.RadioModel = !entry || !model               ? QString()
                                 : entry->Ident == model->Ident ? model->Name
                                                                : entry->Name;
            Question(TLinkMessage::Modforce, details, TTransferResult::ModelRefused, [this] {
                ModelAccepted = true;
                // Step 1 is skipped, so the band question is not asked for another model.
                Decide(2); // another model: its band is no question of its own
            });
            return;
        }
        Decide(1);
        return;
    }
    case 1:
        // This step is reached only from step 0 with a model found, and that needs a band, so band
        // is set here.
        if (code != Bands.CodeOf(State.BandText)) {
            TLinkDetails details;
            details.RadioBand = band->Text;
            details.FileBand = State.BandText;
            Question(TLinkMessage::BandForce, details, TTransferResult::ModelRefused, [this] { Decide(2); });
            return;
        }
        Decide(2);
        return;
    case 2:
        if (!Options.AcceptData) {
            TLinkDetails details;
            details.Data = DataTheRadioMayNotTake(State);
            details.FileBand = State.BandText;
            if (!details.Data.isEmpty()) {
                Question(TLinkMessage::DataForce, details, TTransferResult::DataRefused,
                         [this] { Decide(3); });
                return;
            }
        }
        Decide(3);
        return;
    default:
        // The write exchange, as the Ok button starts it.
        Phase = TPhase::Write;
        Pause(Clone::StartPauseMs, [this] { StartTransfer(); });
        return;
    }
}

void TWriteTransfer::Question(TLinkMessage question, const TLinkDetails& details, TTransferResult refusal,
                              std::function<void()> yes) {
    // Quiet transfers answer by Options.AnswerYes instead of asking.
    if (Quiet()) {
        if (Options.AnswerYes) {
            yes();
        } else {
            Refuse(refusal);
        }
        return;
    }
    Ask(
        question,
        [this, refusal, yes = std::move(yes)](TLinkAnswer answer) {
            if (answer == TLinkAnswer::Yes) {
                yes();
            } else {
                Refuse(refusal);
            }
        },
        details);
}

// A No before the write exchange: the check has ended with End, so the radio is as it was and
// another radio may be tried.
void TWriteTransfer::Refuse(TTransferResult result) {
    // A refusal during the write phase stops without End. Before it, the attempt ends quietly and
    // Ok is enabled again for another radio.
    if (Phase == TPhase::Write) {
        Stop();
        return;
    }
    EndQuietly(result);
    SetProgress(0);
    EnableOk(true);
}

void TWriteTransfer::StartTransfer() {
    Stage = 0;
    ErrorShown = false;
    // Progress resumes after the blocks the check already counted.
    SetProgress(BlocksDone);
    FlushIn();
    FlushOut();
    RxCount = 0;
    ResetAttemptTimers();
    Pause(Clone::SettlePauseMs, [this] {
        Arm(TLinkTimer::HeadTime, Clone::HeadTimeMs);
        SetStatus(TLinkPhase::Waiting);
        SendHandshake();
    });
}

TWriteTransfer::IdentCheck TWriteTransfer::CheckIdent() const {
    // Unknown identification or no current model gives Ask. Same identification gives SameModel.
    // Another model with the same channel count gives Ask; any other model gives WrongModel.
    const TMacType* entry = Models.FindByIdent(ReplyIdent());
    if (!entry || !State.CurrentModel) {
        return IdentCheck::Ask;
    }
    if (entry->Ident == State.CurrentModel->Ident) {
        return IdentCheck::SameModel;
    }
    if (entry->ChannelCount == State.CurrentModel->ChannelCount) {
        return IdentCheck::Ask;
    }
    return IdentCheck::WrongModel;
}

void TWriteTransfer::Proceed() {
    // The write time stamp is requested before any block is framed.
    Emit(TLinkAction::StampWriteTime);
    Stage = 3;
    Address = -8;
    ByteIndex = 0;
    SendAck();
}

void TWriteTransfer::Stop() {
    // Nothing is sent, not even End; the user closes the window.
    NeedCount = 0;
    if (Quiet()) {
        EndQuietly(TTransferResult::ModelRefused);
        return;
    }
    Conclude(TTransferResult::ModelRefused);
}

QByteArray TWriteTransfer::WriteFrame(int address) const {
    QByteArray frame;
    frame.append(char(Clone::WriteCommand));
    frame.append(char((address >> 8) & 0xFF));
    frame.append(char(address & 0xFF));
    frame.append(char(Clone::BlockSize));
    std::uint8_t data[Clone::BlockSize];
    // The serial blocks are those whose start address falls within Clone::SerialSize bytes from
    // Clone::SerialAddress.
    const bool serial = address >= Clone::SerialAddress && address < Clone::SerialAddress + Clone::SerialSize;
    // When a new password is set, its block is scrambled with PasswordKey instead of being taken
    // from the image.
    if (State.NewPasswordSet && address == Clone::PasswordAddress) {
        ScramblePassword(State.RadioImage.data() + ImageMap::NewPasswordText, data, PasswordKey);
    } else if (serial && !Options.SerialFromFile && (Phase == TPhase::Write || Phase == TPhase::Verify)) {
        // The radio keeps its own serial number: the blocks go back as the check read them.
        std::copy_n(Checked.begin() + address, Clone::BlockSize, data);
    } else {
        std::copy_n(State.RadioImage.begin() + ImageMap::RadioStart + address, Clone::BlockSize, data);
    }
    frame.append(reinterpret_cast<const char*>(data), Clone::BlockSize);
    return frame;
}

void TWriteTransfer::NextBlock() {
    if (!AcceptBlockAck()) {
        return;
    }
    if (Address == Clone::TransferSize) {
        SendEndThen([this] { AfterWrite(); });
        return;
    }
    const QByteArray frame = WriteFrame(Address);
    // Only the data after the 4-byte header is kept in Sent, at the block's address; AfterVerify
    // compares against it.
    std::copy(frame.begin() + 4, frame.end(), Sent.begin() + Address);
    // ByteIndex counts the blocks written, used for the progress status.
    ++ByteIndex;
    NeedCount = 1;
    RxCount = 0;
    AwaitAck = false;
    Send(frame);
    // TryTime and the progress step follow the drain, so the limit counts from when the frame
    // left.
    Drain([this] {
        Arm(TLinkTimer::TryTime, Clone::TryTimeMs);
        Advance(TLinkPhase::Writing, ByteIndex, Clone::BlockCount);
    });
}

void TWriteTransfer::AfterWrite() {
    TLinkAction a;
    a.What = TLinkAction::Backup;
    a.BackupKind = TBackupKind::Written;
    // The Written backup holds exactly what was sent, including the kept serial blocks.
    a.Bytes = QByteArray(reinterpret_cast<const char*>(Sent.data()), qsizetype(Sent.size()));
    EmitAction(std::move(a));
    if (!Options.Verify) {
        Succeed();
        return;
    }
    Phase = TPhase::Verify;
    Reading.clear();
    for (int address = 0; address < Clone::TransferSize; address += Clone::BlockSize) {
        Reading.push_back(address);
    }
    // ReadBack bounds the whole read-back, while the radio may still be restarting. HeadTime
    // expiries retry the handshake until it runs out.
    Arm(TLinkTimer::ReadBack, Clone::ReadBackMs);
    StartRead();
}

void TWriteTransfer::AfterVerify() {
    // Every block whose bytes differ is listed, so an empty list means the radio holds what was
    // sent.
    Differences = CompareBlocks(Sent.data(), ReadBack.data());
    if (Differences.isEmpty()) {
        Verify = TVerifyOutcome::Equal;
        Succeed();
        return;
    }
    Verify = TVerifyOutcome::Differs;
    SetProgress(ProgressMax);
    SetStatus(TLinkPhase::Done);
    // VerifyFailed is concluded before the message, and Ok is enabled only once the message is
    // answered.
    Conclude(TTransferResult::VerifyFailed);
    TLinkDetails details;
    details.Differences = Differences;
    Show(
        TLinkMessage::VerifyFailed,
        [this] {
            SetProgress(0);
            EnableOk(true);
        },
        details);
}

void TWriteTransfer::Succeed() {
    SetProgress(ProgressMax);
    SetStatus(TLinkPhase::Done);
    Conclude(TTransferResult::Success);
    Show(TLinkMessage::WriteOk, [this] {
        SetProgress(0);
        EnableOk(true);
    });
}

void TWriteTransfer::ReadBackFailed() {
    Verify = TVerifyOutcome::NoAnswer;
    // EndQuietly sets the result and silences later errors, but Show still tells the user unless
    // the transfer is quiet.
    EndQuietly(TTransferResult::NoReadBack);
    Show(TLinkMessage::NoReadBack, [this] {
        SetProgress(0);
        EnableOk(true);
    });
}

void TWriteTransfer::OnTimer(TLinkTimer timer) {
    switch (timer) {
    case TLinkTimer::HeadTime:
        if (Phase == TPhase::Verify) {
            // The ReadBack expiry itself does nothing; the next HeadTime sees it is no longer
            // armed and fails the read-back.
            if (TimerArmed(TLinkTimer::ReadBack)) {
                RetryHandshake();
            } else {
                ReadBackFailed();
            }
            break;
        }
        ReportNoAnswer();
        break;
    case TLinkTimer::TryTime:
        if (Phase == TPhase::Verify) {
            if (!ErrorShown) {
                ReadBackFailed();
            }
            break;
        }
        Stage = 0;
        if (Quiet()) {
            EndQuietly(TTransferResult::LinkFailure);
        } else if (!ErrorShown) {
            EnableOk(true);
            ShowComErrorThenClose();
        }
        break;
    case TLinkTimer::ReTime:
    case TLinkTimer::ReadBack:
        break;
    case TLinkTimer::CloseTime:
        RequestClose();
        break;
    }
}

void TWriteTransfer::OnLineError() {
    // During the read-back handshake, a line error only clears input while ReadBack runs.
    if (Phase == TPhase::Verify && TimerArmed(TLinkTimer::ReadBack) && Stage <= 2) {
        // A radio that restarts may disturb the line: the handshake is tried again all the same.
        FlushIn();
        RxCount = 0;
        return;
    }
    Stage = 0;
    if (Quiet()) {
        // A line error in the read-back counts as NoReadBack; elsewhere it counts as LinkFailure.
        EndQuietly(Phase == TPhase::Verify ? TTransferResult::NoReadBack : TTransferResult::LinkFailure);
        return;
    }
    if (!ErrorShown) {
        ErrorShown = true;
        Conclude(Phase == TPhase::Verify ? TTransferResult::NoReadBack : TTransferResult::LinkFailure);
        Show(TLinkMessage::ComError);
    }
}

// ---------------------------------------------------------------------------------------------
// Probe.

void TProbeTransfer::OnStart() {
    BeginAttempt();
    Present = false;
    RadioIdent.clear();
    Stage = 0;
    // ErrorShown is set so that no error path of the shared steps shows a message.
    ErrorShown = true; // a probe tells nothing
    ResetAttemptTimers();
    // The output is not flushed: the End of the last exchange may still be on its way, and the
    // radio must see it. What came in meanwhile is no answer to this probe.
    Pause(Clone::SettlePauseMs, [this] {
        RxCount = 0;
        FlushIn();
        Arm(TLinkTimer::HeadTime, Clone::HeadTimeMs);
        SendHandshake();
    });
}

void TProbeTransfer::ProcessReply() {
    switch (Stage) {
    case 1:
        AcceptHandshakeAck();
        // Present is true once the handshake acknowledge has moved the stage to 2.
        Present = Stage == 2;
        break;
    case 2:
        // Any identification is accepted; a probe checks no model.
        Disarm(TLinkTimer::HeadTime);
        RadioIdent = ReplyIdent();
        Stage = 3;
        SendAck();
        break;
    case 3:
        // The radio's acknowledge ends the probe with End, then a quiet success.
        if (RxBuffer[0] == Clone::Ack) {
            Disarm(TLinkTimer::TryTime);
            Finish();
        }
        break;
    default:
        break;
    }
}

void TProbeTransfer::Finish() {
    SendEndThen([this] { EndQuietly(TTransferResult::Success); });
}

void TProbeTransfer::OnTimer(TLinkTimer timer) {
    if (timer != TLinkTimer::HeadTime && timer != TLinkTimer::TryTime) {
        return;
    }
    // A radio that answered the handshake gets End even when it is slow; otherwise the probe ends
    // as LinkFailure with Present false.
    if (Present) {
        Finish(); // there, if slow to say what it is: End all the same
    } else {
        EndQuietly(TTransferResult::LinkFailure);
    }
}

void TProbeTransfer::OnLineError() {
    // A radio being plugged in may disturb the line; the time limit tells whether it answers.
    FlushIn();
    // Input is cleared without ending; the running HeadTime or TryTime decides.
    RxCount = 0;
}

// ---------------------------------------------------------------------------------------------

void ScramblePassword(const std::uint8_t* in, std::uint8_t* out, std::uint8_t key) {
    const std::uint8_t first = in[0];
    // For example, with input bytes 0x31, 0x32 and key 0x5A: out[0] = 0x6B and out[1] = 0x32 ^
    // 0x31 = 0x03. Exactly 8 bytes are read and written.
    out[0] = std::uint8_t(first ^ key);
    for (int i = 1; i < 8; ++i) {
        out[i] = std::uint8_t(in[i] ^ first);
    }
}

QString BytesToText(const std::uint8_t* buffer, int n) {
    QString text;
    text.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Each byte becomes the character with the same code, as Latin-1: 0x41 gives 'A'.
        text += QChar(char16_t(buffer[i]));
    }
    return text;
}

void ApplyReadBuffer(TRadioState& state, const QByteArray& readBuffer, const TMacList& models,
                     const TFrqList& bands) {
    // At most Clone::ReadBufferSize bytes are copied. A shorter buffer leaves the rest of the
    // image as it was.
    const qsizetype n = std::min<qsizetype>(readBuffer.size(), Clone::ReadBufferSize);
    std::copy_n(reinterpret_cast<const std::uint8_t*>(readBuffer.constData()), n,
                state.RadioImage.begin() + ImageMap::RadioStart);
    // The model is chosen from the band code just copied in.
    SelectModel(state, models, bands, state.RadioImage[ImageMap::BandCode], true);
    NormalizeSettings(state, bands);
}

void StampWriteTime(TRadioState& state, const QDateTime& when) {
    EncodeWriteTime(state.RadioImage.data() + ImageMap::WriteTime, WriteTimeText(when));
}

QList<TBlockDifference> CompareBlocks(const std::uint8_t* sent, const std::uint8_t* read) {
    QList<TBlockDifference> differences;
    for (int a = 0; a < Clone::TransferSize; a += Clone::BlockSize) {
        if (!std::equal(sent + a, sent + a + Clone::BlockSize, read + a)) {
            // A differing byte lists the whole block, with its address and both copies.
            differences.append({a, QByteArray(reinterpret_cast<const char*>(sent + a), Clone::BlockSize),
                                QByteArray(reinterpret_cast<const char*>(read + a), Clone::BlockSize)});
        }
    }
    return differences;
}

TRadioState RadioMemoryState(const TRadioState& base, const QByteArray& memory, const TMacList& models,
                             const TFrqList& bands) {
    TRadioState state = base;
    // The area is zeroed first, so memory shorter than the area leaves zeros rather than the
    // base's bytes.
    std::fill(state.RadioImage.begin() + ImageMap::RadioStart,
              state.RadioImage.begin() + ImageMap::ReadClearedEnd, 0x00);
    const qsizetype n = std::min<qsizetype>(memory.size(), ImageMap::ReadClearedEnd - ImageMap::RadioStart);
    std::copy_n(reinterpret_cast<const std::uint8_t*>(memory.constData()), n,
                state.RadioImage.begin() + ImageMap::RadioStart);
    SelectModel(state, models, bands, state.RadioImage[ImageMap::BandCode], true);
    return state;
}
