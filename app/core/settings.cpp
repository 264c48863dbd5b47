// Reading and writing "SysInfo.Ini".
#include "settings.h"

#include "globals.h"
#include "inifile.h"

#include <limits>
#include <optional>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString Section = QStringLiteral("SysInfo");

QString LocalSysInfoPath() {
    return ALL.AppDir + QStringLiteral("SysInfo.Ini");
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

} // namespace

QString UserSysInfoPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Quellor/SysInfo.Ini");
}

QString SysInfoPath() {
    const QString local = LocalSysInfoPath();
    if (CanWrite(local)) {
        return local;
    }
    const QString user = UserSysInfoPath();
    return QFileInfo::exists(user) ? user : local;
}

void LoadSysInfo() {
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
}

bool SaveSysInfo(QString* error) {
    const QString local = LocalSysInfoPath();
    const QString user = UserSysInfoPath();
    const bool useLocal = CanWrite(local);
    // The per-user file starts as a copy of the shipped one, so the keys never written
    // (languages, help) keep their values there.
    IniFile ini(useLocal || !QFileInfo::exists(user) ? local : user);
    ini.WriteString(Section, QStringLiteral("Com"), ALL.PortName);
    ini.WriteString(Section, QStringLiteral("DefaultLanguage"), QString::number(ALL.LanguageIndex));
    ini.WriteString(Section, QStringLiteral("PicID"), QString::number(ALL.PicId - 1));

    QString localError;
    if (useLocal && ini.Save(&localError, local)) {
        return true;
    }
    QString userError;
    if (QDir().mkpath(QFileInfo(user).absolutePath()) && ini.Save(&userError, user)) {
        return true;
    }
    if (error) {
        *error = QStringLiteral("The settings could not be saved to %1 (%2) nor to %3 (%4).")
                     .arg(QDir::toNativeSeparators(local),
                          localError.isEmpty() ? QStringLiteral("read-only") : localError,
                          QDir::toNativeSeparators(user),
                          userError.isEmpty() ? QStringLiteral("cannot create folder") : userError);
    }
    return false;
}
