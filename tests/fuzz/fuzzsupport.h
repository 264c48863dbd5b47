// Shared by the fuzz targets: the program's start-up in a scratch folder and invariant checks.
#pragma once

#include <QByteArray>
#include <QString>

// Starts the program's global state over an empty scratch folder as its executable's folder:
// catalogue, bands, default settings and texts, the first model and a new image. Called once.
void StartFuzzing();

// The scratch folder, with a trailing separator.
QString FuzzDir();

// Writes a file into the scratch folder.
void WriteFuzzFile(const QString& name, const QByteArray& bytes);

// Saving a file again may move a blank line that SimpleIni puts between sections, nothing else: a
// file's lines without its blank ones, and whether a third save is the second.
QByteArray NonBlankLines(const QByteArray& bytes);

// A broken invariant: prints what broke and aborts, which libFuzzer reports as a crash.
[[noreturn]] void FuzzFailure(const char* file, int line, const char* what);

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            FuzzFailure(__FILE__, __LINE__, #condition);                                                     \
        }                                                                                                    \
    } while (false)
