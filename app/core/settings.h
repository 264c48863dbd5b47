// The settings file "SysInfo.Ini".
#pragma once

#include <cstdint>

#include <QString>

// Where the settings are read from and written to: beside the executable, or in the user's
// configuration folder when the executable's folder cannot be written.
QString SysInfoPath();
// The per-user settings file used in that case.
QString UserSysInfoPath();

// Fills PortName, LanguageIndex, HelpPrefix, PicId, LanguageName and PasswordKey.
void LoadSysInfo();

// Writes Com, DefaultLanguage and PicID, keeping every other key. False, with `error` set, when
// neither the executable's folder nor the user's configuration folder can take the file.
bool SaveSysInfo(QString* error = nullptr);

constexpr std::uint8_t DefaultPasswordKey = 0x5A;
