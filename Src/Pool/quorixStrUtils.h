#pragma once
// String and path helpers. Indexes count from 0. None of them has a length
// limit.
//
// Path helpers work on native paths and on paths stored by the original
// platform alike: "/" and "\" both separate folders (see platform/base/Paths.h).
#include <QString>

QString ReverseText(const QString &text);
// The text before the last occurrence of ch; the whole text when it does not occur.
QString TextBeforeLastChar(const QString &text, QChar ch);
// The file-name part without its last extension: "/x/a.b.txt" gives "a.b".
QString ExtractFileNameNoExt(const QString &path);
// The file-name part up to its first dot: "/x/a.b.txt" gives "a".
QString ExtractNameBeforeFirstDot(const QString &path);
// The characters before the first dot; the whole text when there is none.
QString CopyBeforeFirstDot(const QString &text);
// The text without its first n characters (n <= 0 leaves it whole).
QString DeleteLeadingChars(const QString &text, int n);
// Every run of separators replaced by its first one ("a//b" gives "a/b",
// "\\host" gives "\host").
QString CollapseBackslashes(const QString &text);
// The path without one trailing separator; the root "/" stays the root.
QString RemoveTrailingBackslash(const QString &path);
// Every occurrence of pattern replaced, left to right, replaced text not
// scanned again; an empty pattern changes nothing.
QString ReplaceAllText(const QString &text, const QString &pattern, const QString &replacement);
// A file URL. A stored path with a drive letter keeps the original form
// ("C:\Docs\a.html" gives "file:///C|/Docs/a.html"); a native path gives the
// standard encoded URL of its absolute form ("file:///home/u/a%20b.html").
QString FileNameToUrl(const QString &path);
// The characters from position up to, not including, the delimiter or the
// end; position is left on the delimiter (or at the end). A position outside
// the text gives the empty text and is left as it was.
QString ScanToDelimiter(QChar delimiter, int &position, const QString &text);
bool IsValidIndex(int index, const QString &text);
// The character at the index; an index outside the text gives QChar(0).
QChar CharAt(int index, const QString &text);
// The index is valid and the character there is ch.
bool CharAtIs(QChar ch, int index, const QString &text);
// The text shortened by n characters (all of it when n is larger; n <= 0
// leaves it whole).
QString DropLastChars(const QString &text, int n);
