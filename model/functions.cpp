// Decoding, encoding, new-image values and normalisation of the function settings bytes.
#include "functions.h"

#include <algorithm>

namespace {

using namespace FunctionByte;

// The bytes StoreNewFunctionSettings copies, in image order from offset 304 (Voice) to 323
// (TxTimeout). The static_assert below ties the table length to those offsets, so moving or adding
// a settings byte stops the build until this table follows.
constexpr std::array<std::uint8_t, ImageMap::SettingsSize> NewImageSettings = {
    1, 1, 0, 0, 5, 1, 1, 1, 0, 1, 0xFF, 0xFF, 0xFF, 1, 3, 0xFF, 1, 5, 1, 6};
static_assert(ImageMap::SettingsArea == Voice && ImageMap::SettingsSize == TxTimeout - Voice + 1);

// A byte as a list position: any value at or past count reads as NoChoice, e.g. 2 in an OffOn list
// or FF in any list. Bytes are never negative, so no lower bound is checked.
int Choice(int value, int count) {
    return value < count ? value : NoChoice;
}

// A list without a choice is stored as FF.
std::uint8_t Position(int choice) {
    return choice < 0 ? 0xFF : std::uint8_t(choice);
}

// Only the low four bits are kept. NoChoice becomes F, which no shape list holds, so Decode reads
// it back as NoChoice.
std::uint8_t Nibble(int choice) {
    return choice < 0 ? 0x0F : std::uint8_t(choice & 0x0F);
}

std::uint8_t Switch(bool on) {
    return on ? 1 : 0;
}

} // namespace

TFunctionSettings DecodeFunctionSettings(const TRadioImage& im) {
    TFunctionSettings s;
    s.Voice = Choice(im[Voice], FunctionChoices::OffOn);
    s.VoiceLanguage = Choice(im[VoiceLanguage], FunctionChoices::VoiceLanguage);
    s.Scan = Choice(im[Scan], FunctionChoices::OffOn);
    s.VoxFunction = im[VoxFunction] == 1;
    // Byte plus 1, held to 1..9: 0 reads as level 1, 8 as 9, and FF (256) also as 9.
    s.VoxLevel = std::clamp(im[VoxLevel] + 1, VoxLevelMin, VoxLevelMax);
    s.VoxInhibit = im[VoxInhibit] == 1;
    s.LowVolInhibit = im[LowVolInhibit] == 1;
    s.HighVolInhibit = im[HighVolInhibit] == 1;
    s.Alarm = Choice(im[Alarm], FunctionChoices::OffOn);
    s.FM = Choice(im[FM], FunctionChoices::FM);
    // Byte 21 gives RxShape 1 and TxShape 2. A nibble of 3..F reads as NoChoice.
    s.RxShape = Choice(im[Shape] & 0x0F, FunctionChoices::Shape);
    s.TxShape = Choice(im[Shape] >> 4, FunctionChoices::Shape);
    s.Epilogue = Choice(im[Epilogue], FunctionChoices::Shape);
    s.BatterySave = Choice(im[BatterySave], FunctionChoices::BatterySave);
    s.Whisper = Choice(im[Whisper], FunctionChoices::Whisper);
    s.ClewVoice = (im[ClewVoice] & 1) == 1;
    s.Squelch = Choice(im[Squelch], FunctionChoices::Squelch);
    s.SideKey = Choice(im[SideKey], FunctionChoices::SideKey);
    s.TxTimeout = Choice(im[TxTimeout], FunctionChoices::TxTimeout);
    return s;
}

void EncodeFunctionSettings(const TFunctionSettings& s, TRadioImage& im) {
    im[Voice] = Position(s.Voice);
    im[VoiceLanguage] = Position(s.VoiceLanguage);
    im[Scan] = Position(s.Scan);
    im[VoxFunction] = Switch(s.VoxFunction);
    // Level 5 is stored as 4. The level is taken as already in 1..9.
    im[VoxLevel] = std::uint8_t(s.VoxLevel - 1);
    im[VoxInhibit] = Switch(s.VoxInhibit);
    im[LowVolInhibit] = Switch(s.LowVolInhibit);
    im[HighVolInhibit] = Switch(s.HighVolInhibit);
    im[Alarm] = Position(s.Alarm);
    im[FM] = Position(s.FM);
    // TxShape NoChoice with RxShape 1 gives F1.
    im[Shape] = std::uint8_t(Nibble(s.TxShape) << 4 | Nibble(s.RxShape));
    im[Epilogue] = Position(s.Epilogue);
    im[BatterySave] = Position(s.BatterySave);
    im[Whisper] = Position(s.Whisper);
    // Only bit 0 changes: 86 with the switch on becomes 87.
    im[ClewVoice] = std::uint8_t((im[ClewVoice] & 0xFE) | Switch(s.ClewVoice));
    im[Squelch] = Position(s.Squelch);
    im[SideKey] = Position(s.SideKey);
    im[TxTimeout] = Position(s.TxTimeout);
}

void StoreNewFunctionSettings(TRadioImage& im) {
    // Overwrites all 20 bytes, including 314 and 315, which Encode leaves alone.
    std::copy(NewImageSettings.begin(), NewImageSettings.end(), im.begin() + ImageMap::SettingsArea);
}

void NormalizeFunctionSettings(TRadioImage& im) {
    // Masking keeps bit 0, so FF becomes 1 and 2 becomes 0. A stray value turns into a valid
    // position rather than a default.
    for (int off : {Voice, VoiceLanguage, Scan, VoxFunction}) {
        im[std::size_t(off)] &= 1;
    }
    // A VOX byte outside 0..8 becomes 4, which decodes as level 5.
    im[VoxLevel] = ClampByte(im[VoxLevel], 0, VoxLevelMax - 1, 4);
    for (int off : {VoxInhibit, LowVolInhibit, HighVolInhibit, Alarm, FM}) {
        im[std::size_t(off)] &= 1;
    }
    constexpr std::uint8_t lastShape = FunctionChoices::Shape - 1;
    // Each nibble is held to 0..2 on its own. 2F becomes 20, and 3F becomes 00.
    const std::uint8_t low = ClampByte(im[Shape] & 0x0F, 0, lastShape, 0);
    const std::uint8_t high = ClampByte(std::uint8_t(im[Shape] >> 4), 0, lastShape, 0);
    im[Shape] = std::uint8_t(high << 4 | low);
    im[Epilogue] = ClampByte(im[Epilogue], 0, lastShape, 0);
    im[BatterySave] = ClampByte(im[BatterySave], 0, FunctionChoices::BatterySave - 1, 4);
    im[Squelch] = ClampByte(im[Squelch], 0, FunctionChoices::Squelch - 1, 5);
    im[SideKey] = ClampByte(im[SideKey], 0, FunctionChoices::SideKey - 1, 1);
    // The radio takes time-outs up to 30 steps, more than the window's list offers.
    im[TxTimeout] = ClampByte(im[TxTimeout], 0, 30, 6);
}
