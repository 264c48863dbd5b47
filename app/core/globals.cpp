// The global objects, the start-up sequence and the main-window service hook.
#include "globals.h"

#include "datafile.h"
#include "document.h"
#include "services.h"
#include "settings.h"

#include "model/image.h"

#include <QCoreApplication>
#include <QDir>

TMacList ModelCatalogue;
TALL ALL;
TFrqList BandList;
TLanguage LanguageTexts;
TfMaindb fMaindb;

namespace {
TMainServices NoServices;
// Points to an empty set of services until SetMainServices installs one. Passing null puts the
// empty set back, so MainServices always has an object to return. The previous pointer is returned
// so the caller can restore it.
TMainServices* CurrentServices = &NoServices;
} // namespace

TMainServices* SetMainServices(TMainServices* services) {
    TMainServices* previous = CurrentServices;
    CurrentServices = services ? services : &NoServices;
    return previous;
}

TMainServices& MainServices() {
    return *CurrentServices;
}

TDocument& Document() {
    // Created on the first call and never deleted; it governs the global ALL.
    static TDocument* document = new TDocument(ALL);
    return *document;
}

// Falls back to the current directory when the application path is empty. The result always ends
// in a separator and uses native separators.
QString ExecutableDir() {
    QString dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty()) {
        dir = QDir::currentPath();
    }
    return QDir::toNativeSeparators(dir + u'/');
}

// Every global is reset to default values before it is filled again, so a repeated call starts
// from nothing.
void TfMaindb::DataModuleCreate(const QString& appDir) {
    myAdo.clear();
    myMain.clear();
    ModelCatalogue = TMacList();
    ALL = TALL();
    BandList = TFrqList();
    LanguageTexts = TLanguage();

    QString dir = appDir.isEmpty() ? ExecutableDir() : appDir;
    // A separator is added only when the directory does not already end in one.
    if (!dir.endsWith(u'/') && !dir.endsWith(QDir::separator())) {
        dir += QDir::separator();
    }
    ALL.AppDir = dir;

    ALL.TestOnlineVisible = false;
    ALL.AboutPictureShown = true;
    ALL.NewPasswordSet = false;
    ALL.CurrentChannel = 1;

    RegisterBands(BandList);
    RegisterModels(ModelCatalogue);
    ALL.SerialEditable = false;
    ALL.AboutPictureShown = false;
    ALL.ProductTitle = QStringLiteral("Quellor");
    ALL.StepSize = 500;
    ALL.StepSizeAlt = 625;

    // LoadLanguageTexts reads ALL.LanguageName only after LoadSysInfo has run.
    LoadSysInfo();
    LoadLanguageTexts(ALL.LanguageName);
    ALL.ChannelEditLock = false;
    // Reset comes last, so start-up ends with no history, no file name and nothing modified.
    Document().Reset();
}

void FirstShowData(const QDateTime& now) {
    SelectModel(ALL, ModelCatalogue, BandList, 0, false);
    ResetImage(ALL, BandList, now);
    ParseBandText(ALL.BandText, ALL.BandLow, ALL.BandHigh);
    Document().Reset();
}

// Does nothing when the last model is unknown or does not offer the last band, leaving the state
// as it was.
void SelectLastModel(const QDateTime& now) {
    const TMacType* model = ModelCatalogue.FindByName(ALL.LastModel);
    if (!model || !model->Bands.contains(ALL.LastBand)) {
        return;
    }
    SelectModel(ALL, ModelCatalogue, BandList, BandList.CodeOf(ALL.LastBand), true);
    ResetImage(ALL, BandList, now);
    Document().Reset();
}
