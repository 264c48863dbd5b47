// Writing the program's output files (data files, settings, CSV, PDF) without ever destroying a device.
#pragma once

#include <QByteArray>
#include <QString>

// Writes `bytes` to `path`. A regular file, or a name not taken yet, is written through a temporary
// file that replaces it only once complete, so a failure leaves any old file intact. Anything else
// that exists under the name (a device, a FIFO, a link to one) is opened and written directly, as a
// shell's `>` does: renaming a file over it would destroy it. On failure returns false with `error`
// set to the system's reason.
bool WriteOutputFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Whether both paths name one existing file, however each is spelt: links, "..", relative paths.
bool IsSameFile(const QString& a, const QString& b);
