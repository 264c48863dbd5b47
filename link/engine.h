// The read and write transfers as state machines free of I/O: fed bytes, timer expiries, port
// errors and the user's answers, they answer with actions for an adapter to carry out.
#pragma once

#include "protocol.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>

class TMacList;
class TMacType;
class TFrqList;
struct TRadioState;

enum class TLinkTimer { HeadTime, TryTime, ReTime, CloseTime };
constexpr int LinkTimerCount = 4;

// The messages of the transfers; the presenter takes their texts from the language file.
enum class TLinkMessage { LPortError, ComError, ModError, Modforce, ReadOk, WriteOk };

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
        Message,         // Text: information box; answer Answered(Ok)
        Ask,             // Text: Yes/No question; answer Answered(Yes or No)
        Progress,        // Value: position of the progress bar (maximum Clone::ProgressMaximum)
        EnableOk,        // Value: 1 enables the Ok button, 0 disables it
        StoreModelBytes, // write the current model and band into the image
        StampWriteTime,  // write the current date and time into the image's write-time record
        ApplyRead,       // Bytes: the ReadBuffer of a completed read, for ApplyReadBuffer
        Close,           // close the window
    };
    Kind What = Send;
    QByteArray Bytes;
    TLinkTimer Timer = TLinkTimer::HeadTime;
    int Ms = 0;
    std::uint32_t Generation = 0;
    TLinkMessage Text = TLinkMessage::ComError;
    int Value = 0;
};
using TLinkActions = std::vector<TLinkAction>;

// How the last attempt ended, as far as it has.
enum class TTransferResult {
    None,         // nothing decided yet
    Success,      // ReadOk or WriteOk
    LinkFailure,  // ComError: no, late or wrong answers, line errors, the port lost
    PortFailure,  // LPortError: the port failed while an attempt started
    ModelRefused, // ModError, or the Modforce question answered No
    Cancelled,    // the user closed the window first
};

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

    // Actions.
    void Send(const QByteArray& bytes);
    void Arm(TLinkTimer timer, int ms);
    void Disarm(TLinkTimer timer);
    void FlushIn();
    void FlushOut();
    void SetProgress(int position);
    void EnableOk(bool enabled);
    void Emit(TLinkAction::Kind kind, const QByteArray& bytes = {});
    // Suspending steps: `then` runs when the step is over; nothing may follow the call.
    void Pause(int ms, std::function<void()> then);
    void Drain(std::function<void()> then);
    void Show(TLinkMessage text, std::function<void()> then = {});
    void Ask(TLinkMessage text, std::function<void(TLinkAnswer answer)> then);

    // An attempt begins: no result yet.
    void BeginAttempt();
    // The attempt's result; a result already reached stays.
    void Conclude(TTransferResult result);
    // CloseTime has run out: the window closes, and the transfer with it.
    void RequestClose();

    // Shared steps of both directions.
    void SendHandshake();
    void SendHandshakeFrom(int index);
    void AcceptHandshakeAck();
    void SendAck();
    // A stage-3 reply that begins with the acknowledge moves on to the next block's address;
    // anything else leaves TryTime running. Returns whether it was the acknowledge.
    bool AcceptBlockAck();
    // After the last block: End, then the message of success; `afterMessage` runs once the user
    // has dismissed it.
    void SendEnd(TLinkMessage done, std::function<void()> afterMessage);
    // The attempt's one error message, ComError, after which the window closes.
    void ShowComErrorThenClose();
    // ComError once per attempt, then the window closes; used by the time limits and port loss.
    void ReportNoAnswer();
    void ResetAttemptTimers();
    // The identification in bytes 1..4 of the reply.
    QString ReplyIdent() const;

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

// Write to radio: the model bytes stored, the handshake, the identification compared with the
// current model, the write time stamped, 46 blocks sent, End. The image is read when each frame is
// built, so the caller must have applied StoreModelBytes and StampWriteTime by then.
class TWriteTransfer : public TTransfer {
public:
    // `state` supplies the image, the current model and NewPasswordSet; `passwordKey` is the
    // constant of ScramblePassword.
    TWriteTransfer(const TRadioState& state, const TMacList& models, std::uint8_t passwordKey);

    enum class IdentCheck { SameModel, Ask, WrongModel };
    IdentCheck CheckIdent() const;
    // The 12 bytes of the write frame for a radio address.
    QByteArray WriteFrame(int address) const;

protected:
    void OnStart() override;
    void ProcessReply() override;
    void OnTimer(TLinkTimer timer) override;
    void OnLineError() override;
    int DrainLimitMs() const override { return Clone::WriteDrainLimitMs; }

private:
    void StartTransfer();
    void Proceed();
    void Stop();
    void NextBlock();

    const TRadioState& State;
    const TMacList& Models;
    std::uint8_t PasswordKey;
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
