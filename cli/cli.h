// The command-line tool's commands, exit statuses and shared helpers.
#pragma once

#include <functional>
#include <span>

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace Exit {
constexpr int Ok = 0;
constexpr int Usage = 2;
constexpr int File = 3;   // a file that cannot be read or written, or is refused
constexpr int Radio = 4;  // the port cannot be opened, or the radio gives no valid answer
constexpr int Model = 5;  // the radio's model or band is refused
constexpr int Verify = 6; // the radio read back after writing differs from what was sent
} // namespace Exit

struct TCliCommand {
    const char* Name;
    const char* Summary;
    std::function<int(const QStringList& args)> Run; // args[0] is "quellor-cli <name>"
    // The command draws (fonts, pages): it runs under a QGuiApplication instead of a
    // QCoreApplication, on the offscreen platform unless the user names another.
    bool NeedsGui = false;
};

// Commands of each group, registered in main.cpp.
std::span<const TCliCommand> FileCommands();   // info, export, new
std::span<const TCliCommand> RadioCommands();  // ports, read, write
std::span<const TCliCommand> ReportCommands(); // report
std::span<const TCliCommand> CsvCommands();    // import

// One line on stderr, beginning with the command that runs ("quellor-cli read: ...").
void PrintError(const QString& text);
// Writes text to stdout as UTF-8.
void PrintOut(const QString& text);

// Parses the arguments of a command. On --help prints the help and returns Exit::Ok in `exit`;
// on a wrong option or argument count prints the error and returns Exit::Usage. Returns true
// when the command should go on.
bool ParseCommand(QCommandLineParser& parser, const QStringList& args, int minPositional, int maxPositional,
                  int& exit);

// Whether `output` may be written: not when it is one of `inputs`, nor the settings or language
// file every command reads, however the path is spelt. On refusal prints why.
bool OutputAllowed(const QString& output, const QStringList& inputs);

// Opens a data file as the Open command does; on failure prints the reason and returns false.
bool OpenDataFile(const QString& path);

// The band of the band list a text names, blanks and "MHz" aside ("400-470", "400 - 470 MHz");
// empty when none does.
QString FindBand(const QString& text);
// Why a band text was refused, with the bands the models offer.
QString UnknownBandText(const QString& text);
