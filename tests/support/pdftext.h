// Reading back the PDF files the program writes, through poppler's pdftotext and pdfinfo.
#pragma once

#include <QString>
#include <QStringList>

// True when the poppler tools are installed.
bool HavePdfTools();
// The text of pages `first` to `last` (0: from the first, to the last page) as `pdftotext -layout`
// gives it, in compatibility normal form. Fails the test and returns an empty text when the tool
// fails.
QString PdfText(const QString& path, int first = 0, int last = 0);
// The text of each page, one entry per page.
QStringList PdfPages(const QString& path);

// A word of the text with its box in points from the page's top left corner.
struct TPdfWord {
    int Page; // from 1
    double XMin, YMin, XMax, YMax;
    QString Text;
};
QList<TPdfWord> PdfWords(const QString& path);
