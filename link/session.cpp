// Running transfers on a port: actions out, port events and timer expiries in.
#include "session.h"

#include "host.h"
#include "portlist.h"
#include "trace.h"

#include "app/core/backups.h"
#include "app/core/document.h"
#include "app/core/language.h"

#include "model/image.h"

#include <QDateTime>
#include <QDir>

namespace {

// The names of the messages in the trace, which is read in any language.
const char* MessageName(TLinkMessage message) {
    switch (message) {
    case TLinkMessage::LPortError:
        return "LPortError";
    case TLinkMessage::ComError:
        return "ComError";
    case TLinkMessage::ModError:
        return "ModError";
    case TLinkMessage::Modforce:
        return "Modforce";
    case TLinkMessage::ReadOk:
        return "ReadOk";
    case TLinkMessage::WriteOk:
        return "WriteOk";
    case TLinkMessage::BandForce:
        return "BandForce";
    case TLinkMessage::DataForce:
        return "DataForce";
    case TLinkMessage::VerifyFailed:
        return "VerifyFailed";
    case TLinkMessage::NoReadBack:
        return "NoReadBack";
    }
    return "?";
}

} // namespace

// The port is released into a raw pointer and made a child of the session, so Qt deletes it
// together with the session.
TLinkSession::TLinkSession(std::unique_ptr<TLinkPort> port, TDocument& document, TLinkContext context,
                           TLinkHost& host, QObject* parent)
    : QObject(parent), LinkPort(port.release()), Document(document), Context(std::move(context)), Host(host) {
    LinkPort->setParent(this);
    Init();
}

// The transfer is cancelled before the port closes, so any signal the close raises finds nothing
// left to run.
TLinkSession::~TLinkSession() {
    if (Current) {
        Current->Cancel();
    }
    LinkPort->Close();
}

void TLinkSession::Init() {
    Clock.start();
    // One lambda per timer captures its index, which is the TLinkTimer value handed back to the
    // engine.
    for (int i = 0; i < LinkTimerCount; ++i) {
        Timers[i].setSingleShot(true);
        Timers[i].setTimerType(Qt::PreciseTimer);
        connect(&Timers[i], &QTimer::timeout, this, [this, i] {
            if (!Current) {
                return;
            }
            const auto timer = TLinkTimer(i);
            // Only these three expiries are traced; ReTime and CloseTime run out silently.
            if (timer == TLinkTimer::HeadTime || timer == TLinkTimer::TryTime ||
                timer == TLinkTimer::ReadBack) {
                // Indexed by the timer's number, so the order of these names follows TLinkTimer.
                static const char* const names[] = {"HeadTime", "TryTime", "ReTime", "CloseTime", "ReadBack"};
                Trace(QStringLiteral("time limit %1 (%2 ms) ran out")
                          .arg(QLatin1String(names[i]))
                          .arg(Timers[i].interval()));
            }
            // The generation stored by the last ArmTimer of this timer goes back with the expiry,
            // so the engine can tell a stale expiry from the current one.
            Run(Current->TimerExpired(timer, TimerGenerations[i]));
        });
    }
    StepTimer.setSingleShot(true);
    StepTimer.setTimerType(Qt::PreciseTimer);
    connect(&StepTimer, &QTimer::timeout, this, [this] {
        if (Current) {
            // StepGeneration belongs to the most recent Pause or drain step; an earlier pause that
            // was replaced never reaches StepDone.
            Run(Current->StepDone(StepGeneration));
        }
    });
    // The driver says when bytes have left our buffer, not when they have left its own: that part
    // is watched closely.
    DrainPoll.setInterval(1);
    // Polling every millisecond, together with BytesWritten, ends a drain wait soon after the
    // driver's queue empties.
    DrainPoll.setTimerType(Qt::PreciseTimer);
    connect(&DrainPoll, &QTimer::timeout, this, &TLinkSession::CheckDrained);

    connect(LinkPort, &TLinkPort::ReadyRead, this, &TLinkSession::OnReadyRead);
    connect(LinkPort, &TLinkPort::BytesWritten, this, &TLinkSession::CheckDrained);
    connect(LinkPort, &TLinkPort::LineError, this, [this] {
        Trace(QStringLiteral("line error"));
        if (Current) {
            Run(Current->LineError());
        }
    });
    connect(LinkPort, &TLinkPort::Lost, this, [this](const QString& reason) {
        Trace(QStringLiteral("port lost: %1").arg(reason));
        if (Current) {
            Run(Current->PortLost());
        }
        // A drain wait that was pending when the port went is checked once more, so it can end now
        // instead of polling on.
        CheckDrained();
    });
}

TPortOpenResult TLinkSession::Open(const QString& portName) {
    // A device path needs no list of ports; only a "COMn" name is looked up, among entries listed
    // without probing.
    TPortOpenResult target = ResolvePortName(portName, IsDevicePath(portName) ? QList<TSerialPortEntry>()
                                                                              : SerialPortEntries(false));
    if (!target) {
        return target;
    }
    TPortOpenResult result = LinkPort->Open(target.Device);
    result.Name = portName;
    // Set on every attempt, even a failed one, so trace times count from the latest open.
    OpenedAtNs = Now();
    if (result) {
        Trace(QStringLiteral("port %1 (%2) opened: %3 baud, 8 data bits, no parity, 2 stop bits")
                  .arg(portName, QDir::toNativeSeparators(target.Device))
                  .arg(Clone::BaudRate));
    } else {
        Trace(QStringLiteral("port %1 cannot be opened: %2").arg(portName, PortProblemText(result)));
    }
    return result;
}

void TLinkSession::Close() {
    if (LinkPort->IsOpen()) {
        Trace(QStringLiteral("port closed"));
    }
    LinkPort->Close();
}

void TLinkSession::SetTrace(TLinkTrace* trace) {
    LinkTrace = trace;
}

qint64 TLinkSession::TraceMs() const {
    // Nanoseconds become whole milliseconds: 2 500 000 000 ns after the open gives 2500.
    return (Now() - OpenedAtNs) / 1000000;
}

void TLinkSession::Trace(const QString& note) {
    if (LinkTrace) {
        LinkTrace->Note(TraceMs(), note);
    }
}

void TLinkSession::SaveBackup(const TRadioState& state, const char* kind) {
    // An empty folder turns backups off without any notice.
    if (Context.BackupFolder.isEmpty()) {
        return;
    }
    QString path;
    // The backup is named partly by the radio serial number taken from the image at
    // ImageMap::Serial.
    const TFileResult saved = ::SaveBackup(Context.BackupFolder, state, QLatin1String(kind),
                                           RadioSerial(state.RadioImage.data() + ImageMap::Serial),
                                           QDateTime::currentDateTime(), &path);
    if (saved) {
        SavedBackups.append(path);
        return;
    }
    Trace(QStringLiteral("backup not saved: %1").arg(saved.Message));
    // Every failure is traced, but the host hears of it only once per session, and the transfer
    // goes on.
    if (!BackupProblemTold) {
        BackupProblemTold = true;
        Host.Notice(LangText("BackupFailed").arg(saved.Message));
    }
}

bool TLinkSession::IsOpen() const {
    return LinkPort->IsOpen();
}

TReadTransfer& TLinkSession::AttachRead() {
    // The reference is taken before the move; the object stays where it is, so the reference holds
    // until the next Attach.
    auto transfer = std::make_unique<TReadTransfer>(Context.Models);
    TReadTransfer& read = *transfer;
    Attach(std::move(transfer));
    return read;
}

TWriteTransfer& TLinkSession::AttachWrite(const TWriteOptions& options) {
    auto transfer = std::make_unique<TWriteTransfer>(Document.State(), Context.Models, Context.Bands,
                                                     Context.PasswordKey, options);
    TWriteTransfer& write = *transfer;
    Attach(std::move(transfer));
    return write;
}

TProbeTransfer& TLinkSession::AttachProbe() {
    auto transfer = std::make_unique<TProbeTransfer>();
    TProbeTransfer& probe = *transfer;
    Attach(std::move(transfer));
    return probe;
}

void TLinkSession::Attach(std::unique_ptr<TTransfer> transfer) {
    // The engine is never on the stack while its actions are carried out, so the old transfer may
    // go at once, even from a message of its own; its pending actions go with it.
    if (Current) {
        Current->Cancel();
    }
    // Clears the queue as well, so actions left over from the old transfer never reach the new
    // one.
    StopWaiting();
    Current = std::move(transfer);
    Applied = false;
    FinishedTold = false;
}

void TLinkSession::StopWaiting() {
    for (QTimer& t : Timers) {
        t.stop();
    }
    StepTimer.stop();
    DrainPoll.stop();
    Draining = false;
    Pending.clear();
}

void TLinkSession::Start() {
    if (!Current) {
        return;
    }
    // Both flags are reset so that each start can report one failure and one finish.
    FinishedTold = false;
    FailureReported = false;
    Run(Current->Start());
}

void TLinkSession::Cancel() {
    StopTransfer();
    Close();
}

void TLinkSession::StopTransfer() {
    if (Current && !Current->Finished()) {
        Trace(QStringLiteral("cancelled"));
    }
    if (Current) {
        Current->Cancel();
    }
    StopWaiting();
}

// Actions are appended to one FIFO queue; the first call drains it, and any call made while it is
// draining (from a message box's event loop, a signal or a timer) only appends.
void TLinkSession::Run(TLinkActions actions) {
    for (TLinkAction& a : actions) {
        Pending.push_back(std::move(a));
    }
    // A message box runs an event loop of its own; what arrives meanwhile is carried out by the
    // loop below once the box has closed.
    if (Running) {
        return;
    }
    Running = true;
    while (!Pending.empty()) {
        // Taken out of the queue before it runs, since Execute appends the engine's answers, and a
        // cancel clears the queue.
        const TLinkAction a = std::move(Pending.front());
        Pending.pop_front();
        Execute(a);
    }
    Running = false;
    // Finished is emitted only once the queue is empty, and no more than once per start.
    if (Current && !FinishedTold && Current->Finished()) {
        FinishedTold = true;
        emit Finished();
    }
}

void TLinkSession::Execute(const TLinkAction& a) {
    if (!Current) {
        return;
    }
    // The engine's replies are queued behind the actions already waiting, not run inside this one,
    // which keeps their order.
    const auto more = [this](TLinkActions actions) {
        for (TLinkAction& x : actions) {
            Pending.push_back(std::move(x));
        }
    };
    switch (a.What) {
    case TLinkAction::Send:
        // A send that fails is neither traced nor signalled; the failure is reported through
        // PortOperationFailed.
        if (LinkPort->Send(a.Bytes)) {
            if (LinkTrace) {
                LinkTrace->Sent(TraceMs(), a.Bytes);
            }
            emit BytesSent(a.Bytes, Now());
        } else {
            PortOperationFailed();
        }
        break;
    case TLinkAction::FlushInput:
        // On a port that is already closed, a flush is skipped without a report.
        if (LinkPort->IsOpen() && !LinkPort->FlushInput()) {
            PortOperationFailed();
        }
        break;
    case TLinkAction::FlushOutput:
        if (LinkPort->IsOpen() && !LinkPort->FlushOutput()) {
            PortOperationFailed();
        }
        break;
    case TLinkAction::ArmTimer: {
        const auto i = std::size_t(a.Timer);
        TimerGenerations[i] = a.Generation;
        // Arming a timer that is running restarts it with the new interval and generation.
        Timers[i].start(a.Ms);
        break;
    }
    case TLinkAction::DisarmTimer:
        Timers[std::size_t(a.Timer)].stop();
        break;
    case TLinkAction::Pause:
        StepGeneration = a.Generation;
        StepTimer.start(a.Ms);
        break;
    case TLinkAction::WaitDrained:
        // If nothing is waiting to leave, the step is done at once; otherwise polling starts
        // against a deadline.
        if (LinkPort->PendingOutput() == 0) {
            more(Current->StepDone(a.Generation));
        } else {
            DrainGeneration = a.Generation;
            // Milliseconds become a deadline in nanoseconds: 1020 ms taken at 5 000 000 000 ns
            // gives 6 020 000 000 ns.
            DrainDeadlineNs = Now() + qint64(a.Ms) * 1000000;
            Draining = true;
            DrainPoll.start();
        }
        break;
    case TLinkAction::Message:
        Trace(QStringLiteral("message %1").arg(QLatin1String(MessageName(a.Text))));
        Host.Tell(a.Text, a.Details);
        // Tell returns once the message is closed; Current is checked again because the host's own
        // event loop ran meanwhile.
        more(Current ? Current->Answered(TLinkAnswer::Ok) : TLinkActions());
        break;
    case TLinkAction::Ask: {
        const bool yes = Host.Ask(a.Text, a.Details);
        Trace(
            QStringLiteral("question %1 answered %2")
                .arg(QLatin1String(MessageName(a.Text)), yes ? QStringLiteral("Yes") : QStringLiteral("No")));
        more(Current ? Current->Answered(yes ? TLinkAnswer::Yes : TLinkAnswer::No) : TLinkActions());
        break;
    }
    case TLinkAction::Progress:
        // A maximum of zero or less falls back to Clone::ProgressMaximum, 44.
        Host.Progress(a.Value, a.Maximum > 0 ? a.Maximum : Clone::ProgressMaximum);
        break;
    case TLinkAction::Status:
        Host.Status(a.Phase, a.Value, a.Maximum);
        break;
    case TLinkAction::Backup: {
        const TRadioState state = RadioMemoryState(Document.State(), a.Bytes, Context.Models, Context.Bands);
        SaveBackup(state,
                   a.BackupKind == TBackupKind::Written ? BackupKind::Written : BackupKind::BeforeWrite);
        break;
    }
    case TLinkAction::EnableOk:
        Host.EnableOk(a.Value != 0);
        break;
    case TLinkAction::StoreModelBytes:
        Document.Stamp(
            [this](TRadioImage& image) { StoreModelBytes(image, Document.State(), Context.Bands); });
        break;
    case TLinkAction::StampWriteTime:
        Document.Stamp([](TRadioImage& image) {
            EncodeWriteTime(image.data() + ImageMap::WriteTime, WriteTimeText(QDateTime::currentDateTime()));
        });
        break;
    case TLinkAction::ApplyRead: {
        // A copy of the document state takes the read and replaces the document as one undo step
        // named ReadStepText.
        TRadioState state = Document.State();
        ApplyReadBuffer(state, a.Bytes, Context.Models, Context.Bands);
        Document.Replace(Context.ReadStepText, state, QString(), TDocument::TReplace::Step);
        Applied = true;
        // What the radio held, before the normalising of the read.
        SaveBackup(RadioMemoryState(Document.State(), a.Bytes, Context.Models, Context.Bands),
                   BackupKind::Read);
        break;
    }
    case TLinkAction::Close:
        Host.CloseRequested();
        break;
    }
}

void TLinkSession::CheckDrained() {
    if (!Draining || !Current) {
        return;
    }
    // Keeps waiting while bytes remain and the deadline is ahead; once it passes, StepDone is
    // given just as it would be after a full drain.
    if (LinkPort->PendingOutput() > 0 && Now() < DrainDeadlineNs) {
        return; // gives up silently at the deadline
    }
    Draining = false;
    DrainPoll.stop();
    Run(Current->StepDone(DrainGeneration));
}

void TLinkSession::OnReadyRead() {
    const QByteArray bytes = LinkPort->TakeReceived();
    // An empty take raises no signal and does not go to the engine.
    if (bytes.isEmpty()) {
        return;
    }
    if (LinkTrace) {
        LinkTrace->Received(TraceMs(), bytes);
    }
    emit BytesReceived(bytes, Now());
    if (Current) {
        Run(Current->Received(bytes));
    }
}

void TLinkSession::PortOperationFailed() {
    // Told once per attempt, after the actions at hand.
    if (FailureReported) {
        return;
    }
    FailureReported = true;
    QTimer::singleShot(0, this, [this] {
        if (Current) {
            Run(Current->PortFailed());
        }
    });
}
