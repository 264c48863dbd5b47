// The report command: the printed report of a data file as PDF.
#include "cli.h"

#include "app/core/globals.h"
#include "report/printreport.h"

namespace {

int RunReport(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the printed report of a data file as PDF: the heading, "
                       "the function settings and the channels in use."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The data file (.dat)."));
    const QCommandLineOption out({QStringLiteral("o"), QStringLiteral("output")},
                                 QStringLiteral("The PDF file to write."), QStringLiteral("OUT"));
    parser.addOption(out);
    int exit = Exit::Ok;
    if (!ParseCommand(parser, args, 1, 1, exit)) {
        return exit;
    }
    if (!parser.isSet(out)) {
        PrintError(QStringLiteral("%1: -o OUT is required (see '%1 --help')").arg(args.value(0)));
        return Exit::Usage;
    }
    if (!OutputAllowed(parser.value(out), parser.positionalArguments())) {
        return Exit::File;
    }
    if (!OpenDataFile(parser.positionalArguments().at(0))) {
        return Exit::File;
    }
    // No window is open here: each one is created for its rows and destroyed again.
    CollectReportRows(fMaindb, TReportSources());
    const QString error = WriteReportPdf(parser.value(out), ReportData(fMaindb.myMain, fMaindb.myAdo));
    if (!error.isEmpty()) {
        PrintError(error);
        return Exit::File;
    }
    return Exit::Ok;
}

const TCliCommand Commands[] = {
    {"report", "Write the printed report of a data file as PDF", RunReport, true},
};

} // namespace

std::span<const TCliCommand> ReportCommands() {
    return Commands;
}
