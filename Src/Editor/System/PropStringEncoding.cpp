#include "Src/Editor/System/PropStringEncoding.h"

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

QStringList Items(const QString &value)
{
    QStringList items;
    // A NUL ends the text, as it ends every INI text.
    qsizetype n = value.indexOf(QChar(u'\0'));
    if (n < 0) n = value.size();
    qsizetype i = 0;
    while (i < n && IsEncodingBlank(value[i])) ++i;
    while (i < n) {
        if (value[i] == kQuote) {
            items.append(QuotedItem(value, n, i));
        } else {
            const qsizetype start = i;
            while (i < n && value[i].unicode() > 32 && value[i] != u',') ++i;
            items.append(value.mid(start, i - start));
        }
        while (i < n && IsEncodingBlank(value[i])) ++i;
        if (i < n && value[i] == u',') {
            if (i + 1 == n) items.append(QString()); // a trailing comma ends with an empty item
            do ++i;
            while (i < n && IsEncodingBlank(value[i]));
        }
    }
    return items;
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
    // A NUL would end the whole file for the reader, losing everything after
    // it; it carries nothing a user typed, so it is left out.
    QString clean = text;
    clean.remove(QChar(u'\0'));
    const QStringList lines = SplitLines(clean);
    if (lines.isEmpty()) return QString();
    if (lines.size() == 1) {
        const QString &line = lines.first();
        const QString inner = line.isEmpty() ? QStringLiteral("\"\"") : NeedsQuotes(line) ? Quoted(line) : line;
        return kQuote + inner + kQuote;
    }
    QStringList quoted;
    for (const QString &line : lines) quoted.append(Quoted(line));
    QString joined = quoted.join(u',');
    if (joined.startsWith(QStringLiteral("\"\"")) && joined.endsWith(QStringLiteral("\"\""))) joined += u' ';
    return joined;
}

QString Decode(const QString &value)
{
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
    return Items(s).join(QStringLiteral("\r\n"));
}

}
