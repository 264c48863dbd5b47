// The designed texts of the channel, function-settings and radio-information fields, the language
// file over them, and the value texts made from the image.
#include "fieldtexts.h"

#include "globals.h"

#include "model/channel.h"
#include "model/codecs.h"
#include "model/tones.h"

#include <QLocale>

namespace {

// The language file sections in which the channel table, function settings and radio information
// texts are looked up.
const QString ChannelSection = QStringLiteral("fChInfo");
const QString FunctionSection = QStringLiteral("fBFunSet");
const QString InfoSection = QStringLiteral("fInfoMsg");

// The designed columns: title, width in pixels at the designed 12-pixel font, alignment code.
struct TDesignedColumn {
    const char* Title;
    int Width;
    int Align;
};
// Indexed by the ChCol constants, so the order must match them. The alignment codes are read by
// AlignmentOf: 1 left, 2 centre, 3 right.
constexpr TDesignedColumn DesignedColumns[ChCol::Count] = {
    {"Channel No.", 70, 2}, {"RX Frequency", 90, 3}, {"TX Frequency", 90, 3}, {"QT/DQT Dec", 80, 3},
    {"QT/DQT Enc", 80, 3},  {"TX Power", 60, 2},     {"W/N", 60, 2},          {"Scan Add", 60, 2},
    {"Compander", 60, 2},   {"Scrambler", 60, 2},    {"Busy Lock", 60, 2},
};

// Any code other than 1 or 3 gives centred, including text that is not a number, which toInt turns
// into 0. Example: " 3 " trims to 3 and gives right.
Qt::Alignment AlignmentOf(const QString& code) {
    switch (code.trimmed().toInt()) {
    case 1:
        return Qt::AlignLeft;
    case 3:
        return Qt::AlignRight;
    default:
        return Qt::AlignHCenter;
    }
}

// Example: Key("BColText", 11) gives "BColText.11".
QString Key(const char* name, int n) {
    return QLatin1String(name) + u'.' + QString::number(n);
}

QString CaptionKey(const char* name) {
    return QLatin1String(name) + QLatin1String(".Caption");
}

// A list's entries as ApplyFormTexts leaves them under its translation marker.
QStringList ListTexts(const TSectionTexts& section, const char* name, const QStringList& designed,
                      int marker) {
    // Marker Never translates no entries, FirstOnly only the first (none for an empty list), and
    // any other value translates all of them. The list keeps its designed length. A key missing
    // from the section keeps the designed text.
    QStringList entries = designed;
    const qsizetype count = marker == Marker::Never       ? 0
                            : marker == Marker::FirstOnly ? std::min<qsizetype>(1, designed.size())
                                                          : designed.size();
    for (qsizetype n = 0; n < count; ++n) {
        entries[n] = section.Get(Key(name, int(n)), designed[n]);
    }
    return entries;
}

// Each item is decoded as UTF-8.
QStringList Texts(std::initializer_list<const char*> items) {
    QStringList list;
    for (const char* s : items) {
        list.append(QString::fromUtf8(s));
    }
    return list;
}

TChannelTexts MakeDesignedChannelTexts() {
    TChannelTexts t;
    for (const auto& c : DesignedColumns) {
        t.Titles.append(QLatin1String(c.Title));
        t.Widths.append(c.Width);
        // The numeric code is passed through AlignmentOf, so designed codes map exactly as codes
        // from the language file do.
        t.Aligns.append(AlignmentOf(QString::number(c.Align)));
    }
    t.Power = Texts({"Low", "High"});
    t.Width = Texts({"Wide", "Narrow"});
    t.YesNo = Texts({"Yes", "No"});
    t.NoTone = QStringLiteral("None");
    return t;
}

// The designed texts but the tone list, which follows the locale of the moment.
const TChannelTexts& FixedDesignedChannelTexts() {
    // Built once, on the first call; the tone list stays empty here.
    static const TChannelTexts texts = MakeDesignedChannelTexts();
    return texts;
}

using TFunctionControls = std::array<TFunctionControl, FunctionSettingCount>;

// Each entry gives the caption object, the control object, the designed caption, the designed
// entries, the marker and whether the window shows it. Control indexes this array by the enum
// value, so the order must follow FunctionSetting. The squelch digits are never translated, and of
// the TX time-out list only the first entry is.
TFunctionControls MakeFunctionControls() {
    const QStringList offOn = Texts({"Off", "On"});
    const QStringList shapes = Texts({"OFF", "Type-1", "Type-2"});
    return {{
        {"L1", "cbSQvelch", "Squelch level", Texts({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}),
         Marker::Never, true},
        {"L2", "cbMonikey", "Side Key", Texts({"Off", "Monmome", "H/L Power", "Alarm"}), 0, true},
        {"L3", "cbTxTimeout", "TX Time Out",
         Texts({"Off", "30", "60", "90", "120", "150", "180", "210", "240", "270", "300"}), Marker::FirstOnly,
         true},
        {"L4", "cxScan", "Scan", offOn, 0, true},
        {"L5", "cxWaveof", "Voice", offOn, 0, true},
        {"L6", "cbVoice", "Voice Annunciation", Texts({"English", "Chinese"}), 0, true},
        {"L7", "cxAlt", "Incept Alarm", offOn, 0, true},
        {"L8", "cxFM", "FM", Texts({"Interdict", "Turn on"}), 0, false},
        {"L9", "cxRxShape", "RX Shape", shapes, 0, false},
        {"L10", "cxTxShape", "TX Shape", shapes, 0, false},
        {"L11", "cxRate", "Battery Save", Texts({"OFF", "1:1", "1:2", "1:3", "1:4"}), 0, true},
        {"L12", "cxWhisper", "Whisper", Texts({"On", "Off"}), 0, false},
        {"L13", "cxRevTx", "Epilogue", shapes, 0, true},
        {"cbBeepTone", "cbBeepTone", "Clew Voice", {}, 0, true},
        {"cbVolhigh", "cbVolhigh", "High Vol Inhibit Tx", {}, 0, true},
        {"cbVolLow", "cbVolLow", "Low Vol Inhibit Tx", {}, 0, true},
        {"chVoxFun", "chVoxFun", "VOX Function", {}, 0, true},
        {"chVoxInhibit", "chVoxInhibit", "VOX Inhibit OnReceive", {}, 0, true},
        {"Label8", "seVoxLevel", "VOX Gain Level", {}, 0, true},
    }};
}

// Built once. There is no range check, so `setting` must lie below FunctionSettingCount.
const TFunctionControl& Control(FunctionSetting setting) {
    static const TFunctionControls controls = MakeFunctionControls();
    return controls[std::size_t(setting)];
}

// The lists hold exactly the values the settings bytes can take.
int ChoiceCount(FunctionSetting setting) {
    // Zero for the switches and VoxLevel; FunctionValueText uses this to tell switches apart from
    // lists.
    switch (setting) {
    case FunctionSetting::Squelch:
        return FunctionChoices::Squelch;
    case FunctionSetting::SideKey:
        return FunctionChoices::SideKey;
    case FunctionSetting::TxTimeout:
        return FunctionChoices::TxTimeout;
    case FunctionSetting::Scan:
    case FunctionSetting::Voice:
    case FunctionSetting::Alarm:
        return FunctionChoices::OffOn;
    case FunctionSetting::VoiceLanguage:
        return FunctionChoices::VoiceLanguage;
    case FunctionSetting::FM:
        return FunctionChoices::FM;
    case FunctionSetting::RxShape:
    case FunctionSetting::TxShape:
    case FunctionSetting::Epilogue:
        return FunctionChoices::Shape;
    case FunctionSetting::BatterySave:
        return FunctionChoices::BatterySave;
    case FunctionSetting::Whisper:
        return FunctionChoices::Whisper;
    default:
        return 0;
    }
}

// NoChoice for settings without a list. QStringList::value gives empty text for an index out of
// range, so a stored value beyond the list shows as nothing.
int ChoiceOf(FunctionSetting setting, const TFunctionSettings& s) {
    switch (setting) {
    case FunctionSetting::Squelch:
        return s.Squelch;
    case FunctionSetting::SideKey:
        return s.SideKey;
    case FunctionSetting::TxTimeout:
        return s.TxTimeout;
    case FunctionSetting::Scan:
        return s.Scan;
    case FunctionSetting::Voice:
        return s.Voice;
    case FunctionSetting::VoiceLanguage:
        return s.VoiceLanguage;
    case FunctionSetting::Alarm:
        return s.Alarm;
    case FunctionSetting::FM:
        return s.FM;
    case FunctionSetting::RxShape:
        return s.RxShape;
    case FunctionSetting::TxShape:
        return s.TxShape;
    case FunctionSetting::BatterySave:
        return s.BatterySave;
    case FunctionSetting::Whisper:
        return s.Whisper;
    case FunctionSetting::Epilogue:
        return s.Epilogue;
    default:
        return NoChoice;
    }
}

// False for the lists and the level, which have no switch.
bool SwitchOf(FunctionSetting setting, const TFunctionSettings& s) {
    switch (setting) {
    case FunctionSetting::ClewVoice:
        return s.ClewVoice;
    case FunctionSetting::HighVolInhibit:
        return s.HighVolInhibit;
    case FunctionSetting::LowVolInhibit:
        return s.LowVolInhibit;
    case FunctionSetting::VoxFunction:
        return s.VoxFunction;
    case FunctionSetting::VoxInhibit:
        return s.VoxInhibit;
    default:
        return false;
    }
}

} // namespace

// The Number, frequency and tone columns have no options bit and give -1.
int ColumnOptionBit(int column) {
    switch (column) {
    case ChCol::Power:
        return ChannelBit::HighPower;
    case ChCol::Width:
        return ChannelBit::NarrowBand;
    case ChCol::ScanAdd:
        return ChannelBit::ScanAddOff;
    case ChCol::Compander:
        return ChannelBit::CompanderOff;
    case ChCol::Scrambler:
        return ChannelBit::ScramblerOff;
    case ChCol::BusyLock:
        return ChannelBit::BusyLockOff;
    default:
        return -1;
    }
}

// The tone list is rebuilt on each call from the locale of that moment; the rest is copied from
// the cached designed texts.
TChannelTexts DesignedChannelTexts() {
    TChannelTexts t = FixedDesignedChannelTexts();
    t.ToneChoices = ToneChoiceList(ToneSourceList(t.NoTone));
    return t;
}

TChannelTexts ChannelTexts(const TSectionTexts& section) {
    const TChannelTexts& designed = DesignedChannelTexts();
    TChannelTexts t = designed;
    // BColText holds the titles, then the widths, then the alignment codes.
    for (int c = 0; c < ChCol::Count; ++c) {
        t.Titles[c] = section.Get(Key("BColText", c), designed.Titles[c]);
        bool ok = false;
        // A width that is not a number, or is zero or negative, falls back to the designed one.
        // Example: "abc" or "0" for column 0 gives the designed 70.
        const int width = section.Get(Key("BColText", ChCol::Count + c), QString::number(designed.Widths[c]))
                              .trimmed()
                              .toInt(&ok);
        t.Widths[c] = ok && width > 0 ? width : designed.Widths[c];
        // The fallback code comes from DesignedColumns, because designed.Aligns holds Qt flags
        // rather than codes.
        t.Aligns[c] = AlignmentOf(
            section.Get(Key("BColText", 2 * ChCol::Count + c), QString::number(DesignedColumns[c].Align)));
    }
    t.Power = ListTexts(section, "cbfsgl", designed.Power, 0);
    t.Width = ListTexts(section, "cbkz", designed.Width, 0);
    t.YesNo = ListTexts(section, "cbHave", designed.YesNo, 0);
    // The table shows the decode box's first entry for no tone; the boxes' lists start with the
    // first entry of the hidden source list.
    t.NoTone = section.Get(QStringLiteral("cbQT.0"), designed.NoTone);
    // Only the first, no-tone entry of the source list is taken from the section (cxDcts.0). The
    // tone values after it stay as designed.
    QStringList source = ToneSourceList(designed.NoTone);
    source[0] = section.Get(QStringLiteral("cxDcts.0"), source[0]);
    t.ToneChoices = ToneChoiceList(source);
    return t;
}

TChannelTexts CurrentChannelTexts() {
    return ChannelTexts(CurrentSectionTexts(ChannelSection));
}

TChannelTexts ExchangeChannelTexts() {
    // Starts from the fixed texts, so it is English in any language and has no tone list.
    TChannelTexts t = FixedDesignedChannelTexts();
    t.Titles[ChCol::Number] = QStringLiteral("Channel");
    t.FullStop = true;
    return t;
}

QString ChannelCellText(const TRadioImage& image, int channel, int column, const TChannelTexts& texts) {
    if (column == ChCol::Number) {
        return QString::number(channel);
    }
    TChannelData d;
    // A channel outside 1..MaxChannels, or one that DecodeChannel rejects, gives empty text in
    // every column except the number.
    if (channel < 1 || channel > MaxChannels || !DecodeChannel(image.data() + ChannelOffset(channel), d)) {
        return {};
    }
    // Frequencies and CTCSS tones come with the locale's decimal separator.
    auto decimals = [&texts](QString text) {
        return texts.FullStop ? text.replace(QLocale().decimalPoint(), QStringLiteral(".")) : text;
    };
    switch (column) {
    case ChCol::RxFreq:
        return decimals(FreqText(d.RxFreq));
    case ChCol::TxFreq:
        // A negative TX frequency leaves the cell empty.
        return d.TxFreq < 0.0 ? QString() : decimals(FreqText(d.TxFreq));
    case ChCol::RxTone:
        return d.RxTone.isEmpty() ? texts.NoTone : decimals(d.RxTone);
    case ChCol::TxTone:
        return d.TxTone.isEmpty() ? texts.NoTone : decimals(d.TxTone);
    case ChCol::Power:
        // The bit value is the list index; value() gives empty text when the list is shorter.
        return texts.Power.value(d.Bits[ChannelBit::HighPower]);
    case ChCol::Width:
        return texts.Width.value(d.Bits[ChannelBit::NarrowBand]);
    default: {
        const int bit = ColumnOptionBit(column);
        // A column with no options bit, that is beyond BusyLock, shows nothing.
        return bit < 0 ? QString() : texts.YesNo.value(d.Bits[std::size_t(bit)]);
    }
    }
}

QStringList ChannelRowTexts(const TRadioImage& image, int channel, const TChannelTexts& texts) {
    QStringList row;
    for (int c = 0; c < ChCol::Count; ++c) {
        row.append(ChannelCellText(image, channel, c, texts));
    }
    return row;
}

const TFunctionControl& FunctionControl(FunctionSetting setting) {
    return Control(setting);
}

TFunctionTexts FunctionTexts(const TSectionTexts& section) {
    TFunctionTexts t;
    // The window caption key is "fBFunSet.Caption", with the designed "Function Setting" as
    // fallback.
    t.Caption = section.Get(FunctionSection + QLatin1String(".Caption"), QStringLiteral("Function Setting"));
    for (int i = 0; i < FunctionSettingCount; ++i) {
        const TFunctionControl& c = Control(FunctionSetting(i));
        t.Captions[i] = section.Get(CaptionKey(c.Caption), QString::fromUtf8(c.Text));
        t.Entries[i] = ListTexts(section, c.Control, c.Entries, c.Marker);
    }
    // The switch texts come from the global language messages, not from this section.
    t.On = LanguageTexts.Open;
    t.Off = LanguageTexts.Close;
    return t;
}

TFunctionTexts CurrentFunctionTexts() {
    return FunctionTexts(CurrentSectionTexts(FunctionSection));
}

QString FunctionValueText(FunctionSetting setting, const TFunctionSettings& settings,
                          const TFunctionTexts& texts) {
    // VoxLevel is checked first: it has no list, so ChoiceCount gives 0, and SwitchOf would
    // otherwise turn it into Off.
    if (setting == FunctionSetting::VoxLevel) {
        return QString::number(settings.VoxLevel);
    }
    if (ChoiceCount(setting) == 0) {
        return SwitchOf(setting, settings) ? texts.On : texts.Off;
    }
    return texts.Entries[std::size_t(setting)].value(ChoiceOf(setting, settings));
}

const TInfoTexts& DesignedInfoTexts() {
    static const TInfoTexts texts = {QStringLiteral("Radio Information"), QStringLiteral("Model Type"),
                                     QStringLiteral("Frequency[MHz]"), QStringLiteral("Serial Number"),
                                     QStringLiteral("Write Time")};
    return texts;
}

// The values are listed in the field order of TInfoTexts, so they must follow it.
TInfoTexts InfoTexts(const TSectionTexts& section) {
    const TInfoTexts& d = DesignedInfoTexts();
    return {section.Get(InfoSection + QLatin1String(".Caption"), d.Caption),
            section.Get(QStringLiteral("Label1.Caption"), d.Model),
            section.Get(QStringLiteral("Label2.Caption"), d.Band),
            section.Get(QStringLiteral("Label3.Caption"), d.Serial),
            section.Get(QStringLiteral("Label4.Caption"), d.WriteTime)};
}

TInfoTexts CurrentInfoTexts() {
    return InfoTexts(CurrentSectionTexts(InfoSection));
}
