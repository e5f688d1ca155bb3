// Windows bitmap files: what this layer writes reads back identically, and the
// older and compressed forms other programs write load.
#include "GraphicsTestUtil.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/TestEnv.h"

#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BmpCodec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdlib>
#include <cstring>

namespace {

// A little-endian byte builder for hand-made files.
struct Bytes {
    QByteArray b;
    Bytes &u8(int v) { b.append(static_cast<char>(v)); return *this; }
    Bytes &u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Bytes &u32(int64_t v) { return u16(static_cast<int>(v & 0xFFFF)).u16(static_cast<int>((v >> 16) & 0xFFFF)); }
    Bytes &raw(std::initializer_list<int> v) { for (int x : v) u8(x); return *this; }
};

QByteArray FileHeader(int fileSize, int offBits)
{
    return Bytes().raw({'B', 'M'}).u32(fileSize).u32(0).u32(offBits).b;
}

// A Windows 3.x info header.
QByteArray InfoHeader(int w, int h, int bits, int compression, int colours)
{
    return Bytes().u32(40).u32(w).u32(h).u16(1).u16(bits).u32(compression).u32(0).u32(0).u32(0).u32(colours).u32(0).b;
}

void Load(TBitmap &b, const QByteArray &file)
{
    TMemoryStream s(file);
    b.LoadFromStream(s);
}

// Fills every pixel with a value that depends on its position, so that rows
// and columns cannot be swapped or flipped unnoticed.
void Pattern(TBitmap &b)
{
    const int bpp = b.BitsPerPixel();
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            RawPixels::Write(b.ScanLine(y), x, bpp, static_cast<uint32_t>(x * 2654435761u + y * 40503u) & RawPixels::Mask(bpp));
}

bool SamePixels(const TBitmap &a, const TBitmap &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.StorageFormat() != b.StorageFormat()) return false;
    const int bpp = a.BitsPerPixel();
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (RawPixels::Read(a.ScanLine(y), x, bpp) != RawPixels::Read(b.ScanLine(y), x, bpp)) return false;
    return true;
}

}

TEST(BmpFiles, EveryDepthWrittenReadsBackIdenticallyAndIsAWindows3Bitmap)
{
    const QString dir = TestEnv::MakeTempDir();
    for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
        TBitmap b(13, 5, f); // odd width: rows need padding at every depth
        Pattern(b);
        if (f == pf8bit) {
            TPalette p = TPalette::Grays(256);
            p.SetColor(7, clRed);
            b.SetPalette(p);
        }
        const QString file = dir + QStringLiteral("/d%1.bmp").arg(int(f));
        b.SaveToFile(file);

        TBitmap back;
        back.LoadFromFile(file);
        EXPECT_TRUE(SamePixels(b, back)) << "format " << int(f);
        EXPECT_EQ(back.PixelFormat(), f);
        if (PixelFormats::IsIndexed(f)) {
            EXPECT_EQ(back.Palette(), b.Palette()) << int(f);
        }

        QProcess p;
        p.start(QStringLiteral("file"), {QStringLiteral("-b"), file});
        ASSERT_TRUE(p.waitForFinished(TestEnv::kHangMs));
        EXPECT_TRUE(p.readAllStandardOutput().startsWith("PC bitmap, Windows 3.x format")) << int(f);
    }
}

TEST(BmpFiles, WrittenHeaderIsThe54ByteForm)
{
    TBitmap b(3, 2, pf24bit);
    const QByteArray file = BmpCodec::Encode(b);
    ASSERT_EQ(file.size(), 54 + 2 * 12);
    EXPECT_EQ(file.left(2), QByteArray("BM"));
    EXPECT_EQ(static_cast<uint8_t>(file[10]), 54); // pixels right after the headers
    EXPECT_EQ(static_cast<uint8_t>(file[14]), 40);
    // Bottom-up: the file's first row is the bitmap's last.
    b.Canvas().SetPixel(0, 1, clRed);
    EXPECT_EQ(static_cast<uint8_t>(BmpCodec::Encode(b)[54 + 2]), 0xFF);
}

TEST(BmpFiles, Rle8FileLoads)
{
    // 4 x 2, three colours. Bottom row: a run of three 2s and one 1; top row:
    // three literal pixels 1 2 0 and a run of one 1.
    const QByteArray data = Bytes()
                                .raw({3, 2, 1, 1, 0, 0})          // bottom row, end of line
                                .raw({0, 3, 1, 2, 0, 0, 1, 1})    // literal (padded), run
                                .raw({0, 1})                      // end of bitmap
                                .b;
    const QByteArray palette = Bytes().raw({0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0}).b; // black, red, blue
    const int off = 14 + 40 + palette.size();
    const QByteArray file = FileHeader(off + data.size(), off) + InfoHeader(4, 2, 8, 1, 3) + palette + data;
    TBitmap b;
    Load(b, file);
    ASSERT_EQ(b.Width(), 4);
    EXPECT_EQ(b.PixelFormat(), pf8bit);
    EXPECT_EQ(GraphicsTest::Picture(b, clRed), "#..#\n...#\n");
    EXPECT_EQ(GraphicsTest::Picture(b, clBlue), ".#..\n###.\n");
}

TEST(BmpFiles, Rle4FileWithADeltaLoads)
{
    // 4 x 2 at 4 bits: bottom row a run of 4 pixels alternating 1 and 2; end
    // of line; a delta of one pixel right and a run of 2 pixels of 1. Skipped
    // pixels are index 0.
    const QByteArray data = Bytes().raw({4, 0x12, 0, 0, 0, 2, 1, 0, 2, 0x11, 0, 1}).b;
    const QByteArray palette = Bytes().raw({0, 0, 0, 0, 255, 255, 255, 0, 0, 255, 0, 0}).b; // black, white, green
    const int off = 14 + 40 + palette.size();
    const QByteArray file = FileHeader(off + data.size(), off) + InfoHeader(4, 2, 4, 2, 3) + palette + data;
    TBitmap b;
    Load(b, file);
    EXPECT_EQ(b.PixelFormat(), pf4bit);
    EXPECT_EQ(GraphicsTest::Picture(b, clWhite), ".##.\n#.#.\n");
    EXPECT_EQ(GraphicsTest::Picture(b, clLime), "....\n.#.#\n");
}

TEST(BmpFiles, RleCodesPastTheRowEndAreDropped)
{
    const QByteArray palette = Bytes().raw({0, 0, 0, 0, 255, 255, 255, 0, 0, 255, 0, 0}).b; // black, white, green
    auto rle8 = [&](int w, int h, const QByteArray &data) {
        const int off = 14 + 40 + palette.size();
        return FileHeader(off + data.size(), off) + InfoHeader(w, h, 8, 1, 3) + palette + data;
    };
    // A delta and a literal past the row's end: nothing of either lands on
    // the next row.
    {
        const QByteArray data = Bytes().raw({2, 1, 0, 2, 200, 0, 0, 4, 2, 2, 1, 1, 0, 0, 4, 2, 0, 1}).b;
        TBitmap b;
        Load(b, rle8(4, 2, data));
        EXPECT_EQ(GraphicsTest::Picture(b, clLime), "####\n....\n");
        EXPECT_EQ(GraphicsTest::Picture(b, clWhite), "....\n##..\n");
    }
    // Runs enough to carry a column counter past 2^31 in one row (17 MB
    // of 255-pixel runs).
    {
        QByteArray runs;
        for (int i = 0; i < 8500000; ++i) runs.append("\xFF\x01", 2);
        TBitmap b;
        Load(b, rle8(3, 1, runs));
        EXPECT_EQ(GraphicsTest::Picture(b, clWhite), "###\n");
    }
}

TEST(BmpFiles, ReadingHoldsThePixelsOnce)
{
    // 4000 x 4000 at 8 bits (16 MB of pixels, about the most a file may
    // leave uncoded) from a few kilobytes of RLE codes: reading must not copy
    // the decoded picture once more.
    const QByteArray data(4096, '\0');
    const int off = 14 + 40 + 8;
    const QByteArray file =
        FileHeader(off + data.size(), off) + InfoHeader(4000, 4000, 8, 1, 2) + QByteArray(8, '\0') + data;
    const long long pixels = 4000LL * 4000;
    TBitmap b;
    const PeakMemory peak;
    Load(b, file);
    ASSERT_EQ(b.Height(), 4000);
    EXPECT_GT(peak.Growth(), pixels / 2); // the measure sees the pixels at all
    EXPECT_LT(peak.Growth(), pixels * 3 / 2);
}

TEST(BmpFiles, ImageMagicksBitmapsReadAsImageMagickReadsThem)
{
    // The fuzz seeds that ImageMagick wrote: every depth, header generation
    // and compression it makes. Channels may differ by one where a field of
    // fewer than 8 bits is scaled up.
    const QDir corpus(TestEnv::DataDir() + "/../../../fuzz/bmp_read/corpus");
    const QStringList files = corpus.entryList({"im_*.bmp"}, QDir::Files);
    ASSERT_GE(files.size(), 15);
    for (const QString &name : files) {
        const QString path = corpus.absoluteFilePath(name);
        TBitmap b;
        TFileStream s(path, fmOpenRead);
        b.LoadFromStream(s);
        QProcess p;
        p.start("convert", {path, "-depth", "8", "rgb:-"});
        ASSERT_TRUE(p.waitForFinished(TestEnv::kHangMs)) << name.toStdString();
        const QByteArray rgb = p.readAllStandardOutput();
        ASSERT_EQ(rgb.size(), 3LL * b.Width() * b.Height()) << name.toStdString();
        // ImageMagick widens 4-bit fields by a shift (15 -> 240); this reader
        // spreads them over the whole range (15 -> 255), v * 16 -> v * 17.
        const bool fourBitFields = name.contains("4444");
        int worst = 0;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) {
                const TColor c = b.PixelColor(x, y);
                const uint8_t *m = reinterpret_cast<const uint8_t *>(rgb.constData()) + 3 * (y * b.Width() + x);
                for (int ch = 0; ch < 3; ++ch) {
                    const int theirs = fourBitFields ? m[ch] + m[ch] / 16 : m[ch];
                    worst = std::max(worst, std::abs(static_cast<int>((c >> (8 * ch)) & 0xFF) - theirs));
                }
            }
        EXPECT_LE(worst, 1) << name.toStdString();
    }
}

TEST(BmpFiles, Os2FileLoads)
{
    // OS/2 1.x: 12-byte header, 3-byte colour entries; 2 x 1 at 8 bits.
    const QByteArray core = Bytes().u32(12).u16(2).u16(1).u16(1).u16(8).b;
    const QByteArray palette = Bytes().raw({0, 0, 255, 255, 0, 0}).b; // red, blue
    const QByteArray data = Bytes().raw({1, 0, 0, 0}).b;
    const int off = 14 + 12 + 6;
    TBitmap b;
    Load(b, FileHeader(off + 4, off) + core + palette + data);
    EXPECT_EQ(b.PixelColor(0, 0), clBlue);
    EXPECT_EQ(b.PixelColor(1, 0), clRed);

    // OS/2 2.x: a 64-byte header, 24 bits, top-down.
    Bytes v2;
    v2.u32(64).u32(1).u32(-2).u16(1).u16(24).u32(0);
    while (v2.b.size() < 64) v2.u8(0);
    const QByteArray px = Bytes().raw({0, 0, 255, 0, 0, 255, 0, 0}).b; // red row, green row
    TBitmap c;
    Load(c, FileHeader(14 + 64 + 8, 14 + 64) + v2.b + px);
    EXPECT_EQ(c.PixelColor(0, 0), clRed);
    EXPECT_EQ(c.PixelColor(0, 1), clLime);
}

TEST(BmpFiles, BitFieldsBecomeTheMatchingFormat)
{
    // 16 bits with 5-6-5 fields: pf16bit as is.
    {
        const QByteArray masks = Bytes().u32(0xF800).u32(0x07E0).u32(0x001F).b;
        const QByteArray px = Bytes().u16(0xF800).u16(0x001F).b;
        const int off = 14 + 40 + 12;
        TBitmap b;
        Load(b, FileHeader(off + 4, off) + InfoHeader(2, 1, 16, 3, 0) + masks + px);
        EXPECT_EQ(b.PixelFormat(), pf16bit);
        EXPECT_EQ(b.PixelColor(0, 0), clRed);
        EXPECT_EQ(b.PixelColor(1, 0), clBlue);
    }
    // 32 bits with swapped fields (red in the low byte): converted.
    {
        const QByteArray masks = Bytes().u32(0x000000FF).u32(0x0000FF00).u32(0x00FF0000).b;
        const QByteArray px = Bytes().u32(0x0000FF).u32(0xFF0000).b;
        const int off = 14 + 40 + 12;
        TBitmap b;
        Load(b, FileHeader(off + 8, off) + InfoHeader(2, 1, 32, 3, 0) + masks + px);
        EXPECT_EQ(b.PixelColor(0, 0), clRed);
        EXPECT_EQ(b.PixelColor(1, 0), clBlue);
    }
}

TEST(BmpFiles, MalformedFilesRaiseAndLeaveTheBitmapAlone)
{
    TBitmap good(2, 2, pf24bit);
    good.Canvas().SetPixel(1, 1, clRed);
    const QByteArray valid = BmpCodec::Encode(good);
    struct Case {
        const char *name;
        QByteArray file;
    };
    auto patched = [&](int pos, std::initializer_list<int> bytes) {
        QByteArray f = valid;
        int i = pos;
        for (int v : bytes) f[i++] = static_cast<char>(v);
        return f;
    };
    const Case cases[] = {
        {"not a bitmap", QByteArray("GIF89a").append(QByteArray(60, '\0'))},
        {"truncated header", valid.left(20)},
        {"truncated pixels", valid.left(valid.size() - 1)},
        {"zero width", patched(18, {0, 0, 0, 0})},
        {"zero height", patched(22, {0, 0, 0, 0})},
        {"7 bits per pixel", patched(28, {7, 0})},
        {"RLE8 at 24 bits", patched(30, {1, 0, 0, 0})},
        {"unknown compression", patched(30, {9, 0, 0, 0})},
        {"header size 13", patched(14, {13, 0, 0, 0})},
        {"header larger than the file", patched(14, {0, 0, 1, 0})},
        {"huge size, tiny data", patched(18, {0xFF, 0xFF, 0, 0}).left(70)},
        {"most negative height", patched(22, {0, 0, 0, 0x80})},
        {"RLE claiming a gigapixel",
         FileHeader(14 + 40 + 1024 + 2, 14 + 40 + 1024) + InfoHeader(40000, 40000, 8, 1, 0) + QByteArray(1024, '\0') +
             QByteArray("\0\1", 2)},
        {"width and height 0x7FFFFFFF at 32 bits (154 bytes)",
         FileHeader(154, 54) + InfoHeader(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 0) + QByteArray(100, '\0')},
        {"palette past the end", FileHeader(70, 54) + InfoHeader(1, 1, 8, 0, 200) + QByteArray(4, '\0')},
    };
    for (const Case &c : cases) {
        TBitmap b(5, 3, pf8bit);
        TMemoryStream s(c.file);
        EXPECT_THROW(b.LoadFromStream(s), EInvalidGraphic) << c.name;
        EXPECT_EQ(b.Width(), 5) << c.name;
        EXPECT_EQ(b.PixelFormat(), pf8bit) << c.name;
    }
}

TEST(BmpFiles, EmptyBitmapsWriteNothingAndEmptyStreamsReadEmpty)
{
    TBitmap empty;
    EXPECT_TRUE(BmpCodec::Encode(empty).isEmpty());
    TBitmap b(3, 3, pf24bit);
    Load(b, QByteArray());
    EXPECT_TRUE(b.Empty());
}
