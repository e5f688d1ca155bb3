#include "Src/Editor/System/PropStringEncoding.h"

#include <algorithm>

namespace {

const QChar kQuote = u'"';

// Blanks and control characters, which separate unquoted items.
bool IsEncodingBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

bool NeedsQuotes(const QString &line)
{
    for (QChar c : line)
        if (c.unicode() <= 32 || c == kQuote || c == u',') return true;
    return false;
}

QString Quoted(const QString &line)
{
    QString inner = line;
    inner.replace(kQuote, QStringLiteral("\"\""));
    return kQuote + inner + kQuote;
}

// A quoted item starting at value[i] == '"': runs to the next lone double
// quote, or to the end; a doubled quote stands for one. i ends after it.
QString QuotedItem(const QString &value, qsizetype n, qsizetype &i)
{
    QString item;
    ++i;
    while (i < n) {
        if (value[i] == kQuote) {
            if (i + 1 < n && value[i + 1] == kQuote) {
                item += kQuote;
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        item += value[i++];
    }
    return item;
}

// A character that stands for a byte of a file name that is no text
// (NativeNames).
bool IsNameByte(QChar c) { return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF; }

// Such a text is stored with each of those bytes, and each percent sign, as a
// percent sign and two hexadecimal digits, behind one percent sign before the
// value: older writers never began a value with it, and an older reader
// sees an odd name, the rest of the file unharmed.
const QChar kByteEscape = u'%';

QString EscapedBytes(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == kByteEscape || IsNameByte(c)) {
            const int byte = c == kByteEscape ? '%' : c.unicode() - 0xDC00;
            out += kByteEscape;
            out += QStringLiteral("%1").arg(byte, 2, 16, QChar(u'0')).toUpper();
        } else {
            out += c;
        }
    }
    return out;
}

int HexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    return -1;
}

// The bytes escaped back; an escape that stands for no such byte stays as it
// is.
QString UnescapedBytes(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int high = i + 2 < text.size() && text[i] == kByteEscape ? HexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
        const int byte = high * 16 + low;
        if (low >= 0 && (byte == '%' || byte >= 0x80)) {
            out += byte == '%' ? kByteEscape : QChar(char16_t(0xDC00 + byte));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The line break a gap between two quoted items stands for.
QString BreakOfGap(QStringView gap)
{
    if (gap == u" ") return QStringLiteral("\n");
    if (gap == u"\t") return QStringLiteral("\r");
    return QStringLiteral("\r\n");
}

// How the writer joins two lines that were parted by brk.
QChar GapOfBreak(QStringView brk)
{
    if (brk == u"\n") return u' ';
    if (brk == u"\r") return u'\t';
    return u',';
}

// The items of a value and, before each item but the first, the line break
// it stands for. Writers only ever joined items with a comma (CR LF); a lone
// LF or CR is written as one blank or one tab between two quoted items, which
// older readers take for a line break too, so that they at worst see CR LF.
QString Items(const QString &value)
{
    QString text;
    // A NUL ends the text, as it ends every INI text.
    qsizetype n = value.indexOf(QChar(u'\0'));
    if (n < 0) n = value.size();
    qsizetype i = 0;
    bool first = true;
    bool lastQuoted = false;
    QStringView gap;
    while (i < n && IsEncodingBlank(value[i])) ++i;
    while (i < n) {
        const bool quoted = value[i] == kQuote;
        if (!first) text += quoted && lastQuoted ? BreakOfGap(gap) : QStringLiteral("\r\n");
        first = false;
        if (quoted) {
            text += QuotedItem(value, n, i);
        } else {
            const qsizetype start = i;
            while (i < n && value[i].unicode() > 32 && value[i] != u',') ++i;
            text += QStringView(value).mid(start, i - start);
        }
        lastQuoted = quoted;
        const qsizetype gapStart = i;
        while (i < n && IsEncodingBlank(value[i])) ++i;
        if (i < n && value[i] == u',') {
            if (i + 1 == n) text += QStringLiteral("\r\n"); // a trailing comma ends with an empty item
            do ++i;
            while (i < n && IsEncodingBlank(value[i]));
        }
        gap = QStringView(value).mid(gapStart, i - gapStart);
    }
    return text;
}
}

namespace PropStringEncoding {

QStringList SplitLines(const QString &text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n') ++end;
        lines.append(text.mid(start, end - start));
        start = end + 1;
        if (end + 1 < n && text[end] == u'\r' && text[end + 1] == u'\n') ++start;
    }
    return lines;
}

QString Encode(const QString &text)
{
    if (std::any_of(text.begin(), text.end(), IsNameByte)) return kByteEscape + Encode(EscapedBytes(text));
    // A NUL would end the whole file for the reader, losing everything after
    // it; it carries nothing a user typed, so it is left out.
    QString clean = text;
    clean.remove(QChar(u'\0'));
    if (clean.isEmpty()) return QString();
    if (!clean.contains(u'\r') && !clean.contains(u'\n')) {
        const QString inner = NeedsQuotes(clean) ? Quoted(clean) : clean;
        return kQuote + inner + kQuote;
    }
    // Every line quoted, each joined to the next by the gap of the line break
    // that parted them; a final line break is kept as a last, empty line, so
    // that a file name holding line breaks reads back as it is.
    QString joined;
    const qsizetype n = clean.size();
    qsizetype start = 0;
    while (true) {
        qsizetype end = start;
        while (end < n && clean[end] != u'\r' && clean[end] != u'\n') ++end;
        joined += Quoted(clean.mid(start, end - start));
        if (end == n) break;
        const qsizetype breakSize = clean[end] == u'\r' && end + 1 < n && clean[end + 1] == u'\n' ? 2 : 1;
        joined += GapOfBreak(QStringView(clean).mid(end, breakSize));
        start = end + breakSize;
    }
    if (joined.startsWith(QStringLiteral("\"\"")) && joined.endsWith(QStringLiteral("\"\""))) joined += u' ';
    return joined;
}

QString Decode(const QString &value)
{
    if (value.size() > 1 && value[0] == kByteEscape && value[1] == kQuote) return UnescapedBytes(Decode(value.mid(1)));
    // Nearly every stored value is one line without inner quotes, bare, in
    // one pair of quotes, or in two when it holds a blank or a comma: it reads
    // as itself (or its inside) at once.
    const qsizetype n = value.size();
    const bool quoted = n >= 2 && value.front() == kQuote && value.back() == kQuote;
    const bool twice = quoted && n >= 4 && value[1] == kQuote && value[n - 2] == kQuote;
    const QStringView inside = twice    ? QStringView(value).mid(2, n - 4)
                               : quoted ? QStringView(value).mid(1, n - 2)
                                        : QStringView(value);
    if ((quoted || (!value.isEmpty() && value.front() != kQuote)) && !inside.contains(kQuote) &&
        !inside.contains(QChar(u'\0')))
        return inside.toString();
    QString s = value;
    if (!s.isEmpty() && !s.startsWith(kQuote)) s = kQuote + s + kQuote;
    if (s.size() > 3 && s.startsWith(QStringLiteral("\"\"")) && s.endsWith(QStringLiteral("\"\"")))
        s = s.mid(1, s.size() - 2);
    return Items(s);
}

}
