// The application fixture of the tests.
#include "appfixture.h"

#include "app/core/document.h"
#include "app/core/globals.h"

#include <QFile>
#include <QStandardPaths>
#include <QUndoStack>

// Test mode points QStandardPaths at test locations instead of the user's; the assertion stops the
// test early when the temporary executable folder could not be made.
void AppFixture::SetUp() {
    QStandardPaths::setTestModeEnabled(true);
    ASSERT_TRUE(Dir.isValid());
}

void AppFixture::StartProgram() {
    // The folder is passed with a trailing slash as the executable folder, and the data module is
    // created before the first show's data steps run over it.
    fMaindb.DataModuleCreate(Dir.path() + u'/');
    FirstShowData();
}

void AppFixture::WriteAppFile(const QString& name, const QByteArray& bytes) {
    QFile f(AppPath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString AppFixture::AppPath(const QString& name) const {
    return Dir.filePath(name);
}

QString SourceDataDir() {
    return QStringLiteral(QUELLOR_SOURCE_DIR "/data/");
}

QString FixtureDir() {
    return QStringLiteral(QUELLOR_SOURCE_DIR "/tests/fixtures/");
}

QByteArray ReadFileBytes(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
    return f.readAll();
}

// Spaces are stripped before decoding, so "0a 1b" gives the same two bytes as "0a1b".
QByteArray Hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// resetClean leaves the undo stack with no clean step, so it reports unsaved changes; setClean
// marks the current step as the saved one.
void SetModified(bool modified) {
    if (modified) {
        Document().History().resetClean();
    } else {
        Document().History().setClean();
    }
}
