// Writing the report through QPdfWriter into a file that appears only when complete.
#include "reportpdf.h"

#include "app/core/outputfile.h"

#include <QBuffer>
#include <QDir>
#include <QPdfWriter>

QString WriteReportPdf(const QString& path, const TReportData& data, TReportLayout layout) {
    const QString name = QDir::toNativeSeparators(path);
    // Drawn in memory first: the file is only touched once the whole report is there.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageLayout(ReportPageLayout(data, layout));
        pdf.setTitle(data.Heading.Title);
        pdf.setCreator(QStringLiteral("Quellor CPS"));
        if (!PaintReport(pdf, data, layout)) {
            return QStringLiteral("Cannot write %1: the report could not be drawn").arg(name);
        }
    }
    QString error;
    if (!WriteOutputFile(path, bytes, &error)) {
        return QStringLiteral("Cannot write %1: %2").arg(name, error);
    }
    return {};
}
