// The caption and value texts of the channels, the function settings and the radio information,
// as the windows show them, from the image and the language file; and a fixed English form of the
// channel texts for files that others read back.
#pragma once

#include "sectiontexts.h"

#include "model/functions.h"
#include "model/image.h"

#include <array>

#include <QList>
#include <QString>
#include <QStringList>

// The columns of the channel table, in order.
namespace ChCol {
constexpr int Number = 0;
constexpr int RxFreq = 1;
constexpr int TxFreq = 2;
constexpr int RxTone = 3;
constexpr int TxTone = 4;
constexpr int Power = 5;
constexpr int Width = 6;
constexpr int ScanAdd = 7;
constexpr int Compander = 8;
constexpr int Scrambler = 9;
constexpr int BusyLock = 10;
constexpr int Count = 11;
} // namespace ChCol

// The options bit shown in a column Power..BusyLock; -1 for the other columns.
int ColumnOptionBit(int column);

// The texts of the channel fields (section fChInfo): what the table shows besides the image.
struct TChannelTexts {
    QStringList Titles;          // one per column (BColText.0..10)
    QList<int> Widths;           // pixels at the designed 12-pixel font, one per column (BColText.11..21)
    QList<Qt::Alignment> Aligns; // horizontal, one per column (BColText.22..32: 1 left, 2 centre, 3 right)
    QStringList Power;           // index = HighPower bit (cbfsgl)
    QStringList Width;           // index = NarrowBand bit (cbkz)
    QStringList YesNo;           // index = the inverted option bit (cbHave)
    QString NoTone;              // shown for a channel without tone (cbQT.0)
    QStringList ToneChoices;     // the tone boxes' list; its first entry (cxDcts.0) means no tone
    bool FullStop = false;       // decimals with a full stop whatever the locale, as files want them
};

// The designed texts, which the channel table is built with.
TChannelTexts DesignedChannelTexts();
// The texts of a section over the designed ones, as the table takes them after applying it.
TChannelTexts ChannelTexts(const TSectionTexts& section);
// The texts the channel table shows now.
TChannelTexts CurrentChannelTexts();
// The texts of files that other programs, and this one in any language, read back (CSV, the
// clipboard): English whatever the language, decimals with a full stop whatever the locale, the
// number column headed "Channel"; no tone list.
TChannelTexts ExchangeChannelTexts();

// The text of a column for channel 1..16 of `image`: the channel number in the number column,
// nothing in the others when the channel is empty.
QString ChannelCellText(const TRadioImage& image, int channel, int column, const TChannelTexts& texts);
// The texts of every column, in order.
QStringList ChannelRowTexts(const TRadioImage& image, int channel, const TChannelTexts& texts);

// The settings of the function settings window, in its order: the thirteen lists with their labels
// L1..L13, the switches, the VOX level.
enum class FunctionSetting {
    Squelch,
    SideKey,
    TxTimeout,
    Scan,
    Voice,
    VoiceLanguage,
    Alarm,
    FM,
    RxShape,
    TxShape,
    BatterySave,
    Whisper,
    Epilogue,
    ClewVoice,
    HighVolInhibit,
    LowVolInhibit,
    VoxFunction,
    VoxInhibit,
    VoxLevel,
};
constexpr int FunctionSettingCount = int(FunctionSetting::VoxLevel) + 1;
constexpr int FunctionListCount = int(FunctionSetting::Epilogue) + 1;

// How the function settings window shows a setting, as designed.
struct TFunctionControl {
    const char* Caption; // object name of what carries the caption: label L1..L13, Label8, or the check box
    const char* Control; // object name of the control that shows the value
    const char* Text;    // designed caption
    QStringList Entries; // designed list entries by stored position; empty for a switch or the level
    int Marker;          // translation marker of the list
    bool Shown;          // whether the window shows it
};
const TFunctionControl& FunctionControl(FunctionSetting setting);

// The texts of the function settings (section fBFunSet).
struct TFunctionTexts {
    QString Caption; // the window's caption: the report's section title
    std::array<QString, FunctionSettingCount> Captions;
    std::array<QStringList, FunctionSettingCount> Entries; // of the lists
    QString On;  // the value of a switch that is on: the message "Open"
    QString Off; // and of one that is off: "Close"
};
TFunctionTexts FunctionTexts(const TSectionTexts& section);
TFunctionTexts CurrentFunctionTexts();

// The text of a setting's value: the list entry of its choice (empty for none), On or Off, the
// level as a number.
QString FunctionValueText(FunctionSetting setting, const TFunctionSettings& settings,
                          const TFunctionTexts& texts);

// The captions of the radio information window (section fInfoMsg).
struct TInfoTexts {
    QString Caption;
    QString Model;     // Label1
    QString Band;      // Label2
    QString Serial;    // Label3
    QString WriteTime; // Label4
};
const TInfoTexts& DesignedInfoTexts();
TInfoTexts InfoTexts(const TSectionTexts& section);
TInfoTexts CurrentInfoTexts();
