#pragma once
// Field and index definitions: what a dataset is made of before it has fields.
#include "platform/data/DbTypes.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class TField;
class TDataSet;

struct TFieldDef {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    bool Required = false;
    int Precision = 0;
    bool InternalCalcField = false;
    QVector<TFieldDef> ChildDefs;

    // The field class the framework makes for the type (a string field for
    // wide strings and GUIDs); null for types that have no field class.
    std::unique_ptr<TField> CreateField(TDataSet *dataSet) const;
};

// The string size a definition gets when none is given.
constexpr int DefaultStringSize = 20;

class TFieldDefs {
public:
    TFieldDef &Add(const QString &name, TFieldType type, int size = 0, bool required = false);
    void Clear() { m_defs.clear(); }
    int Count() const { return m_defs.size(); }
    TFieldDef &operator[](int i) { return m_defs[i]; }
    const TFieldDef &operator[](int i) const { return m_defs[i]; }
    int IndexOf(const QString &name) const;
    const TFieldDef *Find(const QString &name) const;
    void Delete(int i) { m_defs.remove(i); }
    // Definitions with their children, flattened in slot order.
    int FlatCount() const;

    QVector<TFieldDef>::const_iterator begin() const { return m_defs.begin(); }
    QVector<TFieldDef>::const_iterator end() const { return m_defs.end(); }

private:
    QVector<TFieldDef> m_defs;
};

struct TIndexDef {
    QString Name;
    QString Fields;
    TIndexOptions Options = 0;
};

class TIndexDefs {
public:
    TIndexDef &Add(const QString &name, const QString &fields, TIndexOptions options = 0);
    void Clear() { m_defs.clear(); }
    int Count() const { return m_defs.size(); }
    const TIndexDef &operator[](int i) const { return m_defs[i]; }
    TIndexDef &operator[](int i) { return m_defs[i]; }
    int IndexOf(const QString &name) const;

private:
    QVector<TIndexDef> m_defs;
};

// Splits a field-name list the framework's way: names separated by ";".
QStringList SplitFieldNames(const QString &names);
