// Print and Print Preview: the report rows refilled, then the print dialog or the preview window.
#include "printreport.h"

#include "app/core/globals.h"
#include "app/core/outputfile.h"
#include "app/core/prompter.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

namespace {

const char* const PdfFilter = "PDF File(*.pdf)|*.pdf";

QString PreviewText(const char* text) {
    // The preview window's own texts, so that Qt's translations of them apply here too.
    return QCoreApplication::translate("QPrintPreviewDialog", text);
}

void ExportPdf(const TReportData& data) {
    QString path = Prompter().SaveFileName(QString::fromLatin1(PdfFilter));
    if (path.isEmpty()) {
        return;
    }
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".pdf");
    }
    const QString error = WriteReportPdf(path, data);
    if (!error.isEmpty()) {
        Prompter().ErrorMessage(error);
    }
}

// The preview offers print, zoom, page navigation and the export to PDF. Orientation and page
// setup are left out: the report's paper and margins are fixed.
void SetUpPreview(QPrintPreviewDialog& dialog, const TReportData& data) {
    auto* toolbar = dialog.findChild<QToolBar*>();
    if (toolbar) {
        for (QAction* action : toolbar->actions()) {
            const QString text = action->text();
            if (text == PreviewText("Portrait") || text == PreviewText("Landscape") ||
                text == PreviewText("Page setup")) {
                action->setVisible(false);
            }
        }
        auto* exportPdf =
            new QAction(QIcon::fromTheme(QStringLiteral("document-export"),
                                         dialog.style()->standardIcon(QStyle::SP_DialogSaveButton)),
                        PreviewText("Export to PDF"), &dialog);
        exportPdf->setObjectName(QStringLiteral("actExportPdf"));
        QObject::connect(exportPdf, &QAction::triggered, &dialog, [&data] { ExportPdf(data); });
        toolbar->addAction(exportPdf);
    }
    // 100 % through the zoom box, so that the fit buttons show the page is no longer fitted.
    auto* zoom = dialog.findChild<QComboBox*>();
    const int hundred = zoom ? zoom->findText(QStringLiteral("100%")) : -1;
    if (hundred >= 0) {
        zoom->setCurrentIndex(hundred);
    }
    if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) {
        preview->setZoomFactor(1.0);
    }
    // Wide enough for a whole page width at 100 %, as tall as the screen allows.
    const QRect screen = dialog.screen()->availableGeometry();
    const int pageWidth =
        qRound(ReportPageLayout().fullRect(QPageLayout::Inch).width() * dialog.logicalDpiX());
    dialog.resize(qMin(pageWidth + 120, screen.width()), screen.height() * 9 / 10);
}

} // namespace

void PrintReport(QWidget* parent, bool preview, const TReportSources& sources) {
    CollectReportRows(fMaindb, sources);
    const TReportData data = ReportData(fMaindb.myMain, fMaindb.myAdo);
    if (preview) {
        PreviewReport(parent, data);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    SetUpReportPrinter(printer, data);
    PrintReportWithDialog(parent, printer, data);
}

void SetUpReportPrinter(QPrinter& printer, const TReportData& data) {
    printer.setPageLayout(ReportPageLayout());
    printer.setDocName(data.Heading.Title);
}

bool PrintReportWithDialog(QWidget* parent, QPrinter& printer, const TReportData& data) {
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("ReportPrintDialog"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setMinMax(1, ReportPageCount(printer, data.Items));
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    if (!PaintReport(printer, data)) {
        Prompter().ErrorMessage(QStringLiteral("The report could not be printed on %1.")
                                    .arg(printer.printerName().isEmpty()
                                             ? QDir::toNativeSeparators(printer.outputFileName())
                                             : printer.printerName()));
        return false;
    }
    return true;
}

void PreviewReport(QWidget* parent, const TReportData& data) {
    QPrinter printer(QPrinter::HighResolution);
    SetUpReportPrinter(printer, data);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("ReportPreview"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&data](QPrinter* device) { PaintReport(*device, data); });
    SetUpPreview(dialog, data);
    dialog.exec();
}

QString WriteReportPdf(const QString& path, const TReportData& data) {
    const QString name = QDir::toNativeSeparators(path);
    // Drawn in memory first: the file is only touched once the whole report is there.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageLayout(ReportPageLayout());
        pdf.setTitle(data.Heading.Title);
        pdf.setCreator(QStringLiteral("Quellor CPS"));
        if (!PaintReport(pdf, data)) {
            return QStringLiteral("Cannot write %1: the report could not be drawn").arg(name);
        }
    }
    QString error;
    if (!WriteOutputFile(path, bytes, &error)) {
        return QStringLiteral("Cannot write %1: %2").arg(name, error);
    }
    return {};
}
