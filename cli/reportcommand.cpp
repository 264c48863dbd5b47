// The report command: the printed report of a data file as PDF.
#include "cli.h"

#include "app/core/globals.h"
#include "report/reportpdf.h"
#include "report/reportrows.h"

namespace {

// Takes exactly one data file, and -o is required. The layout name is compared in lower case, so
// "Compact" is accepted, and it defaults to "detailed". Every usage check runs before
// OutputAllowed compares the output path with the input file, and before the data file is opened,
// so a usage error touches no file.
int RunReport(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the printed report of a data file as PDF: the heading, "
                       "the function settings and the channels."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The data file (.dat)."));
    const QCommandLineOption out({QStringLiteral("o"), QStringLiteral("output")},
                                 QStringLiteral("The PDF file to write."), QStringLiteral("OUT"));
    const QCommandLineOption layout(
        QStringLiteral("layout"),
        QStringLiteral("detailed (the default: a page for the function settings, then six lines for each "
                       "channel in use) or compact (one page: the function settings in two columns and a "
                       "table of the 16 channels)."),
        QStringLiteral("LAYOUT"), QStringLiteral("detailed"));
    parser.addOption(out);
    parser.addOption(layout);
    int exit = Exit::Ok;
    if (!ParseCommand(parser, args, 1, 1, exit)) {
        return exit;
    }
    if (!parser.isSet(out)) {
        PrintError(QStringLiteral("%1: -o OUT is required (see '%1 --help')").arg(args.value(0)));
        return Exit::Usage;
    }
    const QString layoutName = parser.value(layout).toLower();
    if (layoutName != QLatin1String("detailed") && layoutName != QLatin1String("compact")) {
        PrintError(QStringLiteral("%1: --layout is detailed or compact, not \"%2\"")
                       .arg(args.value(0), parser.value(layout)));
        return Exit::Usage;
    }
    if (!OutputAllowed(parser.value(out), parser.positionalArguments())) {
        return Exit::File;
    }
    if (!OpenDataFile(parser.positionalArguments().at(0))) {
        return Exit::File;
    }
    // The report is collected from fMaindb, which OpenDataFile has just loaded. An empty error
    // text means the PDF was written.
    const QString error = WriteReportPdf(parser.value(out), CollectReport(fMaindb),
                                         layoutName == QLatin1String("compact") ? TReportLayout::Compact
                                                                                : TReportLayout::Detailed);
    if (!error.isEmpty()) {
        PrintError(error);
        return Exit::File;
    }
    return Exit::Ok;
}

// The fourth value true makes main start a QGuiApplication with the offscreen platform as a
// fallback, since drawing the PDF needs it.
const TCliCommand Commands[] = {
    {"report", "Write the printed report of a data file as PDF", RunReport, true},
};

} // namespace

std::span<const TCliCommand> ReportCommands() {
    return Commands;
}
