// Loading the message texts, listing the languages and showing message boxes.
#include "language.h"

#include "globals.h"
#include "inifile.h"
#include "prompter.h"
#include "settings.h"

namespace {

// The 22 messages in the declaration order of TLanguage: each key names the entry in section
// "Language", the member pointer names the field it fills, and the last text is the built-in
// default. LoadLanguageTexts assigns through the member pointers, so a new message needs both a
// field and a row here; LanguageKeys hands out this table with its count.
const TLanguageKey Keys[] = {
    {"Confirmation", &TLanguage::Confirmation, "提示"},
    {"ExitProgram", &TLanguage::ExitProgram, "确定要退出系统？"},
    {"SaveProgram", &TLanguage::SaveProgram, "是否保存数据？"},
    {"Channel", &TLanguage::Channel, "信道"},
    {"Info", &TLanguage::Info, "信息"},
    {"OutRange", &TLanguage::OutRange, "频率超出范围！"},
    {"Caution", &TLanguage::Caution, "注意"},
    {"FChBigT", &TLanguage::FChBigT, "起始频道应小于结束频道！"},
    {"Close", &TLanguage::Close, "已关闭"},
    {"Open", &TLanguage::Open, "已启动"},
    {"ComError", &TLanguage::ComError, "检查所有连接及通信端口设置！"},
    {"ModError", &TLanguage::ModError, "机型错误!"},
    {"PwdError", &TLanguage::PwdError, "密码错误!"},
    {"ClearData", &TLanguage::ClearData, "是否清空数据？"},
    {"Modforce", &TLanguage::Modforce, "是否强制改写？"},
    {"All", &TLanguage::All, "全部"},
    {"ErrRange", &TLanguage::ErrRange, "频率出错！"},
    {"ModelType", &TLanguage::ModelType, "机型"},
    {"Frequency", &TLanguage::Frequency, "频率"},
    {"ReadOk", &TLanguage::ReadOk, "读取完成！"},
    {"WriteOk", &TLanguage::WriteOk, "写入完成！"},
    {"LPortError", &TLanguage::LPortError, "无法打开端口！"},
};

// Texts beyond the 22 messages, with their English texts; both shipped language files hold each.
const TTextKey MoreKeys[] = {
    {"StepChannel", "Channel %1"},
    {"StepFunctions", "Function settings"},
    {"StepSerial", "Serial number"},
    {"StepRead", "Read from radio"},
    {"StepModel", "Model change"},
    {"ReadUndoHint", "Read completed. Undo brings back the data you had before."},
    {"NotANumber", "The text \"%1\" is not a frequency."},
    {"StepChannels", "Channels"},
    {"StepDelete", "Delete"},
    {"StepInsert", "Insert channels"},
    {"StepDeleteShiftUp", "Delete and shift up"},
    {"StepMove", "Move channels"},
    {"StepSort", "Sort channels"},
    {"StepFill", "Fill frequencies"},
    {"StepOffset", "Repeater offset"},
    {"InsertFallsOff", "Channels in use would fall off the end of the table: %1. Insert anyway?"},
    {"ChannelLine", "Channel %1: %2"},
    {"NothingChanged", "Nothing was changed."},
    {"Snapped", "%1 MHz was put on the channel raster as %2 MHz."},
    {"LookOutsideBand", "Outside the band %1"},
    {"LookFarShift", "Transmit is more than 10 MHz away from receive"},
    {"LookTwice", "Same receive frequency and tones as channel %1"},
    {"CsvNotANumber", "%1: \"%2\" is not a number."},
    {"CsvBadValue", "%1: \"%2\" is not one of %3."},
    {"CsvBadTone", "%1: \"%2\" is not a tone."},
    {"CsvReverse", "%1: \"%2\" is reverse squelch, which this radio does not have."},
    {"CsvChannelRange", "channel %1 is beyond the %2 channels of this radio."},
    {"CsvOutsideModel", "%1: %2 MHz lies outside what this model can use (%3 to %4 MHz)."},
    {"CsvSnapped", "%1: %2 MHz was put on the channel raster as %3 MHz."},
    {"CsvOutsideBand", "%1: %2 MHz lies outside the band %3; kept."},
    {"CsvToneNotInTable", "the tone %1 is not in the radio's CTCSS or DCS table."},
    {"CsvNoHeader", "the first line names neither this program's columns nor CHIRP's."},
    {"CsvLine", "line %1"},
    {"CsvRx", "RX frequency"},
    {"CsvTx", "TX frequency"},
    {"CsvChirpTone", "Channel %1: the tone %2 cannot be written for CHIRP and is left out."},
    {"CsvNotStored", "the channel cannot be stored."},
    {"PastePastEnd", "The %1 rows on the clipboard do not fit from channel %2 on: the table ends at channel "
                     "16. Nothing was pasted."},
    {"PasteRow", "Row %1: %2"},
    {"StepPaste", "Paste"},
    {"StepCut", "Cut"},
    {"ImportCount", "%1 channels imported."},
    {"ImportRefused", "Rows refused:"},
    {"ImportWarnings", "Warnings:"},
    {"StepImport", "Import"},
    {"ExportToneWarnings", "Some tones could not be written:"},
    {"Untitled", "Untitled"},
    {"NotInRange", "%1 MHz lies outside what this model can use (%2 to %3 MHz)."},
    {"RadioIsModel", "The radio reports the model %1."},
    {"BandForce", "The radio is set for the band %1, the data for the band %2. Write to it anyway?"},
    {"DataForce", "The data hold values the radio may not take:"},
    {"WriteAnyway", "Write them anyway?"},
    {"DataRxOutside", "Channel %1: the receive frequency %2 MHz lies outside the band %3."},
    {"DataTxOutside", "Channel %1: the transmit frequency %2 MHz lies outside the band %3."},
    {"DataRxTone", "Channel %1: the decode tone %2 is not in the radio's CTCSS or DCS table."},
    {"DataTxTone", "Channel %1: the encode tone %2 is not in the radio's CTCSS or DCS table."},
    {"DataRxToneBytes", "Channel %1: the decode tone is stored as %2, which is no tone."},
    {"DataTxToneBytes", "Channel %1: the encode tone is stored as %2, which is no tone."},
    {"VerifyFailed", "Verifying found that the radio does not hold what was written in:"},
    {"NoReadBack", "The radio did not answer when it was read back after writing, so it is not known whether "
                   "it holds the data."},
    {"RegionChannel", "channel %1"},
    {"RegionSettings", "the function settings"},
    {"RegionModel", "the model and band"},
    {"RegionPassword", "the password"},
    {"RegionSerial", "the serial number"},
    {"RegionWriteTime", "the write time"},
    {"RegionOther", "bytes not used by this program"},
    {"BackupFailed", "A backup could not be saved (%1). The transfer goes on."},
    {"TraceSaved", "Serial trace: %1"},
    {"TraceFailed", "The serial trace cannot be written (%1)."},
    {"InfoPort", "Port: %1"},
    {"InfoWrite", "Model: %1    Band: %2    File: %3"},
    {"StatusOpening", "Opening the port %1…"},
    {"StatusReady", "Connect the radio, switch it on and press OK."},
    {"StatusWaiting", "Waiting for the radio…"},
    {"StatusChecking", "Checking the radio: block %1 of %2"},
    {"StatusReading", "Reading: block %1 of %2"},
    {"StatusWriting", "Writing: block %1 of %2"},
    {"StatusVerifying", "Verifying: block %1 of %2"},
    {"StatusDone", "Done."},
    {"StatusFailed", "Not written."},
    {"NextRadio", "Connect the next radio and press Ok to write it too."},
    {"BatchArrival", "Waiting for a radio: connect it and switch it on."},
    {"BatchRemoval", "Take the radio away and connect the next one."},
    {"BatchAlreadyDone", "The radio %1 is written already. Connect the next one."},
    {"BatchRadioResult", "%1: %2, %3."},
    {"BatchNoSerial", "(no serial number)"},
    {"BatchCount", "Written: %1    Failed: %2"},
    {"BatchStopped", "Stopped. Press OK to go on with the next radio."},
    {"ResultWritten", "written"},
    {"ResultNoAnswer", "no answer"},
    {"ResultPort", "port failed"},
    {"ResultModel", "other model or band"},
    {"ResultData", "data refused"},
    {"ResultCancelled", "cancelled"},
    {"VerifyEqual", "verified"},
    {"VerifyDiffers", "differs"},
    {"VerifyNoAnswer", "no answer"},
    {"VerifyNotRun", "not verified"},
    {"CsvFilter", "CSV files (*.csv)"},
    {"ListNotSaved", "The list could not be saved: %1"},
    {"BackupKindRead", "read"},
    {"BackupKindBeforeWrite", "before writing"},
    {"BackupKindWritten", "written"},
    {"BackupsFolder", "Folder: %1"},
    {"BackupsNone", "No backups yet: every read and write keeps one here."},
    {"BackupsOff", "Backups are off (Backups=0 in SysInfo.Ini)."},
    {"StepBackup", "Open backup"},
    {"HelpMissing", "The user manual was not found. The program looks for it in the folder %1."},
};

// Splits a "|"-separated list: a leading "|" gives an empty first entry, a trailing one nothing.
void SplitList(QString text, QStringList& out) {
    // Takes off one entry per pass, up to the next bar. "Chinese|English" gives Chinese and
    // English; "|A" gives an empty entry and A; "A|" gives only A, since removing "A|" empties the
    // text and ends the loop; "A||B" gives A, an empty entry and B. Entries are appended, so
    // earlier contents of `out` stay.
    while (!text.isEmpty()) {
        const qsizetype bar = text.indexOf(u'|');
        // No bar left: the rest of the text is the last entry.
        if (bar < 0) {
            out.append(text);
            text.clear();
        } else {
            out.append(text.left(bar));
            text.remove(0, bar + 1);
        }
    }
}

} // namespace

// The span takes its length from the array, so an entry added to MoreKeys is listed without a
// count to keep up.
std::span<const TTextKey> TextKeys() {
    return MoreKeys;
}

// Looks first in the texts LoadLanguageTexts stored, then in the built-in English defaults, so a
// text asked for before any language was loaded still reads in English.
QString LangText(const char* key) {
    const auto found = LanguageTexts.More.constFind(QLatin1String(key));
    if (found != LanguageTexts.More.constEnd()) {
        return *found;
    }
    // A linear pass over the table. Once LoadLanguageTexts has run, it is reached only for a key
    // absent from MoreKeys, since every key of MoreKeys is then in More.
    for (const TTextKey& k : MoreKeys) {
        if (qstrcmp(k.Key, key) == 0) {
            return QString::fromUtf8(k.Default);
        }
    }
    // A key not in MoreKeys stops a debug build here; otherwise the key itself is shown, so the
    // gap is visible on screen rather than an empty text.
    Q_ASSERT_X(false, "LangText", key);
    return QString::fromUtf8(key);
}

// count is the array's length, 22, set before the table is returned.
const TLanguageKey* LanguageKeys(int& count) {
    count = int(std::size(Keys));
    return Keys;
}

// A name with a slash, backslash or colon, or "..", could reach a file outside the shipped ones.
// It gets an empty path, and LoadLanguageTexts then keeps every default. "English" becomes
// ShippedFilePath("English.Ini").
QString LanguageFilePath(const QString& languageName) {
    // The name comes from the settings file and names a shipped file, nothing else.
    if (languageName.contains(u'/') || languageName.contains(u'\\') || languageName.contains(u':') ||
        languageName == QLatin1String("..")) {
        return {};
    }
    return ShippedFilePath(languageName + QStringLiteral(".Ini"));
}

void LoadLanguageTexts(const QString& languageName) {
    // An IniFile that was never loaded is empty, so an empty path, like a missing or oversized
    // file, makes each ReadString give its default.
    IniFile ini;
    const QString path = LanguageFilePath(languageName);
    if (!path.isEmpty()) {
        ini.Load(path);
    }
    const QString section = QStringLiteral("Language");
    // Every field is assigned, default or not, so nothing of a language loaded earlier stays
    // behind.
    for (const auto& k : Keys) {
        // The key is passed as Latin-1 and the default is decoded from UTF-8, which the Chinese
        // defaults need.
        LanguageTexts.*k.Field = ini.ReadString(section, QLatin1String(k.Key), QString::fromUtf8(k.Default));
    }
    // Cleared first and refilled with each key of MoreKeys, so afterwards More holds exactly those
    // keys and LangText finds all of them there.
    LanguageTexts.More.clear();
    for (const TTextKey& k : MoreKeys) {
        LanguageTexts.More.insert(QLatin1String(k.Key), ini.ReadString(section, QLatin1String(k.Key),
                                                                       QString::fromUtf8(k.Default)));
    }
}

// Both lists come from section SysInfo of the settings file. The language names come from key
// Language, and the display names from the key named by the current language, ALL.LanguageName, so
// they can read in that language. With neither key present, the lists are Chinese and English with
// their display names in Chinese. The two lists pair by position.
void ListLanguages(QStringList& displayNames, QStringList& languageNames) {
    const IniFile ini(SysInfoPath());
    const QString section = QStringLiteral("SysInfo");
    SplitList(ini.ReadString(section, QStringLiteral("Language"), QStringLiteral("Chinese|English")),
              languageNames);
    SplitList(ini.ReadString(section, ALL.LanguageName, QStringLiteral("中文|英文")), displayNames);
}

// Only the three kinds of Msg::Kind reach the prompter; any other value, which a cast could
// produce, returns Ok with nothing shown. The answer is whatever the installed prompter gives,
// which is No or Cancel on the console.
Msg::Button LangMessageBox(const QString& caption, const QString& text, Msg::Kind kind) {
    if (kind != Msg::Information && kind != Msg::YesNo && kind != Msg::RetryCancel) {
        return Msg::Ok;
    }
    return Prompter().MessageBox(caption, text, kind);
}
