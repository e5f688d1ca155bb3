/*
 * Reads single values from an INI-layout file, scanning the whole file again at each call. Lookup
 * finds the raw text of a key. ReadString returns that text or the default, ReadInteger passes it
 * through ParseInteger, and ReadBool builds on ReadInteger. Each Read call therefore opens and
 * decodes the file once.
 */
#include "platform/system/IniFile.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/TextCodec.h"

#include <QFile>

namespace {

// Only space and tab count as blanks; other white space, such as a form feed, stays part of a name
// or value.
bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString TrimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.mid(b, e - b).toString();
}

// Example: 'abc' gives abc and "x" gives x, but "x' and a lone " stay as they are.
QString Unquote(const QString &v)
{
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

// Finds the value of key in the first section named section. Returns false
// when the file, the section or the key is missing.
bool Lookup(const QString &fileName, const QString &section, const QString &key, QString &value)
{
    QFile f;
    try {
        FileSystem::OpenForReading(f, fileName);
    } catch (const EFOpenError &) {
        return false;
    }
    const QString text = TextCodec::Decode(f.readAll());
    const QString wantSection = TrimBlanks(section);
    const QString wantKey = TrimBlanks(key);
    bool inSection = false, sectionSeen = false;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
        const QString line = TrimBlanks(QStringView(text).mid(pos, end - pos));
        pos = end + 1;
        if (line.isEmpty() || line.front() == u';') continue;
        if (line.front() == u'[') {
            // Only the first section of the name is searched.
            if (inSection) return false;
            const qsizetype close = line.indexOf(u']');
            // A header without "]" takes the rest of the line as its name, so "[Main" names Main.
            const QString name = TrimBlanks(QStringView(line).mid(1, close < 0 ? -1 : close - 1));
            inSection = !sectionSeen && TextCodec::SameName(name, wantSection);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection) continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        // The value is everything after the first "=", so "Path=a=b" gives "a=b".
        if (!TextCodec::SameName(TrimBlanks(QStringView(line).left(eq)), wantKey)) continue;
        value = Unquote(TrimBlanks(QStringView(line).mid(eq + 1)));
        return true;
    }
    return false;
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

}

// Accumulates in 64 bits and stops as soon as the value passes its limit, so a long run of digits
// cannot overflow. Example: "-2147483648" reaches 0x80000000, which is allowed for a negative
// number, and unsigned negation makes it INT_MIN. "$FFFFFFFF" gives -1, and so does "-$1". An
// empty text, or one that is only "+" or "$", is no number.
bool TIniFile::ParseInteger(const QString &text, int &value)
{
    const QString s = TrimBlanks(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    const bool hex = i < s.size() && s[i] == u'$';
    if (hex) ++i;
    if (i >= s.size()) return false;
    // Hexadecimal covers the full 32 bits ("$FFFFFFFF" is -1); decimal the
    // signed range.
    const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
        const int d = hex ? HexDigit(s[i]) : (s[i] >= u'0' && s[i] <= u'9' ? s[i].unicode() - u'0' : -1);
        if (d < 0) return false;
        v = v * (hex ? 16 : 10) + uint64_t(d);
        if (v > limit) return false;
    }
    const int32_t magnitude = static_cast<int32_t>(static_cast<uint32_t>(v));
    value = negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(magnitude)) : magnitude;
    return true;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    QString value;
    return Lookup(m_fileName, section, key, value) ? value : def;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    int v = 0;
    return ParseInteger(ReadString(section, key, QString()), v) ? v : def;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    // A missing or non-numeric value gives def through ReadInteger's default. Any non-zero number,
    // "$10" included, is true.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}
