// The report rows: heading and sections from the image in the texts of the chosen language,
// refilled on every print.
#include "reporttest.h"

#include "report/reportrows.h"

#include "model/channel.h"

namespace {

using ReportRowsTest = ReportFixture;

// Checks the rows that CollectReportRows puts from ALL.RadioImage into the heading table myMain
// and the item table myAdo, and the channel table that CollectReport adds for the compact layout.
// Tests change the image with SetBytes or StoreChannelField, collect, then compare records
// flattened by Line and Lines into '|'-joined fields. In myAdo, fifteen function setting rows of
// TypeID 9 come first. The channel section of TypeID 8 follows: its title record, then for each
// channel in use a number record and five pair records. SetBytes copies bytes into the image
// starting at a byte offset.
void SetBytes(int offset, const QByteArray& bytes) {
    std::copy(bytes.begin(), bytes.end(), ALL.RadioImage.begin() + offset);
}

TEST_F(ReportRowsTest, HeadingAndFunctionSettingsOfANewImage) {
    // The sixteen bytes written at offset 352 appear as the serial value, which keeps all sixteen
    // characters, padding included.
    SetBytes(352, Hex("41 42 31 32 2D 58 00 00 00 00 00 00 00 00 00 00"));
    CollectReportRows(fMaindb);

    // Exactly one heading record is expected.
    ASSERT_EQ(fMaindb.myMain.size(), 1);
    EXPECT_EQ(Line(fMaindb.myMain[0]),
              QStringList({ALL.ProductTitle, "Model Type", ALL.ModelName, "Frequency[MHz]", ALL.BandText,
                           "Serial Number", "AB12 X" + QString(10, u' '), "", ""})
                  .join(u'|'));
    const QStringList fields = {
        "Squelch level", "Side Key",           "TX Time Out",          "Scan",
        "Voice",         "Voice Annunciation", "Incept Alarm",         "Battery Save",
        "Epilogue",      "Clew Voice",         "High Vol Inhibit Tx",  "Low Vol Inhibit Tx",
        "VOX Function",  "VOX Gain Level",     "VOX Inhibit OnReceive"};
    // The values for the unchanged image. On/off settings use the language's Open and Close texts
    // rather than fixed words.
    const QStringList values = {"5",
                                "Monmome",
                                "180",
                                "Off",
                                "On",
                                "Chinese",
                                "Off",
                                "1:3",
                                "Type-1",
                                LanguageTexts.Open,
                                LanguageTexts.Open,
                                LanguageTexts.Open,
                                LanguageTexts.Close,
                                "6",
                                LanguageTexts.Open};
    QStringList expected;
    for (int i = 0; i < fields.size(); ++i) {
        expected.append("9|Function Setting|" + fields[i] + u'|' + values[i] + "||");
    }
    expected.append("8|" + LanguageTexts.Channel + LanguageTexts.Info + "||||"); // no channel in use
    EXPECT_EQ(Lines(fMaindb.myAdo), expected);
    // Collecting report rows must leave the image unmodified.
    EXPECT_FALSE(ALL.Modified) << "collecting rows edits nothing";
}

TEST_F(ReportRowsTest, EveryPrintRefillsBothTables) {
    // Both tables hold stale rows before the first collect.
    fMaindb.myMain.append(TMainRecord{"old", "", "", "", "", "", "", "", ""});
    fMaindb.myAdo.append(TItemRecord{8, "old", "", "", "", ""});
    CollectReportRows(fMaindb);
    const QStringList first = Lines(fMaindb.myAdo);
    const QString heading = Line(fMaindb.myMain.value(0));
    // The stale rows must be gone, not kept ahead of the new ones.
    EXPECT_FALSE(first.join(u'\n').contains("old"));

    // A second collect must give the same rows, not twice as many.
    CollectReportRows(fMaindb);
    EXPECT_EQ(Lines(fMaindb.myAdo), first);
    ASSERT_EQ(fMaindb.myMain.size(), 1);
    EXPECT_EQ(Line(fMaindb.myMain[0]), heading);
}

TEST_F(ReportRowsTest, SettingsAsTheWindowShowsThem) {
    // Each case writes one byte and expects one setting's text. For example, byte 15 at offset 323
    // matches no entry of the time-out list and gives an empty value.
    const struct {
        int Offset;
        std::uint8_t Byte;
        const char* Field;
        QString Text;
    } cases[] = {
        {307, 0, "VOX Function", LanguageTexts.Close},
        {307, 1, "VOX Function", LanguageTexts.Open},
        {307, 2, "VOX Function", LanguageTexts.Close},
        {320, 0xFE, "Clew Voice", LanguageTexts.Close},
        {323, 10, "TX Time Out", "300"},
        {323, 15, "TX Time Out", ""}, // no entry of the list
        {308, 0xFF, "VOX Gain Level", "9"},
        {318, 0, "Battery Save", "OFF"},
        {309, 0, "VOX Inhibit OnReceive", LanguageTexts.Close},
        {309, 1, "VOX Inhibit OnReceive", LanguageTexts.Open},
    };
    for (const auto& c : cases) {
        StartProgram();
        ALL.RadioImage[std::size_t(c.Offset)] = c.Byte;
        CollectReportRows(fMaindb);
        EXPECT_TRUE(Lines(fMaindb.myAdo)
                        .contains("9|Function Setting|" + QLatin1String(c.Field) + u'|' + c.Text + "||"))
            << c.Offset << " = " << int(c.Byte);
        // Fifteen setting rows plus the channel title record, whatever the byte is.
        EXPECT_EQ(fMaindb.myAdo.size(), 16);
    }
    EXPECT_EQ(LanguageTexts.Close, QString::fromUtf8("已关闭")) << "the built-in default";
}

// The channel section: the rows after the fifteen function settings rows.
QStringList ChannelLines() {
    return Lines(fMaindb.myAdo).mid(15);
}

TEST_F(ReportRowsTest, AllChannelsEmptyGiveTheTitleRecordOnly) {
    // Clearing the RX frequency of every one of the MaxChannels channels leaves no channel in use.
    for (int ch = 1; ch <= MaxChannels; ++ch) {
        ASSERT_TRUE(StoreChannelField(ALL.RadioImage, ch, ChannelField::RxFreq, QString()));
    }
    CollectReportRows(fMaindb);
    // Only the title record is left, in the built-in Chinese texts.
    EXPECT_EQ(ChannelLines(), QStringList{QString::fromUtf8("8|信道信息||||")});
}

TEST_F(ReportRowsTest, ChannelThreeAloneGivesSevenRecordsInOrder) {
    // Three raw records for channel 3, each with the five pair rows it must produce.
    const struct {
        const char* Name;
        const char* Record;
        QStringList Pairs;
    } cases[] = {
        {"full",
         "25066044 25066144 7006 2380 EB FFFFFF",
         {"RX Frequency|446.00625|TX Frequency|446.10625", "QT/DQT Dec|67.0|QT/DQT Enc|D023N",
          "TX Power|High|W/N|Wide", "Scan Add|Yes|Compander|No", "Scrambler|No|Busy Lock|No"}},
        {"receive only, options 08",
         "25066044 FFFFFFFF 7006 FFFF 08 FFFFFF",
         {"RX Frequency|446.00625|TX Frequency|", "QT/DQT Dec|67.0|QT/DQT Enc|None", "TX Power|High|W/N|Wide",
          "Scan Add|Yes|Compander|Yes", "Scrambler|Yes|Busy Lock|Yes"}},
        {"options FF",
         "00506244 00506244 FFFF FFFF FF FFFFFF",
         {"RX Frequency|446.25000|TX Frequency|446.25000", "QT/DQT Dec|None|QT/DQT Enc|None",
          "TX Power|High|W/N|Narrow", "Scan Add|No|Compander|No", "Scrambler|No|Busy Lock|No"}},
    };
    for (const auto& c : cases) {
        SetBytes(ChannelOffset(3), Hex(c.Record));
        CollectReportRows(fMaindb);
        const QString section = QString::fromUtf8("8|信道信息|");
        // First the title record, empty apart from its section name, then the channel's number
        // record, then its five pairs.
        QStringList expected = {section + "|||", section + "Channel No.3|||"};
        for (const QString& pair : c.Pairs) {
            expected.append(section + pair);
        }
        EXPECT_EQ(ChannelLines(), expected) << c.Name;
        // The function settings rows stay ahead of the channel section in every case.
        for (int i = 0; i < 15; ++i) {
            EXPECT_EQ(fMaindb.myAdo[i].TypeID, 9) << "function settings first";
        }
    }
}

TEST_F(ReportRowsTest, OnlyTheChannelsOfTheModel) {
    // Channels 1 and 3 are both in use, but a count of 2 reads only channels 1 and 2. The result
    // is the title plus channel 1's six rows.
    SetBytes(ChannelOffset(1), Hex("25066044 25066044 FFFF FFFF FF FFFFFF"));
    SetBytes(ChannelOffset(3), Hex("25066044 25066044 FFFF FFFF FF FFFFFF"));
    const TItemTable rows = ChannelReportRows(ALL.RadioImage, 2, DesignedChannelTexts(), "Channels");
    ASSERT_EQ(rows.size(), 1 + 6);
    EXPECT_EQ(rows[1].AField, "Channel No.1");
}

TEST_F(ReportRowsTest, RowsInTheChosenLanguage) {
    StartInChinese();
    CollectReportRows(fMaindb);
    ASSERT_EQ(fMaindb.myMain.size(), 1);
    EXPECT_EQ(fMaindb.myMain[0].AField, QString::fromUtf8("机型"));
    EXPECT_EQ(fMaindb.myMain[0].CField, QString::fromUtf8("序列号"));
    ASSERT_EQ(fMaindb.myAdo.size(), 16);
    EXPECT_EQ(fMaindb.myAdo[0].TypeName, QString::fromUtf8("功能设置"));
    EXPECT_EQ(fMaindb.myAdo[0].AField, QString::fromUtf8("静噪等级"));
    EXPECT_EQ(fMaindb.myAdo[2].AValue, "180") << "only the first time-out entry is translated";
    EXPECT_EQ(fMaindb.myAdo[5].AValue, QString::fromUtf8("中文")) << "Voice Annunciation Chinese, in Chinese";
    EXPECT_EQ(fMaindb.myAdo[9].AValue, QString::fromUtf8("已启动"));
    EXPECT_EQ(fMaindb.myAdo[14].AField, QString::fromUtf8("接收时禁止声控"));
    // Putting a frequency into channel 1 adds its number record and five pair records: 15 + 1 + 6
    // rows.
    ASSERT_TRUE(StoreChannelField(ALL.RadioImage, 1, ChannelField::RxFreq, "446.00625"));
    CollectReportRows(fMaindb);
    ASSERT_EQ(fMaindb.myAdo.size(), 15 + 1 + 6);
    EXPECT_EQ(fMaindb.myAdo[15].TypeName, LanguageTexts.Channel + LanguageTexts.Info);
    EXPECT_EQ(fMaindb.myAdo[16].AField, QString::fromUtf8("信道号1")) << "column titles of the language file";
    EXPECT_EQ(fMaindb.myAdo[17].AField, QString::fromUtf8("接收频率"));
    EXPECT_EQ(fMaindb.myAdo[18].AValue, QString::fromUtf8("无")) << "no tone";
}

// The compact layout's table: every channel of the model, the empty ones with their number alone,
// under the channel table's columns as the language file gives them.
TEST_F(ReportRowsTest, TheTableHoldsEveryChannelOfTheModel) {
    StartInChinese();
    // Channel 2 goes into use; its expected row below shows an empty transmit frequency.
    SetBytes(ChannelOffset(2), Hex("25066044 FFFFFFFF 7006 FFFF EB FFFFFF"));
    // CollectReport refills both tables as CollectReportRows does and also builds the channel
    // table for the compact layout.
    const TReportData data = CollectReport(fMaindb, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    EXPECT_EQ(Lines(data.Items), Lines(fMaindb.myAdo)) << "the tables refilled, as for the detailed layout";
    EXPECT_EQ(data.Built, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    const TReportTable& table = data.Channels;
    EXPECT_EQ(table.Title, LanguageTexts.Channel + LanguageTexts.Info);
    EXPECT_EQ(table.Titles, CurrentChannelTexts().Titles);
    EXPECT_EQ(table.Titles.value(1), QString::fromUtf8("接收频率"));
    EXPECT_EQ(table.Widths, CurrentChannelTexts().Widths);
    EXPECT_EQ(table.Aligns, CurrentChannelTexts().Aligns);
    // The table has one row for every channel of the model, whether in use or empty.
    ASSERT_EQ(table.Rows.size(), MaxChannels);
    EXPECT_EQ(table.Rows[1].join(u'|'), QString::fromUtf8("2|446.00625||67.0|无|高|宽带|是|否|否|否"));
    for (int row : {0, 2, 15}) {
        // An empty channel's row is its number followed by ten empty fields: 11 columns joined by
        // 10 bars.
        EXPECT_EQ(table.Rows[row].join(u'|'), QString::number(row + 1) + QString(10, u'|')) << row;
    }
    EXPECT_EQ(ChannelReportTable(ALL.RadioImage, 2, DesignedChannelTexts(), "Channels").Rows.size(), 2)
        << "only the channels of the model";
}

} // namespace
