#pragma once
// Dates and times as text in a format of the framework's kind:
//   y, yy           year, two digits      yyy, yyyy   year, four digits
//   m, mm           month (1, 01)         mmm, mmmm   month name (Jan, January)
//   d, dd           day (1, 01)           ddd, dddd   day name (Sun, Sunday)
//   h, hh           hour (1, 01)          n, nn       minute
//   s, ss           second                z, zzz      millisecond (5, 005)
//   m or mm right after an hour           minute
//   am/pm, a/p      12-hour clock with that marker (in the format's case)
//   /  :            the date and the time separator
//   c               the date and time as "yyyy-mm-dd hh:nn:ss"
//   '...' "..."     the text as it is
// Any other character stands for itself.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace KitHelpers {

// The date in the format (its time counts as midnight).
QString FormatDateWith(const QString &format, const QDate &date);
// The time in the format (its date counts as 30 December 1899).
QString FormatTimeWith(const QString &format, const QTime &time);
// The date and time in the format.
QString FormatDateTimeWith(const QString &format, const QDateTime &when);

}
