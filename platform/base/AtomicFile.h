#pragma once
// Writing a file so that it is never left half-written: the bytes go to a
// temp file beside the target, which replaces the target only when complete.
#include <QByteArray>
#include <QString>

namespace AtomicFile {
// Raises EFCreateError when the temp file cannot be made and EWriteError when
// writing or replacing fails; the old file is then untouched.
void Write(const QString &path, const QByteArray &bytes);
}
