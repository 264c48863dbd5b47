// What a transfer session needs from whoever shows it: its messages and questions put to the user,
// its progress, the state of the Ok button and the wish to close.
#pragma once

#include "engine.h"

#include <QString>

class TLanguage;

// The read and write windows, the command-line tool and the tests each implement this. The
// session calls it from the event loop's thread; Tell and Ask may run an event loop of their own
// (a modal box), during which the session keeps handling the port and its timers.
class TLinkHost {
public:
    virtual ~TLinkHost() = default;
    // Shows a message of the transfer and returns once the user has closed it.
    virtual void Tell(TLinkMessage message) = 0;
    // Asks a question of the transfer (Modforce); true for Yes.
    virtual bool Ask(TLinkMessage question) = 0;
    // The progress bar: `position` on a scale of 0..`maximum`.
    virtual void Progress(int /*position*/, int /*maximum*/) {}
    virtual void EnableOk(bool /*enabled*/) {}
    // The transfer is over and wants its window closed.
    virtual void CloseRequested() {}
};

// The text of a transfer message in a language.
QString LinkMessageText(const TLanguage& texts, TLinkMessage message);
