// The function settings record: what each byte reads as, and what a store writes back.
#include "model/functions.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

// Fills the image with 0xFF before the new settings are stored. Any settings byte that the store
// leaves alone stays FF, which reads as NoChoice.
TRadioImage NewImage() {
    TRadioImage im;
    im.fill(0xFF);
    StoreNewFunctionSettings(im);
    return im;
}

// Renders the settings area as spaced upper-case hex, so a whole-record mismatch is readable in
// the failure message.
QByteArray Settings(const TRadioImage& im) {
    return QByteArray(reinterpret_cast<const char*>(im.data()) + ImageMap::SettingsArea,
                      ImageMap::SettingsSize)
        .toHex(' ')
        .toUpper();
}

// The hex must give exactly SettingsSize bytes. ASSERT inside a void helper ends only the helper,
// so the calling test goes on.
void SetSettings(TRadioImage& im, const char* hex) {
    const QByteArray b = QByteArray::fromHex(hex);
    ASSERT_EQ(b.size(), ImageMap::SettingsSize);
    std::copy(b.begin(), b.end(), im.begin() + ImageMap::SettingsArea);
}

TEST(FunctionSettings, NewImageReadsAsTheWindowShowsIt) {
    const TFunctionSettings s = DecodeFunctionSettings(NewImage());
    EXPECT_EQ(s.Voice, 1);
    EXPECT_EQ(s.VoiceLanguage, 1);
    EXPECT_EQ(s.Scan, 0);
    EXPECT_FALSE(s.VoxFunction);
    EXPECT_EQ(s.VoxLevel, 6);
    EXPECT_TRUE(s.VoxInhibit);
    EXPECT_TRUE(s.LowVolInhibit);
    EXPECT_TRUE(s.HighVolInhibit);
    EXPECT_EQ(s.Alarm, 0);
    EXPECT_EQ(s.FM, 1);
    EXPECT_EQ(s.RxShape, NoChoice) << "FF: no entry of the list";
    EXPECT_EQ(s.TxShape, NoChoice);
    EXPECT_EQ(s.Epilogue, 1);
    EXPECT_EQ(s.BatterySave, 3);
    EXPECT_EQ(s.Whisper, NoChoice);
    EXPECT_TRUE(s.ClewVoice);
    EXPECT_EQ(s.Squelch, 5);
    EXPECT_EQ(s.SideKey, 1);
    EXPECT_EQ(s.TxTimeout, 6);
}

// Each string covers the 20 settings bytes. The expected values follow the field order of
// TFunctionSettings, so a reordered struct changes every case.
TEST(FunctionSettings, BytesTheListsDoNotHold) {
    const struct {
        const char* Bytes;
        TFunctionSettings Expected;
    } cases[] = {
        // Switches are on only for 1; bit 0 alone counts for Clew Voice.
        {"02 02 02 02 08 02 FE 03 02 02 00 00 21 03 05 02 FE 0A 04 0B",
         {NoChoice, NoChoice, NoChoice, NoChoice, NoChoice, 1, 2, NoChoice, NoChoice, NoChoice, NoChoice,
          NoChoice, NoChoice, false, false, false, false, false, 9}},
        // The level is held to 1..9; shapes read nibble by nibble.
        {"00 00 01 01 FF 01 01 01 01 00 00 00 F2 02 04 01 03 09 03 0A",
         {0, 0, 1, 1, 0, 2, NoChoice, 2, 4, 1, 9, 3, 10, true, true, true, true, true, 9}},
        {"01 01 00 00 00 00 00 00 00 01 00 00 3F 00 00 00 00 00 00 00",
         {1, 1, 0, 0, 1, NoChoice, NoChoice, 0, 0, 0, 0, 0, 0, false, false, false, false, false, 1}},
    };
    for (const auto& c : cases) {
        TRadioImage im = NewImage();
        SetSettings(im, c.Bytes);
        EXPECT_EQ(DecodeFunctionSettings(im), c.Expected) << c.Bytes;
    }
}

// Bytes 314 and 315 are set to 12 34 so the test can show that a store leaves them untouched.
TEST(FunctionSettings, AStoreRewritesEveryByteButTheOnesItDoesNotOwn) {
    TRadioImage im = NewImage();
    im[314] = 0x12;
    im[315] = 0x34;
    TFunctionSettings s = DecodeFunctionSettings(im);
    s.Scan = 1;
    EncodeFunctionSettings(s, im);
    EXPECT_EQ(Settings(im), "01 01 01 00 05 01 01 01 00 01 12 34 FF 01 03 FF 01 05 01 06")
        << "lists without a choice are stored as FF, 314 and 315 are left alone";

    // Values the lists do not hold come back as FF; bits 1..7 of 320 stay.
    SetSettings(im, "01 01 00 02 05 01 01 01 00 01 12 34 35 01 03 FF FE 05 01 0F");
    // Here the shape byte holds 0x35, byte 320 holds FE and the last byte holds 0F, none of which
    // the lists accept. Only ClewVoice is changed before storing; the store then writes all three
    // back as FF.
    s = DecodeFunctionSettings(im);
    s.ClewVoice = true;
    EncodeFunctionSettings(s, im);
    EXPECT_EQ(Settings(im), "01 01 00 00 05 01 01 01 00 01 12 34 FF 01 03 FF FF 05 01 FF");

    // A shape with a choice keeps it in its nibble beside the other's F.
    s.RxShape = 2;
    EncodeFunctionSettings(s, im);
    EXPECT_EQ(im[FunctionByte::Shape], 0xF2);
    s.ClewVoice = false;
    // Switching Clew Voice off clears only bit 0, so FF becomes FE. The lowest VOX level is stored
    // as 0.
    s.VoxLevel = VoxLevelMin;
    EncodeFunctionSettings(s, im);
    EXPECT_EQ(im[FunctionByte::ClewVoice], 0xFE);
    EXPECT_EQ(im[FunctionByte::VoxLevel], 0);
}

// Reading and then storing a new image must give back the same bytes, so decode and encode agree
// on every default.
TEST(FunctionSettings, ANewImageReadAndStoredIsUnchanged) {
    TRadioImage im = NewImage();
    const TRadioImage before = im;
    EncodeFunctionSettings(DecodeFunctionSettings(im), im);
    EXPECT_EQ(im, before);
}

} // namespace
