// The report of the fixture files, read back from the PDF page by page, in English and in Chinese.
#include "reporttest.h"

#include "pdftext.h"

#include "app/core/datafile.h"
#include "app/core/document.h"
#include "report/reportpdf.h"
#include "report/reportrows.h"

namespace {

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
        WriteAppFile(QStringLiteral("SysInfo.Ini"),
                     "[SysInfo]\nLanguage=English|Chinese\nDefaultLanguage=0\n");
        StartProgram();
    }
    // The report of a fixture file: the lines of each page that hold text, blanks run together.
    QList<QStringList> ReportPages(const char* fixture) {
        const TFileResult opened = OpenDocument(Document(), FixtureDir() + QLatin1String(fixture));
        EXPECT_TRUE(opened) << qPrintable(opened.Message);
        CollectReportRows(fMaindb);
        const QString path = AppPath(QStringLiteral("report.pdf"));
        EXPECT_EQ(WriteReportPdf(path, ReportData(fMaindb.myMain, fMaindb.myAdo,
                                                  QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)))),
                  QString());
        QList<QStringList> pages;
        for (const QString& page : PdfPages(path)) {
            QStringList lines;
            for (const QString& line : page.split(u'\n')) {
                if (!line.trimmed().isEmpty()) {
                    lines.append(line.simplified());
                }
            }
            pages.append(lines);
        }
        return pages;
    }
};

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

QStringList Utf8(std::initializer_list<const char*> lines) {
    QStringList list;
    for (const char* line : lines) {
        list.append(Utf8(line));
    }
    return list;
}

TEST_F(ReportFixturesTest, VhfInEnglish) {
    StartInEnglish();
    const QList<QStringList> pages = ReportPages("vhf.dat");
    ASSERT_EQ(pages.size(), 2);
    const QStringList heading = {"Quellor", "2024/05/06 07:08:09", "Model Type Quellor(VHF)",
                                 "Frequency[MHz] 136 - 174MHz", "Serial Number"};
    const QStringList functions = {"Function Setting",
                                   "Squelch level 5",
                                   "Side Key Monmome",
                                   "TX Time Out 180",
                                   "Scan Off",
                                   "Voice On",
                                   "Voice Annunciation Chinese",
                                   "Incept Alarm Off",
                                   "Battery Save 1:3",
                                   "Epilogue Type-1",
                                   "Clew Voice On",
                                   "High Vol Inhibit Tx On",
                                   "Low Vol Inhibit Tx On",
                                   "VOX Function Off",
                                   "VOX Gain Level 6",
                                   "1"};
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
    const QStringList functions =
        Utf8({"功能设置", "静噪等级 5", "侧键功能 监听", "发射限时(秒) 180", "扫描 关", "语音提示 开",
              "播报语言 中文", "报警 关", "省电模式 1:4", "尾音消除 关", "提示音 已启动",
              "高电压禁止发射 已启动", "低电压禁止发射 已启动", "开启声控 已关闭", "声控等级 5", "1"});
    EXPECT_EQ(pages[0], heading + functions);
    // The first channel and the last; the three between are in the CSV test of the command line.
    const QStringList& channels = pages[1];
    ASSERT_EQ(channels.size(), heading.size() + 1 + 5 * 6 + 1);
    const QStringList first =
        Utf8({"信道信息", "信道号1", "接收频率 446.00625 发射频率 446.00625", "亚音解码 67.0 亚音编码 D023N",
              "发射功率 高 宽/窄带 宽带", "扫描添加 是 压扩 是", "加密 是 繁忙锁定 是"});
    EXPECT_EQ(channels.mid(0, heading.size() + first.size()), heading + first);
    const QStringList last =
        Utf8({"信道号16", "接收频率 999.99999 发射频率 10.00000", "亚音解码 0.0 亚音编码 无",
              "发射功率 低 宽/窄带 宽带", "扫描添加 是 压扩 是", "加密 是 繁忙锁定 是", "2"});
    EXPECT_EQ(channels.mid(channels.size() - last.size()), last);
}

} // namespace
