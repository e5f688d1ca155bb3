#pragma once
// How string properties are stored in an INI value.
//
// Single-line strings (no line break): the line, enclosed in double quotes
// (inner quotes doubled) when it holds a blank, a control character, a double
// quote or a comma, and then enclosed in one more pair of double quotes:
// 'abc' -> '"abc"', 'a b' -> '""a b""', '' -> ''. Files of the original
// program and the replayer rely on this form.
//
// Strings holding line breaks: every line enclosed in double quotes, without
// the outer pair, each joined to the next by what parted them: a comma for
// CR LF, one blank for a lone LF, one tab for a lone CR: 'ab' CR LF 'cd' ->
// '"ab","cd"', 'ab' LF 'cd' -> '"ab" "cd"'. A final line break leaves an empty
// last line, so that every string (a file name too) reads back exactly.
// Older writers only joined with commas; older readers take a blank or a tab
// between items for a line break as well. When such a text starts and ends
// with two double quotes, a blank is added at its end so that the reader does
// not take them for the outer pair.
//
// A file name whose bytes are no text (NativeNames: each such byte a
// character U+DC80..U+DCFF) is written with those bytes and its percent signs
// as '%' and two hexadecimal digits, behind one '%' before the value:
// 'caf' 0xE9 '.jpg' -> '%"caf%E9.jpg"'. Older writers never began a value
// with '%'; older readers see an odd name.
//
// NUL characters are never written (they would end the file for the reader).
//
// Reading: a value not starting with a double quote is enclosed in a pair; a
// value of more than three characters that starts and ends with two double
// quotes loses its first and last; the rest is read as a list of items
// (quoted or not) parted by commas or blanks, whose items become the lines:
// between two quoted items exactly one blank reads as LF, exactly one tab as
// CR, any other gap as CR LF.
#include <QString>
#include <QStringList>

namespace PropStringEncoding {
// The lines of text: a line ends at CR LF, CR or LF; a final line end adds no
// empty line.
QStringList SplitLines(const QString &text);
QString Encode(const QString &text);
QString Decode(const QString &value);
}
