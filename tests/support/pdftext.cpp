// Reading back PDF files with poppler's command-line tools.
#include "pdftext.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Waits up to 60 s. A missing tool, a crash, a timeout or a nonzero exit fails the test with the
// command and its standard error, but whatever output there was is still returned.
QString Run(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    const bool finished = p.waitForFinished(60000);
    EXPECT_TRUE(finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        << qPrintable(tool + u' ' + args.join(u' ')) << ": " << p.readAllStandardError().constData();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Only pdftotext is looked for, since it is the only tool this file runs.
bool HavePdfTools() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QString PdfText(const QString& path, int first, int last) {
    // A bound of 0 or less leaves its option out, so (0, 0) reads the whole file, while (2, 3)
    // adds "-f 2 -l 3". The final "-" sends the text to standard output.
    QStringList args = {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (first > 0) {
        args << QStringLiteral("-f") << QString::number(first);
    }
    if (last > 0) {
        args << QStringLiteral("-l") << QString::number(last);
    }
    // Qt's PDF text map gives a CJK glyph shared with a Kangxi radical (音 and ⾳) the radical's
    // code; compatibility normalisation reads such text as printed.
    return Run(QStringLiteral("pdftotext"), args << path << QStringLiteral("-"))
        .normalized(QString::NormalizationForm_KC);
}

QStringList PdfPages(const QString& path) {
    // pdftotext ends every page with a form feed.
    QStringList pages = PdfText(path).split(u'\f');
    // The form feed after the last page leaves an empty last piece, so a two-page file splits into
    // three entries and the third is dropped.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return pages;
}

QList<TPdfWord> PdfWords(const QString& path) {
    const QString html =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // One pattern matches either a page tag or a word element, so matches arrive in document order
    // and the page count stays in step. Captures 1 to 4 are the box and capture 5 is the escaped
    // text.
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<TPdfWord> words;
    int page = 0;
    for (const auto& m : tag.globalMatch(html)) {
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            // The first page tag comes before its words, so pages count from 1.
            ++page;
            continue;
        }
        QString text = m.captured(5);
        // &amp; is undone last, so "&amp;lt;" becomes "&lt;" rather than "<".
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        words.append({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                      m.captured(4).toDouble(), text});
    }
    return words;
}
