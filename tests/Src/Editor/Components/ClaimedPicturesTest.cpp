// Every picture reader against the one picture budget (PictureLimits): for
// each, the smallest file that claims the largest picture it may make, made
// here, read through the image service (as the probe's gfx-load, the
// replayer's slides and the Files tiles read it), through the kit or the
// framework's own reader where the programs use those, and reserved for by
// the thumbnail workers. Each is refused with its reason before its picture
// is made, and the workers read it alone; a file whose claim the budget
// admits is reserved for as the budget counts it.
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Editor/Components/ThumbnailWorkers.h"
#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/JpegGlue.h"
#include "kits/pictures/LibraryEnvironment.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PictureLimits.h"

#include "tests/support/FlatPictures.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <cstdint>
#include <vector>

namespace ClaimedPicturesFiles {

// The largest square the pixel limit takes.
constexpr int kSide = 11585;
static_assert(int64_t(kSide) * kSide <= PictureLimits::MaxPixels);
// The largest square a file may leave wholly uncoded.
constexpr int kUncodedSide = 4096;
static_assert(int64_t(kUncodedSide) * kUncodedSide * 4 == PictureLimits::UnbackedBytes);

QByteArray Junk(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    uint32_t x = 12345;
    for (char &c : b) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return b;
}

using FlatPictures::Be16;
using FlatPictures::Be32;
using FlatPictures::Icon;
using FlatPictures::Le16;
using FlatPictures::Le32;
using FlatPictures::PngChunk;

// A GIF of a screen (0 x 0: none) and an image of junk LZW data.
QByteArray Gif(int screenW, int screenH, int imageW, int imageH, int dataBytes)
{
    QByteArray b("GIF89a");
    Le16(b, uint32_t(screenW));
    Le16(b, uint32_t(screenH));
    b.append("\x80\x00\x00", 3);
    b.append("\x00\x00\x00\xFF\xFF\xFF", 6);
    FlatPictures::GifImage(b, imageW, imageH, Junk(dataBytes));
    return b;
}

// A header segment of a JPEG: its marker and its body.
QByteArray JpegSegment(char marker, const QByteArray &body)
{
    QByteArray b("\xFF", 1);
    b.append(marker);
    Be16(b, uint32_t(body.size() + 2));
    return b + body;
}

// A JPEG of frame type sof (0xC0 baseline, 0xC2 progressive, 0xC9 and 0xCA
// their arithmetic-coded kinds) with one scan of junk; with metadata, an EXIF
// and a colour profile segment of that many bytes each after its start.
QByteArray Jpeg(int sof, int components, int dataBytes, int side = kSide, int metadataBytes = 0)
{
    QByteArray b("\xFF\xD8", 2);
    if (metadataBytes > 0) {
        b.append(JpegSegment('\xE1', QByteArray("Exif\0\0", 6) + Junk(metadataBytes - 6)));
        b.append(JpegSegment('\xE2', QByteArray("ICC_PROFILE\0", 12) + Junk(metadataBytes - 12)));
    }
    b.append("\xFF\xDB", 2);
    Be16(b, 67);
    b.append('\0');
    b.append(QByteArray(64, '\1'));
    b.append('\xFF');
    b.append(char(sof));
    Be16(b, uint32_t(8 + 3 * components));
    b.append('\x08');
    Be16(b, uint32_t(side));
    Be16(b, uint32_t(side));
    b.append(char(components));
    for (int c = 0; c < components; ++c) {
        b.append(char(c + 1));
        b.append('\x11');
        b.append('\0');
    }
    if (sof == 0xC0 || sof == 0xC2) {
        // One code of one bit for each table: a DC difference or an AC
        // symbol of 0.
        for (const char table : {'\x00', '\x10'}) {
            b.append("\xFF\xC4", 2);
            Be16(b, 2 + 17 + 1);
            b.append(table);
            b.append('\1');
            b.append(QByteArray(15, '\0'));
            b.append('\0');
        }
    }
    const bool progressive = sof == 0xC2 || sof == 0xCA;
    b.append("\xFF\xDA", 2);
    Be16(b, uint32_t(6 + 2 * components));
    b.append(char(components));
    for (int c = 0; c < components; ++c) {
        b.append(char(c + 1));
        b.append('\0');
    }
    b.append('\0');
    b.append(progressive ? '\0' : '\x3F');
    b.append('\0');
    b.append(QByteArray(dataBytes, '\x55'));
    b.append("\xFF\xD9", 2);
    return b;
}

// An RGB PNG of the largest square with a deflate stream of junk.
QByteArray Png(int dataBytes)
{
    QByteArray b("\x89PNG\r\n\x1A\n", 8);
    QByteArray header;
    Be32(header, kSide);
    Be32(header, kSide);
    header.append("\x08\x02\x00\x00\x00", 5);
    PngChunk(b, "IHDR", header);
    PngChunk(b, "IDAT", QByteArray("\x78\x9C", 2) + Junk(dataBytes));
    PngChunk(b, "IEND", QByteArray());
    return b;
}

// A bitmap info header and colour table of a run-length bitmap of the
// largest square, or of the side given (rows, when not 0, the height the
// header says), and its data.
QByteArray Dib(int bits, int rows, int dataBytes, int side = kSide)
{
    QByteArray b = FlatPictures::RunLengthDibHead(side, rows ? rows : side, bits, dataBytes);
    // Runs of 255 pixels, as long as the data go.
    for (int i = 0; i + 2 <= dataBytes; i += 2) b.append("\xFF\x01", 2);
    return b;
}

QByteArray Bmp(int bits, int dataBytes, int side = kSide) { return FlatPictures::BmpFile(Dib(bits, 0, dataBytes, side)); }

// A TIFF of the largest square in one strip or one tile holding dataBytes of
// junk: RGB, RGB with an alpha sample, or one bit a pixel for fax codes.
QByteArray Tiff(int compression, int samples, bool tiled, int dataBytes)
{
    struct Entry {
        uint16_t Tag, Type;
        uint32_t Count, Value;
    };
    const bool bilevel = samples == 1;
    std::vector<Entry> entries = {
        {256, 4, 1, uint32_t(kSide)},
        {257, 4, 1, uint32_t(kSide)},
        {258, 3, uint32_t(samples), 0}, // set below
        {259, 3, 1, uint32_t(compression)},
        {262, 3, 1, bilevel ? 0u : 2u},
        {277, 3, 1, uint32_t(samples)},
        {284, 3, 1, 1},
    };
    if (samples == 4) entries.push_back({338, 3, 1, 2});
    const uint32_t tile = (kSide + 15) / 16 * 16;
    if (tiled) {
        entries.push_back({322, 4, 1, tile});
        entries.push_back({323, 4, 1, tile});
        entries.push_back({324, 4, 1, 0});
        entries.push_back({325, 4, 1, uint32_t(dataBytes)});
    } else {
        entries.push_back({273, 4, 1, 0});
        entries.push_back({278, 4, 1, uint32_t(kSide)});
        entries.push_back({279, 4, 1, uint32_t(dataBytes)});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.Tag < b.Tag; });
    const uint32_t ifdBytes = 2 + 12 * uint32_t(entries.size()) + 4;
    const uint32_t bitsAt = 8 + ifdBytes, dataAt = bitsAt + 8;
    QByteArray b("II*\0", 4);
    Le32(b, 8);
    Le16(b, uint32_t(entries.size()));
    for (Entry e : entries) {
        if (e.Tag == 258) e.Value = bilevel ? 1 : bitsAt;
        if (e.Tag == 273 || e.Tag == 324) e.Value = dataAt;
        Le16(b, e.Tag);
        Le16(b, e.Type);
        Le32(b, e.Count);
        if (e.Type == 3 && e.Count == 1) {
            Le16(b, e.Value);
            Le16(b, 0);
        } else {
            Le32(b, e.Value);
        }
    }
    Le32(b, 0);
    for (int i = 0; i < 4; ++i) Le16(b, 8);
    return b + Junk(dataBytes);
}

// A 256-colour PCX of the largest square.
QByteArray Pcx(int dataBytes)
{
    QByteArray b = FlatPictures::PcxHead(kSide, kSide);
    // Runs of 63 bytes.
    for (int i = 0; i + 2 <= dataBytes; i += 2) b.append("\xFF\x01", 2);
    return b;
}

QByteArray Dcx(int dataBytes) { return FlatPictures::DcxOf(Pcx(dataBytes)); }

// A run-length true-colour Targa of the largest square, in packets of 128.
QByteArray Tga(int dataBytes)
{
    QByteArray b = FlatPictures::TgaHead(kSide, kSide, 24);
    for (int i = 0; i + 4 <= dataBytes; i += 4) b.append("\xFF\x10\x20\x30", 4);
    return b;
}

// The file refused with the reason by the image service, as a slide and as
// a thumbnail, and by the kit's classes (the probe's pic-info) or the
// framework's bitmap reader (the replayer's BMP slides).
void ExpectRefused(const QString &file, const char *reason)
{
    for (const bool thumbnail : {false, true}) {
        TGfxMachine gfx;
        gfx.ThumbnailMode = thumbnail;
        gfx.LoadImage(file);
        EXPECT_TRUE(gfx.LoadFailure.contains(QLatin1String(reason))) << gfx.LoadFailure.toStdString();
    }
    try {
        if (GetGraphicClass(file)) {
            CreateGraphic(file)->LoadFromFile(file);
            ADD_FAILURE() << "read by the kit";
        } else if (file.endsWith(QLatin1String(".bmp"))) {
            TBitmap bitmap;
            bitmap.LoadFromFile(file);
            ADD_FAILURE() << "read as a bitmap";
        }
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String(reason))) << e.Message().toStdString();
    }
}

struct TCase {
    const char *Name;
    const char *Suffix;
    QByteArray Bytes;
    // What the image service's failure says (after "Reader failure. " for
    // all but GIFs); empty for a file the budget admits.
    const char *Reason;
};

}

TEST(ClaimedPictures, EveryReaderRefusesWhatItsDataCannotBeOrItsBudgetCannotHold)
{
    const char *tooShort = "he file is too short for its picture (11585 x 11585 pixels in ";
    const char *notCoded = "he picture is far larger than its data (11585 x 11585 pixels, of which ";
    const int kUncoded = ClaimedPicturesFiles::kUncodedSide;
    const char *pastUncoded = "he picture is far larger than its data (4097 x 4097 pixels, of which ";
    const char *notCoded64 = "he picture is far larger than its data (8192 x 8192 pixels, of which ";
    const ClaimedPicturesFiles::TCase cases[] = {
        {"JPEG baseline", "jpg", ClaimedPicturesFiles::Jpeg(0xC0, 3, 300), tooShort},
        {"JPEG progressive", "jpg", ClaimedPicturesFiles::Jpeg(0xC2, 3, 300), tooShort},
        {"JPEG progressive grey", "jpg", ClaimedPicturesFiles::Jpeg(0xC2, 1, 300), tooShort},
        // Arithmetic coding can code a flat picture of this size in a few
        // bytes: what a bit a block does not cover goes uncoded, at most 16
        // million pixels.
        {"JPEG arithmetic progressive", "jpg", ClaimedPicturesFiles::Jpeg(0xCA, 3, 300), notCoded},
        {"JPEG arithmetic progressive grey", "jpg", ClaimedPicturesFiles::Jpeg(0xCA, 1, 300), notCoded},
        {"JPEG arithmetic sequential", "jpg", ClaimedPicturesFiles::Jpeg(0xC9, 3, 300), notCoded},
        {"JPEG arithmetic sequential grey", "jpg", ClaimedPicturesFiles::Jpeg(0xC9, 1, 300), notCoded},
        // 16 million pixels are read whatever the data, a progressive one
        // with its coefficients; a pixel more is not, nor are 64 million.
        {"JPEG arithmetic sequential 16 MP", "jpg", ClaimedPicturesFiles::Jpeg(0xC9, 3, 0, kUncoded), ""},
        {"JPEG arithmetic progressive 16 MP", "jpg", ClaimedPicturesFiles::Jpeg(0xCA, 3, 0, kUncoded), ""},
        {"JPEG arithmetic progressive grey 16 MP", "jpg", ClaimedPicturesFiles::Jpeg(0xCA, 1, 0, kUncoded), ""},
        {"JPEG arithmetic sequential past 16 MP", "jpg", ClaimedPicturesFiles::Jpeg(0xC9, 3, 0, kUncoded + 1), pastUncoded},
        {"JPEG arithmetic progressive grey past 16 MP", "jpg", ClaimedPicturesFiles::Jpeg(0xCA, 1, 0, kUncoded + 1), pastUncoded},
        {"JPEG arithmetic sequential 64 MP", "jpg", ClaimedPicturesFiles::Jpeg(0xC9, 3, 0, 2 * kUncoded), notCoded64},
        {"JPEG arithmetic progressive 64 MP", "jpg", ClaimedPicturesFiles::Jpeg(0xCA, 3, 0, 2 * kUncoded), notCoded64},
        {"PNG", "png", ClaimedPicturesFiles::Png(300), tooShort},
        {"GIF without a screen", "gif", ClaimedPicturesFiles::Gif(0, 0, ClaimedPicturesFiles::kSide, ClaimedPicturesFiles::kSide, 500), tooShort},
        {"GIF around a sixteenth", "gif", ClaimedPicturesFiles::Gif(ClaimedPicturesFiles::kSide, ClaimedPicturesFiles::kSide, ClaimedPicturesFiles::kSide / 4, ClaimedPicturesFiles::kSide / 4, 735), tooShort},
        {"GIF screen of a coded image", "gif", ClaimedPicturesFiles::Gif(ClaimedPicturesFiles::kSide, ClaimedPicturesFiles::kSide, 1000, 1000, 400), notCoded},
        {"GIF screen of 16 MP", "gif", ClaimedPicturesFiles::Gif(kUncoded, kUncoded, 1, 1, 4), ""},
        {"GIF screen past 16 MP", "gif", ClaimedPicturesFiles::Gif(kUncoded + 1, kUncoded + 1, 1, 1, 4), pastUncoded},
        {"BMP RLE8", "bmp", ClaimedPicturesFiles::Bmp(8, 400), notCoded},
        {"BMP RLE4", "bmp", ClaimedPicturesFiles::Bmp(4, 400), notCoded},
        {"BMP RLE8 16 MP of skips", "bmp", ClaimedPicturesFiles::Bmp(8, 0, kUncoded), ""},
        {"BMP RLE4 16 MP of skips", "bmp", ClaimedPicturesFiles::Bmp(4, 0, kUncoded), ""},
        {"BMP RLE8 past 16 MP of skips", "bmp", ClaimedPicturesFiles::Bmp(8, 0, kUncoded + 1), pastUncoded},
        {"BMP RLE4 past 16 MP of skips", "bmp", ClaimedPicturesFiles::Bmp(4, 0, kUncoded + 1), pastUncoded},
        {"ICO holding BMP RLE8", "ico", ClaimedPicturesFiles::Icon(1, ClaimedPicturesFiles::Dib(8, 2 * ClaimedPicturesFiles::kSide, 400)), notCoded},
        {"CUR holding BMP RLE4", "ico", ClaimedPicturesFiles::Icon(2, ClaimedPicturesFiles::Dib(4, 2 * ClaimedPicturesFiles::kSide, 400)), notCoded},
        {"ICO holding 16 MP of skips", "ico", ClaimedPicturesFiles::Icon(1, ClaimedPicturesFiles::Dib(8, 2 * kUncoded, 0, kUncoded)), ""},
        {"ICO holding past 16 MP of skips", "ico", ClaimedPicturesFiles::Icon(1, ClaimedPicturesFiles::Dib(8, 2 * (kUncoded + 1), 0, kUncoded + 1)), pastUncoded},
        {"ICO holding PNG", "ico", ClaimedPicturesFiles::Icon(1, ClaimedPicturesFiles::Png(300)), tooShort},
        {"CUR holding PNG", "ico", ClaimedPicturesFiles::Icon(2, ClaimedPicturesFiles::Png(300)), tooShort},
        {"TIFF RGB raw", "tif", ClaimedPicturesFiles::Tiff(1, 3, false, 200), tooShort},
        {"TIFF RGB PackBits", "tif", ClaimedPicturesFiles::Tiff(32773, 3, false, 20), tooShort},
        {"TIFF RGB Deflate", "tif", ClaimedPicturesFiles::Tiff(8, 3, false, 20), tooShort},
        {"TIFF RGBA Deflate", "tif", ClaimedPicturesFiles::Tiff(8, 4, false, 20), tooShort},
        {"TIFF RGB Deflate tile", "tif", ClaimedPicturesFiles::Tiff(8, 3, true, 20), tooShort},
        {"TIFF fax G4", "tif", ClaimedPicturesFiles::Tiff(4, 1, false, 20), tooShort},
        {"TIFF fax G3", "tif", ClaimedPicturesFiles::Tiff(3, 1, false, 20), tooShort},
        {"PCX", "pcx", ClaimedPicturesFiles::Pcx(400), tooShort},
        {"DCX", "dcx", ClaimedPicturesFiles::Dcx(400), tooShort},
        {"TGA RLE", "tga", ClaimedPicturesFiles::Tga(400), tooShort},
    };
    const QString dir = TestEnv::MakeTempDir();
    const KitLibraries::TUnseenWarnings unseen;
    int n = 0;
    for (const ClaimedPicturesFiles::TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = TestEnv::WriteFile(dir + QStringLiteral("/%1.%2").arg(++n).arg(QLatin1String(c.Suffix)), c.Bytes);
        EXPECT_LT(c.Bytes.size(), 1000);
        const bool admitted = !*c.Reason;
        const int64_t reserved = TThumbnailWorkers::ClaimedBytes(file);
        if (admitted) {
            // Reserved for (a JPEG's thumbnail decodes it at an eighth),
            // within the budget; not read here (a second or two each).
            EXPECT_GT(reserved, 0);
            EXPECT_LE(reserved, PictureLimits::DecodeBudget);
            continue;
        }
        // A JPEG is reserved for as a thumbnail decodes it (at an eighth, a
        // progressive one with its coefficients), whatever its data; a
        // refused claim is read with the whole of the workers' budget.
        if (QLatin1String(c.Suffix) != QLatin1String("jpg")) {
            EXPECT_EQ(reserved, TThumbnailWorkers::MemoryBudget);
        }
        ClaimedPicturesFiles::ExpectRefused(file, c.Reason);
    }
}

// A JPEG's header may carry any amount of metadata (EXIF, a thumbnail, a
// colour profile): none of it codes the picture, so none of it buys a larger
// claim. A file whose scan holds too little for its claim is refused whatever
// its header holds; a photograph with a large EXIF block still loads.
TEST(ClaimedPictures, AJpegsMetadataBuysNoPicture)
{
    using ClaimedPicturesFiles::Jpeg;
    const QString dir = TestEnv::MakeTempDir();
    const KitLibraries::TUnseenWarnings unseen;
    // 2048 x 2048 grey needs 8 KB of data at a bit a block; its metadata
    // hold 20 KB, its scan 300 bytes. The arithmetic-coded one is 4608
    // pixels square, beyond what may go uncoded, and its 40 KB of metadata
    // would cover all but some ten thousand of its 331,776 blocks.
    struct THostile {
        const char *Name;
        QByteArray Bytes;
        const char *Reason;
    };
    const THostile hostile[] = {
        {"baseline", Jpeg(0xC0, 1, 300, 2048, 10000), "he file is too short for its picture (2048 x 2048 pixels in 300 bytes)"},
        {"progressive", Jpeg(0xC2, 1, 300, 2048, 10000), "he file is too short for its picture (2048 x 2048 pixels in 300 bytes)"},
        {"arithmetic", Jpeg(0xC9, 1, 0, 4608, 20000), "he picture is far larger than its data (4608 x 4608 pixels, of which "},
    };
    int n = 0;
    for (const THostile &c : hostile) {
        SCOPED_TRACE(c.Name);
        ClaimedPicturesFiles::ExpectRefused(TestEnv::WriteFile(dir + QStringLiteral("/%1.jpg").arg(++n), c.Bytes), c.Reason);
    }
    // A noisy photograph of 256 x 192, baseline and progressive, with 60 KB
    // of EXIF and a colour profile before its frame.
    std::vector<uint8_t> pixels(256 * 192 * 3);
    uint32_t x = 1;
    for (uint8_t &p : pixels) p = uint8_t((x = x * 1103515245u + 12345u) >> 24);
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive photograph" : "photograph");
        TMemoryStream out;
        Jpeg::TCompressor compressor;
        compressor.SetDestination(out);
        Jpeg::TCompressor::Setup setup;
        setup.Width = 256;
        setup.Height = 192;
        setup.InputColorSpace = JCS_EXT_BGR;
        setup.Progressive = progressive;
        compressor.Start(setup);
        std::vector<const uint8_t *> rows;
        for (int y = 0; y < 192; ++y) rows.push_back(pixels.data() + y * 256 * 3);
        compressor.WriteRows(rows.data(), 192);
        compressor.Finish();
        QByteArray bytes = out.Data();
        bytes.insert(2, ClaimedPicturesFiles::JpegSegment('\xE1', QByteArray("Exif\0\0", 6) + ClaimedPicturesFiles::Junk(60000)) +
                            ClaimedPicturesFiles::JpegSegment('\xE2', QByteArray("ICC_PROFILE\0", 12) + ClaimedPicturesFiles::Junk(60000)));
        const QString file = TestEnv::WriteFile(dir + QStringLiteral("/photo%1.jpg").arg(progressive), bytes);
        for (const bool thumbnail : {false, true}) {
            TGfxMachine gfx;
            gfx.ThumbnailMode = thumbnail;
            gfx.LoadImage(file);
            EXPECT_TRUE(gfx.LoadFailure.isEmpty()) << gfx.LoadFailure.toStdString();
            EXPECT_EQ(gfx.WorkBitmap()->Width() * 3, gfx.WorkBitmap()->Height() * 4);
        }
        const std::unique_ptr<TDibGraphic> picture = CreateGraphic(file);
        EXPECT_NO_THROW(picture->LoadFromFile(file));
        EXPECT_EQ(picture->Width(), 256);
        EXPECT_EQ(picture->Height(), 192);
    }
}
