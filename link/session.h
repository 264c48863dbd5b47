// The adapter that runs a transfer on a serial port: carries out the engine's actions with the
// port, one-shot timers, the document and the host, and feeds it what the port and the timers report.
#pragma once

#include "engine.h"
#include "port.h"

#include <cstdint>
#include <deque>
#include <memory>

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class TDocument;
class TLinkHost;
class TLinkTrace;

// What the transfers look things up in. The windows and the command-line tool hand the session the
// program's own; tests hand it theirs.
struct TLinkContext {
    const TMacList& Models;
    const TFrqList& Bands;
    std::uint8_t PasswordKey = 0; // the constant of ScramblePassword
    QString ReadStepText;         // the name of the undo step of a completed read
    QString BackupFolder;         // where images read and written are kept; empty: none are
};

// One session holds one port and runs any number of transfers on it, one after another. It owns
// the transfer it runs. The write's model bytes and time stamp and a completed read go into the
// document; messages, questions, progress, the Ok button and closing go to the host. Every byte
// sent and received passes BytesSent and BytesReceived, stamped with the session's clock, and the
// trace when there is one. Images read and written are kept as backups; one that cannot be saved
// is told to the host once and fails nothing.
class TLinkSession : public QObject {
    Q_OBJECT
public:
    // A session over `port`, which it takes over. `document` and `host` must outlive it.
    TLinkSession(std::unique_ptr<TLinkPort> port, TDocument& document, TLinkContext context, TLinkHost& host,
                 QObject* parent = nullptr);
    ~TLinkSession() override;

    // Opens the port of a port name: "COMn" or a device path. Name is filled in on failure.
    TPortOpenResult Open(const QString& portName);
    void Close();
    bool IsOpen() const;
    TLinkPort& Port() const { return *LinkPort; }

    // A new transfer run from now on; the previous one is cancelled and goes. The reference holds
    // until the next one is attached or the session ends.
    TReadTransfer& AttachRead();
    TWriteTransfer& AttachWrite(const TWriteOptions& options = {});
    TProbeTransfer& AttachProbe();
    // The transfer being run, if any.
    const TTransfer* Transfer() const { return Current.get(); }
    // A completed read of the present transfer has replaced the document.
    bool ReadApplied() const { return Applied; }
    // The Ok button.
    void Start();
    // Stops the transfer at once: nothing more is sent, the timers stop, the port closes.
    void Cancel();
    // The same, keeping the port open.
    void StopTransfer();

    // Lines of the serial trace go to `trace` from now on (null: none). Not owned.
    void SetTrace(TLinkTrace* trace);
    // Backups saved by this session, in order.
    const QStringList& Backups() const { return SavedBackups; }

    // Nanoseconds on the session's clock.
    qint64 Now() const { return Clock.nsecsElapsed(); }

signals:
    void BytesSent(const QByteArray& bytes, qint64 atNs);
    void BytesReceived(const QByteArray& bytes, qint64 atNs);
    // The transfer has come to an end (Transfer()->Result says which); told once per start.
    void Finished();

private:
    void Init();
    void Attach(std::unique_ptr<TTransfer> transfer);
    void StopWaiting();
    void Run(TLinkActions actions);
    void Execute(const TLinkAction& action);
    void CheckDrained();
    void OnReadyRead();
    void PortOperationFailed();
    void Trace(const QString& note);
    qint64 TraceMs() const;
    void SaveBackup(const TRadioState& state, const char* kind);

    TLinkPort* LinkPort = nullptr; // a child of the session
    TDocument& Document;
    TLinkContext Context;
    TLinkHost& Host;
    std::unique_ptr<TTransfer> Current;
    bool Applied = false;
    QElapsedTimer Clock;
    QTimer Timers[LinkTimerCount];
    std::uint32_t TimerGenerations[LinkTimerCount] = {};
    QTimer StepTimer;
    std::uint32_t StepGeneration = 0;
    QTimer DrainPoll;
    std::uint32_t DrainGeneration = 0;
    qint64 DrainDeadlineNs = 0;
    bool Draining = false;
    std::deque<TLinkAction> Pending;
    bool Running = false;
    bool FailureReported = false;
    bool FinishedTold = false;
    TLinkTrace* LinkTrace = nullptr;
    qint64 OpenedAtNs = 0;
    QStringList SavedBackups;
    bool BackupProblemTold = false;
};
