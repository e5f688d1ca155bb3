#pragma once
// The kind of a file as the desktop knows it (its MIME type), by its name
// alone so that listing a folder never reads the files.
#include <QMimeType>
#include <QString>

namespace FileTypes {
QMimeType TypeOf(const QString &path, bool folder);
// The type as the user reads it ("JPEG image", "folder").
QString TypeName(const QString &path, bool folder);
}
