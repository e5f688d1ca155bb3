#pragma once
// How string properties are stored in an INI value.
//
// Single-line strings (no line break, or only a final one): the line,
// enclosed in double quotes (inner quotes doubled) when it holds a blank, a
// control character, a double quote or a comma, and then enclosed in one more
// pair of double quotes: 'abc' -> '"abc"', 'a b' -> '""a b""', '' -> ''.
// Files of the original program and the replayer rely on this form.
//
// Strings of two or more lines: every line enclosed in double quotes, joined
// with commas, without the outer pair: 'ab' and 'cd' -> '"ab","cd"'. The
// reader splits that back into lines (the outer-pair form would read back as
// the single line 'ab,cd'). When such a text starts and ends with two double
// quotes, a blank is added at its end so that the reader does not take them
// for the outer pair.
//
// NUL characters are never written (they would end the file for the reader).
//
// Reading: a value not starting with a double quote is enclosed in a pair; a
// value of more than three characters that starts and ends with two double
// quotes loses its first and last; the rest is read as a comma-separated list
// of items (quoted or not) whose items become the lines, joined by CR LF.
#include <QString>
#include <QStringList>

namespace PropStringEncoding {
// The lines of text: a line ends at CR LF, CR or LF; a final line end adds no
// empty line.
QStringList SplitLines(const QString &text);
QString Encode(const QString &text);
QString Decode(const QString &value);
}
