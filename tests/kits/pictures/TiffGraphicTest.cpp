// TTiffGraphic: the committed fixtures of every compression and layout
// against ImageMagick's decoding of them, pages, round trips of every format
// and compression, the tags it writes, and its failures.
#include "tests/kits/pictures/PictureFileTestSupport.h"
#include "tests/kits/pictures/PictureTestUtil.h"

#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/TiffGraphic.h"
#include "kits/pictures/ZizarereError.h"
#include "platform/base/Clock.h"
#include "platform/base/Streams.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>

using PictureTest::ExpectMessage;

namespace {

QString Fixture(const QString &name) { return FixturePath(QStringLiteral("tiff/") + name); }

RgbPicture Decoded(const QString &ppm) { return ParsePpm(TestEnv::ReadFile(Fixture(ppm))); }

std::unique_ptr<TTiffGraphic> LoadTiff(const QString &path)
{
    std::unique_ptr<TDibGraphic> p = LoadThroughRegistry(path);
    EXPECT_EQ(p->ClassName(), "TTiffGraphic");
    return std::unique_ptr<TTiffGraphic>(static_cast<TTiffGraphic *>(p.release()));
}

std::unique_ptr<TTiffGraphic> LoadTiff(TStream &s, int page = 1)
{
    auto p = std::make_unique<TTiffGraphic>();
    p->SetImageIndex(page);
    p->LoadFromStream(s);
    return p;
}

// A TIFF file written through libtiff with the tags the caller sets and the
// rows it gives (one byte per pixel of an 8-bit page).
QByteArray WrittenByLibtiff(int width, const std::vector<std::vector<uint8_t>> &rows,
                            const std::function<void(TIFF *)> &tags)
{
    const QString path = TestEnv::MakeTempDir() + "/made.tif";
    TIFF *tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
    EXPECT_TRUE(tif);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(rows.size()));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    tags(tif);
    for (size_t y = 0; y < rows.size(); ++y) {
        std::vector<uint8_t> row = rows[y];
        TIFFWriteScanline(tif, row.data(), uint32_t(y), 0);
    }
    TIFFClose(tif);
    return TestEnv::ReadFile(path);
}

struct FixtureCase {
    const char *File;
    TImageFormat Format;
    TTiffCompression Compression;
    int Tolerance; // lossy files: the largest difference to ImageMagick's decoding
};

// Min-is-white files are read by strips, tiles (libtiff's RGBA reader) and
// JPEG (the same reader): each shows what ImageMagick shows, so no road
// inverts twice. Fax pages stored min-is-black are not inverted; Group 3
// without T4Options is one-dimensional. Alpha is composed over black on the
// strip and the tile road. Orientations 2 to 8, over every road, show what
// ImageMagick shows once it turns the page upright.
const FixtureCase kFixtures[] = {
    {"bw_g4_black.tif", ifBlackWhite, tcGroup4, 0},
    {"bw_g3_black.tif", ifBlackWhite, tcGroup3_1D, 0},
    {"rgba_alpha.tif", ifTrueColor, tcNone, 1},
    {"rgba_alpha_tiled.tif", ifTrueColor, tcNone, 1},
    {"grey_o2.tif", ifGray256, tcNone, 0},
    {"bw_g4_o3.tif", ifBlackWhite, tcGroup4, 0},
    {"palette_o4.tif", ifColor256, tcPackbits, 0},
    {"rgb_o5.tif", ifTrueColor, tcNone, 0},
    {"bw_g4_o6.tif", ifBlackWhite, tcGroup4, 0},
    {"rgb_tiled_o7.tif", ifTrueColor, tcNone, 0},
    {"grey_white_o8.tif", ifGray256, tcPackbits, 0},
    {"bw_none.tif", ifBlackWhite, tcNone, 0},
    {"bw_packbits.tif", ifBlackWhite, tcPackbits, 0},
    {"bw_g3.tif", ifBlackWhite, tcGroup3_1D, 0},
    {"bw_g3_2d.tif", ifBlackWhite, tcGroup3_2D, 0},
    {"bw_g4.tif", ifBlackWhite, tcGroup4, 0},
    {"bw_zip.tif", ifBlackWhite, tcZLib, 0},
    {"bw_tiled.tif", ifBlackWhite, tcNone, 0},
    {"grey.tif", ifGray256, tcNone, 0},
    {"grey_white.tif", ifGray256, tcNone, 0},
    {"grey_white_tiled.tif", ifGray256, tcNone, 0},
    {"grey_white_jpeg.tif", ifGray256, tcJPEG, 1},
    {"grey16.tif", ifTrueColor, tcNone, 1},
    {"rgb_none.tif", ifTrueColor, tcNone, 0},
    {"rgb_packbits.tif", ifTrueColor, tcPackbits, 0},
    {"rgb_zip.tif", ifTrueColor, tcZLib, 0},
    {"rgb_jpeg.tif", ifTrueColor, tcJPEG, 1},
    {"rgb_tiled.tif", ifTrueColor, tcNone, 0},
    {"rgba.tif", ifTrueColor, tcNone, 0},
    {"palette.tif", ifColor256, tcNone, 0},
};

}

TEST(TiffGraphic, RegisteredForTifAndTiff)
{
    for (const char *name : {"scan.tif", "SCAN.TIFF"}) EXPECT_EQ(GetGraphicClass(name), &TTiffGraphic::StaticClass());
    QStringList tiff;
    for (const TKitFormat &f : GraphicFormats())
        if (f.Class == &TTiffGraphic::StaticClass()) tiff << f.Extension + " " + f.Description;
    EXPECT_EQ(tiff, QStringList({"TIF TIFF file", "TIFF TIFF file"}));
    // The kit's first registrations, ahead of every other format.
    EXPECT_EQ(GraphicFormats().front().Extension, "TIF");
}

TEST(TiffGraphic, FixturesLoadWithTheirFormatCompressionAndPixels)
{
    for (const FixtureCase &c : kFixtures) {
        SCOPED_TRACE(c.File);
        const std::unique_ptr<TTiffGraphic> p = LoadTiff(Fixture(c.File));
        EXPECT_EQ(p->ImageFormat(), c.Format);
        EXPECT_EQ(p->Compression(), c.Compression);
        const int diff = MaxDifference(ToRgb(*p), Decoded(QString::fromLatin1(c.File) + ".ppm"));
        EXPECT_GE(diff, 0);
        EXPECT_LE(diff, c.Tolerance);
    }
}

// One rule for alpha whichever road reads the page: the striped and the
// tiled copy of one picture give the same pixels.
TEST(TiffGraphic, AlphaIsComposedAlikeOnStripsAndTiles)
{
    const RgbPicture striped = ToRgb(*LoadTiff(Fixture("rgba_alpha.tif")));
    EXPECT_EQ(striped, ToRgb(*LoadTiff(Fixture("rgba_alpha_tiled.tif"))));
    // Some pixels are half covered: the rule is seen at work.
    EXPECT_NE(striped, Decoded("rgba.tif.ppm"));
}

// A quarter-turned page trades its resolutions between the axes.
TEST(TiffGraphic, TransposedPageSwapsItsResolutions)
{
    TMemoryStream written(WrittenByLibtiff(2, {{0, 1}, {2, 3}, {4, 5}}, [](TIFF *tif) {
        TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_RIGHTTOP);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0f);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, 100.0f);
    }));
    const std::unique_ptr<TTiffGraphic> turned = LoadTiff(written);
    ASSERT_EQ(turned->Width(), 3);
    ASSERT_EQ(turned->Height(), 2);
    // Turned clockwise: the stored first column is the top row, read from
    // the bottom of the stored page up.
    EXPECT_EQ(PictureTest::Raw(*turned), (std::vector<uint32_t>{4, 2, 0, 5, 3, 1}));
    EXPECT_EQ(turned->XDpi(), 100);
    EXPECT_EQ(turned->YDpi(), 300);
    EXPECT_EQ(turned->Compression(), tcNone);
}

// BitsPerSample left out means one bit, as libtiff and ImageMagick read it.
TEST(TiffGraphic, FileWithoutBitsPerSampleIsBilevel)
{
    const int w = 13, h = 3;
    const QByteArray pixels = Bytes({0xF0, 0x08, 0x0F, 0xF0, 0xAA, 0x50});
    const uint32_t ifd = 8 + uint32_t(pixels.size());
    auto entry = [](int tag, int type, int value) {
        return Le16(tag) + Le16(type) + Le32(1) + (type == 3 ? Le16(value) + Le16(0) : Le32(value));
    };
    const QByteArray file = Bytes({'I', 'I', 42, 0}) + Le32(ifd) + pixels + Le16(6) + entry(256, 3, w) +
                            entry(257, 3, h) + entry(259, 3, 1) + entry(262, 3, PHOTOMETRIC_MINISBLACK) +
                            entry(273, 4, 8) + entry(279, 4, int(pixels.size())) + Le32(0);
    const QString path = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/nobits.tif", file);
    const std::unique_ptr<TTiffGraphic> p = LoadTiff(path);
    EXPECT_EQ(p->ImageFormat(), ifBlackWhite);
    EXPECT_EQ(ToRgb(*p), ImageMagickPixels(path));
}

// A one-bit picture keeps its two colours: fax codes for black and white
// only, a palette under PackBits for any other two colours, whatever
// compression was asked for (the property keeps it). ImageMagick reads the
// files as the picture shows.
TEST(TiffGraphic, OneBitPicturesKeepTheirColours)
{
    const TPicColor white = MakeRgb(255, 255, 255), black = MakeRgb(0, 0, 0), red = MakeRgb(200, 0, 0);
    const struct {
        TPicColor First, Second;
        TTiffCompression Compression;
        uint16_t Photometric, Tag;
    } cases[] = {
        {white, black, tcNone, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE},
        {white, red, tcPackbits, PHOTOMETRIC_PALETTE, COMPRESSION_PACKBITS},
        {black, white, tcZLib, PHOTOMETRIC_MINISBLACK, COMPRESSION_DEFLATE},
        {white, black, tcGroup4, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4},
        {black, white, tcGroup4, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4},
        {black, white, tcGroup3_1D, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX3},
        {white, red, tcGroup4, PHOTOMETRIC_PALETTE, COMPRESSION_PACKBITS},
        {red, white, tcGroup3_2D, PHOTOMETRIC_PALETTE, COMPRESSION_PACKBITS},
        {black, red, tcGroup3_1D, PHOTOMETRIC_PALETTE, COMPRESSION_PACKBITS},
    };
    const QString dir = TestEnv::MakeTempDir();
    for (const auto &c : cases) {
        SCOPED_TRACE(TiffCompressionName(c.Compression).toStdString() + " " + std::to_string(c.First) + "/" +
                     std::to_string(c.Second));
        TTiffGraphic p;
        p.Assign(*PictureTest::TwoColours(11, 3, c.First, c.Second));
        p.SetCompression(c.Compression);
        const QString path = dir + "/one.tif";
        p.SaveToFile(path);
        EXPECT_EQ(p.Compression(), c.Compression);
        TMemoryStream m(TestEnv::ReadFile(path));
        uint16_t photometric = 0, tag = 0;
        const std::unique_ptr<TiffStream::THandle> tif = TiffStream::Open(m, "r");
        ASSERT_TRUE(TIFFGetField(*tif, TIFFTAG_PHOTOMETRIC, &photometric));
        ASSERT_TRUE(TIFFGetField(*tif, TIFFTAG_COMPRESSION, &tag));
        EXPECT_EQ(photometric, c.Photometric);
        EXPECT_EQ(tag, c.Tag);

        const RgbPicture shown = ToRgb(p);
        EXPECT_EQ(ImageMagickPixels(path), shown);
        EXPECT_EQ(ToRgb(*LoadTiff(path)), shown);
    }
}

TEST(TiffGraphic, StripHeightsComeFromTheFile)
{
    EXPECT_EQ(LoadTiff(Fixture("rgb_packbits.tif"))->RowsPerStrip, 5);
    EXPECT_EQ(LoadTiff(Fixture("grey_white_jpeg.tif"))->RowsPerStrip, 8);
}

// A single strip taller than 16 rows and no RowsPerStrip tag: libtiff's
// default (the whole page) reads every row once.
TEST(TiffGraphic, FileWithoutRowsPerStripReadsEveryRow)
{
    const int w = 3, h = 40;
    QByteArray pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels.append(char(y * 6 + x));
    const uint32_t ifd = 8 + uint32_t(pixels.size());
    auto entry = [](int tag, int type, int value) {
        return Le16(tag) + Le16(type) + Le32(1) + (type == 3 ? Le16(value) + Le16(0) : Le32(value));
    };
    const QByteArray file = Bytes({'I', 'I', 42, 0}) + Le32(ifd) + pixels + Le16(7) + entry(256, 3, w) +
                            entry(257, 3, h) + entry(258, 3, 8) + entry(259, 3, 1) + entry(262, 3, 1) +
                            entry(273, 4, 8) + entry(279, 4, w * h) + Le32(0);
    ASSERT_EQ(uint32_t(file.indexOf(Le16(7) + Le16(256))), ifd);

    TMemoryStream s(file);
    const std::unique_ptr<TTiffGraphic> p = LoadTiff(s);
    ASSERT_EQ(p->ImageFormat(), ifGray256);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(p->PaletteIndex(x, y), y * 6 + x) << x << "," << y;
    EXPECT_GT(p->RowsPerStrip, h);
}

TEST(TiffGraphic, PagesOfAFourPageFile)
{
    TFileStream s(Fixture("pages4.tif"), fmOpenRead);
    TTiffGraphic counter;
    EXPECT_EQ(counter.GetImageCount(s), 4);

    s.SetPosition(0);
    const std::unique_ptr<TTiffGraphic> third = LoadTiff(s, 3);
    EXPECT_EQ(MaxDifference(ToRgb(*third), Decoded("pages4.tif.page2.ppm")), 0);

    s.SetPosition(0);
    TTiffGraphic all;
    all.SetLoadAllImages(true);
    all.LoadFromStream(s);
    ASSERT_EQ(all.FrameCount(), 4);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(all.Frames(n).Width(), 10 + n);
        EXPECT_EQ(all.Frames(n).Height(), 5 + 2 * n);
    }
    EXPECT_EQ(all.Width(), 11);

    s.SetPosition(0);
    ExpectMessage<ETiffError>([&] { LoadTiff(s, 5); }, "ETiffError TIFFSetDirectory");
}

namespace {

// A file whose reads are counted.
class TCountingFileStream : public TFileStream {
public:
    using TFileStream::TFileStream;
    int64_t Read(void *buffer, int64_t count) override
    {
        const int64_t got = TFileStream::Read(buffer, count);
        BytesRead += got > 0 ? got : 0;
        return got;
    }
    int64_t BytesRead = 0;
};

}

// All pages of a file are read in one pass over it, not one per page.
TEST(TiffGraphic, AllPagesReadTheFileOnce)
{
    const QString path = TestEnv::MakeTempDir() + "/pages.tif";
    {
        TMemoryStream file;
        TTiffGraphic page;
        for (int n = 1; n <= 30; ++n) {
            page.Assign(*PictureTest::Filled(n, 2, ifGray256, MakeRgb(n, n, n)));
            page.AppendImage(file);
        }
        TestEnv::WriteFile(path, file.Data());
    }
    TCountingFileStream s(path, fmOpenRead);
    TTiffGraphic all;
    all.SetLoadAllImages(true);
    all.LoadFromStream(s);
    ASSERT_EQ(all.FrameCount(), 30);
    EXPECT_EQ(all.Frames(30).Width(), 30);
    EXPECT_EQ(all.Frames(17).PaletteIndex(0, 1), 17);
    EXPECT_LE(s.BytesRead, s.Size());
}

// A page is read where it lies in the file, also in a file that starts
// inside a larger one: counting the pages or loading a small page takes a
// small part of a large file, never a copy of all of it.
TEST(TiffGraphic, APageIsReadFromTheFileNotFromACopy)
{
    const auto small = PictureTest::Pattern(3, 2, ifGray256), last = PictureTest::Pattern(2, 2, ifColor16);
    const auto large = PictureTest::Pattern(1500, 1000, ifTrueColor);
    TMemoryStream file;
    for (const TDibGraphic *page : {small.get(), large.get(), last.get()}) {
        TTiffGraphic t;
        t.Assign(*page);
        t.SetCompression(tcNone);
        t.AppendImage(file);
    }
    const QByteArray prefix(1000, 'x');
    const QString path = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/large.tif", prefix + file.Data());

    TCountingFileStream s(path, fmOpenRead);
    auto from = [&s, &prefix] {
        s.SetPosition(prefix.size());
        s.BytesRead = 0;
    };
    from();
    EXPECT_EQ(TTiffGraphic().GetImageCount(s), 3);
    EXPECT_LT(s.BytesRead, 10000);
    for (const auto &[index, page] : {std::pair{1, small.get()}, std::pair{3, last.get()}}) {
        from();
        EXPECT_EQ(PictureTest::Raw(*LoadTiff(s, index)), PictureTest::Raw(*page)) << index;
        EXPECT_LT(s.BytesRead, 10000) << index;
    }
    from();
    EXPECT_EQ(PictureTest::Raw(*LoadTiff(s, 2)), PictureTest::Raw(*large));
    EXPECT_GE(s.BytesRead, 1500 * 1000 * 3);
    EXPECT_LT(s.BytesRead, 1500 * 1000 * 3 + 10000);
}

TEST(TiffGraphic, AppendAddsAPage)
{
    TMemoryStream file(TestEnv::ReadFile(Fixture("pages4.tif")));
    const auto added = PictureTest::Pattern(9, 4, ifColor16);
    TTiffGraphic page;
    page.Assign(*added);
    page.AppendImage(file);

    TTiffGraphic counter;
    file.SetPosition(0);
    EXPECT_EQ(counter.GetImageCount(file), 5);
    file.SetPosition(0);
    const std::unique_ptr<TTiffGraphic> fifth = LoadTiff(file, 5);
    EXPECT_EQ(fifth->ImageFormat(), ifColor16);
    EXPECT_EQ(PictureTest::Raw(*fifth), PictureTest::Raw(*added));
    file.SetPosition(0);
    EXPECT_EQ(MaxDifference(ToRgb(*LoadTiff(file, 3)), Decoded("pages4.tif.page2.ppm")), 0);

    // An empty stream gets a file of one page.
    TMemoryStream empty;
    page.AppendImage(empty);
    empty.SetPosition(0);
    EXPECT_EQ(counter.GetImageCount(empty), 1);
    empty.SetPosition(0);
    EXPECT_EQ(PictureTest::Raw(*LoadTiff(empty)), PictureTest::Raw(*added));
}

// Every format with every compression it allows: saved and read back, the
// same format, compression and pixels (JPEG within its loss).
TEST(TiffGraphic, EveryFormatAndCompressionRoundTrips)
{
    for (TImageFormat f : PictureTest::kAllFormats) {
        for (int c = tcNone; c <= tcJPEG; ++c) {
            const auto compression = static_cast<TTiffCompression>(c);
            if (!TiffCompressionAllowed(compression, f)) continue;
            SCOPED_TRACE(ImageFormatName(f).toStdString() + " " + TiffCompressionName(c).toStdString());
            TTiffGraphic p;
            p.Assign(*PictureTest::Pattern(21, 11, f));
            p.SetXDpi(300);
            p.SetYDpi(150);
            p.SetCompression(compression);
            TMemoryStream m(SavedBytes(p));
            const std::unique_ptr<TTiffGraphic> back = LoadTiff(m);
            EXPECT_EQ(back->ImageFormat(), f);
            EXPECT_EQ(back->Compression(), compression);
            EXPECT_EQ(back->XDpi(), 300);
            EXPECT_EQ(back->YDpi(), 150);
            if (compression == tcJPEG) EXPECT_LE(MaxDifference(ToRgb(*back), ToRgb(p)), 24);
            else EXPECT_EQ(PictureTest::Raw(*back), PictureTest::Raw(p));
        }
    }
}

TEST(TiffGraphic, CompressionFollowsTheFormat)
{
    TTiffGraphic p;
    EXPECT_EQ(p.Compression(), tcNone);
    p.NewImage(4, 4, ifBlackWhite, nullptr, 0, 0);
    EXPECT_EQ(p.Compression(), tcGroup4);
    p.NewImage(4, 4, ifColor256, nullptr, 0, 0);
    EXPECT_EQ(p.Compression(), tcPackbits);
    ExpectMessage<EZizarereError>([&] { p.SetCompression(tcJPEG); },
                                  "JPEG compression not supported with 256 color images");
    ExpectMessage<EZizarereError>([&] { p.SetCompression(tcGroup3_2D); },
                                  "CCITT Group 3, 2D compression not supported with 256 color images");
    EXPECT_EQ(p.Compression(), tcPackbits);

    // Assign keeps the compression NewImage chose and takes the strip height.
    TTiffGraphic source;
    source.NewImage(4, 4, ifBlackWhite, nullptr, 0, 0);
    source.SetCompression(tcZLib);
    source.RowsPerStrip = 3;
    TTiffGraphic copy;
    copy.Assign(source);
    EXPECT_EQ(copy.Compression(), tcGroup4);
    EXPECT_EQ(copy.RowsPerStrip, 3);

    EXPECT_EQ(TiffCompressionName(tcZLib), "ZLib");
    EXPECT_EQ(TiffCompressionName(7), "");
}

// A fax page saved again: Group 4, min-is-white, the same pixels; libtiff's
// own tiffinfo agrees.
TEST(TiffGraphic, Group4PageSurvivesSavingAndTiffinfoAgrees)
{
    const std::unique_ptr<TTiffGraphic> page = LoadTiff(Fixture("bw_g4.tif"));
    const QString out = TestEnv::MakeTempDir() + "/again.tif";
    page->SaveToFile(out);
    const std::unique_ptr<TTiffGraphic> back = LoadTiff(out);
    EXPECT_EQ(back->Compression(), tcGroup4);
    EXPECT_EQ(PictureTest::Raw(*back), PictureTest::Raw(*page));
    EXPECT_EQ(ToRgb(*back), Decoded("bw_g4.tif.ppm"));

    const QString info = RunProgram("tiffinfo", {out});
    EXPECT_TRUE(info.contains("Compression Scheme: CCITT Group 4")) << info.toStdString();
    EXPECT_TRUE(info.contains("Photometric Interpretation: min-is-white")) << info.toStdString();
    EXPECT_TRUE(info.contains("Software: Zizarere Image Library")) << info.toStdString();
}

TEST(TiffGraphic, DateStampIsATiffDateTime)
{
    TFakeClock clock;
    clock.SetNow(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
    ClockOverride guard(clock);
    TTiffGraphic p;
    p.Assign(*PictureTest::Pattern(5, 5, ifGray256));
    TMemoryStream m(SavedBytes(p));
    const auto handle = TiffStream::Open(m, "r");
    const char *stamp = nullptr;
    ASSERT_TRUE(TIFFGetField(*handle, TIFFTAG_DATETIME, &stamp));
    EXPECT_STREQ(stamp, "2024:03:05 07:08:09");
}

TEST(TiffGraphic, ColourMapsOfEightAndSixteenBitValues)
{
    auto palette = [](std::vector<uint16_t> r, std::vector<uint16_t> g, std::vector<uint16_t> b) {
        r.resize(256);
        g.resize(256);
        b.resize(256);
        return WrittenByLibtiff(2, {{0, 1}}, [=](TIFF *tif) mutable {
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
            TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
        });
    };
    TMemoryStream eight(palette({10, 255}, {20, 0}, {30, 128}));
    const std::unique_ptr<TTiffGraphic> a = LoadTiff(eight);
    EXPECT_EQ(a->ImageFormat(), ifColor256);
    EXPECT_EQ(a->Pixels(0, 0), MakeRgb(10, 20, 30));
    EXPECT_EQ(a->Pixels(1, 0), MakeRgb(255, 0, 128));

    TMemoryStream sixteen(palette({65535, 256}, {0, 32896}, {257, 65535}));
    const std::unique_ptr<TTiffGraphic> b = LoadTiff(sixteen);
    EXPECT_EQ(b->Pixels(0, 0), MakeRgb(255, 0, 1));
    EXPECT_EQ(b->Pixels(1, 0), MakeRgb(0, 128, 255));
}

TEST(TiffGraphic, ResolutionUnits)
{
    struct Case {
        int Unit; // 0: no ResolutionUnit tag
        float X, Y;
        int XDpi, YDpi;
    };
    const Case cases[] = {{0, 300, 200, 300, 200}, {RESUNIT_INCH, 72, 96, 72, 96},
                          {RESUNIT_CENTIMETER, 300, 100, 762, 254}, {RESUNIT_NONE, 10, 10, 25, 25},
                          {RESUNIT_INCH, 1e9f, 0, 96, 96}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Unit);
        TMemoryStream s(WrittenByLibtiff(1, {{0}}, [&](TIFF *tif) {
            if (c.Unit) TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, c.Unit);
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, c.X);
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, c.Y);
        }));
        const std::unique_ptr<TTiffGraphic> p = LoadTiff(s);
        EXPECT_EQ(p->XDpi(), c.XDpi);
        EXPECT_EQ(p->YDpi(), c.YDpi);
    }
}

// A TIFF file inside a larger stream: read from where it starts, written at
// the stream's position, the bytes before it kept.
TEST(TiffGraphic, FileInsideALargerStream)
{
    const QByteArray prefix(100, 'x');
    TMemoryStream s(prefix + TestEnv::ReadFile(Fixture("pages4.tif")));
    s.SetPosition(100);
    TTiffGraphic p;
    EXPECT_EQ(p.GetImageCount(s), 4);
    s.SetPosition(100);
    p.SetLoadAllImages(true);
    p.LoadFromStream(s);
    EXPECT_EQ(p.FrameCount(), 4);
    s.SetPosition(100);
    EXPECT_EQ(MaxDifference(ToRgb(*LoadTiff(s, 3)), Decoded("pages4.tif.page2.ppm")), 0);

    TMemoryStream out;
    out.WriteBytes("head");
    const auto picture = PictureTest::Pattern(7, 3, ifTrueColor);
    TTiffGraphic t;
    t.Assign(*picture);
    t.SaveToStream(out);
    EXPECT_TRUE(out.Data().startsWith("headII*"));
    out.SetPosition(4);
    EXPECT_EQ(PictureTest::Raw(*LoadTiff(out)), PictureTest::Raw(*picture));
}

TEST(TiffGraphic, Failures)
{
    ExpectMessage<EZizarereError>([] { LoadTiff(Fixture("rgb_lzw.tif")); }, "LZW compression not supported");

    TMemoryStream garbage(QByteArray("this is not a TIFF file at all"));
    ExpectMessage<ETiffError>([&] { LoadTiff(garbage); }, "ETiffError TIFFOpen");
    TMemoryStream empty;
    ExpectMessage<ETiffError>([&] { TTiffGraphic().GetImageCount(empty); }, "ETiffError TIFFOpen");

    // A JPEG strip that is no JPEG: an error, not a black picture.
    QByteArray jpeg = TestEnv::ReadFile(Fixture("rgb_jpeg.tif"));
    {
        TMemoryStream m(jpeg);
        const auto handle = TiffStream::Open(m, "r");
        uint64_t *offsets = nullptr;
        ASSERT_TRUE(TIFFGetField(*handle, TIFFTAG_STRIPOFFSETS, &offsets));
        jpeg[qsizetype(offsets[0])] = 0;
        jpeg[qsizetype(offsets[0]) + 1] = 0;
    }
    TMemoryStream broken(jpeg);
    ExpectMessage<ETiffError>([&] { LoadTiff(broken); }, "ETiffError TIFFReadRGBAImage");

    // Unknown compression tags are named.
    TMemoryStream lzma(WrittenByLibtiff(1, {{0}}, [](TIFF *tif) { TIFFSetField(tif, TIFFTAG_COMPRESSION, 34925); }));
    ExpectMessage<ETiffError>([&] { LoadTiff(lzma); }, "Unsupported compression tag, 34925");

    // A stream that takes too little: the write failure, not a broken file.
    TTiffGraphic p;
    p.Assign(*PictureTest::Pattern(40, 40, ifTrueColor));
    TShortStream shortStream(100);
    ExpectMessage<EWriteError>([&] { p.SaveToStream(shortStream); }, "Stream write error");
}
