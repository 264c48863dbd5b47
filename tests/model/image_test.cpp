// The whole-image operations: new image, model bytes, settings normalisation, write-time record.
#include "model/catalogue.h"
#include "model/image.h"
#include "model/state.h"

#include <gtest/gtest.h>

namespace {

class ImageTest : public ::testing::Test {
protected:
    // Registers the band and model catalogues, then selects model code 247, before each test, so
    // that S holds a band and model bytes.
    void SetUp() override {
        RegisterBands(Bands);
        RegisterModels(Models);
        SelectModel(S, Models, Bands, 247, true); // UHF, "400 - 470MHz"
    }
    // Returns a writable reference to one image byte, so a case can plant a value or read one
    // back.
    std::uint8_t& At(int offset) { return S.RadioImage[std::size_t(offset)]; }

    TFrqList Bands;
    TMacList Models;
    TRadioState S;
};

TEST_F(ImageTest, ResetImageBuildsTheNewRadioImage) {
    S.RadioImage.fill(0x33);
    S.NewPasswordSet = true;
    // A fixed date keeps the expected write-time bytes stable. Filling with 0x33 first shows which
    // bytes the reset touches.
    ResetImage(S, Bands, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));

    const QByteArray settings = QByteArray::fromHex("01010000050101010001FFFFFF0103FF01050106");
    for (int i = 0; i < 304; ++i) {
        ASSERT_EQ(At(i), 0xFF) << i;
    }
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(At(304 + i), std::uint8_t(settings[i])) << 304 + i;
    }
    // The model bytes at 336 are five letters, then the band code 247 at 341, then two zero bytes.
    const std::uint8_t model[] = {0x50, 0x54, 0x4B, 0x50, 0x49, 247, 0, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(At(336 + i), model[i]) << 336 + i;
    }
    // The year is stored low byte first (2024 = 0x07E8 gives E8 07), followed by month, day, hour,
    // minute and second.
    const std::uint8_t time[] = {0xE8, 0x07, 5, 6, 7, 8, 9};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(At(368 + i), time[i]) << 368 + i;
    }
    for (int off : {324, 335, 344, 352, 367, 375, 383, 384, 431}) {
        EXPECT_EQ(At(off), 0xFF) << off;
    }
    for (int off = 432; off < 448; ++off) {
        EXPECT_EQ(At(off), 0x33) << "beyond 431 nothing changes: " << off;
    }
    EXPECT_FALSE(S.NewPasswordSet);
}

// "400-470MHz", without spaces, matches no listed band text, so the band byte gets code 253, the
// first code, rather than 247.
TEST_F(ImageTest, StoreModelBytesUsesTheFirstCodeForAnUnlistedBand) {
    S.BandText = QStringLiteral("400-470MHz");
    StoreModelBytes(S, Bands);
    EXPECT_EQ(At(341), 253);
    EXPECT_EQ(At(336), 0x50);
    EXPECT_EQ(At(340), 'I');
}

TEST_F(ImageTest, NormalizeSettingsForcesEveryByteIntoRange) {
    const struct {
        int Offset;
        std::uint8_t In;
        std::uint8_t Out;
    } cases[] = {
        {304, 0xFE, 0},    {304, 0x03, 1}, {307, 0xFF, 1},    {308, 9, 4},       {308, 8, 8},
        {309, 2, 0},       {313, 0x81, 1}, {316, 0x35, 0},    {316, 0x21, 0x21}, {316, 0xF2, 0x02},
        {316, 0x3F, 0x00}, {316, 0xFF, 0}, {317, 3, 0},       {317, 2, 2},       {318, 5, 4},
        {318, 0, 0},       {321, 10, 5},   {321, 9, 9},       {322, 4, 1},       {323, 31, 6},
        {323, 25, 25},     {323, 30, 30},  {314, 0xFF, 0xFF}, {315, 0xFF, 0xFF}, {319, 0xFF, 0xFF},
        {320, 0xFF, 0xFF},
    };
    // The image is reset before each case so only one byte is off-range. The cases show that a
    // value out of range takes a fixed default, for example 9 at 308 becomes 4. Byte 316 is
    // checked nibble by nibble, and 314, 315, 319 and 320 keep their FF.
    for (const auto& c : cases) {
        ResetImage(S, Bands, QDateTime::currentDateTime());
        At(c.Offset) = c.In;
        NormalizeSettings(S, Bands);
        EXPECT_EQ(At(c.Offset), c.Out) << "offset " << c.Offset << " value " << int(c.In);
    }
}

TEST_F(ImageTest, NormalizeSettingsRewritesTheBandCode) {
    // A planted band code is replaced by the selected model's code 247.
    At(341) = 0x12;
    NormalizeSettings(S, Bands);
    EXPECT_EQ(At(341), 247);
}

TEST_F(ImageTest, WriteTimeRecordBothWays) {
    const struct {
        const char* Hex;
        const char* Text;
    } cases[] = {
        {"E8070506070809", "2024-05-06 07:08:09"},
        {"CF070C1F173B3B", "1999-12-31 23:59:59"},
        {"00000000000000", "0-00-00 00:00:00"},
        {"FFFFFFFFFFFFFF", "65535-255-255 255:255:255"},
    };
    // Decoding checks no ranges: FF bytes give year 65535 and 255 in every other field.
    for (const auto& c : cases) {
        const QByteArray bytes = QByteArray::fromHex(c.Hex);
        EXPECT_EQ(DecodeWriteTime(reinterpret_cast<const std::uint8_t*>(bytes.constData())),
                  QString::fromLatin1(c.Text));
    }
    // The eighth byte, AB, lies outside the seven-byte record; it shows that encoding writes only
    // seven bytes.
    std::uint8_t record[8] = {0, 0, 0, 0, 0, 0, 0, 0xAB};
    ASSERT_TRUE(EncodeWriteTime(record, QStringLiteral("2024-05-06 07:08:09")));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(record), 8), QByteArray::fromHex("E8070506070809AB"));
    // Text with a field missing or a non-digit is refused, and the record keeps the bytes from the
    // previous encode.
    EXPECT_FALSE(EncodeWriteTime(record, QStringLiteral("2024-05-06 07:08")));
    EXPECT_FALSE(EncodeWriteTime(record, QStringLiteral("20x4-05-06 07:08:09")));
    EXPECT_EQ(record[0], 0xE8) << "a refused text leaves the record alone";
}

TEST_F(ImageTest, ClampByteKeepsValuesInsideTheBounds) {
    // The arguments are the value, the lowest and highest allowed values, and the default. Any
    // value outside the range gives the default, 4 here.
    EXPECT_EQ(ClampByte(0, 0, 8, 4), 0);
    EXPECT_EQ(ClampByte(8, 0, 8, 4), 8);
    EXPECT_EQ(ClampByte(9, 0, 8, 4), 4);
    EXPECT_EQ(ClampByte(255, 0, 8, 4), 4);
    EXPECT_EQ(ClampByte(1, 2, 8, 4), 4);
}

TEST_F(ImageTest, SerialTextFiltersEveryByte) {
    // Sixteen serial bytes at 352. The hyphen and the ten NULs each become a space, while letters
    // and digits are kept.
    const QByteArray serial = QByteArray::fromHex("414231322D58") + QByteArray(10, '\0');
    std::copy(serial.begin(), serial.end(), S.RadioImage.begin() + 352);
    EXPECT_EQ(SerialText(S.RadioImage), QStringLiteral("AB12 X          "));
    EXPECT_EQ(FilterChar(0x7A), u'z');
    EXPECT_EQ(FilterChar(0xFF), u' ');
}

} // namespace
