// Print and Print Preview: the report rows refilled, then the print dialog or the preview window.
#include "printreport.h"

#include "report/reportpdf.h"
#include "report/reportrows.h"

#include "app/core/globals.h"
#include "app/core/outputfile.h"
#include "app/core/prompter.h"
#include "app/widgets/formtexts.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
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

// An empty path from the prompter ends the export with nothing written. A name with no suffix gets
// one, so "report" becomes "report.pdf", while "report.txt" is kept as given. Any error text that
// WriteReportPdf returns is shown through the prompter.
void ExportPdf(const TReportData& data, TReportLayout layout) {
    QString path = Prompter().SaveFileName(QString::fromLatin1(PdfFilter));
    if (path.isEmpty()) {
        return;
    }
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".pdf");
    }
    const QString error = WriteReportPdf(path, data, layout);
    if (!error.isEmpty()) {
        Prompter().ErrorMessage(error);
    }
}

// The preview offers print, zoom, page navigation, the choice of layout and the export to PDF.
// Orientation and page setup are left out: each layout chooses its paper.
void SetUpPreview(QPrintPreviewDialog& dialog, QPrinter& printer, const TReportData& data,
                  TReportLayout& layout) {
    // Each lookup may find nothing, and every use below checks for null. The combo box is looked
    // up before the layout box is added to the toolbar, so findChild returns the preview's own
    // zoom box and not cbLayout.
    auto* zoom = dialog.findChild<QComboBox*>();
    auto* preview = dialog.findChild<QPrintPreviewWidget*>();
    auto* toolbar = dialog.findChild<QToolBar*>();
    if (toolbar) {
        for (QAction* action : toolbar->actions()) {
            const QString text = action->text();
            if (text == PreviewText("Portrait") || text == PreviewText("Landscape") ||
                text == PreviewText("Page setup")) {
                action->setVisible(false);
            }
        }
        // The dialog owns the new action, so it is deleted with the dialog.
        auto* exportPdf =
            new QAction(QIcon::fromTheme(QStringLiteral("document-export"),
                                         dialog.style()->standardIcon(QStyle::SP_DialogSaveButton)),
                        PreviewText("Export to PDF"), &dialog);
        exportPdf->setObjectName(QStringLiteral("actExportPdf"));
        // data and layout are captured by reference. They stay valid because PreviewReport owns
        // both and keeps them alive across the modal exec. The export therefore writes whichever
        // layout is chosen at the moment it is triggered.
        QObject::connect(exportPdf, &QAction::triggered, &dialog,
                         [&data, &layout] { ExportPdf(data, layout); });

        toolbar->addSeparator();
        auto* label = new QLabel(QStringLiteral("Layout:"), toolbar);
        label->setObjectName(QStringLiteral("lLayout"));
        label->setContentsMargins(6, 0, 6, 0);
        auto* layouts = new QComboBox(toolbar);
        layouts->setObjectName(QStringLiteral("cbLayout"));
        layouts->addItems({QStringLiteral("Detailed"), QStringLiteral("Compact")});
        // The order of the items must follow TReportLayout's values, because the index goes in as
        // int(layout) and the handler below maps it back.
        layouts->setCurrentIndex(int(layout));
        label->setBuddy(layouts);
        toolbar->addWidget(label);
        toolbar->addWidget(layouts);
        toolbar->addAction(exportPdf);
        // Another layout may want the other orientation: the preview draws its pages anew.
        QObject::connect(layouts, &QComboBox::currentIndexChanged, &dialog, [&, preview](int index) {
            // Any index other than Compact's falls back to Detailed. The printer's page layout is
            // set before updatePreview, so the paintRequested handler draws on the paper the new
            // layout planned.
            layout = index == int(TReportLayout::Compact) ? TReportLayout::Compact : TReportLayout::Detailed;
            printer.setPageLayout(ReportPageLayout(data, layout));
            if (preview) {
                preview->updatePreview();
            }
        });
    }
    ApplyWindowTexts(&dialog, true);
    // 100 % through the zoom box, so that the fit buttons show the page is no longer fitted.
    const int hundred = zoom ? zoom->findText(QStringLiteral("100%")) : -1;
    if (hundred >= 0) {
        zoom->setCurrentIndex(hundred);
    }
    if (preview) {
        preview->setZoomFactor(1.0);
    }
    // Wide enough for a whole page width at 100 %, as tall as the screen allows.
    const QRect screen = dialog.screen()->availableGeometry();
    // Letter turned to landscape is the widest page either layout can use. At 96 logical dpi its
    // full 11 inches give 1056 pixels, and with 120 added the dialog is 1176 pixels wide, unless
    // the screen is narrower.
    QPageLayout widest = ReportPageLayout();
    widest.setOrientation(QPageLayout::Landscape);
    const int pageWidth = qRound(widest.fullRect(QPageLayout::Inch).width() * dialog.logicalDpiX());
    dialog.resize(qMin(pageWidth + 120, screen.width()), screen.height() * 9 / 10);
}

} // namespace

void PrintReport(QWidget* parent, bool preview) {
    // The data is collected once and then used either by the preview or by the print dialog.
    const TReportData data = CollectReport(fMaindb);
    if (preview) {
        PreviewReport(parent, data);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    SetUpReportPrinter(printer, data);
    PrintReportWithDialog(parent, printer, data);
}

void SetUpReportPrinter(QPrinter& printer, const TReportData& data) {
    // The page is always the portrait Letter layout, whichever layout the data will be printed in.
    printer.setPageLayout(ReportPageLayout());
    printer.setDocName(data.Heading.Title);
}

bool PrintReportWithDialog(QWidget* parent, QPrinter& printer, const TReportData& data) {
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("ReportPrintDialog"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    // The page count comes from the printer's page layout as set before the dialog opens.
    dialog.setMinMax(1, ReportPageCount(printer, data));
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // The pages the user chose, if any.
    const QPageRanges pages =
        printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
    // The print dialog always prints the detailed layout.
    if (!PaintReport(printer, data, TReportLayout::Detailed, pages)) {
        // When printing to a file, the printer has no name, so the message names the output file
        // instead.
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
    // This local is shared by reference with the paintRequested handler and the preview's toolbar.
    // A change of layout in the toolbar therefore reaches the next repaint.
    TReportLayout layout = TReportLayout::Detailed;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&data, &layout](QPrinter* device) { PaintReport(*device, data, layout); });
    SetUpPreview(dialog, printer, data, layout);
    dialog.exec();
}
