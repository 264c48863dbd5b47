// The temporary home of a test process.
#include "testhome.h"

#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QDir>
#include <QFile>

// The XXXXXX suffix gives each process a folder of its own. Without one, no test could run apart
// from the real home, so the process exits before any test starts.
TTestHome::TTestHome() : Dir(QDir::tempPath() + QStringLiteral("/quellor-test-home-XXXXXX")) {
    if (!Dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary home folder: %s\n", qPrintable(Dir.errorString()));
        std::exit(1);
    }
    const struct {
        const char* Variable;
        const char* Folder;
    } folders[] = {{"HOME", ""},
                   {"XDG_CONFIG_HOME", "/.config"},
                   {"XDG_DATA_HOME", "/.local/share"},
                   {"XDG_CACHE_HOME", "/.cache"},
                   {"XDG_RUNTIME_DIR", "/runtime"}};
    // HOME is the temporary folder itself because its suffix is empty. Each folder is made before
    // its variable points at it, and the path is encoded as file names are.
    for (const auto& f : folders) {
        const QString path = Dir.path() + QLatin1String(f.Folder);
        QDir().mkpath(path);
        qputenv(f.Variable, QFile::encodeName(path));
    }
    // Qt accepts only a runtime folder that no one else may enter.
    QFile::setPermissions(Dir.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
