// The model and band catalogue and the selection of the current model and band.
#include "model/catalogue.h"
#include "model/state.h"

#include <gtest/gtest.h>

namespace {

// Each test gets freshly registered band and model catalogues.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterBands(Bands);
        RegisterModels(Models);
    }
    TFrqList Bands;
    TMacList Models;
};

// With the flag false, code 0 picks model 0 and its default band text, while edges set beforehand
// stay as they were.
TEST_F(CatalogueTest, FirstSelectionTakesModelZeroWithItsDefaultBand) {
    TRadioState s;
    s.BandLow = 1;
    s.BandHigh = 2;
    SelectModel(s, Models, Bands, 0, false);
    EXPECT_EQ(s.ModelName, QStringLiteral("Quellor(UHF)"));
    EXPECT_EQ(s.ModelIdent, QStringLiteral("TKPI"));
    EXPECT_EQ(s.ChannelCount, 16);
    EXPECT_EQ(s.ModelFreqMin, 300.0);
    EXPECT_EQ(s.ModelFreqMax, 650.0);
    EXPECT_EQ(s.BandText, QStringLiteral("450 - 470MHz"));
    EXPECT_EQ(s.BandLow, 1.0) << "without the band of the code the edges are the caller's business";
    EXPECT_EQ(s.BandHigh, 2.0);
    EXPECT_EQ(s.CurrentModel, Models.Items(0));
}

// Each band code must select the model, the band text and edges, and that model's frequency range;
// codes 7 and 249 both lead to the 440 - 480MHz band of the UHF model.
TEST_F(CatalogueTest, SelectionByBandCode) {
    const struct {
        std::uint8_t Code;
        const char* Model;
        const char* Band;
        double Low, High, Min, Max;
    } cases[] = {
        {240, "Quellor(VHF)", "150 - 174MHz", 150, 174, 67, 300},
        {242, "Quellor(VHF)", "136 - 174MHz", 136, 174, 67, 300},
        {246, "Quellor(UHF)", "470 - 650MHz", 470, 650, 300, 650},
        {7, "Quellor(UHF)", "440 - 480MHz", 440, 480, 300, 650},
        {249, "Quellor(UHF)", "440 - 480MHz", 440, 480, 300, 650},
    };
    for (const auto& c : cases) {
        TRadioState s;
        SelectModel(s, Models, Bands, c.Code, true);
        // The code is streamed into each failure message so that a failing case can be told apart.
        EXPECT_EQ(s.ModelName, QLatin1String(c.Model)) << int(c.Code);
        EXPECT_EQ(s.BandText, QLatin1String(c.Band)) << int(c.Code);
        EXPECT_EQ(s.BandLow, c.Low);
        EXPECT_EQ(s.BandHigh, c.High);
        EXPECT_EQ(s.ModelFreqMin, c.Min);
        EXPECT_EQ(s.ModelFreqMax, c.Max);
    }
}

// Code 253 names a band no model claims (FindByBand of its text gives nullptr below), so the
// previous VHF model and band remain, and the edges overwritten in between are reset from the band
// text.
TEST_F(CatalogueTest, BandOfNoModelKeepsThePreviousModelAndBand) {
    TRadioState s;
    SelectModel(s, Models, Bands, 240, true);
    s.BandLow = 27; // as a data file header may have set them
    s.BandHigh = 72;
    SelectModel(s, Models, Bands, 253, true);
    EXPECT_EQ(s.ModelName, QStringLiteral("Quellor(VHF)"));
    EXPECT_EQ(s.BandText, QStringLiteral("150 - 174MHz"));
    EXPECT_EQ(s.BandLow, 150.0) << "the edges agree with the band text again";
    EXPECT_EQ(s.BandHigh, 174.0);
}

// Items beyond Count gives nullptr, FindByIdent matches case exactly, and GetNames replaces the
// list's old contents rather than appending to them.
TEST_F(CatalogueTest, Lookups) {
    EXPECT_EQ(Models.Count(), 2);
    EXPECT_EQ(Models.Items(2), nullptr);
    EXPECT_EQ(Models.FindByIdent(QStringLiteral("TKPI")), Models.Items(0));
    EXPECT_EQ(Models.FindByIdent(QStringLiteral("tkpi")), nullptr);
    EXPECT_EQ(Models.FindByIdent(QStringLiteral("XXXX")), nullptr);
    EXPECT_EQ(Models.FindByBand(QStringLiteral("216 - 223MHz")), Models.Items(1));
    EXPECT_EQ(Models.FindByBand(QStringLiteral(" 27 -  72MHz")), nullptr);
    EXPECT_EQ(Models.FindByName(QStringLiteral("Quellor(VHF)")), Models.Items(1));
    QStringList names{QStringLiteral("stale")};
    Models.GetNames(names);
    EXPECT_EQ(names, QStringList({QStringLiteral("Quellor(UHF)"), QStringLiteral("Quellor(VHF)")}));

    EXPECT_EQ(Bands.Count(), 14);
    // CodeOf needs the exact text: without the spaces, "400-470MHz" yields 253, the code whose
    // text is " 27 -  72MHz", and TextOf(0) yields the same text as 249.
    EXPECT_EQ(Bands.CodeOf(QStringLiteral("400 - 470MHz")), 247);
    EXPECT_EQ(Bands.CodeOf(QStringLiteral("400-470MHz")), 253);
    EXPECT_EQ(Bands.TextOf(249), QStringLiteral("440 - 480MHz"));
    EXPECT_EQ(Bands.TextOf(0), QStringLiteral("440 - 480MHz"));
    EXPECT_EQ(Bands.TextOf(253), QStringLiteral(" 27 -  72MHz"));
}

// The texts accepted here have a dash between the numbers and end in MHz, with extra spaces
// allowed; without a dash, without MHz, or with letters for numbers, parsing fails.
TEST_F(CatalogueTest, ParseBandText) {
    double low = -1, high = -1;
    ASSERT_TRUE(ParseBandText(QStringLiteral("400 - 470MHz"), low, high));
    EXPECT_EQ(low, 400.0);
    EXPECT_EQ(high, 470.0);
    ASSERT_TRUE(ParseBandText(QStringLiteral(" 27 -  72MHz"), low, high));
    EXPECT_EQ(low, 27.0);
    EXPECT_EQ(high, 72.0);
    EXPECT_FALSE(ParseBandText(QStringLiteral("400 470MHz"), low, high));
    EXPECT_FALSE(ParseBandText(QStringLiteral("400 - 470"), low, high));
    EXPECT_FALSE(ParseBandText(QStringLiteral("a - bMHz"), low, high));
    EXPECT_EQ(low, 27.0) << "a malformed text leaves the outputs alone";
}

} // namespace
