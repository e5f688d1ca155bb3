// What a picture tool's write keeps of a file, held to one check over files
// of each kind cameras and programs leave: every metadata item is there
// after the write as before, or the loss box named it before anything was
// written. Through the writer Crop, Adjust and Save as Copy share (with the
// loss box Replace Original shows first) and the EXIF dialog's IPTC writer;
// the items as exiv2 reads them and as the oracle of the tests and the fuzz
// target reads them in the file itself.
#include "EditorForms.h"
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Editor/UI/AdjustF_Prj.h"
#include "Src/Editor/UI/CropF_Prj.h"
#include "Src/Editor/UI/ExifF_Prj.h"
#include "Src/Editor/UI/PictureToolFiles_QV.h"
#include "Src/Pool/quorixJpegSize.h"
#include "kits/bitmap32/Bmp32_Image.h"
#include "kits/bitmap32/Bmp32_Layers.h"
#include "kits/metadata/ExifData.h"
#include "kits/metadata/IptcData.h"
#include "kits/metadata/JpegSegments.h"
#include "kits/pictures/JpegFileInfo.h"
#include "kits/pictures/PngChunks.h"
#include "platform/base/NativeNames.h"
#include "platform/base/Streams.h"
#include "platform/graphics/PictureLimits.h"
#include "tests/support/CameraJpeg.h"
#include "tests/support/CameraPhotos.h"
#include "tests/support/HeapBytes.h"
#include "tests/support/HeapPeak.h"
#include "tests/support/IptcCases.h"
#include "tests/support/MetadataOracle.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// exiv2's items that tell of the picture's encoding, not of the photo: a
// new encoding has its own.
const QString kEncoding =
    "Exif\\.Thumbnail\\.|Exif\\.Photo\\.Pixel[XY]Dimension|Exif\\.Image\\.(ImageWidth|ImageLength|BitsPerSample|Compression|"
    "PhotometricInterpretation|StripOffsets|SamplesPerPixel|RowsPerStrip|StripByteCounts|PlanarConfiguration|"
    "Orientation|XResolution|YResolution|ResolutionUnit|Software|ExtraSamples|SampleFormat|FillOrder|"
    "MinSampleValue|MaxSampleValue|PageNumber|DocumentName)\\s|Xmp\\.tiff\\.Image(Width|Length)\\s|"
    // Where a directory or note lies in the file, and the note's raw bytes
    // with its offsets (what they point at is read below them); the time the
    // new page was written, for a file that gave none.
    "Exif\\.Image\\.(ExifTag|GPSTag|DateTime)\\s|Exif\\.Photo\\.MakerNote\\s|Exif\\.MakerNote\\.Offset\\s|"
    // Where a maker note's own thumbnail lies (what it points at: exiv2's previews).
    "Exif\\.\\w+\\.ThumbnailOffset\\s";
// The items of a maker note, by its make's group.
const QString kMakerNote = "Exif\\.(Canon|Nikon|Panasonic|Olympus|Sony|Pentax|Casio|Fujifilm|Minolta|Sigma|MakerNote)\\w*\\.";

// What the loss box of Replace Original names for the file (its whole
// text), empty when only the warning that the original is overwritten came.
QString Named(const PictureToolFiles::TOriginal &original)
{
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().Answer(mrNo);
    PictureToolFiles::ConfirmReplacement(original, [] {});
    const QStringList texts = TestEnv::Prompts().Texts();
    TestEnv::Prompts().Clear();
    return !texts.isEmpty() && texts.first().contains("which the edited picture cannot keep") ? texts.first() : QString();
}

// What the writers did with a file: the loss box's text, and the reason the
// EXIF dialog's OK gave for writing nothing (empty when it wrote).
struct TWritten {
    QString Named, Refused;
};

// The file through the writer of Crop, Adjust and Save as Copy, and for a
// JPEG through the EXIF dialog's OK: what each kept, held to the check. The
// tags exiv2 reads of the file are left in tagsRead when asked for.
TWritten HoldsThroughEveryWriter(const QString &path, QStringList *tagsRead = nullptr)
{
    SCOPED_TRACE(QFileInfo(path).fileName().toStdString());
    TWritten result;
    const QString dir = QFileInfo(path).path();
    const QString suffix = QFileInfo(path).suffix();
    const QByteArray before = TestEnv::ReadFile(path);
    const PictureToolFiles::TOriginal original = PictureToolFiles::ReadOriginal(path);
    const QString named = result.Named = Named(original);
    EXPECT_EQ(TestEnv::ReadFile(path), before) << "the loss box's No writes nothing";

    TGfxMachine &gfx = GetGfxMachine();
    gfx.LoadImage(path);
    EXPECT_FALSE(gfx.SourceFileName.isEmpty());
    if (gfx.SourceFileName.isEmpty()) return result;
    const int quality = PictureToolFiles::LoadedJpegQuality(gfx, path);
    const std::unique_ptr<TInBitmap> picture = gfx.ExtractWorkBitmap();
    // As Crop and Save as Copy write, and as Adjust writes a picture it turned.
    const QString copy = dir + "/written." + suffix, turned = dir + "/turned." + suffix;
    EXPECT_TRUE(PictureToolFiles::SavePicture(*picture, copy, quality, original, false));
    EXPECT_TRUE(PictureToolFiles::SavePicture(*picture, turned, quality, original, true));
    for (const QString &out : {copy, turned})
        EXPECT_EQ(MetadataOracle::Lost(before, TestEnv::ReadFile(out), {named}, {.Turned = out == turned}), QStringList{})
            << named.toStdString();
    QStringList written{path, copy, turned};

    const bool jpeg = before.startsWith("\xFF\xD8");
    if (jpeg) {
        // The EXIF dialog's OK with a new city: written, or refused leaving the file as it was.
        const QString dialog = dir + "/dialog." + suffix;
        TestEnv::WriteFile(dialog, before);
        Metadata::TimgData data(Metadata::BuildAll);
        data.ReadFile(dialog);
        if (!data.HasIptc()) data.MakeEmptyIptc();
        data.IptcObj->SetTagByName("City", "Harbour town");
        try {
            data.IptcObj->WriteIptcFile(dialog, dialog);
            EXPECT_EQ(MetadataOracle::Lost(before, TestEnv::ReadFile(dialog), {}, {.IptcEdited = true, .MultiPicture = true}),
                      QStringList{});
            written << dialog;
        } catch (const Exception &e) {
            result.Refused = e.Message();
            EXPECT_EQ(TestEnv::ReadFile(dialog), before);
        }
    }

    const QList<QStringList> tags = CameraJpeg::TagsOf(written);
    if (tagsRead) *tagsRead = tags[0];
    // exiv2's tags and values, those of a maker note the box named apart.
    const QString apart = named.contains("its maker note") ? kEncoding + '|' + kMakerNote : kEncoding;
    for (int i : {1, 2})
        EXPECT_EQ(CameraJpeg::Without(tags[i], apart).join('\n').toStdString(), CameraJpeg::Without(tags[0], apart).join('\n').toStdString())
            << written[i].toStdString() << named.toStdString();
    // A turned picture stands upright.
    EXPECT_EQ(tags[2].filter(QRegularExpression("^Exif\\.Image\\.Orientation ")).filter(QRegularExpression(" top, left$")).size(),
              tags[2].filter(QRegularExpression("^Exif\\.Image\\.Orientation ")).size())
        << tags[2].join('\n').toStdString();
    if (written.size() > 3) {
        EXPECT_EQ(CameraJpeg::Without(tags[3], "Iptc\\.").join('\n').toStdString(), CameraJpeg::Without(tags[0], "Iptc\\.").join('\n').toStdString());
        // exiv2 reads the block only under Photoshop's signature; the dialog, under any.
        if (!tags[0].filter(QRegularExpression("^Iptc\\.")).isEmpty() || !before.contains("Photoshop 3.0")) {
            EXPECT_TRUE(tags[3].contains("Iptc.Application2.City String 12 Harbour town"));
        }
        Metadata::TimgData again(Metadata::BuildAll);
        again.ReadFile(written[3]);
        EXPECT_EQ(again.IptcObj ? again.IptcObj->ValueOfTag("City") : QString(), "Harbour town");
    }
    return result;
}

// An EXIF block, as a JPEG's segment holds it, of a camera held sideways:
// its make and Orientation 6.
const QByteArray kTurnedExif("Exif\0\0II*\0\x08\0\0\0\x02\0\x0F\x01\x02\0\x04\0\0\0Cam\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 44);

// A raw profile's text as ImageMagick writes one into a PNG: its kind, its
// length, its bytes in hexadecimal.
QByteArray RawProfile(const QByteArray &kind, const QByteArray &bytes)
{
    return "\n" + kind + "\n" + QByteArray::number(bytes.size()).rightJustified(8) + "\n" + bytes.toHex() + "\n";
}

// Pictures with a maker note of the make, as exiv2 writes one for it: a few
// entries, values held in the note among them.
void WithMakerNote(const QStringList &paths, const QString &make, const QStringList &entries)
{
    QStringList args{"-M", "set Exif.Image.Make " + make, "-M", "set Exif.Image.Model Test Camera", "-M",
                     "set Exif.Photo.DateTimeOriginal 2026:01:02 03:04:05"};
    for (const QString &e : entries) args << "-M" << "set " + e;
    RunProgram("exiv2", args << paths);
}

struct TMake {
    const char *Make;
    QStringList Entries;
};

const TMake kMakes[] = {
    {"Canon", {"Exif.Canon.OwnerName Ascii Jo Photographer", "Exif.Canon.ImageType Ascii Canon EOS Test"}},
    {"NIKON CORPORATION", {"Exif.Nikon3.Quality Ascii FINE", "Exif.Nikon3.SerialNumber Ascii 123456789"}},
    {"Panasonic", {"Exif.Panasonic.Quality Short 2", "Exif.Panasonic.InternalSerialNumber Undefined 70 67 51 48 49 50 51 52"}},
    {"OLYMPUS IMAGING CORP.", {"Exif.Olympus.Quality Short 2", "Exif.Olympus.CameraID Undefined 79 76 89 77 80 85 83 32 68 73 71"}},
    {"SONY", {"Exif.Sony1.Quality Long 2", "Exif.Sony1.0x2001 Undefined 1 2 3 4 5 6 7 8 9 10"}},
    {"PENTAX Corporation", {"Exif.Pentax.Quality Short 2", "Exif.Pentax.0x0300 Undefined 1 2 3 4 5 6 7 8 9 10"}},
    {"CASIO COMPUTER CO.,LTD.", {"Exif.Casio2.Quality Short 2", "Exif.Casio2.FirmwareDate Ascii 0102030405"}},
    {"FUJIFILM", {"Exif.Fujifilm.Quality Ascii NORMAL", "Exif.Fujifilm.SerialNumber Ascii FF0123456789"}},
    {"Minolta Co., Ltd.", {"Exif.Minolta.Quality Long 2", "Exif.Minolta.0x0040 Undefined 1 2 3 4 5 6 7 8 9 10"}},
    {"SIGMA", {"Exif.Sigma.SerialNumber Ascii 1234567", "Exif.Sigma.Firmware Ascii 1.00 Test"}},
    {"FOVEON", {"Exif.Sigma.SerialNumber Ascii 7654321", "Exif.Sigma.Firmware Ascii 2.00 Test"}},
};

// A stream over bytes that counts the reads a walk asks of it.
class TCountedStream : public TMemoryStream {
public:
    using TMemoryStream::TMemoryStream;
    int64_t Read(void *buffer, int64_t count) override
    {
        ++Reads;
        return TMemoryStream::Read(buffer, count);
    }
    int64_t Reads = 0;
};

// The JPEG with count empty comment segments at a place: right before its
// scan, else right after its start.
QByteArray WithEmptyComments(const QByteArray &jpeg, int count, bool beforeScan = true)
{
    const qsizetype at = beforeScan ? Metadata::ScanJpegSegments(jpeg).scanStart : 2;
    return jpeg.left(at) + QByteArray("\xFF\xFE\0\x02", 4).repeated(count) + jpeg.mid(at);
}

// The comment segments of a JPEG, as the oracle walks it.
int Comments(const QByteArray &jpeg)
{
    QList<MetadataOracle::Detail::TSegment> segments;
    qsizetype scan = 0;
    EXPECT_TRUE(MetadataOracle::Detail::Segments(jpeg, segments, scan));
    return int(std::count_if(segments.begin(), segments.end(), [](const auto &s) { return s.Marker == 0xFE; }));
}

} // namespace

TEST(PictureToolFiles, SegmentsUpToTheBoundAreAllKeptAndBeyondItEveryWalkEndsThereAndEveryWriteRefusesWithItsReason)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString camera = CameraJpeg::Make(dir + "/camera.jpg", 64, 48);
    const QByteArray photo = TestEnv::ReadFile(camera);
    const int own = int(Metadata::ScanJpegSegments(photo).segments.size());

    // As many markers as the bound allows before the scan: each holds through every writer.
    const QString within = dir + "/within.jpg";
    TestEnv::WriteFile(within, WithEmptyComments(photo, Metadata::kMostJpegMarkers - own));
    HoldsThroughEveryWriter(within);
    const int comments = Comments(TestEnv::ReadFile(within));
    EXPECT_EQ(Comments(TestEnv::ReadFile(dir + "/written.jpg")), comments);
    EXPECT_EQ(Comments(TestEnv::ReadFile(dir + "/turned.jpg")), comments);
    EXPECT_EQ(Comments(TestEnv::ReadFile(dir + "/dialog.jpg")), comments);

    // The header reads of the Files view's tiles and of the probes end at the
    // bound, in as many reads (the decoder's own in blocks).
    const QByteArray million = WithEmptyComments(photo, 1'000'000, false);
    TCountedStream sizeStream(million);
    uint16_t width = 0, height = 0;
    EXPECT_FALSE(GetJpegStreamSize(sizeStream, width, height));
    EXPECT_LE(sizeStream.Reads, 4 * Metadata::kMostJpegMarkers + 2);
    TCountedStream infoStream(million);
    const TJpegFileInfo info = ReadJpegFileInfo(infoStream);
    EXPECT_EQ(info.Width, 64);
    EXPECT_FALSE(info.Baseline) << "its frame lies beyond the walk";
    EXPECT_LE(infoStream.Reads, 4 * Metadata::kMostJpegMarkers + million.size() / 4096 + 16);

    TGfxMachine &gfx = GetGfxMachine();
    gfx.LoadImage(camera);
    const std::unique_ptr<TInBitmap> picture = gfx.ExtractWorkBitmap();
    const QString reason = Metadata::JpegMarkersBeyondBound();
    for (const int count : {Metadata::kMostJpegMarkers - own + 1, 1'000'000}) {
        SCOPED_TRACE(count);
        const QString path = dir + QString("/beyond%1.jpg").arg(count);
        const QByteArray bytes = WithEmptyComments(photo, count);
        TestEnv::WriteFile(path, bytes);

        // Replace Original: the loss box names the reason before anything is written.
        const PictureToolFiles::TOriginal original = PictureToolFiles::ReadOriginal(path);
        EXPECT_TRUE(Named(original).contains("holds " + reason)) << Named(original).toStdString();
        // Written over it (Replace Original, Rotate) or beside it (Save as Copy): refused with the reason.
        TestEnv::Prompts().Clear();
        TestEnv::Prompts().Answer(mrOk);
        TestEnv::Prompts().Answer(mrOk);
        EXPECT_FALSE(PictureToolFiles::SavePicture(*picture, path, 90, original, true));
        EXPECT_FALSE(PictureToolFiles::SavePicture(*picture, dir + "/copy.jpg", 90, original, false));
        const QStringList said = TestEnv::Prompts().Texts();
        EXPECT_EQ(said.size(), 2);
        for (const QString &text : said) EXPECT_TRUE(text.contains(reason)) << text.toStdString();
        TestEnv::Prompts().Clear();
        EXPECT_FALSE(QFileInfo::exists(dir + "/copy.jpg"));

        // The EXIF dialog reads what lies within the bound; its OK refuses with the reason.
        Metadata::TimgData data(Metadata::BuildAll);
        data.ReadFile(path);
        if (!data.HasIptc()) data.MakeEmptyIptc();
        data.IptcObj->SetTagByName("City", "Harbour town");
        try {
            data.IptcObj->WriteIptcFile(path, path);
            ADD_FAILURE() << "written";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().contains(reason)) << e.Message().toStdString();
        }
        EXPECT_EQ(TestEnv::ReadFile(path), bytes);
    }
}

TEST(PictureToolFiles, MakerNotesOfEachMakeInTiffsOfBothByteOrdersAndInJpegsHold)
{
    const QString dir = TestEnv::MakeTempDir();
    // One picture of each kind, copied for every make: TIFFs of both byte
    // orders, and JPEGs whose EXIF block exiv2 writes in its own order or
    // keeps in the big-endian order of the block it finds.
    const QStringList kinds{"lsb.tif", "msb.tif", "lsb.jpg", "msb.jpg"};
    for (const char *endian : {"lsb", "msb"})
        RunProgram("convert", {"-size", "64x48", "gradient:navy-orange", "-depth", "8", "-define", QString("tiff:endian=") + endian,
                               dir + "/" + endian + ".tif"});
    RunProgram("convert", {"-size", "64x48", "gradient:navy-orange", dir + "/lsb.jpg"});
    const QByteArray bigEndianExif("Exif\0\0MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x01\0\0\0\0\0\0", 32);
    TestEnv::WriteFile(dir + "/msb.jpg", CameraJpeg::WithSegment(TestEnv::ReadFile(dir + "/lsb.jpg"), 0xE1, bigEndianExif));
    for (const TMake &m : kMakes) {
        QStringList paths;
        for (const QString &kind : kinds) {
            paths << dir + "/" + QString(m.Make).section(' ', 0, 0) + "-" + kind;
            ASSERT_TRUE(QFile::copy(dir + "/" + kind, paths.last()));
        }
        WithMakerNote(paths, m.Make, m.Entries);
        for (const QString &path : paths) {
            QStringList tags;
            HoldsThroughEveryWriter(path, &tags);
            EXPECT_GE(tags.filter(QRegularExpression("^" + kMakerNote)).size(), 2) << path.toStdString();
            // The byte order the EXIF data was written in.
            const QByteArray bytes = TestEnv::ReadFile(path);
            const QByteArray order = path.endsWith(".tif") ? bytes.left(2) : bytes.mid(bytes.indexOf(QByteArray("Exif\0\0", 6)) + 6, 2);
            EXPECT_EQ(order, path.contains("-msb.") ? "MM" : "II") << path.toStdString();
        }
    }
}

TEST(PictureToolFiles, MakerNotesOfOneLayoutUnderTheNamesOfOtherMakesHoldAndUnderOthersAreNamed)
{
    // Olympus's layout as exiv2 writes it, its header's name changed to
    // those of the makes that use it, and to one no make is known to use.
    const QString dir = TestEnv::MakeTempDir();
    for (const char *endian : {"lsb", "msb"}) {
        const QString olympus = dir + "/" + endian + ".tif";
        RunProgram("convert", {"-size", "64x48", "gradient:navy-orange", "-depth", "8", "-define", QString("tiff:endian=") + endian, olympus});
        WithMakerNote({olympus}, "OLYMPUS IMAGING CORP.", {"Exif.Olympus.Quality Short 2", "Exif.Olympus.CameraID Undefined 79 76 89 77 80 85 83 32 68 73 71"});
        const QByteArray bytes = TestEnv::ReadFile(olympus);
        const qsizetype header = bytes.indexOf(QByteArray("OLYMP\0\x01\0", 8));
        ASSERT_GE(header, 0);
        for (const QByteArray &name : {QByteArray("MINOL\0", 6), QByteArray("AGFA \0", 6), QByteArray("NEWCM\0", 6)}) {
            const QString path = dir + "/" + QString::fromLatin1(name.left(4).trimmed()) + "-" + endian + ".tif";
            TestEnv::WriteFile(path, QByteArray(bytes).replace(header, 6, name));
            const QString named = HoldsThroughEveryWriter(path).Named;
            EXPECT_EQ(named.contains("its maker note"), name.startsWith("NEWCM")) << path.toStdString() << named.toStdString();
        }
    }
}

TEST(PictureToolFiles, PhotosPicturesOfSeveralPartsAndTheirPhotoshopBlocksHold)
{
    const QString dir = TestEnv::MakeTempDir();
    HoldsThroughEveryWriter(CameraJpeg::Make(dir + "/camera.jpg", 64, 48));
    HoldsThroughEveryWriter(CameraJpeg::WithLateExif(CameraJpeg::Make(dir + "/late.jpg", 64, 48)));
    // IPTC before and after the multi-picture index.
    const QByteArray iptc = CameraJpeg::Segment(0xED, QByteArray("Photoshop 3.0\0" "8BIM\x04\x04\0\0\0\0\0\x0C" "\x1C\x02\x5A\0\x07Harbour\0", 38));
    HoldsThroughEveryWriter(CameraJpeg::MultiPicture(dir + "/before.jpg", 64, 48, {"red", "green", "blue"}, iptc));
    HoldsThroughEveryWriter(CameraJpeg::MultiPicture(dir + "/after.jpg", 64, 48, {"red", "green", "blue"}, {}, iptc));
    // A Photoshop block of several resources over two segments, and one padded.
    auto resource = [](int id, const QByteArray &data) {
        return QByteArray("8BIM", 4) + char(id >> 8) + char(id & 0xFF) + QByteArray(4, '\0') + char(data.size() >> 8) +
               char(data.size() & 0xFF) + data;
    };
    const QByteArray resources = resource(0x03ED, QByteArray(16, '\x01')) + resource(0x0404, QByteArray("\x1C\x02\x5A\0\x04Kiel", 9) + '\0') +
                                 resource(0x0421, QByteArray(24, 'v'));
    const QByteArray signature("Photoshop 3.0\0", 14);
    const QString plain = CameraJpeg::Make(dir + "/split.jpg", 64, 48);
    QByteArray jpeg = TestEnv::ReadFile(plain);
    // exiv2's own IPTC block gives way to the one made here.
    RunProgram("exiv2", {"-di", plain});
    jpeg = TestEnv::ReadFile(plain);
    TestEnv::WriteFile(plain, CameraJpeg::WithSegment(jpeg, 0xED, signature + resources.mid(30)));
    TestEnv::WriteFile(plain, CameraJpeg::WithSegment(TestEnv::ReadFile(plain), 0xED, signature + resources.left(30)));
    HoldsThroughEveryWriter(plain);
    const QString padded = dir + "/padded.jpg";
    TestEnv::WriteFile(padded, CameraJpeg::WithSegment(jpeg, 0xED, signature + resources + QByteArray(6, '\0')));
    HoldsThroughEveryWriter(padded);

    // Blocks as programs write them that a strict reading stops in: a
    // resource under another program's signature, one of odd size without
    // its pad byte, a first segment filled up with zeros before the one
    // that continues it; and a signature no program is known to write,
    // which the dialog does not write over.
    const QByteArray caption = resource(0x0404, QByteArray("\x1C\x02\x78\0\x0C" "Evening tide", 17) + '\0');
    const QByteArray resolution = resource(0x03ED, QByteArray(16, '\x01')), version = resource(0x0421, QByteArray(24, 'v'));
    const QByteArray odd = QByteArray("8BIM\x04\x28\0\0\0\0\0\x05", 12) + "12345";
    const struct {
        const char *Name;
        QList<QByteArray> Segments;  // the payloads of its APP13 segments, each after the signature
        bool Refused;
    } blocks[] = {
        {"another-signature.jpg", {resolution + QByteArray("MeSa\x0F\xA0\0\0\0\0\0\x04" "mesa", 16) + caption + version}, false},
        {"odd-without-pad.jpg", {resolution + odd + caption + version}, false},
        {"padded-then-continued.jpg", {resolution + caption + QByteArray(40, '\0'), version}, false},
        {"unknown-signature.jpg", {resolution + QByteArray("ABCD\x0F\xA0\0\0\0\0\0\x04" "abcd", 16) + caption + version}, true},
    };
    for (const auto &b : blocks) {
        const QString path = dir + "/" + b.Name;
        QByteArray file = jpeg;
        for (auto it = b.Segments.crbegin(); it != b.Segments.crend(); ++it) file = CameraJpeg::WithSegment(file, 0xED, signature + *it);
        TestEnv::WriteFile(path, file);
        Metadata::TimgData read(Metadata::BuildAll);
        read.ReadFile(path);
        ASSERT_TRUE(read.IptcObj);
        EXPECT_EQ(read.IptcObj->ValueOfTag("ImageCaption"), "Evening tide") << b.Name;
        const QString refused = HoldsThroughEveryWriter(path).Refused;
        EXPECT_EQ(!refused.isEmpty(), b.Refused) << b.Name << refused.toStdString();
    }

    // An IPTC block beyond the segments the dialog shows (after four others
    // with nothing it reads, after twenty, behind another program's APP13):
    // the dialog's fields are written into it, never into a new one in front.
    const QString bare = dir + "/bare.jpg";
    RunProgram("convert", {"-size", "64x48", "gradient:navy-orange", bare});
    const QByteArray others = CameraJpeg::Segment(0xE3, "a camera's data");
    const QByteArray late = CameraJpeg::Segment(0xED, signature + resolution + caption);
    auto afterSegments = [](const QByteArray &file, const QByteArray &segments) {
        const qsizetype at = Metadata::ScanJpegSegments(file).scanStart;
        return file.left(at) + segments + file.mid(at);
    };
    // A camera's photo without IPTC.
    const QString camera = CameraJpeg::Make(dir + "/camera2.jpg", 64, 48);
    RunProgram("exiv2", {"-di", camera});
    const QByteArray foreign = CameraJpeg::Segment(0xED, QByteArray("Adobe_CM\0\x01\x02", 11));
    const struct {
        const char *Name;
        QByteArray Bytes;
    } hidden[] = {
        {"after-four.jpg", afterSegments(TestEnv::ReadFile(bare), others.repeated(4) + late)},
        {"after-twenty.jpg", afterSegments(TestEnv::ReadFile(camera), others.repeated(20) + late)},
        {"behind-another.jpg", afterSegments(TestEnv::ReadFile(bare), foreign + late)},
    };
    for (const auto &h : hidden) {
        const QString path = dir + "/" + h.Name;
        TestEnv::WriteFile(path, h.Bytes);
        HoldsThroughEveryWriter(path);
        const QByteArray dialog = TestEnv::ReadFile(dir + "/dialog.jpg");
        EXPECT_TRUE(dialog.contains(foreign) || !h.Bytes.contains(foreign)) << h.Name;
        const QString iptc = RunProgram("exiv2", {"-pi", dir + "/dialog.jpg"});
        EXPECT_TRUE(iptc.contains("Evening tide") && iptc.contains("Harbour town")) << h.Name << iptc.toStdString();
    }
    // Beyond the bytes of a header the dialog reads: its OK writes nothing, and says why.
    const QString far = dir + "/beyond-the-bytes-read.jpg";
    TestEnv::WriteFile(far, afterSegments(TestEnv::ReadFile(bare), CameraJpeg::Segment(0xE3, QByteArray(65000, 'c')).repeated(21) + late));
    EXPECT_TRUE(HoldsThroughEveryWriter(far).Refused.contains("nothing was written"));
}

TEST(PictureToolFiles, PngChunksHold)
{
    const QString dir = TestEnv::MakeTempDir();
    QByteArray chromaticities;
    for (uint32_t v : {31270u, 32900u, 64000u, 33000u, 30000u, 60000u, 15000u, 6000u})
        chromaticities += char(v >> 24) + QByteArray(1, char(v >> 16)) + char(v >> 8) + char(v & 0xFF);
    const QByteArray chunks[] = {
        PngChunkBytes("cHRM", chromaticities) + PngChunkBytes("sBIT", "\x05\x06\x05") +
            PngChunkBytes("bKGD", QByteArray("\0\x10\0\x20\0\x30", 6)) + PngChunkBytes("tIME", QByteArray("\x07\xE9\x01\x02\x03\x04\x05", 7)) +
            PngChunkBytes("prVt", "safe to copy") + PngChunkBytes("tEXt", QByteArray("Comment\0A harbour", 17)),
        PngChunkBytes("prVT", "not safe to copy"),
        PngChunkBytes("pHYs", QByteArray("\0\0\x0B\x13\0\0\x0B\x13\x01", 9)) + PngChunkBytes("sRGB", QByteArray(1, '\0')) +
            PngChunkBytes("zTXt", QByteArray("Comment\0\0", 9) + qCompress(QByteArray("A harbour")).mid(4)) +
            PngChunkBytes("iTXt", QByteArray("Title\0\0\0\0\0A harbour", 19)) +
            PngChunkBytes("sPLT", QByteArray("pal\0\x08\x10\x20\x30\xFF\0\x01", 11)) +
            PngChunkBytes("eXIf", QByteArray("MM\0*\0\0\0\x08\0\0\0\0\0\0", 14)),
        // EXIF blocks turned sideways, in a text as ImageMagick writes one.
        PngChunkBytes("zTXt", QByteArray("Raw profile type exif\0\0", 23) + qCompress(RawProfile("exif", kTurnedExif)).mid(4)),
        PngChunkBytes("tEXt", QByteArray("Raw profile type APP1\0", 22) + RawProfile("APP1", kTurnedExif)),
        PngChunkBytes("tEXt", QByteArray("Raw profile type exif\0", 22) + RawProfile("exif", kTurnedExif.mid(6))),
    };
    int n = 0;
    for (const QByteArray &added : chunks) {
        const QString png = dir + QString("/chunks%1.png").arg(++n);
        RunProgram("convert", {"-size", "64x48", "gradient:navy-orange", "-define", "png:exclude-chunks=cHRM,bKGD,tIME,date", png});
        QByteArray out("\x89PNG\r\n\x1A\n", 8);
        for (const TPngChunk &c : ReadPngChunks(TestEnv::ReadFile(png))) {
            out += PngChunkBytes(c.Type, c.Data);
            if (c.Type == "IHDR") out += added;
        }
        TestEnv::WriteFile(png, out);
        HoldsThroughEveryWriter(png);
    }
    // A raw profile of EXIF that cannot be read is named, and left out.
    const QString damaged = dir + "/damaged.png";
    QByteArray out("\x89PNG\r\n\x1A\n", 8);
    for (const TPngChunk &c : ReadPngChunks(TestEnv::ReadFile(dir + "/chunks1.png"))) {
        out += PngChunkBytes(c.Type, c.Data);
        if (c.Type == "IHDR") out += PngChunkBytes("tEXt", QByteArray("Raw profile type exif\0", 22) + "\nexif\n   99\n4578\n");
    }
    TestEnv::WriteFile(damaged, out);
    const QString named = HoldsThroughEveryWriter(damaged).Named;
    EXPECT_TRUE(named.contains("its text \"Raw profile type exif\"")) << named.toStdString();
}

namespace {

QByteArray Le(uint32_t v, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
    return out;
}

// The bitmap with its info header cut or grown (with zeros) to size bytes,
// its offsets moved with it.
QByteArray WithInfoSize(QByteArray bmp, uint32_t size)
{
    const uint32_t was = uint8_t(bmp[14]) | uint8_t(bmp[15]) << 8;
    if (size < was) bmp.remove(14 + size, was - size);
    else bmp.insert(14 + was, QByteArray(size - was, '\0'));
    bmp.replace(14, 4, Le(size, 4));
    for (const int at : {2, 10}) {  // the file's size and the pixels' place
        const uint32_t v = uint8_t(bmp[at]) | uint8_t(bmp[at + 1]) << 8 | uint8_t(bmp[at + 2]) << 16 | uint32_t(uint8_t(bmp[at + 3])) << 24;
        bmp.replace(at, 4, Le(v + size - was, 4));
    }
    return bmp;
}

// A Targa of 4 x 2 pixels of the depth (16, 24 or 32) with the count of
// alpha bits given: every other pixel opaque; its identification text and
// a version 2 footer with the extension and developer areas, when given.
QByteArray Targa(int depth, int alphaBits, const QByteArray &id = {}, const QByteArray &extension = {},
                 const QByteArray &developer = {})
{
    QByteArray out = char(id.size()) + QByteArray("\0\x02", 2) + QByteArray(9, '\0') + Le(4, 2) + Le(2, 2) + char(depth) +
                     char(alphaBits) + id;
    for (int i = 0; i < 8; ++i) {
        const bool opaque = i % 2 == 0;
        if (depth == 16) out += Le(0x7C00 | (opaque || alphaBits == 0 ? 0x8000 : 0), 2);
        else out += QByteArray("\x20\x40\xE0", 3) + (depth == 32 ? QByteArray(1, opaque ? '\xFF' : '\x40') : QByteArray());
    }
    if (extension.isEmpty() && developer.isEmpty()) return out;
    qsizetype developerAt = 0, extensionAt = 0;
    if (!developer.isEmpty()) {
        // One field of tag 4321: its bytes, then the directory.
        const qsizetype field = out.size();
        out += developer;
        developerAt = out.size();
        out += Le(1, 2) + Le(4321, 2) + Le(uint32_t(field), 4) + Le(uint32_t(developer.size()), 4);
    }
    if (!extension.isEmpty()) {
        extensionAt = out.size();
        out += Le(495, 2) + extension.leftJustified(493, '\0', true);
    }
    return out + Le(uint32_t(extensionAt), 4) + Le(uint32_t(developerAt), 4) + QByteArray("TRUEVISION-XFILE.\0", 18);
}

// A bitmap of 4 x 2 pixels of 32 bits whose bit fields give each colour ten
// bits (10-10-10-2), as scanners and programs of deep colour write them.
QByteArray Bitmap1010102()
{
    const QByteArray info = Le(40, 4) + Le(4, 4) + Le(2, 4) + Le(1, 2) + Le(32, 2) + Le(3, 4) + Le(32, 4) + Le(2835, 4) +
                            Le(2835, 4) + Le(0, 4) + Le(0, 4);
    const QByteArray masks = Le(0x3FF00000, 4) + Le(0x000FFC00, 4) + Le(0x000003FF, 4);
    QByteArray pixels;
    for (uint32_t i = 0; i < 8; ++i) pixels += Le((i * 100) << 20 | (1023 - i * 100) << 10 | 512, 4);
    const uint32_t offset = 14 + 40 + 12;
    return "BM" + Le(offset + uint32_t(pixels.size()), 4) + Le(0, 4) + Le(offset, 4) + info + masks + pixels;
}

// The mean of the picture's alpha as ImageMagick reads it: 1 for one without alpha.
double AlphaMean(const QString &path)
{
    return RunProgram("convert", {"-quiet", path, "-alpha", "extract", "-format", "%[fx:mean]", "info:"}).trimmed().toDouble();
}

} // namespace

TEST(PictureToolFiles, BitmapsTargasAndPcxKeepWhatTheirWriterCarriesAndNameTheRest)
{
    const QString dir = TestEnv::MakeTempDir();
    auto convert = [&](const QString &name, const QStringList &args) {
        RunProgram("convert", QStringList{"-size", "4x2"} + args + QStringList{dir + "/" + name});
        return TestEnv::ReadFile(dir + "/" + name);
    };
    // Alpha in every form a bitmap's fields give it: IM's 124-byte header, cut to 108 and 56 bytes; 16 bits of 1-5-5-5.
    const QByteArray alpha = convert("im-alpha.bmp", {"xc:rgba(255,0,0,0.75)"});
    const QByteArray argb1555 = convert("im-argb1555.bmp", {"xc:none", "-fill", "red", "-draw", "point 0,0 point 1,1", "-define",
                                                            "bmp:subtype=ARGB1555"});
    // The profile, resolution and pixels of ImageMagick's files.
    const QByteArray profile = CameraJpeg::GreyProfilePayload().mid(14).replace("GRAY", "RGB ");
    TestEnv::WriteFile(dir + "/fake.icc", profile);
    const QByteArray withProfile = convert("im-profile.bmp", {"gradient:navy-orange", "-profile", dir + "/fake.icc"});
    const QByteArray resolution = convert("im-resolution.bmp", {"gradient:navy-orange", "-units", "PixelsPerInch", "-density", "300"});
    const QByteArray plain = convert("im-plain.bmp", {"gradient:navy-orange", "-define", "bmp:format=bmp3"});
    // PCX pictures of 24 bits and of a palette at 300 dpi.
    const QByteArray pcx = convert("im-resolution.pcx", {"gradient:navy-orange", "-units", "PixelsPerInch", "-density", "300"});
    const QByteArray pcxPalette =
        convert("im-palette.pcx", {"gradient:navy-orange", "-type", "Palette", "-units", "PixelsPerInch", "-density", "300"});
    // A true-colour Targa with a colour map of two entries its pixels do not use.
    QByteArray mapped = Targa(24, 0);
    mapped[1] = 1;
    mapped.replace(3, 5, Le(0, 2) + Le(2, 2) + QByteArray(1, char(24)));
    mapped.insert(18, QByteArray("\x10\x20\x30\x40\x50\x60", 6));
    // An OS/2 header of 64 bytes, its own fields empty or naming an application.
    QByteArray os2 = WithInfoSize(plain, 64), os2Named = os2;
    os2Named.replace(14 + 60, 4, "APP1");
    const QByteArray extension = QByteArray("Jo Photographer").leftJustified(41, '\0') + QByteArray("A harbour at dawn").leftJustified(324, '\0') +
                                 Le(12, 2) + Le(24, 2) + Le(2025, 2) + Le(6, 2) + Le(30, 2) + Le(0, 2) + QByteArray(47, '\0') +
                                 QByteArray("Paint 2").leftJustified(41, '\0');
    const struct {
        const char *Name;
        QByteArray Bytes;
        double Alpha;         // its alpha's mean as ImageMagick reads it
        QStringList Named;    // what the loss box names
    } files[] = {
        {"alpha124.bmp", alpha, 0.75, {"its transparency"}},
        {"alpha108.bmp", WithInfoSize(alpha, 108), 0.75, {"its transparency"}},
        {"alpha56.bmp", WithInfoSize(alpha, 56), 0.75, {"its transparency"}},
        // Two of eight pixels opaque, which ImageMagick reads back at half their alpha.
        {"argb1555.bmp", argb1555, 0.125, {"its transparency"}},
        {"profile.bmp", withProfile, 1, {"its colour profile"}},
        {"resolution.bmp", resolution, 1, {}},
        {"os2.bmp", os2, 1, {}},
        {"os2-named.bmp", os2Named, 1, {"the fields of its 64-byte header"}},
        {"trailing.bmp", QByteArray(plain + "a note after the pixels").replace(2, 4, Le(uint32_t(plain.size()) + 23, 4)), 1,
         {"what follows its picture"}},
        {"resolution.pcx", pcx, 1, {}},
        {"palette.pcx", pcxPalette, 1, {}},
        {"trailing.pcx", pcx + "a note after the pixels", 1, {"what follows its picture"}},
        {"alpha16.tga", Targa(16, 1), 0.5, {"its transparency"}},
        {"alpha32.tga", Targa(32, 8), (1 + 64 / 255.0) / 2, {"its transparency"}},
        {"plain16.tga", Targa(16, 0), 1, {}},
        {"id.tga", Targa(24, 0, "The harbour"), 1, {}},
        {"extension.tga", Targa(24, 0, "The harbour", extension), 1, {"its extension area"}},
        {"developer.tga", Targa(24, 0, {}, {}, "a program's own data"), 1, {"its developer area"}},
        {"trailing.tga", Targa(24, 0) + "a note after the pixels", 1, {"what follows its picture"}},
        {"colour-map.tga", mapped, 1, {"its colour map"}},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.Name);
        const QString path = dir + "/" + f.Name;
        TestEnv::WriteFile(path, f.Bytes);
        EXPECT_NEAR(AlphaMean(path), f.Alpha, 0.01);
        const TWritten written = HoldsThroughEveryWriter(path);
        for (const QString &item : f.Named) {
            EXPECT_TRUE(written.Named.contains("holds " + item) || written.Named.contains(", " + item) || written.Named.contains("and " + item))
                << written.Named.toStdString();
        }
        if (f.Named.isEmpty()) {
            EXPECT_EQ(written.Named, QString());
        }
        // The copy, held against ImageMagick: what the writer keeps.
        const QString copy = dir + "/written." + QFileInfo(path).suffix();
        for (const char *property : {"%x %y", "%c"})
            EXPECT_EQ(RunProgram("identify", {"-quiet", "-format", property, copy}), RunProgram("identify", {"-quiet", "-format", property, path}));
    }
    EXPECT_TRUE(RunProgram("identify", {"-quiet", "-verbose", dir + "/profile.bmp"}).contains("Profile-icc"));
    EXPECT_EQ(RunProgram("identify", {"-quiet", "-format", "%c", dir + "/id.tga"}), "The harbour");
}

// Replace Original on a picture named by each name of the table, beside a
// plain one-page picture its name would be taken for as text: the loss box
// that the check Crop and Adjust share shows, and each dialog's OK shows,
// names what the named file holds, and no file changes.
TEST(PictureToolFiles, TheLossBoxNamesWhatTheFileOfEachNameHolds)
{
    const EditorForms forms;
    const QString made = TestEnv::MakeTempDir();
    RunProgram("convert", {"-size", "64x48", "xc:rgba(255,0,0,0.5)", made + "/half.png"});
    RunProgram("convert", {"-size", "64x48", "xc:teal", "-alpha", "off", made + "/opaque.png"});
    RunProgram("convert", {"-size", "64x48", "xc:red", "xc:blue", "-depth", "8", made + "/pages.tif"});
    RunProgram("convert", {"-size", "64x48", "xc:red", "-depth", "8", made + "/page.tif"});
    const struct {
        const char *File, *LookAlike, *Extension, *Loss;
    } cases[] = {
        {"half.png", "opaque.png", ".png", "holds its transparency, which"},
        {"pages.tif", "page.tif", ".tif", "holds its second page, which"},
    };
    // The first box each way shows, its answer No.
    const auto box = [](const std::function<void()> &ok) {
        TestEnv::Prompts().Clear();
        TestEnv::Prompts().Answer(mrNo);
        ok();
        const QStringList texts = TestEnv::Prompts().Texts();
        TestEnv::Prompts().Clear();
        return texts.value(0);
    };
    const struct {
        const char *Name;
        std::function<QString(const QString &)> Box;
    } ways[] = {
        {"the shared check", [&](const QString &file) {
             return box([&] { PictureToolFiles::ConfirmReplacement(PictureToolFiles::ReadOriginal(file), [] {}); });
         }},
        {"Crop", [&](const QString &file) {
             TCropForm form;
             form.LoadFile(file);
             form.show();
             form.RubberBand()->SetArea({0, 0, 32, 24});
             form.CropButton->click();
             return box([&] { form.OKButton->click(); });
         }},
        {"Adjust", [&](const QString &file) {
             TAdjustForm form;
             form.LoadFile(file);
             form.show();
             form.Negative->click();
             return box([&] { form.OKButton->click(); });
         }},
    };
    for (const auto &c : cases) {
        const QByteArray picture = TestEnv::ReadFile(made + '/' + c.File);
        const QByteArray plain = TestEnv::ReadFile(made + '/' + c.LookAlike);
        for (const QByteArray &name : TestEnv::HostileNames(c.Extension)) {
            const QByteArray folder = NativeNames::Encode(TestEnv::MakeTempDir());
            const QString file = TestEnv::WriteFile(NativeNames::Decode(folder + '/' + name), picture);
            const QByteArray lookAlike = folder + '/' + TestEnv::LookAlike(name);
            const bool apart = lookAlike != folder + '/' + name;
            if (apart) TestEnv::WriteFile(NativeNames::Decode(lookAlike), plain);
            for (const auto &way : ways) {
                SCOPED_TRACE(std::string(way.Name) + " on " + name.toHex().toStdString());
                const QString text = way.Box(file);
                EXPECT_TRUE(text.contains('"' + NativeNames::Decode(name) + "\" " + c.Loss)) << text.toStdString();
                EXPECT_TRUE(TestEnv::ReadFile(file) == picture);
                if (apart) {
                    EXPECT_TRUE(TestEnv::ReadFile(NativeNames::Decode(lookAlike)) == plain);
                }
            }
        }
        // Reached through links (".." from the folder a linked folder really
        // is, a target whose name is no text, a chain): the box names what
        // the file the system reaches holds, not the one the text names.
        const QByteArray dir = NativeNames::Encode(TestEnv::MakeTempDir());
        const QByteArray extension(c.Extension);
        for (const char *folder : {"/real", "/real/deep"}) ASSERT_EQ(::mkdir((dir + folder).constData(), 0755), 0);
        for (const QByteArray &file : {"/real/picture" + extension, "/caf\xE9" + extension})
            TestEnv::WriteFile(NativeNames::Decode(dir + file), picture);
        for (const QByteArray &file : {"/picture" + extension, "/caf\xEF\xBF\xBD" + extension})
            TestEnv::WriteFile(NativeNames::Decode(dir + file), plain);
        TestEnv::MakeLinks(dir, {{"/album", "real/deep"}, {"/latin" + extension, "caf\xE9" + extension},
                                 {"/chain" + extension, "latin" + extension}});
        for (const QByteArray &path : {"/album/../picture" + extension, "/latin" + extension, "/chain" + extension}) {
            for (const auto &way : ways) {
                SCOPED_TRACE(std::string(way.Name) + " through " + path.toStdString());
                const QString text = way.Box(NativeNames::Decode(dir + path));
                EXPECT_TRUE(text.contains(c.Loss)) << text.toStdString();
            }
        }
        for (const QByteArray &file : {"/real/picture" + extension, "/caf\xE9" + extension})
            EXPECT_TRUE(TestEnv::ReadFile(NativeNames::Decode(dir + file)) == picture);
        for (const QByteArray &file : {"/picture" + extension, "/caf\xEF\xBF\xBD" + extension})
            EXPECT_TRUE(TestEnv::ReadFile(NativeNames::Decode(dir + file)) == plain);
    }
}

// A small picture of each format whose writer carries what else the file
// holds, padded (sparsely) to a byte past what one decode may hold: the tools
// read no more of it than that, the loss box says why nothing besides the
// picture can be kept, No leaves the file as it was, and the picture is still
// written, as for a file whose format carries nothing.
TEST(PictureToolFiles, AFileTooLongToBeHeldIsNotReadWholeAndTheLossBoxSaysWhy)
{
    const QString dir = TestEnv::MakeTempDir();
    const qint64 length = PictureLimits::DecodeBudget + 1;
    // The digest of the file's size and first megabyte, as No must leave them.
    const auto state = [](const QString &path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return QByteArray();
        return QByteArray::number(file.size()) + QCryptographicHash::hash(file.read(1 << 20), QCryptographicHash::Sha256);
    };
    for (const char *name : {"padded.jpg", "padded.png", "padded.tif", "padded.bmp", "padded.tga"}) {
        SCOPED_TRACE(name);
        const QString path = dir + '/' + name;
        RunProgram("convert", {"-size", "31x17", "gradient:navy-orange", "-alpha", "off", "-depth", "8", path});
        const auto pad = [&](qint64 to) {
            QFile file(path);
            return file.resize(to);
        };
        // At the bound the file is still held whole, to be carried.
        ASSERT_TRUE(pad(PictureLimits::DecodeBudget));
        {
            const PictureToolFiles::TOriginal whole = PictureToolFiles::ReadOriginal(path);
            EXPECT_FALSE(whole.TooLong);
            EXPECT_EQ(whole.Bytes.size(), PictureLimits::DecodeBudget);
            EXPECT_FALSE(PictureToolFiles::WhatReplacingLoses(whole).join('\n').contains("too long")) << name;
        }
        ASSERT_TRUE(pad(length));
        const QByteArray before = state(path);

        ASSERT_TRUE(HeapPeak::Counted());
        PictureToolFiles::TOriginal original;
        // At its largest while it reads: a whole read let go before the
        // call returns holds as much as one kept.
        const int64_t held = HeapPeak::Growth([&] { original = PictureToolFiles::ReadOriginal(path); });
        // A megabyte of its head, not the file.
        EXPECT_LT(held, int64_t(8) << 20);

        const QStringList lost = PictureToolFiles::WhatReplacingLoses(original);
        EXPECT_TRUE(lost.join('\n').contains(QString::number(length) + " bytes long, too long to be read whole")) << lost.join('\n').toStdString();
        const QString text = Named(original);
        EXPECT_TRUE(text.contains("data besides its picture that cannot be read")) << text.toStdString();
        EXPECT_EQ(state(path), before) << "the loss box's No writes nothing";

        // Save as Copy: the picture, nothing besides.
        TGfxMachine &gfx = GetGfxMachine();
        gfx.LoadImage(path);
        ASSERT_FALSE(gfx.SourceFileName.isEmpty()) << gfx.LoadFailure.toStdString();
        const std::unique_ptr<TInBitmap> picture = gfx.ExtractWorkBitmap();
        const QString copy = dir + "/copy." + QFileInfo(path).suffix();
        EXPECT_TRUE(PictureToolFiles::SavePicture(*picture, copy, PictureToolFiles::LoadedJpegQuality(gfx, path), original, false));
        EXPECT_EQ(RunProgram("identify", {"-quiet", "-format", "%w %h", copy}), "31 17");
        EXPECT_LT(QFileInfo(copy).size(), 1 << 20);
        EXPECT_EQ(state(path), before);
        QFile::remove(path);
    }
}

// The tools that work on every pixel of a photo hold it whole, and no more
// than two and a half times its 32-bit picture at once beside the bytes of
// the files themselves (the original's, kept to carry what it holds besides
// the picture; the edited file's, encoded and then with that added): Crop
// and Adjust open a camera's photo, cut it or turn it a quarter, and write
// it as a copy (Save as Copy) and over the original (Replace Original),
// the heap counted while they work. One more copy of the picture in any
// form (the kit's 24-bit rows made for a writer too) goes past the bound. A
// photo of 12 million pixels in the formats cameras and raw converters
// write.
TEST(PictureToolFiles, CropAndAdjustHoldAPhotoInTwoAndAHalfTimesItsPicture)
{
    const EditorForms forms;
    ASSERT_TRUE(HeapPeak::Counted());
    const QString dir = TestEnv::MakeTempDir();
    constexpr int w = 4000, h = 3000;
    const int64_t picture = int64_t(w) * h * 4;
    const QList<QPair<QString, QByteArray>> photos = {
        {"jpg", CameraPhotos::Jpeg(w, h, CameraPhotos::TJpegKind::Baseline420)},
        {"tif", CameraPhotos::Tiff(dir + "/made.tif", w, h, CameraPhotos::TTiffKind::Strips8)},
        {"png", CameraPhotos::Png(w, h, CameraPhotos::TPngKind::Colour8)},
    };
    for (const auto &[suffix, photo] : photos) {
        SCOPED_TRACE(suffix.toStdString());
        const QString file = dir + "/photo." + suffix, copy = dir + "/copy." + suffix;
        TCropForm::AskSaveAsHook = [&](const QString &) { return copy; };
        TAdjustForm::AskSaveAsHook = [&](const QString &) { return copy; };
        // The largest file the work reads or writes: the original or its edit.
        const auto most = [&] {
            const int64_t bytes = std::max<int64_t>({QFileInfo(file).size(), QFileInfo(copy).size(), photo.size()});
            return picture * 5 / 2 + 3 * bytes;
        };
        for (const bool crop : {true, false}) {
            SCOPED_TRACE(crop ? "Crop" : "Adjust");
            TestEnv::WriteFile(file, photo);
            QFile::remove(copy);
            TestEnv::Prompts().Clear();
            // The hint that the copy lies beside the original, then the
            // question before the original is replaced.
            TestEnv::Prompts().Answer(mrOk);
            TestEnv::Prompts().Answer(mrYes);
            int64_t growth = 0;
            if (crop) {
                TCropForm form;
                growth = HeapPeak::Growth([&] {
                    form.LoadFile(file);
                    form.show();
                    form.RubberBand()->SetArea({10, 10, float(w - 10), float(h - 10)});
                    form.CropButton->click();
                    form.SaveAsButton->click();
                    form.OKButton->click();
                });
            } else {
                TAdjustForm form;
                growth = HeapPeak::Growth([&] {
                    form.LoadFile(file);
                    form.show();
                    form.Button4->click();
                    form.Button1->click();
                    form.OKButton->click();
                });
            }
            EXPECT_LE(growth, most());
            const QString size = crop ? QStringLiteral("%1x%2").arg(w - 20).arg(h - 20) : QStringLiteral("%1x%2").arg(h).arg(w);
            EXPECT_EQ(RunProgram("identify", {"-format", "%wx%h", file}), size) << "the original replaced";
            EXPECT_EQ(RunProgram("identify", {"-format", "%wx%h", copy}), size) << "the copy";
            EXPECT_EQ(TestEnv::Prompts().Texts().size(), 2) << TestEnv::Prompts().Texts().join(" | ").toStdString();
            TestEnv::Prompts().Clear();
        }
    }
    TCropForm::AskSaveAsHook = nullptr;
    TAdjustForm::AskSaveAsHook = nullptr;
}

// Save as Copy in Crop and Adjust, aimed at the original itself (its name, a
// link to it, another name of the same file, a way round through a folder),
// also as the loss box's way out: nothing is written and the box says why;
// the loss box had named what replacing the original would lose. A copy
// under a name of its own is written.
TEST(PictureToolFiles, SaveAsCopyNeverReplacesTheOriginal)
{
    const EditorForms forms;
    const struct {
        const char *Name;
        std::function<QWidget *(const QString &)> Open;  // the dialog on the file, its picture edited
        std::function<void(QWidget *)> SaveCopy, Ok;
        std::function<void(std::function<QString(const QString &)>)> Hook;
    } dialogs[] = {
        {"Crop",
         [](const QString &file) {
             auto *form = new TCropForm;
             form->LoadFile(file);
             form->show();
             form->RubberBand()->SetArea({0, 0, 32, 24});
             form->CropButton->click();
             return form;
         },
         [](QWidget *w) { static_cast<TCropForm *>(w)->SaveAsButton->click(); },
         [](QWidget *w) { static_cast<TCropForm *>(w)->OKButton->click(); },
         [](std::function<QString(const QString &)> hook) { TCropForm::AskSaveAsHook = std::move(hook); }},
        {"Adjust",
         [](const QString &file) {
             auto *form = new TAdjustForm;
             form->LoadFile(file);
             form->show();
             form->Button4->click();
             return form;
         },
         [](QWidget *w) { static_cast<TAdjustForm *>(w)->Button1->click(); },
         [](QWidget *w) { static_cast<TAdjustForm *>(w)->OKButton->click(); },
         [](std::function<QString(const QString &)> hook) { TAdjustForm::AskSaveAsHook = std::move(hook); }},
    };
    for (const auto &d : dialogs) {
        const QString dir = TestEnv::MakeTempDir();
        ASSERT_EQ(::mkdir(QFile::encodeName(dir + "/sub").constData(), 0755), 0);
        const QString photo = CameraJpeg::Make(dir + "/photo.jpg", 64, 48);
        const QString half = dir + "/half.png";
        RunProgram("convert", {"-size", "64x48", "xc:rgba(255,0,0,0.5)", half});
        ASSERT_TRUE(QFile::link(photo, dir + "/link.jpg"));
        ASSERT_EQ(::link(QFile::encodeName(photo).constData(), QFile::encodeName(dir + "/second.jpg").constData()), 0);
        ASSERT_TRUE(QFile::link(half, dir + "/half-link.png"));
        const struct {
            QString Original, Aim;
        } aims[] = {
            {photo, photo}, {photo, dir + "/link.jpg"}, {photo, dir + "/second.jpg"}, {photo, dir + "/sub/../photo.jpg"},
            {half, half},   {half, dir + "/half-link.png"},
        };
        for (const auto &a : aims) {
            SCOPED_TRACE(std::string(d.Name) + " onto " + a.Aim.toStdString());
            const QByteArray before = TestEnv::ReadFile(a.Original);
            std::unique_ptr<QWidget> form(d.Open(a.Original));
            d.Hook([&](const QString &) { return a.Aim; });
            TestEnv::Prompts().Clear();
            TestEnv::Prompts().Answer(mrOk);
            d.SaveCopy(form.get());
            QStringList said = TestEnv::Prompts().Texts();
            ASSERT_EQ(said.size(), 1);
            EXPECT_TRUE(said[0].startsWith("Nothing was written: \"" + QFileInfo(a.Aim).fileName() + "\" is the picture this window edits"))
                << said[0].toStdString();
            EXPECT_TRUE(TestEnv::ReadFile(a.Original) == before);
            // Through the loss box of a file whose loss it names: Yes, Save as Copy, the same name.
            if (a.Original == half) {
                TestEnv::Prompts().Clear();
                TestEnv::Prompts().Answer(mrYes);
                TestEnv::Prompts().Answer(mrOk);
                d.Ok(form.get());
                said = TestEnv::Prompts().Texts();
                ASSERT_EQ(said.size(), 2);
                EXPECT_TRUE(said[0].contains("holds its transparency")) << said[0].toStdString();
                EXPECT_TRUE(said[1].startsWith("Nothing was written:")) << said[1].toStdString();
                EXPECT_TRUE(TestEnv::ReadFile(a.Original) == before);
            }
            EXPECT_TRUE(form->isVisible());
        }
        // A name of its own is written, beside the original.
        std::unique_ptr<QWidget> form(d.Open(photo));
        d.Hook([&](const QString &) { return dir + "/copy.jpg"; });
        TestEnv::Prompts().Clear();
        TestEnv::Prompts().Answer(mrOk);
        d.SaveCopy(form.get());
        EXPECT_TRUE(QFileInfo::exists(dir + "/copy.jpg"));
        d.Hook(nullptr);
    }
}

namespace {

// What exiv2 tells of a file: its IPTC datasets (-pi), all its tags (-pa),
// its XMP packet (-pX).
struct TExiv2 {
    QStringList Iptc, All;
    QString Xmp;
};
TExiv2 Exiv2(const QString &path)
{
    int code = 0;
    return {RunProgram("exiv2", {"-pi", path}, &code).split('\n', Qt::SkipEmptyParts), CameraJpeg::Tags(path),
            RunProgram("exiv2", {"-pX", path}, &code)};
}

QStringList LinesBut(const QStringList &lines, const QString &key)
{
    return CameraJpeg::Without(lines, QRegularExpression::escape(key) + "\\s");
}

// A number of the given bytes in the byte order given.
QByteArray Ordered(uint32_t value, int bytes, bool bigEndian)
{
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes; ++i) out[bigEndian ? bytes - 1 - i : i] = char((value >> (8 * i)) & 0xFF);
    return out;
}

// An EXIF block (from its TIFF header on) of a camera held sideways: a
// description of `describe` letters, and Orientation 6 stored with the type
// and count given (one SHORT as cameras store it, or otherwise).
QByteArray SidewaysExif(bool bigEndian, uint16_t type, uint32_t count, int describe)
{
    auto n = [&](uint32_t v, int bytes) { return Ordered(v, bytes, bigEndian); };
    const QByteArray text = QByteArray(describe, 'd') + '\0';
    const QByteArray value = type == 4 || type == 9 ? n(6, 4) : n(6, 2) + (count == 2 ? n(6, 2) : n(0, 2));
    return (bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4)) + n(8, 4) + n(2, 2) + n(0x010E, 2) + n(2, 2) +
           n(uint32_t(text.size()), 4) + n(8 + 2 + 24 + 4, 4) + n(0x0112, 2) + n(type, 2) + n(count, 4) + value + n(0, 4) + text;
}

// The PNG with the chunks given right after its header.
QByteArray WithChunks(const QByteArray &png, const QByteArray &chunks)
{
    QByteArray out("\x89PNG\r\n\x1A\n", 8);
    for (const TPngChunk &c : ReadPngChunks(png)) {
        out += PngChunkBytes(c.Type, c.Data);
        if (c.Type == "IHDR") out += chunks;
    }
    return out;
}

// The progressive JPEG with the segments given (whole) before its second scan.
QByteArray BetweenScans(const QByteArray &jpeg, const QByteArray &segments)
{
    const qsizetype first = jpeg.indexOf("\xFF\xDA"), second = jpeg.indexOf("\xFF\xDA", first + 2);
    EXPECT_GT(second, first);
    return jpeg.left(second) + segments + jpeg.mid(second);
}

// A TIFF at path with a maker note of Minolta's own layout (no header) whose
// ThumbnailOffset points at its Thumbnail entry's bytes, in the note, as
// cameras write it; the bytes exiv2 put apart for the offset are zeroed.
QByteArray MinoltaWithThumbnail(const QString &dir, const char *endian)
{
    const QString path = dir + "/minolta-" + endian + ".tif", thumb = dir + "/thumb.jpg";
    RunProgram("convert", {"-size", "64x48", "gradient:navy-orange", "-depth", "8", "-define", QString("tiff:endian=") + endian, path});
    RunProgram("convert", {"-size", "16x12", "xc:red", "-quality", "50", thumb});
    const QByteArray picture = TestEnv::ReadFile(thumb);
    QStringList bytes;
    for (const char c : picture) bytes << QString::number(uint8_t(c));
    WithMakerNote({path}, "Minolta Co., Ltd.",
                  {"Exif.Minolta.Quality Long 2", "Exif.Minolta.Thumbnail Undefined " + bytes.join(' '),
                   "Exif.Minolta.ThumbnailOffset Long 0", QString("Exif.Minolta.ThumbnailLength Long %1").arg(picture.size())});
    QByteArray file = TestEnv::ReadFile(path);
    qsizetype note = 0, size = 0;
    EXPECT_TRUE(MetadataOracle::Detail::MakerNote(file, note, size));
    const bool be = file.startsWith("MM");
    QList<MetadataOracle::Detail::TEntry> entries;
    EXPECT_TRUE(MetadataOracle::Detail::Directory(file, note, be, entries));
    qsizetype thumbnail = 0, offsetAt = 0;
    for (const auto &e : std::as_const(entries)) {
        if (e.Tag == 0x0081) thumbnail = MetadataOracle::Detail::Number(file, e.ValueAt, 4, be);
        if (e.Tag == 0x0088) offsetAt = e.ValueAt;
    }
    EXPECT_TRUE(thumbnail > note && offsetAt > note);
    const qsizetype apart = MetadataOracle::Detail::Number(file, offsetAt, 4, be);
    file.replace(apart, picture.size(), QByteArray(picture.size(), '\0'));
    file.replace(offsetAt, 4, Ordered(uint32_t(thumbnail), 4, be));
    return file;
}

} // namespace

// Every case of the table of IPTC data, in a camera's photo, through every
// write a user can make: the EXIF dialog's OK with a new City and with
// nothing changed, `pvtool iptc` and `pvtool exif-comment`, and Crop, Adjust
// and a turn, replacing the original and as a copy. An IPTC write changes
// the City dataset and not one byte besides (held byte for byte, and as
// exiv2 reads the IPTC, the tags and the XMP); every other write keeps the
// IPTC data as it was, byte for byte.
TEST(PictureToolFiles, EveryWriteKeepsTheIptcTheUserDidNotChangeAsItWasRead)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString base = CameraJpeg::Make(dir + "/base.jpg", 64, 48);
    RunProgram("exiv2", {"-M", "set Exif.Photo.UserComment charset=Ascii An old comment of some length", base});
    const QByteArray photo = IptcCases::OutsidePhotoshop(TestEnv::ReadFile(base));
    ASSERT_TRUE(MetadataOracle::PhotoshopResources(photo).isEmpty());
    for (const IptcCases::TCase &c : IptcCases::Cases()) {
        SCOPED_TRACE(c.Name);
        const QString path = dir + "/photo.jpg";
        const QByteArray before = IptcCases::Jpeg(photo, c.Data);
        TestEnv::WriteFile(path, before);
        const TExiv2 read = Exiv2(path);
        ASSERT_TRUE(read.Iptc.filter("Iptc.Application2.City").join("").contains("Shelbyville")) << read.Iptc.join('\n').toStdString();
        const QByteArray city = IptcCases::WithCity(c.Data, "Springfield");
        // What a write of the City must leave.
        const auto cityWritten = [&](const char *how) {
            SCOPED_TRACE(how);
            const QByteArray after = TestEnv::ReadFile(path);
            EXPECT_EQ(IptcCases::IptcData(after).toHex().toStdString(), city.toHex().toStdString());
            EXPECT_TRUE(IptcCases::OutsidePhotoshop(after) == IptcCases::OutsidePhotoshop(before));
            const TExiv2 now = Exiv2(path);
            EXPECT_EQ(LinesBut(now.Iptc, "Iptc.Application2.City"), LinesBut(read.Iptc, "Iptc.Application2.City"));
            EXPECT_TRUE(now.Iptc.filter("Iptc.Application2.City").join("").contains("Springfield")) << now.Iptc.join('\n').toStdString();
            EXPECT_EQ(LinesBut(now.All, "Iptc.Application2.City"), LinesBut(read.All, "Iptc.Application2.City"));
            EXPECT_EQ(now.Xmp, read.Xmp);
            TestEnv::WriteFile(path, before);
        };

        {
            TExifForm form;
            form.LoadFile(path);
            form.show();
            form.OKButton->click();
            EXPECT_EQ(form.result(), int(mrOk));
            EXPECT_TRUE(TestEnv::ReadFile(path) == before) << "OK with nothing changed wrote the file";
        }
        {
            TExifForm form;
            form.LoadFile(path);
            form.show();
            QLineEdit *edit = form.findChild<QLineEdit *>("IPTC_City");
            ASSERT_NE(edit, nullptr);
            edit->setText("Springfield");
            form.OKButton->click();
            EXPECT_EQ(form.result(), int(mrOk));
            cityWritten("the EXIF dialog");
        }
        TestEnv::RunTool("pvtool", {"iptc", path, "City=Springfield"});
        cityWritten("pvtool iptc");

        TestEnv::RunTool("pvtool", {"exif-comment", path, "A new comment"});
        const QByteArray commented = TestEnv::ReadFile(path);
        EXPECT_TRUE(IptcCases::IptcData(commented) == c.Data);
        EXPECT_EQ(MetadataOracle::PhotoshopResources(commented), MetadataOracle::PhotoshopResources(before));
        EXPECT_EQ(Exiv2(path).Iptc, read.Iptc);
        EXPECT_EQ(LinesBut(Exiv2(path).All, "Exif.Photo.UserComment"), LinesBut(read.All, "Exif.Photo.UserComment"));
        TestEnv::WriteFile(path, before);

        // Crop, Adjust and a turn, as a copy and over the original (and the
        // kit's writer of the dialog, held to the oracle).
        HoldsThroughEveryWriter(path);
        for (const char *written : {"written.jpg", "turned.jpg"}) {
            EXPECT_TRUE(IptcCases::IptcData(TestEnv::ReadFile(dir + '/' + written)) == c.Data) << written;
            EXPECT_EQ(Exiv2(dir + '/' + written).Iptc, read.Iptc) << written;
        }
        for (const bool turn : {false, true}) {
            TestEnv::WriteFile(path, before);
            TestEnv::Prompts().Clear();
            TestEnv::Prompts().Answer(mrYes);
            if (turn) {
                TAdjustForm form;
                form.LoadFile(path);
                form.show();
                form.Button4->click();
                form.OKButton->click();
            } else {
                TCropForm form;
                form.LoadFile(path);
                form.show();
                form.RubberBand()->SetArea({0, 0, 32, 24});
                form.CropButton->click();
                form.OKButton->click();
            }
            EXPECT_TRUE(IptcCases::IptcData(TestEnv::ReadFile(path)) == c.Data) << (turn ? "Adjust" : "Crop");
            EXPECT_EQ(Exiv2(path).Iptc, read.Iptc) << (turn ? "Adjust" : "Crop");
        }
    }
}

// Files whose reading stops short of some of their bytes (after the end of
// the picture, between the scans, in a block too large for a JPEG segment,
// in a maker note's inline pointer, in an orientation of an odd type): each
// through the writer of Crop, Adjust and Save as Copy, turned and not, held
// against exiv2 and the oracle; what the writer cannot keep is named first.
TEST(PictureToolFiles, WhatAReadingStopsShortOfIsKeptForTheEditOrNamed)
{
    const QString dir = TestEnv::MakeTempDir();
    RunProgram("convert", {"-size", "64x48", "gradient:navy-orange", "-depth", "8", "-define", "png:exclude-chunks=date,tIME", dir + "/plain.png"});
    RunProgram("convert", {"-size", "64x48", "gradient:navy-orange", "-depth", "8", dir + "/plain.tif"});
    RunProgram("convert", {"-size", "64x48", "gradient:navy-orange", "-interlace", "JPEG", dir + "/progressive.jpg"});
    RunProgram("convert", {"-size", "64x48", "gradient:navy-orange", dir + "/plain.jpg"});
    const QByteArray png = TestEnv::ReadFile(dir + "/plain.png"), tiff = TestEnv::ReadFile(dir + "/plain.tif");
    const QByteArray progressive = TestEnv::ReadFile(dir + "/progressive.jpg"), jpeg = TestEnv::ReadFile(dir + "/plain.jpg");
    const QByteArray exif("Exif\0\0", 6);
    auto jpegWith = [&](const QByteArray &block) { return CameraJpeg::WithSegment(jpeg, 0xE1, exif + block); };
    const QByteArray betweenScans = CameraJpeg::Segment(0xFE, "A note between the scans") + CameraJpeg::Segment(0xEB, "a program's own data");
    const QString follows = "what follows its picture";
    const struct {
        const char *Name;
        QByteArray Bytes;
        QString Named;  // what the loss box names; empty: no loss box
    } files[] = {
        {"plain.png", png, {}},
        // An EXIF block of 70,100 bytes, and one in a raw profile: no JPEG segment holds them.
        {"exif-70100.png", WithChunks(png, PngChunkBytes("eXIf", SidewaysExif(false, 3, 1, 70100 - 39))), {}},
        {"raw-exif-big.png",
         WithChunks(png, PngChunkBytes("zTXt", QByteArray("Raw profile type exif\0\0", 23) +
                                                   qCompress(RawProfile("exif", exif + SidewaysExif(true, 3, 1, 100000))).mid(4))),
         {}},
        {"orientation-long.png", WithChunks(png, PngChunkBytes("eXIf", SidewaysExif(true, 4, 1, 8))), {}},
        {"after-iend.png", png + "a note after the picture", follows},
        {"chunk-after-iend.png", png + PngChunkBytes("tEXt", QByteArray("Comment\0after the end", 21)), follows},
        {"zeros-after-iend.png", png + QByteArray(64, '\0'), {}},
        {"plain.tif", tiff, {}},
        {"trailing.tif", tiff + "a note after the picture", follows},
        {"minolta-lsb.tif", MinoltaWithThumbnail(dir, "lsb"), {}},
        {"minolta-msb.tif", MinoltaWithThumbnail(dir, "msb"), {}},
        {"progressive.jpg", BetweenScans(progressive, betweenScans), {}},
        {"orientation-long.jpg", jpegWith(SidewaysExif(false, 4, 1, 8)), {}},
        {"orientation-slong.jpg", jpegWith(SidewaysExif(true, 9, 1, 8)), {}},
        {"orientation-two.jpg", jpegWith(SidewaysExif(false, 3, 2, 8)), {}},
        {"orientation-type.jpg", jpegWith(SidewaysExif(true, 99, 1, 8)), {}},
        {"bits10.bmp", Bitmap1010102(), "its 10 bits per sample"},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.Name);
        const QString path = dir + "/" + f.Name;
        TestEnv::WriteFile(path, f.Bytes);
        const TWritten written = HoldsThroughEveryWriter(path);
        if (f.Named.isEmpty()) {
            EXPECT_EQ(written.Named, QString());
        } else {
            EXPECT_TRUE(written.Named.contains(f.Named)) << written.Named.toStdString();
        }
        const QString suffix = QFileInfo(path).suffix();
        const QStringList outs{dir + "/written." + suffix, dir + "/turned." + suffix};
        // A maker note's thumbnail: the previews exiv2 finds, without a warning.
        if (QByteArray(f.Name).startsWith("minolta")) {
            const QString previews = RunProgram("exiv2", {"-pp", path});
            EXPECT_EQ(previews.count("Preview "), 2) << previews.toStdString();
            for (const QString &out : outs) EXPECT_EQ(RunProgram("exiv2", {"-pp", out}), previews);
        }
        // What lay between the scans is in the new picture's header.
        if (QByteArray(f.Name).startsWith("progressive")) {
            for (const QString &out : outs) {
                QStringList found;
                for (const auto &s : MetadataOracle::Detail::AllApplicationSegments(TestEnv::ReadFile(out))) found << QString::fromLatin1(s.Payload);
                EXPECT_TRUE(found.contains("A note between the scans") && found.contains("a program's own data")) << found.join('|').toStdString();
            }
        }
    }

    // More segments between the scans than a walk reads: named, and no write.
    const QString beyond = dir + "/beyond-between-scans.jpg";
    TestEnv::WriteFile(beyond, BetweenScans(progressive, QByteArray("\xFF\xFE\0\x02", 4).repeated(Metadata::kMostJpegMarkers + 1)));
    const PictureToolFiles::TOriginal original = PictureToolFiles::ReadOriginal(beyond);
    EXPECT_TRUE(Named(original).contains(Metadata::JpegScanMarkersBeyondBound())) << Named(original).toStdString();
    TGfxMachine &gfx = GetGfxMachine();
    gfx.LoadImage(beyond);
    ASSERT_FALSE(gfx.SourceFileName.isEmpty());
    const std::unique_ptr<TInBitmap> picture = gfx.ExtractWorkBitmap();
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().Answer(mrOk);
    EXPECT_FALSE(PictureToolFiles::SavePicture(*picture, dir + "/beyond-copy.jpg", 90, original, false));
    EXPECT_TRUE(TestEnv::Prompts().Texts().join('\n').contains(Metadata::JpegScanMarkersBeyondBound()));
    TestEnv::Prompts().Clear();
    EXPECT_FALSE(QFileInfo::exists(dir + "/beyond-copy.jpg"));
}
