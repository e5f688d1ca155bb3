/*
 * Holds one dynamically typed value as a type tag plus a std::variant payload, and implements its
 * conversions, ordering and arithmetic. Conversions switch on the tag and raise EVariantError
 * through ConvertFailure when a kind cannot become the target. Compare, operator== and the
 * arithmetic methods build on those conversions, and any null or empty operand short-circuits
 * them. Dates live as double day counts from the DateTimeDays helpers, which map them to and from
 * QDateTime and parse or format text for AsString, AsDateTime and Compare.
 */
#include "platform/data/Variant.h"

#include "platform/data/DbTypes.h"

#include <cmath>

namespace {
[[noreturn]] void ConvertFailure(const TVariant &from, const char *to)
{
    // Indexed by VarType, so the order of these nine names must follow the Type enum exactly.
    static const char *names[] = {"Empty", "Null", "Boolean", "Integer", "Double", "Currency", "Date", "String", "Array"};
    throw EVariantError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                            .arg(QLatin1String(names[from.VarType()]), QLatin1String(to)));
}

// Leading and trailing blanks are allowed; empty or non-numeric text makes it return false.
bool ParseNumber(const QString &text, double &out)
{
    bool ok = false;
    out = text.trimmed().toDouble(&ok);
    return ok;
}
}

void DatabaseError(const QString &message) { throw EDatabaseError(message); }

TVariant TVariant::Null()
{
    TVariant v;
    // The payload stays monostate; only the tag separates Null from a default-constructed (empty)
    // value.
    v.m_type = vtNull;
    return v;
}

TVariant TVariant::FromDateTime(double days)
{
    TVariant v(days);
    v.m_type = vtDate;
    return v;
}

TVariant TVariant::FromCurrency(double value)
{
    // Rounds to four decimal places before storing, e.g. 1.23456 becomes 1.2346.
    TVariant v(std::round(value * 10000.0) / 10000.0);
    v.m_type = vtCurrency;
    return v;
}

QString TVariant::AsString() const
{
    switch (m_type) {
    case vtEmpty: return QString();
    case vtNull: ConvertFailure(*this, "String");
    // Both vtNull and vtArray call ConvertFailure, which never returns, so no case falls through
    // into the next.
    case vtBoolean: return std::get<bool>(m_value) ? QStringLiteral("True") : QStringLiteral("False");
    case vtInteger: return QString::number(std::get<int64_t>(m_value));
    case vtFloat:
    case vtCurrency: return QString::number(std::get<double>(m_value), 'g', 15);
    case vtDate: return DateTimeDays::Format(std::get<double>(m_value));
    case vtString: return std::get<QString>(m_value);
    case vtArray: ConvertFailure(*this, "String");
    }
    return QString();
}

int64_t TVariant::AsInt64() const
{
    switch (m_type) {
    case vtEmpty: return 0;
    // True converts to -1, not 1; AsFloat does the same.
    case vtBoolean: return std::get<bool>(m_value) ? -1 : 0;
    case vtInteger: return std::get<int64_t>(m_value);
    case vtFloat:
    case vtCurrency:
    case vtDate: {
        const double d = std::get<double>(m_value);
        // 9.2e18 lies just below 2^63, so the rounded value always fits an int64_t.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18) ConvertFailure(*this, "Int64");
        return int64_t(std::nearbyint(d));
    }
    case vtString: {
        bool ok = false;
        // Whole-number text is tried first so large integers keep their exact value; otherwise
        // "2.6" parses as a double and rounds to 3.
        const int64_t i = std::get<QString>(m_value).trimmed().toLongLong(&ok);
        if (ok) return i;
        double d;
        if (ParseNumber(std::get<QString>(m_value), d) && std::isfinite(d) && std::fabs(d) < 9.2e18)
            return int64_t(std::nearbyint(d));
        ConvertFailure(*this, "Int64");
    }
    default: ConvertFailure(*this, "Int64");
    }
}

double TVariant::AsFloat() const
{
    switch (m_type) {
    case vtEmpty: return 0;
    case vtBoolean: return std::get<bool>(m_value) ? -1 : 0;
    case vtInteger: return double(std::get<int64_t>(m_value));
    case vtFloat:
    case vtCurrency:
    case vtDate: return std::get<double>(m_value);
    case vtString: {
        double d;
        if (ParseNumber(std::get<QString>(m_value), d)) return d;
        ConvertFailure(*this, "Double");
    }
    default: ConvertFailure(*this, "Double");
    }
}

bool TVariant::AsBoolean() const
{
    switch (m_type) {
    case vtEmpty: return false;
    case vtBoolean: return std::get<bool>(m_value);
    case vtString: {
        const QString s = std::get<QString>(m_value).trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        double d;
        if (ParseNumber(s, d)) return d != 0;
        ConvertFailure(*this, "Boolean");
    }
    case vtNull:
    case vtArray: ConvertFailure(*this, "Boolean");
    // Integer, Float, Currency and Date reach here and are true when not zero.
    default: return AsFloat() != 0;
    }
}

double TVariant::AsDateTime() const
{
    // Text goes through DateTimeDays::Parse, which raises EConvertError rather than EVariantError.
    if (m_type == vtString) return DateTimeDays::Parse(std::get<QString>(m_value));
    if (m_type == vtNull || m_type == vtArray) ConvertFailure(*this, "Date");
    return AsFloat();
}

const QVector<TVariant> &TVariant::Elements() const
{
    if (m_type != vtArray) ConvertFailure(*this, "Array");
    return std::get<QVector<TVariant>>(m_value);
}

int TVariant::Compare(const TVariant &o) const
{
    const bool an = IsNull(), bn = o.IsNull();
    // Empty and Null count as equal to each other and sort before any other value.
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    if (m_type == vtArray || o.m_type == vtArray) ConvertFailure(m_type == vtArray ? *this : o, "Compare");
    if (m_type == vtString && o.m_type == vtString) {
        // QString::compare is case-sensitive, so "a" sorts after "B".
        const int c = std::get<QString>(m_value).compare(std::get<QString>(o.m_value));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Two integers compare exactly; going through double would merge values above 2^53.
    if (m_type == vtInteger && o.m_type == vtInteger) {
        const int64_t a = std::get<int64_t>(m_value), b = std::get<int64_t>(o.m_value);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    // A date against a text reads the text as a date; other mixes compare as numbers.
    const double a = (m_type == vtString && o.m_type == vtDate) ? AsDateTime() : AsFloat();
    const double b = (o.m_type == vtString && m_type == vtDate) ? o.AsDateTime() : o.AsFloat();
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool TVariant::operator==(const TVariant &o) const
{
    if (IsNull() || o.IsNull()) return IsNull() && o.IsNull();
    if (m_type == vtArray || o.m_type == vtArray) {
        if (m_type != o.m_type) return false;
        // QVector equality calls this operator on each element pair, so nested arrays compare
        // recursively.
        return Elements() == o.Elements();
    }
    return Compare(o) == 0;
}

namespace {
// Booleans count as integers, so TVariant(true).Add(1) gives the integer 0 (-1 + 1).
bool BothIntegers(const TVariant &a, const TVariant &b)
{
    auto isInt = [](const TVariant &v) {
        return v.VarType() == TVariant::vtInteger || v.VarType() == TVariant::vtBoolean;
    };
    return isInt(a) && isInt(b);
}
}

TVariant TVariant::Add(const TVariant &o) const
{
    if (IsNull() || o.IsNull()) return Null();
    // Only two texts concatenate; "1" added to 2 converts the text and gives the double 3.
    if (m_type == vtString && o.m_type == vtString) return TVariant(AsString() + o.AsString());
    // The sum is taken in uint64_t so an overflow wraps modulo 2^64 instead of being signed
    // overflow.
    if (BothIntegers(*this, o)) return TVariant(int64_t(uint64_t(AsInt64()) + uint64_t(o.AsInt64())));
    if (m_type == vtDate || o.m_type == vtDate) return FromDateTime(AsFloat() + o.AsFloat());
    return TVariant(AsFloat() + o.AsFloat());
}

TVariant TVariant::Subtract(const TVariant &o) const
{
    if (IsNull() || o.IsNull()) return Null();
    if (BothIntegers(*this, o)) return TVariant(int64_t(uint64_t(AsInt64()) - uint64_t(o.AsInt64())));
    // A date minus a number stays a date; a date minus a date gives a plain double count of days.
    if (m_type == vtDate && o.m_type != vtDate) return FromDateTime(AsFloat() - o.AsFloat());
    return TVariant(AsFloat() - o.AsFloat());
}

TVariant TVariant::Multiply(const TVariant &o) const
{
    if (IsNull() || o.IsNull()) return Null();
    if (BothIntegers(*this, o)) return TVariant(int64_t(uint64_t(AsInt64()) * uint64_t(o.AsInt64())));
    return TVariant(AsFloat() * o.AsFloat());
}

TVariant TVariant::Divide(const TVariant &o) const
{
    if (IsNull() || o.IsNull()) return Null();
    const double d = o.AsFloat();
    // The divisor is converted and checked first, so a zero divisor raises EDivByZero even when
    // the left side is not numeric.
    if (d == 0) throw EDivByZero(QStringLiteral("Floating point division by zero"));
    return TVariant(AsFloat() / d);
}

TVariant TVariant::Modulo(const TVariant &o) const
{
    if (IsNull() || o.IsNull()) return Null();
    // Both sides go through AsInt64, so 7.5 mod 2 rounds 7.5 to 8 and gives 0; the result takes
    // the dividend's sign (-7 mod 3 is -1).
    const int64_t b = o.AsInt64();
    if (b == 0) throw EDivByZero(QStringLiteral("Division by zero"));
    const int64_t a = AsInt64();
    // Any value mod -1 is 0; returning it directly keeps INT64_MIN % -1, which C++ leaves
    // undefined, from being evaluated.
    if (b == -1) return TVariant(int64_t(0));
    return TVariant(a % b);
}

TVariant TVariant::Negate() const
{
    if (IsNull()) return Null();
    // Negating via uint64_t wraps INT64_MIN to itself; true (-1) negates to the integer 1.
    if (m_type == vtInteger || m_type == vtBoolean) return TVariant(int64_t(0 - uint64_t(AsInt64())));
    if (m_type == vtDate) return FromDateTime(-AsFloat());
    return TVariant(-AsFloat());
}

namespace DateTimeDays {
namespace {
const QDate kEpoch(1899, 12, 30);
}

double FromQDateTime(const QDateTime &dt)
{
    const double days = double(kEpoch.daysTo(dt.date()));
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the time fraction moves away from zero: 06:00 on the day before gives -1 -
    // 0.25 = -1.25.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime ToQDateTime(double days)
{
    const double whole = std::trunc(days);
    // ToQDateTime undoes that: trunc(-1.25) is -1 and |−0.25| × 86400000 is 21600000 ms, i.e.
    // 06:00.
    const int64_t ms = int64_t(std::llround(std::fabs(days - whole) * 86400000.0));
    // Rounding can reach 86400000 ms, which QTime would wrap to midnight, so it is capped at the
    // last millisecond of the day.
    return QDateTime(kEpoch.addDays(int64_t(whole)), QTime(0, 0).addMSecs(int(std::min<int64_t>(ms, 86399999))));
}

double FromDate(const QDate &d) { return double(kEpoch.daysTo(d)); }

double Parse(const QString &text)
{
    const QString t = text.trimmed();
    // Each with and without seconds.
    static const char *forms[] = {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
                                  "yyyy-MM-dd", "d/M/yyyy H:mm:ss", "d/M/yyyy H:mm", "d/M/yyyy", "d.M.yyyy H:mm:ss",
                                  "d.M.yyyy H:mm", "d.M.yyyy"};
    for (const char *f : forms) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid()) return FromQDateTime(dt);
    }
    // Time-only text gives a bare fraction on day 0, e.g. "12:00" gives 0.5.
    for (const char *f : {"H:mm:ss", "H:mm", "H:mm:ss.zzz"}) {
        const QTime tm = QTime::fromString(t, QLatin1String(f));
        if (tm.isValid()) return tm.msecsSinceStartOfDay() / 86400000.0;
    }
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
}

QString Format(double days)
{
    const QDateTime dt = ToQDateTime(days);
    // A value with no whole day shows only the time (0.5 gives "12:00:00"); exactly 0 still shows
    // the date "30/12/1899".
    if (std::trunc(days) == 0 && days != 0) return dt.time().toString(QStringLiteral("H:mm:ss"));
    if (dt.time().msecsSinceStartOfDay() == 0) return dt.date().toString(QStringLiteral("d/M/yyyy"));
    return dt.toString(QStringLiteral("d/M/yyyy H:mm:ss"));
}
}
