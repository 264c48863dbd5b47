// The program's own data folder: backups of every image read from or written to a radio, and the
// traces of the serial line.
#pragma once

#include "datafile.h"

#include <QDateTime>
#include <QList>
#include <QString>

struct TRadioState;

constexpr int BackupsKept = 200;
constexpr int TracesKept = 50;

// The user's data folder of the program, shared by the desktop program and the command-line tool:
// ~/.local/share/Quellor on Linux, the application data folder of the name "Quellor" elsewhere.
QString UserDataFolder();
QString BackupFolder(); // <data folder>/backups
QString TraceFolder();  // <data folder>/traces

// The kinds of backup, as their file names spell them.
namespace BackupKind {
inline const char* const Read = "read";
inline const char* const BeforeWrite = "before-write";
inline const char* const Written = "written";
} // namespace BackupKind

// A serial number as a file name takes it: trimmed, characters other than letters, digits and "-"
// as "_".
QString SerialForFileName(const QString& serial);

// "YYYYMMDD-HHMMSS-<kind>[-<serial>].dat".
QString BackupFileName(const QDateTime& when, const QString& kind, const QString& serial);

// Saves the image of `state` as a data file named for `when`, `kind` and `serial` in `folder`
// (made when missing), then keeps only the newest `keep` backups there. A name already taken
// within the same second gets ".2", ".3"… before ".dat". The file's path in `path`.
TFileResult SaveBackup(const QString& folder, const TRadioState& state, const QString& kind,
                       const QString& serial, const QDateTime& when, QString* path = nullptr,
                       int keep = BackupsKept);

struct TBackupEntry {
    QString Path;
    QDateTime When;
    QString Kind;   // "read", "before-write", "written"
    QString Serial; // as in the name; empty when none
};

// The backups of `folder`, newest first. Files of other names are no backups.
QList<TBackupEntry> ListBackups(const QString& folder);

// A new trace file's path in `folder` (made when missing), "trace-YYYYMMDD-HHMMSS.log", after
// keeping only the newest `keep` - 1 traces there. Empty when the folder cannot be made.
QString NewTracePath(const QString& folder, const QDateTime& when, int keep = TracesKept);
