// TALL, the program's one global state object: settings, switches and the radio state.
#pragma once

#include "model/state.h"

#include <cstdint>

#include <QString>
#include <QStringList>

// The radio part (current model and band, rasters, Modified, RadioImage) comes from TRadioState,
// which the data-model routines take; the rest are the settings and switches of the program.
class TALL : public TRadioState {
public:
    QString LanguageName;
    int LanguageIndex = 0;
    int CurrentChannel = 0;
    QString PortName;
    QString AppDir; // ends in a path separator
    QString ProductTitle;
    int PicId = 0;
    bool ChannelEditLock = false;
    QString HelpPrefix;
    bool TestOnlineVisible = false;
    bool SerialEditable = false;
    bool AboutPictureShown = false;
    // Constant of the password scrambling; must match the radio's firmware.
    std::uint8_t PasswordKey = 0;
    // Safe transfers: the read-back after a write, the check reading the whole radio before a
    // single write, backups of what was read and written, and a trace of the serial line.
    bool VerifyAfterWrite = true;
    bool BackupBeforeWrite = true;
    bool Backups = true;
    bool TraceSerial = false;
    // The model and band of the last run, which the next one starts with.
    QString LastModel;
    QString LastBand;
    // The data files opened or saved last, newest first.
    QStringList RecentFiles;
    // The windows meant for dealers (password, embedded message, test frequency) are offered.
    bool DealerFunctions = false;
};
