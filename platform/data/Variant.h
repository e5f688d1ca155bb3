#pragma once
// The framework's variant: a value that is empty, null, a Boolean, an
// integer, a floating number, a currency, a date-time, a text or an array of
// variants. Dates are the framework's day counts (days since 30 December 1899,
// the fraction is the time of day).
#include <QDateTime>
#include <QString>
#include <QVector>
#include <cstdint>
#include <variant>

class TVariant {
public:
    enum Type { vtEmpty, vtNull, vtBoolean, vtInteger, vtFloat, vtCurrency, vtDate, vtString, vtArray };

    TVariant() = default;
    TVariant(bool v) : m_type(vtBoolean), m_value(v) {}
    TVariant(int v) : m_type(vtInteger), m_value(int64_t(v)) {}
    TVariant(int64_t v) : m_type(vtInteger), m_value(v) {}
    TVariant(double v) : m_type(vtFloat), m_value(v) {}
    TVariant(const QString &v) : m_type(vtString), m_value(v) {}
    TVariant(const char *v) : m_type(vtString), m_value(QString::fromUtf8(v)) {}
    TVariant(QVector<TVariant> elements) : m_type(vtArray), m_value(std::move(elements)) {}

    static TVariant Null();
    static TVariant FromDateTime(double days);
    static TVariant FromCurrency(double value);

    Type VarType() const { return m_type; }
    bool IsEmpty() const { return m_type == vtEmpty; }
    // Null or empty: what the dataset treats as "no value".
    bool IsNull() const { return m_type == vtEmpty || m_type == vtNull; }
    bool IsArray() const { return m_type == vtArray; }
    bool IsNumeric() const { return m_type == vtInteger || m_type == vtFloat || m_type == vtCurrency || m_type == vtBoolean; }

    // Conversions raise EVariantError when the value cannot be converted.
    QString AsString() const;
    int64_t AsInt64() const;
    int AsInteger() const { return int(AsInt64()); }
    double AsFloat() const;
    bool AsBoolean() const;
    double AsDateTime() const;
    const QVector<TVariant> &Elements() const;

    // The runtime's comparison: -1, 0 or 1; a text against a number compares
    // as numbers; null sorts before everything.
    int Compare(const TVariant &other) const;
    bool operator==(const TVariant &other) const;
    bool operator!=(const TVariant &other) const { return !(*this == other); }

    // Arithmetic with the runtime's rules: a null side gives null, two texts
    // add by concatenation, an integer pair stays integer (division is always
    // floating). Division or modulo by zero raises EDivByZero.
    TVariant Add(const TVariant &o) const;
    TVariant Subtract(const TVariant &o) const;
    TVariant Multiply(const TVariant &o) const;
    TVariant Divide(const TVariant &o) const;
    TVariant Modulo(const TVariant &o) const;
    TVariant Negate() const;

private:
    Type m_type = vtEmpty;
    std::variant<std::monostate, bool, int64_t, double, QString, QVector<TVariant>> m_value;
};

// Conversions between the framework's day counts and Qt's date-times.
namespace DateTimeDays {
double FromQDateTime(const QDateTime &dt);
QDateTime ToQDateTime(double days);
double FromDate(const QDate &d);
// Parses the forms ISO 8601 ("yyyy-mm-dd[ h:nn[:ss]]", "T" or a blank between),
// "d/m/yyyy[ h:nn[:ss]]", "d.m.yyyy[ h:nn[:ss]]" and "h:nn[:ss]"; raises
// EConvertError "'%s' is not a valid date and time" otherwise.
double Parse(const QString &text);
QString Format(double days);
}
