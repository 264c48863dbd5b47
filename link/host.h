// What a transfer session needs from whoever shows it: its messages and questions put to the user,
// its progress and status, the state of the Ok button and the wish to close.
#pragma once

#include "engine.h"

#include <QString>
#include <QStringList>

class TLanguage;

// The read and write windows, the command-line tool and the tests each implement this. The
// session calls it from the event loop's thread; Tell and Ask may run an event loop of their own
// (a modal box), during which the session keeps handling the port and its timers.
class TLinkHost {
public:
    virtual ~TLinkHost() = default;
    // Shows a message of the transfer and returns once the user has closed it.
    virtual void Tell(TLinkMessage message, const TLinkDetails& details) = 0;
    // Asks a question of the transfer (Modforce, BandForce, DataForce); true for Yes.
    virtual bool Ask(TLinkMessage question, const TLinkDetails& details) = 0;
    // The progress bar: `position` on a scale of 0..`maximum`.
    virtual void Progress(int /*position*/, int /*maximum*/) {}
    // Where the transfer stands: block n of m of a phase, for the status line.
    virtual void Status(TLinkPhase /*phase*/, int /*block*/, int /*blocks*/) {}
    // Something the user should know that does not stop the transfer (a backup that could not be
    // saved), in the user's language. Must not wait for the user.
    virtual void Notice(const QString& /*text*/) {}
    virtual void EnableOk(bool /*enabled*/) {}
    // The transfer is over and wants its window closed.
    virtual void CloseRequested() {}
};

// The text of a transfer message in a language, without its details.
QString LinkMessageText(const TLanguage& texts, TLinkMessage message);
// The whole text of a message or question as a window shows it: the details in lines before it
// (the models, the bands, the data the radio may not take) or after it (what differs).
QString LinkMessageText(const TLanguage& texts, TLinkMessage message, const TLinkDetails& details);

// The status line of a phase: "Writing: block 3 of 46".
QString LinkStatusText(TLinkPhase phase, int block, int blocks);

// One line per problem: "Channel 3: receive frequency 999.99999 MHz lies outside the band …".
QStringList DataProblemLines(const QList<TDataProblem>& problems, const QString& band);

// What a block of radio memory holds, for the user: "channel 3", "the function settings", "the
// serial number"… The blocks of several channels or settings are named once each, in order.
QString BlockRegionText(int address);
QStringList DifferingRegions(const QList<TBlockDifference>& differences);

// A block's bytes in hex, "**" for each byte of the password block.
QString BlockBytesText(int address, const QByteArray& bytes);
