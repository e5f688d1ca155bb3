#pragma once
// Pictures that the framework decodes and encodes itself (PNG, the screen's
// shots), read and written by the path's bytes: the framework's own image
// files take a path as text and name another file when the name is no text.
#include <QImage>
#include <QString>

namespace ImageFiles {
// The picture a file holds, in the format given (or the one its bytes tell,
// for nullptr); a null image when the file cannot be read or decoded.
QImage Load(const QString &path, const char *format = nullptr);
// Writes the picture into the file (AtomicFile) in the format given (nullptr:
// the one the file's extension names), at the quality QImage::save takes;
// false when it cannot be encoded or written.
bool Save(const QImage &image, const QString &path, const char *format = nullptr, int quality = -1);
}
