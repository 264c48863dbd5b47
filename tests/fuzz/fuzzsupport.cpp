// The fuzz targets' start-up: an application object, a scratch folder, the global objects.
#include "fuzzsupport.h"

#include "app/core/globals.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

std::unique_ptr<QTemporaryDir> Scratch;

} // namespace

void StartFuzzing() {
    static int argc = 1;
    static char name[] = "quellor-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // Settings that cannot be written beside the "executable" go to a test location, never to
    // the user's own configuration.
    QStandardPaths::setTestModeEnabled(true);
    // Memory-backed where the system has it: some targets write a file for every input.
    const QString shm = QStringLiteral("/dev/shm");
    Scratch = std::make_unique<QTemporaryDir>(
        QDir(shm).exists() ? shm + QStringLiteral("/quellor-fuzz-XXXXXX")
                           : QDir::tempPath() + QStringLiteral("/quellor-fuzz-XXXXXX"));
    if (!Scratch->isValid()) {
        std::fprintf(stderr, "fuzz: no scratch folder\n");
        std::exit(1);
    }
    fMaindb.DataModuleCreate(FuzzDir());
    FirstShowData();
}

QString FuzzDir() {
    return Scratch->path() + u'/';
}

void WriteFuzzFile(const QString& name, const QByteArray& bytes) {
    QFile file(FuzzDir() + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

QByteArray NonBlankLines(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeIf([](const QByteArray& line) { return line.trimmed().isEmpty(); });
    return lines.join('\n');
}

void FuzzFailure(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    Scratch.reset(); // abort() runs no destructor that would remove the folder
    std::abort();
}
