// The report of the fixture files, read back from the PDF page by page, in English and in Chinese.
#include "reporttest.h"

#include "pdftext.h"

#include "app/core/datafile.h"
#include "app/core/document.h"
#include "report/reportpdf.h"
#include "report/reportrows.h"

namespace {

// Writes the detailed or compact report of a fixture data file to a PDF and reads it back as text.
// Each test checks the lines of every page against the expected captions and values, in English
// and in Chinese. A test first starts the program in a language with StartInEnglish,
// StartInEnglishFromTheFile or the fixture's StartInChinese. ReportPages then opens the fixture
// into the document, collects the report at a fixed build time and writes report.pdf. It splits
// the extracted text into pages of non-blank, space-collapsed lines. The whole class is skipped
// when pdftotext is missing, because every check reads text out of the PDF.
class ReportFixturesTest : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        if (!HavePdfTools()) {
            GTEST_SKIP() << "poppler-utils (pdftotext) not installed";
        }
    }
    // As shipped: both language files, the first language (English) chosen.
    void StartInEnglish() {
        for (const char* name : {"English.Ini", "Chinese.Ini"}) {
            QFile::copy(SourceDataDir() + QLatin1String(name), AppPath(QLatin1String(name)));
        }
        // Language lists the language files in order and DefaultLanguage is an index into that
        // list, so 0 picks English, the first entry.
        WriteAppFile(QStringLiteral("SysInfo.Ini"),
                     "[SysInfo]\nLanguage=English|Chinese\nDefaultLanguage=0\n");
        StartProgram();
    }
    // As shipped, with the English file applied to the windows as another language's would be.
    void StartInEnglishFromTheFile() {
        for (const char* name : {"English.Ini", "Chinese.Ini"}) {
            QFile::copy(SourceDataDir() + QLatin1String(name), AppPath(QLatin1String(name)));
        }
        // This reverses StartInEnglish: English is listed second and DefaultLanguage=1 chooses it.
        WriteAppFile(QStringLiteral("SysInfo.Ini"),
                     "[SysInfo]\nLanguage=Chinese|English\nDefaultLanguage=1\n");
        StartProgram();
    }
    // The report of a fixture file as a PDF file.
    QString WriteReport(const char* fixture, TReportLayout layout = TReportLayout::Detailed) {
        // The fixture is opened into the program's document. A failed open is reported with its
        // message but the test goes on, so the page checks after it fail as well.
        const TFileResult opened = OpenDocument(Document(), FixtureDir() + QLatin1String(fixture));
        EXPECT_TRUE(opened) << qPrintable(opened.Message);
        const QString path = AppPath(QStringLiteral("report.pdf"));
        // The fixed build time makes the heading's date line the same on every run. An empty
        // string from WriteReportPdf means the file was written.
        EXPECT_EQ(WriteReportPdf(path, CollectReport(fMaindb, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))),
                                 layout),
                  QString());
        return path;
    }
    // The report of a fixture file: the lines of each page that hold text, blanks run together.
    QList<QStringList> ReportPages(const char* fixture, TReportLayout layout = TReportLayout::Detailed) {
        QList<QStringList> pages;
        for (const QString& page : PdfPages(WriteReport(fixture, layout))) {
            QStringList lines;
            for (const QString& line : page.split(u'\n')) {
                // pdftotext pads columns with spaces and leaves blank lines between bands.
                // Dropping lines that hold only spaces and collapsing runs of spaces leaves one
                // line per printed row with single spaces, so "Squelch Level      5" becomes
                // "Squelch Level 5".
                if (!line.trimmed().isEmpty()) {
                    lines.append(line.simplified());
                }
            }
            pages.append(lines);
        }
        return pages;
    }
};

// Converts a UTF-8 literal, so expected Chinese texts compare equal to the text read from the PDF.
QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

// The list form converts each line and keeps their order.
QStringList Utf8(std::initializer_list<const char*> lines) {
    QStringList list;
    for (const char* line : lines) {
        list.append(Utf8(line));
    }
    return list;
}

// English: the designed report with English.Ini's corrected texts.
TEST_F(ReportFixturesTest, VhfInEnglish) {
    StartInEnglish();
    // vhf.dat has a single channel in use, Channel No.2, so the report is the function settings
    // page plus one channel page.
    const QList<QStringList> pages = ReportPages("vhf.dat");
    ASSERT_EQ(pages.size(), 2);
    // Every page repeats these five heading lines, and the last line of each page is its page
    // number.
    const QStringList heading = {"Quellor", "2024/05/06 07:08:09", "Model Quellor(VHF)",
                                 "Frequency Band [MHz] 136 - 174MHz", "Serial Number"};
    const QStringList functions = {"Function Settings",
                                   "Squelch Level 5",
                                   "Side Key Monitor",
                                   "TX Time-out [s] 180",
                                   "Scan Off",
                                   "Voice Prompt On",
                                   "Voice Language Chinese",
                                   "Alarm Off",
                                   "Battery Save 1:3",
                                   "Squelch Tail Elimination Type 1",
                                   "Beep Tone On",
                                   "Inhibit TX at High Voltage On",
                                   "Inhibit TX at Low Voltage On",
                                   "VOX On Off",
                                   "VOX Level 6",
                                   "Inhibit VOX While Receiving On",
                                   "1"};
    // The section title, the fifteen settings one per line, then the page number "1".
    EXPECT_EQ(pages[0], heading + functions);
    const QStringList channels = {"Channel Information",
                                  "Channel No.2",
                                  "RX Frequency 146.52000 TX Frequency 146.52000",
                                  "QT/DQT Dec None QT/DQT Enc None",
                                  "TX Power High W/N Narrow",
                                  "Scan Add No Compander No",
                                  "Scrambler No Busy Lock No",
                                  "2"};
    EXPECT_EQ(pages[1], heading + channels);
}

TEST_F(ReportFixturesTest, MixedInChinese) {
    StartInChinese();
    const QList<QStringList> pages = ReportPages("mixed.dat");
    ASSERT_EQ(pages.size(), 2);
    const QStringList heading = Utf8(
        {"Quellor", "2024/05/06 07:08:09", "机型 Quellor(UHF)", "频段[MHz] 400 - 470MHz", "序列号 AB12 X"});
    const QStringList functions = Utf8(
        {"功能设置", "静噪等级 5", "侧键功能 监听", "发射限时(秒) 180", "扫描 关", "语音提示 开",
         "播报语言 中文", "报警 关", "省电模式 1:4", "尾音消除 关", "提示音 已启动", "高电压禁止发射 已启动",
         "低电压禁止发射 已启动", "开启声控 已关闭", "声控等级 5", "接收时禁止声控 已启动", "1"});
    EXPECT_EQ(pages[0], heading + functions);
    // The first channel and the last; the three between are in the CSV test of the command line.
    const QStringList& channels = pages[1];
    // Five heading lines, the section title, five channels of six lines each and the page number:
    // 5 + 1 + 30 + 1 = 37 lines.
    ASSERT_EQ(channels.size(), heading.size() + 1 + 5 * 6 + 1);
    const QStringList first =
        Utf8({"信道信息", "信道号1", "接收频率 446.00625 发射频率 446.00625", "亚音解码 67.0 亚音编码 D023N",
              "发射功率 高 宽/窄带 宽带", "扫描添加 是 压扩 是", "加密 是 繁忙锁定 是"});
    // The section title follows the heading directly, so the first heading.size() + 7 lines are
    // the heading, the title and channel 1's six lines.
    EXPECT_EQ(channels.mid(0, heading.size() + first.size()), heading + first);
    const QStringList last =
        Utf8({"信道号16", "接收频率 999.99999 发射频率 10.00000", "亚音解码 0.0 亚音编码 无",
              "发射功率 低 宽/窄带 宽带", "扫描添加 是 压扩 是", "加密 是 繁忙锁定 是", "2"});
    // The tail of the page is channel 16's six lines followed by the page number "2".
    EXPECT_EQ(channels.mid(channels.size() - last.size()), last);
}

// Every page of the channel section holds whole channels: the channel's number line, then its five
// lines of pairs, never one of them on another page. Five channels fill a page.
TEST_F(ReportFixturesTest, AChannelNeverSplitsAcrossPages) {
    // The first page holds the function settings and each later page at most five channels. Eleven
    // channels therefore take 1 + 3 pages (5, 5, 1) and sixteen take 1 + 4 (5, 5, 5, 1).
    const struct {
        const char* Fixture;
        QList<int> Channels;
        int Pages;
    } cases[] = {
        {"vhf.dat", {2}, 2},
        {"eleven.dat", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 4},
        {"sixteen.dat", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 5},
    };
    for (const bool chinese : {false, true}) {
        // Each fixture is checked in both languages, the program being restarted in the other
        // language for the second pass.
        chinese ? StartInChinese() : StartInEnglish();
        // titles[0] is the caption of a channel's number line. The odd titles 1, 3, 5, 7 and 9
        // start its five pair lines: in English RX Frequency, QT/DQT Dec, TX Power, Scan Add and
        // Scrambler, as the compact table header shows.
        const QStringList titles = CurrentChannelTexts().Titles;
        const QString section = LanguageTexts.Channel + LanguageTexts.Info;
        for (const auto& c : cases) {
            const QString name = QLatin1String(c.Fixture) + (chinese ? " in Chinese" : " in English");
            const QList<QStringList> pages = ReportPages(c.Fixture);
            ASSERT_EQ(pages.size(), c.Pages) << qPrintable(name);
            QList<int> printed;
            // Page index 0 holds the function settings, so channel pages start at index 1.
            for (int p = 1; p < pages.size(); ++p) {
                // The heading's five lines, the page number last.
                QStringList lines = pages[p].mid(5, pages[p].size() - 6);
                EXPECT_EQ(pages[p].last(), QString::number(p + 1)) << qPrintable(name);
                // Only the first channel page carries the section title. Its blank band is lost
                // with the other blank lines, so what remains must be a whole number of channels.
                if (p == 1) {
                    ASSERT_EQ(lines.value(0), section) << qPrintable(name);
                    lines.removeFirst();
                }
                // A remainder here means that a channel's lines were split over two pages.
                ASSERT_EQ(lines.size() % ChannelReportLines, 0)
                    << qPrintable(name) << ", page " << p + 1 << ":\n"
                    << qPrintable(lines.join(u'\n'));
                EXPECT_LE(lines.size(), 5 * ChannelReportLines) << qPrintable(name);
                for (qsizetype i = 0; i < lines.size(); i += ChannelReportLines) {
                    ASSERT_TRUE(lines[i].startsWith(titles[0])) << qPrintable(lines[i]);
                    // The channel number follows its caption with no space, so "Channel No.2"
                    // gives 2.
                    printed.append(lines[i].mid(titles[0].size()).toInt());
                    for (int k = 1; k < ChannelReportLines; ++k) {
                        // Requiring a space after the caption checks that the line starts with
                        // this caption and is followed by its value.
                        EXPECT_TRUE(lines[i + k].startsWith(titles[2 * k - 1] + u' '))
                            << qPrintable(name) << ", channel " << printed.last() << ": "
                            << qPrintable(lines[i + k]);
                    }
                }
            }
            // Collected across all pages, the channel numbers must come in order with none missing
            // or repeated.
            EXPECT_EQ(printed, c.Channels) << qPrintable(name);
        }
    }
}

// The compact layout: one page with the heading, the function settings in two columns and a row
// for each of the 16 channels, the empty ones numbered, every text whole.
TEST_F(ReportFixturesTest, CompactIsOnePageWithEveryChannel) {
    StartInEnglish();
    const struct {
        const char* Name;
        const char* Serial;
    } cases[] = {{"eleven", "QC240011"}, {"sixteen", "QC240016"}};
    for (const auto& c : cases) {
        const char* name = c.Name;
        const QList<QStringList> pages =
            ReportPages(QByteArray(name).append(".dat").constData(), TReportLayout::Compact);
        ASSERT_EQ(pages.size(), 1) << name;
        const QStringList& lines = pages[0];
        const QString text = lines.join(u'\n');
        // U+2026, the ellipsis, marks a text that was cut to fit its cell. On the compact page
        // every text must be whole.
        EXPECT_FALSE(text.contains(QChar(0x2026))) << "nothing cut:\n" << qPrintable(text);
        // Both fixtures give the same heading apart from the serial number.
        EXPECT_EQ(lines.mid(0, 5),
                  QStringList({"Quellor", "2024/05/06 07:08:09", "Model Quellor(UHF)",
                               "Frequency Band [MHz] 400 - 470MHz", "Serial Number " + QLatin1String(c.Serial)}));
        EXPECT_EQ(lines.value(5), "Function Settings");
        // Two settings a line: the first eight on the left, the other seven on the right.
        EXPECT_EQ(lines.value(6), "Squelch Level 5 Squelch Tail Elimination Type 1");
        // The seventh line pairs Alarm, the seventh setting on the left, with the last setting on
        // the right.
        EXPECT_EQ(lines.value(12), "Alarm Off Inhibit VOX While Receiving On");
        // The left column holds one setting more than the right, so its eighth setting stands
        // alone on this line.
        EXPECT_EQ(lines.value(13), "Battery Save 1:3");
        EXPECT_EQ(lines.value(14), "Channel Information");
        // The eleven column titles, collapsed to single spaces, form the table's header row.
        EXPECT_EQ(lines.value(15), "Channel No. RX Frequency TX Frequency QT/DQT Dec QT/DQT Enc TX Power W/N "
                                   "Scan Add Compander Scrambler Busy Lock");
        // The rows as the CSV export gives them, which is written independently of the program.
        QStringList rows;
        // The CSV's first line is its header. A trailing newline leaves an empty last element,
        // which is skipped.
        const QByteArray csv = ReadFileBytes(FixtureDir() + QLatin1String(name) + QStringLiteral(".csv"));
        for (const QByteArray& row : csv.split('\n').mid(1)) {
            if (!row.isEmpty()) {
                // Replacing commas with spaces and collapsing runs makes empty fields vanish, just
                // as an empty cell leaves no text in the PDF line.
                rows.append(QString::fromLatin1(row).replace(u',', u' ').simplified());
            }
        }
        ASSERT_EQ(rows.size(), 16);
        // The sixteen rows, then the page number "1".
        EXPECT_EQ(lines.mid(16), rows + QStringList{"1"}) << name;
    }
}

TEST_F(ReportFixturesTest, CompactInChinese) {
    StartInChinese();
    const QList<QStringList> pages = ReportPages("sixteen.dat", TReportLayout::Compact);
    ASSERT_EQ(pages.size(), 1);
    const QStringList& lines = pages[0];
    EXPECT_FALSE(lines.join(u'\n').contains(QChar(0x2026))) << "nothing cut";
    EXPECT_EQ(lines.value(5), Utf8("功能设置"));
    EXPECT_EQ(lines.value(6), Utf8("静噪等级 5 尾音消除 类型1"));
    EXPECT_EQ(lines.value(12), Utf8("报警 关 接收时禁止声控 已启动"));
    EXPECT_EQ(lines.value(14), Utf8("信道信息"));
    EXPECT_EQ(
        lines.value(15),
        Utf8("信道号 接收频率 发射频率 亚音解码 亚音编码 发射功率 宽/窄带 扫描添加 压扩 加密 繁忙锁定"));
    // Sixteen lines up to and including the column header (indices 0 to 15), sixteen channel rows,
    // then the page number.
    ASSERT_EQ(lines.size(), 16 + 16 + 1);
    EXPECT_EQ(lines[16], Utf8("1 446.00625 446.00625 无 无 高 宽带 是 否 否 否"));
    // Row 11 has no transmit frequency, so its collapsed line has one field fewer than the others.
    EXPECT_EQ(lines[26], Utf8("11 433.50000 无 无 高 宽带 是 否 否 否")) << "receive only";
    EXPECT_EQ(lines[30], Utf8("15 450.12500 455.12500 D265I D265N 低 窄带 是 否 否 否"));
    // Every row, whether the channel is in use or empty, starts with its channel number.
    for (int row = 0; row < 16; ++row) {
        EXPECT_TRUE(lines[16 + row].startsWith(QString::number(row + 1) + u' ')) << row;
    }
}

// The captions of the language file are longer than the designed ones: the function settings'
// values move right for them rather than cutting them, in both layouts.
TEST_F(ReportFixturesTest, LongCaptionsOfTheLanguageFileAreWhole) {
    // English is chosen at index 1. The assert makes sure the long caption is the one in use
    // before checking that it prints whole.
    StartInEnglishFromTheFile();
    ASSERT_EQ(CurrentFunctionTexts().Captions[std::size_t(FunctionSetting::VoxInhibit)],
              "Inhibit VOX While Receiving");
    for (const TReportLayout layout : {TReportLayout::Detailed, TReportLayout::Compact}) {
        // The whole PDF text is collapsed to single spaces, so a caption and its value match
        // across the column gap.
        const QString text = PdfText(WriteReport("sixteen.dat", layout)).simplified();
        EXPECT_FALSE(text.contains(QChar(0x2026))) << "nothing cut:\n" << qPrintable(text);
        for (const char* line : {"Inhibit VOX While Receiving On", "Inhibit TX at High Voltage On",
                                 "Squelch Tail Elimination Type 1"}) {
            EXPECT_TRUE(text.contains(QLatin1String(line))) << line << " in layout " << int(layout);
        }
    }
}

} // namespace
