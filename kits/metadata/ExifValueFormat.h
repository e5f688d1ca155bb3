#pragma once
// Turning the raw bytes of a directory entry into the text the user reads.
#include "kits/metadata/EndianReader.h"
#include "kits/metadata/TagEntry.h"

namespace Metadata {

// The text after ",value:" in the comma-separated map, up to the next comma;
// empty when the map has no such key.
QString DecodeField(const QString &map, const QString &value);

// At most the first eight values of raw, joined by ", ", then the format
// pattern applied ("%s" takes the text, any other pattern the numeric value).
// Only the bytes of those eight values are looked at, however long raw is.
QString FormatNumbers(const tEndInd &order, QByteArrayView raw, int type, const QString &decode,
                      const QString &format, bool decodeValues);

// The numeric value of raw bytes by their type: integers as one number,
// rationals as a quotient (a zero denominator gives 0), anything else 0.
double NumericValue(const tEndInd &order, QByteArrayView raw, int type);

// The bytes of a text value that its shown form is decoded from. The shown
// form keeps 50 characters, so a value of 60,000 bytes is never decoded whole.
constexpr qsizetype ShownTextBytes = 256;
// Decodes at most the first ShownTextBytes bytes of raw, up to its first zero
// byte when untilZero (a cut never splits a UTF-8 sequence).
QString ShownText(QByteArrayView raw, bool untilZero);

// A value map as the tables write it, with blanks around its keys and texts
// taken away pair by pair ("1:Monochrome, 2:RGB" -> "1:Monochrome,2:RGB"), so
// every key is found.
QString ValueMap(const char *map);

// Formats a pattern holding one floating-point conversion; a pattern that
// holds anything else comes back unchanged, so no table text can misuse the
// variadic formatter.
QString FormatFloat(const QString &pattern, double value);

// The table's formatter routine applied to a formatted value.
QString ApplyFormatter(TagFormatter formatter, const QString &value);

// At most 50 characters, every character below 32 shown as ".".
QString PrintableValue(const QString &value);

// "n/d" -> n / d; a text that cannot be converted and a zero denominator give 0.
double RationalFromText(const QString &text);

} // namespace Metadata
