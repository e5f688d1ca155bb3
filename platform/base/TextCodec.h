#pragma once
// Text as the system stores it: UTF-8 on write; on read, line by line, UTF-8
// when the line's bytes are valid UTF-8, else Windows-1252 so files of the
// original program open.
#include <QByteArray>
#include <QString>

namespace TextCodec {
bool IsValidUtf8(const QByteArray &bytes);
QString Decode(const QByteArray &bytes);
QString DecodeWindows1252(const QByteArray &bytes);
// The bytes of text in Windows-1252, as DecodeWindows1252 reads them back;
// false when a character has no byte there.
bool EncodeWindows1252(const QString &text, QByteArray &bytes);
QByteArray Encode(const QString &text);
// Reads a whole file and decodes it; throws EFOpenError when it cannot be
// read or is not a regular file.
QString ReadFile(const QString &path);

// Case-insensitive comparison of names: ordinal after lower-casing, so the
// order is the same on every machine whatever its locale.
int CompareNames(const QString &a, const QString &b);
inline bool SameName(const QString &a, const QString &b) { return CompareNames(a, b) == 0; }
// The form under which two names are the same name as SameName says: a set
// of names kept in it answers a look-up as a comparison with each would.
QString NameKey(const QString &name);
}
