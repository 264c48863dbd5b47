// The radio-link commands of the main window.
#include "linkcommands.h"

#include "radiodialogs.h"
#include "setport.h"

#include "app/core/datafile.h"
#include "app/core/services.h"

void RunReadRadio(QWidget* parent) {
    bool done = false;
    {
        TfReadRadio fReadRadio(parent);
        fReadRadio.exec();
        done = fReadRadio.ReadDone();
    }
    if (done) {
        AfterRadioRead();
    }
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
