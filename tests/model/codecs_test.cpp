// Frequency and tone codecs, raster snap, range check and tone-text normalisation.
#include "model/codecs.h"
#include "model/state.h"
#include "model/tones.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <limits>

namespace {

// Wraps an optional four-byte frequency in a QByteArray so that EXPECT_EQ can compare it and print
// it. A refused conversion becomes the text "none", which is the marker the case tables use for a
// refusal.
QByteArray Bytes(const std::optional<TFreqBytes>& b) {
    return b ? QByteArray(reinterpret_cast<const char*>(b->data()), 4) : QByteArray("none");
}
// Does the same for a two-byte tone word, again turning a refusal into "none".
QByteArray Bytes(const std::optional<TToneBytes>& b) {
    return b ? QByteArray(reinterpret_cast<const char*>(b->data()), 2) : QByteArray("none");
}

// Restores the C locale whatever a test sets.
class CodecTest : public ::testing::Test {
protected:
    // Both SetUp and TearDown set the C locale, so a test that switches to a comma decimal
    // separator cannot change how the following tests format or parse numbers.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// Text is what a user types. Hex is the four expected bytes, written in the order they sit in the
// image.
struct FreqCase {
    const char* Text;
    const char* Hex; // storage order, or "none"
};

// The frequency is scaled to eight decimal digits and packed two digits per byte, starting from
// the low end. 446.00625 gives 44600625, which is stored as 25 06 60 44. Empty text or a bare unit
// gives FFFFFFFF, meaning no frequency. 1000 needs a ninth digit, so it is refused, as are
// negatives. 446.006245 scales to 44600624.5 and rounds up to ...25.
TEST_F(CodecTest, FreqToBcdEncodesPackedDecimalLeastSignificantPairFirst) {
    const FreqCase cases[] = {
        {"446.00625", "25066044"},
        {"146.52", "00206514"},
        {"462.5625", "50622546"},
        {"136.0", "00006013"},
        {"136", "00006013"},
        {"446.00625MHz", "25066044"},
        {"", "FFFFFFFF"},
        {"MHz", "FFFFFFFF"},
        {"0", "00000000"},
        {"999.99999", "99999999"},
        {"446.006245", "25066044"}, // exact half rounds away from zero
        {"446.0062449", "24066044"},
        {"1000", "none"},
        {"-1", "none"},
        {"abc", "none"},
        {"4.4.6", "none"},
    };
    // The "none" marker is compared as literal text. Every other entry is decoded from hex into
    // raw bytes first. c.Text is streamed so that a failure names its input.
    for (const auto& c : cases) {
        const QByteArray expected =
            QByteArray(c.Hex) == "none" ? QByteArray("none") : QByteArray::fromHex(c.Hex);
        EXPECT_EQ(Bytes(FreqToBcd(QString::fromLatin1(c.Text))), expected) << c.Text;
    }
}

// DecodeFreq reverses the packing: 25 06 60 44 reads as 446.00625. If any nibble holds A–F, in any
// byte, the whole value becomes -1.0, the absent marker.
TEST_F(CodecTest, DecodeFreqReadsDigitsAndTreatsHexLettersAsAbsent) {
    const struct {
        const char* Hex;
        double Mhz;
    } cases[] = {
        {"25066044", 446.00625}, {"00206514", 146.52}, {"00000000", 0.0},  {"99999999", 999.99999},
        {"FFFFFFFF", -1.0},      {"000A6044", -1.0},   {"0000600A", -1.0}, {"0000F013", -1.0},
    };
    for (const auto& c : cases) {
        const QByteArray b = QByteArray::fromHex(c.Hex);
        EXPECT_DOUBLE_EQ(DecodeFreq(reinterpret_cast<const std::uint8_t*>(b.constData())), c.Mhz) << c.Hex;
    }
}

// Each text is written with five decimals, the form FreqText produces, so text to bytes to double
// to text must return the same string. "0.01000" checks that leading zeros survive the trip.
TEST_F(CodecTest, FrequencyTextsRoundTripThroughTheBytes) {
    for (const char* text : {"446.00625", "146.52000", "462.56250", "136.00000", "0.01000", "74.75000"}) {
        const auto bytes = FreqToBcd(QString::fromLatin1(text));
        ASSERT_TRUE(bytes);
        EXPECT_EQ(FreqText(DecodeFreq(bytes->data())), QString::fromLatin1(text));
    }
}

TEST_F(CodecTest, ToneToBcdEncodesCtcssAndDcs) {
    const struct {
        const char* Text;
        const char* Hex;
    } cases[] = {
        {"67.0", "7006"},  {"67.0Hz", "7006"}, {"100.0", "0010"}, {"250.3", "0325"}, {"88", "8008"},
        {"D023N", "2380"}, {"D023I", "23C0"},  {"D023n", "2380"}, {"D754i", "54C7"}, {"", "FFFF"},
        {"Hz", "FFFF"},    {"D23N", "none"},   {"D023X", "none"}, {"abc", "none"},   {"10000", "none"},
    };
    for (const auto& c : cases) {
        const QByteArray expected =
            QByteArray(c.Hex) == "none" ? QByteArray("none") : QByteArray::fromHex(c.Hex);
        EXPECT_EQ(Bytes(ToneToBcd(QString::fromLatin1(c.Text))), expected) << c.Text;
    }
}

// The word is read with the low byte first. FF in the high byte, or a hex letter in a CTCSS digit,
// reads as an empty string. 9999 gives 999.9, the largest CTCSS value.
TEST_F(CodecTest, DecodeToneReadsWordsLowByteFirst) {
    const struct {
        const char* Hex;
        const char* Text;
    } cases[] = {
        {"7006", "67.0"}, {"0325", "250.3"}, {"2380", "D023N"}, {"54C7", "D754I"}, {"FFFF", ""},
        {"70FF", ""},     {"001A", ""},      {"0000", "0.0"},   {"9999", "999.9"}, {"BC8A", "DABCN"},
    };
    for (const auto& c : cases) {
        const QByteArray b = QByteArray::fromHex(c.Hex);
        EXPECT_EQ(DecodeTone(reinterpret_cast<const std::uint8_t*>(b.constData())),
                  QString::fromLatin1(c.Text))
            << c.Hex;
    }
}

// A number is held to 30.0..290.0 and rounded to one decimal, so 12 becomes 30.0 and 88.55 becomes
// 88.6. Any other text must be a DCS code from the table, with the d and the suffix upper-cased.
// Otherwise it becomes D777N; D083N is well formed but not listed, so it too becomes D777N.
TEST_F(CodecTest, NormaliseToneTextClampsNumbersAndChecksDcsForm) {
    const struct {
        const char* In;
        const char* Out;
    } cases[] = {
        {"", ""},           {"12", "30.0"},     {"300", "290.0"},   {"88.5", "88.5"},   {"6.7.0", "290.0"},
        {"30", "30.0"},     {"290", "290.0"},   {"88.55", "88.6"},  {"D023N", "D023N"}, {"D023n", "D023N"},
        {"D754I", "D754I"}, {"D083N", "D777N"}, {"D23N", "D777N"},  {"X", "D777N"},     {"d023n", "D023N"},
        {"D023X", "D777N"}, {".5", "D777N"},    {"d754i", "D754I"}, {"d083n", "D777N"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormaliseToneText(QString::fromLatin1(c.In)), QString::fromLatin1(c.Out)) << c.In;
    }
}

TEST_F(CodecTest, SnapToStepCutsDownToTheFiveKilohertzRaster) {
    TRadioState s;
    s.StepSize = 500;
    s.StepSizeAlt = 625;
    const struct {
        double In;
        double Out;
    } cases[] = {
        {446.00625, 446.00625}, {146.52, 146.52},  {446.007, 446.005},
        {446.00624, 446.005},   {150.0025, 150.0}, {462.5625, 462.5625},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(SnapToStep(s, c.In), c.Out) << c.In;
    }
}

// Keeps every message and the entry text it names, in call order, so a case can compare the whole
// sequence.
class Recorder : public FrequencyReporter {
public:
    void Report(FreqMessage m, const QString& entry) override {
        Seen.push_back(m);
        Entries.push_back(entry);
    }
    std::vector<FreqMessage> Seen;
    QStringList Entries;
};

// A typed frequency outside what the model can use, or one that is no number, is refused; one
// outside the band is kept with a warning. Nothing is ever moved to a band edge.
TEST_F(CodecTest, CheckFrequencyTextRefusesWhatTheModelCannotUseAndWarnsOutsideTheBand) {
    // Model limits are 300..650 and the band is 400..470, and all four edges count as inside.
    // Outside the model range gives ErrRange and no value. Inside the model but outside the band
    // gives OutRange and keeps the value, so 650 and 300 warn. Text that does not parse gives
    // NotANumber. Huge values such as 1e308 fall under ErrRange.
    TRadioState s;
    s.ModelFreqMin = 300;
    s.ModelFreqMax = 650;
    s.BandLow = 400;
    s.BandHigh = 470;
    using M = FreqMessage;
    const struct {
        const char* In;
        std::optional<double> Out;
        std::vector<FreqMessage> Messages;
    } cases[] = {
        {"700", std::nullopt, {M::ErrRange}},
        {"200", std::nullopt, {M::ErrRange}},
        {"446123456", std::nullopt, {M::ErrRange}},
        {"1e308", std::nullopt, {M::ErrRange}},
        {"44.6.1", std::nullopt, {M::NotANumber}},
        {"abc", std::nullopt, {M::NotANumber}},
        {"480", 480, {M::OutRange}},
        {"350", 350, {M::OutRange}},
        {"446", 446, {}},
        {" 446.00625 ", 446.00625, {}},
        {"470", 470, {}},
        {"400", 400, {}},
        {"650", 650, {M::OutRange}},
        {"300", 300, {M::OutRange}},
        {"650.00001", std::nullopt, {M::ErrRange}},
    };
    for (const auto& c : cases) {
        Recorder r;
        EXPECT_EQ(CheckFrequencyText(s, QString::fromLatin1(c.In), &r), c.Out) << c.In;
        EXPECT_EQ(r.Seen, c.Messages) << c.In;
        // Only cases that report something are checked here. The reported entry is the input with
        // its surrounding spaces trimmed.
        if (!r.Entries.isEmpty()) {
            EXPECT_EQ(r.Entries.first(), QString::fromLatin1(c.In).trimmed())
                << "the message names the entry";
        }
    }
    // The numeric form applies the same limits, and a null reporter is accepted without any
    // message being sent.
    EXPECT_EQ(CheckFrequency(s, 700, nullptr), std::nullopt);
    EXPECT_EQ(CheckFrequency(s, 480, nullptr), 480.0);
}

// Under a German locale, output uses a comma and input accepts one. A full stop is still read as
// the decimal point, so "1.446" encodes 1.446 MHz as 00 46 14 00, not 1446.
TEST_F(CodecTest, TextsFollowTheLocaleDecimalSeparator) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FreqText(446.00625), QStringLiteral("446,00625"));
    EXPECT_EQ(Bytes(FreqToBcd(QStringLiteral("446,00625"))), QByteArray::fromHex("25066044"));
    // A full stop is still understood, and never taken as a group separator.
    EXPECT_EQ(Bytes(FreqToBcd(QStringLiteral("446.00625"))), QByteArray::fromHex("25066044"));
    EXPECT_EQ(Bytes(FreqToBcd(QStringLiteral("1.446"))), QByteArray::fromHex("00461400"));
    // The tone word 67.0 in its stored byte order, decoded with the locale's comma.
    const std::uint8_t tone[] = {0x70, 0x06};
    EXPECT_EQ(DecodeTone(tone), QStringLiteral("67,0"));
    EXPECT_EQ(Bytes(ToneToBcd(QStringLiteral("67,0"))), QByteArray::fromHex("7006"));
    EXPECT_EQ(NormaliseToneText(QStringLiteral("12")), QStringLiteral("30,0"));
    EXPECT_EQ(ToneChoiceList(ToneSourceList(QStringLiteral("None"))).at(1), QStringLiteral("67,0"));
}

// Any double at all, as a fuzzer or a careless caller may pass: no overflow, no garbage digits.
TEST_F(CodecTest, FormatDecimalAndRoundScaledTakeAnyDouble) {
    // Each case feeds one double to both functions. RoundScaled multiplies by ten to the power of
    // Decimals and rounds half away from zero, so -0.05 at one decimal gives -1. It saturates at
    // the long long limits: 9.3e13 × 1e5 = 9.3e18 exceeds the maximum, while 9.2e18 fits. NaN
    // gives 0. Negative decimals act as 0, and 40 decimals print only 17.
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr long long most = std::numeric_limits<long long>::max();
    constexpr long long least = std::numeric_limits<long long>::min();
    const struct {
        double Value;
        int Decimals;
        const char* Text;
        long long Scaled;
    } cases[] = {
        {446.00625, 5, "446.00625", 44600625},
        {-0.05, 1, "-0.1", -1},
        {9.2e13, 5, "92000000000000.00000", 9200000000000000000},
        {9.3e13, 5, "93000000000000.00000", most},
        {-9.3e13, 5, "-93000000000000.00000", least},
        {1e22, 1, "10000000000000000000000.0", most},
        {-1e22, 0, "-10000000000000000000000", least},
        {inf, 5, "inf", most},
        {-inf, 1, "-inf", least},
        {std::numeric_limits<double>::quiet_NaN(), 5, "nan", 0},
        {1.5, -3, "2", 2},
        {0.1, 40, "0.10000000000000000", 10000000000000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDecimal(c.Value, c.Decimals), QLatin1String(c.Text)) << c.Value << " " << c.Decimals;
        EXPECT_EQ(RoundScaled(c.Value, c.Decimals), c.Scaled) << c.Value << " " << c.Decimals;
    }
    // 1e300 with two decimals prints all 301 integer digits, a point and two decimals (304
    // characters), with no exponent form.
    EXPECT_EQ(FormatDecimal(1e300, 2).size(), 301 + 3);
}

TEST_F(CodecTest, HexHelpers) {
    // HexToInt needs the whole string to be hex, so an empty string or "1G" gives nullopt.
    // HexToByte takes only the first two digits ("07E8" gives 0x07). HasHexLetter counts capital
    // A–F only.
    EXPECT_EQ(HexToInt(QStringLiteral("7E8")), 0x7E8);
    EXPECT_EQ(HexToInt(QStringLiteral("ff")), 0xFF);
    EXPECT_EQ(HexToInt(QString()), std::nullopt);
    EXPECT_EQ(HexToInt(QStringLiteral("1G")), std::nullopt);
    EXPECT_EQ(HexToByte(QStringLiteral("07E8")), 0x07);
    EXPECT_EQ(HexToByte(QStringLiteral("E8")), 0xE8);
    EXPECT_TRUE(HasHexLetter(QStringLiteral("000A6044")));
    EXPECT_FALSE(HasHexLetter(QStringLiteral("44600625")));
    EXPECT_FALSE(HasHexLetter(QStringLiteral("abcdef"))); // only capitals count
}

TEST_F(CodecTest, ToneListHoldsNoneThirtyNineTonesAndTwiceEightyThreeCodes) {
    const QStringList list = ToneChoiceList(ToneSourceList(QStringLiteral("None")));
    ASSERT_EQ(list.size(), 206);
    EXPECT_EQ(list.at(0), QStringLiteral("None"));
    EXPECT_EQ(list.at(1), QStringLiteral("67.0"));
    EXPECT_EQ(list.at(39), QStringLiteral("250.3"));
    EXPECT_EQ(list.at(40), QStringLiteral("D023N"));
    EXPECT_EQ(list.at(122), QStringLiteral("D754N"));
    EXPECT_EQ(list.at(123), QStringLiteral("D023I"));
    EXPECT_EQ(list.at(205), QStringLiteral("D754I"));
    for (const char* absent : {"206.5", "229.1", "254.1", "D525N", "D645I"}) {
        EXPECT_FALSE(list.contains(QLatin1String(absent))) << absent;
    }
    EXPECT_EQ(CtcssTable().size(), 42u);
    EXPECT_EQ(DcsTable().size(), 85u);
}

} // namespace
