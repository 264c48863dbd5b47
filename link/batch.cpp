// The batch cycle: probes, a cycle per radio, results.
#include "batch.h"

#include <utility>

// A negative count is clamped to 0, which means the batch runs until cancelled.
TBatch::TBatch(int count) : Count(count < 0 ? 0 : count) {}

bool BatchSuccess(TTransferResult result) {
    return result == TTransferResult::Success;
}

void TBatch::Emit(TBatchAction::Kind kind) {
    TBatchAction a;
    a.What = kind;
    Out.push_back(std::move(a));
}

void TBatch::NextProbe() {
    // A new probe needs both the last probe answered and the interval timer expired. Whichever of
    // ProbeDone or TimerExpired comes last starts it, and no probe starts during a cycle.
    if ((State != TState::Arrival && State != TState::Removal) || ProbeRunning || TimerRunning) {
        return;
    }
    ProbeRunning = true;
    TimerRunning = true;
    Emit(TBatchAction::Probe);
    TBatchAction timer;
    timer.What = TBatchAction::ArmTimer;
    timer.Ms = Clone::ProbeIntervalMs;
    // Each arming gets a new generation, so an expiry of an earlier arming fails the check in
    // TimerExpired.
    timer.Generation = ++Generation;
    Out.push_back(std::move(timer));
}

void TBatch::Finish() {
    State = TState::Finished;
    TimerRunning = false;
    Emit(TBatchAction::Finished);
}

TBatchActions TBatch::Start() {
    if (State == TState::Idle) {
        State = TState::Arrival;
        NextProbe();
    }
    // Hands out the collected actions and leaves Out empty for the next input.
    return std::exchange(Out, {});
}

TBatchActions TBatch::ProbeDone(bool present) {
    // A ProbeDone with no probe running, such as one after Cancel, changes nothing.
    if (!ProbeRunning) {
        return {};
    }
    ProbeRunning = false;
    // An answer while waiting for arrival starts a cycle. An absent radio in Arrival only leads to
    // the next probe.
    if (State == TState::Arrival && present) {
        State = TState::Cycle;
        TBatchAction a;
        a.What = TBatchAction::Cycle;
        a.DoneSerials = Done;
        Out.push_back(std::move(a));
    } else if (State == TState::Removal) {
        // Any answer resets the count. For example, absent, present, absent, absent gives 1, 0, 1,
        // 2 and returns to Arrival.
        AbsentInARow = present ? 0 : AbsentInARow + 1;
        if (AbsentInARow >= 2) {
            State = TState::Arrival;
        }
    }
    NextProbe();
    return std::exchange(Out, {});
}

TBatchActions TBatch::TimerExpired(std::uint32_t generation) {
    if (!TimerRunning || generation != Generation) {
        return {};
    }
    TimerRunning = false;
    NextProbe();
    return std::exchange(Out, {});
}

TBatchActions TBatch::CycleDone(const TBatchRecord& record, const QString& writtenSerial) {
    if (State != TState::Cycle) {
        return {};
    }
    // A cancelled cycle ends the whole batch, whatever Count is.
    if (record.Result == TTransferResult::Cancelled) {
        Cancelled = true;
        Finish();
        return std::exchange(Out, {});
    }
    if (record.Result == TTransferResult::AlreadyDone) {
        TBatchAction a;
        a.What = TBatchAction::AlreadyDone;
        a.Serial = record.Serial;
        Out.push_back(std::move(a));
    } else {
        TBatchAction a;
        a.What = TBatchAction::Recorded;
        a.Record = record;
        Out.push_back(std::move(a));
        if (BatchSuccess(record.Result)) {
            ++Successes;
            // The serial is added only once. Done goes out with each Cycle action, so a radio that
            // comes back is reported as already done.
            if (!Done.contains(writtenSerial)) {
                Done.append(writtenSerial);
            }
        } else {
            ++Failures;
            if (FirstFailure == TTransferResult::None) {
                FirstFailure = record.Result;
            }
        }
    }
    // With Count 0 this never holds, and the batch only ends by Cancel.
    if (Count > 0 && Successes >= Count) {
        Finish();
        return std::exchange(Out, {});
    }
    // Whatever the result, the next radio is the one plugged in after this one has gone.
    State = TState::Removal;
    AbsentInARow = 0;
    NextProbe();
    return std::exchange(Out, {});
}

TBatchActions TBatch::Cancel() {
    if (State == TState::Finished) {
        return {};
    }
    Cancelled = true;
    ProbeRunning = false;
    Finish();
    return std::exchange(Out, {});
}
