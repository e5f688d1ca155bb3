#include "kits/pictures/TempFiles.h"

#include "kits/pictures/KitHelpers.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Folders.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace KitHelpers {

QString CreateTempFile(const QString &prefix, const QString &extension)
{
    QString folder;
    try {
        folder = Folders::TempDir();
    } catch (const Exception &) {
        folder.clear();
    }
    if (folder.isEmpty()) throw Exception(QStringLiteral("DuDide.CreateTempFile.GetTempPath failed"));
    folder = AddBackslash(folder);
    QString ext = extension;
    if (!ext.isEmpty() && !ext.startsWith(QLatin1Char('.'))) ext.prepend(QLatin1Char('.'));
    for (int n = 0;; ++n) {
        const QString name = folder + prefix + QString::number(n) + ext;
        const int fd = ::open(name.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST || n == INT_MAX) RaiseLastOSError(errno);
    }
}

}
