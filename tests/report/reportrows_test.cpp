// The report rows: heading and sections from the windows, open or closed, refilled on every print.
#include "reporttest.h"

#include "editors/chinfo.h"
#include "editors/functionsettings.h"
#include "editors/radioinfo.h"
#include "report/reportrows.h"

#include "model/channel.h"

#include <QApplication>
#include <QPointer>

namespace {

using ReportRowsTest = ReportFixture;

void SetBytes(int offset, const QByteArray& bytes) {
    std::copy(bytes.begin(), bytes.end(), ALL.RadioImage.begin() + offset);
}

int ReportWindowsAlive() {
    int count = 0;
    for (QWidget* w : QApplication::allWidgets()) {
        count += qobject_cast<TfInfoMsg*>(w) || qobject_cast<TfBFunSet*>(w) || qobject_cast<TfChInfo*>(w);
    }
    return count;
}

TEST_F(ReportRowsTest, HeadingAndFunctionSettingsFromClosedWindows) {
    SetBytes(352, Hex("41 42 31 32 2D 58 00 00 00 00 00 00 00 00 00 00"));
    CollectReportRows(fMaindb, TReportSources());

    ASSERT_EQ(fMaindb.myMain.size(), 1);
    EXPECT_EQ(Line(fMaindb.myMain[0]),
              QStringList({ALL.ProductTitle, "Model Type", ALL.ModelName, "Frequency[MHz]", ALL.BandText,
                           "Serial Number", "AB12 X" + QString(10, u' '), "", ""})
                  .join(u'|'));
    const QStringList rows = Lines(fMaindb.myAdo);
    ASSERT_EQ(rows.size(), 15) << rows.join(u'\n').toStdString();
    EXPECT_EQ(rows.first(), "9|Function Setting|Squelch level|5||");
    EXPECT_EQ(rows[13], "9|Function Setting|VOX Gain Level|6||");
    EXPECT_EQ(rows[14], "8|" + LanguageTexts.Channel + LanguageTexts.Info + "||||") << "no channel in use";
    EXPECT_EQ(ReportWindowsAlive(), 0) << "windows created for the report are destroyed again";
}

TEST_F(ReportRowsTest, EveryPrintRefillsBothTables) {
    fMaindb.myMain.append(TMainRecord{"old", "", "", "", "", "", "", "", ""});
    fMaindb.myAdo.append(TItemRecord{8, "old", "", "", "", ""});
    CollectReportRows(fMaindb, TReportSources());
    const QStringList first = Lines(fMaindb.myAdo);
    const QString heading = Line(fMaindb.myMain.value(0));
    EXPECT_FALSE(first.join(u'\n').contains("old"));

    CollectReportRows(fMaindb, TReportSources());
    EXPECT_EQ(Lines(fMaindb.myAdo), first);
    ASSERT_EQ(fMaindb.myMain.size(), 1);
    EXPECT_EQ(Line(fMaindb.myMain[0]), heading);
}

TEST_F(ReportRowsTest, VoxFunctionReadsOpenOrClose) {
    const struct {
        std::uint8_t Byte;
        QString Text;
    } cases[] = {{0, LanguageTexts.Close}, {1, LanguageTexts.Open}, {2, LanguageTexts.Close}};
    for (const auto& c : cases) {
        ALL.RadioImage[307] = c.Byte;
        CollectReportRows(fMaindb, TReportSources());
        EXPECT_TRUE(Lines(fMaindb.myAdo).contains("9|Function Setting|VOX Function|" + c.Text + "||"))
            << int(c.Byte);
    }
    EXPECT_EQ(LanguageTexts.Close, QString::fromUtf8("已关闭")) << "the built-in default";
}

TEST_F(ReportRowsTest, SameRowsWithTheWindowsOpenOrClosed) {
    ALL.RadioImage[306] = 1;
    ALL.RadioImage[321] = 9;
    ASSERT_TRUE(StoreChannelField(ALL.RadioImage, 5, ChannelField::RxFreq, "462.56250"));
    CollectReportRows(fMaindb, TReportSources());
    ASSERT_EQ(fMaindb.myAdo.size(), 14 + 1 + 6);
    const QStringList closedRows = Lines(fMaindb.myAdo);
    const QString closedHeading = Line(fMaindb.myMain.value(0));

    QPointer<TfInfoMsg> info = new TfInfoMsg;
    QPointer<TfBFunSet> functions = new TfBFunSet;
    QPointer<TfChInfo> table = new TfChInfo;
    info->show();
    functions->show();
    table->show();
    TReportSources open;
    open.InfoWindow = [&] { return info.data(); };
    open.FunctionWindow = [&] { return functions.data(); };
    open.ChannelTable = [&] { return table.data(); };
    CollectReportRows(fMaindb, open);
    EXPECT_EQ(Lines(fMaindb.myAdo), closedRows);
    EXPECT_EQ(Line(fMaindb.myMain.value(0)), closedHeading);
    ASSERT_TRUE(info && functions && table) << "open windows stay open";
    EXPECT_TRUE(info->isVisible() && functions->isVisible() && table->isVisible());
    EXPECT_FALSE(ALL.Modified) << "collecting rows edits nothing";
    delete info;
    delete functions;
    delete table;
}

// The channel section: the rows after the fourteen function settings rows.
QStringList ChannelLines() {
    return Lines(fMaindb.myAdo).mid(14);
}

TEST_F(ReportRowsTest, AllChannelsEmptyGiveTheTitleRecordOnly) {
    for (int ch = 1; ch <= MaxChannels; ++ch) {
        ASSERT_TRUE(StoreChannelField(ALL.RadioImage, ch, ChannelField::RxFreq, QString()));
    }
    CollectReportRows(fMaindb, TReportSources());
    EXPECT_EQ(ChannelLines(), QStringList{QString::fromUtf8("8|信道信息||||")});
}

TEST_F(ReportRowsTest, ChannelThreeAloneGivesSevenRecordsInOrder) {
    ASSERT_TRUE(StoreChannelField(ALL.RadioImage, 3, ChannelField::RxFreq, "446.00625"));
    ASSERT_TRUE(StoreChannelField(ALL.RadioImage, 3, ChannelField::TxFreq, "446.10625"));
    ASSERT_TRUE(StoreChannelField(ALL.RadioImage, 3, ChannelField::RxTone, "67.0"));
    ASSERT_TRUE(StoreChannelField(ALL.RadioImage, 3, ChannelField::TxTone, "D023N"));
    ASSERT_TRUE(StoreChannelField(ALL.RadioImage, 3, ChannelField::Bit0 + ChannelBit::NarrowBand, "0"));
    ASSERT_TRUE(StoreChannelField(ALL.RadioImage, 3, ChannelField::Bit0 + ChannelBit::ScanAddOff, "0"));
    CollectReportRows(fMaindb, TReportSources());
    const QString section = QString::fromUtf8("8|信道信息|");
    EXPECT_EQ(ChannelLines(),
              QStringList({section + "|||", section + "Channel No.3|||",
                           section + "RX Frequency|446.00625|TX Frequency|446.10625",
                           section + "QT/DQT Dec|67.0|QT/DQT Enc|D023N", section + "TX Power|High|W/N|Wide",
                           section + "Scan Add|Yes|Compander|No", section + "Scrambler|No|Busy Lock|No"}));
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(fMaindb.myAdo[i].TypeID, 9) << "function settings first";
    }
}

TEST_F(ReportRowsTest, RowsInTheChosenLanguage) {
    StartInChinese();
    CollectReportRows(fMaindb, TReportSources());
    ASSERT_EQ(fMaindb.myMain.size(), 1);
    EXPECT_EQ(fMaindb.myMain[0].AField, QString::fromUtf8("机型"));
    EXPECT_EQ(fMaindb.myMain[0].CField, QString::fromUtf8("序列号"));
    ASSERT_EQ(fMaindb.myAdo.size(), 15);
    EXPECT_EQ(fMaindb.myAdo[0].TypeName, QString::fromUtf8("功能设置"));
    EXPECT_EQ(fMaindb.myAdo[0].AField, QString::fromUtf8("静噪等级"));
    ASSERT_TRUE(StoreChannelField(ALL.RadioImage, 1, ChannelField::RxFreq, "446.00625"));
    CollectReportRows(fMaindb, TReportSources());
    ASSERT_EQ(fMaindb.myAdo.size(), 14 + 1 + 6);
    EXPECT_EQ(fMaindb.myAdo[14].TypeName, LanguageTexts.Channel + LanguageTexts.Info);
    EXPECT_EQ(fMaindb.myAdo[15].AField, QString::fromUtf8("信道号1")) << "column titles of the language file";
    EXPECT_EQ(fMaindb.myAdo[16].AField, QString::fromUtf8("接收频率"));
}

} // namespace
