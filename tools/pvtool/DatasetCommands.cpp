/*
 * Registers dataset-filter, which loads a tab-separated file into an in-memory table through
 * LoadTable, applies a filter text and prints the kept rows and a count. Optional index fields
 * order the rows. That index is defined before LoadTable opens the table and selected once the
 * rows are in.
 */
#include "tools/pvtool/Commands.h"

#include "kits/controls/vrnMemTable.h"
#include "platform/base/TextCodec.h"

namespace {
// A table from a tab-separated text: the first line names the columns, with
// ":int", ":float", ":date" or ":bool" after a name for other than text; an
// empty cell is null.
void LoadTable(TvrnMemTable &t, const QString &file)
{
    const QStringList lines = TextCodec::ReadFile(file).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty()) throw Exception(QStringLiteral("%1 has no header line").arg(file));
    for (const QString &column : lines[0].trimmed().split(QLatin1Char('\t'))) {
        // A column with no colon, or an unknown type such as name:text, becomes a string of width
        // 100.
        const QString name = column.section(QLatin1Char(':'), 0, 0), type = column.section(QLatin1Char(':'), 1);
        const TFieldType ft = type == QLatin1String("int")     ? ftInteger
                              : type == QLatin1String("float") ? ftFloat
                              : type == QLatin1String("date")  ? ftDate
                              : type == QLatin1String("bool")  ? ftBoolean
                                                               : ftString;
        t.FieldDefs().Add(name, ft, ft == ftString ? 100 : 0);
    }
    t.Open();
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].trimmed().split(QLatin1Char('\t'));
        t.Append();
        // Missing trailing cells stay null, and cells beyond the header's columns are dropped.
        for (int c = 0; c < cells.size() && c < t.FieldCount(); ++c)
            if (!cells[c].isEmpty()) t.Field(c)->SetAsString(cells[c]);
        t.Post();
    }
}
}

PV_COMMAND("dataset-filter", "FILE FILTER [INDEXFIELDS]   the rows of a tab-separated table the filter keeps")
{
    if (args.size() < 2 || args.size() > 3) return 2;
    TvrnMemTable t;
    if (args.size() == 3) t.IndexDefs().Add(QStringLiteral("Order"), args[2]);
    LoadTable(t, args[0]);
    if (args.size() == 3) t.SetIndexName(QStringLiteral("Order"));
    t.SetFilterText(args[1]);
    t.SetFiltered(true);
    for (t.First(); !t.Eof(); t.Next()) {
        QStringList cells;
        for (int c = 0; c < t.FieldCount(); ++c) cells << t.Field(c)->AsString();
        out << cells.join(QLatin1Char('\t')) << "\n";
    }
    // RecordCount is read once with filtering on, giving the kept rows, and once after it is off,
    // giving all rows.
    const int kept = t.RecordCount();
    t.SetFiltered(false);
    out << kept << " of " << t.RecordCount() << " rows\n";
    return 0;
}
