/*
 * Maps a path to its MIME type by file name alone, or to the directory type for folders.
 */
#include "platform/system/FileTypes.h"

#include <QMimeDatabase>

QMimeType FileTypes::TypeOf(const QString &path, bool folder)
{
    static const QMimeDatabase db;
    if (folder) return db.mimeTypeForName(QStringLiteral("inode/directory"));
    // MatchExtension never opens the file, so only the name decides.
    return db.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
}

QString FileTypes::TypeName(const QString &path, bool folder) { return TypeOf(path, folder).comment(); }
