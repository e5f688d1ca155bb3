/*
 * Implements the typed field classes. Each one converts between its accessors and a fixed native
 * buffer, and that buffer travels only through GetData and SetData, which hand it to the dataset's
 * GetFieldData and SetFieldData. A null value is a GetData that returns false, and Clear stores a
 * null buffer. The base class routes every conversion through TVariant; subclasses override the
 * accessors that suit their layout and fail with the framework's texts otherwise. While Validate
 * runs, reads of the field come from the value about to be stored rather than from the dataset.
 */
#include "platform/data/Fields.h"

#include "platform/base/Streams.h"
#include "platform/data/DataSet.h"

#include <cmath>
#include <cstring>
#include <limits>

TField::TField(TFieldType type, int size) : m_dataType(type), m_size(size) {}
TField::~TField() = default;

TField *TField::AddTo(std::unique_ptr<TField> field, TDataSet *dataSet)
{
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards; the
    // dataset owns the field from then on.
    TField *f = field.get();
    dataSet->AddField(std::move(field));
    return f;
}

bool TField::IsBlob() const
{
    switch (m_dataType) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary: case ftOraBlob: case ftOraClob: return true;
    default: return false;
    }
}

// Sizes include any framing bytes: a string of Size 20 needs 21 bytes for the terminator, and
// VarBytes of Size 10 needs 12 for the 16-bit length. Blob types and any other type not listed get
// 0.
int TField::DataSize() const
{
    switch (m_dataType) {
    case ftSmallint: case ftWord: case ftBoolean: return 2;
    case ftInteger: case ftAutoInc: case ftDate: case ftTime: return 4;
    case ftFloat: case ftCurrency: case ftDateTime: case ftLargeint: return 8;
    case ftBCD: return 34;
    case ftBytes: return m_size;
    case ftVarBytes: return m_size + 2;
    case ftString: case ftFixedChar: case ftWideString: case ftGuid: return m_size + 1;
    default: return 0;
    }
}

// The result is whether the value is non-null. A null buffer only tests for null and copies
// nothing.
bool TField::GetData(void *buffer) const
{
    if (m_validating) {
        // While a handler is validating, the pending bytes are returned instead of the dataset's,
        // and they are never null.
        if (buffer) std::memcpy(buffer, m_validating, size_t(DataSize()));
        return true;
    }
    // Validate was given a null buffer, so the pending value is null.
    if (m_inValidate) return false; // validating a null value
    // Having no dataset is an error, not a null value.
    if (!m_dataSet) DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(DisplayName()));
    return m_dataSet->GetFieldData(const_cast<TField *>(this), buffer);
}

void TField::SetData(const void *buffer)
{
    if (!m_dataSet) DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(DisplayName()));
    m_dataSet->SetFieldData(this, buffer);
}

bool TField::IsNull() const
{
    return !GetData(nullptr);
}

// Calculated, lookup and aggregate fields are never writable here, whatever their read-only flag
// is.
bool TField::CanModify() const
{
    return !m_readOnly && (m_fieldKind == fkData || m_fieldKind == fkInternalCalc) && m_dataSet &&
           m_dataSet->CanModify();
}

void TField::SetValue(const TVariant &v)
{
    // A null variant clears the field instead of going through a conversion.
    if (v.IsNull())
        Clear();
    else
        SetVariant(v);
}

// The default goes through text. A class that does not override SetAsString therefore ends in
// ConversionError.
void TField::SetVariant(const TVariant &v) { SetAsString(v.AsString()); }

void TField::ConversionError(const char *toWhat) const
{
    DatabaseError(QStringLiteral("Field '%1' cannot be used as %2").arg(DisplayName(), QLatin1String(toWhat)));
}

void TField::RangeError(double value, double min, double max) const
{
    // DatabaseError never returns, so neither does this. The numbers are printed with up to 15
    // significant digits.
    DatabaseError(QString::fromLatin1(DbText::FieldRangeError)
                      .arg(QString::number(value, 'g', 15), DisplayName(), QString::number(min, 'g', 15),
                           QString::number(max, 'g', 15)));
}

// A null value gives an empty string rather than the variant's text.
QString TField::AsString() const { return GetAsVariant().IsNull() ? QString() : GetAsVariant().AsString(); }
void TField::SetAsString(const QString &) { ConversionError("a string"); }
int64_t TField::AsLargeInt() const
{
    const TVariant v = GetAsVariant();
    // A null value reads as 0 here, as false in AsBoolean and as 0 days in AsDateTime.
    return v.IsNull() ? 0 : v.AsInt64();
}
void TField::SetAsLargeInt(int64_t v) { SetVariant(TVariant(v)); }
double TField::AsFloat() const
{
    const TVariant v = GetAsVariant();
    return v.IsNull() ? 0 : v.AsFloat();
}
void TField::SetAsFloat(double v) { SetVariant(TVariant(v)); }
bool TField::AsBoolean() const
{
    const TVariant v = GetAsVariant();
    return v.IsNull() ? false : v.AsBoolean();
}
void TField::SetAsBoolean(bool v) { SetVariant(TVariant(v)); }
double TField::AsDateTime() const
{
    const TVariant v = GetAsVariant();
    return v.IsNull() ? 0 : v.AsDateTime();
}
void TField::SetAsDateTime(double days) { SetVariant(TVariant::FromDateTime(days)); }

void TField::Validate(const void *buffer)
{
    // Without a handler, there is nothing to check.
    if (!OnValidate) return;
    // The handler reads the field: let it see the value being stored.
    const void *saved = m_validating;
    const bool savedIn = m_inValidate;
    m_validating = buffer;
    m_inValidate = true;
    try {
        OnValidate(*this);
    } catch (...) {
        // Restored before rethrowing, so later reads go to the dataset again even when the handler
        // refuses the value.
        m_validating = saved;
        m_inValidate = savedIn;
        throw;
    }
    m_validating = saved;
    m_inValidate = savedIn;
}

void TField::Change()
{
    if (OnChange) OnChange(*this);
}

void TField::FocusControl()
{
    if (m_dataSet) m_dataSet->DataEvent(deFocusControl, this);
}

// ---- strings

QByteArray Utf8Cut(const QString &text, int maxBytes)
{
    QByteArray b = text.toUtf8();
    if (b.size() <= maxBytes) return b;
    int n = std::max(maxBytes, 0);
    while (n > 0 && (uchar(b[n]) & 0xC0) == 0x80) --n; // never start a cut inside a character
    return b.left(n);
}

QString TStringField::AsString() const
{
    QByteArray buf(DataSize(), '\0');
    if (!GetData(buf.data())) return QString();
    // The text ends at the first zero byte, bounded by the buffer size.
    return QString::fromUtf8(buf.constData(), int(qstrnlen(buf.constData(), size_t(buf.size()))));
}

TVariant TStringField::GetAsVariant() const
{
    QByteArray buf(DataSize(), '\0');
    if (!GetData(buf.data())) return TVariant::Null();
    return TVariant(QString::fromUtf8(buf.constData(), int(qstrnlen(buf.constData(), size_t(buf.size())))));
}

void TStringField::SetAsString(const QString &s)
{
    // The buffer starts zeroed and the text is cut to Size bytes, so at least the last byte stays
    // zero: a 25-byte text in a Size 20 field keeps 20 bytes plus the terminator.
    QByteArray buf(DataSize(), '\0');
    const QByteArray v = Utf8Cut(s, Size());
    std::memcpy(buf.data(), v.constData(), size_t(v.size()));
    SetData(buf.constData());
}

int64_t TStringField::AsLargeInt() const
{
    const QString s = AsString();
    // An empty or null string reads as 0 instead of being converted.
    if (s.isEmpty()) return 0;
    return TVariant(s).AsInt64();
}
double TStringField::AsFloat() const
{
    const QString s = AsString();
    if (s.isEmpty()) return 0;
    return TVariant(s).AsFloat();
}
bool TStringField::AsBoolean() const
{
    const QString s = AsString();
    // Only the first character counts: "yes" and "True" read as true, "no" and "" as false.
    return !s.isEmpty() && (s[0] == QLatin1Char('T') || s[0] == QLatin1Char('t') || s[0] == QLatin1Char('Y') ||
                            s[0] == QLatin1Char('y'));
}
void TStringField::SetVariant(const TVariant &v) { SetAsString(v.AsString()); }

// ---- integers

TIntegerField::TIntegerField(TFieldType type) : TField(type, 0) {}

// Smallint and Word use 2 bytes, Largeint 8, and Integer, AutoInc and any other type 4.
int TIntegerField::DataSize() const { return DataType() == ftLargeint ? 8 : (DataType() == ftSmallint || DataType() == ftWord) ? 2 : 4; }

int64_t TIntegerField::AsLargeInt() const
{
    int64_t v = 0;
    switch (DataType()) {
    // Each width is read natively, then widened: Smallint is sign-extended, Word is zero-extended.
    // A null value leaves 0.
    case ftSmallint: { int16_t s = 0; if (GetData(&s)) v = s; break; }
    case ftWord: { uint16_t w = 0; if (GetData(&w)) v = w; break; }
    case ftLargeint: { int64_t l = 0; if (GetData(&l)) v = l; break; }
    default: { int32_t i = 0; if (GetData(&i)) v = i; break; }
    }
    return v;
}

TVariant TIntegerField::GetAsVariant() const
{
    if (!GetData(nullptr)) return TVariant::Null();
    return TVariant(AsLargeInt());
}

QString TIntegerField::AsString() const { return IsNull() ? QString() : QString::number(AsLargeInt()); }

void TIntegerField::SetAsLargeInt(int64_t v)
{
    int64_t lo, hi;
    switch (DataType()) {
    case ftSmallint: lo = -32768; hi = 32767; break;
    case ftWord: lo = 0; hi = 65535; break;
    case ftLargeint: lo = std::numeric_limits<int64_t>::min(); hi = std::numeric_limits<int64_t>::max(); break;
    default: lo = std::numeric_limits<int32_t>::min(); hi = std::numeric_limits<int32_t>::max(); break;
    }
    // The declared limits only narrow the type's own range: a Smallint with MinValue 0 and
    // MaxValue 100 allows 0 to 100, so 150 fails. Setting only MaxValue also makes the lower bound
    // 0.
    if (MinValue != 0 || MaxValue != 0) {
        lo = std::max(lo, MinValue);
        hi = std::min(hi, MaxValue);
    }
    if (v < lo || v > hi) RangeError(double(v), double(lo), double(hi));
    switch (DataType()) {
    // The value has been range-checked, so the narrowing cast cannot change it.
    case ftSmallint: { const int16_t s = int16_t(v); SetData(&s); break; }
    case ftWord: { const uint16_t w = uint16_t(v); SetData(&w); break; }
    case ftLargeint: SetData(&v); break;
    default: { const int32_t i = int32_t(v); SetData(&i); break; }
    }
}

void TIntegerField::SetAsString(const QString &s)
{
    // Blank text stores null, and text is trimmed before parsing, so " 12 " stores 12.
    if (s.trimmed().isEmpty()) {
        Clear();
        return;
    }
    bool ok = false;
    const int64_t v = s.trimmed().toLongLong(&ok);
    if (!ok) DatabaseError(QString::fromLatin1(DbText::InvalidFieldValue).arg(s, DisplayName()));
    SetAsLargeInt(v);
}

void TIntegerField::SetAsFloat(double v)
{
    // Infinite, NaN and very large values are refused before the cast. The rest are rounded by
    // nearbyint, so 2.5 gives 2 under the default rounding mode.
    if (!std::isfinite(v) || std::fabs(v) > 9.2e18) RangeError(v, double(MinValue), double(MaxValue));
    SetAsLargeInt(int64_t(std::nearbyint(v)));
}

void TIntegerField::SetVariant(const TVariant &v)
{
    // String variants are parsed as text; any other variant is converted through AsInt64 and
    // range-checked.
    if (v.VarType() == TVariant::vtString)
        SetAsString(v.AsString());
    else
        SetAsLargeInt(v.AsInt64());
}

// ---- Booleans

bool TBooleanField::AsBoolean() const
{
    int16_t w = 0;
    // The value is stored in 16 bits, and any non-zero value is true; a null value reads as false.
    return GetData(&w) && w != 0;
}
TVariant TBooleanField::GetAsVariant() const
{
    int16_t w = 0;
    if (!GetData(&w)) return TVariant::Null();
    return TVariant(w != 0);
}
void TBooleanField::SetAsBoolean(bool v)
{
    const int16_t w = v ? 1 : 0;
    SetData(&w);
}
QString TBooleanField::AsString() const
{
    if (IsNull()) return QString();
    // With DisplayValues "Yes;No" the text is "Yes" or "No". A missing second part gives an empty
    // string through value().
    const QStringList parts = DisplayValues.split(QLatin1Char(';'));
    return AsBoolean() ? parts.value(0) : parts.value(1);
}
void TBooleanField::SetAsString(const QString &s)
{
    const QString t = s.trimmed();
    if (t.isEmpty()) {
        Clear();
        return;
    }
    const QStringList parts = DisplayValues.split(QLatin1Char(';'));
    // Matching ignores case, and both the display texts and the words "true" and "false" are
    // accepted. Anything else fails.
    if (t.compare(parts.value(0), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        SetAsBoolean(true);
    else if (t.compare(parts.value(1), Qt::CaseInsensitive) == 0 ||
             t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        SetAsBoolean(false);
    else
        DatabaseError(QString::fromLatin1(DbText::InvalidFieldValue).arg(s, DisplayName()));
}
void TBooleanField::SetVariant(const TVariant &v)
{
    if (v.VarType() == TVariant::vtString)
        SetAsString(v.AsString());
    else
        SetAsBoolean(v.AsBoolean());
}

// ---- floating

double TFloatField::AsFloat() const
{
    double d = 0;
    return GetData(&d) ? d : 0;
}
TVariant TFloatField::GetAsVariant() const
{
    double d = 0;
    if (!GetData(&d)) return TVariant::Null();
    // Currency and BCD fields report a currency variant, and plain Float fields a double.
    return DataType() == ftFloat ? TVariant(d) : TVariant::FromCurrency(d);
}
void TFloatField::SetAsFloat(double v)
{
    if (!std::isfinite(v)) DatabaseError(QString::fromLatin1(DbText::InvalidFieldValue).arg(QString::number(v), DisplayName()));
    if ((MinValue != 0 || MaxValue != 0) && (v < MinValue || v > MaxValue)) RangeError(v, MinValue, MaxValue);
    if (DataType() == ftBCD) {
        // BCD needs a 34-byte buffer: the double goes in the first 8 bytes and the rest stay zero.
        char buf[34] = {};
        std::memcpy(buf, &v, sizeof v);
        SetData(buf);
    } else {
        SetData(&v);
    }
}
int64_t TFloatField::AsLargeInt() const { return int64_t(std::nearbyint(AsFloat())); }
// Precision is the number of significant digits of the 'g' format.
QString TFloatField::AsString() const { return IsNull() ? QString() : QString::number(AsFloat(), 'g', Precision); }
void TFloatField::SetAsString(const QString &s)
{
    if (s.trimmed().isEmpty()) {
        Clear();
        return;
    }
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    if (!ok) DatabaseError(QString::fromLatin1(DbText::InvalidFieldValue).arg(s, DisplayName()));
    SetAsFloat(d);
}

// ---- dates and times

namespace NativeDate {
// The fraction is dropped: 0.75 days gives 693594, which DateToDays turns back into 0.
int32_t DaysToDate(double days) { return int32_t(std::trunc(days)) + DateDelta; }
double DateToDays(int32_t date) { return double(date - DateDelta); }
int32_t DaysToTime(double days)
{
    // The fraction's magnitude is used, so -1.25 and 1.25 both give 21600000 ms. A fraction that
    // rounds to a whole day wraps to 0 by the modulo.
    return int32_t(std::llround(std::fabs(days - std::trunc(days)) * 86400000.0)) % 86400000;
}
double TimeToDays(int32_t ms) { return ms / 86400000.0; }
double DaysToTimeStamp(double days)
{
    const double whole = std::trunc(days);
    // Example: 1.5 days gives (1 + 693594) * 86400000 + 43200000 ms.
    return (whole + DateDelta) * 86400000.0 + double(DaysToTime(days));
}
double TimeStampToDays(double ms)
{
    const double day = std::floor(ms / 86400000.0);
    const double rest = ms - day * 86400000.0;
    const double d = day - DateDelta;
    // Negative day counts keep the time as a subtracted fraction: -1.25 gives day 693593 and a
    // remainder of 21600000 ms, so d is -1 and the result is -1 - 0.25 = -1.25.
    return d >= 0 ? d + rest / 86400000.0 : d - rest / 86400000.0;
}
}

double TDateTimeField::AsDateTime() const
{
    switch (DataType()) {
    // A null value reads as 0 days.
    case ftDate: { int32_t d = 0; return GetData(&d) ? NativeDate::DateToDays(d) : 0; }
    case ftTime: { int32_t t = 0; return GetData(&t) ? NativeDate::TimeToDays(t) : 0; }
    default: { double ms = 0; return GetData(&ms) ? NativeDate::TimeStampToDays(ms) : 0; }
    }
}
TVariant TDateTimeField::GetAsVariant() const
{
    if (!GetData(nullptr)) return TVariant::Null();
    return TVariant::FromDateTime(AsDateTime());
}
void TDateTimeField::SetAsDateTime(double days)
{
    // Infinite, NaN and values beyond 2.9e6 days in magnitude are refused before conversion.
    if (!std::isfinite(days) || std::fabs(days) > 2.9e6)
        DatabaseError(QString::fromLatin1(DbText::InvalidFieldValue).arg(QString::number(days), DisplayName()));
    switch (DataType()) {
    case ftDate: { const int32_t d = NativeDate::DaysToDate(days); SetData(&d); break; }
    case ftTime: { const int32_t t = NativeDate::DaysToTime(days); SetData(&t); break; }
    default: { const double ms = NativeDate::DaysToTimeStamp(days); SetData(&ms); break; }
    }
}
QString TDateTimeField::AsString() const
{
    if (IsNull()) return QString();
    const double d = AsDateTime();
    // Time fields show only the time and Date fields only the date; DateTime fields use
    // DateTimeDays::Format.
    if (DataType() == ftTime) return DateTimeDays::ToQDateTime(d).time().toString(QStringLiteral("H:mm:ss"));
    if (DataType() == ftDate) return DateTimeDays::ToQDateTime(d).date().toString(QStringLiteral("d/M/yyyy"));
    return DateTimeDays::Format(d);
}
void TDateTimeField::SetAsString(const QString &s)
{
    if (s.trimmed().isEmpty())
        Clear();
    else
        SetAsDateTime(DateTimeDays::Parse(s));
}

// ---- bytes

QByteArray TBytesField::AsBytes() const
{
    QByteArray buf(DataSize(), '\0');
    if (!GetData(buf.data())) return QByteArray();
    // The stored length is capped at Size, so the returned bytes never run past the buffer.
    if (DataType() == ftVarBytes) {
        uint16_t n = 0;
        std::memcpy(&n, buf.constData(), 2);
        return buf.mid(2, std::min<int>(n, Size()));
    }
    return buf;
}
void TBytesField::SetAsBytes(const QByteArray &b)
{
    QByteArray buf(DataSize(), '\0');
    if (DataType() == ftVarBytes) {
        // Longer input is cut to Size, and the cut length is what gets stored.
        const uint16_t n = uint16_t(std::min<int>(b.size(), Size()));
        std::memcpy(buf.data(), &n, 2);
        std::memcpy(buf.data() + 2, b.constData(), n);
    } else {
        // Fixed Bytes are zero-padded to Size when the input is shorter.
        std::memcpy(buf.data(), b.constData(), size_t(std::min<int>(b.size(), Size())));
    }
    SetData(buf.constData());
}
TVariant TBytesField::GetAsVariant() const
{
    if (!GetData(nullptr)) return TVariant::Null();
    return TVariant(AsString());
}

// ---- blobs

QByteArray TBlobField::AsBytes() const
{
    std::unique_ptr<TStream> s = DataSet()->CreateBlobStream(const_cast<TBlobField *>(this), bmRead);
    // The whole stream is read from its start.
    s->SetPosition(0);
    return s->ReadBytes(-1);
}
void TBlobField::SetAsBytes(const QByteArray &b)
{
    std::unique_ptr<TStream> s = DataSet()->CreateBlobStream(this, bmWrite);
    // An empty array writes no bytes through the stream.
    if (!b.isEmpty()) s->WriteBytes(b);
}
TVariant TBlobField::GetAsVariant() const
{
    if (IsNull()) return TVariant::Null();
    return TVariant(AsString());
}
QString TBlobField::DisplayText() const
{
    const QString kind = DataType() == ftGraphic ? QStringLiteral("GRAPHIC") : DataType() == ftMemo ? QStringLiteral("MEMO") : QStringLiteral("BLOB");
    // Null shows the kind in lower case, such as "(memo)", and a value shows it in upper case,
    // "(MEMO)".
    return IsNull() ? QStringLiteral("(%1)").arg(kind.toLower()) : QStringLiteral("(%1)").arg(kind);
}

std::unique_ptr<TField> CreateFieldOfType(TFieldType type, int size)
{
    switch (type) {
    case ftString: case ftFixedChar: case ftWideString: case ftGuid:
        // WideString and Guid become plain ftString fields, while FixedChar keeps its type.
        return std::make_unique<TStringField>(size, type == ftFixedChar ? ftFixedChar : ftString);
    case ftSmallint: return std::make_unique<TSmallintField>();
    case ftInteger: return std::make_unique<TIntegerField>();
    case ftWord: return std::make_unique<TWordField>();
    case ftAutoInc: return std::make_unique<TAutoIncField>();
    case ftLargeint: return std::make_unique<TLargeintField>();
    case ftBoolean: return std::make_unique<TBooleanField>();
    case ftFloat: return std::make_unique<TFloatField>();
    case ftCurrency: return std::make_unique<TCurrencyField>();
    case ftBCD: return std::make_unique<TBCDField>();
    case ftDate: return std::make_unique<TDateField>();
    case ftTime: return std::make_unique<TTimeField>();
    case ftDateTime: return std::make_unique<TDateTimeField>();
    case ftBytes: return std::make_unique<TBytesField>(size);
    case ftVarBytes: return std::make_unique<TVarBytesField>(size);
    // The memo-like types keep their own type in the field, so DataType tells them apart.
    case ftMemo: case ftFmtMemo: case ftOraClob: return std::make_unique<TMemoField>(type);
    case ftGraphic: return std::make_unique<TGraphicField>();
    case ftBlob: case ftParadoxOle: case ftDBaseOle: case ftTypedBinary: case ftOraBlob:
        return std::make_unique<TBlobField>(type);
    default: return nullptr;
    }
}
