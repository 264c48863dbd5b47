// Virtual time for the transfer engine.
#include "virtuallink.h"

#include "model/catalogue.h"
#include "model/image.h"
#include "model/state.h"

// Keeps the transfer as a pointer so that Attach can repoint it later, while state, models and
// bands are held by reference and must outlive the link.
TVirtualLink::TVirtualLink(TTransfer& transfer, TRadioState& state, const TMacList& models,
                           const TFrqList& bands)
    : Transfer(&transfer), State(state), Models(models), Bands(bands) {}

// Only Transfer changes. Events queued by ScheduleOwn still name the previous transfer as owner,
// so RunWhile drops them. Events with no owner read Transfer only when they run, so they reach the
// new one.
void TVirtualLink::Attach(TTransfer& transfer) {
    Transfer = &transfer;
}

QByteArray TVirtualLink::Sent() const {
    return SentFrom(0);
}

// Joins the bytes of every send from index on; e.g. sends "AB", "C", "DE" with index 1 give "CDE",
// and an index at or past Sends.size() gives an empty array.
QByteArray TVirtualLink::SentFrom(int index) const {
    QByteArray all;
    for (int i = index; i < Sends.size(); ++i) {
        all += Sends[i].Bytes;
    }
    return all;
}

// The key pairs the time with a rising sequence number, so events due in the same millisecond run
// in the order they were scheduled; e.g. two Deliver calls with delay 5 arrive first-scheduled
// first.
void TVirtualLink::Schedule(qint64 atMs, std::function<TLinkActions()> input) {
    Events.emplace(std::make_pair(atMs, Sequence++), TEvent{std::move(input), nullptr});
}

// Records the transfer attached now as owner, so the event is dropped if another transfer has been
// attached by the time it comes due.
void TVirtualLink::ScheduleOwn(qint64 delayMs, std::function<TLinkActions()> input) {
    Events.emplace(std::make_pair(NowMs + delayMs, Sequence++), TEvent{std::move(input), Transfer});
}

void TVirtualLink::At(qint64 delayMs, std::function<TLinkActions()> input) {
    Schedule(NowMs + delayMs, std::move(input));
}

// The bytes are captured by value; Transfer is read only when the event runs.
void TVirtualLink::Deliver(qint64 delayMs, const QByteArray& bytes) {
    At(delayMs, [this, bytes] { return Transfer->Received(bytes); });
}

// Each byte goes to the radio with the current virtual time. A reply is queued TurnaroundMs plus
// its own delay after now; e.g. TurnaroundMs 1 and DelayMs 20 at NowMs 100 arrive at 121.
void TVirtualLink::RadioHears(const QByteArray& bytes) {
    if (!Radio) {
        return;
    }
    for (char c : bytes) {
        const auto reply = Radio->Receive(std::uint8_t(c), NowMs);
        if (!reply) {
            continue;
        }
        const qint64 delay = TurnaroundMs + reply->DelayMs;
        // A hang-up reply delivers no bytes, only a PortLost input at the reply's time.
        if (reply->HangUp) {
            At(delay, [this] { return Transfer->PortLost(); });
            continue;
        }
        const QByteArray out(reinterpret_cast<const char*>(reply->Bytes.data()),
                             qsizetype(reply->Bytes.size()));
        // Byte by byte, every byte is its own event at the same time, and the sequence number
        // keeps them in order.
        if (WholeReplies) {
            Deliver(delay, out);
        } else {
            for (char b : out) {
                Deliver(delay, QByteArray(1, b));
            }
        }
    }
}

void TVirtualLink::Apply(TLinkActions actions) {
    for (const TLinkAction& a : actions) {
        switch (a.What) {
        case TLinkAction::Send:
            // Recording the send and letting the radio hear it at once means its replies are
            // queued before the actions later in this list are applied.
            Sends.append({NowMs, a.Bytes});
            RadioHears(a.Bytes);
            break;
        case TLinkAction::FlushInput:
            ++FlushInputs;
            break;
        case TLinkAction::FlushOutput:
        // Nothing is removed from the queue here, so a timer armed earlier still fires with the
        // generation it captured.
        case TLinkAction::DisarmTimer:
            break;
        case TLinkAction::ArmTimer: {
            const TLinkTimer timer = a.Timer;
            const std::uint32_t generation = a.Generation;
            ScheduleOwn(a.Ms,
                        [this, timer, generation] { return Transfer->TimerExpired(timer, generation); });
            break;
        }
        case TLinkAction::Pause: {
            const std::uint32_t generation = a.Generation;
            ScheduleOwn(a.Ms, [this, generation] { return Transfer->StepDone(generation); });
            break;
        }
        case TLinkAction::WaitDrained: {
            const std::uint32_t generation = a.Generation;
            // With DrainMs 0 the step completes at the same virtual millisecond, after any events
            // already queued for it.
            ScheduleOwn(DrainMs, [this, generation] { return Transfer->StepDone(generation); });
            break;
        }
        case TLinkAction::Message:
            // Messages, MessageTimes and Details grow together, so the same index in each
            // describes the same message or question.
            Messages.append(a.Text);
            MessageTimes.append(NowMs);
            Details.append(a.Details);
            ScheduleOwn(AnswerDelayMs, [this] { return Transfer->Answered(TLinkAnswer::Ok); });
            break;
        case TLinkAction::Ask: {
            Messages.append(a.Text);
            MessageTimes.append(NowMs);
            Details.append(a.Details);
            // Prepared answers are used up front first; once the list is empty every further
            // question gets No.
            const TLinkAnswer answer = Answers.isEmpty() ? TLinkAnswer::No : Answers.takeFirst();
            ScheduleOwn(AnswerDelayMs, [this, answer] { return Transfer->Answered(answer); });
            break;
        }
        case TLinkAction::Progress:
            ProgressSteps.append(a.Value);
            ProgressMaximum = a.Maximum;
            break;
        case TLinkAction::Status: {
            static const char* const names[] = {"Waiting", "Checking",  "Reading",
                                                "Writing", "Verifying", "Done"};
            // names is indexed by int(a.Phase), so its order follows the phase enum; e.g. phase
            // Writing, Value 3, Maximum 46 gives "Writing 3/46", and Maximum 0 gives the name
            // alone.
            QString status = QLatin1String(names[int(a.Phase)]);
            if (a.Maximum > 0) {
                status += QStringLiteral(" %1/%2").arg(a.Value).arg(a.Maximum);
            }
            Statuses.append(status);
            break;
        }
        case TLinkAction::Backup:
            Backups.append({a.BackupKind, a.Bytes});
            break;
        case TLinkAction::EnableOk:
            OkEnabled = a.Value != 0;
            break;
        case TLinkAction::StoreModelBytes:
            // These three actions change the shared radio state directly, with no event in
            // between.
            StoreModelBytes(State, Bands);
            break;
        case TLinkAction::StampWriteTime:
            StampWriteTime(State, StampTime);
            break;
        case TLinkAction::ApplyRead:
            ApplyReadBuffer(State, a.Bytes, Models, Bands);
            break;
        case TLinkAction::Close:
            Closed = true;
            ClosedAt = NowMs;
            break;
        }
    }
}

// Takes events earliest first, ordered by time then sequence. It stops when the queue is empty,
// when the window closed and StopAtClose holds, when going() is false before an event, or when the
// next event lies past NowMs plus limitMs.
void TVirtualLink::RunWhile(const std::function<bool()>& going, qint64 limitMs) {
    const qint64 end = NowMs + limitMs;
    while (!Events.empty() && !(Closed && StopAtClose) && going()) {
        auto first = Events.begin();
        if (first->first.first > end) {
            break;
        }
        // std::max keeps virtual time from moving back if an event was scheduled for a time
        // already passed.
        NowMs = std::max(NowMs, first->first.first);
        // The event is moved out and erased before it runs, because running it can add new events
        // to the map.
        TEvent event = std::move(first->second);
        Events.erase(first);
        if (event.Owner && event.Owner != Transfer) {
            continue; // pending for a transfer that has gone
        }
        Apply(event.Input());
    }
}

// Runs events due by untilMs, then sets the clock to untilMs even if the queue ran dry earlier;
// e.g. from 0 with one event at 30, RunUntil(100) runs it and Now() is 100, so later At delays
// count from 100.
void TVirtualLink::RunUntil(qint64 untilMs) {
    RunWhile([this, untilMs] { return Events.empty() || Events.begin()->first.first <= untilMs; },
             untilMs - NowMs);
    NowMs = std::max(NowMs, untilMs);
}

void TVirtualLink::RunToEnd(qint64 limitMs) {
    // Checked before each event, so the run stops as soon as the transfer reports it has finished,
    // or after limitMs of virtual time.
    RunWhile([this] { return !Transfer->Finished(); }, limitMs);
}
