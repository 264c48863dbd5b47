// Reading and writing "SysInfo.Ini".
#include "settings.h"

#include "globals.h"
#include "inifile.h"

#include <limits>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString Section = QStringLiteral("SysInfo");
const QString SysInfoName = QStringLiteral("SysInfo.Ini");

QString LocalSysInfoPath() {
    return ALL.AppDir + SysInfoName;
}

// Where an installed program keeps its shipped files: <prefix>/share/quellor for <prefix>/bin.
QString ShareDir() {
    return QDir::cleanPath(ALL.AppDir + QStringLiteral("../share/quellor")) + u'/';
}

// Whether the file can be written where it is, or created there when it does not exist yet.
bool CanWrite(const QString& path) {
    const QFileInfo info(path);
    if (info.exists()) {
        return info.isWritable();
    }
    const QFileInfo dir(info.absolutePath());
    return dir.isDir() && dir.isWritable();
}

std::optional<int> ParseInt(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// An installed program starts the user's settings as a copy of the shipped ones, comments and
// all. When that copy cannot be made, the shipped file is read and the save at exit tries again.
void SeedUserSysInfo() {
    const QString user = UserSysInfoPath();
    if (!RunsInstalled() || QFileInfo::exists(user)) {
        return;
    }
    QFile shipped(ShippedFilePath(SysInfoName));
    if (!shipped.open(QIODevice::ReadOnly) || !QDir().mkpath(QFileInfo(user).absolutePath())) {
        return;
    }
    QSaveFile copy(user);
    if (copy.open(QIODevice::WriteOnly)) {
        copy.write(shipped.readAll());
        copy.commit();
    }
}

} // namespace

QString ShippedFilePath(const QString& name) {
    const QString beside = ALL.AppDir + name;
    if (QFileInfo::exists(beside)) {
        return beside;
    }
    const QString shared = ShareDir() + name;
    return QFileInfo::exists(shared) ? shared : beside;
}

bool RunsInstalled() {
    return !QFileInfo::exists(LocalSysInfoPath()) && QFileInfo(ShareDir()).isDir();
}

QString UserSysInfoPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Quellor/SysInfo.Ini");
}

QString SysInfoPath() {
    const bool installed = RunsInstalled();
    const QString local = LocalSysInfoPath();
    if (!installed && CanWrite(local)) {
        return local;
    }
    const QString user = UserSysInfoPath();
    // Until the user has a file of their own, the shipped one holds the settings.
    return QFileInfo::exists(user) ? user : ShippedFilePath(SysInfoName);
}

void LoadSysInfo() {
    SeedUserSysInfo();
    const IniFile ini(SysInfoPath());
    ALL.PortName = ini.ReadString(Section, QStringLiteral("Com"), QStringLiteral("Com1"));
    const QString defaultLanguage =
        ini.ReadString(Section, QStringLiteral("DefaultLanguage"), QStringLiteral("0"));
    ALL.HelpPrefix = ini.ReadString(Section, QStringLiteral("Help"), QStringLiteral("Wexo"));
    ALL.LanguageIndex = ParseInt(defaultLanguage).value_or(0);
    const auto picId = ParseInt(ini.ReadString(Section, QStringLiteral("PicID"), QStringLiteral("0")));
    ALL.PicId = picId && *picId < std::numeric_limits<int>::max() ? *picId + 1 : 1;

    // An index past the list, or negative, names no language: the texts take their defaults.
    const QStringList names =
        ini.ReadString(Section, QStringLiteral("Language"), QStringLiteral("Chinese|English")).split(u'|');
    ALL.LanguageName =
        ALL.LanguageIndex >= 0 && ALL.LanguageIndex < names.size() ? names.at(ALL.LanguageIndex) : QString();

    QString key = ini.ReadString(Section, QStringLiteral("PasswordKey"), QString()).trimmed();
    if (key.startsWith(u'$')) {
        key.remove(0, 1);
    } else if (key.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        key.remove(0, 2);
    }
    bool ok = false;
    const uint value = key.toUInt(&ok, 16);
    ALL.PasswordKey = ok && value <= 0xFF ? std::uint8_t(value) : DefaultPasswordKey;

    const auto flag = [&ini](const char* name, bool byDefault) {
        const auto v = ParseInt(ini.ReadString(Section, QLatin1String(name), QString()));
        return v ? *v != 0 : byDefault;
    };
    ALL.VerifyAfterWrite = flag("VerifyAfterWrite", true);
    ALL.BackupBeforeWrite = flag("BackupBeforeWrite", true);
    ALL.Backups = flag("Backups", true);
    ALL.TraceSerial = flag("TraceSerial", false);
    ALL.LastModel = ini.ReadString(Section, QStringLiteral("LastModel"), QString());
    ALL.LastBand = ini.ReadString(Section, QStringLiteral("LastBand"), QString());
    ALL.RecentFiles.clear();
    for (const QString& path :
         ini.ReadString(Section, QStringLiteral("RecentFiles"), QString()).split(u'|')) {
        if (!path.trimmed().isEmpty() && ALL.RecentFiles.size() < MaxRecentFiles) {
            ALL.RecentFiles.append(path);
        }
    }
    ALL.DealerFunctions =
        ParseInt(ini.ReadString(Section, QStringLiteral("DealerFunctions"), QStringLiteral("0")))
            .value_or(0) != 0;
}

void RememberRecentFile(const QString& path) {
    // A name with the list's separator in it cannot be kept in the list.
    if (path.isEmpty() || path.contains(u'|')) {
        return;
    }
    ALL.RecentFiles.removeAll(path);
    ALL.RecentFiles.prepend(path);
    while (ALL.RecentFiles.size() > MaxRecentFiles) {
        ALL.RecentFiles.removeLast();
    }
}

bool SaveSysInfo(QString* error) {
    const QString local = LocalSysInfoPath();
    const QString user = UserSysInfoPath();
    const bool installed = RunsInstalled();
    // An installed program never writes beside its executable, even when it could (as root).
    const bool useLocal = !installed && CanWrite(local);
    // The per-user file starts as a copy of the shipped one, so the keys never written
    // (languages, help) keep their values there.
    IniFile ini(useLocal || !QFileInfo::exists(user) ? ShippedFilePath(SysInfoName) : user);
    ini.WriteString(Section, QStringLiteral("Com"), ALL.PortName);
    ini.WriteString(Section, QStringLiteral("DefaultLanguage"), QString::number(ALL.LanguageIndex));
    ini.WriteString(Section, QStringLiteral("PicID"), QString::number(ALL.PicId - 1));
    const auto flag = [&ini](const char* name, bool value) {
        ini.WriteString(Section, QLatin1String(name), value ? QStringLiteral("1") : QStringLiteral("0"));
    };
    flag("VerifyAfterWrite", ALL.VerifyAfterWrite);
    flag("BackupBeforeWrite", ALL.BackupBeforeWrite);
    flag("Backups", ALL.Backups);
    flag("TraceSerial", ALL.TraceSerial);
    ini.WriteString(Section, QStringLiteral("LastModel"), ALL.ModelName);
    ini.WriteString(Section, QStringLiteral("LastBand"), ALL.BandText);
    ini.WriteString(Section, QStringLiteral("RecentFiles"), ALL.RecentFiles.join(u'|'));
    ini.WriteString(Section, QStringLiteral("DealerFunctions"),
                    ALL.DealerFunctions ? QStringLiteral("1") : QStringLiteral("0"));

    QString localError;
    if (useLocal && ini.Save(&localError, local)) {
        return true;
    }
    QString userError;
    if (QDir().mkpath(QFileInfo(user).absolutePath()) && ini.Save(&userError, user)) {
        return true;
    }
    if (error) {
        const QString userProblem = userError.isEmpty() ? QStringLiteral("cannot create folder") : userError;
        *error = installed ? QStringLiteral("The settings could not be saved to %1 (%2).")
                                 .arg(QDir::toNativeSeparators(user), userProblem)
                           : QStringLiteral("The settings could not be saved to %1 (%2) nor to %3 (%4).")
                                 .arg(QDir::toNativeSeparators(local),
                                      localError.isEmpty() ? QStringLiteral("read-only") : localError,
                                      QDir::toNativeSeparators(user), userProblem);
    }
    return false;
}
