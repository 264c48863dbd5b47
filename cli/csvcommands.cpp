// The import command: channel lists from CSV into a data file.
#include "cli.h"

#include "app/core/channelcsv.h"
#include "app/core/datafile.h"
#include "app/core/document.h"
#include "app/core/globals.h"

#include "model/catalogue.h"
#include "model/image.h"

#include <QDir>

namespace {

// On success the starting radio is loaded into ALL, a copy receives the CSV rows, and the copy is
// saved to -o. Option mistakes give Exit::Usage; unreadable, refused or unwritable files give
// Exit::File.
int RunImport(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Reads channels from a CSV file (this program's or CHIRP's; the header tells) into a "
                       "data file. Each row replaces the channel it names; the other channels keep what the "
                       "base has."));
    parser.addPositionalArgument(QStringLiteral("CSV"), QStringLiteral("The CSV file."));
    const QCommandLineOption into(QStringLiteral("into"),
                                  QStringLiteral("The data file to start from; -o may name it to update it."),
                                  QStringLiteral("BASE.dat"));
    const QCommandLineOption band(
        QStringLiteral("band"),
        QStringLiteral("Start from a new radio of this band instead, e.g. \"400 - 470MHz\"."),
        QStringLiteral("BAND"));
    const QCommandLineOption out({QStringLiteral("o"), QStringLiteral("output")},
                                 QStringLiteral("The data file to write."), QStringLiteral("OUT.dat"));
    const QCommandLineOption skipBad(QStringLiteral("skip-bad"),
                                     QStringLiteral("Write the rows that can be taken even when others are "
                                                    "refused (without it, a refused row writes nothing)."));
    for (const auto* o : {&into, &band, &out, &skipBad}) {
        parser.addOption(*o);
    }
    int exit = Exit::Ok;
    if (!ParseCommand(parser, args, 1, 1, exit)) {
        return exit;
    }
    // Exactly one of the two must be given: both set or neither set makes the two booleans equal.
    if (parser.isSet(into) == parser.isSet(band)) {
        PrintError(QStringLiteral("%1: give either --into BASE.dat or --band BAND (see '%1 --help')")
                       .arg(args.value(0)));
        return Exit::Usage;
    }
    if (!parser.isSet(out)) {
        PrintError(QStringLiteral("%1: -o OUT.dat is required (see '%1 --help')").arg(args.value(0)));
        return Exit::Usage;
    }
    // The base may be updated in place; the CSV, the settings and the language file never.
    if (!OutputAllowed(parser.value(out), {parser.positionalArguments().at(0)})) {
        return Exit::File;
    }
    if (parser.isSet(into)) {
        if (!OpenDataFile(parser.value(into))) {
            return Exit::File;
        }
    } else {
        const QString text = FindBand(parser.value(band));
        if (text.isEmpty()) {
            PrintError(QStringLiteral("%1: %2").arg(args.value(0), UnknownBandText(parser.value(band))));
            return Exit::Usage;
        }
        // The code comes from the band list's own text, which FindBand has checked some model
        // offers.
        SelectModel(ALL, ModelCatalogue, BandList, BandList.CodeOf(text), true);
        // Called after SelectModel, so the fresh image is reset for the band just chosen.
        ResetImage(ALL, BandList, QDateTime::currentDateTime());
    }

    // The import works on a copy: a CSV that fails to read leaves ALL as it was, and only the copy
    // is saved.
    TRadioState state = ALL;
    TImportReport report;
    QString error;
    // False is a failure of the whole file; single refused rows come back in report.Refused
    // instead and are handled below.
    if (!ImportCsvFile(parser.positionalArguments().at(0), state, report, error)) {
        PrintError(QStringLiteral("%1: %2").arg(args.value(0), error));
        return Exit::File;
    }
    // Every refusal and then every warning is printed with its row before the decision to write.
    for (const auto& [row, why] : report.Refused) {
        PrintError(QStringLiteral("%1: row %2: %3").arg(args.value(0), row, why));
    }
    for (const auto& [row, what] : report.Warnings) {
        PrintError(QStringLiteral("%1: row %2: %3").arg(args.value(0), row, what));
    }
    // Without --skip-bad one refused row ends the run with Exit::File and nothing is written; with
    // it the accepted rows are saved and the exit is Exit::Ok.
    if (!report.Refused.isEmpty() && !parser.isSet(skipBad)) {
        return Exit::File;
    }
    // Saved through a temporary file, so updating the base in place never leaves half a file.
    const TFileResult saved = SaveDataFile(state, parser.value(out));
    if (!saved) {
        PrintError(QStringLiteral("%1: %2").arg(args.value(0), saved.Message));
        return Exit::File;
    }
    return Exit::Ok;
}

// NeedsGui stays false, so import runs without a GUI application.
const TCliCommand Commands[] = {
    {"import", "Read channels from a CSV file (this program's or CHIRP's) into a data file", RunImport},
};

} // namespace

std::span<const TCliCommand> CsvCommands() {
    return Commands;
}
