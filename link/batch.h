// Writing one file to many radios in a row, as a state machine free of I/O: fed the results of
// probes and of each radio's cycle and the expiries of its probe timer, it answers with actions
// for an adapter to carry out.
#pragma once

#include "engine.h"

#include <cstdint>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

// One radio's line of the results.
struct TBatchRecord {
    QDateTime Time; // when its cycle began
    QString Serial; // as its check read it
    TTransferResult Result = TTransferResult::None;
    TVerifyOutcome Verify = TVerifyOutcome::NotRun;
    double Seconds = 0; // the cycle's length
};

struct TBatchAction {
    enum Kind {
        Probe,       // run a probe; answer ProbeDone
        Cycle,       // run check, write and read-back with DoneSerials; answer CycleDone
        ArmTimer,    // Ms, Generation: the probe timer; answer TimerExpired(Generation)
        Recorded,    // Record: a radio's result, for the list
        AlreadyDone, // Serial: a radio written in this batch came back; nothing was written
        Finished,    // the batch is over (all written, or cancelled)
    };
    Kind What = Probe;
    int Ms = 0;
    std::uint32_t Generation = 0;
    QStringList DoneSerials;
    TBatchRecord Record;
    QString Serial;
};
using TBatchActions = std::vector<TBatchAction>;

// The cycle of a batch: probes until a radio answers, its check, write and read-back, then probes
// until it has been taken away (two probes in a row without an answer), and so on. Probes start at
// most every Clone::ProbeIntervalMs. A radio whose serial was written in this batch is already
// done; one that failed is tried again when it comes back. Inputs that come when nothing awaits
// them change nothing.
class TBatch {
public:
    enum class TState {
        Idle,     // before Start
        Arrival,  // waiting for a radio
        Cycle,    // a radio's cycle runs
        Removal,  // waiting for the radio to be taken away
        Finished, // all written, or cancelled
    };

    // `count`: radios to write successfully; 0 until cancelled.
    explicit TBatch(int count);

    TBatchActions Start();
    TBatchActions ProbeDone(bool present);
    TBatchActions TimerExpired(std::uint32_t generation);
    // The cycle's result; `writtenSerial` is the serial the radio holds when written.
    TBatchActions CycleDone(const TBatchRecord& record, const QString& writtenSerial);
    TBatchActions Cancel();

    TState State = TState::Idle;
    const int Count;
    int Successes = 0;
    int Failures = 0;
    bool Cancelled = false;
    // The result of the first radio that failed; None while all succeeded.
    TTransferResult FirstFailure = TTransferResult::None;
    QStringList Done; // serials written in this batch
    bool ProbeRunning = false;
    int AbsentInARow = 0;

private:
    void Emit(TBatchAction::Kind kind);
    // Starts a probe when none runs and the timer allows.
    void NextProbe();
    void Finish();

    bool TimerRunning = false;
    std::uint32_t Generation = 0;
    TBatchActions Out;
};

// Whether a result counts as a radio written: the write went through and the read-back, when
// there was one, found what was sent.
bool BatchSuccess(TTransferResult result);
