/*
 * Turns the generated tag rows into tables of entries, built once on first use and kept unchanged
 * for the program's life, so the pointers and references handed out stay valid. Each lookup scans
 * its table from the top, so the first row wins when rows share a tag or a name.
 */
#include "kits/metadata/ExifTagTables.h"

#include "kits/metadata/ExifValueFormat.h"

#include <vector>

namespace Metadata {

// The byte size of one value of a TIFF type: type 3 gives 2 and type 5 gives 8. A type outside 0
// to 13 gives 0, which the formatters treat as an unknown size.
int TiffTypeSize(int type)
{
    // 13 is the IFD type later writers give the EXIF and GPS pointers: an
    // offset of four bytes like LONG.
    static const int sizes[14] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return type >= 0 && type <= 13 ? sizes[type] : 0;
}

// "GPSLatitude" stays as it is, because none of its capitals follows a character that is not a
// capital.
QString SplitNameIntoWords(const QString &name)
{
    QString out;
    for (int i = 0; i < name.size(); ++i) {
        if (i > 0 && name[i].isUpper() && !name[i - 1].isUpper())
            out += QLatin1Char(' ');
        out += name[i];
    }
    return out;
}

namespace {

std::vector<TTagEntry> MakeTable(const TagRow *rows, int count)
{
    std::vector<TTagEntry> table;
    table.reserve(count);
    for (int i = 0; i < count; ++i) {
        const TagRow &r = rows[i];
        TTagEntry e;
        e.Tag = r.tag;
        e.Name = QString::fromUtf8(r.name);
        // A row without a description takes one made from its name, and its value map is
        // normalised by ValueMap so that DecodeField finds every key.
        e.Description = r.description ? QString::fromUtf8(r.description) : SplitNameIntoWords(e.Name);
        e.Decode = ValueMap(r.decode);
        e.Format = r.format ? QString::fromUtf8(r.format) : QString();
        e.Formatter = r.formatter;
        table.push_back(e);
    }
    return table;
}

const std::vector<TTagEntry> &ExifTable()
{
    static const std::vector<TTagEntry> table = MakeTable(ExifTagRows, ExifTagRowsCount);
    return table;
}

const std::vector<TTagEntry> &GpsTable()
{
    static const std::vector<TTagEntry> table = MakeTable(GpsTagRows, GpsTagRowsCount);
    return table;
}

const TTagEntry *FindByTag(const std::vector<TTagEntry> &table, uint16_t tag)
{
    for (const TTagEntry &e : table)
        if (e.Tag == tag)
            return &e;
    return nullptr;
}

} // namespace

const TTagEntry *FindExifTag(uint16_t tag) { return FindByTag(ExifTable(), tag); }
const TTagEntry *FindGpsTag(uint16_t tag) { return FindByTag(GpsTable(), tag); }

const TTagEntry *FindExifTagByName(const QString &name)
{
    for (const TTagEntry &e : ExifTable())
        if (e.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

int ExifTableSize() { return int(ExifTable().size()); }
// at() throws std::out_of_range for an index outside the table.
const TTagEntry &ExifTableRow(int index) { return ExifTable().at(index); }
int GpsTableSize() { return int(GpsTable().size()); }
const TTagEntry &GpsTableRow(int index) { return GpsTable().at(index); }

} // namespace Metadata
