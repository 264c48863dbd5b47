// The main window's commands of the radio link, one call each.
#pragma once

class QWidget;

// "&Read From Radio" (tag 20): the read window, modally. True when a read completed: the radio's
// data replaced the document as one step, without a file.
bool RunReadRadio(QWidget* parent);
// "&Write To Radio" (tag 21): the write window, modally.
void RunWriteRadio(QWidget* parent);
// "&Communication Port" (tag 24): the port dialog, modally, then the status bar.
void RunSetPort(QWidget* parent);
// Program > "Backups…": the list of backups, modally; one may open as new data.
void RunBackups(QWidget* parent);
