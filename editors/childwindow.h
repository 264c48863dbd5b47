// Closing an editing window whether it lives in the main window's child-window area or alone.
#pragma once

class QWidget;

// Closes the child window that shows `content` (its frame in the main window's child-window
// area), or `content` itself when it has no such frame.
void CloseChildWindow(QWidget* content);
