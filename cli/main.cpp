// quellor-cli: data files and radio transfers from the command line, over the desktop program's code.
#include "cli.h"

#include "app/core/globals.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>

namespace {

std::vector<TCliCommand> AllCommands() {
    std::vector<TCliCommand> commands;
    for (auto group : {FileCommands(), CsvCommands(), RadioCommands(), ReportCommands()}) {
        commands.insert(commands.end(), group.begin(), group.end());
    }
    return commands;
}

void PrintUsage(std::FILE* out) {
    std::fprintf(out, "Usage: quellor-cli <command> [options]\n\n"
                      "Programming software for the Quellor FM radio, from the command line.\n\n"
                      "Commands:\n");
    for (const auto& c : AllCommands()) {
        std::fprintf(out, "  %-8s %s\n", c.Name, c.Summary);
    }
    std::fprintf(out, "\nRun 'quellor-cli <command> --help' for the options of a command.\n"
                      "Exit status: 0 success, 2 wrong usage, 3 a file that cannot be read, written or is\n"
                      "refused, 4 no port or no valid answer from the radio, 5 the radio's model or band is\n"
                      "refused, 6 the radio read back after writing differs from what was sent.\n");
}

} // namespace

int main(int argc, char* argv[]) {
    bool needsGui = false;
    for (const auto& c : AllCommands()) {
        needsGui |= argc >= 2 && std::strcmp(argv[1], c.Name) == 0 && c.NeedsGui;
    }
    std::unique_ptr<QCoreApplication> app;
    if (needsGui) {
        // Such a command draws into files and shows nothing: it needs no display. A platform the
        // user names is tried first, with offscreen behind it for when it cannot start (xcb
        // without a display would end the program).
        const QByteArray named = qgetenv("QT_QPA_PLATFORM");
        if (named.isEmpty()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        } else if (!named.split(';').contains("offscreen")) {
            qputenv("QT_QPA_PLATFORM", named + ";offscreen");
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("quellor-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUELLOR_VERSION));
    // Output is meant for other programs: numbers always with a full stop.
    QLocale::setDefault(QLocale::c());

    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        PrintUsage(stderr);
        return Exit::Usage;
    }
    const QString name = args.at(1);
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        PrintUsage(stdout);
        return Exit::Ok;
    }
    if (name == QLatin1String("--version")) {
        std::printf("quellor-cli %s\n", QUELLOR_VERSION);
        return Exit::Ok;
    }
    for (const auto& c : AllCommands()) {
        if (name == QLatin1String(c.Name)) {
            // Start as the desktop program does: global objects, settings, texts, first model.
            fMaindb.DataModuleCreate(ExecutableDir());
            FirstShowData();
            QStringList rest = args.mid(2);
            rest.prepend(QStringLiteral("quellor-cli ") + name);
            return c.Run(rest);
        }
    }
    std::fprintf(stderr, "quellor-cli: unknown command '%s'; run 'quellor-cli --help' for the list\n",
                 qUtf8Printable(name));
    return Exit::Usage;
}
