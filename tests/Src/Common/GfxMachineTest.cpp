// The image service: loading every kind of file (never raising), the scaled
// JPEG path, saving with its quality rule, resizing and padding, the
// adjustments and the compositing operations.
#include "Src/Common/GfxMachine_Prj.h"

#include "kits/bitmap32/Transfers.h"
#include "kits/pictures/JpegImage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/RecordingEditorHooks.h"
#include "tests/support/RequireTools.h"
#include "tests/support/Crc32.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cstring>
#include <set>

namespace {

constexpr TColor32 kOpaqueRed = TColor32(0xFFFF0000u);

// A 24-bit picture whose colours change along both axes, so that scaling,
// turning and cutting show.
TBitmap Pattern(int w, int h)
{
    // Channel bytes are written in the order p[0], p[1], p[2]. The first ramps 0..255 across the
    // width, the second 0..255 down the height, and the third wraps x + y at 256. std::max(1, w -
    // 1) keeps a picture one pixel wide or high from dividing by zero. For w = 23, the pixel at x
    // = 22 gets 22 * 255 / 22 = 255.
    TBitmap b(w, h, pf24bit);
    for (int y = 0; y < h; ++y) {
        uint8_t *p = b.ScanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            p[0] = uint8_t(x * 255 / std::max(1, w - 1));
            p[1] = uint8_t(y * 255 / std::max(1, h - 1));
            p[2] = uint8_t((x + y) % 256);
        }
    }
    return b;
}

// The file name carries the size and both flags, so a 97 x 61 grey picture becomes "97x61g.jpg"
// and a 1280 x 960 progressive one "1280x960p.jpg". Pictures of other sizes or kinds never
// overwrite each other, while a second call with the same arguments rewrites the same file.
QString WriteJpeg(const QString &dir, int w, int h, bool progressive = false, bool grey = false)
{
    TJpegImage jpeg;
    // The JPEG object is filled from the 24-bit pattern and encoded in memory; only then are the
    // bytes written to the file whose path is returned.
    jpeg.Assign(Pattern(w, h));
    jpeg.SetProgressiveEncoding(progressive);
    jpeg.SetGrayscale(grey);
    TMemoryStream s;
    jpeg.SaveToStream(s);
    return TestEnv::WriteFile(
        QStringLiteral("%1/%2x%3%4%5.jpg").arg(dir).arg(w).arg(h).arg(progressive ? "p" : "").arg(grey ? "g" : ""), s.Data());
}

std::unique_ptr<TInBitmap> Solid(int w, int h, TColor32 c)
{
    // Returns an owned 32-bit bitmap of w x h filled with c. Callers either keep it or dereference
    // it for a single call.
    auto b = std::make_unique<TInBitmap>();
    b->SetSize(w, h);
    b->ClearWithColor(c);
    return b;
}

// Drops the top byte, the alpha, so colours compare alike whatever opacity a transform left.
uint32_t Rgb(TColor32 c) { return c & 0xFFFFFFu; }

// The largest difference of one colour byte between the bitmap and a picture
// file another program wrote; -1 when the sizes differ.
int MaxDifference(const TBitmap32 &ours, const QString &referenceFile)
{
    // Qt reads the reference and brings it to 32-bit RGB, so PPM, PGM and PNG references compare
    // alike; a PGM's grey lands in all three channels.
    const QImage ref = QImage(referenceFile).convertToFormat(QImage::Format_RGB32);
    // -1 never equals the 0 the tests expect, so a size mismatch fails instead of comparing only
    // part of the picture.
    if (ref.width() != ours.Width() || ref.height() != ours.Height()) return -1;
    int most = 0;
    for (int y = 0; y < ref.height(); ++y)
        for (int x = 0; x < ref.width(); ++x) {
            const QRgb r = ref.pixel(x, y);
            const TColor32 o = ours.GetPixel(x, y);
            // Our pixel is read with red in bits 16..23, green in 8..15 and blue in 0..7. Alpha is
            // ignored, so an opaque pixel and a see-through pixel of the same colour differ by 0.
            most = std::max({most, std::abs(qRed(r) - int((o >> 16) & 0xFF)),
                             std::abs(qGreen(r) - int((o >> 8) & 0xFF)), std::abs(qBlue(r) - int(o & 0xFF))});
        }
    return most;
}

// What the message picture of the text must show: the text drawn
// word-wrapped from the top left, as the tile's text drawer draws it.
TBitmap ExpectedMessage(const QString &text, int w, int h)
{
    // Drawn with the canvas defaults on a fresh 32-bit bitmap of the message picture's size, so
    // only the text and the wrap rule decide the pixels.
    TBitmap b(w, h, pf32bit);
    TRect r(0, 0, w, h);
    b.Canvas().DrawText(text, r, DT_WORDBREAK);
    return b;
}

bool ShowsSameText(const TInBitmap &message, const TBitmap &expected)
{
    // Both pictures go to RGB32 before QImage's equality, which compares size and every pixel.
    const QImage a = message.ImageView().convertToFormat(QImage::Format_RGB32);
    const QImage b = expected.ToImage().convertToFormat(QImage::Format_RGB32);
    // A null picture never counts as showing the text, even against another null picture.
    return !a.isNull() && a == b;
}

bool HasDarkPixel(const TInBitmap &b)
{
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if ((b.GetPixel(x, y) & 0xFF) < 0x80) return true;
    return false;
}

bool IsMessagePicture(const TGfxMachine &gfx)
{
    // The message picture is recognised by its traits rather than its text. 156 x 66 is the 160 x
    // 120 tile less 4 across and 54 down, and it keeps no source file and no JPEG quality, which
    // reads -1.
    return gfx.WorkBitmap() && gfx.WorkBitmap()->Width() == 156 && gfx.WorkBitmap()->Height() == 66 &&
           gfx.SourceFileName.isEmpty() && !gfx.HasJpegQuality && gfx.JpegQuality == -1;
}

class GfxMachineTest : public ::testing::Test {
protected:
    // TearDown runs even after a failed ASSERT ends the test body early, so thumbnail mode is
    // always switched off at the end.
    void TearDown() override { gfx.ThumbnailMode = false; }
    // Tests set its Thumbnail size to change the tile that message pictures are sized by.
    RecordingEditorHooks hooks;
    TGfxMachine gfx;
    // Each test gets a temporary folder of its own.
    QString dir = TestEnv::MakeTempDir();
};

}

TEST_F(GfxMachineTest, MissingFileGivesMessagePictureNamingIt)
{
    // With no file at the path, LoadImage does not raise. It leaves a message picture that names
    // the file by its base name alone, without its folder.
    gfx.LoadImage(dir + "/photo.jpg");
    ASSERT_TRUE(IsMessagePicture(gfx));
    EXPECT_TRUE(ShowsSameText(*gfx.WorkBitmap(),
                              ExpectedMessage("Load error. (File \"photo.jpg\" does not exist)", 156, 66)));
    // This check makes sure the comparison sees the name, so a picture that drew any text at all
    // would not pass.
    EXPECT_FALSE(ShowsSameText(*gfx.WorkBitmap(),
                               ExpectedMessage("Load error. (File \"other.jpg\" does not exist)", 156, 66)));
    // The tile size of the preferences sizes the picture.
    hooks.Thumbnail = QSize(320, 240);
    gfx.LoadImage(dir + "/photo.jpg");
    // 320 - 4 = 316 and 240 - 54 = 186: the same margins as 156 x 66 in a 160 x 120 tile.
    EXPECT_EQ(gfx.WorkBitmap()->Width(), 316);
    EXPECT_EQ(gfx.WorkBitmap()->Height(), 186);
}

TEST_F(GfxMachineTest, ThumbnailModeDecodesJpegsScaledDown)
{
    struct Case {
        int w, h, outW, outH;
    };
    // Tile 160 x 120: 1/8 needs both 160 < w/8 and 120 < h/8, and so on.
    for (const Case &c : {Case{2048, 1536, 256, 192}, Case{1280, 960, 320, 240}, Case{1000, 100, 1000, 100},
                          Case{400, 300, 200, 150}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        // Worked cases. 2048 x 1536 at 1/8 is 256 x 192, above 160 x 120 on both sides. 1280 x 960
        // at 1/8 is exactly 160 x 120, which is not above, so 1/4 gives 320 x 240. 1000 x 100 at
        // 1/2 is only 50 high, so it loads whole. 400 x 300 at 1/2 is 200 x 150.
        const QString file = WriteJpeg(dir, c.w, c.h);
        gfx.ThumbnailMode = true;
        gfx.LoadImage(file);
        // Turned off straight after the load, so the whole-size load after the loop runs outside
        // thumbnail mode.
        gfx.ThumbnailMode = false;
        ASSERT_TRUE(gfx.WorkBitmap());
        EXPECT_EQ(gfx.WorkBitmap()->Width(), c.outW);
        EXPECT_EQ(gfx.WorkBitmap()->Height(), c.outH);
        // JpegWidth and JpegHeight give the size in the file's header, not the decoded size.
        EXPECT_EQ(gfx.JpegWidth, c.w);
        EXPECT_EQ(gfx.JpegHeight, c.h);
        EXPECT_EQ(gfx.SourceFileName, file);
        EXPECT_TRUE(gfx.HasJpegQuality);
        // 90 is the quality the loader finds in a file made by WriteJpeg's encoder; the save tests
        // below rely on it.
        EXPECT_EQ(gfx.JpegQuality, 90);
        // The top byte is alpha, so a thumbnail comes out fully opaque.
        EXPECT_EQ(gfx.WorkBitmap()->GetPixel(0, 0) >> 24, 255u);
    }
    // Outside thumbnail mode the picture comes whole, and the header size of
    // the last thumbnail does not linger.
    gfx.LoadImage(WriteJpeg(dir, 2048, 1536));
    EXPECT_EQ(gfx.WorkBitmap()->Width(), 2048);
    // A whole-size load resets the header size to 0, though the previous load had set it.
    EXPECT_EQ(gfx.JpegWidth, 0);
}

TEST_F(GfxMachineTest, ProgressiveJpegThumbnailIsScaledAndHasNoHeaderSize)
{
    gfx.ThumbnailMode = true;
    // This load sets JpegWidth to 2048, so the 0 below shows that the progressive load cleared it
    // rather than keeping it.
    gfx.LoadImage(WriteJpeg(dir, 2048, 1536));
    ASSERT_EQ(gfx.JpegWidth, 2048);
    // The quick header probe finds no frame size in a progressive file.
    gfx.LoadImage(WriteJpeg(dir, 1280, 960, true));
    EXPECT_EQ(gfx.JpegWidth, 0);
    EXPECT_EQ(gfx.JpegHeight, 0);
    // The progressive file still decodes at 1/4, as the baseline 1280 x 960 file does.
    EXPECT_EQ(gfx.WorkBitmap()->Width(), 320);
    EXPECT_EQ(gfx.WorkBitmap()->Height(), 240);
}

TEST_F(GfxMachineTest, FullSizeJpegMatchesDjpeg)
{
    // Neither 97 nor 61 is a multiple of 8 (12 * 8 + 1 and 7 * 8 + 5), so the part-filled blocks
    // at the right and bottom edges are compared too.
    const QString file = WriteJpeg(dir, 97, 61);
    gfx.LoadImage(file);
    const QString ref = dir + "/djpeg.ppm";
    // djpeg writes its default PNM output, which Qt reads; any byte off by one fails.
    RunProgram("djpeg", {"-outfile", ref, file});
    EXPECT_EQ(MaxDifference(*gfx.WorkBitmap(), ref), 0);
}

// A grey photo decodes straight into the working bitmap as a colour one
// does: grey spread over the three colours as djpeg writes them, and the
// picture held once (at 32 bits; a 24-bit copy beside it took 7 bytes a pixel).
TEST_F(GfxMachineTest, FullSizeGreyJpegIsHeldOnceAndMatchesDjpeg)
{
    const QString file = WriteJpeg(dir, 97, 61, false, true);
    gfx.LoadImage(file);
    // For a grey file djpeg writes PGM, and MaxDifference spreads its grey over three channels
    // through Qt's conversion.
    const QString ref = dir + "/djpeg.pgm";
    RunProgram("djpeg", {"-outfile", ref, file});
    EXPECT_EQ(MaxDifference(*gfx.WorkBitmap(), ref), 0);

    const QString large = WriteJpeg(dir, 2000, 2000, false, true);
    // 4,000,000 pixels. Peak growth must exceed 12,000,000 bytes (3 a pixel) and stay under
    // 22,000,000 (5.5 a pixel). That fits one 32-bit copy at 4 bytes a pixel but not the 7 bytes
    // of a 32-bit and 24-bit pair.
    const long long pixels = 2000LL * 2000;
    {
        // Measured on a machine of its own, made just before the meter starts and destroyed when
        // the block ends.
        TGfxMachine other;
        const PeakMemory peak;
        other.LoadImage(large);
        ASSERT_EQ(other.WorkBitmap()->Height(), 2000);
        EXPECT_GT(peak.Growth(), pixels * 3); // the measure sees the pixels at all
        EXPECT_LT(peak.Growth(), pixels * 11 / 2);
    }
}

TEST_F(GfxMachineTest, UnreadableFilesGiveMessagePicture)
{
    // A folder whose name ends in .jpg: the extension points to the JPEG reader, but there is no
    // file to read.
    QDir(dir).mkpath("folder.jpg");
    // A link to /dev/zero gives a file of zero bytes that never ends; the load must still return a
    // message picture.
    QFile::link("/dev/zero", dir + "/endless.jpg");
    // The same text under each extension sends it to a different reader, .xyz included.
    const QByteArray junk("this is no picture at all, just some words in a file");
    for (const QString &name : {QString("folder.jpg"), QString("endless.jpg"), TestEnv::WriteFile(dir + "/junk.jpg", junk),
                                TestEnv::WriteFile(dir + "/junk.png", junk), TestEnv::WriteFile(dir + "/junk.bmp", junk),
                                TestEnv::WriteFile(dir + "/junk.tif", junk), TestEnv::WriteFile(dir + "/junk.xyz", junk),
                                TestEnv::WriteFile(dir + "/junk.gif", junk)}) {
        // WriteFile returns full paths, while the folder and link names above are bare and get the
        // folder put in front.
        const QString path = QFileInfo(name).isAbsolute() ? name : dir + "/" + name;
        // Each file is tried in both modes, since thumbnail loads take the scaled JPEG path.
        for (bool thumbnail : {false, true}) {
            SCOPED_TRACE(testing::Message() << path.toStdString() << (thumbnail ? " thumbnail" : ""));
            gfx.ThumbnailMode = thumbnail;
            gfx.LoadImage(path);
            EXPECT_TRUE(IsMessagePicture(gfx));
            // Without this check, a blank picture with the right size and traits would pass.
            EXPECT_TRUE(HasDarkPixel(*gfx.WorkBitmap())) << "no text drawn";
        }
    }
}

TEST_F(GfxMachineTest, GifFilesShowTheirFirstFrameAsImageMagickDoes)
{
    // Each fixture has a .ppm of its first frame beside it, and the decoded picture must match it
    // exactly.
    for (const char *name : {"still.gif", "interlaced.gif", "transparent.gif", "animated.gif", "placed.gif"}) {
        SCOPED_TRACE(name);
        const QString file = TestEnv::DataDir() + "/fixtures/gif/" + name;
        gfx.LoadImage(file);
        ASSERT_TRUE(gfx.WorkBitmap());
        EXPECT_EQ(MaxDifference(*gfx.WorkBitmap(), file + ".ppm"), 0);
        // A GIF goes through a framework bitmap: no source file, no quality.
        EXPECT_TRUE(gfx.SourceFileName.isEmpty());
        EXPECT_FALSE(gfx.HasJpegQuality);
    }
}

TEST_F(GfxMachineTest, MalformedGifsGiveMessagePicture)
{
    const QByteArray still = TestEnv::ReadFile(TestEnv::DataDir() + "/fixtures/gif/still.gif");
    // Screen 65535 x 65535 with a global table, then an image as large.
    QByteArray huge("GIF89a\xff\xff\xff\xff\x80\x00\x00", 13);
    huge += QByteArray(6, '\0');
    huge += QByteArray("\x2c\x00\x00\x00\x00\xff\xff\xff\xff\x00\x02\x02\x44\x01\x00\x3b", 16);
    const QByteArray noImage("GIF89a\x01\x00\x01\x00\x00\x00\x00\x3b", 14);
    // Four bad inputs written under one name: the first half of a good GIF, its first 10 bytes,
    // and the two files built above.
    for (const QByteArray &bytes : {still.left(still.size() / 2), still.left(10), huge, noImage}) {
        gfx.LoadImage(TestEnv::WriteFile(dir + "/bad.gif", bytes));
        // The byte count in the failure message tells which input failed.
        EXPECT_TRUE(IsMessagePicture(gfx)) << bytes.size();
    }
}

// GIFs whose first image lies partly or wholly outside their logical screen:
// the picture is the screen, the image cut off at its edges, as ImageMagick
// flattens the first frame onto the screen.
TEST_F(GfxMachineTest, GifImagesAreCutOffAtTheScreenAsImageMagickDoes)
{
    PV_NEED_TOOLS("convert");
    // Builds a GIF89a file whose screen is sw x sh and whose only image is w x h, placed at left,
    // top, with coded pixels lzw. le writes each 16-bit field low byte first, and the file ends
    // with ';'.
    const auto gif = [](int sw, int sh, int left, int top, int w, int h, const QByteArray &lzw) {
        const auto le = [](int v) { return QByteArray(1, char(v & 0xFF)) + char(v >> 8); };
        return "GIF89a" + le(sw) + le(sh) + QByteArray("\x81\x00\x00", 3) +
               QByteArray("\x10\x20\x30\xff\xff\xff\x00\x00\xff\x00\xff\x00", 12) + '\x2c' + le(left) + le(top) +
               le(w) + le(h) + '\0' + lzw + ';';
    };
    // Six pixels 1 2 3 / 3 2 1, none of the background's colour (minimum
    // code size 2, a clear code before each).
    const QByteArray six("\x02\x05\x0c\xc5\x71\x14\x53\x00", 8);
    // Code data for the single pixel of a 1 x 1 image.
    const QByteArray one("\x02\x02\x44\x01\x00", 5);
    const struct {
        const char *Name;
        QByteArray Bytes;
        QSize Size;
    } cases[] = {
        {"past the right and bottom", gif(4, 3, 2, 2, 3, 2, six), QSize(4, 3)},
        {"wholly outside", gif(4, 3, 9, 1, 3, 2, six), QSize(4, 3)},
        {"far outside a screen of one pixel", gif(1, 1, 65000, 2000, 1, 1, one), QSize(1, 1)},
        {"inside", gif(5, 4, 1, 1, 3, 2, six), QSize(5, 4)},
    };
    // Worked case: in the first file the 3 x 2 image at 2, 2 spans columns 2..4 and rows 2..3 of a
    // 4 x 3 screen, so only columns 2 and 3 of row 2 show. The picture keeps the screen's size in
    // every case, even when no part of the image falls on it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = TestEnv::WriteFile(dir + "/clip.gif", c.Bytes);
        gfx.LoadImage(file);
        // A refused file leaves a failure text, so this shows each file was read.
        ASSERT_TRUE(gfx.LoadFailure.isEmpty()) << gfx.LoadFailure.toStdString();
        ASSERT_TRUE(gfx.WorkBitmap());
        EXPECT_EQ(QSize(gfx.WorkBitmap()->Width(), gfx.WorkBitmap()->Height()), c.Size);
        const QString ref = dir + "/clip.ppm";
        // ImageMagick's first frame, coalesced and flattened onto white, with alpha off at 8 bits
        // a channel, is written as the PPM reference.
        RunProgram("convert", {file + "[0]", "-coalesce", "-background", "white", "-flatten", "-alpha", "off",
                                        "-depth", "8", "ppm:" + ref});
        // Every case uses the same file names; each is read and compared before the next case
        // overwrites it.
        EXPECT_EQ(MaxDifference(*gfx.WorkBitmap(), ref), 0);
    }
}

// GIFs of a few dozen bytes that claim a picture near the largest the
// readers take: the image's data stops after a few bytes, or a screen of
// that size holds an image of one pixel. Each is refused before the
// picture's memory is taken, saying why.
TEST_F(GfxMachineTest, GifsClaimingMoreThanTheyHoldAreRefused)
{
    // The corpus is found three folder levels above the test data folder.
    const QString corpus = TestEnv::DataDir() + "/../../../fuzz/gif_load/corpus/";
    const struct {
        const char *Name;
        const char *Reason;
    } cases[] = {
        {"claims_no_data.gif", "GIF picture: the file is too short for its picture (11585 x 11585 pixels in "},
        {"claims_screen.gif", "GIF picture: the picture is far larger than its data (11585 x 11585 pixels, of "
                              "which 134212224 are not coded)."},
    };
    // 11585 x 11585 is 134,212,225 pixels, under the 160 million limit of the next test, so the
    // size rule alone would not refuse these files. The second reason counts 134,212,224 pixels
    // not coded: all but the single pixel the image holds.
    for (const auto &c : cases)
        for (bool thumbnail : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.Name << (thumbnail ? " thumbnail" : ""));
            gfx.ThumbnailMode = thumbnail;
            gfx.LoadImage(corpus + c.Name);
            EXPECT_TRUE(IsMessagePicture(gfx));
            // Only the start of each reason is compared. The first stops before the text that
            // follows the size.
            EXPECT_TRUE(gfx.LoadFailure.startsWith(QLatin1String(c.Reason))) << gfx.LoadFailure.toStdString();
        }
}

namespace {

// The four bytes of v, most significant first, as PNG stores lengths, sizes and CRCs.
QByteArray Be32(uint32_t v)
{
    return QByteArray(1, char(v >> 24)) + char((v >> 16) & 0xFF) + char((v >> 8) & 0xFF) + char(v & 0xFF);
}

// A JPEG of the program's writer whose frame header claims another size.
QByteArray JpegClaiming(const QString &small, int w, int h)
{
    // The search starts at 2 to pass the two-byte start marker. FF C0 and FF C2 are the baseline
    // and progressive frame markers, and at + 9 < size keeps every byte changed below inside the
    // file.
    QByteArray bytes = TestEnv::ReadFile(small);
    for (qsizetype at = 2; at + 9 < bytes.size(); ++at)
        if (uint8_t(bytes[at]) == 0xFF && (uint8_t(bytes[at + 1]) == 0xC0 || uint8_t(bytes[at + 1]) == 0xC2)) {
            // After the marker come two length bytes and one precision byte, so the height sits at
            // at + 5 and at + 6 and the width at at + 7 and at + 8, high byte first. Only the
            // first frame header found is changed.
            bytes[at + 5] = char(h >> 8);
            bytes[at + 6] = char(h & 0xFF);
            bytes[at + 7] = char(w >> 8);
            bytes[at + 8] = char(w & 0xFF);
            break;
        }
    return bytes;
}

// A PNG of that size (8-bit RGB) whose data is one empty deflate block.
QByteArray PngClaiming(uint32_t w, uint32_t h)
{
    // Each chunk is its length, its four-letter kind, its data, then a CRC-32 over kind and data,
    // as PNG requires.
    auto chunk = [](const QByteArray &kind, const QByteArray &data) {
        return Be32(uint32_t(data.size())) + kind + data + Be32(TestCrc32::Of(kind + data));
    };
    return QByteArray("\x89PNG\r\n\x1A\n", 8) +
           chunk("IHDR", Be32(w) + Be32(h) + QByteArray("\x08\x02\x00\x00\x00", 5)) +
           chunk("IDAT", QByteArray("\x78\x01\x01\x00\x00\xFF\xFF\x00\x00\x00\x01", 11)) + chunk("IEND", QByteArray());
}

// A little-endian TIFF of one 8-bit grey strip claiming that size.
QByteArray TiffClaiming(uint32_t w, uint32_t h)
{
    // Little-endian 16-bit and 32-bit writers, matching the "II" byte order mark.
    auto le16 = [](int v) { return QByteArray(1, char(v & 0xFF)) + char(v >> 8); };
    auto le32 = [&](uint32_t v) { return le16(int(v & 0xFFFF)) + le16(int(v >> 16)); };
    // One directory entry: tag, type, a count of 1, then a four-byte value field. A type 3 value
    // takes two bytes, and two zero bytes fill the rest.
    auto entry = [&](int tag, int type, uint32_t value) {
        return le16(tag) + le16(type) + le32(1) + (type == 3 ? le16(int(value)) + le16(0) : le32(value));
    };
    // The directory starts at offset 8, right after the header, and holds eight entries. 8 + 2 + 8
    // * 12 + 4 = 110, the value given with tag 273, which points at the four zero bytes that end
    // the file.
    return QByteArray("II*\0", 4) + le32(8) + le16(8) + entry(256, 4, w) + entry(257, 4, h) + entry(258, 3, 8) +
           entry(259, 3, 1) + entry(262, 3, 1) + entry(273, 4, 110) + entry(278, 4, h) + entry(279, 4, 1) + le32(0) +
           QByteArray(4, '\0');
}

}

TEST_F(GfxMachineTest, PicturesTooLargeAreRefusedFromTheirHeaders)
{
    // Headers of a few bytes claiming billions of pixels: refused before any
    // pixel memory is taken, in thumbnail mode too.
    const QString small = WriteJpeg(dir, 16, 16), smallProgressive = WriteJpeg(dir, 16, 16, true);
    struct Case { QString name; QByteArray bytes; QString size; };
    // Worked sizes: 65500 x 65500 is about 4.29 billion pixels and 20000 x 20000 is 400 million.
    // 65500 x 2500 is 163,750,000, only just over the 160 million limit, while each side still
    // fits a JPEG header field.
    const Case cases[] = {
        {"huge.jpg", JpegClaiming(small, 65500, 65500), "65500 x 65500"},
        {"huge-progressive.jpg", JpegClaiming(smallProgressive, 65500, 65500), "65500 x 65500"},
        {"wide.jpg", JpegClaiming(small, 65500, 2500), "65500 x 2500"},
        {"huge.png", PngClaiming(20000, 20000), "20000 x 20000"},
        {"huge.tif", TiffClaiming(20000, 20000), "20000 x 20000"},
    };
    for (const Case &c : cases) {
        for (bool thumbnail : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name.toStdString() << (thumbnail ? " thumbnail" : ""));
            gfx.ThumbnailMode = thumbnail;
            gfx.LoadImage(TestEnv::WriteFile(dir + "/" + c.name, c.bytes));
            ASSERT_TRUE(IsMessagePicture(gfx));
            // The message repeats the size taken from the header, so a size read wrongly also
            // fails.
            EXPECT_TRUE(ShowsSameText(*gfx.WorkBitmap(),
                                      ExpectedMessage("Load error. (Reader failure. The picture is too large (" + c.size +
                                                          " pixels; at most 160 million).)",
                                                      156, 66)));
        }
    }
}

TEST_F(GfxMachineTest, OtherFormatsLoadThroughTheKitsRegistry)
{
    const QString png = dir + "/red.png";
    const QString tif = dir + "/pages.tif";
    // convert makes a 5 x 3 red PNG and a two-page TIFF whose pages are 4 x 2 red and 7 x 9 blue.
    RunProgram("convert", {"-size", "5x3", "xc:red", png});
    RunProgram("convert", {"-size", "4x2", "xc:red", "-size", "7x9", "xc:blue", tif});
    for (const QString &file : {png, tif}) {
        gfx.LoadImage(file);
        ASSERT_TRUE(gfx.WorkBitmap());
        EXPECT_EQ(gfx.SourceFileName, file);
        EXPECT_FALSE(gfx.HasJpegQuality);
        // Both first pages are solid red, so the corner must be opaque red after either reader.
        EXPECT_EQ(gfx.WorkBitmap()->GetPixel(0, 0), kOpaqueRed);
    }
    // The first page of a multi-page file.
    EXPECT_EQ(gfx.WorkBitmap()->Width(), 4);
    EXPECT_EQ(gfx.WorkBitmap()->Height(), 2);
}

TEST_F(GfxMachineTest, JpegSaveQualityIsTheLimitLoweredToTheLoadedFiles)
{
    const QString file = WriteJpeg(dir, 64, 48);
    // identify's %Q prints the JPEG quality it estimates from the file; trimmed drops the newline.
    auto quality = [&](const QString &written) { return RunProgram("identify", {"-format", "%Q", written}).trimmed(); };
    gfx.LoadImage(file);
    // Limit 75 is below the loaded file's 90, so 75 is written; ".JPG" is added to the name given.
    EXPECT_EQ(gfx.SaveWorkBitmap(gfJpeg, 0, dir + "/q75", true, 75), dir + "/q75.JPG");
    EXPECT_EQ(quality(dir + "/q75.JPG"), "75");
    // Limit 95 is lowered to the loaded file's 90, and the save after it shows 90 in the written
    // file.
    EXPECT_EQ(gfx.JpegSaveQuality(95), 90);
    gfx.SaveWorkBitmap(gfJpeg, 0, dir + "/q90", true, 95);
    EXPECT_EQ(quality(dir + "/q90.JPG"), "90");
    // A resized picture is no longer the loaded file: the limit alone counts.
    gfx.ResizeWorkBitmap(32, 24, true);
    // After the resize the 95 limit passes unchanged.
    EXPECT_EQ(gfx.JpegSaveQuality(95), 95);
    gfx.SaveWorkBitmap(gfJpeg, 0, dir + "/q95", true, 95);
    EXPECT_EQ(quality(dir + "/q95.JPG"), "95");
    // The quality written stays within 1..100 whatever the limit.
    EXPECT_EQ(gfx.JpegSaveQuality(-5), 1);
    EXPECT_EQ(gfx.JpegSaveQuality(500), 100);
    // Other codes write nothing; GIF is a program error.
    EXPECT_EQ(gfx.SaveWorkBitmap(7, 0, dir + "/none", true, 95), QString());
    EXPECT_THROW(gfx.SaveWorkBitmap(gfGif, 0, dir + "/none", true, 95), EAssertionFailed);
    EXPECT_EQ(QDir(dir).entryList({"none*"}, QDir::Files).size(), 0);
}

TEST_F(GfxMachineTest, SavedBmpPngAndTiffReadBackInImageMagick)
{
    // A pattern rather than a flat colour, so a moved pixel or swapped channel on the way through
    // a file shows in MaxDifference.
    gfx.AssignBitmap(Pattern(23, 11));
    // The returned name has ".BMP" added to the name given.
    const QString bmp = gfx.SaveWorkBitmap(gfBmp, 2, dir + "/out", true, 100);
    EXPECT_EQ(bmp, dir + "/out.BMP");
    RunProgram("convert", {bmp, dir + "/bmp.png"});
    EXPECT_EQ(MaxDifference(*gfx.WorkBitmap(), dir + "/bmp.png"), 0);
    // PNG and TIFF writers take the picture's own 32-bit rows: each colour
    // where it was, as ImageMagick reads it.
    for (const QString suffix : {"png", "tif"}) {
        SCOPED_TRACE(suffix.toStdString());
        // The format is chosen from the name's extension.
        gfx.SaveWorkBitmapAs(dir + "/as." + suffix, true, -1, TNameOwner::User);
        RunProgram("convert", {dir + "/as." + suffix, dir + "/as.ppm"});
        EXPECT_EQ(MaxDifference(*gfx.WorkBitmap(), dir + "/as.ppm"), 0);
        // Removed so that the next format's check cannot read the reference the previous one left
        // if convert writes nothing.
        QFile::remove(dir + "/as.ppm");
    }
}

TEST_F(GfxMachineTest, SavingAsGifWritesNothingAndSaysSo)
{
    gfx.AssignBitmap(Pattern(8, 8));
    // Queues mrOk as the answer to the prompt that the GIF save shows; the prompt's text is
    // checked below.
    TestEnv::Prompts().Answer(mrOk);
    gfx.SaveWorkBitmapAs(dir + "/x.gif", true, -1, TNameOwner::User);
    EXPECT_FALSE(QFileInfo::exists(dir + "/x.gif"));
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList{"Pictavio cannot save files in the .GIF format."});
    // An extension no format takes raises before any file is made.
    EXPECT_THROW(gfx.SaveWorkBitmapAs(dir + "/x.xyz", true, -1, TNameOwner::User), Exception);
    // The raise came before any file was made.
    EXPECT_FALSE(QFileInfo::exists(dir + "/x.xyz"));
}

TEST_F(GfxMachineTest, CopySourceFileCopiesTheLoadedFileOnce)
{
    const QString file = WriteJpeg(dir, 16, 16);
    gfx.LoadImage(file);
    // The copy must keep the loaded file's .jpg extension; a .bmp name raises EAssertionFailed
    // before the good copy is made.
    EXPECT_THROW(gfx.CopySourceFileTo(dir + "/copy.bmp"), EAssertionFailed);
    EXPECT_EQ(gfx.CopySourceFileTo(dir + "/copy.jpg"), dir + "/copy.jpg");
    EXPECT_EQ(TestEnv::ReadFile(dir + "/copy.jpg"), TestEnv::ReadFile(file));
    // A copy clears SourceFileName, so a second copy raises: the file is copied at most once.
    EXPECT_TRUE(gfx.SourceFileName.isEmpty());
    EXPECT_THROW(gfx.CopySourceFileTo(dir + "/again.jpg"), EAssertionFailed);
}

TEST_F(GfxMachineTest, ResizeKeepsAspectOnlyWhenShrinking)
{
    struct Case {
        int w, h, boxW, boxH;
        bool keep;
        int outW, outH;
    };
    // Worked cases. With aspect kept, 1600 x 900 in 800 x 600 scales by 800 / 1600 = 0.5 to 800 x
    // 450, while 640 x 480 already fits and is not enlarged. Without aspect, 100 x 50 is stretched
    // to 300 x 300 or squeezed to 30 x 40.
    for (const Case &c : {Case{1600, 900, 800, 600, true, 800, 450}, Case{640, 480, 800, 600, true, 640, 480},
                          Case{100, 50, 300, 300, false, 300, 300}, Case{100, 50, 30, 40, false, 30, 40}}) {
        gfx.AssignInBitmap(*Solid(c.w, c.h, kOpaqueRed));
        // Set before each resize to show that the resize drops any source name.
        gfx.SourceFileName = "kept?";
        gfx.ResizeWorkBitmap(c.boxW, c.boxH, c.keep);
        EXPECT_EQ(gfx.WorkBitmap()->Width(), c.outW);
        EXPECT_EQ(gfx.WorkBitmap()->Height(), c.outH);
        // The far corner still being red shows the new area is filled, not just sized.
        EXPECT_EQ(gfx.WorkBitmap()->GetPixel(c.outW - 1, c.outH - 1), kOpaqueRed);
        EXPECT_TRUE(gfx.SourceFileName.isEmpty());
    }
}

TEST_F(GfxMachineTest, PadCentresThePictureOnTheColour)
{
    gfx.AssignInBitmap(*Solid(3, 3, kOpaqueRed));
    // A 3 x 3 red picture on a 10 x 10 blue ground.
    gfx.PadWorkBitmap(10, 10, clBlue);
    const TInBitmap &b = *gfx.WorkBitmap();
    ASSERT_EQ(b.Width(), 10);
    // 10 div 2 - 3 div 2 = 4.
    EXPECT_EQ(b.GetPixel(4, 4), kOpaqueRed);
    EXPECT_EQ(b.GetPixel(6, 6), kOpaqueRed);
    EXPECT_EQ(Rgb(b.GetPixel(3, 3)), 0x0000FFu);
    EXPECT_EQ(Rgb(b.GetPixel(7, 7)), 0x0000FFu);
    // A larger picture keeps its size.
    gfx.PadWorkBitmap(5, 20, clBlue);
    // Padding to 5 x 20 grows the height only; a side already larger than the target is kept, not
    // cut.
    EXPECT_EQ(gfx.WorkBitmap()->Width(), 10);
    EXPECT_EQ(gfx.WorkBitmap()->Height(), 20);
}

TEST_F(GfxMachineTest, WorkBitmapHandOverAndCopies)
{
    // With no working bitmap, asking for a copy is a program error.
    EXPECT_THROW(gfx.GetWorkBitmapCopy(), EAssertionFailed);
    // AdoptBitmap takes ownership of a 24-bit bitmap; the copy comes back at 32 bits with the same
    // colours.
    gfx.AdoptBitmap(std::make_unique<TBitmap>(Pattern(5, 4)));
    const std::unique_ptr<TBitmap> copy = gfx.GetWorkBitmapCopy();
    EXPECT_EQ(copy->PixelFormat(), pf32bit);
    EXPECT_EQ(copy->PixelColor(4, 3), Pattern(5, 4).PixelColor(4, 3));
    // ExtractWorkBitmap hands the picture over and leaves the machine empty.
    std::unique_ptr<TInBitmap> taken = gfx.ExtractWorkBitmap();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Width(), 5);
    EXPECT_EQ(gfx.WorkBitmap(), nullptr);
}

TEST_F(GfxMachineTest, AdjustmentsGoThroughTheKitsTransforms)
{
    TInBitmap src;
    src.SetSize(200, 100);
    // Alpha is 0 everywhere and the blue byte is 0x80, so a brightness or gamma rise shows as a
    // blue byte above 0x80, while the one red corner pixel tracks where (0, 0) moves.
    src.ClearWithColor(TColor32(0x00406080u)); // alpha 0 everywhere
    src.SetPixel(0, 0, TColor32(0x00FF0000u));
    // Brightness 0 keeps the colours and makes the picture opaque.
    const auto same = gfx.AdjustBrightness(0, src);
    EXPECT_EQ(same->GetPixel(0, 0), TColor32(0xFFFF0000u));
    EXPECT_EQ(same->GetPixel(100, 50), TColor32(0xFF406080u));
    // Turning 200 x 100 by 90 gives 100 x 200, and the top left pixel lands at the top right, (99,
    // 0).
    const auto turned = gfx.Rotate(90, src);
    ASSERT_EQ(turned->Width(), 100);
    ASSERT_EQ(turned->Height(), 200);
    EXPECT_EQ(Rgb(turned->GetPixel(99, 0)), 0xFF0000u);
    // A horizontal flip sends (0, 0) to (199, 0) and a vertical flip sends it to (0, 99); the
    // negative of red is 00FFFF.
    EXPECT_EQ(Rgb(gfx.FlipHorizontal(src)->GetPixel(199, 0)), 0xFF0000u);
    EXPECT_EQ(Rgb(gfx.FlipVertical(src)->GetPixel(0, 99)), 0xFF0000u);
    EXPECT_EQ(Rgb(gfx.Negative(src)->GetPixel(0, 0)), 0x00FFFFu);
    // Grey is recognised by equal channels, whatever weights the conversion uses.
    const TColor32 grey = gfx.ConvertToGray(src)->GetPixel(100, 50);
    EXPECT_EQ((grey >> 16) & 0xFF, grey & 0xFF);
    EXPECT_EQ((grey >> 8) & 0xFF, grey & 0xFF);
    EXPECT_GT(gfx.AdjustBrightness(50, src)->GetPixel(100, 50) & 0xFF, 0x80u);
    EXPECT_GT(gfx.AdjustGamma(src, 2.0)->GetPixel(100, 50) & 0xFF, 0x80u);
    // The argument stays as it was.
    EXPECT_EQ(src.GetPixel(0, 0), TColor32(0x00FF0000u));
    // Smoothing spreads the red corner's neighbour; sharpening a flat area keeps it.
    EXPECT_NE(gfx.Smooth(src)->GetPixel(1, 1), same->GetPixel(1, 1));
    EXPECT_EQ(Rgb(gfx.Sharpen(src)->GetPixel(100, 50)), 0x406080u);
}

TEST_F(GfxMachineTest, OutlineBandsEveryRunByTheLengths)
{
    // A white 12 x 12 picture with one black pixel at (5, 5).
    TBitmap dot(12, 12, pf24bit);
    dot.Canvas().Brush().SetColor(clWhite);
    dot.Canvas().FillRect(TRect(0, 0, 12, 12));
    dot.Canvas().SetPixel(5, 5, clBlack);
    // The red pixels expected are two columns on either side of the dot in its row, and one row
    // above and one below across columns 3..7. The first length therefore widens by 2 sideways and
    // the second by 1 up and down, and the dot itself stays black.
    const auto out = gfx.OutlineGraphic(2, 1, clRed, clWhite, dot);
    std::set<std::pair<int, int>> red;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (out->PixelColor(x, y) == clRed) red.insert({x, y});
    std::set<std::pair<int, int>> expected{{3, 5}, {4, 5}, {6, 5}, {7, 5}};
    for (int x = 3; x <= 7; ++x) {
        expected.insert({x, 4});
        expected.insert({x, 6});
    }
    EXPECT_EQ(red, expected);
    EXPECT_EQ(out->PixelColor(5, 5), clBlack);
}

TEST_F(GfxMachineTest, BlendedDrawingKeepsTheModeOnTheSource)
{
    // Released and owned again at once, so it can be used by reference while dstOwner frees it at
    // the end.
    TInBitmap &dst = *Solid(4, 4, clBlack32).release();
    std::unique_ptr<TInBitmap> dstOwner(&dst);
    std::unique_ptr<TInBitmap> srcOwner = Solid(2, 2, clWhite32);
    TInBitmap &src = *srcOwner;
    // The 2 x 2 white source at (1, 1) covers dst from (1, 1) to (2, 2), so (0, 0) stays black. At
    // 128 of 255, white over black gives a blue byte near 128; 126..130 allows for rounding.
    gfx.DrawBlended(dst, src, 128, 1, 1);
    // The blend mode and master alpha stay set on the source after the call.
    EXPECT_EQ(src.DrawMode(), dmBlend);
    EXPECT_EQ(src.MasterAlpha(), 128);
    EXPECT_EQ(dst.GetPixel(0, 0) & 0xFF, 0u);
    const int mid = int(dst.GetPixel(1, 1) & 0xFF);
    EXPECT_GE(mid, 126);
    EXPECT_LE(mid, 130);
    // At alpha 0 the source drawn at (0, 0) leaves the black there unchanged.
    gfx.DrawBlended(dst, src, 0, 0, 0);
    EXPECT_EQ(dst.GetPixel(0, 0) & 0xFF, 0u);

    auto frame = std::make_unique<TBitmap>(4, 4, pf24bit);
    // The frame ends up at 32 bits. The 2 x 2 pattern at (2, 2) puts its pixel (1, 1) at frame (3,
    // 3), exactly, since alpha is 255.
    gfx.DrawBlendedOnBitmap(frame, Pattern(2, 2), 255, 2, 2);
    EXPECT_EQ(frame->PixelFormat(), pf32bit);
    EXPECT_EQ(frame->PixelColor(3, 3) & 0xFFFFFF, Pattern(2, 2).PixelColor(1, 1) & 0xFFFFFF);
}

TEST_F(GfxMachineTest, MaskShowsTheImageWhereWhite)
{
    TBitmap background(8, 4, pf24bit);
    background.Canvas().Brush().SetColor(clBlue);
    background.Canvas().FillRect(TRect(0, 0, 8, 4));
    TBitmap image(8, 4, pf24bit);
    image.Canvas().Brush().SetColor(clRed);
    image.Canvas().FillRect(TRect(0, 0, 8, 4));
    // A smaller mask is stretched to the image: white left half, black right.
    TBitmap mask(2, 1, pf24bit);
    mask.Canvas().SetPixel(0, 0, clWhite);
    mask.Canvas().SetPixel(1, 0, clBlack);
    // The 2 x 1 mask is stretched over 8 x 4. Its white half gives the image in columns 0..3, and
    // its black half gives the background in columns 4..7.
    const auto out = gfx.DrawMaskedImage(background, 0, 0, image, mask);
    EXPECT_EQ(out->PixelColor(0, 0), clRed);
    EXPECT_EQ(out->PixelColor(3, 3), clRed);
    EXPECT_EQ(out->PixelColor(4, 0), clBlue);
    EXPECT_EQ(out->PixelColor(7, 3), clBlue);
    // An empty background raises ETransformError with this text.
    EXPECT_EQ(MessageOf<ETransformError>([&] { gfx.DrawMaskedImage(TBitmap(), 0, 0, image, mask); }),
              "Destination bitmap is nil or empty");
}

TEST_F(GfxMachineTest, TilingGivesWhatDrawingEveryCopyGives)
{
    // The picture repeated from one period against every copy drawn, for
    // tiles that fit their step (with and without gaps), tiles larger than
    // it (overlapping copies), offsets of any sign and size, and see-through
    // tiles blended.
    struct Case { int offX, offY, stepX, stepY, w, h, tileW, tileH; };
    const Case cases[] = {
        {0, 0, 3, 2, 50, 40, 3, 2},         {-30, 50, 100, 40, 200, 90, 100, 40}, {7, -5, 9, 6, 61, 47, 4, 3},
        {5, 5, 4, 4, 30, 30, 6, 6},         {1000001, -999999, 7, 5, 33, 20, 7, 5}, {0, 0, 100, 100, 20, 10, 50, 50},
        {0, 0, 1, 1, 300, 200, 1, 1},       {3, 1, 5, 5, 5, 5, 5, 5},
    };
    for (const Case &c : cases) {
        for (TDrawMode mode : {dmOpaque, dmBlend}) {
            SCOPED_TRACE(testing::Message() << c.offX << "," << c.offY << " step " << c.stepX << "x" << c.stepY << " tile "
                                            << c.tileW << "x" << c.tileH << (mode == dmBlend ? " blended" : ""));
            TInBitmap tile;
            tile.SetSize(c.tileW, c.tileH);
            for (int y = 0; y < c.tileH; ++y)
                for (int x = 0; x < c.tileW; ++x)
                    tile.SetPixel(x, y, TColor32((mode == dmBlend ? 0x80000000u : 0xFF000000u) | uint32_t(x * 40) << 16 |
                                                 uint32_t(y * 50) << 8 | 0x33u));
            tile.SetDrawMode(mode);
            TInBitmap expected;
            expected.SetSize(c.w, c.h);
            // C++ % keeps the sign of the offset, so the remainder lies between -(step - 1) and
            // step - 1. Stepping back tile / step + 2 more periods starts far enough left that
            // every copy reaching column 0 is drawn. Worked: offsets 7 and -5 with step 9 x 6 and
            // tile 4 x 3 give firstX = 7 - 2 * 9 = -11 and firstY = -5 - 2 * 6 = -17.
            const int firstX = c.offX % c.stepX - (c.tileW / c.stepX + 2) * c.stepX;
            const int firstY = c.offY % c.stepY - (c.tileH / c.stepY + 2) * c.stepY;
            for (int x = firstX; x < c.w; x += c.stepX)
                for (int y = firstY; y < c.h; y += c.stepY) expected.Draw(x, y, &tile);

            auto tiled = std::make_unique<TInBitmap>();
            tiled->Assign(&tile);
            tiled->SetDrawMode(mode);
            // The machine leaves tiled as a w x h bitmap of copies, and the whole buffer must
            // equal the one drawn copy by copy.
            gfx.TileInBitmap(tiled, c.offX, c.offY, c.stepX, c.stepY, c.w, c.h);
            ASSERT_EQ(tiled->Width(), c.w);
            ASSERT_EQ(tiled->Height(), c.h);
            EXPECT_EQ(std::memcmp(tiled->Bits(), expected.Bits(), size_t(c.w) * c.h * sizeof(TColor32)), 0);
            // TileInBitmapToSize takes no offset or step, so it is compared only where copies sit
            // edge to edge from (0, 0): here the 3 x 2 and 1 x 1 cases.
            if (c.offX == 0 && c.offY == 0 && c.stepX == c.tileW && c.stepY == c.tileH) {
                const auto sized = gfx.TileInBitmapToSize(c.w, c.h, false, tile);
                EXPECT_EQ(std::memcmp(sized->Bits(), expected.Bits(), size_t(c.w) * c.h * sizeof(TColor32)), 0);
            }
        }
    }
}

TEST_F(GfxMachineTest, TilingFillsWithCopies)
{
    TInBitmap tile;
    tile.SetSize(100, 40);
    tile.ClearWithColor(TColor32(0xFF101010u));
    tile.SetPixel(0, 0, kOpaqueRed);
    // With whole copies the size rounds up. 250 / 100 needs 3 copies, so the width is 300; 100 /
    // 40 needs 3, so the height is 120. The copy at (200, 80) shows its red corner.
    const auto whole = gfx.TileInBitmapToSize(250, 100, true, tile);
    EXPECT_EQ(whole->Width(), 300);
    EXPECT_EQ(whole->Height(), 120);
    EXPECT_EQ(whole->GetPixel(200, 80), kOpaqueRed);
    // Cut to 250 x 100, pixel (249, 99) is pixel (49, 19) of a copy, which is grey.
    const auto cut = gfx.TileInBitmapToSize(250, 100, false, tile);
    EXPECT_EQ(cut->Width(), 250);
    EXPECT_EQ(cut->Height(), 100);
    EXPECT_EQ(cut->GetPixel(200, 80), kOpaqueRed);
    EXPECT_EQ(cut->GetPixel(249, 99), TColor32(0xFF101010u));

    // Offsets: -30 mod 100 = -30, so copies start at -30, 70, 170.
    auto bitmap = std::make_unique<TInBitmap>();
    bitmap->Assign(&tile);
    // Down the picture, 50 % 40 = 10, so copies start at rows -30, 10 and 50. That gives red
    // corners at (70, 10) and (170, 50), and grey at (0, 0), which is pixel (30, 30) of the copy
    // at (-30, -30).
    gfx.TileInBitmap(bitmap, -30, 50, 100, 40, 200, 90);
    ASSERT_EQ(bitmap->Width(), 200);
    EXPECT_EQ(bitmap->GetPixel(70, 10), kOpaqueRed);
    EXPECT_EQ(bitmap->GetPixel(170, 50), kOpaqueRed);
    EXPECT_EQ(bitmap->GetPixel(0, 0), TColor32(0xFF101010u));
}

TEST_F(GfxMachineTest, ProbesReportLoadingAndSaving)
{
    // The command-line tool reports the same loads. A missing file with a 160 x 120 tile gives the
    // 156 x 66 message picture and no source.
    const QString missing = TestEnv::RunTool("pvtool", {"gfx-load", dir + "/photo.jpg", "--thumb", "160", "120"});
    EXPECT_TRUE(missing.contains("size 156x66\n")) << missing.toStdString();
    EXPECT_TRUE(missing.contains("source (none)\n")) << missing.toStdString();

    const QString jpeg = WriteJpeg(dir, 1280, 960);
    const QString thumb = TestEnv::RunTool("pvtool", {"gfx-load", jpeg, "--thumb", "160", "120", "--out", dir + "/t.png"});
    // 1280 x 960 at 1/4 gives 320 x 240, while the full size and quality 90 come from the file.
    EXPECT_TRUE(thumb.contains("size 320x240\npicture 1280x960\njpeg-width 1280\njpeg-height 960\njpeg-quality 90\n"))
        << thumb.toStdString();
    EXPECT_EQ(QImage(dir + "/t.png").size(), QSize(320, 240));

    // Format 2 writes ".JPG". After the resize to fit 640 x 640 the picture is no longer the
    // loaded file, so limit 95 is written rather than 90.
    const QString saved = TestEnv::RunTool("pvtool", {"gfx-save", jpeg, dir + "/s", "--format", "2", "--limit", "95",
                                                      "--resize", "640", "640"});
    EXPECT_TRUE(saved.contains("written " + dir + "/s.JPG\nquality 95\n")) << saved.toStdString();
    const QString gif = TestEnv::RunTool("pvtool", {"gfx-save", jpeg, dir + "/s.gif"});
    EXPECT_TRUE(gif.contains("asked: Pictavio cannot save files in the .GIF format.\nwritten (nothing)\n")) << gif.toStdString();

    // The quality reported is the one written.
    const QString low = TestEnv::RunTool("pvtool", {"gfx-save", jpeg, dir + "/low", "--format", "2", "--limit", "-5"});
    // Limit -5 is raised to 1, and identify reads 1 from the file as well.
    EXPECT_TRUE(low.contains("written " + dir + "/low.JPG\nquality 1\n")) << low.toStdString();
    EXPECT_EQ(RunProgram("identify", {"-format", "%Q", dir + "/low.JPG"}).trimmed(), "1");
    // Nothing to save is an error, never "written".
    for (const QStringList &extra : {QStringList{"--format", "0"}, QStringList{}}) {
        int code = 0;
        QString errors;
        // Resizing to 0 x 0 leaves an empty picture. With format 0, and with the format taken from
        // .bmp, the tool exits with 1, writes nothing and says why on its error output.
        const QString none = TestEnv::RunTool("pvtool", QStringList{"gfx-save", jpeg, dir + "/empty.bmp", "--resize", "0", "0"} + extra,
                                              &code, &errors);
        EXPECT_EQ(code, 1);
        EXPECT_FALSE(none.contains("written")) << none.toStdString();
        EXPECT_TRUE(errors.contains("error: The picture is empty: there is nothing to save.\n")) << errors.toStdString();
    }
    EXPECT_TRUE(QDir(dir).entryList({"empty*"}, QDir::Files).isEmpty());
}

// Full-size JPEGs of each colour space hold the pixels libjpeg's own djpeg
// writes, opaque: colour photos (baseline and progressive) decode straight
// into the 32-bit rows, grey ones through the JPEG object.
TEST_F(GfxMachineTest, FullSizeJpegsMatchDjpeg)
{
    // A temporary folder of its own, apart from the fixture's.
    const QString dir = TestEnv::MakeTempDir();
    int code = -1;
    // A swirled gradient gives smoothly varied colour. Neither 123 nor 77 is a multiple of 8 (15 *
    // 8 + 3 and 9 * 8 + 5), so edge blocks are compared too.
    const QString gradient = QStringLiteral("gradient:#203080-#f0c020");
    const struct {
        const char *name;
        QStringList extra;
    } cases[] = {{"colour.jpg", {}},
                 {"progressive.jpg", {"-interlace", "Plane"}},
                 {"subsampled.jpg", {"-sampling-factor", "2x2"}},
                 {"grey.jpg", {"-colorspace", "Gray"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir + "/" + c.name;
        // Each case adds its own options: none, plane interlace for a progressive file, 2x2
        // sampling, or grey.
        RunProgram("convert", QStringList{"-size", "123x77", gradient, "-swirl", "90"} + c.extra + QStringList{file}, &code);
        ASSERT_EQ(code, 0);
        const QString ppm = dir + "/" + c.name + ".ppm";
        // Run through sh so that djpeg's output can be sent to the file by redirection.
        RunProgram("sh", {"-c", QStringLiteral("djpeg -ppm '%1' > '%2'").arg(file, ppm)}, &code);
        ASSERT_EQ(code, 0);
        QImage expected(ppm);
        ASSERT_FALSE(expected.isNull());
        expected = expected.convertToFormat(QImage::Format_RGB32);
        // The shared machine rather than the fixture's, so thumbnail mode is switched off before
        // each load.
        TGfxMachine &gfx = GetGfxMachine();
        gfx.ThumbnailMode = false;
        gfx.LoadImage(file);
        // A message picture has no source name, so this shows the photo itself was loaded.
        ASSERT_EQ(gfx.SourceFileName, file) << "loaded, no message picture";
        ASSERT_TRUE(gfx.HasJpegQuality);
        const TInBitmap &work = *gfx.WorkBitmap();
        ASSERT_EQ(work.Width(), 123);
        ASSERT_EQ(work.Height(), 77);
        int wrong = 0;
        for (int y = 0; y < 77; ++y)
            for (int x = 0; x < 123; ++x)
                if (uint32_t(work.GetPixel(x, y)) != (expected.pixel(x, y) | 0xFF000000u)) ++wrong;
        EXPECT_EQ(wrong, 0);
    }
    // A damaged photo still never raises: the message picture says why.
    QFile::resize(dir + "/colour.jpg", 300);
    GetGfxMachine().LoadImage(dir + "/colour.jpg");
    // LoadImage must return without raising and leave a working bitmap.
    EXPECT_TRUE(GetGfxMachine().WorkBitmap() != nullptr);
}
