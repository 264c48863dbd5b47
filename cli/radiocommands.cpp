// Commands that talk to a radio: ports, read and write.
#include "cli.h"

#include "app/core/datafile.h"
#include "app/core/document.h"
#include "app/core/globals.h"
#include "app/core/language.h"

#include "link/host.h"
#include "link/portlist.h"
#include "link/serialport.h"
#include "link/session.h"

#include <algorithm>
#include <cstdio>

#include <QEventLoop>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Messages as lines on stderr; the one question (Modforce) is answered by --force.
class TRadioHost : public TLinkHost {
public:
    TRadioHost(bool force, const char* what) : Force(force), What(what) {}

    void Tell(TLinkMessage message) override {
        EndProgress();
        PrintError(LinkMessageText(LanguageTexts, message));
    }
    bool Ask(TLinkMessage question) override {
        EndProgress();
        PrintError(LinkMessageText(LanguageTexts, question) +
                   (Force ? QStringLiteral(" Yes (--force).")
                          : QStringLiteral(" No: nothing was written; add --force to write anyway.")));
        return Force;
    }
    // A progress bar on stderr when it is a terminal.
    void Progress(int position, int maximum) override {
        if (!Terminal || maximum <= 0) {
            return;
        }
        constexpr int Width = 30;
        const int p = std::clamp(position, 0, maximum);
        const int filled = p * Width / maximum;
        std::fprintf(stderr, "\r%s [%s%s] %3d%%", What, std::string(std::size_t(filled), '#').c_str(),
                     std::string(std::size_t(Width - filled), '.').c_str(), p * 100 / maximum);
        std::fflush(stderr);
        Drawn = true;
    }
    void EndProgress() {
        if (Drawn) {
            std::fputc('\n', stderr);
            Drawn = false;
        }
    }

private:
    bool Force;
    const char* What;
#ifdef Q_OS_UNIX
    bool Terminal = isatty(fileno(stderr)) != 0;
#else
    bool Terminal = false;
#endif
    bool Drawn = false;
};

// Runs one transfer on PORT as its window would, to its end, on the program's document; returns
// the exit status. A read succeeds only once it has replaced the document.
int RunTransfer(bool read, const QString& port, TRadioHost& host) {
    TLinkSession session(std::make_unique<TSerialPort>(), Document(),
                         {ModelCatalogue, BandList, ALL.PasswordKey, LangText("StepRead")}, host);
    const TPortOpenResult opened = session.Open(port);
    if (!opened) {
        PrintError(LanguageTexts.LPortError);
        PrintError(PortProblemText(opened));
        return Exit::Radio;
    }
    const TTransfer& transfer =
        read ? static_cast<const TTransfer&>(session.AttachRead()) : session.AttachWrite();
    QEventLoop loop;
    QObject::connect(&session, &TLinkSession::Finished, &loop, &QEventLoop::quit);
    session.Start();
    if (!transfer.Finished()) {
        loop.exec();
    }
    host.EndProgress();
    session.Close();
    switch (transfer.Result) {
    case TTransferResult::Success:
        return !read || session.ReadApplied() ? Exit::Ok : Exit::Radio;
    case TTransferResult::ModelRefused:
        return Exit::Model;
    default:
        return Exit::Radio;
    }
}

void AddPortOption(QCommandLineParser& parser) {
    parser.addOption(
        {QStringLiteral("port"),
         QStringLiteral("The serial port: COMn as 'quellor-cli ports' lists it, or a device path."),
         QStringLiteral("PORT")});
}

bool PortGiven(const QCommandLineParser& parser, const QStringList& args, int& exit) {
    if (parser.value(QStringLiteral("port")).trimmed().isEmpty()) {
        PrintError(QStringLiteral("%1: --port is missing (see '%1 --help')").arg(args.value(0)));
        exit = Exit::Usage;
        return false;
    }
    return true;
}

int RunPorts(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Lists the serial ports with their devices and descriptions. A port that is 'in use' cannot be\n"
        "opened now."));
    int exit = Exit::Ok;
    if (!ParseCommand(parser, args, 0, 0, exit)) {
        return exit;
    }
    const QList<TSerialPortEntry> entries = SerialPortEntries(true);
    if (entries.isEmpty()) {
        PrintError(QStringLiteral("no serial ports found"));
        return Exit::Ok;
    }
    qsizetype nameWidth = 0;
    qsizetype deviceWidth = 0;
    for (const auto& e : entries) {
        nameWidth = std::max(nameWidth, e.Name.size());
        deviceWidth = std::max(deviceWidth, e.Device.size());
    }
    QString out;
    for (const auto& e : entries) {
        QString description = e.Description;
        if (!e.Manufacturer.isEmpty() && !description.contains(e.Manufacturer)) {
            description += QStringLiteral(" (%1)").arg(e.Manufacturer);
        }
        out += QStringLiteral("%1  %2  %3  %4")
                   .arg(e.Name.leftJustified(nameWidth), e.Device.leftJustified(deviceWidth),
                        e.Available ? QStringLiteral("free  ") : QStringLiteral("in use"), description)
                   .trimmed() +
               u'\n';
    }
    PrintOut(out);
    return Exit::Ok;
}

int RunRead(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Reads the radio's memory and saves it as a data file. FILE is written only when the read\n"
        "completed."));
    AddPortOption(parser);
    parser.addOption({{QStringLiteral("o"), QStringLiteral("output")},
                      QStringLiteral("The data file to write."),
                      QStringLiteral("FILE")});
    int exit = Exit::Ok;
    if (!ParseCommand(parser, args, 0, 0, exit) || !PortGiven(parser, args, exit)) {
        return exit;
    }
    const QString output = parser.value(QStringLiteral("output"));
    if (output.isEmpty()) {
        PrintError(QStringLiteral("%1: -o FILE is missing (see '%1 --help')").arg(args.value(0)));
        return Exit::Usage;
    }
    if (!OutputAllowed(output, {parser.value(QStringLiteral("port"))})) {
        return Exit::File;
    }
    TRadioHost host(false, "Reading");
    const int status = RunTransfer(true, parser.value(QStringLiteral("port")), host);
    if (status != Exit::Ok) {
        return status;
    }
    const TFileResult saved = SaveDataFile(ALL, output);
    if (!saved) {
        PrintError(saved.Message);
        return Exit::File;
    }
    return Exit::Ok;
}

int RunWrite(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a data file to the radio. When the radio reports another model that may still take\n"
        "the data, the write goes on only with --force."));
    AddPortOption(parser);
    parser.addOption({QStringLiteral("force"), QStringLiteral("Write to a radio of another model too.")});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The data file (.dat)."));
    int exit = Exit::Ok;
    if (!ParseCommand(parser, args, 1, 1, exit) || !PortGiven(parser, args, exit)) {
        return exit;
    }
    if (!OpenDataFile(parser.positionalArguments().at(0))) {
        return Exit::File;
    }
    TRadioHost host(parser.isSet(QStringLiteral("force")), "Writing");
    return RunTransfer(false, parser.value(QStringLiteral("port")), host);
}

const TCliCommand Commands[] = {
    {"ports", "list the serial ports", RunPorts},
    {"read", "read a radio into a data file", RunRead},
    {"write", "write a data file to a radio", RunWrite},
};

} // namespace

std::span<const TCliCommand> RadioCommands() {
    return Commands;
}
