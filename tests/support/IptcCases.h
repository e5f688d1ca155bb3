#pragma once
// IPTC data as photos hold it, from the ordinary to the damaged, for every
// write that touches a JPEG's IPTC: each case the data of a Photoshop IPTC
// resource (0x0404) with a City (2:90) the writes change, and around it what
// a write must keep as it was read: keywords that hold a comma or blanks, a
// stray byte or a broken marker between datasets, text in Latin-1 without a
// name for its character set and in UTF-8 named by the envelope (1:90),
// datasets without a table row, a value of an extended length, and data of
// odd length. Read here on its own, apart from the writers' code.
#include "tests/support/MetadataOracle.h"

#include <QByteArray>
#include <QList>

namespace IptcCases {

// One dataset: its marker, record, number, length and value (an extended
// length for a value of 32 KB or more).
inline QByteArray Dataset(int record, int dataset, const QByteArray &value)
{
    QByteArray out = QByteArray(1, '\x1C') + char(record) + char(dataset);
    if (value.size() >= 0x8000)
        return out + QByteArray("\x80\x04", 2) + char(value.size() >> 24) + char(value.size() >> 16) + char(value.size() >> 8) +
               char(value.size()) + value;
    return out + char(value.size() >> 8) + char(value.size()) + value;
}

inline const QByteArray kVersion = Dataset(2, 0, QByteArray("\0\x02", 2));
inline const QByteArray kCity = Dataset(2, 90, "Shelbyville");

struct TCase {
    const char *Name;
    QByteArray Data;
};

inline QList<TCase> Cases()
{
    const QByteArray caption = Dataset(2, 120, "Boats at the quay");
    return {
        {"an ordinary photo's", kVersion + Dataset(2, 25, "harbour") + Dataset(2, 25, "boats") + kCity + caption},
        {"keywords holding commas and blanks",
         kVersion + Dataset(2, 25, "Smith, John") + Dataset(2, 25, "holiday") + Dataset(2, 25, " spaced ") + kCity + caption},
        {"a stray byte", kVersion + kCity + caption + QByteArray(1, '\0') + Dataset(2, 116, "(c) Jo Photographer") +
                             Dataset(2, 25, "harbour")},
        {"a broken marker", kVersion + kCity + caption + Dataset(2, 116, "(c) Jo Photographer").replace(0, 1, "\x1D") +
                                Dataset(2, 25, "harbour")},
        {"a Latin-1 caption without a character set", kVersion + kCity + Dataset(2, 120, "Caf\xE9 on the quay")},
        {"UTF-8 named by the envelope",
         Dataset(1, 0, QByteArray("\0\x04", 2)) + Dataset(1, 90, "\x1B%G") + kVersion + kCity + Dataset(2, 120, "Caf\xC3\xA9 on the quay")},
        {"datasets without a row", kVersion + Dataset(2, 62, "20260102") + kCity + Dataset(2, 200, QByteArray("\0\x01", 2)) +
                                       Dataset(3, 10, "scanner")},
        {"a value of an extended length", kVersion + kCity + Dataset(2, 120, QByteArray(40000, 'c'))},
        {"data of odd length", kVersion + kCity + Dataset(2, 5, "Odd")},
    };
}

// A Photoshop IPTC resource holding the data (its pad byte when odd).
inline QByteArray Resource(const QByteArray &data)
{
    const qsizetype n = data.size();
    return QByteArray("8BIM\x04\x04\0\0", 8) + char(n >> 24) + char(n >> 16) + char(n >> 8) + char(n) + data +
           (n % 2 ? QByteArray(1, '\0') : QByteArray());
}

// The JPEG with an APP13 segment holding the data after its first segment.
inline QByteArray Jpeg(const QByteArray &jpeg, const QByteArray &data)
{
    const QByteArray payload = QByteArray("Photoshop 3.0\0", 14) + Resource(data);
    const qsizetype length = payload.size() + 2;
    const qsizetype at = 4 + (uint8_t(jpeg[4]) << 8 | uint8_t(jpeg[5]));
    return jpeg.left(at) + "\xFF\xED" + char(length >> 8) + char(length) + payload + jpeg.mid(at);
}

// The data of a JPEG's first IPTC resource.
inline QByteArray IptcData(const QByteArray &jpeg)
{
    for (const auto &[id, bytes] : MetadataOracle::PhotoshopResources(jpeg))
        if (id == 0x0404 && bytes.startsWith("8BIM")) {
            const qsizetype sizeAt = 6 + ((uint8_t(bytes[6]) + 2) & ~1);
            return bytes.mid(sizeAt + 4, MetadataOracle::Detail::Number(bytes, sizeAt, 4, true));
        }
    return {};
}

// The data as a write of a new City must leave it: the City dataset's value
// replaced, every other byte as it was.
inline QByteArray WithCity(const QByteArray &data, const QByteArray &city)
{
    return QByteArray(data).replace(kCity, Dataset(2, 90, city));
}

// The JPEG without its Photoshop segments: what an IPTC write leaves as it was.
inline QByteArray OutsidePhotoshop(const QByteArray &jpeg)
{
    QList<MetadataOracle::Detail::TSegment> segments;
    qsizetype scan = 0;
    if (!MetadataOracle::Detail::Segments(jpeg, segments, scan)) return jpeg;
    QByteArray out = jpeg;
    for (auto it = segments.crbegin(); it != segments.crend(); ++it)
        if (it->Marker == 0xED && it->Payload.startsWith(QByteArray("Photoshop 3.0\0", 14)))
            out.remove(it->BodyStart - 2, it->Payload.size() + 4);
    return out;
}

} // namespace IptcCases
