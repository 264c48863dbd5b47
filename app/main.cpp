// Quellor CPS, the desktop program: start-up, the main window, the message loop.
#include "app/core/datafile.h"
#include "app/core/globals.h"
#include "app/widgets/widgetprompter.h"
#include "mainwindow.h"

#include <cstdio>

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QTimer>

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
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A data file (.dat) to open at start."),
                                 QStringLiteral("[FILE]"));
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
    if (parser.positionalArguments().size() > 1) {
        std::fputs("quellor: one data file at a time\n", stderr);
        return 2;
    }
    const QString file = parser.positionalArguments().value(0);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quellor"));
    // The desktop shows it after each window's title: "radio.dat — Quellor CPS".
    QApplication::setApplicationDisplayName(QStringLiteral("Quellor CPS"));
    QApplication::setApplicationVersion(QStringLiteral(QUELLOR_VERSION));
    // The desktop entry's name without ".desktop": desktops match the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUELLOR_APP_ID));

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
        if (!file.isEmpty()) {
            // Once the window is up, so that a message about the file has its window.
            QTimer::singleShot(0, &window, [file] { FileOpenPath(file); });
        }
        status = QApplication::exec();
    }
    SetPrompter(previous);
    return status;
}
