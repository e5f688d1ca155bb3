#include "platform/base/AtomicFile.h"

#include "platform/base/Exceptions.h"

#include <QSaveFile>

namespace AtomicFile {

void Write(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, f.errorString()));
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, f.errorString()));
    }
    if (!f.commit()) throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, f.errorString()));
}

}
