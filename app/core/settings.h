// The settings file "SysInfo.Ini".
#pragma once

#include <cstdint>

#include <QString>

// A file shipped with the program (a language file, the default SysInfo.Ini, a stock channel
// set): beside the executable in the build tree or a portable copy, else in ../share/quellor
// relative to it, where an installed program keeps them under any prefix. The path beside the
// executable when neither exists.
QString ShippedFilePath(const QString& name);

// Whether the program runs from an installed layout: no SysInfo.Ini beside the executable, and a
// ../share/quellor folder. Its settings then live in the user's configuration folder only.
bool RunsInstalled();

// Where the settings are read from and written to. In the build tree or a portable copy: beside
// the executable, or in the user's configuration folder when the executable's folder cannot be
// written. Installed: in the user's configuration folder.
QString SysInfoPath();
// The per-user settings file.
QString UserSysInfoPath();

// Fills PortName, LanguageIndex, HelpPrefix, PicId, LanguageName, PasswordKey, LastModel,
// LastBand, RecentFiles, DealerFunctions and the switches of the safe transfers (VerifyAfterWrite,
// BackupBeforeWrite, Backups, TraceSerial: 1 or 0). An installed program first seeds the user's
// settings file from the shipped one when the user has none.
void LoadSysInfo();

// Writes Com, DefaultLanguage, PicID, the current model and band as LastModel and LastBand,
// RecentFiles, DealerFunctions and the switches of the safe transfers, keeping every other key.
// False, with `error` set, when no folder the settings may live in can take the file.
bool SaveSysInfo(QString* error = nullptr);

// How many data files File > Recent Files offers.
constexpr int MaxRecentFiles = 5;
// Puts a data file first in RecentFiles.
void RememberRecentFile(const QString& path);

constexpr std::uint8_t DefaultPasswordKey = 0x5A;
