/*
 * Builds field definitions and index definitions, turns a definition into a field object, and
 * splits ";"-separated field-name lists. Name lookups ignore case.
 */
#include "platform/data/FieldDefs.h"

#include "platform/data/Fields.h"

std::unique_ptr<TField> TFieldDef::CreateField(TDataSet *dataSet) const
{
    std::unique_ptr<TField> f = CreateFieldOfType(DataType, Size);
    if (!f) return nullptr;
    f->SetFieldName(Name);
    f->SetRequired(Required);
    // Only definitions marked InternalCalcField change the kind; all others keep the field's
    // default kind, fkData.
    if (InternalCalcField) f->SetFieldKind(fkInternalCalc);
    // Only the field's dataset pointer is set; the caller still owns the returned field.
    f->SetDataSetOnly(dataSet);
    return f;
}

TFieldDef &TFieldDefs::Add(const QString &name, TFieldType type, int size, bool required)
{
    TFieldDef d;
    d.Name = name;
    d.DataType = type;
    // A size of 0 on a string type is replaced: Add("Name", ftString) gets Size 20, while
    // ftInteger keeps 0.
    d.Size = (size == 0 && (type == ftString || type == ftFixedChar || type == ftWideString)) ? DefaultStringSize : size;
    d.Required = required;
    m_defs.append(d);
    // The reference points into the vector and may be invalidated by a later Add.
    return m_defs.last();
}

int TFieldDefs::IndexOf(const QString &name) const
{
    for (int i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].Name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

const TFieldDef *TFieldDefs::Find(const QString &name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &m_defs[i];
}

namespace {
int CountFlat(const QVector<TFieldDef> &defs)
{
    int n = 0;
    for (const TFieldDef &d : defs) {
        const int children = CountFlat(d.ChildDefs);
        // An array is counted once, plus its children once per element: Size 3 with 2 children
        // gives 1 + 3*2 = 7. A negative Size counts as 0.
        n += 1 + (d.DataType == ftArray ? children * std::max(d.Size, 0) : children);
    }
    return n;
}
}

int TFieldDefs::FlatCount() const { return CountFlat(m_defs); }

TIndexDef &TIndexDefs::Add(const QString &name, const QString &fields, TIndexOptions options)
{
    m_defs.append(TIndexDef{name, fields, options});
    return m_defs.last();
}

int TIndexDefs::IndexOf(const QString &name) const
{
    for (int i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].Name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QStringList SplitFieldNames(const QString &names)
{
    QStringList out;
    for (const QString &part : names.split(QLatin1Char(';'))) {
        const QString t = part.trimmed();
        // Blank parts are dropped: "A; ;B;" gives A and B.
        if (!t.isEmpty()) out << t;
    }
    return out;
}
