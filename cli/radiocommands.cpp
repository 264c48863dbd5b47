// Commands that talk to a radio: ports, read and write.
#include "cli.h"

#include "app/core/backups.h"
#include "app/core/datafile.h"
#include "app/core/document.h"
#include "app/core/globals.h"
#include "app/core/language.h"

#include "link/batchrunner.h"
#include "link/host.h"
#include "link/portlist.h"
#include "link/serialport.h"
#include "link/session.h"
#include "link/trace.h"

#include "model/writecheck.h"

#include <algorithm>
#include <csignal>
#include <cstdio>

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Messages as lines on stderr; the questions (another model, another band) are answered by --force.
class TRadioHost : public TLinkHost {
public:
    // Force is the answer to every question the link asks, and What is the label in front of the
    // progress bar ("Reading" or "Writing"); What is kept as a pointer, so it must outlive the
    // host, as the string literals passed here do.
    TRadioHost(bool force, const char* what) : Force(force), What(what) {}

    void Tell(TLinkMessage message, const TLinkDetails& details) override {
        // An open progress line is ended first, so that each message starts on a line of its own.
        EndProgress();
        // A failed verify gets a line for each differing block instead of the general language
        // text that other messages use.
        if (message == TLinkMessage::VerifyFailed) {
            // One line per block: where, what it holds, and the bytes both ways.
            PrintError(LangText("VerifyFailed"));
            for (const TBlockDifference& d : details.Differences) {
                // The address is printed in decimal and as three zero-padded hex digits. For
                // example, address 37 prints as "block 37 (0x025, …)".
                PrintError(QStringLiteral("  block %1 (0x%2, %3): sent %4, read %5")
                               .arg(d.Address)
                               .arg(d.Address, 3, 16, QLatin1Char('0'))
                               .arg(BlockRegionText(d.Address), BlockBytesText(d.Address, d.Sent),
                                    BlockBytesText(d.Address, d.Read)));
            }
            return;
        }
        // A message of several lines goes out one PrintError call per line.
        for (const QString& line : LinkMessageText(LanguageTexts, message, details).split(u'\n')) {
            PrintError(line);
        }
    }
    // Every line of the question except the last is printed as it is. The last line also carries
    // the answer, which is Force. A read builds its host with false, so every question during a
    // read is answered no.
    bool Ask(TLinkMessage question, const TLinkDetails& details) override {
        EndProgress();
        const QStringList lines = LinkMessageText(LanguageTexts, question, details).split(u'\n');
        // QString::split keeps empty parts by default, so lines always has at least one entry, and
        // lines.last() below always has a line to use.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            PrintError(lines[i]);
        }
        PrintError(lines.last() +
                   (Force ? QStringLiteral(" Yes (--force).")
                          : QStringLiteral(" No: nothing was written; add --force to write anyway.")));
        return Force;
    }
    void Notice(const QString& text) override {
        EndProgress();
        PrintError(text);
    }
    // A progress bar on stderr when it is a terminal.
    void Progress(int position, int maximum) override {
        // Redirected stderr gets no carriage-return drawing at all. A maximum of zero or less
        // would divide by zero below.
        if (!Terminal || maximum <= 0) {
            return;
        }
        constexpr int Width = 30;
        const int p = std::clamp(position, 0, maximum);
        // For position 45 of 90: filled = 45*30/90 = 15 and the percentage is 50, giving 15 '#',
        // 15 '.' and " 50%". The clamp keeps Width - filled from going negative when position runs
        // past maximum.
        const int filled = p * Width / maximum;
        std::fprintf(stderr, "\r%s [%s%s] %3d%%", What, std::string(std::size_t(filled), '#').c_str(),
                     std::string(std::size_t(Width - filled), '.').c_str(), p * 100 / maximum);
        std::fflush(stderr);
        // Drawn marks the bar's line as still open, so the next message or EndProgress ends it
        // with a newline first.
        Drawn = true;
    }
    // Called before every other output and at the end of each run, so the bar never shares a line
    // with text.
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
    // Whether stderr is a terminal is checked once, when the host is made.
    bool Terminal = isatty(fileno(stderr)) != 0;
#else
    bool Terminal = false;
#endif
    bool Drawn = false;
};

// The context is built from the program's globals. The backups folder is passed only when
// ALL.Backups is set, and an empty QString otherwise.
TLinkContext ProgramContext() {
    return {ModelCatalogue, BandList, ALL.PasswordKey, LangText("StepRead"),
            ALL.Backups ? BackupFolder() : QString()};
}

// Maps a transfer result to the exit status listed in the usage text. AlreadyDone and None count
// as success, a refused model or data gives 5, a differing read-back gives 6, and every other
// result gives 4.
int ExitOf(TTransferResult result) {
    switch (result) {
    case TTransferResult::Success:
    case TTransferResult::AlreadyDone:
    case TTransferResult::None:
        return Exit::Ok;
    case TTransferResult::ModelRefused:
    case TTransferResult::DataRefused:
        return Exit::Model;
    case TTransferResult::VerifyFailed:
        return Exit::Verify;
    default:
        return Exit::Radio;
    }
}

// Opens the session's port and its trace; returns the exit status of a failure, or Ok.
int OpenLink(TLinkSession& session, const QString& port, const QString& tracePath, TLinkTrace& trace) {
    // The trace is opened before the port, so a trace file that cannot be written ends the command
    // with 3 before the radio is touched.
    if (!tracePath.isEmpty()) {
        QString error;
        if (!trace.Open(tracePath, &error)) {
            PrintError(QStringLiteral("cannot write the trace %1: %2").arg(tracePath, error));
            return Exit::File;
        }
        session.SetTrace(&trace);
    }
    // The open result converts to false on failure. PortProblemText then turns the same result
    // into the specific reason, printed under the general port error.
    const TPortOpenResult opened = session.Open(port);
    if (!opened) {
        PrintError(LanguageTexts.LPortError);
        PrintError(PortProblemText(opened));
        return Exit::Radio;
    }
    return Exit::Ok;
}

// Runs the attached transfer as its window would, to its end; the result.
TTransferResult RunAttached(TLinkSession& session, TRadioHost& host) {
    // The transfer is taken before Start so that its result can be read after the session is
    // closed.
    const TTransfer* transfer = session.Transfer();
    QEventLoop loop;
    // The connection is made before Start so that a Finished during the run ends the loop.
    QObject::connect(&session, &TLinkSession::Finished, &loop, &QEventLoop::quit);
    session.Start();
    // A transfer that already ended inside Start has sent its Finished before exec; a quit before
    // exec does not stop a later exec, so exec would otherwise wait forever.
    if (!transfer->Finished()) {
        loop.exec();
    }
    // The bar's line is ended and the port closed on every path before the result is returned.
    host.EndProgress();
    session.Close();
    return transfer->Result;
}

// Ctrl+C asks the batch to stop; the loop sees it within a tenth of a second.
volatile std::sig_atomic_t Interrupted = 0;

// The handler only sets the flag. The timer in RunBatch reads it and calls Cancel from inside the
// event loop.
void OnInterrupt(int) {
    Interrupted = 1;
}

void AddPortOption(QCommandLineParser& parser) {
    parser.addOption(
        {QStringLiteral("port"),
         QStringLiteral("The serial port: COMn as 'quellor-cli ports' lists it, or a device path."),
         QStringLiteral("PORT")});
}

// A value that is empty or only spaces counts as missing. args.value(0) is the "quellor-cli
// <command>" text that main puts first, so the message names the command. The caller returns exit,
// which is set here to 2.
bool PortGiven(const QCommandLineParser& parser, const QStringList& args, int& exit) {
    if (parser.value(QStringLiteral("port")).trimmed().isEmpty()) {
        PrintError(QStringLiteral("%1: --port is missing (see '%1 --help')").arg(args.value(0)));
        exit = Exit::Usage;
        return false;
    }
    return true;
}

// Takes no positional arguments. Finding no ports is reported on stderr but still ends with 0.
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
    // Names and devices are padded to the longest of each, so the columns line up.
    qsizetype nameWidth = 0;
    qsizetype deviceWidth = 0;
    for (const auto& e : entries) {
        nameWidth = std::max(nameWidth, e.Name.size());
        deviceWidth = std::max(deviceWidth, e.Device.size());
    }
    QString out;
    for (const auto& e : entries) {
        QString description = e.Description;
        // The manufacturer is added only when the description does not already contain it.
        if (!e.Manufacturer.isEmpty() && !description.contains(e.Manufacturer)) {
            description += QStringLiteral(" (%1)").arg(e.Manufacturer);
        }
        // "free  " is padded to the width of "in use". trimmed drops the padding left at the end
        // of a line whose description is empty.
        out += QStringLiteral("%1  %2  %3  %4")
                   .arg(e.Name.leftJustified(nameWidth), e.Device.leftJustified(deviceWidth),
                        e.Available ? QStringLiteral("free  ") : QStringLiteral("in use"), description)
                   .trimmed() +
               u'\n';
    }
    PrintOut(out);
    return Exit::Ok;
}

void AddTraceOption(QCommandLineParser& parser) {
    parser.addOption(
        {QStringLiteral("trace"),
         QStringLiteral("Writes every byte of the serial line both ways, with its time, to FILE (the "
                        "password block shown as **)."),
         QStringLiteral("FILE")});
}

// Checks run in this order: the options, --port, then -o, then OutputAllowed. Any refusal returns
// before the port is opened.
int RunRead(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Reads the radio's memory and saves it as a data file. FILE is written only when the read\n"
        "completed. A copy is kept in the backups folder as well (Backups=0 in SysInfo.Ini: none)."));
    AddPortOption(parser);
    parser.addOption({{QStringLiteral("o"), QStringLiteral("output")},
                      QStringLiteral("The data file to write."),
                      QStringLiteral("FILE")});
    AddTraceOption(parser);
    int exit = Exit::Ok;
    if (!ParseCommand(parser, args, 0, 0, exit) || !PortGiven(parser, args, exit)) {
        return exit;
    }
    const QString output = parser.value(QStringLiteral("output"));
    if (output.isEmpty()) {
        PrintError(QStringLiteral("%1: -o FILE is missing (see '%1 --help')").arg(args.value(0)));
        return Exit::Usage;
    }
    // The output path is checked against the port value, in the same way the report checks it
    // against its input file; a refusal gives 3.
    if (!OutputAllowed(output, {parser.value(QStringLiteral("port"))})) {
        return Exit::File;
    }
    // The read host is built with false, so every question asked while reading is answered no.
    TRadioHost host(false, "Reading");
    TLinkSession session(std::make_unique<TSerialPort>(), Document(), ProgramContext(), host);
    TLinkTrace trace;
    if (const int failed = OpenLink(session, parser.value(QStringLiteral("port")),
                                    parser.value(QStringLiteral("trace")), trace)) {
        return failed;
    }
    session.AttachRead();
    const TTransferResult result = RunAttached(session, host);
    // A Success also needs the read to have been applied to the document. A Success without that
    // gives 4, and other results map through ExitOf. In both cases FILE is not written.
    if (result != TTransferResult::Success || !session.ReadApplied()) {
        return result == TTransferResult::Success ? Exit::Radio : ExitOf(result);
    }
    // The data is saved from ALL, which the applied read has just filled.
    const TFileResult saved = SaveDataFile(ALL, output);
    if (!saved) {
        PrintError(saved.Message);
        return Exit::File;
    }
    return Exit::Ok;
}

// Many radios in a row: a line per radio on stdout (and in the log), until `count` are written
// (0: until Ctrl+C). The first failure's status, or 0.
int RunBatch(TLinkSession& session, const QString& port, const TWriteOptions& options, int count,
             const QString& logPath, TRadioHost& host) {
    // The log is emptied at open and unbuffered, so every record reaches the file as soon as it is
    // written, even if Ctrl+C ends the batch.
    QFile log(logPath);
    if (!logPath.isEmpty()) {
        if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text | QIODevice::Unbuffered)) {
            PrintError(QStringLiteral("cannot write the log %1: %2").arg(logPath, log.errorString()));
            return Exit::File;
        }
        // The CSV header goes first, before any record.
        log.write((BatchCsvHeader() + u'\n').toUtf8());
    }
    TBatchRunner runner(session, port, options, count);
    QEventLoop loop;
    QObject::connect(&runner, &TBatchRunner::Finished, &loop, &QEventLoop::quit);
    // Each time the runner waits for a new radio, a prompt goes to stderr.
    QObject::connect(&runner, &TBatchRunner::StateChanged, &loop, [&](TBatch::TState state) {
        if (state == TBatch::TState::Arrival) {
            host.EndProgress();
            PrintError(QStringLiteral("waiting for a radio (Ctrl+C stops)"));
        }
    });
    // The runner found a radio that was written already; a radio without a serial number is named
    // by a description instead of an empty string.
    QObject::connect(&runner, &TBatchRunner::AlreadyDone, &loop, [&](const QString& serial) {
        host.EndProgress();
        PrintError(QStringLiteral("%1 is written already; take it away and connect the next radio")
                       .arg(serial.isEmpty() ? QStringLiteral("a radio without serial number") : serial));
    });
    // One line per radio on stdout: time, serial (or "-"), result, verify, and the seconds to one
    // decimal, so 12.345 prints as "12.3 s". The same record is written to the log as a CSV line.
    QObject::connect(&runner, &TBatchRunner::Recorded, &loop, [&](const TBatchRecord& r) {
        host.EndProgress();
        PrintOut(QStringLiteral("%1  %2  %3  %4  %5 s\n")
                     .arg(r.Time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                          r.Serial.isEmpty() ? QStringLiteral("-") : r.Serial, BatchResultWord(r.Result),
                          BatchVerifyWord(r.Verify), QString::number(r.Seconds, 'f', 1)));
        if (log.isOpen()) {
            log.write((BatchCsvLine(r) + u'\n').toUtf8());
        }
    });
    // Polling every 100 ms turns the flag into a Cancel call made from inside the event loop.
    QTimer interrupt;
    QObject::connect(&interrupt, &QTimer::timeout, &loop, [&] {
        if (Interrupted) {
            runner.Cancel();
        }
    });
    // The flag is cleared before the handler goes in, so that an interrupt from an earlier run
    // does not cancel this one.
    Interrupted = 0;
    // The previous SIGINT handler is kept and put back after the loop, so Ctrl+C outside a batch
    // has its usual effect again.
    const auto previous = std::signal(SIGINT, OnInterrupt);
    interrupt.start(100);
    runner.Start();
    // A runner that stopped inside Start would never quit a loop started after it, so exec runs
    // only while the runner is still running.
    if (runner.Running()) {
        loop.exec();
    }
    std::signal(SIGINT, previous);
    host.EndProgress();
    session.Close();
    // The status of the first failure in the batch, or 0 when there was none (ExitOf maps None to
    // 0).
    return ExitOf(runner.Machine().FirstFailure);
}

// Takes exactly one data file. The options are checked for usage errors before the file is opened
// or the port is touched.
int RunWrite(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a data file to the radio. Before writing, the radio's model block and serial number\n"
        "are read (with --backup-before the whole radio, kept in the backups folder): a radio of\n"
        "another model or band is refused unless --force is given, the radio keeps its own serial\n"
        "number, and data the radio may not take are named in warnings. After writing, the radio is\n"
        "read back and compared with what was sent (exit status 6 when it differs).\n"
        "With --repeat the same file goes to one radio after another: plug in a radio, wait for its\n"
        "line, take it away, plug in the next."));
    AddPortOption(parser);
    parser.addOption(
        {QStringLiteral("force"), QStringLiteral("Write to a radio of another model or band too.")});
    parser.addOption(
        {QStringLiteral("no-verify"), QStringLiteral("Do not read the radio back after writing.")});
    parser.addOption({QStringLiteral("backup-before"),
                      QStringLiteral("Read and keep the whole radio before writing (the default of a single "
                                     "write, unless BackupBeforeWrite=0 in SysInfo.Ini).")});
    parser.addOption({QStringLiteral("no-backup-before"),
                      QStringLiteral("Read only the model block and the serial number before writing (the "
                                     "default with --repeat).")});
    parser.addOption({QStringLiteral("serial-from-file"),
                      QStringLiteral("Write the file's serial number instead of keeping the radio's.")});
    AddTraceOption(parser);
    parser.addOption({QStringLiteral("repeat"),
                      QStringLiteral("Write N radios in a row (0: until Ctrl+C), a line each on stdout."),
                      QStringLiteral("N")});
    parser.addOption(
        {QStringLiteral("log"),
         QStringLiteral("With --repeat: the results as CSV (Time,Serial,Result,Verify,Seconds)."),
         QStringLiteral("RESULTS.csv")});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The data file (.dat)."));
    int exit = Exit::Ok;
    if (!ParseCommand(parser, args, 1, 1, exit) || !PortGiven(parser, args, exit)) {
        return exit;
    }
    const bool repeat = parser.isSet(QStringLiteral("repeat"));
    bool countOk = true;
    // Without --repeat the count is 1. A value that is not a number (for example "--repeat x")
    // fails toInt and is reported as wrong usage. --repeat 0 runs until Ctrl+C.
    const int count = repeat ? parser.value(QStringLiteral("repeat")).toInt(&countOk) : 1;
    QString problem;
    // Only the first problem found is reported, and it ends the command with 2.
    if (!countOk || count < 0) {
        problem = QStringLiteral("--repeat takes a whole number of radios, 0 for no end");
    } else if (parser.isSet(QStringLiteral("backup-before")) &&
               parser.isSet(QStringLiteral("no-backup-before"))) {
        problem = QStringLiteral("--backup-before and --no-backup-before exclude each other");
    } else if (parser.isSet(QStringLiteral("log")) && !repeat) {
        problem = QStringLiteral("--log goes with --repeat");
    }
    if (!problem.isEmpty()) {
        PrintError(QStringLiteral("%1: %2 (see '%1 --help')").arg(args.value(0), problem));
        return Exit::Usage;
    }
    // The data file is loaded into ALL, which the warnings and the write below read.
    if (!OpenDataFile(parser.positionalArguments().at(0))) {
        return Exit::File;
    }
    // What the radio may not take is the file's affair: told, and written as it is.
    for (const QString& line : DataProblemLines(DataTheRadioMayNotTake(ALL), ALL.BandText)) {
        PrintError(QStringLiteral("warning: ") + line);
    }

    TWriteOptions options;
    // Verifying needs both the VerifyAfterWrite setting and no --no-verify. With the setting off,
    // the radio is never read back.
    options.Verify = ALL.VerifyAfterWrite && !parser.isSet(QStringLiteral("no-verify"));
    // An explicit --backup-before always turns the backup on. Otherwise it needs a single write,
    // the BackupBeforeWrite setting, and no --no-backup-before. So "write --repeat 5" makes no
    // backup unless --backup-before is given.
    options.BackupBefore =
        parser.isSet(QStringLiteral("backup-before")) ||
        (!repeat && ALL.BackupBeforeWrite && !parser.isSet(QStringLiteral("no-backup-before")));
    options.SerialFromFile = parser.isSet(QStringLiteral("serial-from-file"));
    options.AcceptData = true;
    // Both the write options and the host's answer to questions come from --force, so the two
    // always agree.
    options.AnswerYes = parser.isSet(QStringLiteral("force"));

    TRadioHost host(options.AnswerYes, "Writing");
    TLinkSession session(std::make_unique<TSerialPort>(), Document(), ProgramContext(), host);
    TLinkTrace trace;
    const QString port = parser.value(QStringLiteral("port"));
    if (const int failed = OpenLink(session, port, parser.value(QStringLiteral("trace")), trace)) {
        return failed;
    }
    // The batch reuses the session and port opened above; only a single write attaches the
    // transfer here.
    if (repeat) {
        return RunBatch(session, port, options, count, parser.value(QStringLiteral("log")), host);
    }
    session.AttachWrite(options);
    return ExitOf(RunAttached(session, host));
}

// Given without the fourth value that the report command sets to true; main reads that value as
// NeedsGui.
const TCliCommand Commands[] = {
    {"ports", "List the serial ports", RunPorts},
    {"read", "Read a radio into a data file", RunRead},
    {"write", "Write a data file to a radio", RunWrite},
};

} // namespace

// The group that main joins with the file, CSV and report commands to look up the name given on
// the command line.
std::span<const TCliCommand> RadioCommands() {
    return Commands;
}
