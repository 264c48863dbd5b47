// Quellor CPS, the desktop program: start-up, the main window, the message loop.
#include "app/core/globals.h"
#include "app/widgets/widgetprompter.h"
#include "mainwindow.h"

#include <cstdio>

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>

int main(int argc, char** argv) {
    // The command line is read before the window system is needed, so that --help and --version
    // work without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Programming software for the Quellor radio."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Shows the version."));
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Serial port for this run (COM1 or a device path such as /dev/ttyUSB0), "
                       "instead of the one in SysInfo.Ini."),
        QStringLiteral("NAME"));
    parser.addOptions({help, version, port});
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "quellor: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                        QStringLiteral("quellor"))),
                   stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("Quellor CPS %s\n", QUELLOR_VERSION);
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quellor"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quellor"));
    QApplication::setApplicationVersion(QStringLiteral(QUELLOR_VERSION));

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
