// A picture edited from a TIFF, written with the tags of the file's first
// page; what cannot go with it is named. Files built here entry by entry, so
// that each case holds exactly what it is about; read back by exiv2.
#include "kits/metadata/EditedTiff.h"
#include "platform/base/Exceptions.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <algorithm>
#include <QList>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Metadata;

namespace {

struct TTag {
    uint16_t Tag, Type;
    uint32_t Count;
    QByteArray Value;  // little-endian
};

QByteArray Le(uint32_t v, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
    return out;
}

TTag Short(uint16_t tag, uint16_t v) { return {tag, 3, 1, Le(v, 2)}; }
TTag Ascii(uint16_t tag, const QByteArray &text) { return {tag, 2, uint32_t(text.size() + 1), text + '\0'}; }

// A little-endian TIFF of one 2 x 2 page (grey, or RGB) with the tags given
// besides the picture's own; the header's magic number as given.
QByteArray Tiff(bool rgb, QList<TTag> tags, const QByteArray &magic = QByteArray("II*\0", 4))
{
    const int samples = rgb ? 3 : 1;
    tags << Short(256, 2) << Short(257, 2) << TTag{258, 3, 1, Le(8, 2)} << Short(259, 1) << Short(262, rgb ? 2 : 1)
         << TTag{273, 4, 1, Le(8, 4)} << Short(277, uint16_t(samples)) << Short(278, 2)
         << TTag{279, 4, 1, Le(uint32_t(4 * samples), 4)};
    std::sort(tags.begin(), tags.end(), [](const TTag &a, const TTag &b) { return a.Tag < b.Tag; });
    QByteArray out = magic + Le(0, 4) + QByteArray(4 * samples, '\x80');
    const int directory = int(out.size());
    out.replace(4, 4, Le(uint32_t(directory), 4));
    QByteArray values;
    int valuesAt = directory + 2 + 12 * int(tags.size()) + 4;
    out += Le(uint32_t(tags.size()), 2);
    for (const TTag &t : tags) {
        out += Le(t.Tag, 2) + Le(t.Type, 2) + Le(t.Count, 4);
        if (t.Value.size() <= 4) {
            out += t.Value + QByteArray(4 - t.Value.size(), '\0');
        } else {
            out += Le(uint32_t(valuesAt + values.size()), 4);
            values += t.Value;
            if (values.size() % 2) values += '\0';
        }
    }
    return out + Le(0, 4) + values;
}

} // namespace

TEST(EditedTiff, WhatCannotGoWithTheEditIsNamed)
{
    const QByteArray profile("profile bytes", 13);
    const TTag icc{34675, 7, uint32_t(profile.size()), profile};
    const struct {
        const char *what;
        QByteArray tiff;
        QStringList lost;
    } cases[] = {
        {"descriptive tags and a colour profile of RGB samples",
         Tiff(true, {Ascii(270, "The harbour"), Ascii(271, "CamMaker"), Ascii(33432, "Jo"), icc}), {}},
        {"a colour profile of grey samples", Tiff(false, {Ascii(271, "CamMaker"), icc}), {"its colour profile"}},
        {"the layers of the program that made it", Tiff(true, {TTag{37724, 7, 6, "layers"}}), {"its layers"}},
        {"a directory of a private tag", Tiff(true, {TTag{50001, 13, 1, Le(8, 4)}, TTag{50002, 13, 1, Le(8, 4)}}),
         {"its tags 50001, 50002"}},
        {"a value beyond the file's end", Tiff(true, {TTag{270, 2, 4000, Le(9000, 4)}}), {"its tag 270"}},
        {"a BigTIFF", QByteArray("II+\0\x08\0\0\0", 8) + QByteArray(32, '\0'), {"its tags"}},
        {"no TIFF at all", QByteArray("GIF89a"), {}},
    };
    for (const auto &c : cases) EXPECT_EQ(WhatEditedTiffCannotKeep(c.tiff), c.lost) << c.what;
}

TEST(EditedTiff, ThePictureIsTheNewFilesTheTagsTheOriginals)
{
    const QString dir = TestEnv::MakeTempDir();
    const QByteArray profile(300, 'p');
    const QByteArray original = Tiff(true, {Ascii(270, "The harbour"), Ascii(271, "CamMaker"), Ascii(305, "Scanner 2"),
                                            Short(274, 6), TTag{34675, 7, uint32_t(profile.size()), profile},
                                            TTag{330, 4, 1, Le(8, 4)}});
    const QByteArray fresh = Tiff(true, {Ascii(305, "Zizarere Image Library")});
    const QString out = dir + "/out.tif";
    WriteEditedTiff(original, fresh, out);
    const QStringList tags = RunProgram("exiv2", {"-pa", out}).split(u'\n');
    const QStringList simple = [&] {
        QStringList s;
        for (const QString &t : tags) s << t.simplified();
        return s;
    }();
    for (const char *tag : {"Exif.Image.ImageDescription Ascii 12 The harbour", "Exif.Image.Make Ascii 9 CamMaker",
                            "Exif.Image.Software Ascii 10 Scanner 2"})
        EXPECT_TRUE(simple.contains(tag)) << tag << "\n" << simple.join('\n').toStdString();
    EXPECT_TRUE(simple.filter("Orientation").isEmpty()) << "the kit turned the picture upright when reading it";
    EXPECT_TRUE(simple.filter("SubIFDs").isEmpty()) << "reduced copies of the old picture go";
    const QByteArray written = TestEnv::ReadFile(out);
    EXPECT_TRUE(written.contains(profile));
    // The picture's bytes are the new file's.
    EXPECT_EQ(written.mid(8, 12), fresh.mid(8, 12));

    // What is no TIFF is refused, and nothing is written.
    EXPECT_THROW(WriteEditedTiff(original, QByteArray("not a picture"), dir + "/none.tif"), Exception);
    EXPECT_FALSE(QFile::exists(dir + "/none.tif"));
    // An original that is no TIFF adds nothing.
    WriteEditedTiff(QByteArray("GIF89a"), fresh, dir + "/plain.tif");
    EXPECT_EQ(TestEnv::ReadFile(dir + "/plain.tif"), fresh);
}

namespace {

QByteArray Num(uint32_t v, int bytes, bool bigEndian)
{
    QByteArray out = Le(v, bytes);
    if (bigEndian) std::reverse(out.begin(), out.end());
    return out;
}

TTag Shorts(uint16_t tag, const QList<uint16_t> &values, bool bigEndian)
{
    QByteArray bytes;
    for (uint16_t v : values) bytes += Num(v, 2, bigEndian);
    return {tag, 3, uint32_t(values.size()), bytes};
}

// A directory to be placed at offset `at` of the space its offsets count
// in, its values after it.
QByteArray Directory(QList<TTag> tags, uint32_t at, bool bigEndian)
{
    std::sort(tags.begin(), tags.end(), [](const TTag &a, const TTag &b) { return a.Tag < b.Tag; });
    QByteArray out = Num(uint32_t(tags.size()), 2, bigEndian), values;
    const uint32_t valuesAt = at + 2 + 12 * uint32_t(tags.size()) + 4;
    for (const TTag &t : tags) {
        out += Num(t.Tag, 2, bigEndian) + Num(t.Type, 2, bigEndian) + Num(t.Count, 4, bigEndian);
        if (t.Value.size() <= 4) {
            out += t.Value + QByteArray(4 - t.Value.size(), '\0');
        } else {
            out += Num(valuesAt + uint32_t(values.size()), 4, bigEndian);
            values += t.Value;
            if (values.size() % 2) values += '\0';
        }
    }
    return out + Num(0, 4, bigEndian) + values;
}

QList<uint16_t> Settings(int count, int step)
{
    QList<uint16_t> values{uint16_t(2 * count)};
    for (int i = 1; i < count; ++i) values << uint16_t(1 + (i * step) % 5);
    return values;
}

// How a camera lays out its maker note.
struct TNote {
    const char *What;
    QByteArray Make;
    QByteArray Header;        // before its directory, whose offsets count from the file's header
    bool OtherOrder = false;  // the note in the other byte order than the file
    bool SelfContained = false;  // behind a TIFF header of its own, its offsets counting from it
    bool ValueOutside = false;   // one value lies in the file outside the note
    bool Exiv2Reads = false;     // exiv2 reads its entries (the offsets are checked here either way)
    bool HeaderNotKnown = false;  // behind a header no make is known to write
};

// A grey 2 x 2 TIFF by a camera, in either byte order, whose EXIF directory
// holds a maker note laid out as given.
QByteArray CameraTiff(bool bigEndian, const TNote &n)
{
    const QByteArray make = n.Make + '\0';
    auto page = [&](uint32_t exifAt) {
        return Directory({Shorts(256, {2}, bigEndian), Shorts(257, {2}, bigEndian), Shorts(258, {8}, bigEndian),
                          Shorts(259, {1}, bigEndian), Shorts(262, {1}, bigEndian), {271, 2, uint32_t(make.size()), make},
                          {273, 4, 1, Num(8, 4, bigEndian)}, Shorts(277, {1}, bigEndian), Shorts(278, {2}, bigEndian),
                          {279, 4, 1, Num(4, 4, bigEndian)}, {34665, 4, 1, Num(exifAt, 4, bigEndian)}},
                         12, bigEndian);
    };
    auto exif = [&](uint32_t at, uint32_t noteAt, uint32_t noteSize) {
        return Directory({{0x9000, 7, 4, "0230"}, {0x927C, 7, noteSize, Num(noteAt, 4, bigEndian)}}, at, bigEndian);
    };
    const bool order = n.OtherOrder ? !bigEndian : bigEndian;
    auto note = [&](uint32_t at) {
        if (n.SelfContained) {
            const QByteArray own = order ? QByteArray("MM\0*\0\0\0\x08", 8) : QByteArray("II*\0\x08\0\0\0", 8);
            return QByteArray("Nikon\0\x02\x10\0\0", 10) + own +
                   Directory({{0x0001, 7, 4, "0210"}, Shorts(0x0002, {0, 400}, order), {0x0004, 2, 8, "FINE   "},
                              {0x0005, 2, 14, QByteArray("AUTO         ", 14)}, {0x0007, 2, 8, QByteArray("AF-S   ", 8)}},
                             8, order);
        }
        QByteArray directory =
            Directory({Shorts(0x0001, Settings(46, 3), order), Shorts(0x0004, Settings(34, 2), order),
                       {0x0006, 2, 16, QByteArray("Canon EOS Test\0\0", 16)}, {0x0007, 2, 16, QByteArray("Firmware 1.0.4\0\0", 16)},
                       {0x0009, 2, 32, QByteArray("Jo Photographer") + QByteArray(17, '\0')}},
                      at + uint32_t(n.Header.size()), order);
        if (n.ValueOutside)  // the owner's name: the file's Make, far before the note
            directory.replace(2 + 12 * 4 + 8, 4, Num(12 + 2 + 12 * 11 + 4, 4, order));
        return n.Header + directory;
    };
    const uint32_t exifAt = 12 + uint32_t(page(0).size());
    const uint32_t noteAt = exifAt + uint32_t(exif(0, 0, 0).size());
    const QByteArray noteBytes = note(noteAt);
    const QByteArray header = bigEndian ? QByteArray("MM\0*\0\0\0\x0C", 8) : QByteArray("II*\0\x0C\0\0\0", 8);
    return header + QByteArray(4, '\x80') + page(exifAt) + exif(exifAt, noteAt, uint32_t(noteBytes.size())) + noteBytes;
}

// The maker note's entries as exiv2 reads them, with their values.
QStringList MakerNoteTags(const QString &path)
{
    QStringList tags;
    for (const QString &line : RunProgram("exiv2", {"-pv", path}).split(u'\n'))
        if (line.contains(QRegularExpression("^0x[0-9a-f]+\\s+(Canon|Nikon|Panasonic|Olympus|Sony|Pentax|Casio|Sigma)\\w*\\s")))
            tags << line.simplified();
    return tags;
}

} // namespace

TEST(EditedTiff, AMakerNoteReadsTheSameAfterTheEditOrIsNamed)
{
    const QString dir = TestEnv::MakeTempDir();
    // The edited picture, larger, so that the original's values move.
    const QByteArray fresh = Tiff(false, {Ascii(305, "Zizarere Image Library"), Ascii(270, QByteArray(300, 'd'))});
    const TNote notes[] = {
        {"Canon, no header", "Canon", {}, false, false, false, true},
        {"Nikon, its own TIFF header", "NIKON CORPORATION", {}, false, true, false, true},
        {"Panasonic", "Panasonic", QByteArray("Panasonic\0\0\0", 12), false, false, false, true},
        {"Olympus", "OLYMPUS OPTICAL CO.,LTD", QByteArray("OLYMP\0\x01\0", 8)},
        {"Sony", "SONY", QByteArray("SONY DSC \0\0\0", 12)},
        {"Casio", "CASIO COMPUTER CO.,LTD.", QByteArray("QVC\0\0\0", 6)},
        {"Pentax", "PENTAX Corporation", QByteArray("AOC\0  ", 6)},
        {"Canon, the other byte order", "Canon", {}, true},
        {"Canon, a value outside the note", "Canon", {}, false, false, true},
        {"Panasonic, a value outside the note", "Panasonic", QByteArray("Panasonic\0\0\0", 12), false, false, true},
        // Makes whose notes are another's layout under their own name, and Sigma's.
        {"Sigma", "SIGMA", QByteArray("SIGMA\0\0\0\x01\0", 10), false, false, false, true},
        {"Foveon", "FOVEON", QByteArray("FOVEON\0\0\x01\0", 10), false, false, false, true},
        {"Minolta as Olympus", "Minolta Co., Ltd.", QByteArray("MINOL\0\x01\0", 8)},
        {"Agfa as Olympus", "AGFA", QByteArray("AGFA \0\x01\0", 8)},
        {"Leica as Panasonic", "LEICA", QByteArray("LEICA\0\0\0", 8)},
        {"Sigma, the other byte order", "SIGMA", QByteArray("SIGMA\0\0\0\x01\0", 10), true},
        // A header of a make not known here: its offsets may count from anywhere.
        {"a header not known", "Newcam", QByteArray("NEWCAM\0\0\x01\0", 10), false, false, false, false, true},
        {"a header not known, of the Olympus layout's length", "Newcam", QByteArray("NEWCM\0\x01\0", 8), false, false, false, false, true},
    };
    for (const bool bigEndian : {false, true})
        for (const TNote &n : notes) {
            const QString what = QString("%1, %2").arg(n.What, bigEndian ? "MM" : "II");
            SCOPED_TRACE(what.toStdString());
            const QString original = dir + "/original.tif", out = dir + "/out.tif";
            TestEnv::WriteFile(original, CameraTiff(bigEndian, n));
            const QStringList lost = WhatEditedTiffCannotKeep(TestEnv::ReadFile(original));
            WriteEditedTiff(TestEnv::ReadFile(original), fresh, out);
            if (n.ValueOutside || n.HeaderNotKnown) {
                EXPECT_EQ(lost, QStringList{"its maker note"});
                continue;
            }
            EXPECT_TRUE(lost.isEmpty()) << lost.join(", ").toStdString();
            const QStringList before = MakerNoteTags(original);
            if (!n.OtherOrder && n.Exiv2Reads) {
                ASSERT_GE(before.size(), 2) << RunProgram("exiv2", {"-pv", original}).toStdString();
            }
            EXPECT_EQ(MakerNoteTags(out), before);
            // The values themselves, where the note's offsets say they lie.
            const QByteArray written = TestEnv::ReadFile(out);
            const qsizetype at = written.indexOf(n.Header + QByteArray(n.SelfContained ? "Nikon" : ""));
            ASSERT_GE(at, 0);
            if (!n.SelfContained) {
                const bool order = n.OtherOrder ? !bigEndian : bigEndian;
                const qsizetype directory = written.indexOf(Num(5, 2, order) + Num(1, 2, order) + Num(3, 2, order), at);
                ASSERT_GE(directory, 0);
                auto get32 = [&](qsizetype p) {
                    QByteArray b = written.mid(p, 4);
                    if (order) std::reverse(b.begin(), b.end());
                    return uint32_t(uint8_t(b[0])) | uint32_t(uint8_t(b[1])) << 8 | uint32_t(uint8_t(b[2])) << 16 | uint32_t(uint8_t(b[3])) << 24;
                };
                EXPECT_EQ(written.mid(get32(directory + 2 + 12 * 2 + 8), 14), "Canon EOS Test");
                EXPECT_EQ(written.mid(get32(directory + 2 + 12 * 4 + 8), 15), "Jo Photographer");
            }
        }
}
