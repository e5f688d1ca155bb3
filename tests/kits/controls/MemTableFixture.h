#pragma once
// Small tables for the dataset tests.
#include "kits/controls/vrnMemTable.h"
#include "platform/base/Streams.h"
#include "tests/support/ExceptionText.h"

#include <QStringList>
#include <memory>

// A table with the file-type catalogue's shape: Short (string), DisplayText
// (string 30), Size (integer), Flag (Boolean).
inline std::unique_ptr<TvrnMemTable> MakeCatalogue()
{
    auto t = std::make_unique<TvrnMemTable>();
    t->FieldDefs().Add(QStringLiteral("Short"), ftString);
    t->FieldDefs().Add(QStringLiteral("DisplayText"), ftString, 30);
    t->FieldDefs().Add(QStringLiteral("Size"), ftInteger);
    t->FieldDefs().Add(QStringLiteral("Flag"), ftBoolean);
    return t;
}

inline void AppendRow(TDataSet &t, const QString &shortName, int size = 0)
{
    t.Append();
    t.FieldByName(QStringLiteral("Short"))->SetAsString(shortName);
    t.FieldByName(QStringLiteral("Size"))->SetAsInteger(size);
    t.Post();
}

inline void AppendName(TDataSet &t, const QString &name)
{
    t.Append();
    t.FieldByName(QStringLiteral("Name"))->SetAsString(name);
    t.Post();
}

// The values of one field from first to last.
inline QStringList Column(TDataSet &t, const QString &field)
{
    QStringList out;
    for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName(field)->AsString();
    return out;
}
