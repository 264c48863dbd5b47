// Filling the report's two tables from the radio information, function settings and channel windows.
#pragma once

#include "app/core/reportdata.h"

#include <functional>

class TfBFunSet;
class TfChInfo;
class TfInfoMsg;
class TfMaindb;

// What the report needs from the main window, which alone knows which child windows are open:
// the open window of each kind, or null when it is closed. An unset provider counts as closed.
struct TReportSources {
    std::function<TfInfoMsg*()> InfoWindow;
    std::function<TfBFunSet*()> FunctionWindow;
    std::function<TfChInfo*()> ChannelTable;
};

// Runs `action` on the open window, or on one of its kind created for this and destroyed again
// before returning. The created window is never shown.
template <class TWindow, class Action> void WithReportWindow(TWindow* open, Action&& action) {
    if (open) {
        action(*open);
        return;
    }
    TWindow created;
    action(created);
}

// Empties the item table and then the heading table of `db`, and refills them: the heading from
// the radio information window, then the function settings rows, then the channel rows.
void CollectReportRows(TfMaindb& db, const TReportSources& sources);
