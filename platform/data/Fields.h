#pragma once
// Fields: the typed view of one column of a dataset's current record. A field
// reads and writes its value through the dataset in the framework's native
// layouts (see DataSize), so every dataset stores values the same way:
//   strings   UTF-8, cut at a character boundary to Size bytes, zero-terminated
//   Smallint, Word, Boolean   16 bits;  Integer, AutoInc 32 bits;  Largeint 64
//   Float, Currency   a double;  BCD   a double in the first 8 of 34 bytes
//   Date   32-bit day number (1 = 1 January 0001);  Time   32-bit ms of the day
//   DateTime   a double of milliseconds since 1 January 0001 (day 1)
//   Bytes   Size bytes;  VarBytes   16-bit length and Size bytes
//   blobs   nothing in the record: read and written through a blob stream
#include "platform/data/DbTypes.h"
#include "platform/data/Variant.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class TDataSet;

class TField {
public:
    using TFieldNotify = std::function<void(TField &)>;

    TField(TFieldType type, int size);
    virtual ~TField();
    TField(const TField &) = delete;
    TField &operator=(const TField &) = delete;

    // Makes the field a persistent field of the dataset, which takes ownership.
    static TField *AddTo(std::unique_ptr<TField> field, TDataSet *dataSet);
    void SetDataSetOnly(TDataSet *ds) { m_dataSet = ds; }
    TDataSet *DataSet() const { return m_dataSet; }

    const QString &FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &n) { m_fieldName = n; }
    QString FullName() const { return m_fieldName; }
    const QString &DisplayLabel() const { return m_displayLabel; }
    void SetDisplayLabel(const QString &l) { m_displayLabel = l; }
    QString DisplayName() const { return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel; }
    TFieldType DataType() const { return m_dataType; }
    int Size() const { return m_size; }
    void SetSize(int s) { m_size = s; }
    TFieldKind FieldKind() const { return m_fieldKind; }
    void SetFieldKind(TFieldKind k) { m_fieldKind = k; }
    // 1-based number among the data fields; 0 for calculated fields.
    int FieldNo() const { return m_fieldNo; }
    void SetFieldNo(int n) { m_fieldNo = n; }
    // Offset in the calculated-fields area of a record (calculated fields only).
    int Offset() const { return m_offset; }
    void SetOffset(int o) { m_offset = o; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool r) { m_readOnly = r; }
    bool Required() const { return m_required; }
    void SetRequired(bool r) { m_required = r; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool v) { m_visible = v; }
    const QString &DefaultExpression() const { return m_defaultExpression; }
    void SetDefaultExpression(const QString &e) { m_defaultExpression = e; }
    bool IsDefaultField() const { return m_defaultField; }
    void SetDefaultField(bool d) { m_defaultField = d; }
    bool IsBlob() const;
    bool Calculated() const { return m_fieldKind == fkCalculated || m_fieldKind == fkLookup; }

    TFieldNotify OnChange;
    TFieldNotify OnValidate;

    // Bytes of the native value (0 for blobs).
    virtual int DataSize() const;
    bool GetData(void *buffer) const;
    void SetData(const void *buffer);
    bool IsNull() const;
    void Clear() { SetData(nullptr); }
    // The dataset allows the field to be written now.
    bool CanModify() const;

    TVariant Value() const { return GetAsVariant(); }
    void SetValue(const TVariant &v);
    virtual TVariant GetAsVariant() const = 0;
    virtual QString AsString() const;
    virtual void SetAsString(const QString &s);
    virtual int64_t AsLargeInt() const;
    int AsInteger() const { return int(AsLargeInt()); }
    virtual void SetAsLargeInt(int64_t v);
    void SetAsInteger(int v) { SetAsLargeInt(v); }
    virtual double AsFloat() const;
    virtual void SetAsFloat(double v);
    virtual bool AsBoolean() const;
    virtual void SetAsBoolean(bool v);
    virtual double AsDateTime() const;
    virtual void SetAsDateTime(double days);
    // The text shown in controls.
    virtual QString DisplayText() const { return IsNull() ? QString() : AsString(); }

    // Called by datasets: the value about to be stored is checked by the
    // field's validation event, which sees the new value through the field.
    void Validate(const void *buffer);
    void Change();
    void FocusControl();

protected:
    virtual void SetVariant(const TVariant &v);
    [[noreturn]] void ConversionError(const char *toWhat) const;
    void RangeError(double value, double min, double max) const;

private:
    TDataSet *m_dataSet = nullptr;
    QString m_fieldName, m_displayLabel, m_defaultExpression;
    TFieldType m_dataType;
    int m_size;
    TFieldKind m_fieldKind = fkData;
    int m_fieldNo = 0;
    int m_offset = 0;
    bool m_readOnly = false, m_required = false, m_visible = true, m_defaultField = false;
    const void *m_validating = nullptr;
    bool m_inValidate = false;
};

class TStringField : public TField {
public:
    explicit TStringField(int size = DefaultSize, TFieldType type = ftString) : TField(type, size) {}
    static constexpr int DefaultSize = 20;
    int DataSize() const override { return Size() + 1; }
    TVariant GetAsVariant() const override;
    QString AsString() const override;
    void SetAsString(const QString &s) override;
    int64_t AsLargeInt() const override;
    double AsFloat() const override;
    bool AsBoolean() const override;

protected:
    void SetVariant(const TVariant &v) override;
};

// Integer fields keep MinValue and MaxValue: when either is non-zero, values
// outside that range are refused with the framework's range text.
class TIntegerField : public TField {
public:
    explicit TIntegerField(TFieldType type = ftInteger);
    int DataSize() const override;
    TVariant GetAsVariant() const override;
    int64_t AsLargeInt() const override;
    void SetAsLargeInt(int64_t v) override;
    QString AsString() const override;
    void SetAsString(const QString &s) override;
    double AsFloat() const override { return double(AsLargeInt()); }
    void SetAsFloat(double v) override;
    bool AsBoolean() const override { return AsLargeInt() != 0; }
    int64_t MinValue = 0, MaxValue = 0;

protected:
    void SetVariant(const TVariant &v) override;
};
class TSmallintField : public TIntegerField {
public:
    TSmallintField() : TIntegerField(ftSmallint) {}
};
class TWordField : public TIntegerField {
public:
    TWordField() : TIntegerField(ftWord) {}
};
class TAutoIncField : public TIntegerField {
public:
    TAutoIncField() : TIntegerField(ftAutoInc) {}
};
class TLargeintField : public TIntegerField {
public:
    TLargeintField() : TIntegerField(ftLargeint) {}
};

class TBooleanField : public TField {
public:
    TBooleanField() : TField(ftBoolean, 0) {}
    TVariant GetAsVariant() const override;
    bool AsBoolean() const override;
    void SetAsBoolean(bool v) override;
    QString AsString() const override;
    void SetAsString(const QString &s) override;
    int64_t AsLargeInt() const override { return AsBoolean() ? 1 : 0; }
    void SetAsLargeInt(int64_t v) override { SetAsBoolean(v != 0); }
    // "True;False" unless set: the texts for true and false.
    QString DisplayValues = QStringLiteral("True;False");

protected:
    void SetVariant(const TVariant &v) override;
};

class TFloatField : public TField {
public:
    explicit TFloatField(TFieldType type = ftFloat) : TField(type, 0) {}
    TVariant GetAsVariant() const override;
    double AsFloat() const override;
    void SetAsFloat(double v) override;
    int64_t AsLargeInt() const override;
    void SetAsLargeInt(int64_t v) override { SetAsFloat(double(v)); }
    QString AsString() const override;
    void SetAsString(const QString &s) override;
    double MinValue = 0, MaxValue = 0;
    int Precision = 15;

protected:
    void SetVariant(const TVariant &v) override { SetAsFloat(v.AsFloat()); }
};
class TCurrencyField : public TFloatField {
public:
    TCurrencyField() : TFloatField(ftCurrency) {}
};
class TBCDField : public TFloatField {
public:
    TBCDField() : TFloatField(ftBCD) {}
};

// Date, time and date-time fields hold the framework's day counts.
class TDateTimeField : public TField {
public:
    explicit TDateTimeField(TFieldType type = ftDateTime) : TField(type, 0) {}
    TVariant GetAsVariant() const override;
    double AsDateTime() const override;
    void SetAsDateTime(double days) override;
    double AsFloat() const override { return AsDateTime(); }
    void SetAsFloat(double v) override { SetAsDateTime(v); }
    QString AsString() const override;
    void SetAsString(const QString &s) override;

protected:
    void SetVariant(const TVariant &v) override { SetAsDateTime(v.AsDateTime()); }
};
class TDateField : public TDateTimeField {
public:
    TDateField() : TDateTimeField(ftDate) {}
};
class TTimeField : public TDateTimeField {
public:
    TTimeField() : TDateTimeField(ftTime) {}
};

class TBytesField : public TField {
public:
    explicit TBytesField(int size, TFieldType type = ftBytes) : TField(type, size) {}
    TVariant GetAsVariant() const override;
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray &b);
    QString AsString() const override { return QString::fromLatin1(AsBytes()); }
    void SetAsString(const QString &s) override { SetAsBytes(s.toLatin1()); }

protected:
    void SetVariant(const TVariant &v) override { SetAsString(v.AsString()); }
};
class TVarBytesField : public TBytesField {
public:
    explicit TVarBytesField(int size) : TBytesField(size, ftVarBytes) {}
};

// Blob fields move their value through the dataset's blob stream.
class TBlobField : public TField {
public:
    explicit TBlobField(TFieldType type = ftBlob) : TField(type, 0) {}
    TVariant GetAsVariant() const override;
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray &b);
    QString AsString() const override { return QString::fromUtf8(AsBytes()); }
    void SetAsString(const QString &s) override { SetAsBytes(s.toUtf8()); }
    QString DisplayText() const override;

protected:
    void SetVariant(const TVariant &v) override { SetAsString(v.AsString()); }
};
class TMemoField : public TBlobField {
public:
    explicit TMemoField(TFieldType type = ftMemo) : TBlobField(type) {}
    QString DisplayText() const override { return AsString(); }
};
class TGraphicField : public TBlobField {
public:
    TGraphicField() : TBlobField(ftGraphic) {}
};

// The field class of a type; null when the framework has none for it.
std::unique_ptr<TField> CreateFieldOfType(TFieldType type, int size);

// Conversions of the native date and time layouts.
namespace NativeDate {
constexpr int DateDelta = 693594; // days from 1 January 0001 (day 1) to 30 December 1899
int32_t DaysToDate(double days);
double DateToDays(int32_t date);
int32_t DaysToTime(double days);
double TimeToDays(int32_t ms);
double DaysToTimeStamp(double days);
double TimeStampToDays(double ms);
}

// A text cut to at most maxBytes of UTF-8 without splitting a character.
QByteArray Utf8Cut(const QString &text, int maxBytes);
