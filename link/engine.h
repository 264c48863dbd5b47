// The read and write transfers as state machines free of I/O: fed bytes, timer expiries, port
// errors and the user's answers, they answer with actions for an adapter to carry out.
#pragma once

#include "protocol.h"

#include "model/writecheck.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TMacList;
class TMacType;
class TFrqList;
struct TRadioState;

// ReadBack: how long the read-back after a write tries to reach a radio that restarts.
enum class TLinkTimer { HeadTime, TryTime, ReTime, CloseTime, ReadBack };
constexpr int LinkTimerCount = 5;

// The messages and questions of the transfers; the presenter takes their texts from the language
// file, with the details of TLinkDetails.
enum class TLinkMessage {
    LPortError,
    ComError,
    ModError,
    Modforce, // question: the radio is of another model
    ReadOk,
    WriteOk,
    BandForce,    // question: the radio is set for another band (RadioBand, FileBand)
    DataForce,    // question: data the radio may not take (Data)
    VerifyFailed, // the radio does not hold what was written (Differences)
    NoReadBack,   // the radio did not answer the read-back after writing
};

// A block whose read-back differs from what was sent.
struct TBlockDifference {
    int Address = 0; // radio address
    QByteArray Sent; // 8 bytes
    QByteArray Read; // 8 bytes
};

// What a message or question is about, beyond its text.
struct TLinkDetails {
    QString RadioModel; // Modforce: the model the radio's band code names; empty when none does
    QString RadioBand;  // BandForce: the radio's band
    QString FileBand;   // BandForce, DataForce: the band of the data
    QList<TDataProblem> Data;
    QList<TBlockDifference> Differences;
};

// Where a transfer stands, for the window's status line.
enum class TLinkPhase {
    Waiting,   // the handshake is out, the radio has not answered yet
    Checking,  // block n of m of the check before writing
    Reading,   // block n of m of a read
    Writing,   // block n of m of a write
    Verifying, // block n of m of the read-back after writing
    Done,
};

// The images a transfer asks to be kept.
enum class TBackupKind { Read, BeforeWrite, Written };

// How the user closed a message (Ok) or answered a question (Yes, No).
enum class TLinkAnswer { Ok, Yes, No };

struct TLinkAction {
    enum Kind {
        Send,            // Bytes
        FlushInput,      // discard every received byte not yet taken
        FlushOutput,     // discard every byte not yet transmitted
        ArmTimer,        // Timer, Ms, Generation: (re)start the one-shot timer
        DisarmTimer,     // Timer
        Pause,           // Ms, Generation: answer StepDone(Generation) after Ms
        WaitDrained,     // Ms, Generation: answer StepDone(Generation) once the output queue is
                         // empty, or after Ms at the latest
        Message,         // Text, Details: information box; answer Answered(Ok)
        Ask,             // Text, Details: Yes/No question; answer Answered(Yes or No)
        Progress,        // Value: position of the progress bar on a scale of Maximum
        EnableOk,        // Value: 1 enables the Ok button, 0 disables it
        StoreModelBytes, // write the current model and band into the image
        StampWriteTime,  // write the current date and time into the image's write-time record
        ApplyRead,       // Bytes: the ReadBuffer of a completed read, for ApplyReadBuffer
        Close,           // close the window
        Status,          // Phase, Value (block n), Maximum (of m): the status line
        Backup,          // BackupKind, Bytes (radio addresses 0..367): keep this image of the radio
    };
    Kind What = Send;
    QByteArray Bytes;
    TLinkTimer Timer = TLinkTimer::HeadTime;
    int Ms = 0;
    std::uint32_t Generation = 0;
    TLinkMessage Text = TLinkMessage::ComError;
    int Value = 0;
    int Maximum = 0;
    TLinkPhase Phase = TLinkPhase::Waiting;
    TBackupKind BackupKind = TBackupKind::Read;
    TLinkDetails Details;
};
using TLinkActions = std::vector<TLinkAction>;

// How the last attempt ended, as far as it has.
enum class TTransferResult {
    None,         // nothing decided yet
    Success,      // ReadOk or WriteOk
    LinkFailure,  // ComError: no, late or wrong answers, line errors, the port lost
    PortFailure,  // LPortError: the port failed while an attempt started
    ModelRefused, // ModError, or the Modforce or BandForce question answered No
    Cancelled,    // the user closed the window first
    DataRefused,  // the DataForce question answered No
    AlreadyDone,  // the check found a radio of the batch already written: nothing was written
    VerifyFailed, // written, but the read-back differs
    NoReadBack,   // written, but the read-back got no complete answer
};

// What the read-back after a write found.
enum class TVerifyOutcome { NotRun, Equal, Differs, NoAnswer };

// What both directions share: the receiving, the handshake, the timers and the waits. The public
// fields are the window state of the transfer, under the names the design gives them.
class TTransfer {
public:
    virtual ~TTransfer() = default;

    // Inputs. Each returns the actions to carry out, in order. While a pause or a drain is under
    // way, inputs wait in a queue and are handled after it, as if the thread had been blocked;
    // while a message is open, received bytes are dropped (nothing is awaited then) and the rest
    // waits for the message to close. Outside an attempt (before Ok, once a result is reached)
    // line errors and failed port operations concern nothing and are ignored. Once the transfer
    // has asked for its window to close, or was cancelled, every input is ignored.
    TLinkActions Start(); // the Ok button
    TLinkActions Received(const QByteArray& bytes);
    TLinkActions TimerExpired(TLinkTimer timer, std::uint32_t generation);
    TLinkActions LineError();  // a receive error of the port
    TLinkActions PortLost();   // the port failed for good and is closed
    TLinkActions PortFailed(); // a port operation failed (the port is not open)
    TLinkActions StepDone(std::uint32_t generation);
    TLinkActions Answered(TLinkAnswer answer);
    // The window closes: nothing more is sent and every later input is ignored.
    void Cancel();

    int Stage = 0;
    int NeedCount = 0;
    std::array<std::uint8_t, Clone::RxBufferSize> RxBuffer{};
    int RxCount = 0;
    bool AwaitAck = false;
    int Address = 0;
    int ByteIndex = 0;
    bool ErrorShown = false;

    int ProgressPosition = 0;
    bool OkEnabled = true;
    // The result of the last attempt. Once reached it stays until Ok starts another attempt.
    TTransferResult Result = TTransferResult::None;
    bool CloseRequested = false;
    bool Cancelled = false;

    // From Ok (or the read's own restart) until the attempt's result.
    bool AttemptUnderWay() const { return Attempting; }

    bool TimerArmed(TLinkTimer timer) const { return Armed[std::size_t(timer)]; }
    // Waiting for a pause, a drain or a message.
    bool Waiting() const { return Wait != WaitKind::None; }
    // Nothing pending: no wait, no timer running.
    bool AtRest() const;
    // The transfer has come to an end that needs nobody but the user: closed, cancelled, or at
    // rest with a result.
    bool Finished() const;

protected:
    enum class Input { Start, Bytes, Timer, LineError, PortLost, PortFailed };
    struct TInput {
        Input Kind;
        QByteArray Bytes;
        TLinkTimer Timer = TLinkTimer::HeadTime;
        std::uint32_t Generation = 0;
    };

    virtual void OnStart() = 0;
    virtual void ProcessReply() = 0;
    virtual void OnTimer(TLinkTimer timer) = 0;
    virtual void OnLineError() = 0;
    virtual int DrainLimitMs() const = 0;
    // A quiet transfer shows no message and never asks for its window to close: a failure only
    // ends the attempt with its result (a probe, one radio of a batch).
    virtual bool Quiet() const { return false; }

    // Actions.
    void Send(const QByteArray& bytes);
    void Arm(TLinkTimer timer, int ms);
    void Disarm(TLinkTimer timer);
    void FlushIn();
    void FlushOut();
    void SetProgress(int position);
    void EnableOk(bool enabled);
    void SetStatus(TLinkPhase phase, int block = 0, int blocks = 0);
    void Emit(TLinkAction::Kind kind, const QByteArray& bytes = {});
    void EmitAction(TLinkAction action);
    // Suspending steps: `then` runs when the step is over; nothing may follow the call.
    void Pause(int ms, std::function<void()> then);
    void Drain(std::function<void()> then);
    void Show(TLinkMessage text, std::function<void()> then = {}, const TLinkDetails& details = {});
    void Ask(TLinkMessage text, std::function<void(TLinkAnswer answer)> then,
             const TLinkDetails& details = {});
    // A quiet transfer ends the attempt with `result` at once: no message, every timer stopped.
    void EndQuietly(TTransferResult result);

    // An attempt begins: no result yet.
    void BeginAttempt();
    // The attempt's result; a result already reached stays.
    void Conclude(TTransferResult result);
    // CloseTime has run out: the window closes, and the transfer with it.
    void RequestClose();

    // Shared steps of both directions.
    // As a read exchange begins: a pause, both queues flushed, a shorter pause, the handshake
    // with HeadTime running.
    void OpenReadExchange();
    void SendHandshake();
    void SendHandshakeFrom(int index);
    // The read request of the block at Address; TryTime runs once it has gone out.
    void RequestBlock();
    void AcceptHandshakeAck();
    void SendAck();
    // A stage-3 reply that begins with the acknowledge moves on to the next block's address;
    // anything else leaves TryTime running. Returns whether it was the acknowledge.
    bool AcceptBlockAck();
    // After the last block: End, then the message of success; `afterMessage` runs once the user
    // has dismissed it.
    void SendEnd(TLinkMessage done, std::function<void()> afterMessage);
    // End, and `then` once it has gone out.
    void SendEndThen(std::function<void()> then);
    // The attempt's one error message, ComError, after which the window closes.
    void ShowComErrorThenClose();
    // ComError once per attempt, then the window closes; used by the time limits and port loss.
    void ReportNoAnswer();
    void ResetAttemptTimers();
    // The identification in bytes 1..4 of the reply.
    QString ReplyIdent() const;

    // The scale of the progress bar.
    int ProgressMax = Clone::ProgressMaximum;

private:
    enum class WaitKind { None, Step, Message };

    void Dispatch(const TInput& input);
    TLinkActions Feed(TInput input);
    TLinkActions Resume(std::function<void()> step);
    TLinkActions Finish();
    void OnBytes(const QByteArray& bytes);
    void OnPortLost();
    void OnPortFailed();

    bool Attempting = false;
    std::array<bool, LinkTimerCount> Armed{};
    std::array<std::uint32_t, LinkTimerCount> Generations{};
    WaitKind Wait = WaitKind::None;
    std::uint32_t StepGeneration = 0;
    std::function<void()> Then;
    std::function<void(TLinkAnswer)> ThenAnswer;
    std::deque<TInput> Queue;
    TLinkActions Out;
};

// Read from radio: the handshake, the identification checked against the catalogue, 46 blocks
// requested, End; on success the blocks replace image offsets 16..431.
class TReadTransfer : public TTransfer {
public:
    explicit TReadTransfer(const TMacList& models);

    std::array<std::uint8_t, Clone::ReadBufferSize> ReadBuffer{};
    QString RadioIdent;
    bool FirstAttempt = true;
    bool ReadDone = false;

protected:
    void OnStart() override;
    void ProcessReply() override;
    void OnTimer(TLinkTimer timer) override;
    void OnLineError() override;
    int DrainLimitMs() const override { return Clone::ReadDrainLimitMs; }

private:
    void StartAttempt();
    void NextBlock();

    const TMacList& Models;
};

// How a write goes about its radio.
struct TWriteOptions {
    bool BackupBefore = false;   // the check reads the whole radio, to be kept as a backup
    bool Verify = true;          // after End, the radio is read back and compared
    bool SerialFromFile = false; // the serial blocks of the data, not the radio's own
    bool AcceptData = false;     // data the radio may not take go without a question
    bool Quiet = false;          // one radio of a batch: no message, no window closing
    bool AnswerYes = false;      // Quiet: the answer to every question
    QStringList DoneSerials;     // radios with one of these serials are already written
};

// Write to radio, made safe: a check, the write, a read-back.
//
// The check is a read exchange of the model block, the serial blocks or the whole radio, then End.
// What it finds may ask a question: another model (Modforce), another band (BandForce), data the
// radio may not take (DataForce). Then the write exchange, as designed: the handshake, the
// identification compared with the current model, the write time stamped, 46 blocks sent (the
// serial blocks as the check read them, unless the data's serial is asked for), End. Then the
// read-back: a read exchange of the whole radio, its handshake retried while ReadBack runs (a
// radio may restart after End), compared with what was sent. The image is read when each frame is
// built, so the caller must have applied StoreModelBytes and StampWriteTime by then.
class TWriteTransfer : public TTransfer {
public:
    // `state` supplies the image, the current model and band and NewPasswordSet; `passwordKey`
    // is the constant of ScramblePassword.
    TWriteTransfer(const TRadioState& state, const TMacList& models, const TFrqList& bands,
                   std::uint8_t passwordKey, const TWriteOptions& options = {});

    enum class IdentCheck { SameModel, Ask, WrongModel };
    IdentCheck CheckIdent() const;
    // The 12 bytes of the write frame for a radio address.
    QByteArray WriteFrame(int address) const;

    enum class TPhase { Idle, Check, Write, Verify };
    TPhase Phase = TPhase::Idle;
    const TWriteOptions Options;

    // What the last attempt found.
    QString RadioIdent;    // of the check's identification reply
    QString RadioSerial;   // as the check read it
    QString WrittenSerial; // the serial the radio holds once written
    TVerifyOutcome Verify = TVerifyOutcome::NotRun;
    QList<TBlockDifference> Differences;
    // Radio addresses 0..367: as the check read them (only its blocks), as sent, as read back.
    std::array<std::uint8_t, Clone::TransferSize> Checked{};
    std::array<std::uint8_t, Clone::TransferSize> Sent{};
    std::array<std::uint8_t, Clone::TransferSize> ReadBack{};
    // The blocks the check reads.
    std::vector<int> CheckBlocks() const;

protected:
    void OnStart() override;
    void ProcessReply() override;
    void OnTimer(TLinkTimer timer) override;
    void OnLineError() override;
    int DrainLimitMs() const override { return Clone::WriteDrainLimitMs; }
    bool Quiet() const override { return Options.Quiet; }

private:
    void StartRead();
    void RetryHandshake();
    void AcceptIdentForRead();
    void NextReadBlock();
    void AfterCheck();
    void Decide(int step);
    void Question(TLinkMessage question, const TLinkDetails& details, TTransferResult refusal,
                  std::function<void()> yes);
    void Refuse(TTransferResult result);
    void StartTransfer();
    void Proceed();
    void Stop();
    void NextBlock();
    void AfterWrite();
    void AfterVerify();
    void Succeed();
    void ReadBackFailed();
    int TotalBlocks() const;
    void Advance(TLinkPhase phase, int block, int blocks);

    const TRadioState& State;
    const TMacList& Models;
    const TFrqList& Bands;
    std::uint8_t PasswordKey;
    std::vector<int> Reading; // the blocks the current read exchange asks for
    int ReadIndex = -1;
    int BlocksDone = 0;
    bool ModelAccepted = false; // the Modforce question was answered Yes in this attempt
};

// The probe of a batch: is a radio there? The handshake and identification request, the
// acknowledge, then End; nothing is read or written. Quiet: the result is all it tells.
class TProbeTransfer : public TTransfer {
public:
    TProbeTransfer() = default;
    // The handshake was acknowledged within HeadTime.
    bool Present = false;
    QString RadioIdent;

protected:
    void OnStart() override;
    void ProcessReply() override;
    void OnTimer(TLinkTimer timer) override;
    void OnLineError() override;
    int DrainLimitMs() const override { return Clone::ReadDrainLimitMs; }
    bool Quiet() const override { return true; }

private:
    void Finish();
};

// The password block as the radio expects it: the first byte XOR key, every other byte XOR the
// plain first byte.
void ScramblePassword(const std::uint8_t* in, std::uint8_t* out, std::uint8_t key);

// The first n bytes as text, one character per byte, zero bytes included.
QString BytesToText(const std::uint8_t* buffer, int n);

// What a completed read does to the radio state: the 416 bytes to image offsets 16..431, the
// model and band of the band code at offset 341, the settings normalised.
void ApplyReadBuffer(TRadioState& state, const QByteArray& readBuffer, const TMacList& models,
                     const TFrqList& bands);

// The write-time record of `when`, as a write stamps it.
void StampWriteTime(TRadioState& state, const QDateTime& when);

// The blocks of two images of radio addresses 0..367 that differ, in address order.
QList<TBlockDifference> CompareBlocks(const std::uint8_t* sent, const std::uint8_t* read);

// The state whose image holds `memory` (radio addresses 0..367, or the 416 bytes of a read) as a
// read would leave it, with the model and band of its band code, but not normalised: what a
// backup keeps of a radio. `base` gives the rest of the image and the model when the code names
// none.
TRadioState RadioMemoryState(const TRadioState& base, const QByteArray& memory, const TMacList& models,
                             const TFrqList& bands);
