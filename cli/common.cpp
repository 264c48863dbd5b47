// Helpers shared by the commands of the command-line tool.
#include "cli.h"

#include "app/core/datafile.h"
#include "app/core/document.h"
#include "app/core/globals.h"
#include "app/core/outputfile.h"
#include "app/core/settings.h"

#include "model/catalogue.h"

#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace {

// What error lines begin with: the command being run ("quellor-cli read"), or the tool's name.
QString ErrorPrefix() {
    // The command is read from the process arguments rather than passed in, so any helper can
    // print an error without knowing which command called it. When the tool is run as "quellor-cli
    // read ...", argument 1 is the command word.
    const QStringList args = QCoreApplication::arguments();
    const QString command = args.value(1);
    // With no command word, or with an option such as "--help" in its place, lines begin with the
    // bare tool name.
    return command.isEmpty() || command.startsWith(u'-') ? QStringLiteral("quellor-cli")
                                                         : QStringLiteral("quellor-cli ") + command;
}

} // namespace

void PrintError(const QString& text) {
    // Callers that name the command themselves are not named twice.
    const QString prefix = ErrorPrefix();
    // ParseCommand's usage errors begin with args[0] ("quellor-cli import") and a colon, so they
    // pass unchanged instead of reading "quellor-cli import: quellor-cli import: ...".
    const QString line = text.startsWith(prefix + u':') ? text : prefix + QStringLiteral(": ") + text;
    std::fprintf(stderr, "%s\n", qUtf8Printable(line));
}

void PrintOut(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // Raw UTF-8 bytes are written and no newline is added, so callers end their own lines.
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

bool ParseCommand(QCommandLineParser& parser, const QStringList& args, int minPositional, int maxPositional,
                  int& exit) {
    // In this mode "-help" is read as the long option "help", not as the letters h, e, l, p.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    parser.addOption(help);
    // parse() rather than process(), so a bad option comes back here as false instead of ending
    // the program.
    const bool parsed = parser.parse(args);
    if (parsed && parser.isSet(help)) {
        // The usage line names the command, not the path the tool was started by.
        QString text = parser.helpText();
        const QString program = QCoreApplication::arguments().value(0);
        // Only a match before the first newline is replaced, so only the usage line changes:
        // "Usage: /path/quellor-cli [options] CSV" becomes "Usage: quellor-cli import [options]
        // CSV".
        const qsizetype at = text.indexOf(program);
        if (!program.isEmpty() && at >= 0 && at < text.indexOf(u'\n')) {
            text.replace(at, program.size(), args.value(0));
        }
        PrintOut(text);
        // Help counts as success: the caller returns Exit::Ok and does no work.
        exit = Exit::Ok;
        return false;
    }
    const qsizetype count = parser.positionalArguments().size();
    QString problem;
    if (!parsed) {
        problem = parser.errorText();
    } else if (count < minPositional) {
        problem = QStringLiteral("missing argument");
    } else if (count > maxPositional) {
        // The first extra argument is named: with maxPositional 1 and the arguments "a.csv b.csv",
        // at(1) gives "b.csv".
        problem =
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().at(maxPositional));
    }
    if (!problem.isEmpty()) {
        // For example "quellor-cli import: missing argument (see 'quellor-cli import --help')".
        PrintError(QStringLiteral("%1: %2 (see '%1 --help')").arg(args.value(0), problem));
        exit = Exit::Usage;
        return false;
    }
    return true;
}

bool OutputAllowed(const QString& output, const QStringList& inputs) {
    QString what;
    for (const QString& input : inputs) {
        // The loop does not stop at a match, and the checks below overwrite what, so the settings
        // or language file wording wins over "an input".
        if (IsSameFile(output, input)) {
            what = QStringLiteral("an input of this command");
        }
    }
    // These two files are checked even with no inputs, as for the new command.
    if (IsSameFile(output, SysInfoPath())) {
        what = QStringLiteral("the settings file");
    } else if (IsSameFile(output, LanguageFilePath(ALL.LanguageName))) {
        what = QStringLiteral("the language file");
    }
    if (what.isEmpty()) {
        return true;
    }
    // Nothing is written on refusal; callers turn false into Exit::File.
    PrintError(
        QStringLiteral("%1 is %2; it is not written over").arg(QDir::toNativeSeparators(output), what));
    return false;
}

bool OpenDataFile(const QString& path) {
    const TFileResult result = OpenDocument(Document(), path);
    if (!result) {
        // Only a model error gets the native path put in front; other messages are printed as they
        // come.
        if (result.Status == TFileResult::ModelError) {
            PrintError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), result.Message));
        } else {
            PrintError(result.Message);
        }
        return false;
    }
    return true;
}

QString FindBand(const QString& text) {
    // Compared without blanks and without "MHz": "400-470", "400 - 470 MHz" and "400 - 470MHz" agree.
    auto bare = [](QString t) {
        // Every whitespace character goes, inside as well as around: "400 - 470 MHz" becomes
        // "400-470MHz".
        t.remove(QRegularExpression(QStringLiteral("\\s")));
        // Every occurrence is removed, in any case, so "400-470mhz" also becomes "400-470".
        t.remove(QStringLiteral("MHz"), Qt::CaseInsensitive);
        return t;
    };
    const QString wanted = bare(text);
    for (int i = 0; i < BandList.Count(); ++i) {
        const QString& band = BandList.At(i).Text;
        // The band list's own spelling is returned, not the user's, and only for a band some
        // catalogue model offers; a listed band no model takes is skipped.
        if (bare(band) == wanted && ModelCatalogue.FindByBand(band)) {
            return band;
        }
    }
    // Empty means no match; callers then print UnknownBandText and return Exit::Usage.
    return {};
}

QString UnknownBandText(const QString& text) {
    QStringList offered;
    for (int i = 0; i < ModelCatalogue.Count(); ++i) {
        // Bands are gathered in catalogue order, model by model; a band offered by several models
        // is listed once per model.
        offered += ModelCatalogue.Items(i)->Bands;
    }
    return QStringLiteral("no model offers the band \"%1\"; the bands are: %2")
        .arg(text, offered.join(QStringLiteral(", ")));
}
