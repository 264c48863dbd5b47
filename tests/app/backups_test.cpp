// Backups: their names, the newest kept, the list; trace files likewise.
#include "appfixture.h"

#include "app/core/backups.h"
#include "app/core/datafile.h"
#include "app/core/globals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Each test starts the program first; Folder lies in the fixture's temporary Dir, and Names lists
// only the files there, in name order.
class BackupsTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartProgram();
    }
    QString Folder() const { return Dir.path() + QStringLiteral("/backups"); }
    QStringList Names() const { return QDir(Folder()).entryList(QDir::Files, QDir::Name); }
    // A fixed base time plus `second` seconds, so the expected file names below never change.
    static QDateTime At(int second) { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 0)).addSecs(second); }
};

// Outer spaces of the serial are trimmed, inner spaces, slashes and dots become underscores, each
// non-ASCII character becomes one underscore, and an empty serial leaves out both the dash and the
// serial.
TEST_F(BackupsTest, NamesTellTimeKindAndSerial) {
    const struct {
        const char* Kind;
        const char* Serial;
        const char* Name;
    } cases[] = {
        {"read", "QL24-0001", "20240506-070800-read-QL24-0001.dat"},
        {"before-write", "  QL 24/1.x  ", "20240506-070800-before-write-QL_24_1_x.dat"},
        {"written", "", "20240506-070800-written.dat"},
        {"written", "收音机", "20240506-070800-written-___.dat"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BackupFileName(At(0), QLatin1String(c.Kind), QString::fromUtf8(c.Serial)),
                  QLatin1String(c.Name));
    }
}

TEST_F(BackupsTest, SavedAsDataFilesTheNewestKeptAndListedNewestFirst) {
    // The marked byte, together with the image cleared before loading, shows that the loaded data
    // came from the file.
    ALL.RadioImage[40] = 0x12;
    QString path;
    ASSERT_TRUE(SaveBackup(Folder(), ALL, QStringLiteral("read"), QStringLiteral("A1"), At(0), &path));
    EXPECT_EQ(path, Folder() + QStringLiteral("/20240506-070800-read-A1.dat"));
    TRadioState loaded = ALL;
    loaded.RadioImage.fill(0);
    ASSERT_TRUE(LoadDataFile(path, loaded));
    EXPECT_EQ(loaded.RadioImage[40], 0x12);

    // A second one of the same second and kind does not replace the first.
    ASSERT_TRUE(SaveBackup(Folder(), ALL, QStringLiteral("read"), QStringLiteral("A1"), At(0), &path));
    // A second backup of the same second, kind and serial gets ".2" before ".dat" instead of
    // overwriting.
    EXPECT_EQ(path, Folder() + QStringLiteral("/20240506-070800-read-A1.2.dat"));
    // Files of other names are no backups and are left alone.
    QFile other(Folder() + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    // The last argument keeps 4 backups: of the seven (two A1 at second 0, then B1 to B5), both A1
    // files and B1 go, and notes.txt stays.
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(SaveBackup(Folder(), ALL, QStringLiteral("written"), QStringLiteral("B%1").arg(i), At(i),
                               nullptr, 4));
    }
    EXPECT_EQ(Names(),
              (QStringList{QStringLiteral("20240506-070802-written-B2.dat"),
                           QStringLiteral("20240506-070803-written-B3.dat"),
                           QStringLiteral("20240506-070804-written-B4.dat"),
                           QStringLiteral("20240506-070805-written-B5.dat"), QStringLiteral("notes.txt")}));

    // Only names of the backup form are listed: four entries, newest first, with serial, kind and
    // time read back from the name.
    const QList<TBackupEntry> list = ListBackups(Folder());
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].Serial, QStringLiteral("B5"));
    EXPECT_EQ(list[0].Kind, QStringLiteral("written"));
    EXPECT_EQ(list[0].When, At(5));
    EXPECT_EQ(list[3].Serial, QStringLiteral("B2"));
}

// By name, "read.2.dat" sorts before "read.dat", yet the unsuffixed file is the first of its
// second, so it is the oldest and goes when 2 of 3 are kept.
TEST_F(BackupsTest, TheFirstAndSecondOfASecondKeepTheirOrderWhenPruned) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(SaveBackup(Folder(), ALL, QStringLiteral("read"), QString(), At(0), nullptr, 2));
    }
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("20240506-070800-read.2.dat"),
                                    QStringLiteral("20240506-070800-read.3.dat")}));
}

TEST_F(BackupsTest, AFolderThatCannotBeMadeIsAnError) {
    // A plain file sits where the folder should be, so making a folder under it fails.
    QFile file(Dir.path() + QStringLiteral("/taken"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const TFileResult r = SaveBackup(file.fileName() + QStringLiteral("/backups"), ALL,
                                     QStringLiteral("read"), QString(), At(0));
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.Message.isEmpty());
    EXPECT_TRUE(NewTracePath(file.fileName() + QStringLiteral("/traces"), At(0)).isEmpty());
}

TEST_F(BackupsTest, TracesAreNamedByTimeAndTheNewestKept) {
    const QString folder = Dir.path() + QStringLiteral("/traces");
    for (int i = 0; i < 4; ++i) {
        // i / 2 gives two traces per second; keeping 3 of 4 removes the first trace of second 0.
        const QString path = NewTracePath(folder, At(i / 2), 3);
        ASSERT_FALSE(path.isEmpty());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("trace-20240506-070800.2.log"),
                           QStringLiteral("trace-20240506-070801.2.log"),
                           QStringLiteral("trace-20240506-070801.log")}));
}

TEST_F(BackupsTest, TheUsersDataFolder) {
    // Both folders sit in the same per-user folder, and the backup folder's parent is
    // UserDataFolder.
    EXPECT_TRUE(BackupFolder().endsWith(QStringLiteral("/Quellor/backups")));
    EXPECT_TRUE(TraceFolder().endsWith(QStringLiteral("/Quellor/traces")));
    EXPECT_EQ(QFileInfo(BackupFolder()).path(), UserDataFolder());
}

} // namespace
