// Runs a transfer in virtual time against the simulated radio's protocol model: no port, no clock.
#pragma once

#include "link/engine.h"
#include "sim/radio.h"

#include <functional>
#include <map>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QStringList>

class TMacList;
class TFrqList;
struct TRadioState;

class TVirtualLink {
public:
    TVirtualLink(TTransfer& transfer, TRadioState& state, const TMacList& models, const TFrqList& bands);

    // Runs another transfer from now on, on the same line and radio: what was pending for the
    // previous one (its timers, pauses, answers) goes; bytes on their way arrive at the new one.
    void Attach(TTransfer& transfer);

    // The radio at the other end; none: nothing ever answers.
    std::optional<TSimRadio> Radio;
    int TurnaroundMs = 1;
    // Replies reach the engine in one piece (true) or byte by byte.
    bool WholeReplies = true;
    // Answers to questions, in order; beyond them No.
    QList<TLinkAnswer> Answers;
    // How long the user takes to close a message or answer a question.
    int AnswerDelayMs = 0;
    // How long the bytes sent take to leave.
    int DrainMs = 0;
    // The run ends once the transfer asks for its window to close (true), or it goes on feeding
    // inputs as an adapter would that does not cancel the transfer then.
    bool StopAtClose = true;
    QDateTime StampTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));

    // What happened.
    struct TSent {
        qint64 AtMs;
        QByteArray Bytes;
    };
    QList<TSent> Sends;
    QList<TLinkMessage> Messages; // information and questions, in order
    QList<qint64> MessageTimes;
    QList<int> ProgressSteps;
    int ProgressMaximum = 0;
    QStringList Statuses; // "Writing 3/46", "Waiting", "Done"
    struct TBackup {
        TBackupKind Kind;
        QByteArray Memory;
    };
    QList<TBackup> Backups;
    QList<TLinkDetails> Details; // of each message and question
    bool OkEnabled = true;
    bool Closed = false;
    qint64 ClosedAt = -1;
    int FlushInputs = 0;

    qint64 Now() const { return NowMs; }
    QByteArray Sent() const;
    // Sends from the index on, joined.
    QByteArray SentFrom(int index) const;

    // The Ok button, now.
    void Start() { Apply(Transfer->Start()); }
    // An input at a later time (relative to now).
    void At(qint64 delayMs, std::function<TLinkActions()> input);
    // Bytes arriving from the radio after a delay.
    void Deliver(qint64 delayMs, const QByteArray& bytes);
    // Runs every event up to `untilMs` (absolute), or until nothing is left or the window closed.
    void RunUntil(qint64 untilMs);
    // Runs until the transfer has finished (or `limitMs` of virtual time have passed).
    void RunToEnd(qint64 limitMs = 60000);
    // Runs until `done` holds before an event.
    void RunWhile(const std::function<bool()>& going, qint64 limitMs = 60000);

private:
    void Apply(TLinkActions actions);
    void Schedule(qint64 atMs, std::function<TLinkActions()> input);
    void RadioHears(const QByteArray& bytes);

    // An input for the transfer that scheduled it (timers, pauses, answers), or, without one, for
    // whichever runs when it comes (bytes from the radio, inputs of the test).
    struct TEvent {
        std::function<TLinkActions()> Input;
        const TTransfer* Owner = nullptr;
    };
    void ScheduleOwn(qint64 delayMs, std::function<TLinkActions()> input);

    TTransfer* Transfer;
    TRadioState& State;
    const TMacList& Models;
    const TFrqList& Bands;
    qint64 NowMs = 0;
    std::multimap<std::pair<qint64, quint64>, TEvent> Events;
    quint64 Sequence = 0;
};
