// Quellor CPS, the desktop program: start-up, the main window, the message loop.
#include "globals.h"
#include "mainwindow.h"
#include "widgetprompter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quellor"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quellor"));
    QApplication::setApplicationVersion(QStringLiteral(QUELLOR_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Programming software for the Quellor radio."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Serial port for this run (COM1 or a device path such as /dev/ttyUSB0), "
                       "instead of the one in SysInfo.Ini."),
        QStringLiteral("NAME"));
    parser.addOption(port);
    parser.process(app);

    fMaindb.DataModuleCreate(ExecutableDir());
    InstallQtTranslations(ALL.LanguageName);
    TWidgetPrompter prompter;
    TPrompter* previous = SetPrompter(&prompter);

    int status = 0;
    {
        TfMainFrm window;
        window.SetPortOverride(parser.value(port));
        // Without a window manager "maximized" means nothing: take the screen's size ourselves.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            window.setGeometry(screen->availableGeometry());
        }
        window.showMaximized();
        status = QApplication::exec();
    }
    SetPrompter(previous);
    return status;
}
