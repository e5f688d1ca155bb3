#include "platform/base/TextCodec.h"

#include "platform/base/FileSystem.h"
#include "platform/base/NativeNames.h"

#include <QFile>

#include <algorithm>
#include <iterator>

namespace TextCodec {

bool IsValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) { ++i; continue; }
        int len;
        uint32_t cp;
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        else return false;
        if (i + len > n) return false;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Reject overlong forms, surrogates and values past U+10FFFF.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return false;
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

namespace {
// 0x80..0x9F differ from Latin-1; the five unassigned bytes map to the C1
// control of the same value, as the platform's own table does.
const char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}

QString DecodeWindows1252(const QByteArray &bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        d[i] = (c >= 0x80 && c < 0xA0) ? QChar(kHigh1252[c - 0x80]) : QChar(c);
    }
    return out;
}

bool EncodeWindows1252(const QString &text, QByteArray &bytes)
{
    bytes.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            bytes[i] = char(c);
            continue;
        }
        const char16_t *found = std::find(std::begin(kHigh1252), std::end(kHigh1252), c);
        if (found == std::end(kHigh1252)) return false;
        bytes[i] = char(0x80 + (found - std::begin(kHigh1252)));
    }
    return true;
}

QString Decode(const QByteArray &bytes)
{
    if (IsValidUtf8(bytes)) return QString::fromUtf8(bytes);
    // A file the program wrote in UTF-8 may later get a line from an older
    // one: each line is decoded on its own, so its UTF-8 lines stay as they
    // are and are not encoded twice on the next save. CR and LF never occur
    // inside a UTF-8 sequence, so cutting there splits no character.
    QString out;
    out.reserve(bytes.size());
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        if (end < bytes.size()) ++end; // the line end goes with its line
        const QByteArray line = bytes.mid(start, end - start);
        out += IsValidUtf8(line) ? QString::fromUtf8(line) : DecodeWindows1252(line);
        start = end;
    }
    return out;
}

QByteArray Encode(const QString &text) { return text.toUtf8(); }

QString ReadFile(const QString &path)
{
    QFile f;
    FileSystem::OpenForReading(f, path);
    return Decode(f.readAll());
}

int CompareNames(const QString &a, const QString &b)
{
    return QString::compare(NameKey(a), NameKey(b), Qt::CaseSensitive);
}

QString NameKey(const QString &name) { return NativeNames::Lower(name); }

}
