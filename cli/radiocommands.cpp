// Commands that talk to a radio: ports, read and write.
#include "cli.h"

#include "app/core/datafile.h"
#include "app/core/globals.h"
#include "app/core/language.h"
#include "app/core/prompter.h"

#include "link/portlist.h"
#include "link/session.h"

#include <algorithm>
#include <cstdio>

#include <QEventLoop>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Messages as lines on stderr; the one question (Modforce) is answered by --force.
class TRadioPrompter : public TPrompter {
public:
    explicit TRadioPrompter(bool force) : Force(force), Previous(SetPrompter(this)) {}
    ~TRadioPrompter() override { SetPrompter(Previous); }

    Msg::Button MessageBox(const QString&, const QString& text, Msg::Kind kind) override {
        EndProgress();
        if (kind == Msg::YesNo) {
            PrintError(text +
                       (Force ? QStringLiteral(" Yes (--force).")
                              : QStringLiteral(" No: nothing was written; add --force to write anyway.")));
            return Force ? Msg::Yes : Msg::No;
        }
        PrintError(text);
        return kind == Msg::RetryCancel ? Msg::Cancel : Msg::Ok;
    }
    void ErrorMessage(const QString& text) override { PrintError(text); }
    QString OpenFileName(const QString&) override { return {}; }
    QString SaveFileName(const QString&) override { return {}; }

    // A progress bar on stderr when it is a terminal.
    void Progress(const char* what, int position, int maximum) {
        if (!Terminal || maximum <= 0) {
            return;
        }
        constexpr int Width = 30;
        const int p = std::clamp(position, 0, maximum);
        const int filled = p * Width / maximum;
        std::fprintf(stderr, "\r%s [%s%s] %3d%%", what, std::string(std::size_t(filled), '#').c_str(),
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
    TPrompter* Previous;
#ifdef Q_OS_UNIX
    bool Terminal = isatty(fileno(stderr)) != 0;
#else
    bool Terminal = false;
#endif
    bool Drawn = false;
};

// Runs one transfer on PORT as its window would, to its end; returns the exit status.
int RunTransfer(TTransfer& transfer, const QString& port, TRadioPrompter& prompter, const char* what) {
    TLinkSession session;
    const TPortOpenResult opened = session.Open(port);
    if (!opened) {
        PrintError(LanguageTexts.LPortError);
        PrintError(PortProblemText(opened));
        return Exit::Radio;
    }
    session.Attach(&transfer);
    QObject::connect(&session, &TLinkSession::ProgressChanged, &session,
                     [&](int position, int maximum) { prompter.Progress(what, position, maximum); });
    QEventLoop loop;
    QObject::connect(&session, &TLinkSession::Finished, &loop, &QEventLoop::quit);
    session.Start();
    if (!transfer.Finished()) {
        loop.exec();
    }
    prompter.EndProgress();
    session.Close();
    switch (transfer.Result) {
    case TTransferResult::Success:
        return Exit::Ok;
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
    TRadioPrompter prompter(false);
    TReadTransfer transfer(ModelCatalogue);
    const int status = RunTransfer(transfer, parser.value(QStringLiteral("port")), prompter, "Reading");
    if (status != Exit::Ok || !transfer.ReadDone) {
        return status == Exit::Ok ? Exit::Radio : status;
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
    TRadioPrompter prompter(parser.isSet(QStringLiteral("force")));
    TWriteTransfer transfer(ALL, ModelCatalogue, ALL.PasswordKey);
    return RunTransfer(transfer, parser.value(QStringLiteral("port")), prompter, "Writing");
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
