// The texts of the channel, function-settings and radio-information fields: the designed texts,
// the language file over them under the windows' rules, the values made from the image, and the
// English texts of exchanged files.
#include "appfixture.h"

#include "app/core/fieldtexts.h"
#include "app/core/globals.h"

#include "model/channel.h"

#include <ostream>

#include <QLocale>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Starts the program, and can put a language file beside it and channel records into the image.
class FieldTextsTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartProgram();
    }
    // A language file "Test" beside the program, chosen as the language at `index`.
    void UseLanguageFile(const char* content, int index = 1) {
        // Index 0 is the first language with the designed texts; any other index together with
        // LanguageName "Test" reads Test.Ini.
        WriteAppFile(QStringLiteral("Test.Ini"), content);
        ALL.LanguageName = QStringLiteral("Test");
        ALL.LanguageIndex = index;
    }
    void SetChannel(int channel, const char* hex) {
        const QByteArray b = Hex(hex);
        // The record bytes overwrite that channel's bytes from ChannelOffset on and leave the rest
        // of the image alone.
        std::copy(b.begin(), b.end(), ALL.RadioImage.begin() + ChannelOffset(channel));
    }
};

// As the expectations below show, BColText.1, .12 and .23 set the receive-frequency column's
// title, width and alignment, and .13, .14 and .24 reach the two columns after it. The other keys
// test the lists, a key with empty text and a key outside the known controls.
const char* const ChannelFile = R"([fChInfo]
BColText.1=Receive
BColText.12=150
BColText.13=wide
BColText.14=0
BColText.23=1
BColText.24=7
cbQT.0=nothing
cbQT.1=not translated
cxDcts.0=off
cbHave.1=Nope
cbkz.0=
lNone.Caption=ignored
)";

TEST_F(FieldTextsTest, ChannelTextsOfALanguageFile) {
    UseLanguageFile(ChannelFile);
    const TChannelTexts& designed = DesignedChannelTexts();
    const TChannelTexts t = CurrentChannelTexts();
    EXPECT_EQ(t.Titles[ChCol::Number], "Channel No.");
    EXPECT_EQ(t.Titles[ChCol::RxFreq], "Receive");
    EXPECT_EQ(t.Widths[ChCol::RxFreq], 150);
    EXPECT_EQ(t.Widths[ChCol::TxFreq], 90) << "a width that is no number keeps the designed one";
    EXPECT_EQ(t.Widths[ChCol::RxTone], 80) << "and so does a width of 0";
    EXPECT_EQ(t.Aligns[ChCol::RxFreq], Qt::AlignLeft);
    EXPECT_EQ(t.Aligns[ChCol::TxFreq], Qt::AlignHCenter) << "an unknown code centres";
    EXPECT_EQ(t.Aligns[ChCol::RxTone], Qt::AlignRight);
    EXPECT_EQ(t.NoTone, "nothing") << "the decode box's first entry";
    EXPECT_EQ(t.ToneChoices.value(0), "off") << "the tone lists come from cxDcts";
    EXPECT_EQ(t.ToneChoices.mid(1), designed.ToneChoices.mid(1)) << "only their first entry is translated";
    EXPECT_EQ(t.YesNo, QStringList({"Yes", "Nope"}));
    EXPECT_EQ(t.Width, QStringList({"", "Narrow"})) << "a key with no text gives no text";
    EXPECT_EQ(t.Power, designed.Power);

    // Switching to index 0 without changing the file shows that the language file is used only for
    // the other indexes.
    ALL.LanguageIndex = 0;
    const TChannelTexts first = CurrentChannelTexts();
    EXPECT_EQ(first.Titles, designed.Titles) << "the first language shows the designed texts";
    EXPECT_EQ(first.NoTone, "None");
    EXPECT_EQ(first.YesNo, designed.YesNo);
}

// Each record holds a channel's raw bytes, spaced for reading. Column 0 is always the channel
// number, and the cases list the other ten cells.
TEST_F(FieldTextsTest, ChannelCellsFromTheImage) {
    const TChannelTexts& texts = DesignedChannelTexts();
    const struct {
        const char* Record;
        QStringList Cells; // columns 1..10
    } cases[] = {
        {"FFFFFFFF FFFFFFFF FFFF FFFF FF FFFFFF", {"", "", "", "", "", "", "", "", "", ""}},
        // Empty whatever the other bytes hold.
        {"000A6044 25066044 7006 7006 08 FFFFFF", {"", "", "", "", "", "", "", "", "", ""}},
        {"25066044 FFFFFFFF 7006 2380 08 FFFFFF",
         {"446.00625", "", "67.0", "D023N", "High", "Wide", "Yes", "Yes", "Yes", "Yes"}},
        {"00506244 00506244 FFFF FFFF FF FFFFFF",
         {"446.25000", "446.25000", "None", "None", "High", "Narrow", "No", "No", "No", "No"}},
        {"00506244 00506244 FFFF FFFF 23 FFFFFF",
         {"446.25000", "446.25000", "None", "None", "Low", "Wide", "Yes", "No", "Yes", "No"}},
    };
    for (const auto& c : cases) {
        SetChannel(7, c.Record);
        EXPECT_EQ(ChannelRowTexts(ALL.RadioImage, 7, texts), QStringList{"7"} + c.Cells) << c.Record;
    }
    EXPECT_EQ(ChannelCellText(ALL.RadioImage, 17, ChCol::RxFreq, texts), QString()) << "no channel 17";
}

// Exchanged files use fixed English texts, so the language file loaded here must not reach them.
TEST_F(FieldTextsTest, ExchangedTextsAreEnglishInEveryLanguageAndLocale) {
    UseLanguageFile(ChannelFile);
    const TChannelTexts& t = ExchangeChannelTexts();
    EXPECT_EQ(t.Titles.join(u','), "Channel,RX Frequency,TX Frequency,QT/DQT Dec,QT/DQT Enc,TX Power,W/N,"
                                   "Scan Add,Compander,Scrambler,Busy Lock");
    EXPECT_EQ(t.NoTone, "None");
    EXPECT_EQ(t.YesNo, QStringList({"Yes", "No"}));
    EXPECT_EQ(t.Width, QStringList({"Wide", "Narrow"}));
    EXPECT_EQ(t.Power, QStringList({"Low", "High"}));

    // Windows show the locale's decimal comma; files keep the full stop.
    SetChannel(1, "25066044 00506244 7006 2380 08 FFFFFF");
    // The default locale changes how window texts format numbers; it is put back to C right after
    // both rows are made, so later tests see the full stop again.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QStringList shown = ChannelRowTexts(ALL.RadioImage, 1, DesignedChannelTexts());
    const QStringList filed = ChannelRowTexts(ALL.RadioImage, 1, t);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(shown.mid(1, 4), QStringList({"446,00625", "446,25000", "67,0", "D023N"}));
    EXPECT_EQ(filed.mid(1, 4), QStringList({"446.00625", "446.25000", "67.0", "D023N"}));
}

TEST_F(FieldTextsTest, FunctionTextsOfALanguageFile) {
    // The keys test the window caption, captions of labels and check boxes, a list with one
    // translated entry, and the squelch list that stays untranslated.
    UseLanguageFile(R"([fBFunSet]
fBFunSet.Caption=Settings
L1.Caption=Squelch!
cbSQvelch.0=zero
cbTxTimeout.0=never
cbTxTimeout.1=thirty
cxScan.1=yes
cbBeepTone.Caption=Beep
chVoxInhibit.Caption=Quiet while receiving
Label8.Caption=Level
)");
    const TFunctionTexts t = CurrentFunctionTexts();
    // Captions and Entries are indexed by the setting's number.
    auto caption = [&t](FunctionSetting s) { return t.Captions[std::size_t(s)]; };
    auto entries = [&t](FunctionSetting s) { return t.Entries[std::size_t(s)]; };
    EXPECT_EQ(t.Caption, "Settings");
    EXPECT_EQ(caption(FunctionSetting::Squelch), "Squelch!");
    EXPECT_EQ(caption(FunctionSetting::SideKey), "Side Key");
    EXPECT_EQ(entries(FunctionSetting::Squelch).value(0), "0") << "the squelch list is never translated";
    EXPECT_EQ(entries(FunctionSetting::TxTimeout).mid(0, 2), QStringList({"never", "30"}))
        << "only the first time-out entry is translated";
    EXPECT_EQ(entries(FunctionSetting::Scan), QStringList({"Off", "yes"}));
    EXPECT_EQ(caption(FunctionSetting::ClewVoice), "Beep");
    EXPECT_EQ(caption(FunctionSetting::VoxInhibit), "Quiet while receiving");
    EXPECT_EQ(caption(FunctionSetting::VoxLevel), "Level");
    // On and Off come from the program's language texts, not from this file.
    EXPECT_EQ(t.On, LanguageTexts.Open);
    EXPECT_EQ(t.Off, LanguageTexts.Close);

    ALL.LanguageIndex = 0;
    const TFunctionTexts first = CurrentFunctionTexts();
    EXPECT_EQ(first.Caption, "Function Setting");
    EXPECT_EQ(first.Captions[std::size_t(FunctionSetting::VoxInhibit)], "VOX Inhibit OnReceive");
    EXPECT_EQ(first.Entries[std::size_t(FunctionSetting::TxTimeout)].value(0), "Off");
}

TEST_F(FieldTextsTest, FunctionValuesAsTheWindowShowsThem) {
    // These are the designed texts, and the values come from the settings struct, not from the
    // image.
    const TFunctionTexts t = CurrentFunctionTexts();
    TFunctionSettings s;
    s.Scan = 1;
    // TxTimeout's value 10 shows as "300", so the text is the list entry the value selects, not
    // the value itself.
    s.TxTimeout = 10;
    // NoChoice shows as empty text.
    s.Whisper = NoChoice;
    s.VoxInhibit = true;
    s.VoxFunction = false;
    s.VoxLevel = 7;
    const struct {
        FunctionSetting Setting;
        QString Text;
    } cases[] = {
        {FunctionSetting::Scan, "On"},
        {FunctionSetting::TxTimeout, "300"},
        {FunctionSetting::Whisper, ""},
        {FunctionSetting::VoxInhibit, LanguageTexts.Open},
        {FunctionSetting::VoxFunction, LanguageTexts.Close},
        {FunctionSetting::VoxLevel, "7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FunctionValueText(c.Setting, s, t), c.Text) << int(c.Setting);
    }
}

// Each list offers exactly the values its settings byte can take.
TEST_F(FieldTextsTest, ListsAsLongAsTheChoicesOfTheirBytes) {
    // Pairs each list with the number of values its settings byte can take.
    const struct {
        FunctionSetting Setting;
        int Choices;
    } cases[] = {
        {FunctionSetting::Squelch, FunctionChoices::Squelch},
        {FunctionSetting::SideKey, FunctionChoices::SideKey},
        {FunctionSetting::TxTimeout, FunctionChoices::TxTimeout},
        {FunctionSetting::Scan, FunctionChoices::OffOn},
        {FunctionSetting::Voice, FunctionChoices::OffOn},
        {FunctionSetting::VoiceLanguage, FunctionChoices::VoiceLanguage},
        {FunctionSetting::Alarm, FunctionChoices::OffOn},
        {FunctionSetting::FM, FunctionChoices::FM},
        {FunctionSetting::RxShape, FunctionChoices::Shape},
        {FunctionSetting::TxShape, FunctionChoices::Shape},
        {FunctionSetting::BatterySave, FunctionChoices::BatterySave},
        {FunctionSetting::Whisper, FunctionChoices::Whisper},
        {FunctionSetting::Epilogue, FunctionChoices::Shape},
    };
    // Every list must have a row, so a list added without one fails this count first.
    ASSERT_EQ(int(std::size(cases)), FunctionListCount);
    for (const auto& c : cases) {
        EXPECT_EQ(FunctionControl(c.Setting).Entries.size(), c.Choices) << FunctionControl(c.Setting).Control;
    }
}

TEST_F(FieldTextsTest, InfoTextsOfALanguageFile) {
    // Only the window caption, Label1 and Label3 are set, so Band and WriteTime keep their
    // designed texts.
    UseLanguageFile("[fInfoMsg]\nfInfoMsg.Caption=Radio\nLabel1.Caption=Model\nLabel3.Caption=Serial\n");
    const TInfoTexts t = CurrentInfoTexts();
    EXPECT_EQ(t.Caption, "Radio");
    EXPECT_EQ(t.Model, "Model");
    EXPECT_EQ(t.Band, "Frequency[MHz]");
    EXPECT_EQ(t.Serial, "Serial");
    EXPECT_EQ(t.WriteTime, "Write Time");
    ALL.LanguageIndex = 0;
    EXPECT_EQ(CurrentInfoTexts().Model, "Model Type");
}

} // namespace
