// The radio-link commands of the main window.
#include "linkcommands.h"

#include "radiodialogs.h"
#include "setport.h"

#include "app/core/services.h"

bool RunReadRadio(QWidget* parent) {
    TfReadRadio fReadRadio(parent);
    fReadRadio.exec();
    return fReadRadio.ReadDone();
}

void RunWriteRadio(QWidget* parent) {
    TfWriteRadio fWriteRadio(parent);
    fWriteRadio.exec();
}

void RunSetPort(QWidget* parent) {
    {
        TfSetPort fSetPort(parent);
        fSetPort.exec();
    }
    MainServices().UpdateStatus();
}
