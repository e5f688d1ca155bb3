/*
 * Rewrites text for HTML pages as pure ASCII. Rewrite walks the code points and hands each ASCII
 * one to a handler; every other one goes to AppendReference. Escape's handler also escapes markup
 * and drops control characters, while AsciiMarkup's copies ASCII unchanged.
 */
#include "Src/Editor/System/HTMLText.h"

#include "platform/base/NativeNames.h"

namespace {

// The HTML 4 entities of ISO 8859-1, from 160.
const char *const kLatin1Entities[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// A code point beyond ASCII as a reference.
void AppendReference(QString &out, char32_t c)
{
    if (c >= 160 && c <= 255) {
        // For example, code point 233 is index 73 in the table and gives "&eacute;".
        out += u'&' + QLatin1String(kLatin1Entities[c - 160]) + u';';
        return;
    }
    switch (c) {
    case 0x152: out += QLatin1String("&OElig;"); return;
    case 0x153: out += QLatin1String("&oelig;"); return;
    case 0x178: out += QLatin1String("&Yuml;"); return;
    // Written in decimal, so U+2014 gives "&#8212;".
    default: out += QStringLiteral("&#%1;").arg(uint(c));
    }
}

template <class OnAscii> QString Rewrite(const QString &text, OnAscii onAscii)
{
    QString out;
    out.reserve(text.size());
    // Decoding to UCS-4 joins surrogate pairs, so a character beyond the BMP becomes one
    // reference: U+1F600 gives "&#128512;".
    for (const char32_t c : text.toUcs4()) {
        // Each ASCII character, controls included, goes to the handler, which alone decides
        // whether to keep it.
        if (c < 128) onAscii(out, char(c));
        // A lone surrogate (broken text) cannot be referenced.
        else if (c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF)) AppendReference(out, c);
    }
    return out;
}

}

namespace HTMLText {

QString Escape(const QString &text)
{
    return Rewrite(text, [](QString &out, char c) {
        // For example, a<b & "c" becomes a&lt;b &amp; &quot;c&quot;, and an apostrophe stays as it
        // is.
        switch (c) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\t':
        case '\r':
        case '\n': out += QLatin1Char(c); break;
        default:
            // Drops NUL to 31 other than the three above, and DEL.
            if (c >= 32 && c != 127) out += QLatin1Char(c);
        }
    });
}

QString AsciiMarkup(const QString &markup)
{
    return Rewrite(markup, [](QString &out, char c) { out += QLatin1Char(c); });
}

QString PercentEncode(const QString &name)
{
    // Only "/" is kept beyond the unreserved set, so folder separators survive while "#" becomes
    // "%23".
    return QString::fromLatin1(NativeNames::Encode(name).toPercentEncoding("/"));
}

}
