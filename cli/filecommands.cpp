// Commands on data files: info, export and new.
#include "cli.h"

#include "app/core/channelcsv.h"
#include "app/core/datafile.h"
#include "app/core/globals.h"
#include "app/core/outputfile.h"

#include "model/codecs.h"
#include "model/image.h"

#include <QDir>

namespace {

QString JsonString(const QString& text) {
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20) {
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            } else {
                out += c;
            }
        }
    }
    return out + u'"';
}

// Opens the file into ALL through OpenDataFile, so a file that will not open returns Exit::File
// before anything is printed.
int RunInfo(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prints the model, band, serial number, write time and "
                                                    "image of a data file as one JSON object."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The data file (.dat)."));
    int exit = Exit::Ok;
    if (!ParseCommand(parser, args, 1, 1, exit)) {
        return exit;
    }
    if (!OpenDataFile(parser.positionalArguments().at(0))) {
        return Exit::File;
    }
    QString hex;
    // Room for two hex characters per image byte, so the loop below does not reallocate.
    hex.reserve(ImageSize * 2);
    for (std::uint8_t b : ALL.RadioImage) {
        hex += ByteHex(b);
    }
    // Every value goes through JsonString, so the serial, the write time and the image are JSON
    // strings, not numbers, and the whole object is printed on one line.
    PrintOut(
        QStringLiteral("{\"model\": %1, \"band\": %2, \"serial\": %3, \"write_time\": %4, \"image\": %5}\n")
            .arg(JsonString(ALL.ModelName), JsonString(ALL.BandText), JsonString(SerialText(ALL.RadioImage)),
                 JsonString(DecodeWriteTime(ALL.RadioImage.data() + ImageMap::WriteTime)), JsonString(hex)));
    return Exit::Ok;
}

// Turns WriteOutputFile's failure into one "Cannot write PATH: reason" line with native
// separators; the caller maps false to Exit::File.
bool WriteOutput(const QString& path, const QByteArray& bytes) {
    QString error;
    if (!WriteOutputFile(path, bytes, &error)) {
        PrintError(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    return true;
}

int RunExport(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the 16 channels of a data file as CSV, in English "
                       "with a full stop for decimals whatever the language."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The data file (.dat)."));
    const QCommandLineOption out({QStringLiteral("o"), QStringLiteral("output")},
                                 QStringLiteral("Write the CSV to OUT instead of stdout."),
                                 QStringLiteral("OUT"));
    const QCommandLineOption format(QStringLiteral("format"),
                                    QStringLiteral("quellor (this program's columns, the default) or chirp "
                                                   "(CHIRP's, the channels in use)."),
                                    QStringLiteral("FORMAT"), QStringLiteral("quellor"));
    parser.addOption(out);
    parser.addOption(format);
    int exit = Exit::Ok;
    if (!ParseCommand(parser, args, 1, 1, exit)) {
        return exit;
    }
    // Checked before the data file is read; the data file is passed as an input, so -o cannot
    // overwrite it.
    if (parser.isSet(out) && !OutputAllowed(parser.value(out), parser.positionalArguments())) {
        return Exit::File;
    }
    if (!OpenDataFile(parser.positionalArguments().at(0))) {
        return Exit::File;
    }
    // The name is compared in lower case, so "CHIRP" is accepted; the error below echoes the
    // spelling that was given.
    const QString formatName = parser.value(format).toLower();
    // Checked only after the file opens, so a file that will not open returns Exit::File even when
    // the format is wrong too.
    if (formatName != QLatin1String("quellor") && formatName != QLatin1String("chirp")) {
        PrintError(QStringLiteral("%1: --format is quellor or chirp, not \"%2\"")
                       .arg(args.value(0), parser.value(format)));
        return Exit::Usage;
    }
    // In English whatever the language: the file reads back the same anywhere.
    QStringList warnings;
    const QString csv = ChannelsCsv(
        ALL, formatName == QLatin1String("chirp") ? TCsvFormat::Chirp : TCsvFormat::Quellor, &warnings);
    // Warnings go to stderr and leave the exit status at Exit::Ok.
    for (const QString& w : warnings) {
        PrintError(QStringLiteral("%1: %2").arg(args.value(0), w));
    }
    if (parser.isSet(out)) {
        // The same text as on stdout, written as UTF-8 bytes to the file.
        return WriteOutput(parser.value(out), csv.toUtf8()) ? Exit::Ok : Exit::File;
    }
    PrintOut(csv);
    return Exit::Ok;
}

int RunNew(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the data file of a new, empty radio."));
    const QCommandLineOption band(QStringLiteral("band"),
                                  QStringLiteral("The band, for example \"400 - 470MHz\" (default: the first "
                                                 "model's default band)."),
                                  QStringLiteral("BAND"));
    const QCommandLineOption out({QStringLiteral("o"), QStringLiteral("output")},
                                 QStringLiteral("The data file to write."), QStringLiteral("FILE"));
    parser.addOption(band);
    parser.addOption(out);
    int exit = Exit::Ok;
    // The new command takes no positional arguments: any one is refused as unexpected.
    if (!ParseCommand(parser, args, 0, 0, exit)) {
        return exit;
    }
    if (!parser.isSet(out)) {
        PrintError(QStringLiteral("%1: -o FILE is required (see '%1 --help')").arg(args.value(0)));
        return Exit::Usage;
    }
    // With no inputs, only the settings and language files are refused.
    if (!OutputAllowed(parser.value(out), {})) {
        return Exit::File;
    }
    // Without --band no model is chosen here, and ResetImage works on the model ALL already holds.
    if (parser.isSet(band)) {
        const QString text = FindBand(parser.value(band));
        if (text.isEmpty()) {
            PrintError(QStringLiteral("%1: %2").arg(args.value(0), UnknownBandText(parser.value(band))));
            return Exit::Usage;
        }
        SelectModel(ALL, ModelCatalogue, BandList, BandList.CodeOf(text), true);
    }
    // Runs in both cases, after any SelectModel, so the image matches the chosen band.
    ResetImage(ALL, BandList, QDateTime::currentDateTime());
    // Saved straight from ALL; PrintError puts the command name in front of the message.
    const TFileResult result = SaveDataFile(ALL, parser.value(out));
    if (!result) {
        PrintError(result.Message);
        return Exit::File;
    }
    return Exit::Ok;
}

// None of these sets NeedsGui, so all three run without a GUI application.
const TCliCommand Commands[] = {
    {"info", "Show the model, band, serial number, write time and image of a data file (JSON)", RunInfo},
    {"export", "Write the channels of a data file as CSV", RunExport},
    {"new", "Write the data file of a new, empty radio", RunNew},
};

} // namespace

// The span covers this file's static array, which lives as long as the program.
std::span<const TCliCommand> FileCommands() {
    return Commands;
}
