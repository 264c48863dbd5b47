// Services of the main window that the editors call for what is not data (the data's views follow
// the document): the channel selected, the status bar, the windows after a change of language.
#pragma once

#include <QString>

// The main window implements these; without a window (command-line tool, tests) they do nothing.
class TMainServices {
public:
    virtual ~TMainServices() = default;
    // Status bar and caption from the current state.
    virtual void UpdateStatus() {}
    // Selects the tree node of CurrentChannel; kind 2 also reloads the channel edit dialog.
    virtual void SelectChannelNode(int kind) { (void)kind; }
    // Closes every child window.
    virtual void CloseChildWindows() {}
    // Opens or activates the channel table.
    virtual void ShowChannelTable() {}
    // Tree captions from the hidden labels of the current language.
    virtual void SetTreeCaptions() {}
    // Applies the current language file to the main window itself, lists included.
    virtual void ApplyLanguage() {}
    // A passing note in the status bar (a read's undo hint, the trace a transfer wrote).
    virtual void ShowHint(const QString& text) { (void)text; }
};

// Installs the services used from now on (null restores the do-nothing ones); returns the previous.
TMainServices* SetMainServices(TMainServices* services);
TMainServices& MainServices();
