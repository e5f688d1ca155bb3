/*
 * Loads and saves pictures by reading or writing the file's whole bytes through FileSystem and
 * AtomicFile, while QImage only decodes or encodes them in memory.
 */
#include "platform/base/ImageFiles.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"

#include <QBuffer>

namespace ImageFiles {

QImage Load(const QString &path, const char *format)
{
    QByteArray bytes;
    return FileSystem::ReadWhole(path, bytes) ? QImage::fromData(bytes, format) : QImage();
}

bool Save(const QImage &image, const QString &path, const char *format, int quality)
{
    // Used only when no format is given, so the file's extension then picks the encoder.
    const QByteArray named = Paths::Suffix(path).toLatin1();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QBuffer::WriteOnly) || !image.save(&buffer, format ? format : named.constData(), quality))
        return false;
    // Any Exception from the write becomes false.
    try {
        AtomicFile::Write(path, bytes);
    } catch (const Exception &) {
        return false;
    }
    return true;
}

}
