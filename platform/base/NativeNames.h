#pragma once
// File names as the file system gives them are bytes, not text: a name that
// is not valid UTF-8 must still be shown, stored and handed back unchanged.
// Decoding keeps every byte of a broken sequence as a lone surrogate
// U+DC80..U+DCFF, which no valid UTF-8 text can produce, so encoding gives
// back exactly the bytes that were decoded.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace NativeNames {
QString Decode(QByteArrayView bytes);
QByteArray Encode(const QString &name);
// A name in lower case, for names compared in any letter case. A lone byte
// has no case and stays as it is (the framework's conversion loses it).
QString Lower(const QString &name);
// The program's arguments from the first on, each decoded as a name, so that
// a path given on the command line names the file of its bytes.
QStringList Arguments(int argc, const char *const *argv);
// The file:// address of an absolute path, made of its bytes: each byte that
// an address cannot hold as it is (a blank, "#", "?", "%", one beyond ASCII,
// a lone byte of a name that is no text) percent-encoded, so that a browser
// or a desktop's settings tool is handed the file of these bytes.
QString FileUrl(const QString &absolutePath);
// Whether the framework's own file calls, which take a name as text, reach
// the file of these bytes: a name that is not UTF-8 comes back as another.
bool FrameworkReaches(QByteArrayView bytes);
}
