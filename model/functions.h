// The function settings record: image offsets 304..323, each byte's place and meaning.
#pragma once

#include "image.h"

// Image offsets of the settings bytes (radio address = image offset - 16).
namespace FunctionByte {
constexpr int Voice = 304;          // 0 Off, 1 On
constexpr int VoiceLanguage = 305;  // 0 English, 1 Chinese
constexpr int Scan = 306;           // 0 Off, 1 On
constexpr int VoxFunction = 307;    // switch
constexpr int VoxLevel = 308;       // level minus 1
constexpr int VoxInhibit = 309;     // switch
constexpr int LowVolInhibit = 310;  // switch
constexpr int HighVolInhibit = 311; // switch
constexpr int Alarm = 312;          // 0 Off, 1 On
constexpr int FM = 313;             // 0 Interdict, 1 Turn on
// 314 and 315 are not interpreted.
constexpr int Shape = 316;       // low nibble RX shape, high nibble TX shape: 0 OFF, 1 Type-1, 2 Type-2
constexpr int Epilogue = 317;    // 0 OFF, 1 Type-1, 2 Type-2
constexpr int BatterySave = 318; // 0 OFF, 1 1:1, ... 4 1:4
constexpr int Whisper = 319;     // 0 On, 1 Off
constexpr int ClewVoice = 320;   // bit 0 a switch; bits 1..7 not interpreted
constexpr int Squelch = 321;     // 0..9
constexpr int SideKey = 322;     // 0 Off, 1 Monmome, 2 H/L Power, 3 Alarm
constexpr int TxTimeout = 323;   // position n: 30 x n seconds, 0 Off
} // namespace FunctionByte

// How many values each choice offers: its positions are 0..count - 1.
namespace FunctionChoices {
constexpr int OffOn = 2; // Voice, Scan, Alarm
constexpr int VoiceLanguage = 2;
constexpr int FM = 2;
constexpr int Shape = 3; // RX shape, TX shape, Epilogue
constexpr int BatterySave = 5;
constexpr int Whisper = 2;
constexpr int Squelch = 10;
constexpr int SideKey = 4;
constexpr int TxTimeout = 11;
} // namespace FunctionChoices

constexpr int VoxLevelMin = 1;
constexpr int VoxLevelMax = 9;

// A choice whose byte holds no position of its list.
constexpr int NoChoice = -1;

// The settings as the function settings window holds them.
struct TFunctionSettings {
    // Choices: the position in the choice's list, or NoChoice.
    int Voice = NoChoice;
    int VoiceLanguage = NoChoice;
    int Scan = NoChoice;
    int Alarm = NoChoice;
    int FM = NoChoice;
    int RxShape = NoChoice;
    int TxShape = NoChoice;
    int Epilogue = NoChoice;
    int BatterySave = NoChoice;
    int Whisper = NoChoice;
    int Squelch = NoChoice;
    int SideKey = NoChoice;
    int TxTimeout = NoChoice;
    // Switches.
    bool VoxFunction = false;
    bool VoxInhibit = false;
    bool LowVolInhibit = false;
    bool HighVolInhibit = false;
    bool ClewVoice = false;
    int VoxLevel = VoxLevelMin; // 1..9

    bool operator==(const TFunctionSettings&) const = default;
};

// Reads the settings bytes. A byte beyond its choice's list reads as NoChoice; a switch is on only
// for the exact value 1 (bit 0 alone for ClewVoice); the VOX level is the byte plus 1, held to 1..9.
TFunctionSettings DecodeFunctionSettings(const TRadioImage& image);

// Writes every settings byte from `settings`, so that one change also rewrites the others: a
// NoChoice as FF (F in a shape's nibble), a switch as 1 or 0, the VOX level minus 1. Bytes 314
// and 315 and bits 1..7 of byte 320 keep their values.
void EncodeFunctionSettings(const TFunctionSettings& settings, TRadioImage& image);

// The settings bytes of a new, empty radio. Bytes 316 and 319 are FF, which no list holds.
void StoreNewFunctionSettings(TRadioImage& image);

// Forces the settings bytes into the ranges the radio accepts; 314, 315, 319 and 320 are left alone.
void NormalizeFunctionSettings(TRadioImage& image);
