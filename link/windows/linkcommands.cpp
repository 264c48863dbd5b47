// The radio-link commands of the main window.
#include "linkcommands.h"

#include "backupswindow.h"
#include "radiodialogs.h"
#include "setport.h"

#include "app/core/language.h"
#include "app/core/services.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

namespace {

// The status bar names the trace a window wrote, for a report of a fault: once the command is over,
// after the read's own hint, which it keeps.
void TellTrace(const TfTransferDialog& window, bool readDone = false) {
    const QString path = window.TracePath();
    if (path.isEmpty()) {
        return;
    }
    const QString trace = LangText("TraceSaved").arg(QDir::toNativeSeparators(path));
    const QString text = readDone ? LangText("ReadUndoHint") + QStringLiteral("    ") + trace : trace;
    QTimer::singleShot(0, qApp, [text] { MainServices().ShowHint(text); });
}

} // namespace

bool RunReadRadio(QWidget* parent) {
    TfReadRadio fReadRadio(parent);
    fReadRadio.exec();
    TellTrace(fReadRadio, fReadRadio.ReadDone());
    return fReadRadio.ReadDone();
}

void RunWriteRadio(QWidget* parent) {
    TfWriteRadio fWriteRadio(parent);
    fWriteRadio.exec();
    TellTrace(fWriteRadio);
}

void RunSetPort(QWidget* parent) {
    {
        TfSetPort fSetPort(parent);
        fSetPort.exec();
    }
    MainServices().UpdateStatus();
}

void RunBackups(QWidget* parent) {
    TfBackups fBackups(parent);
    fBackups.exec();
}
