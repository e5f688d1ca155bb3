#pragma once
// The constant EXIF and GPS tag tables. The rows are generated from the tag
// catalogue by tools/metadata/make_exif_tables.py.
#include "kits/metadata/TagEntry.h"

namespace Metadata {

struct TagRow {
    uint16_t tag;
    const char *name;
    const char *description;  // nullptr: made from the name
    const char *decode;
    const char *format;
    TagFormatter formatter;
};

extern const TagRow ExifTagRows[];
extern const int ExifTagRowsCount;
extern const TagRow GpsTagRows[];
extern const int GpsTagRowsCount;
// Closes the EXIF table; never returned by a lookup.
extern const TagRow UnknownTagRow;

// The table rows as entries, descriptions filled in from the names.
const TTagEntry *FindExifTag(uint16_t tag);
const TTagEntry *FindGpsTag(uint16_t tag);
// Case-insensitive, first match; nullptr when absent.
const TTagEntry *FindExifTagByName(const QString &name);
int ExifTableSize();
const TTagEntry &ExifTableRow(int index);
int GpsTableSize();
const TTagEntry &GpsTableRow(int index);

// "FocalPlaneXResolution" -> "Focal Plane XResolution": a blank before each
// capital that follows a character that is not a capital.
QString SplitNameIntoWords(const QString &name);

} // namespace Metadata
