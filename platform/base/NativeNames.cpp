/*
 * Converts the bytes of file-system names to QString and back without loss. Decode turns valid
 * UTF-8 into text, and each byte of a broken sequence into the lone surrogate U+DC00 plus that
 * byte. Encode turns those surrogates back into single bytes. Arguments, Lower, FileUrl and
 * FrameworkReaches build on this pair, so a name read from a folder or from argv can be shown,
 * compared and handed back unchanged.
 */
#include "platform/base/NativeNames.h"

#include <QFile>

#include <algorithm>

namespace {
// Length of the valid UTF-8 sequence starting at i, 0 when it is broken
// (overlong forms, surrogates and code points above U+10FFFF included).
int ValidSequence(QByteArrayView b, qsizetype i, char32_t &cp)
{
    // Reads each byte as unsigned so the masks below compare byte values, whatever the signedness
    // of char.
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(b[k]); };
    const unsigned char c = at(i);
    int n = 0;
    char32_t min = 0;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        // min is the smallest code point that needs this many bytes: C0 80 yields 0, below 0x80,
        // so it is refused as overlong.
        n = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the name is broken, such as a lone E2 at the end.
    if (i + n > b.size()) return 0;
    for (int k = 1; k < n; ++k) {
        const unsigned char t = at(i + k);
        // Every following byte must be 10xxxxxx, and its six low bits are appended: E2 82 AC gives
        // 0x02, then 0x82, then 0x20AC.
        if ((t & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (t & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}
}

QString NativeNames::Decode(QByteArrayView bytes)
{
    // Pure ASCII reads the same as Latin-1 and as UTF-8, so the byte-by-byte walk is skipped.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t cp = 0;
        const int n = ValidSequence(bytes, i, cp);
        if (n == 0) {
            // Only a lead byte of 0x80 or above gets here, because ASCII always returns 1, so the
            // result lies in U+DC80..U+DCFF: 0xFF gives U+DCFF, and C3 28 gives U+DCC3 then "(".
            out += QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[i])));
            ++i;
            continue;
        }
        if (QChar::requiresSurrogates(cp)) {
            out += QChar(QChar::highSurrogate(cp));
            out += QChar(QChar::lowSurrogate(cp));
        } else {
            out += QChar(char16_t(cp));
        }
        i += n;
    }
    return out;
}

QByteArray NativeNames::Encode(const QString &name)
{
    QByteArray out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        // A proper pair is one code point above U+FFFF and goes out as its four UTF-8 bytes.
        if (QChar::isHighSurrogate(u) && i + 1 < name.size() && QChar::isLowSurrogate(name[i + 1].unicode())) {
            out += QString(name.mid(i, 2)).toUtf8();
            ++i;
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            // The inverse of Decode's step: U+DCFF gives back the byte 0xFF.
            out += char(u - 0xDC00);
        } else if (QChar::isSurrogate(u)) {
            out += "\xEF\xBF\xBD"; // a lone surrogate that stands for no byte
        } else {
            out += QString(QChar(u)).toUtf8();
        }
    }
    return out;
}

QStringList NativeNames::Arguments(int argc, const char *const *argv)
{
    QStringList args;
    // Starts at 1, leaving out argv[0].
    for (int i = 1; i < argc; ++i) args << Decode(argv[i]);
    return args;
}

QString NativeNames::Lower(const QString &name)
{
    QString out;
    out.reserve(name.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        // A pair stays inside the current run, so the case conversion sees the whole code point.
        if (QChar::isHighSurrogate(u) && i + 1 < name.size() && QChar::isLowSurrogate(name[i + 1].unicode())) {
            ++i;
        } else if (QChar::isSurrogate(u)) {
            // The run before a lone surrogate is lowered, and the surrogate itself is copied as it
            // is, so the byte it stands for survives.
            out += QStringView(name).mid(start, i - start).toString().toLower();
            out += name[i];
            start = i + 1;
        }
    }
    return out + QStringView(name).mid(start).toString().toLower();
}

QString NativeNames::FileUrl(const QString &absolutePath)
{
    // What the framework's own addresses hold as they are: the unreserved
    // characters, the delimiters of parts, brackets and the folder separator.
    return QStringLiteral("file://") + QString::fromLatin1(Encode(absolutePath).toPercentEncoding("/!$&'()*+,;=:@[]"));
}

bool NativeNames::FrameworkReaches(QByteArrayView bytes)
{
    // A name whose bytes the framework decodes differently encodes back to other bytes, so
    // equality means the framework's round trip is exact.
    return QFile::encodeName(QFile::decodeName(bytes.toByteArray())) == bytes;
}
