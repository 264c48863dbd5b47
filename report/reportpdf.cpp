// Writing the report through QPdfWriter into a file that appears only when complete.
#include "reportpdf.h"

#include <QDir>
#include <QPdfWriter>
#include <QSaveFile>

QString WriteReportPdf(const QString& path, const TReportData& data, TReportLayout layout) {
    const QString name = QDir::toNativeSeparators(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("Cannot write %1: %2").arg(name, file.errorString());
    }
    {
        QPdfWriter pdf(&file);
        pdf.setPageLayout(ReportPageLayout(data, layout));
        pdf.setTitle(data.Heading.Title);
        pdf.setCreator(QStringLiteral("Quellor CPS"));
        if (!PaintReport(pdf, data, layout)) {
            file.cancelWriting();
            return QStringLiteral("Cannot write %1: the report could not be drawn").arg(name);
        }
    }
    if (!file.commit()) {
        return QStringLiteral("Cannot write %1: %2").arg(name, file.errorString());
    }
    return {};
}
