// The radio-link commands of the main window.
#include "linkcommands.h"

#include "backupswindow.h"
#include "radiodialogs.h"
#include "setport.h"

#include "app/core/language.h"
#include "app/core/services.h"

#include <QDir>

namespace {

// The status bar names the trace a window wrote, for a report of a fault.
void TellTrace(const TfTransferDialog& window) {
    const QString path = window.TracePath();
    if (!path.isEmpty()) {
        MainServices().ShowHint(LangText("TraceSaved").arg(QDir::toNativeSeparators(path)));
    }
}

} // namespace

bool RunReadRadio(QWidget* parent) {
    TfReadRadio fReadRadio(parent);
    fReadRadio.exec();
    TellTrace(fReadRadio);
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
