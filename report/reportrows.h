// Filling the report's two tables from the radio information, function settings and channel windows.
#pragma once

#include "app/reportdata.h"

#include <functional>

class TfBFunSet;
class TfInfoMsg;
class TfMaindb;

// What the report needs from the main window, which alone knows which child windows are open.
struct TReportSources {
    // The open window of each kind, or null when it is closed; an unset provider counts as closed.
    std::function<TfInfoMsg*()> InfoWindow;
    std::function<TfBFunSet*()> FunctionWindow;
    // Appends the channel table's rows (TypeID 8) to the item table, with the open table or with
    // one created for this and destroyed again. Unset, the report has no channel section.
    std::function<void(TItemTable&)> AddChannelRows;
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
