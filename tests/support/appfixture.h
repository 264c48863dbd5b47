// A fresh start of the program's global state in a temporary executable folder, for each test.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override;
    // Runs the start-up sequence and the first show's data steps over AppDir.
    void StartProgram();
    // Writes a file into the temporary executable folder.
    void WriteAppFile(const QString& name, const QByteArray& bytes);
    QString AppPath(const QString& name) const;

    QTemporaryDir Dir;
};

// The shipped data folder of the source tree.
QString SourceDataDir();
// The test fixture folder of the source tree.
QString FixtureDir();
// Reads a whole file; fails the test when it cannot.
QByteArray ReadFileBytes(const QString& path);
// Bytes from a text of hexadecimal digits; blanks are ignored.
QByteArray Hex(const char* text);

// Sets the document up as holding unsaved changes (its history away from the clean step) or not.
void SetModified(bool modified);
