// The program's global objects and the start-up sequence that creates them.
#pragma once

#include "language.h"
#include "reportdata.h"
#include "tall.h"

#include "model/catalogue.h"

#include <QDateTime>
#include <QString>

// The data module: holds the report tables; its creation runs the start-up sequence.
class TfMaindb {
public:
    TMainTable myMain;
    TItemTable myAdo;

    // Creates the global objects afresh, registers bands and models, reads the settings file of
    // `appDir` and the message texts. `appDir` is the executable's folder.
    void DataModuleCreate(const QString& appDir);
};

extern TMacList ModelCatalogue;
extern TALL ALL;
extern TFrqList BandList;
extern TLanguage LanguageTexts;
extern TfMaindb fMaindb;

class TDocument;
// The document over ALL: the one way the program changes the radio state.
TDocument& Document();

// The data steps of the main window's first show: the first model with its default band, a new
// image, the band edges, no file, no history and nothing modified.
void FirstShowData(const QDateTime& now = QDateTime::currentDateTime());

// The model and band of the last run (LastModel, LastBand) made current with a new image, when
// they name a band of that model; otherwise nothing changes.
void SelectLastModel(const QDateTime& now = QDateTime::currentDateTime());

// The executable's folder with a trailing separator.
QString ExecutableDir();
