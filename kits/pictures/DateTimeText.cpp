/*
 * Formatter walks the format once, left to right; each Step takes a run of one letter (case
 * ignored) or a single other character and appends its text to m_out. Two flags carry state:
 * m_twelveHour is set once, when am/pm or a/p appears anywhere in the format, and m_afterHour
 * makes an m after an hour field mean minutes. The three public functions wrap their value in a
 * QDateTime and run it.
 */
#include "kits/pictures/DateTimeText.h"

#include <QDateTime>

namespace {

constexpr QChar kDateSeparator = u'/';
constexpr QChar kTimeSeparator = u':';

const char *const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char *const kShortDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char *const kLongDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// Zero padded to width but never cut: Number(5, 3) gives "005", Number(123, 2) gives "123".
QString Number(int v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); }

// Entry 1..count of a name table; empty for an invalid date's 0.
QString Name(const char *const *names, int count, int n)
{
    return n >= 1 && n <= count ? QString::fromLatin1(names[n - 1]) : QString();
}

class Formatter {
public:
    Formatter(const QString &format, const QDateTime &when) : m_f(format), m_when(when)
    {
        const QString lower = format.toLower();
        m_twelveHour = lower.contains(QLatin1String("am/pm")) || lower.contains(QLatin1String("a/p"));
    }

    QString Run()
    {
        while (m_i < m_f.size()) Step();
        return m_out;
    }

private:
    int Count(QChar c)
    {
        int n = 0;
        while (m_i < m_f.size() && m_f[m_i].toLower() == c) ++m_i, ++n;
        return n;
    }

    bool TakesMarker(const QString &marker)
    {
        // The marker's first letter sets the output case: "AM/PM" gives "PM" and "am/pm" gives
        // "pm"; the five-letter marker writes am or pm, the three-letter one a or p.
        if (m_f.mid(m_i, marker.size()).compare(marker, Qt::CaseInsensitive) != 0) return false;
        const bool upper = m_f[m_i].isUpper();
        const bool pm = m_when.time().hour() >= 12;
        const QString text = marker.size() == 5 ? (pm ? QStringLiteral("pm") : QStringLiteral("am"))
                                                : (pm ? QStringLiteral("p") : QStringLiteral("a"));
        m_out += upper ? text.toUpper() : text;
        m_i += marker.size();
        return true;
    }

    void Step()
    {
        const QChar c = m_f[m_i];
        const QChar l = c.toLower();
        const QDate d = m_when.date();
        const QTime t = m_when.time();
        bool hour = false;
        if (l == u'y') {
            const int n = Count(l);
            // One or two letters give the year modulo 100 (2007 gives "07"); three or more give
            // four digits.
            m_out += n <= 2 ? Number(d.year() % 100, 2) : Number(d.year(), 4);
        } else if (l == u'm') {
            const int n = Count(l);
            // After an hour, even "mmm" gives a two-digit minute rather than a month name.
            if (m_afterHour) m_out += Number(t.minute(), n >= 2 ? 2 : 1);
            else if (n <= 2) m_out += Number(d.month(), n);
            else m_out += Name(n == 3 ? kShortMonths : kLongMonths, 12, d.month());
        } else if (l == u'd') {
            const int n = Count(l);
            if (n <= 2) m_out += Number(d.day(), n);
            else m_out += Name(n == 3 ? kShortDays : kLongDays, 7, d.dayOfWeek());
        } else if (l == u'h') {
            const int n = Count(l);
            int h = t.hour();
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            if (m_twelveHour) h = h % 12 == 0 ? 12 : h % 12;
            m_out += Number(h, n >= 2 ? 2 : 1);
            hour = true;
        } else if (l == u'n') {
            m_out += Number(t.minute(), Count(l) >= 2 ? 2 : 1);
        } else if (l == u's') {
            m_out += Number(t.second(), Count(l) >= 2 ? 2 : 1);
        } else if (l == u'z') {
            // Up to two letters give the milliseconds unpadded; three or more give three digits.
            m_out += Number(t.msec(), Count(l) >= 3 ? 3 : 1);
        } else if (l == u'c') {
            // A nested Formatter with its own state; only the one c is consumed, so "cc" writes
            // the stamp twice.
            m_out += Formatter(QStringLiteral("yyyy-mm-dd hh:nn:ss"), m_when).Run();
            ++m_i;
        } else if (l == u'a' && (TakesMarker(QStringLiteral("am/pm")) || TakesMarker(QStringLiteral("a/p")))) {
        } else if (c == u'/') {
            m_out += kDateSeparator;
            ++m_i;
        } else if (c == u':') {
            m_out += kTimeSeparator;
            ++m_i;
        } else if (c == u'\'' || c == u'"') {
            const qsizetype end = m_f.indexOf(c, m_i + 1);
            // A quote with no closing match takes the rest of the format as text.
            const qsizetype stop = end < 0 ? m_f.size() : end;
            m_out += m_f.mid(m_i + 1, stop - m_i - 1);
            m_i = end < 0 ? m_f.size() : end + 1;
        } else {
            m_out += c;
            ++m_i;
        }
        // Separators and blanks keep a pending hour for a following "m".
        if (hour) m_afterHour = true;
        else if (l.isLetter()) m_afterHour = false;
    }

    // Held by reference, so the format must outlive the Formatter, as the parameters here do.
    const QString &m_f;
    QDateTime m_when;
    qsizetype m_i = 0;
    QString m_out;
    bool m_twelveHour = false;
    bool m_afterHour = false;
};

}

namespace KitHelpers {

QString FormatDateWith(const QString &format, const QDate &date)
{
    return Formatter(format, QDateTime(date, QTime(0, 0))).Run();
}

QString FormatTimeWith(const QString &format, const QTime &time)
{
    // Date fields of a time format show 30 December 1899.
    return Formatter(format, QDateTime(QDate(1899, 12, 30), time)).Run();
}

QString FormatDateTimeWith(const QString &format, const QDateTime &when) { return Formatter(format, when).Run(); }

}
