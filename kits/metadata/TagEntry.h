#pragma once
// One metadata tag: the row type of the EXIF, GPS, maker-note and IPTC tables
// and of the entries a file's directories yield.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace Metadata {

// The routine that rewrites a formatted value for display.
enum class TagFormatter {
    None,
    ComponentsConfiguration,
    ShutterSpeed,
    Flash,
    UserComment,
    WindowsText,
    GpsTimeStamp,
    GpsLatLong,
    NikonLens,
    NikonColorMode,
    CanonCameraSettings,
    CanonShotInfo,
    CanonCustomFunctions,
};

struct TTagEntry {
    int TableId = 0;           // 0 standard directories, 1 maker notes
    uint16_t ValueType = 0;    // TIFF value type of the entry found (1..12)
    uint16_t Record = 0;       // IPTC record number; 0 in EXIF tables
    uint16_t Tag = 0;
    QString Name;
    QString Description;
    QString Decode;            // "number:text" pairs separated by commas
    QString Value;             // the formatted value
    // The value's bytes are not copied into the entry: a hostile file can
    // point thousands of entries at one long value. They stay in the EXIF
    // block (TImageInfo::RawBytes), at this 1-based position, Size bytes long.
    int RawOffset = 0;
    int ValueOffset = 0;       // 1-based position of the value bytes in the block
    QString Format;
    int Size = 0;              // byte count of the value (IPTC: maximum length)
    TagFormatter Formatter = TagFormatter::None;
    // The directory the entry came from ("Image", "Photo", "Iop", "GPSInfo",
    // "SubImage"), for listings; empty in the tables.
    QString Group;
    // IPTC: which of the fields read from the file the entry holds (-1 for
    // one added since): a field whose value is still the one read is written
    // back as the datasets it was read from.
    int ReadAs = -1;
};

// Bytes of one value of a TIFF type; IFD (13) counts 4 like LONG, unknown types 0.
int TiffTypeSize(int type);

} // namespace Metadata
