// Targa pictures: the three formats that can be written go out bottom-up and
// come back, top-down files load upright, and the formats Targa cannot hold
// are refused before anything is written.
#include "kits/pictures/TgaGraphic.h"

#include "kits/pictures/DcxGraphic.h"
#include "kits/pictures/EnGbm.h"
#include "kits/pictures/GraphicRegistry.h"
#include "platform/ui/Screen.h"
#include "tests/kits/pictures/GbmTestSupport.h"
#include "tests/kits/pictures/PictureTestUtil.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using PictureTest::ExpectMessage;

namespace {

std::unique_ptr<TTgaGraphic> AsTga(const TDibGraphic &src) { return CopyAs<TTgaGraphic>(src); }

// Reads a Targa picture from the given bytes, starting at the given offset into them.
std::unique_ptr<TTgaGraphic> LoadedTga(const QByteArray &file, int64_t position = 0)
{
    return LoadedFrom<TTgaGraphic>(file, position);
}

// An 18-byte header of an uncompressed true-colour file.
QByteArray TrueColourHeader(int w, int h, int depth, int descriptor)
{
    // Targa header fields in order: bytes 0 and 1 are zero (no image id, no colour map), byte 2 is
    // image type 2 (uncompressed true colour), bytes 3 to 11 are a zero colour-map spec and
    // origin, then width and height as little-endian 16-bit values, bits per pixel, and the
    // descriptor byte, whose bit 0x20 marks a top-down file; 12 + 2 + 2 + 2 = 18 bytes.
    return Bytes({0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}) + Le16(w) + Le16(h) + Bytes({depth, descriptor});
}

}

TEST(TgaGraphic, EightBitAndTrueColourGoOutBottomUpAndComeBack)
{
    const struct {
        TImageFormat saved, loaded;
        int type, depth;
    } cases[] = {{ifGray256, ifColor256, 1, 8}, {ifColor256, ifColor256, 1, 8}, {ifTrueColor, ifTrueColor, 2, 24}};
    for (const auto &c : cases) {
        const auto p = AsTga(*PictureTest::Pattern(7, 3, c.saved));
        const QByteArray file = SavedBytes(*p);
        EXPECT_EQ(file[2], char(c.type)) << int(c.saved);
        EXPECT_EQ(file[16], char(c.depth));
        EXPECT_EQ(file[17], 0) << "bottom-up";
        const int pixelBytes = c.depth / 8;
        // The first row in the file is the picture's bottom row.
        const QByteArray firstRow = file.mid(file.size() - 3 * 7 * pixelBytes, 7 * pixelBytes);
        EXPECT_EQ(firstRow, QByteArray(reinterpret_cast<const char *>(p->ScanLine(2)), 7 * pixelBytes));
        if (c.depth == 8) {
            // 18 header bytes, a 768-byte map of 256 three-byte entries, then one index byte per
            // pixel: 18 + 768 + 21 = 807.
            EXPECT_EQ(file.size(), 18 + 768 + 3 * 7);
        }

        const auto back = LoadedTga(file);
        EXPECT_EQ(back->ImageFormat(), c.loaded);
        EXPECT_EQ(PictureTest::Raw(*back), PictureTest::Raw(*p));
        // Raw compares stored values and ColourValues the colours they show, so a palette
        // reordered on loading still fails.
        EXPECT_EQ(PictureTest::ColourValues(*back), PictureTest::ColourValues(*p));
        EXPECT_EQ(back->XDpi(), Screen::PixelsPerInch()) << "Targa files carry no resolution";
    }
}

TEST(TgaGraphic, TopDownFilesLoadUprightAndAreSavedBottomUp)
{
    // 2 x 2, top row red then green, bottom row blue then white.
    const QByteArray rows = Bytes({0, 0, 255, 0, 255, 0}) + Bytes({255, 0, 0, 255, 255, 255});
    // Descriptor 0x20 makes the first stored row the top row; pixels are stored blue, green, red,
    // so {0, 0, 255} is red.
    const auto p = LoadedTga(TrueColourHeader(2, 2, 24, 0x20) + rows);
    EXPECT_EQ(p->Pixels(0, 0), MakeRgb(255, 0, 0));
    EXPECT_EQ(p->Pixels(1, 0), MakeRgb(0, 255, 0));
    EXPECT_EQ(p->Pixels(0, 1), MakeRgb(0, 0, 255));
    EXPECT_EQ(p->Pixels(1, 1), MakeRgb(255, 255, 255));
    const QByteArray saved = SavedBytes(*p);
    // Saving always writes descriptor 0 and puts the bottom row first, so the two 6-byte rows come
    // out swapped.
    EXPECT_EQ(saved, TrueColourHeader(2, 2, 24, 0) + rows.mid(6) + rows.left(6));

    // A 16-bit pixel 0x7FFF is (248, 248, 248).
    const auto sixteen = LoadedTga(TrueColourHeader(1, 1, 16, 0) + Le16(0x7FFF));
    // All three 5-bit fields of 0x7FFF are 31, and 31 shifted left by 3 is 248; the low three bits
    // stay zero.
    EXPECT_EQ(sixteen->Pixels(0, 0), MakeRgb(248, 248, 248));
}

TEST(TgaGraphic, OneFilePerStreamWhereverItStarts)
{
    const auto p = AsTga(*PictureTest::Pattern(6, 4, ifTrueColor));
    const QByteArray file = SavedBytes(*p);
    TMemoryStream s(QByteArray("prefix") + file);
    // Loading starts at the stream's position, past the 6-byte prefix.
    s.SetPosition(6);
    TTgaGraphic back;
    // Frame settings belong to multi-image formats.
    back.SetLoadAllImages(true);
    back.SetImageIndex(3);
    back.LoadFromStream(s);
    // A frame count of 0 shows that the frame settings were ignored.
    EXPECT_EQ(back.FrameCount(), 0);
    EXPECT_EQ(PictureTest::Raw(back), PictureTest::Raw(*p));

    // 30 bytes leave 12 after the 18-byte header, far short of the 6 × 4 × 3 = 72 the picture
    // needs.
    ExpectMessage<EGbmError>([&] { LoadedTga(file.left(30)); },
                             "The file is too short for its picture (6 x 4 pixels in 12 bytes).");
    // Ten bytes do not hold the whole 18-byte header.
    ExpectMessage<EGbmError>([&] { LoadedTga(file.left(10)); }, "gbm_read_header failed.");
}

TEST(TgaGraphic, FormatsTargaCannotHoldAreRefusedBeforeWriting)
{
    for (TImageFormat f : {ifBlackWhite, ifGray16, ifColor16}) {
        const auto p = AsTga(*PictureTest::Pattern(3, 3, f));
        TMemoryStream s;
        ExpectMessage<ETgaError>([&] { p->SaveToStream(s); }, "TARGA image must be true color or 8 bit with palette");
        // An empty stream shows the format check runs before the first byte is written.
        EXPECT_EQ(s.Size(), 0) << int(f);
    }
}

TEST(TgaGraphic, RegisteredForTgaVstAndAfi)
{
    const struct {
        const char *ext, *description;
    } expected[] = {{"TGA", "Truevision Targa"}, {"VST", "Truevision Vista"}, {"AFI", "Truevision Targa"}};
    const std::vector<TKitFormat> formats = GraphicFormats();
    for (const auto &e : expected) {
        EXPECT_EQ(GetGraphicClass(QStringLiteral("x.") + e.ext), &TTgaGraphic::StaticClass()) << e.ext;
        const auto it = std::find_if(formats.begin(), formats.end(), [&](const TKitFormat &f) { return f.Extension == e.ext; });
        ASSERT_NE(it, formats.end()) << e.ext;
        EXPECT_EQ(it->Description, e.description);
    }
    // The kit's fixed order among the classes of the codec module.
    std::vector<QString> ours;
    // Formats keep registration order, so filtering them to these three classes gives their
    // relative order.
    for (const TKitFormat &f : formats)
        if (f.Class == &TPcxGraphic::StaticClass() || f.Class == &TDcxGraphic::StaticClass() ||
            f.Class == &TTgaGraphic::StaticClass())
            ours.push_back(f.Extension);
    EXPECT_EQ(ours, (std::vector<QString>{"PCX", "PCC", "DCX", "TGA", "VST", "AFI"}));
}

TEST(TgaGraphic, ImageMagickAgreesBothWays)
{
    // Each fixture has a companion .ppm of ImageMagick's decoding, covering colour maps, grey, 16,
    // 24 and 32 bits, RLE and a top-down file.
    for (const char *file : {"im_8map.tga", "im_8map_rle.tga", "im_grey.tga", "im_grey_rle.tga", "im_16.tga",
                             "im_24.tga", "im_24_rle.tga", "im_32.tga", "im_24_topdown.tga"}) {
        const QString path = FixturePath(QString::fromLatin1(file));
        TTgaGraphic p;
        p.LoadFromFile(path);
        EXPECT_EQ(AsImageMagickSees(file, ToRgb(p)), ParsePpm(TestEnv::ReadFile(path + ".ppm"))) << file;
    }
    const QString dir = TestEnv::MakeTempDir();
    for (TImageFormat f : {ifGray256, ifColor256, ifTrueColor}) {
        // The odd 37-pixel width gives rows whose byte counts are not multiples of four.
        const auto p = AsTga(*PictureTest::Pattern(37, 9, f));
        const QString path = dir + QStringLiteral("/w%1.tga").arg(int(f));
        p->SaveToFile(path);
        EXPECT_EQ(ImageMagickPixels(path), ToRgb(*p)) << int(f);
    }
}
