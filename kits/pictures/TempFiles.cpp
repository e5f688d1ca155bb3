/*
 * Creates an empty temporary file under a numbered name, trying prefix0, prefix1 and so on until
 * an exclusive create succeeds.
 */
#include "kits/pictures/TempFiles.h"

#include "kits/pictures/KitHelpers.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Folders.h"

#include <climits>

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
    // "png" becomes ".png"; ".png" and an empty extension stay as they are.
    if (!ext.isEmpty() && !ext.startsWith(QLatin1Char('.'))) ext.prepend(QLatin1Char('.'));
    for (int n = 0;; ++n) {
        const QString name = folder + prefix + QString::number(n) + ext;
        // An exclusive create fails on a name that exists, so the loop moves to the next number.
        if (FileSystem::CreateExclusive(name)) return name;
        // After every number up to INT_MAX has failed, the name-taken error is raised.
        if (n == INT_MAX) FileSystem::RaiseNameTaken();
    }
}

}
