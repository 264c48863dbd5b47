// Backups and traces: names, saving, listing and keeping the newest.
#include "backups.h"

#include "model/state.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Group 1 is the time stamp, group 2 the kind, optional group 3 the serial and optional group 4
// the counter. The serial's characters exclude ".", so a ".2" counter always lands in group 4. The
// expression is built once, on the first call.
const QRegularExpression& BackupPattern() {
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{8}-\\d{6})-(read|before-write|written)(?:-([A-Za-z0-9_-]+?))?(?:\\.(\\d+))?\\.dat$"));
    return pattern;
}

const QRegularExpression& TracePattern() {
    static const QRegularExpression pattern(QStringLiteral("^trace-\\d{8}-\\d{6}(?:\\.\\d+)?\\.log$"));
    return pattern;
}

// The names of `folder` that match, oldest first: the names begin with the time, and a second
// file of the same second has ".2" before its ending.
QStringList Matching(const QString& folder, const QRegularExpression& pattern) {
    // The key is the name with ".<n>" removed before the ending, so "T-read.2.dat" keys as
    // "T-read.dat" with number 2. A name without a counter has number 1. It therefore sorts just
    // before its ".2", and ".10" comes after ".9" because numbers compare as integers.
    static const QRegularExpression number(QStringLiteral("\\.(\\d+)(\\.[a-z]+)$"));
    struct TKeyed {
        QString Key;
        int Number;
        QString Name;
    };
    std::vector<TKeyed> keyed;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        if (!pattern.match(name).hasMatch()) {
            continue;
        }
        const auto m = number.match(name);
        QString key = name;
        if (m.hasMatch()) {
            key.replace(m.capturedStart(), m.capturedLength(), m.captured(2));
        }
        keyed.push_back({key, m.hasMatch() ? m.captured(1).toInt() : 1, name});
    }
    std::sort(keyed.begin(), keyed.end(), [](const TKeyed& a, const TKeyed& b) {
        return std::tie(a.Key, a.Number) < std::tie(b.Key, b.Number);
    });
    QStringList names;
    for (const TKeyed& k : keyed) {
        names.append(k.Name);
    }
    return names;
}

// Removes the oldest names until at most max(keep, 0) matching files remain. For example, 203
// backups with keep 200 lose the first three; keep 0 or below removes all of them. A failed
// removal is not reported.
void KeepNewest(const QString& folder, const QRegularExpression& pattern, int keep) {
    const QStringList names = Matching(folder, pattern);
    for (qsizetype i = 0; i < names.size() - std::max(keep, 0); ++i) {
        QFile::remove(folder + u'/' + names[i]);
    }
}

// `base` + `ending`, or with ".2", ".3"… before the ending when taken.
QString FreeName(const QString& folder, const QString& base, const QString& ending) {
    QString name = base + ending;
    for (int n = 2; QFileInfo::exists(folder + u'/' + name); ++n) {
        name = base + u'.' + QString::number(n) + ending;
    }
    return name;
}

} // namespace

QString UserDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quellor");
}

QString BackupFolder() {
    return UserDataFolder() + QStringLiteral("/backups");
}

QString TraceFolder() {
    return UserDataFolder() + QStringLiteral("/traces");
}

// Trimming comes first, then each character outside A–Z, a–z, 0–9 and "-" becomes "_", non-ASCII
// letters included. " AB 12/x " gives "AB_12_x". A blank serial gives an empty name, which
// BackupFileName leaves out together with its dash.
QString SerialForFileName(const QString& serial) {
    QString name = serial.trimmed();
    for (QChar& c : name) {
        const bool keep =
            (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
        if (!keep) {
            c = u'_';
        }
    }
    return name;
}

// The kind is used as given; only the serial is made file-safe.
QString BackupFileName(const QDateTime& when, const QString& kind, const QString& serial) {
    const QString s = SerialForFileName(serial);
    return when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + u'-' + kind +
           (s.isEmpty() ? QString() : u'-' + s) + QStringLiteral(".dat");
}

TFileResult SaveBackup(const QString& folder, const TRadioState& state, const QString& kind,
                       const QString& serial, const QDateTime& when, QString* path, int keep) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        return {TFileResult::WriteError,
                QStringLiteral("Cannot make the folder %1").arg(QDir::toNativeSeparators(folder))};
    }
    QString name = BackupFileName(when, kind, serial);
    // chopped(4) takes ".dat" off so that a counter goes before the ending, as in
    // "<time>-read.2.dat".
    name = FreeName(folder, name.chopped(4), QStringLiteral(".dat"));
    const QString file = folder + u'/' + name;
    const TFileResult saved = SaveDataFile(state, file);
    if (saved) {
        if (path) {
            *path = file;
        }
        // Pruning happens only after a successful save, so a failed save never deletes older
        // backups. The new file counts among the kept ones.
        KeepNewest(folder, BackupPattern(), keep);
    }
    return saved;
}

QList<TBackupEntry> ListBackups(const QString& folder) {
    QList<TBackupEntry> entries;
    const QStringList names = Matching(folder, BackupPattern());
    // Matching lists oldest first, so walking it backwards gives newest first. Each name already
    // matched BackupPattern there, so the captures below are present; the serial is empty when the
    // name has none.
    for (auto it = names.crbegin(); it != names.crend(); ++it) {
        const auto m = BackupPattern().match(*it);
        TBackupEntry e;
        e.Path = folder + u'/' + *it;
        e.When = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
        e.Kind = m.captured(2);
        e.Serial = m.captured(3);
        entries.append(e);
    }
    return entries;
}

QString NewTracePath(const QString& folder, const QDateTime& when, int keep) {
    if (!QDir().mkpath(folder)) {
        return {};
    }
    // Pruning to keep - 1 leaves room for the trace about to be written, so there are keep traces
    // once it exists. The returned path is only named here, not created.
    KeepNewest(folder, TracePattern(), keep - 1);
    return folder + u'/' +
           FreeName(folder, QStringLiteral("trace-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss")),
                    QStringLiteral(".log"));
}
