// Print and Print Preview: the dialogs, what cancelling leaves, the preview's zoom and PDF export.
#include "reporttest.h"

#include "guitest.h"
#include "pdftext.h"
#include "scriptedprompter.h"

#include "app/core/datafile.h"
#include "app/core/document.h"
#include "app/core/inifile.h"
#include "app/widgets/formtexts.h"
#include "report/print/printreport.h"
#include "report/reportrows.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

namespace {

using PrintReportTest = ReportFixture;

// The two rows start 9 and 8 and fall under different section names. The tests below show that
// they print as two pages.
TReportData TwoSections() {
    TReportData d;
    d.Heading.Title = QStringLiteral("Quellor");
    d.Items = {{9, "Function Setting", "Squelch level", "5", "", ""}, {8, "Channel Info", "", "", "", ""}};
    d.Built = QDateTime::currentDateTime();
    return d;
}

TEST_F(PrintReportTest, PrintDialogCancelledPrintsNothingConfirmedPrints) {
    // The same steps run once with the print dialog cancelled and once accepted. The return value
    // and whether the PDF exists must both follow the choice.
    for (const bool confirm : {false, true}) {
        const QString path =
            AppPath(confirm ? QStringLiteral("printed.pdf") : QStringLiteral("cancelled.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        SetUpReportPrinter(printer, TwoSections());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        bool sawDialog = false;
        OnNextModal([&](QWidget* modal) {
            sawDialog = qobject_cast<QPrintDialog*>(modal) != nullptr;
            auto* dialog = qobject_cast<QDialog*>(modal);
            confirm ? dialog->accept() : dialog->reject();
        });
        EXPECT_EQ(PrintReportWithDialog(nullptr, printer, TwoSections()), confirm);
        EXPECT_TRUE(sawDialog);
        EXPECT_EQ(QFile::exists(path), confirm);
        // Pages can only be counted when the PDF text tools are installed.
        if (confirm && HavePdfTools()) {
            EXPECT_EQ(PdfPages(path).size(), 2);
        }
    }
}

TEST_F(PrintReportTest, OnlyThePagesChosenArePrinted) {
    if (!HavePdfTools()) {
        GTEST_SKIP() << "poppler-utils (pdftotext) not installed";
    }
    const QString path = AppPath(QStringLiteral("second.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    SetUpReportPrinter(printer, TwoSections());
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // Printing only page 2 gives a one-page file holding the channel section, and that page still
    // shows its own number, 2.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 2);
    OnNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); });
    ASSERT_TRUE(PrintReportWithDialog(nullptr, printer, TwoSections()));
    const QStringList pages = PdfPages(path);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("Channel Info")) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].trimmed().endsWith("2")) << "the page keeps its number";
}

TEST_F(PrintReportTest, PrintRefillsTheTablesWhichStayAfterCancelling) {
    // A stale row is planted first. Although the dialog is cancelled, the tables are rebuilt from
    // the document: 16 rows in myAdo and one in myMain.
    fMaindb.myAdo.append({8, "old", "", "", "", ""});
    OnNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    PrintReport(nullptr, false);
    EXPECT_EQ(fMaindb.myAdo.size(), 16);
    EXPECT_EQ(fMaindb.myMain.size(), 1);
}

TEST_F(PrintReportTest, PreviewAtFullSizeWithExportToPdf) {
    // The save names answer the first two exports. The third export gets no name and is treated as
    // cancelled.
    TScriptedPrompter prompter;
    const QString base = AppPath(QStringLiteral("exported"));
    prompter.SaveNames = {base, AppPath(QStringLiteral("no/dir/x.pdf"))};
    bool checked = false;
    OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // Events are processed so the preview can lay out its pages before zoom and page count are
        // read.
        ProcessEvents(50);
        auto* preview = dialog->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(preview, nullptr);
        EXPECT_DOUBLE_EQ(preview->zoomFactor(), 1.0);
        EXPECT_EQ(preview->zoomMode(), QPrintPreviewWidget::CustomZoom);
        EXPECT_EQ(preview->pageCount(), 2);

        QStringList shown;
        for (QAction* a : dialog->findChild<QToolBar*>()->actions()) {
            if (a->isVisible() && !a->isSeparator() && !a->text().isEmpty()) {
                shown.append(a->text());
            }
        }
        for (const char* wanted :
             {"Print", "Zoom in", "Zoom out", "Next page", "Previous page", "Export to PDF"}) {
            EXPECT_TRUE(shown.contains(QLatin1String(wanted))) << wanted;
        }
        for (const char* hidden : {"Portrait", "Landscape", "Page setup"}) {
            EXPECT_FALSE(shown.contains(QLatin1String(hidden))) << hidden;
        }

        // The export action is found by object name, so it still works when its text is
        // translated.
        auto* exportPdf = Find<QAction>(dialog, "actExportPdf");
        exportPdf->trigger(); // to `base`, which gains the .pdf ending
        EXPECT_TRUE(QFile::exists(base + ".pdf"));
        exportPdf->trigger(); // to a folder that does not exist
        EXPECT_EQ(prompter.Errors.size(), 1);
        EXPECT_TRUE(prompter.Errors.value(0).contains("x.pdf"));
        exportPdf->trigger(); // cancelled: nothing happens
        EXPECT_EQ(prompter.SaveDialogs, 3);
        checked = true;
        dialog->reject();
    });
    PreviewReport(nullptr, TwoSections());
    EXPECT_TRUE(checked);
    if (HavePdfTools()) {
        EXPECT_EQ(PdfPages(base + ".pdf").size(), 2);
    }
}

// PrintReport with true opens the preview for the current document instead of the print dialog.
TEST_F(PrintReportTest, PreviewCommandShowsTheRowsOfTheImage) {
    int pages = 0;
    OnNextModal([&](QWidget* modal) {
        ProcessEvents(50);
        pages = modal->findChild<QPrintPreviewWidget*>()->pageCount();
        qobject_cast<QDialog*>(modal)->reject();
    });
    PrintReport(nullptr, true);
    EXPECT_EQ(pages, 2) << "function settings, then the channel section on a page of its own";
    EXPECT_EQ(fMaindb.myAdo.size(), 16);
}

// The preview shows the detailed layout first and turns to the compact one, on the paper it
// chooses, when asked; Print and the export then give the layout shown.
TEST_F(PrintReportTest, PreviewOffersBothLayouts) {
    // With sixteen channels, the detailed layout needs one settings page plus four channel pages
    // of five rows each, so 5 pages. The compact layout fits on one landscape page.
    const TFileResult opened = OpenDocument(Document(), FixtureDir() + QStringLiteral("sixteen.dat"));
    ASSERT_TRUE(opened) << qPrintable(opened.Message);
    TScriptedPrompter prompter;
    const QString compact = AppPath(QStringLiteral("compact.pdf"));
    const QString detailed = AppPath(QStringLiteral("detailed.pdf"));
    prompter.SaveNames = {compact, detailed};
    bool checked = false;
    OnNextModal([&](QWidget* modal) {
        ProcessEvents(50);
        auto* preview = modal->findChild<QPrintPreviewWidget*>();
        auto* layouts = Find<QComboBox>(modal, "cbLayout");
        ASSERT_TRUE(preview && layouts);
        EXPECT_EQ(Find<QLabel>(modal, "lLayout")->text(), "Layout:");
        ASSERT_EQ(layouts->count(), 2);
        EXPECT_EQ(layouts->itemText(0), "Detailed");
        EXPECT_EQ(layouts->itemText(1), "Compact");
        EXPECT_EQ(layouts->currentIndex(), 0);
        EXPECT_EQ(preview->pageCount(), 5) << "16 channels, five a page, after the function settings";
        EXPECT_EQ(preview->orientation(), QPageLayout::Portrait);

        layouts->setCurrentIndex(1);
        ProcessEvents(50);
        EXPECT_EQ(preview->pageCount(), 1);
        EXPECT_EQ(preview->orientation(), QPageLayout::Landscape)
            << "the English table is too wide for portrait";
        auto* exportPdf = Find<QAction>(modal, "actExportPdf");
        // The first export takes the first save name, so the compact layout goes to compact.pdf.
        // The second export, made after switching back, writes the detailed file.
        exportPdf->trigger();

        layouts->setCurrentIndex(0);
        ProcessEvents(50);
        EXPECT_EQ(preview->pageCount(), 5);
        EXPECT_EQ(preview->orientation(), QPageLayout::Portrait);
        exportPdf->trigger();
        checked = true;
        qobject_cast<QDialog*>(modal)->reject();
    });
    PrintReport(nullptr, true);
    EXPECT_TRUE(checked);
    if (HavePdfTools()) {
        EXPECT_EQ(PdfPages(compact).size(), 1);
        EXPECT_EQ(PdfPages(detailed).size(), 5);
    }
}

// The preview's own texts come from section ReportPreview of the language file, which both
// shipped files hold.
TEST_F(PrintReportTest, PreviewTextsFromTheLanguageFile) {
    // Starts in Chinese so that the preview's caption, label, layout names and export action all
    // read their text from the language file.
    StartInChinese();
    QStringList keys;
    OnNextModal([&](QWidget* modal) {
        ProcessEvents(50);
        EXPECT_EQ(modal->windowTitle(), QString::fromUtf8("打印预览"));
        EXPECT_EQ(Find<QLabel>(modal, "lLayout")->text(), QString::fromUtf8("版式："));
        auto* layouts = Find<QComboBox>(modal, "cbLayout");
        EXPECT_EQ(layouts->itemText(0), QString::fromUtf8("详细"));
        EXPECT_EQ(layouts->itemText(1), QString::fromUtf8("紧凑"));
        EXPECT_EQ(Find<QAction>(modal, "actExportPdf")->text(), QString::fromUtf8("导出为 PDF"));
        // Collects the language keys of the preview's widgets. Each key the program owns must be
        // among them and must have a non-empty value in both language files.
        keys = FormTextKeys(qobject_cast<QWidget*>(modal), true);
        qobject_cast<QDialog*>(modal)->reject();
    });
    PreviewReport(nullptr, TwoSections());
    // Qt's own actions of the preview keep Qt's translations; these are the program's.
    const QStringList ours = {"ReportPreview.Caption", "lLayout.Caption",  "cbLayout.0", "cbLayout.1",
                              "actExportPdf.Caption",  "actExportPdf.Hint"};
    for (const char* language : {"English", "Chinese"}) {
        const IniFile file(SourceDataDir() + QLatin1String(language) + QStringLiteral(".Ini"));
        for (const QString& key : ours) {
            EXPECT_TRUE(keys.contains(key)) << qPrintable(key);
            EXPECT_FALSE(file.ReadString(QStringLiteral("ReportPreview"), key, QString()).isEmpty())
                << language << ": " << qPrintable(key);
        }
    }
}

} // namespace
