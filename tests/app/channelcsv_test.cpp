// Channel lists as CSV: CHIRP's rows mapped to channel bytes, this program's rows, the checks of
// typing, the parser's tolerance, and round trips through both formats.
#include "appfixture.h"

#include "app/core/channelcsv.h"
#include "app/core/globals.h"
#include "app/core/language.h"

#include "model/catalogue.h"
#include "model/channel.h"
#include "model/image.h"

#include <map>

namespace {

// Each test starts from the program's state with a model of the 400 - 470MHz band chosen, and with
// an image of all 0xFF, so every channel starts empty.
class ChannelCsvTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartProgram();
        SelectModel(ALL, ModelCatalogue, BandList, BandList.CodeOf(QStringLiteral("400 - 470MHz")), true);
        State = ALL;
        State.RadioImage.fill(0xFF);
    }
    // One CHIRP row under the full header; `values` overrides the columns it names.
    static QString ChirpFile(const std::map<QString, QString>& values,
                             const QString& location = QStringLiteral("1")) {
        // In this base row the Tone column is empty, so a row without overrides has no tone mode;
        // columns the header lists but this map lacks are written empty.
        std::map<QString, QString> row{{QStringLiteral("Location"), location},
                                       {QStringLiteral("Frequency"), QStringLiteral("446.006250")},
                                       {QStringLiteral("rToneFreq"), QStringLiteral("88.5")},
                                       {QStringLiteral("cToneFreq"), QStringLiteral("88.5")},
                                       {QStringLiteral("DtcsCode"), QStringLiteral("023")},
                                       {QStringLiteral("DtcsPolarity"), QStringLiteral("NN")},
                                       {QStringLiteral("RxDtcsCode"), QStringLiteral("023")},
                                       {QStringLiteral("CrossMode"), QStringLiteral("Tone->Tone")},
                                       {QStringLiteral("Mode"), QStringLiteral("FM")},
                                       {QStringLiteral("Power"), QStringLiteral("High")}};
        for (const auto& [k, v] : values) {
            row[k] = v;
        }
        QStringList fields;
        for (const QString& column : ChirpCsvHeader()) {
            fields << row[column];
        }
        return CsvLine(ChirpCsvHeader()) + QStringLiteral("\r\n") + CsvLine(fields) + QStringLiteral("\r\n");
    }
    TImportReport Import(const QString& csv, int first = 0) {
        TImportReport report;
        // The same path an imported file takes: parse, turn into rows, then apply into State;
        // `first` is passed on to ApplyChannelRows unchanged.
        ApplyChannelRows(State, ChannelRows(ParseCsv(csv)), report, first);
        return report;
    }
    QByteArray Record(int channel) const {
        // The 13 bytes compared: RX, TX, RX tone, TX tone and options, as the comment on the cases
        // below lists.
        return QByteArray(reinterpret_cast<const char*>(State.RadioImage.data()) + ChannelOffset(channel),
                          13);
    }

    TRadioState State;
};

// Each case: the columns a CHIRP row sets, and the first 13 bytes of the channel it makes (RX, TX,
// RX tone, TX tone, options), or the start of the reason it is refused with.
TEST_F(ChannelCsvTest, ChirpRowsBecomeChannelBytes) {
    using M = std::map<QString, QString>;
    // Tone uses rToneFreq for transmit only, TSQL uses cToneFreq both ways, and the two
    // DtcsPolarity letters give different receive and transmit bytes. For duplex "-", 446.0 less 5
    // gives TX 441.0; split takes Offset as the TX frequency itself; off leaves TX empty and drops
    // the tone. Low, L and 1.0W give F3, where High and 5.0W give FB; NFM and an empty Skip each
    // change the options byte from FB.
    const struct {
        const char* Name;
        M Values;
        const char* Bytes;
        // A refusal names the value as given, or as the program writes it: DCS 024 appears as
        // D024N, and 700.0 as 700.00000.
        const char* Refused; // what the reason names
    } cases[] = {
        {"no tone", {}, "25066044 25066044 FFFF FFFF FB", nullptr},
        {"Tone", {{"Tone", "Tone"}, {"rToneFreq", "88.5"}}, "25066044 25066044 FFFF 8508 FB", nullptr},
        {"TSQL", {{"Tone", "TSQL"}, {"cToneFreq", "100.0"}}, "25066044 25066044 0010 0010 FB", nullptr},
        {"DTCS with polarities",
         {{"Tone", "DTCS"}, {"DtcsCode", "754"}, {"DtcsPolarity", "NR"}},
         "25066044 25066044 54C7 5487 FB",
         nullptr},
        {"Cross Tone->DTCS",
         {{"Tone", "Cross"},
          {"CrossMode", "Tone->DTCS"},
          {"rToneFreq", "67.0"},
          {"RxDtcsCode", "025"},
          {"DtcsPolarity", "NR"}},
         "25066044 25066044 25C0 7006 FB",
         nullptr},
        {"Cross DTCS->",
         {{"Tone", "Cross"}, {"CrossMode", "DTCS->"}, {"DtcsCode", "071"}},
         "25066044 25066044 FFFF 7180 FB",
         nullptr},
        {"Cross ->Tone",
         {{"Tone", "Cross"}, {"CrossMode", "->Tone"}, {"cToneFreq", "250.3"}},
         "25066044 25066044 0325 FFFF FB",
         nullptr},
        {"duplex +", {{"Duplex", "+"}, {"Offset", "5.000000"}}, "25066044 25061045 FFFF FFFF FB", nullptr},
        {"duplex -",
         {{"Duplex", "-"}, {"Offset", "5"}, {"Frequency", "446.0"}},
         "00006044 00001044 FFFF FFFF FB",
         nullptr},
        {"split", {{"Duplex", "split"}, {"Offset", "440.5"}}, "25066044 00000544 FFFF FFFF FB", nullptr},
        {"off: receive-only",
         {{"Duplex", "off"}, {"Tone", "Tone"}},
         "25066044 FFFFFFFF FFFF FFFF FB",
         nullptr},
        {"power Low", {{"Power", "Low"}}, "25066044 25066044 FFFF FFFF F3", nullptr},
        {"power L", {{"Power", "L"}}, "25066044 25066044 FFFF FFFF F3", nullptr},
        {"power 1.0W", {{"Power", "1.0W"}}, "25066044 25066044 FFFF FFFF F3", nullptr},
        {"power 5.0W", {{"Power", "5.0W"}}, "25066044 25066044 FFFF FFFF FB", nullptr},
        {"NFM", {{"Mode", "NFM"}}, "25066044 25066044 FFFF FFFF FF", nullptr},
        {"skipped", {{"Skip", "S"}}, "25066044 25066044 FFFF FFFF FB", nullptr},
        {"not skipped", {{"Skip", ""}}, "25066044 25066044 FFFF FFFF EB", nullptr},
        {"AM", {{"Mode", "AM"}}, nullptr, "AM"},
        {"TSQL-R", {{"Tone", "TSQL-R"}}, nullptr, "TSQL-R"},
        {"DTCS-R", {{"Tone", "DTCS-R"}}, nullptr, "DTCS-R"},
        {"a CTCSS tone the radio lacks", {{"Tone", "Tone"}, {"rToneFreq", "69.4"}}, nullptr, "69.4"},
        {"a DCS code the radio lacks", {{"Tone", "DTCS"}, {"DtcsCode", "024"}}, nullptr, "D024N"},
        {"no DCS code", {{"Tone", "DTCS"}, {"DtcsCode", "999"}}, nullptr, "999"},
        {"beyond the model", {{"Frequency", "700.0"}}, nullptr, "700.00000"},
        {"no number", {{"Frequency", "446,5"}}, nullptr, "446,5"},
    };
    for (const auto& c : cases) {
        // Reset for each case, so a refused case can show that nothing was written to channel 1.
        State.RadioImage.fill(0xFF);
        // Scan Add "No" is what a channel without a Skip column keeps (here the default).
        M values = c.Values;
        // Only a missing key is filled; an explicit empty Skip, as in "not skipped", is kept.
        if (!values.count(QStringLiteral("Skip"))) {
            values[QStringLiteral("Skip")] = QStringLiteral("S");
        }
        const TImportReport report = Import(ChirpFile(values));
        if (c.Refused) {
            ASSERT_EQ(report.Refused.size(), 1) << c.Name;
            EXPECT_TRUE(report.Refused[0].second.contains(QLatin1String(c.Refused)))
                << c.Name << ": " << qPrintable(report.Refused[0].second);
            // Refusals are keyed by the row's Location text, not by channel number.
            EXPECT_EQ(report.Refused[0].first, QStringLiteral("1")) << "named by its Location";
            EXPECT_EQ(Record(1), QByteArray(13, char(0xFF))) << c.Name << ": nothing written";
        } else {
            EXPECT_TRUE(report.Refused.isEmpty())
                << c.Name << ": " << qPrintable(report.Refused.value(0).second);
            EXPECT_EQ(Record(1).toHex(), Hex(c.Bytes).toHex()) << c.Name;
        }
    }
}

TEST_F(ChannelCsvTest, LocationsFromZeroOrOneAndChannelsBeyondTheTable) {
    QString csv = CsvLine(ChirpCsvHeader()) + QStringLiteral("\r\n");
    // Each row has 13 fields: the location, an empty name, the frequency, empty fields, and FM in
    // the Mode column.
    for (const char* row :
         {"0,,446.006250,,,,,,,,,,FM", "1,,446.018750,,,,,,,,,,FM", "16,,446.1,,,,,,,,,,FM"}) {
        csv += QLatin1String(row) + QStringLiteral("\r\n");
    }
    TImportReport report = Import(csv);
    // With a Location 0 in the file, locations count from 0: 0 and 1 become channels 1 and 2, and
    // 16 would be channel 17, past the table, so that row is refused under its own Location "16".
    EXPECT_EQ(report.Channels, QList<int>({1, 2})) << "from 0: channel = Location + 1";
    ASSERT_EQ(report.Refused.size(), 1);
    EXPECT_EQ(report.Refused[0].first, QStringLiteral("16")) << "channel 17";

    State.RadioImage.fill(0xFF);
    // A file whose only Location is 3 counts from 1, so it fills channel 3.
    report = Import(CsvLine(ChirpCsvHeader()) + QStringLiteral("\r\n3,,446.00625,,,,,,,,,,FM\r\n"));
    EXPECT_EQ(report.Channels, QList<int>({3})) << "from 1: channel = Location";
}

// Outside the band: kept, with a warning naming the value; off the raster: snapped, with both values.
TEST_F(ChannelCsvTest, KeptValuesAreWarnedOf) {
    // 480.0071 is outside the chosen band and off the raster: it is kept but snapped to 480.00500,
    // and the warnings name the value given, the snapped value and the band.
    const TImportReport report =
        Import(ChirpFile({{QStringLiteral("Frequency"), QStringLiteral("480.0071")}}));
    EXPECT_TRUE(report.Refused.isEmpty());
    EXPECT_EQ(Record(1).left(4), Hex("00050048"));
    QStringList warnings;
    for (const auto& w : report.Warnings) {
        EXPECT_EQ(w.first, QStringLiteral("1"));
        warnings << w.second;
    }
    EXPECT_TRUE(warnings.join(u'\n').contains(QStringLiteral("480.007100")))
        << qPrintable(warnings.join(u'\n'));
    EXPECT_TRUE(warnings.join(u'\n').contains(QStringLiteral("480.00500")));
    EXPECT_TRUE(warnings.join(u'\n').contains(QStringLiteral("400 - 470MHz")));
}

// Older CHIRP files lack CrossMode, DtcsPolarity, RxDtcsCode and Power; fields a file does not carry
// keep the channel's values.
TEST_F(ChannelCsvTest, MissingColumnsKeepWhatTheChannelHas) {
    // Channel 2 exists first with an options byte of 0x80, so the test can show what a file with
    // fewer columns leaves alone.
    ASSERT_TRUE(CreateChannel(State.RadioImage, 2, QStringLiteral("440")));
    State.RadioImage[std::size_t(ChannelOffset(2) + 12)] = 0x80; // low power, compander on...
    // LF line ends and a quoted name that holds a comma. Cross without CrossMode is read as
    // Tone->Tone, with the transmit tone from rToneFreq 67.0 and the receive tone from cToneFreq
    // 71.9.
    const QString csv =
        QStringLiteral("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,Mode\n"
                       "2,\"Repeater, north\",446.5,,,Cross,67.0,71.9,023,NFM\n");
    const TImportReport report = Import(csv);
    ASSERT_TRUE(report.Refused.isEmpty()) << qPrintable(report.Refused.value(0).second);
    // The options byte goes from 80 to 84 for NFM; the rest of it is kept from the channel.
    EXPECT_EQ(Record(2).toHex(), Hex("00006544 00006544 1907 7006 84").toHex())
        << "Cross taken as Tone->Tone; power, compander and the rest kept; narrow";
}

TEST_F(ChannelCsvTest, OwnRowsAndTheirRefusals) {
    // One row for each check: row 1 a full channel, row 2 all empty, row 3 without a TX frequency,
    // row 4 a 25.0 tone the radio lacks, and row 5 a power level of Medium.
    const QString csv = QStringLiteral("Channel,RX Frequency,TX Frequency,QT/DQT Dec,QT/DQT Enc,TX "
                                       "Power,W/N,Scan Add,Compander,Scrambler,Busy Lock\n"
                                       "1,446.00625,446.00625,67.0,D023N,Low,Narrow,Yes,No,No,Yes\n"
                                       "2,,,,,,,,,,\n"
                                       "3,446.1,,None,None,High,Wide,No,No,No,No\n"
                                       "4,446.2,446.2,25.0,None,High,Wide,No,No,No,No\n"
                                       "5,446.2,446.2,None,None,Medium,Wide,No,No,No,No\n");
    // Channel 2 exists so that its empty row has something to clear.
    ASSERT_TRUE(CreateChannel(State.RadioImage, 2, QStringLiteral("440")));
    const TImportReport report = Import(csv);
    // Cleared channel 2 still counts as imported; the refused rows 4 and 5 do not.
    EXPECT_EQ(report.Channels, QList<int>({1, 2, 3}));
    EXPECT_EQ(Record(1).toHex(), Hex("25066044 25066044 7006 2380 E6").toHex());
    EXPECT_EQ(Record(2), QByteArray(13, char(0xFF))) << "an empty receive frequency clears the channel";
    EXPECT_EQ(Record(3).toHex(), Hex("00006144 FFFFFFFF FFFF FFFF FB").toHex()) << "receive-only";
    // Refusals come in file order, and each names the value at fault.
    ASSERT_EQ(report.Refused.size(), 2);
    EXPECT_EQ(report.Refused[0].first, QStringLiteral("4"));
    EXPECT_TRUE(report.Refused[0].second.contains(QStringLiteral("25.0")));
    EXPECT_EQ(report.Refused[1].first, QStringLiteral("5"));
    EXPECT_TRUE(report.Refused[1].second.contains(QStringLiteral("Medium")));
}

TEST_F(ChannelCsvTest, ParserToleratesWhatFilesAndClipboardsHold) {
    // Cases: both kinds of line end, no final line end, a leading byte-order mark dropped, doubled
    // quotes inside quotes, a line break kept inside quotes, blank lines skipped, and tabs taken
    // as separators, where a trailing tab gives an empty last field.
    const struct {
        const char* Name;
        QString Text;
        QList<QStringList> Rows;
    } cases[] = {
        {"CRLF", QStringLiteral("a,b\r\n1,2\r\n"), {{"a", "b"}, {"1", "2"}}},
        {"LF, no last line end", QStringLiteral("a,b\n1,2"), {{"a", "b"}, {"1", "2"}}},
        {"BOM", QString(QChar(0xFEFF)) + QStringLiteral("a,b\n"), {{"a", "b"}}},
        {"quoted comma and quote", QStringLiteral("\"x, y\",\"say \"\"hi\"\"\"\n"), {{"x, y", "say \"hi\""}}},
        {"quoted line break", QStringLiteral("\"two\nlines\",z\n"), {{"two\nlines", "z"}}},
        {"blank lines", QStringLiteral("a\n\n\nb\n"), {{"a"}, {"b"}}},
        {"tabs from a spreadsheet", QStringLiteral("1\t446.5\t\n"), {{"1", "446.5", ""}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseCsv(c.Text).Rows, c.Rows) << c.Name;
    }
    EXPECT_EQ(ParseCsv(QStringLiteral("a\n\nb\n")).Lines, QList<int>({1, 3}));
    // When the first row is not a known header, the first data row is refused with the CsvNoHeader
    // text.
    EXPECT_EQ(ChannelRows(ParseCsv(QStringLiteral("x,y\n1,2\n"))).value(0).Refused, LangText("CsvNoHeader"));
}

// Export then import gives the same channels, in both formats; CHIRP's file is what CHIRP writes.
TEST_F(ChannelCsvTest, RoundTrips) {
    // The channels cover the export's cases: the same TX, a lower TX with a TX tone, tones both
    // ways with FF options, DCS with mixed polarities and EB options, receive-only, DCS one way
    // and a tone the other, a TX tone only with a higher TX, TX 80 MHz above RX, and the top of
    // the band. Channel 8 and channels 10 to 15 stay empty.
    struct {
        int Channel;
        const char* Rx;
        const char* Tx; // empty: receive-only
        const char* RxTone;
        const char* TxTone;
        const char* Options;
    } const channels[] = {
        {1, "446.00625", "446.00625", "", "", "FB"},
        {2, "446.5", "441.5", "", "88.5", "F3"},
        {3, "446.5", "446.5", "100.0", "100.0", "FF"},
        {4, "446.5", "446.5", "D023N", "D023I", "EB"},
        {5, "446.5", "", "D754N", "", "FB"},
        {6, "446.5", "446.5", "D025N", "67.0", "FB"},
        {7, "446.5", "450.0", "", "D071I", "FB"},
        {9, "440.0", "520.0", "", "", "FB"},
        {16, "469.99375", "469.99375", "250.3", "", "FB"},
    };
    for (const auto& c : channels) {
        ASSERT_TRUE(CreateChannel(State.RadioImage, c.Channel, QLatin1String(c.Rx)));
        ASSERT_TRUE(
            StoreChannelField(State.RadioImage, c.Channel, ChannelField::TxFreq, QLatin1String(c.Tx)));
        ASSERT_TRUE(
            StoreChannelField(State.RadioImage, c.Channel, ChannelField::RxTone, QLatin1String(c.RxTone)));
        ASSERT_TRUE(
            StoreChannelField(State.RadioImage, c.Channel, ChannelField::TxTone, QLatin1String(c.TxTone)));
        // The options byte is written straight from the table's hex, past any field storing.
        State.RadioImage[std::size_t(ChannelOffset(c.Channel) + 12)] = Hex(c.Options)[0];
    }
    // Kept aside, because each import below clears and refills State.
    const TRadioState original = State;
    for (const TCsvFormat format : {TCsvFormat::Quellor, TCsvFormat::Chirp}) {
        QStringList warnings;
        const QString csv = ChannelsCsv(original, format, &warnings);
        // Every tone here can be written in both formats, so no warnings are expected.
        EXPECT_TRUE(warnings.isEmpty());
        State.RadioImage.fill(0xFF);
        const TImportReport report = Import(csv);
        EXPECT_TRUE(report.Refused.isEmpty()) << int(format) << qPrintable(report.Refused.value(0).second);
        for (const auto& c : channels) {
            const QByteArray want(
                reinterpret_cast<const char*>(original.RadioImage.data()) + ChannelOffset(c.Channel), 13);
            QByteArray got = Record(c.Channel);
            if (format == TCsvFormat::Chirp) {
                // CHIRP carries no compander, scrambler or busy lock: a new channel's defaults.
                got[12] = char((got[12] & ~0x61) | (want[12] & 0x61));
            }
            // Apart from those options bits for the Chirp format, every byte must come back
            // unchanged.
            EXPECT_EQ(got.toHex(), want.toHex()) << int(format) << " channel " << c.Channel;
        }
    }
    const QString chirp = ChannelsCsv(original, TCsvFormat::Chirp);
    // lines[0] is the header, followed by one line per channel in use, in channel order, and an
    // empty string after the last CRLF; so channel 9 is lines[8] because channel 8 is empty, and
    // channel 16 is lines[9].
    const QStringList lines = chirp.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], ChirpCsvHeader().join(u','));
    EXPECT_EQ(
        lines[2],
        QStringLiteral("2,,446.500000,-,5.000000,Tone,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,S,Low,,,,,"));
    // Channel 4: the mixed DCS polarities give DTCS with "RN", the transmit polarity first; EB
    // gives an empty Skip.
    EXPECT_EQ(
        lines[4],
        QStringLiteral("4,,446.500000,,0.000000,DTCS,88.5,88.5,023,RN,023,Tone->Tone,FM,5.00,,High,,,,,"))
        << "TX D023I, RX D023N";
    // Channel 5 is receive-only, so its Duplex is "off".
    EXPECT_EQ(lines[5].section(u',', 3, 4), QStringLiteral("off,0.000000"));
    // Channel 9's 80 MHz gap is written as split, with the TX frequency itself in the Offset
    // column.
    EXPECT_EQ(lines[8].section(u',', 3, 4), QStringLiteral("split,520.000000")) << "80 MHz apart";
    // Column 13 holds the tuning step.
    EXPECT_EQ(lines[9].section(u',', 13, 13), QStringLiteral("6.25")) << "469.99375 only fits 6.25 kHz";
    EXPECT_EQ(lines.size(), 11) << "a line per channel in use, CRLF after each";
}

TEST_F(ChannelCsvTest, TonesChirpCannotExpressAreLeftOutWithAWarning) {
    ASSERT_TRUE(CreateChannel(State.RadioImage, 1, QStringLiteral("446.5")));
    ASSERT_TRUE(StoreChannelField(State.RadioImage, 1, ChannelField::TxTone, QStringLiteral("D525N")));
    ASSERT_TRUE(StoreChannelField(State.RadioImage, 1, ChannelField::RxTone, QStringLiteral("123.4")));
    QStringList warnings;
    const QString csv = ChannelsCsv(State, TCsvFormat::Chirp, &warnings);
    // One warning for each tone left out, and the row carries no tone mode.
    EXPECT_EQ(warnings.size(), 2);
    EXPECT_EQ(csv.split(QStringLiteral("\r\n"))[1].section(u',', 5, 5), QString()) << "no tone mode";
}

} // namespace
