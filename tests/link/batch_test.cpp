// The batch of many radios in virtual time: the state machine fed probe results, timer expiries and
// cycle results from a script of radios plugged in and taken away; then the machine driving the
// real transfers against the simulated radio that swaps itself for the next one.
#include "virtuallink.h"

#include "link/batch.h"

#include "model/catalogue.h"
#include "model/image.h"
#include "model/state.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>

#include <gtest/gtest.h>

namespace {

// One radio on the bench for a while.
struct TSpell {
    // From and To bound a half-open span in virtual milliseconds. RadioAt finds the radio at From
    // but no longer at To.
    qint64 From;
    qint64 To;
    QString Serial;
    // This is used only when a cycle meets the radio and its serial is not among the cycle's
    // DoneSerials.
    TTransferResult Result = TTransferResult::Success; // what writing it gives
};

// Runs a batch against a script of radios: a probe takes 150 ms when a radio answers and
// 550 ms when none does; a cycle takes CycleMs and finds the radio there at its start.
class TScriptedBatch {
public:
    // count is handed to TBatch. With 0 the tests never see "finished"; with 3 the run finishes
    // after the third success, and failures do not count towards it.
    TScriptedBatch(int count, QList<TSpell> spells) : Batch(count), Spells(std::move(spells)) {}

    static constexpr qint64 CycleMs = 8000;

    TBatch Batch;
    QList<TSpell> Spells;
    qint64 Now = 0;
    QStringList Log;           // "record QL1 written", "already QL1", "finished"
    QList<qint64> ProbeStarts; // when each probe began
    QList<qint64> CycleStarts;
    QList<QStringList> CycleDone; // the DoneSerials each cycle was given

    // Returns the first spell that covers t. With overlapping spells, the one listed earlier wins.
    const TSpell* RadioAt(qint64 t) const {
        for (const TSpell& s : Spells) {
            if (t >= s.From && t < s.To) {
                return &s;
            }
        }
        return nullptr;
    }

    // Turns the machine's actions into effects. Probe, Cycle and ArmTimer schedule the input that
    // will later be fed back to the batch, while Recorded, AlreadyDone and Finished only append to
    // the log.
    void Apply(const TBatchActions& actions) {
        for (const TBatchAction& a : actions) {
            switch (a.What) {
            case TBatchAction::Probe: {
                ProbeStarts.append(Now);
                // Presence is decided when the probe starts, not when it ends. A radio taken away
                // during a 150 ms probe still counts as present.
                const bool present = RadioAt(Now) != nullptr;
                At(present ? 150 : 550, [this, present] { return Batch.ProbeDone(present); });
                break;
            }
            case TBatchAction::Cycle: {
                CycleStarts.append(Now);
                CycleDone.append(a.DoneSerials);
                const TSpell* radio = RadioAt(Now);
                TBatchRecord r;
                // The cycle's outcome is fixed at its start. With no radio, the record has an
                // empty serial and LinkFailure. A serial already in DoneSerials gives AlreadyDone.
                // Otherwise the spell's own Result is used.
                r.Serial = radio ? radio->Serial : QString();
                r.Result = !radio                                  ? TTransferResult::LinkFailure
                           : a.DoneSerials.contains(radio->Serial) ? TTransferResult::AlreadyDone
                                                                   : radio->Result;
                r.Seconds = CycleMs / 1000.0;
                // The record's serial is also passed as the written serial, so a success here is a
                // success for that serial.
                At(CycleMs, [this, r] { return Batch.CycleDone(r, r.Serial); });
                break;
            }
            case TBatchAction::ArmTimer: {
                // The generation is captured and handed back unchanged when the timer fires;
                // telling a superseded timer from the current one is left to TBatch.
                const std::uint32_t g = a.Generation;
                At(a.Ms, [this, g] { return Batch.TimerExpired(g); });
                break;
            }
            case TBatchAction::Recorded:
                Log << QStringLiteral("record %1 %2").arg(a.Record.Serial).arg(int(a.Record.Result));
                break;
            case TBatchAction::AlreadyDone:
                Log << QStringLiteral("already %1").arg(a.Serial);
                break;
            case TBatchAction::Finished:
                Log << QStringLiteral("finished");
                break;
            }
        }
    }

    // Events are keyed by (time, sequence), so inputs due at the same moment run in the order they
    // were scheduled.
    void At(qint64 delay, std::function<TBatchActions()> input) {
        Events.emplace(std::make_pair(Now + delay, Sequence++), std::move(input));
    }

    // Handles due inputs in time order, including those scheduled exactly at until. Now is set to
    // each event's time before its input runs, so anything it schedules is timed from that moment.
    void RunUntil(qint64 until) {
        while (!Events.empty() && Events.begin()->first.first <= until) {
            auto first = Events.begin();
            Now = first->first.first;
            // The input is moved out before the node is erased, because erasing destroys it. Apply
            // may then add new events without upsetting the loop, which always re-reads begin().
            auto input = std::move(first->second);
            Events.erase(first);
            Apply(input());
        }
        // Time moves on to until even when no event was due, so a later Apply schedules from
        // there.
        Now = std::max(Now, until);
    }

private:
    std::multimap<std::pair<qint64, int>, std::function<TBatchActions()>> Events;
    int Sequence = 0;
};

// Builds the same text that Apply logs for a Recorded action, with the result as its integer
// value.
QString Record(const char* serial, TTransferResult result = TTransferResult::Success) {
    return QStringLiteral("record %1 %2").arg(QLatin1String(serial)).arg(int(result));
}

// Trace of the start: the first probe begins at 0 and finds QL1, so it answers at 150 and the
// cycle starts at 150. QL2 appears at 25000, after QL1 left at 20000, and must be in a cycle by
// 26000.
TEST(BatchTest, ProbesAtMostEveryHalfSecondAndARadioStartsWithinASecond) {
    TScriptedBatch b(0, {{0, 20000, QStringLiteral("QL1")}, {25000, 40000, QStringLiteral("QL2")}});
    b.Apply(b.Batch.Start());
    b.RunUntil(45000);
    EXPECT_EQ(b.Log, (QStringList{Record("QL1"), Record("QL2")}));
    ASSERT_EQ(b.CycleStarts.size(), 2);
    EXPECT_EQ(b.CycleStarts[0], 150);
    EXPECT_GT(b.CycleStarts[1], 25000);
    EXPECT_LE(b.CycleStarts[1], 26000) << "a new radio starts within a second";
    // Consecutive probe starts must be at least ProbeIntervalMs apart, whether the previous probe
    // answered or not.
    for (int i = 1; i < b.ProbeStarts.size(); ++i) {
        EXPECT_GE(b.ProbeStarts[i] - b.ProbeStarts[i - 1], Clone::ProbeIntervalMs) << i;
    }
    // While the first radio stays after its cycle, it is probed and left alone; two probes
    // without an answer and it has gone.
    EXPECT_EQ(b.CycleDone[1], QStringList{QStringLiteral("QL1")});
}

// Each case scripts a radio that goes and comes back with the same serial, and checks what the
// batch does with it.
TEST(BatchTest, RadiosComingBack) {
    const struct {
        const char* Name;
        QList<TSpell> Spells;
        QStringList Log;
        int Successes;
        int Failures;
    } cases[] = {
        {"the same serial after a success is already done",
         {{0, 10000, QStringLiteral("QL1")}, {12000, 30000, QStringLiteral("QL1")}},
         {Record("QL1"), QStringLiteral("already QL1")},
         1,
         0},
        {"a radio that restarts after its write looks like a swap and is left alone",
         {{0, 8100, QStringLiteral("QL1")}, {9300, 30000, QStringLiteral("QL1")}},
         {Record("QL1"), QStringLiteral("already QL1")},
         1,
         0},
        {"the same serial after a failure is tried again",
         {{0, 10000, QStringLiteral("QL1"), TTransferResult::VerifyFailed},
          {12000, 30000, QStringLiteral("QL1")}},
         {Record("QL1", TTransferResult::VerifyFailed), Record("QL1")},
         1,
         1},
        {"a radio left on the bench after a failure is not tried again until it has gone",
         {{0, 40000, QStringLiteral("QL1"), TTransferResult::LinkFailure}},
         {Record("QL1", TTransferResult::LinkFailure)},
         0,
         1},
    };
    // Each case gets a fresh batch that is run to 40000 in virtual time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptedBatch b(0, c.Spells);
        b.Apply(b.Batch.Start());
        b.RunUntil(40000);
        EXPECT_EQ(b.Log, c.Log);
        EXPECT_EQ(b.Batch.Successes, c.Successes);
        EXPECT_EQ(b.Batch.Failures, c.Failures);
    }
}

// A count of 3 with six radios. B and C fail but the run goes on; A, D and E make the three
// successes, so F is never reached. FirstFailure stays ModelRefused from B even though C's
// VerifyFailed came later.
TEST(BatchTest, AFailureMidRunDoesNotStopItAndTheFirstFailureIsKept) {
    TScriptedBatch b(3, {{0, 9000, QStringLiteral("A")},
                         {11000, 20000, QStringLiteral("B"), TTransferResult::ModelRefused},
                         {22000, 31000, QStringLiteral("C"), TTransferResult::VerifyFailed},
                         {33000, 42000, QStringLiteral("D")},
                         {44000, 53000, QStringLiteral("E")},
                         {55000, 64000, QStringLiteral("F")}});
    b.Apply(b.Batch.Start());
    b.RunUntil(70000);
    EXPECT_EQ(b.Log, (QStringList{Record("A"), Record("B", TTransferResult::ModelRefused),
                                  Record("C", TTransferResult::VerifyFailed), Record("D"), Record("E"),
                                  QStringLiteral("finished")}));
    EXPECT_EQ(b.Batch.State, TBatch::TState::Finished);
    EXPECT_EQ(b.Batch.FirstFailure, TTransferResult::ModelRefused);
    EXPECT_EQ(b.Batch.Successes, 3);
    // E's cycle ends the batch. The last probe must come before E's spell plus a second, long
    // before F turns up at 55000.
    const qint64 lastProbe = b.ProbeStarts.last();
    EXPECT_LT(lastProbe, 44000 + 1000) << "nothing is probed once the count is reached";
}

// The radio arrives only at 5000, so at 2000 the batch is still waiting for one with a probe or
// timer under way.
TEST(BatchTest, CancelWhileWaitingEndsAtOnceAndLateInputsChangeNothing) {
    TScriptedBatch b(0, {{5000, 10000, QStringLiteral("QL1")}});
    b.Apply(b.Batch.Start());
    b.RunUntil(2000);
    ASSERT_EQ(b.Batch.State, TBatch::TState::Arrival);
    b.Apply(b.Batch.Cancel());
    EXPECT_EQ(b.Log, QStringList{QStringLiteral("finished")});
    EXPECT_TRUE(b.Batch.Cancelled);
    const qsizetype probes = b.ProbeStarts.size();
    // The probe and timer that were scheduled before the cancel still fire here. They must start
    // no new probe and no cycle.
    b.RunUntil(20000); // the probe and the timer that were under way report, and are ignored
    EXPECT_EQ(b.ProbeStarts.size(), probes);
    EXPECT_TRUE(b.CycleStarts.isEmpty());
    // After Finished, every input, including a second Cancel, returns no actions.
    EXPECT_TRUE(b.Batch.ProbeDone(true).empty());
    EXPECT_TRUE(b.Batch.CycleDone({}, QString()).empty());
    EXPECT_TRUE(b.Batch.Cancel().empty());
    EXPECT_EQ(b.Log, QStringList{QStringLiteral("finished")});
}

// ---------------------------------------------------------------------------------------------
// The machine over the real transfers, against the radio that is taken away after its read-back.

TEST(BatchTest, ThreeRadiosInARowAgainstTheSimulatedRadio) {
    // Builds the program's image for model 247 with a fixed reset time. Byte 40 is set to 0x12 as
    // a marker, which is later found in the radio's memory at 40 − 16.
    TFrqList bands;
    TMacList models;
    RegisterBands(bands);
    RegisterModels(models);
    TRadioState state;
    SelectModel(state, models, bands, 247, true);
    ResetImage(state, bands, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    state.RadioImage[40] = 0x12;

    // A blank radio of all 0xFF. The model's identification goes at 0x140 and the 16-byte serial,
    // padded with spaces, at 0x150.
    TSimRadio::TMemory memory{};
    memory.fill(0xFF);
    const std::uint8_t model[] = {'P', 'T', 'K', 'P', 'I', 247, 0, 0};
    std::copy(std::begin(model), std::end(model), memory.begin() + 0x140);
    const QByteArray serial("QL24-0007       ");
    std::copy(serial.begin(), serial.end(), memory.begin() + 0x150);

    TProbeTransfer idle;
    TVirtualLink link(idle, state, models, bands);
    // With SwapMs set, the simulated radio replaces itself with the next one. The test expects the
    // next one to carry the following serial number, 0008 after 0007.
    link.Radio = TSimRadio(memory, "TKPI", {.SwapMs = 2000});

    TBatch batch(3);
    std::deque<TBatchAction> pending;
    // Queues a step's actions behind those still pending, so they are handled in the order the
    // machine gave them.
    const auto take = [&](TBatchActions actions) {
        pending.insert(pending.end(), actions.begin(), actions.end());
    };
    std::unique_ptr<TTransfer> transfer;
    QList<TBatchRecord> records;
    qint64 timerAt = -1;
    std::uint32_t timerGeneration = 0;
    take(batch.Start());
    // Stops when nothing is pending and the batch has finished, or after 120 s of link time as a
    // bound on a machine that never finishes.
    while ((!pending.empty() || batch.State != TBatch::TState::Finished) && link.Now() < 120000) {
        // Nothing is pending while the batch is unfinished, so it must be waiting for its timer.
        // The link is run to the timer's moment and the expiry is then fed in with the generation
        // it was armed with.
        if (pending.empty()) {
            ASSERT_GE(timerAt, 0) << "the batch waits for nothing";
            link.RunUntil(timerAt);
            timerAt = -1;
            take(batch.TimerExpired(timerGeneration));
            continue;
        }
        // The timer runs from the moment it is armed, beside the probe armed with it.
        for (const TBatchAction& a : pending) {
            if (a.What == TBatchAction::ArmTimer) {
                timerAt = link.Now() + a.Ms;
                timerGeneration = a.Generation;
            }
        }
        const TBatchAction a = pending.front();
        pending.pop_front();
        if (a.What == TBatchAction::Probe) {
            auto probe = std::make_unique<TProbeTransfer>();
            link.Attach(*probe);
            link.Start();
            // RunToEnd runs the transfer to completion in virtual time. The transfer is then moved
            // into transfer, so it stays alive until the next step replaces it.
            link.RunToEnd();
            take(batch.ProbeDone(probe->Present));
            transfer = std::move(probe);
        } else if (a.What == TBatchAction::Cycle) {
            TWriteOptions options;
            options.Quiet = true;
            options.DoneSerials = a.DoneSerials;
            auto write = std::make_unique<TWriteTransfer>(state, models, bands, 0x5A, options);
            link.Attach(*write);
            const qint64 start = link.Now();
            link.Start();
            link.RunToEnd();
            TBatchRecord r;
            r.Serial = write->RadioSerial;
            r.Result = write->Result;
            r.Verify = write->Verify;
            // The cycle's length is measured in link time, from just before Start to the end of
            // the run.
            r.Seconds = double(link.Now() - start) / 1000;
            take(batch.CycleDone(r, write->WrittenSerial));
            transfer = std::move(write);
        } else if (a.What == TBatchAction::Recorded) {
            records.append(a.Record);
        }
    }
    ASSERT_EQ(batch.State, TBatch::TState::Finished);
    ASSERT_EQ(records.size(), 3);
    // The serials are expected without the padding spaces they have in memory, one higher for each
    // radio swapped in.
    const QStringList serials{QStringLiteral("QL24-0007"), QStringLiteral("QL24-0008"),
                              QStringLiteral("QL24-0009")};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].Serial, serials[i]);
        EXPECT_EQ(records[i].Result, TTransferResult::Success);
        EXPECT_EQ(records[i].Verify, TVerifyOutcome::Equal);
    }
    // The third radio is expected to hold the marker byte, checked at 40 − 16 because the radio's
    // memory starts 16 bytes into the image.
    EXPECT_EQ(link.Radio->RadioNumber(), 3);
    EXPECT_EQ(link.Radio->Memory()[40 - 16], 0x12) << "the third radio holds the data";
    EXPECT_TRUE(link.Messages.isEmpty());
}

} // namespace
