// The adapter that runs a transfer on a serial port: carries out the engine's actions with the
// port, one-shot timers and message boxes, and feeds it what the port and the timers report.
#pragma once

#include "engine.h"
#include "port.h"

#include <deque>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// The text of a transfer message in the current language.
QString LinkMessageText(TLinkMessage message);

// One session holds one port and runs any number of transfers on it, one after another. Every byte
// sent and received passes BytesSent and BytesReceived, stamped with the session's clock.
class TLinkSession : public QObject {
    Q_OBJECT
public:
    // A session over the computer's serial ports.
    explicit TLinkSession(QObject* parent = nullptr);
    // A session over `port`, which it takes over.
    explicit TLinkSession(TLinkPort* port, QObject* parent = nullptr);
    ~TLinkSession() override;

    // Opens the port of a port name: "COMn" or a device path. Name is filled in on failure.
    TPortOpenResult Open(const QString& portName);
    void Close();
    bool IsOpen() const;
    TLinkPort& Port() const { return *LinkPort; }

    // The transfer run from now on; not owned. The previous one is cancelled.
    void Attach(TTransfer* transfer);
    TTransfer* Transfer() const { return Current; }
    // The Ok button.
    void Start();
    // Stops the transfer at once: nothing more is sent, the timers stop, the port closes.
    void Cancel();

    // Nanoseconds on the session's clock.
    qint64 Now() const { return Clock.nsecsElapsed(); }

signals:
    void BytesSent(const QByteArray& bytes, qint64 atNs);
    void BytesReceived(const QByteArray& bytes, qint64 atNs);
    void ProgressChanged(int position, int maximum);
    void OkEnabledChanged(bool enabled);
    // The transfer wants its window closed.
    void CloseRequested();
    // The transfer has come to an end (Transfer()->Result says which); told once per start.
    void Finished();

private:
    void Init();
    void Run(TLinkActions actions);
    void Execute(const TLinkAction& action);
    void CheckDrained();
    void OnReadyRead();
    void PortOperationFailed();

    TLinkPort* LinkPort = nullptr;
    TTransfer* Current = nullptr;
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
};
