// The batch on a port.
#include "batchrunner.h"

TBatchRunner::TBatchRunner(TLinkSession& session, const QString& portName, const TWriteOptions& options,
                           int count, QObject* parent)
    : QObject(parent), Session(session), PortName(portName), Options(options), Batch(count) {
    // Every transfer the runner starts gets Quiet set, whatever the caller passed.
    Options.Quiet = true;
    ProbeTimer.setSingleShot(true);
    // The timer passes the generation stored when it was armed, so TBatch drops an expiry from an
    // arming that has since been replaced.
    connect(&ProbeTimer, &QTimer::timeout, this, [this] { Run(Batch.TimerExpired(TimerGeneration)); });
    // The session's Finished signal ends both probes and cycles; TransferFinished tells them apart
    // by Now.
    connect(&Session, &TLinkSession::Finished, this, &TBatchRunner::TransferFinished);
}

TBatchRunner::~TBatchRunner() {
    if (Running()) {
        // Stops a transfer still on the port when the runner goes away mid-batch.
        Session.StopTransfer();
    }
}

void TBatchRunner::Start() {
    Run(Batch.Start());
}

void TBatchRunner::Cancel() {
    if (!Running()) {
        return;
    }
    // Now is cleared before stopping, so a Finished the session reports for the stopped transfer
    // falls through TransferFinished without feeding the batch.
    Now = TRunning::Nothing;
    Session.StopTransfer();
    ProbeTimer.stop();
    // Batch.Cancel yields a Finished action, and Run then emits StateChanged and Finished.
    Run(Batch.Cancel());
}

void TBatchRunner::Run(TBatchActions actions) {
    // Actions are carried out in the order the machine produced them.
    for (TBatchAction& a : actions) {
        switch (a.What) {
        case TBatchAction::Probe:
            StartProbe();
            break;
        case TBatchAction::Cycle:
            StartCycle(a.DoneSerials);
            break;
        case TBatchAction::ArmTimer:
            // The generation is kept for the timeout lambda; start() restarts the single-shot
            // timer if it was still running.
            TimerGeneration = a.Generation;
            ProbeTimer.start(a.Ms);
            break;
        case TBatchAction::Recorded:
            emit Recorded(a.Record);
            break;
        case TBatchAction::AlreadyDone:
            emit AlreadyDone(a.Serial);
            break;
        case TBatchAction::Finished:
            ProbeTimer.stop();
            break;
        }
    }
    // StateChanged is emitted only when the state differs from the last one told. Finished is
    // therefore emitted once, on the first arrival at Finished.
    if (Batch.State != Told) {
        Told = Batch.State;
        emit StateChanged(Told);
        if (Told == TBatch::TState::Finished) {
            emit Finished();
        }
    }
}

void TBatchRunner::StartProbe() {
    // Started from the loop, never from inside the session's report of the last transfer.
    QTimer::singleShot(0, this, [this] {
        // A cancel between queuing and running drops the probe.
        if (Batch.State == TBatch::TState::Finished) {
            return;
        }
        // A port that cannot be opened counts as a probe with no radio. The next probe still waits
        // for the timer armed with this one.
        if (!Session.IsOpen() && !Session.Open(PortName)) {
            // No port (a cable pulled out with its adapter): no radio either.
            Run(Batch.ProbeDone(false));
            return;
        }
        // Now is set before Start so that TransferFinished knows which kind of transfer ended.
        Now = TRunning::Probe;
        Session.AttachProbe();
        Session.Start();
    });
}

void TBatchRunner::StartCycle(const QStringList& done) {
    // The done list is captured by value, as the action that carried it is gone by the time the
    // lambda runs.
    QTimer::singleShot(0, this, [this, done] {
        // A cycle queued before a cancel is dropped.
        if (Batch.State != TBatch::TState::Cycle) {
            return;
        }
        TWriteOptions options = Options;
        options.DoneSerials = done;
        Now = TRunning::Cycle;
        // The wall-clock time goes into the record. The elapsed timer measures the cycle's length
        // independently of clock changes.
        CycleStart = QDateTime::currentDateTime();
        CycleClock.start();
        Session.AttachWrite(options);
        Session.Start();
    });
}

void TBatchRunner::TransferFinished() {
    const TTransfer* transfer = Session.Transfer();
    // Now is cleared whatever the outcome, so a later Finished without a new start feeds nothing.
    const TRunning was = std::exchange(Now, TRunning::Nothing);
    if (!transfer) {
        return;
    }
    if (was == TRunning::Probe) {
        // The casts rely on Now matching the transfer that was attached before Start.
        const auto* probe = static_cast<const TProbeTransfer*>(transfer);
        Run(Batch.ProbeDone(probe->Present));
    } else if (was == TRunning::Cycle) {
        const auto* write = static_cast<const TWriteTransfer*>(transfer);
        TBatchRecord record;
        record.Time = CycleStart;
        record.Serial = write->RadioSerial;
        record.Result = write->Result;
        record.Verify = write->Verify;
        // Nanoseconds to seconds: 12,345,000,000 ns gives 12.345, which BatchCsvLine writes as
        // 12.3.
        record.Seconds = double(CycleClock.nsecsElapsed()) / 1e9;
        Run(Batch.CycleDone(record, write->WrittenSerial));
    }
}

// A failed or missing read-back still counts as written here; the Verify column tells the rest.
// None and LinkFailure fall through to "no answer".
QString BatchResultWord(TTransferResult result) {
    switch (result) {
    case TTransferResult::Success:
    case TTransferResult::VerifyFailed:
    case TTransferResult::NoReadBack:
        return QStringLiteral("written");
    case TTransferResult::PortFailure:
        return QStringLiteral("port failed");
    case TTransferResult::ModelRefused:
        return QStringLiteral("other model or band");
    case TTransferResult::DataRefused:
        return QStringLiteral("data refused");
    case TTransferResult::Cancelled:
        return QStringLiteral("cancelled");
    case TTransferResult::AlreadyDone:
        return QStringLiteral("already written");
    case TTransferResult::None:
    case TTransferResult::LinkFailure:
        break;
    }
    return QStringLiteral("no answer");
}

QString BatchVerifyWord(TVerifyOutcome verify) {
    switch (verify) {
    case TVerifyOutcome::Equal:
        return QStringLiteral("verified");
    case TVerifyOutcome::Differs:
        return QStringLiteral("differs");
    case TVerifyOutcome::NoAnswer:
        return QStringLiteral("no answer");
    case TVerifyOutcome::NotRun:
        break;
    }
    return QStringLiteral("not verified");
}

QString BatchCsvHeader() {
    return QStringLiteral("Time,Serial,Result,Verify,Seconds");
}

QString BatchCsvLine(const TBatchRecord& record) {
    QString serial = record.Serial;
    // Only the serial can hold a comma or quote; the other fields are fixed words, a date and a
    // number. For example, a"b becomes "a""b".
    if (serial.contains(u',') || serial.contains(u'"')) {
        serial = u'"' + serial.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    }
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(record.Time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), serial,
             BatchResultWord(record.Result), BatchVerifyWord(record.Verify),
             QString::number(record.Seconds, 'f', 1));
}
