// The report's pages: paper, bands, where every cell lands on the PDF page, and cut texts.
#include "reporttest.h"

#include "pdftext.h"

#include "app/core/fieldtexts.h"
#include "report/reportpdf.h"

#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Checks the report's page geometry in two ways. PaginateReport gets synthetic item tables, and
// its pages are written as strings of band numbers. WriteReportPdf output is read back word by
// word, with positions in points, and compared with the layout's cells in millimetres. Items
// builds groups of lines from TypeID and count, Range writes the expected item numbers, and
// PageTexts turns pages of bands into those strings. The PDF tests share ReportPdfTest::Sample:
// three function lines, then a channel group that lands on page 2. PtPerMm converts millimetres to
// points, 72 points per 25.4 mm inch.
constexpr double PtPerMm = 72.0 / 25.4;
constexpr double LeftMm = 10; // page margin: x of every cell is counted from here
// The page margin at the top: y of every cell is counted from here.
constexpr double TopMm = 2;

// The pages as text: "H3" a group header for item 3, "3" the line of item 3.
QStringList PageTexts(const QList<TReportPage>& pages) {
    QStringList texts;
    for (const TReportPage& page : pages) {
        QStringList bands;
        for (const TReportBand& b : page) {
            bands.append((b.GroupHeader ? QStringLiteral("H") : QString()) + QString::number(b.Item));
        }
        // A page with no bands gives an empty string, so the "nothing to print" case expects {""}.
        texts.append(bands.join(u' '));
    }
    return texts;
}

// Each pair is a TypeID and a count of lines. Every line gets TypeName "Section <id>" and AField
// "Line <i>", with i counting from 0 within its group; the other fields stay empty.
TItemTable Items(std::initializer_list<std::pair<int, int>> groups) {
    TItemTable items;
    for (auto [typeId, count] : groups) {
        for (int i = 0; i < count; ++i) {
            items.append({typeId, QStringLiteral("Section %1").arg(typeId), QStringLiteral("Line %1").arg(i),
                          "", "", ""});
        }
    }
    return items;
}

// The numbers from..to inclusive, joined by spaces; empty when from is greater than to.
QString Range(int from, int to) {
    QStringList n;
    for (int i = from; i <= to; ++i) {
        n.append(QString::number(i));
    }
    return n.join(u' ');
}

TEST(ReportPagination, PaperAndBandArea) {
    const QPageLayout layout = ReportPageLayout();
    EXPECT_EQ(layout.pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
    EXPECT_EQ(layout.margins(QPageLayout::Millimeter), QMarginsF(10, 2, 10, 10));
    // Letter paper is 279.4 mm tall. Less the 2 mm top and 10 mm bottom margins, 267.4 mm is left
    // for the heading, the bands and the footer.
    EXPECT_NEAR(layout.paintRect(QPageLayout::Millimeter).height(), 267.4, 0.05);
}

TEST(ReportPagination, GroupsStartPagesAndFullPagesBreak) {
    // Taking away the 37 mm heading and the 6 mm footer leaves 224.4 mm, which holds 32 whole
    // bands of 7 mm. A group header plus 31 lines therefore fills a page exactly.
    const double area = 267.4 - 37 - 6; // 32 bands of 7 mm
    const struct {
        const char* Name;
        TItemTable Items;
        QStringList Pages;
    } cases[] = {
        {"nothing to print", {}, {""}},
        {"function settings alone", Items({{9, 14}}), {"H0 " + Range(0, 13)}},
        {"channels on their own page",
         Items({{9, 14}, {8, 7}}),
         {"H0 " + Range(0, 13), "H14 " + Range(14, 20)}},
        {"a full page goes on without a title", Items({{8, 40}}), {"H0 " + Range(0, 30), Range(31, 39)}},
        {"exactly full", Items({{8, 31}}), {"H0 " + Range(0, 30)}},
        {"a group per change of TypeID, not sorted",
         Items({{9, 1}, {8, 1}, {9, 1}}),
         {"H0 0", "H1 1", "H2 2"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageTexts(PaginateReport(c.Items, area)), c.Pages) << c.Name;
    }
}

// The channel section is its title's empty line, then six lines a channel, which stay together.
TEST(ReportPagination, AChannelsLinesStayOnOnePage) {
    // One item for the title's empty line, then four channels of six items each: 25 items,
    // numbered 0 to 24.
    const TItemTable channels = Items({{8, 1 + 4 * 6}});
    // Areas are in bands. With 16, the header, the title line and two channels take 14, and a
    // third channel would need 20, so it moves. With 13, the second channel would end at band 14,
    // so it moves. With 4, no channel fits after the first page's two bands, so each channel
    // starts a fresh page and is split at four bands.
    const struct {
        const char* Name;
        double Area; // in bands of 7 mm
        QStringList Pages;
    } cases[] = {
        {"room for the title and two channels", 16, {"H0 0 " + Range(1, 12), Range(13, 24)}},
        {"one band short of the second channel: it goes on",
         13,
         {"H0 0 " + Range(1, 6), Range(7, 18), Range(19, 24)}},
        {"a channel taller than a page breaks where the page is full",
         4,
         {"H0 0", Range(1, 4), Range(5, 6), Range(7, 10), Range(11, 12), Range(13, 16), Range(17, 18),
          Range(19, 22), Range(23, 24)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageTexts(PaginateReport(channels, c.Area * 7)), c.Pages) << c.Name;
    }
    // After the function settings, as printed: five channels on a page.
    const double area = 267.4 - 37 - 6;
    const QStringList pages = PageTexts(PaginateReport(Items({{9, 15}, {8, 1 + 11 * 6}}), area));
    EXPECT_EQ(pages,
              QStringList({"H0 " + Range(0, 14), "H15 15 " + Range(16, 45), Range(46, 75), Range(76, 81)}));
}

// Writes PDFs from hand-built report data and reads them back. It is skipped without pdftotext.
class ReportPdfTest : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        if (!HavePdfTools()) {
            GTEST_SKIP() << "poppler-utils (pdftotext) not installed";
        }
    }
    // Uses the default layout. An empty error string means the file was written.
    QString Write(const TReportData& data) {
        const QString path = AppPath(QStringLiteral("report.pdf"));
        EXPECT_EQ(WriteReportPdf(path, data), QString());
        return path;
    }
    // The heading holds the title, three caption and value pairs and two empty fields. The items
    // are three function lines of TypeID 9, then a TypeID 8 group with a blank title line, a
    // number line and one line of two pairs.
    static TReportData Sample() {
        TReportData d;
        d.Heading = {"Quellor",
                     "Model Type",
                     "Quellor(UHF)",
                     "Frequency[MHz]",
                     "400 - 470MHz",
                     "Serial Number",
                     "AB12X",
                     "",
                     ""};
        d.Items = Items({{9, 3}});
        d.Items.append({8, "Channel Info", "", "", "", ""});
        d.Items.append({8, "Channel Info", "Channel No.3", "", "", ""});
        d.Items.append({8, "Channel Info", "RX Frequency", "446.00625", "TX Frequency", "446.10625"});
        d.Built = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
        return d;
    }
};

// Returns the words of one page whose text is exactly this. pdftotext splits words at spaces, so
// "Model Type" is found as "Model" and "Type".
QList<TPdfWord> WordsOn(const QList<TPdfWord>& words, int page, const QString& text) {
    QList<TPdfWord> found;
    for (const TPdfWord& w : words) {
        if (w.Page == page && w.Text == text) {
            found.append(w);
        }
    }
    return found;
}

TEST_F(ReportPdfTest, HeadingOnEveryPageAndTheChannelsOnTheirOwn) {
    const QStringList pages = PdfPages(Write(Sample()));
    ASSERT_EQ(pages.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QString& page = pages[i];
        EXPECT_TRUE(page.contains("Quellor")) << i;
        EXPECT_TRUE(page.contains("2024/05/06 07:08:09")) << page.toStdString();
        // Captions and values are separate cells, so the extracted text has spaces between them;
        // the regex allows any number of spaces.
        EXPECT_TRUE(page.contains(QRegularExpression("Model Type +Quellor\\(UHF\\)"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QRegularExpression("Frequency\\[MHz\\] +400 - 470MHz")));
        EXPECT_TRUE(page.contains(QRegularExpression("Serial Number +AB12X")));
        EXPECT_TRUE(page.trimmed().endsWith(QString::number(i + 1))) << "page number last";
    }
    EXPECT_TRUE(pages[0].contains("Section 9"));
    EXPECT_TRUE(pages[0].contains("Line 2"));
    // The first page has no channel text because the channel group starts a page of its own.
    EXPECT_FALSE(pages[0].contains("Channel"));
    EXPECT_TRUE(pages[1].contains("Channel Info"));
    EXPECT_TRUE(pages[1].contains(QRegularExpression("RX Frequency +446.00625 +TX Frequency +446.10625")));
}

// Positions in points from the page's top left corner, as the layout gives them in millimetres.
TEST_F(ReportPdfTest, CellsWhereTheLayoutPutsThem) {
    const QList<TPdfWord> words = PdfWords(Write(Sample()));
    // one() expects exactly one match. When there is none it returns a word at -100, so the
    // EXPECT_NEAR checks fail instead of reading from an empty list.
    auto one = [&](int page, const char* text) {
        const QList<TPdfWord> found = WordsOn(words, page, QString::fromUtf8(text));
        EXPECT_EQ(found.size(), 1) << text;
        return found.value(0, TPdfWord{0, -100, -100, -100, -100, {}});
    };
    auto mm = [](double v) { return v * PtPerMm; };
    auto middle = [](const TPdfWord& w) { return (w.YMin + w.YMax) / 2; };
    // The tolerance is 1.5 points, about 0.53 mm.
    const double tol = 1.5;

    const TPdfWord title = one(1, "Quellor");
    EXPECT_NEAR((title.XMin + title.XMax) / 2, mm(LeftMm + 97.5), tol) << "title centred on 195 mm";
    EXPECT_NEAR(middle(title), mm(TopMm + 5.5), tol);
    EXPECT_NEAR(one(1, "2024/05/06").XMax, mm(LeftMm + 164), tol) << "date right-aligned in 134..164";
    EXPECT_NEAR(one(1, "07:08:09").XMin, mm(LeftMm + 165), tol) << "time from 165";
    EXPECT_NEAR(one(1, "Type").XMax, mm(LeftMm + 66), tol) << "captions right-aligned up to 66";
    EXPECT_NEAR(one(1, "Quellor(UHF)").XMin, mm(LeftMm + 67), tol) << "values from 67";
    EXPECT_NEAR(middle(one(1, "AB12X")), mm(TopMm + 28 + 2.5), tol) << "third heading line";

    const TPdfWord group = one(1, "Section");
    EXPECT_NEAR(group.XMin, mm(LeftMm), tol);
    // The first band starts 37 mm down, just below the heading.
    EXPECT_NEAR(middle(group), mm(TopMm + 37 + 1 + 2.5), tol) << "group title 1 mm into its band";
    const QList<TPdfWord> lines = WordsOn(words, 1, "Line");
    ASSERT_EQ(lines.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(lines[i].XMin, mm(LeftMm + 5), tol);
        // Line i lies in band i + 1, after the group header band: its top is at 37 + 7 + 7i mm and
        // its centre 3.5 mm lower.
        EXPECT_NEAR(middle(lines[i]), mm(TopMm + 37 + 7 + 7 * i + 3.5), tol)
            << "line " << i << " centred in its band";
    }
    const TPdfWord pageNumber = WordsOn(words, 1, "1").value(1); // after "Line 1"
    // The page number is centred on 90 mm. The sum of its two edges is twice the centre, so the
    // tolerance is doubled as well.
    EXPECT_NEAR(pageNumber.XMin + pageNumber.XMax, 2 * mm(LeftMm + 90), 2 * tol) << "page number centred";
    // The footer is the last 6 mm of the 267.4 mm area, and the text starts 1 mm into it.
    EXPECT_NEAR(pageNumber.YMin, mm(TopMm + 267.4 - 6 + 1), 2 * tol)
        << "page number at the top of the footer";

    const TPdfWord rx = WordsOn(words, 2, "RX").value(0);
    EXPECT_NEAR(rx.XMin, mm(LeftMm + 5), tol);
    // On page 2 the group header band comes first, then the blank title band and the number band,
    // so RX sits two bands below the band after the header.
    EXPECT_NEAR(middle(rx), mm(TopMm + 37 + 7 + 7 * 2 + 3.5), tol) << "third band below the channel title";
    const TPdfWord value = one(2, "446.00625");
    // The value cell starts at 49 mm, but its text begins after two spaces, somewhere between 1
    // and 8 points to the right of that edge.
    EXPECT_GT(value.XMin, mm(LeftMm + 49) + 1) << "two spaces before the value";
    EXPECT_LT(value.XMin, mm(LeftMm + 49) + 8);
    EXPECT_NEAR(WordsOn(words, 2, "TX").value(0).XMin, mm(LeftMm + 94), tol);
    EXPECT_NEAR(one(2, "446.10625").XMin, mm(LeftMm + 143), tol);
}

TEST_F(ReportPdfTest, LongTextsAreCutAtTheirCells) {
    TReportData d = Sample();
    // Hundred-letter texts are far wider than any cell. Each cell's text is made of a single
    // letter, so its words can be found by their first letter.
    const QString a(100, u'A'), b(100, u'B'), c(100, u'C'), e(100, u'E');
    d.Heading = {QString(60, u'T'), a, b, a, b, a, b, "", ""};
    d.Items = {{9, QString(40, u'N'), a, b, c, e}};
    const QList<TPdfWord> words = PdfWords(Write(d));
    // Each cell: the letter its text is made of and its left and right edge in millimetres.
    const struct {
        QChar Letter;
        double Y; // a height inside the cell's band
        double From, To;
    } cells[] = {
        {u'T', TopMm + 5.5, 0, 195},   {u'A', TopMm + 20.5, 0, 66},    {u'B', TopMm + 20.5, 67, 180},
        {u'N', TopMm + 40.5, 0, 51},   {u'A', TopMm + 47.5, 5, 49},    {u'B', TopMm + 47.5, 49, 92},
        {u'C', TopMm + 47.5, 94, 142}, {u'E', TopMm + 47.5, 143, 195},
    };
    // Every word that starts with the cell's letter and crosses the cell's height must lie within
    // the cell's edges, allowing 0.5 point, and must end with the ellipsis U+2026.
    for (const auto& cell : cells) {
        bool seen = false;
        for (const TPdfWord& w : words) {
            if (w.Page == 1 && w.Text.startsWith(cell.Letter) && w.YMin < cell.Y * PtPerMm &&
                w.YMax > cell.Y * PtPerMm) {
                seen = true;
                EXPECT_GE(w.XMin, (LeftMm + cell.From) * PtPerMm - 0.5) << cell.Letter.toLatin1();
                EXPECT_LE(w.XMax, (LeftMm + cell.To) * PtPerMm + 0.5) << cell.Letter.toLatin1();
                EXPECT_TRUE(w.Text.endsWith(QChar(0x2026)))
                    << "cut with an ellipsis: " << w.Text.toStdString();
            }
        }
        // The cell also fails when no word of its letter crosses that height at all.
        EXPECT_TRUE(seen) << cell.Letter.toLatin1() << " at " << cell.Y;
    }
}

TEST_F(ReportPdfTest, AnEmptyReportIsOnePage) {
    // With an empty heading, no items and no channels, the page keeps only the build time's date
    // and time and the page number 1.
    const QStringList pages =
        PdfPages(Write(TReportData{{}, {}, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), {}}));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].simplified(), "2024/01/02 03:04:05 1");
}

TEST_F(ReportPdfTest, ChineseTextsComeThrough) {
    TReportData d = Sample();
    d.Heading.AField = QString::fromUtf8("机型");
    d.Items[0].TypeName = QString::fromUtf8("功能设置");
    d.Items[0].AField = QString::fromUtf8("静噪等级");
    d.Items[1].AField = QString::fromUtf8("语音提示");
    d.Items[1].AValue = QString::fromUtf8("已启动");
    // Only page 1 is read: the heading caption and the first two function lines are all on it.
    const QString text = PdfText(Write(d), 1, 1);
    for (const char* s : {"机型", "功能设置", "静噪等级", "语音提示", "已启动"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    }
}

TEST_F(ReportPdfTest, UnwritableFileIsReportedAndNotLeftBehind) {
    const QString path = AppPath(QStringLiteral("no/such/dir/report.pdf"));
    const QString error = WriteReportPdf(path, Sample());
    // The error message names the file, and no partial file is left at the path.
    EXPECT_TRUE(error.contains("report.pdf")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));

    // An existing file is replaced whole.
    const QString existing = AppPath(QStringLiteral("old.pdf"));
    WriteAppFile(QStringLiteral("old.pdf"), "not a pdf");
    EXPECT_EQ(WriteReportPdf(existing, Sample()), QString());
    // Every PDF file starts with %PDF, so the old junk content was replaced rather than kept.
    EXPECT_TRUE(ReadFileBytes(existing).startsWith("%PDF"));
}

// The compact page: portrait where the table fits across it, else landscape; no text over
// another, the table ending above the page number.
TEST_F(ReportPdfTest, CompactPageFitsItsTableAndOverlapsNothing) {
    // Sixteen full rows under the designed column titles, widths and alignments.
    TReportData d = Sample();
    d.Channels.Title = "Channel Information";
    d.Channels.Titles = DesignedChannelTexts().Titles;
    d.Channels.Widths = DesignedChannelTexts().Widths;
    d.Channels.Aligns = DesignedChannelTexts().Aligns;
    for (int ch = 1; ch <= 16; ++ch) {
        d.Channels.Rows.append({QString::number(ch), "446.00625", "446.10625", "D023N", "151.4", "High",
                                "Narrow", "Yes", "No", "Yes", "No"});
    }
    // With the designed titles the compact table is too wide for portrait, so the compact page
    // goes landscape. The detailed layout stays portrait.
    EXPECT_EQ(ReportPageLayout(d, TReportLayout::Compact).orientation(), QPageLayout::Landscape);
    EXPECT_EQ(ReportPageLayout(d, TReportLayout::Detailed).orientation(), QPageLayout::Portrait);
    TReportData narrow = d;
    // Short titles narrow the columns enough for the table to fit across a portrait page.
    narrow.Channels.Titles = QStringList({"No.", "RX", "TX", "Dec", "Enc", "P", "W", "S", "C", "Sc", "B"});
    EXPECT_EQ(ReportPageLayout(narrow, TReportLayout::Compact).orientation(), QPageLayout::Portrait);

    for (const TReportData& data : {d, narrow}) {
        const QString path = AppPath(QStringLiteral("compact.pdf"));
        EXPECT_EQ(WriteReportPdf(path, data, TReportLayout::Compact), QString());
        const QList<TPdfWord> words = PdfWords(path);
        ASSERT_FALSE(words.isEmpty());
        // The page number is taken to be the lowest word on the page, the one with the greatest
        // YMin.
        const TPdfWord pageNumber = *std::max_element(
            words.begin(), words.end(), [](const TPdfWord& a, const TPdfWord& b) { return a.YMin < b.YMin; });
        EXPECT_EQ(pageNumber.Text, "1");
        for (qsizetype i = 0; i < words.size(); ++i) {
            const TPdfWord& a = words[i];
            EXPECT_EQ(a.Page, 1);
            EXPECT_FALSE(a.Text.contains(QChar(0x2026))) << "cut: " << a.Text.toStdString();
            // Words on the page number's own line are exempt; every other word must end above it.
            if (a.YMin != pageNumber.YMin) {
                EXPECT_LT(a.YMax, pageNumber.YMin) << a.Text.toStdString() << " above the page number";
            }
            for (qsizetype j = i + 1; j < words.size(); ++j) {
                const TPdfWord& b = words[j];
                // Two boxes are apart when one lies wholly left of, right of, above or below the
                // other. The 0.1 point allowance lets edges touch.
                const bool apart = a.XMax <= b.XMin + 0.1 || b.XMax <= a.XMin + 0.1 ||
                                   a.YMax <= b.YMin + 0.1 || b.YMax <= a.YMin + 0.1;
                EXPECT_TRUE(apart) << a.Text.toStdString() << " over " << b.Text.toStdString();
            }
        }
        // Sixteen rows, each whole on its line.
        const QString text = PdfText(path);
        for (int ch = 1; ch <= 16; ++ch) {
            // The leading "\n +" requires each row to start its own line after padding spaces, and
            // the closing "\n" requires that nothing else follows on that line.
            EXPECT_TRUE(text.contains(QRegularExpression(
                QStringLiteral(
                    "\\n +%1 +446.00625 +446.10625 +D023N +151.4 +High +Narrow +Yes +No +Yes +No\\n")
                    .arg(ch))))
                << ch;
        }
    }
}

} // namespace
