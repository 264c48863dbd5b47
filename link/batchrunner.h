// Runs a batch on a session: its probes and cycles as transfers on the port, its timer as a QTimer.
#pragma once

#include "batch.h"
#include "session.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class TBatchRunner : public QObject {
    Q_OBJECT
public:
    // A batch of `count` radios (0: until cancelled) on `session`, which must outlive the runner.
    // A port that is closed, or has been lost, is opened again by `portName` before each probe.
    TBatchRunner(TLinkSession& session, const QString& portName, const TWriteOptions& options, int count,
                 QObject* parent = nullptr);
    ~TBatchRunner() override;

    void Start();
    // Stops at once, whatever runs; the port stays open.
    void Cancel();

    const TBatch& Machine() const { return Batch; }
    bool Running() const {
        return Batch.State != TBatch::TState::Idle && Batch.State != TBatch::TState::Finished;
    }

signals:
    // Waiting for a radio, a radio's cycle, waiting for it to go.
    void StateChanged(TBatch::TState state);
    void Recorded(const TBatchRecord& record);
    void AlreadyDone(const QString& serial);
    void Finished();

private:
    void Run(TBatchActions actions);
    void StartProbe();
    void StartCycle(const QStringList& done);
    void TransferFinished();

    TLinkSession& Session;
    QString PortName;
    TWriteOptions Options;
    TBatch Batch;
    QTimer ProbeTimer;
    std::uint32_t TimerGeneration = 0;
    enum class TRunning { Nothing, Probe, Cycle } Now = TRunning::Nothing;
    QElapsedTimer CycleClock;
    QDateTime CycleStart;
    TBatch::TState Told = TBatch::TState::Idle;
};

// The results as CSV, in English whatever the language, as --log and the window's list save them:
// Time,Serial,Result,Verify,Seconds.
QString BatchCsvHeader();
QString BatchCsvLine(const TBatchRecord& record);
// The words of the CSV, and of the command line's lines.
QString BatchResultWord(TTransferResult result);
QString BatchVerifyWord(TVerifyOutcome verify);
