#pragma once
// File names as the file system gives them are bytes, not text: a name that
// is not valid UTF-8 must still be shown, stored and handed back unchanged.
// Decoding keeps every byte of a broken sequence as a lone surrogate
// U+DC80..U+DCFF, which no valid UTF-8 text can produce, so encoding gives
// back exactly the bytes that were decoded.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace NativeNames {
QString Decode(QByteArrayView bytes);
QByteArray Encode(const QString &name);
}
