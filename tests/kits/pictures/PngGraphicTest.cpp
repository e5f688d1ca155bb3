// TPngGraphic: files built chunk by chunk for each colour type, depth and
// ancillary chunk the reader handles, the chunks a save writes, round trips
// of every format, and the failures and warnings.
#include "tests/kits/pictures/PictureFileTestSupport.h"
#include "tests/kits/pictures/PictureTestUtil.h"

#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/PngChunks.h"
#include "kits/pictures/PngGraphic.h"
#include "kits/pictures/ZizarereError.h"
#include "platform/base/Streams.h"
#include "platform/ui/Screen.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using PictureTest::ExpectMessage;

namespace {

QByteArray Rgb(std::initializer_list<int> v) { return Bytes(v); }

std::unique_ptr<TPngGraphic> LoadPng(const QByteArray &file, const std::function<void(TPngGraphic &)> &setup = {})
{
    auto p = std::make_unique<TPngGraphic>();
    if (setup) setup(*p);
    TMemoryStream s(file);
    p->LoadFromStream(s);
    return p;
}

// sRGB keeps libpng from correcting the gamma, so samples stay as stored.
const TChunks kSrgb = {{"sRGB", QByteArray(1, '\0')}};

}

TEST(PngGraphic, RegisteredForPng)
{
    EXPECT_EQ(GetGraphicClass("Photo.Png"), &TPngGraphic::StaticClass());
    QStringList png;
    for (const TKitFormat &f : GraphicFormats())
        if (f.Class == &TPngGraphic::StaticClass()) png << f.Extension + " " + f.Description;
    EXPECT_EQ(png, QStringList({"PNG Portable Network Graphic"}));
}

// An RGBA picture with a white bKGD: a transparent pixel shows white, an
// opaque one its colour; told to ignore the file's background, the
// picture's own BackgroundColor shows.
TEST(PngGraphic, TransparencyIsComposedOverTheBackground)
{
    const QByteArray rgba = Rgb({200, 100, 50, 255, 1, 2, 3, 0});
    TChunks chunks = kSrgb;
    chunks.push_back({"bKGD", Bytes({0, 255, 0, 255, 0, 255})});
    const QByteArray file = MakePng(2, 1, 8, 6, {rgba}, chunks);

    const auto overWhite = LoadPng(file);
    EXPECT_EQ(overWhite->ImageFormat(), ifTrueColor);
    EXPECT_EQ(overWhite->Pixels(0, 0), MakeRgb(200, 100, 50));
    EXPECT_EQ(overWhite->Pixels(1, 0), MakeRgb(255, 255, 255));

    const auto overOwn = LoadPng(file, [](TPngGraphic &p) {
        p.IgnoreFileBackground = true;
        p.BackgroundColor = MakeRgb(10, 20, 30);
    });
    EXPECT_EQ(overOwn->Pixels(0, 0), MakeRgb(200, 100, 50));
    EXPECT_EQ(overOwn->Pixels(1, 0), MakeRgb(10, 20, 30));

    // Without bKGD the picture's background shows, black by default.
    EXPECT_EQ(LoadPng(MakePng(2, 1, 8, 6, {rgba}, kSrgb))->Pixels(1, 0), MakeRgb(0, 0, 0));
    // Grey with alpha goes over the background's grey level.
    const QByteArray greyAlpha = MakePng(2, 1, 8, 4, {Bytes({90, 255, 7, 0})}, kSrgb);
    const auto grey = LoadPng(greyAlpha, [](TPngGraphic &p) { p.BackgroundColor = MakeRgb(255, 255, 255); });
    EXPECT_EQ(grey->ImageFormat(), ifGray256);
    EXPECT_EQ(grey->PaletteIndex(0, 0), 90);
    EXPECT_EQ(grey->PaletteIndex(1, 0), 255);
    // Low-depth grey with a transparent grey: the background's grey in the
    // file's depth.
    const auto bits1 = LoadPng(MakePng(2, 1, 1, 0, {Bytes({0x40})}, {{"tRNS", Bytes({0, 0})}}),
                               [](TPngGraphic &p) { p.BackgroundColor = MakeRgb(255, 255, 255); });
    EXPECT_EQ(PictureTest::Raw(*bits1), (std::vector<uint32_t>{1, 1}));
    // Sixteen bits per sample come down to eight, the background alike.
    const QByteArray wide =
        MakePng(2, 1, 16, 6, {Rgb({200, 200, 100, 100, 50, 50, 255, 255, 1, 0, 2, 0, 3, 0, 0, 0})}, kSrgb);
    const auto w = LoadPng(wide, [](TPngGraphic &p) { p.BackgroundColor = MakeRgb(255, 128, 0); });
    EXPECT_EQ(w->Pixels(0, 0), MakeRgb(200, 100, 50));
    EXPECT_EQ(w->Pixels(1, 0), MakeRgb(255, 128, 0));
}

TEST(PngGraphic, LowDepthsKeepTheirIndices)
{
    // 2-bit grey: samples 0..3 are the greys 0, 5, 10 and 15 of 16.
    const auto grey2 = LoadPng(MakePng(4, 1, 2, 0, {Bytes({0x1B})}));
    EXPECT_EQ(grey2->ImageFormat(), ifGray16);
    EXPECT_EQ(PictureTest::Raw(*grey2), (std::vector<uint32_t>{0, 5, 10, 15}));

    const QByteArray plte = Rgb({255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9});
    const auto palette2 = LoadPng(MakePng(5, 1, 2, 3, {Bytes({0xE4, 0x40})}, {{"PLTE", plte}}));
    EXPECT_EQ(palette2->ImageFormat(), ifColor16);
    EXPECT_EQ(PictureTest::Raw(*palette2), (std::vector<uint32_t>{3, 2, 1, 0, 1}));
    EXPECT_EQ(palette2->Pixels(0, 0), MakeRgb(9, 9, 9));

    const auto palette1 = LoadPng(MakePng(3, 1, 1, 3, {Bytes({0xA0})}, {{"PLTE", Rgb({10, 20, 30, 40, 50, 60})}}));
    EXPECT_EQ(palette1->ImageFormat(), ifBlackWhite);
    EXPECT_EQ(palette1->Pixels(0, 0), MakeRgb(40, 50, 60));
    EXPECT_EQ(palette1->Pixels(1, 0), MakeRgb(10, 20, 30));

    const auto grey4 = LoadPng(MakePng(3, 1, 4, 0, {Bytes({0x0F, 0x70})}, kSrgb));
    EXPECT_EQ(grey4->ImageFormat(), ifGray16);
    EXPECT_EQ(PictureTest::Raw(*grey4), (std::vector<uint32_t>{0, 15, 7}));
}

TEST(PngGraphic, ResolutionFromPhys)
{
    auto phys = [](uint32_t x, uint32_t y, char unit) { return TChunks{{"pHYs", Be32(x) + Be32(y) + unit}}; };
    const QByteArray row = Bytes({0});
    auto dpi = [&](const TChunks &c) {
        const auto p = LoadPng(MakePng(1, 1, 8, 0, {row}, c));
        return std::make_pair(int(p->XDpi()), int(p->YDpi()));
    };
    EXPECT_EQ(dpi(phys(3780, 11811, 1)), std::make_pair(96, 300));
    EXPECT_EQ(dpi(phys(2835, 2835, 1)), std::make_pair(72, 72));
    const int screen = Screen::PixelsPerInch();
    EXPECT_EQ(dpi({}), std::make_pair(screen, screen));
    EXPECT_EQ(dpi(phys(2835, 2835, 0)), std::make_pair(screen, screen));
    EXPECT_EQ(dpi(phys(0x7FFFFFFF, 2835, 1)), std::make_pair(screen, 72));
}

// Files without gAMA are sRGB, shown as stored, as ImageMagick shows them;
// Gamma then says what the samples are (1 / 2.2), also where libpng turned
// them from the file's gamma to the screen's.
TEST(PngGraphic, GammaCorrection)
{
    const QByteArray row = Bytes({128});
    const QString dir = TestEnv::MakeTempDir();
    const struct {
        const char *What;
        TChunks Chunks;
        int Sample;      // as read
        double Gamma;    // afterwards
        bool AsImageMagick; // ImageMagick shows the same sample
    } cases[] = {
        {"no gAMA", {}, 128, 0.45455, true},
        {"gAMA 1/2.2", {{"gAMA", Be32(45455)}}, 128, 0.45455, true},
        {"gAMA 0.47 (within libpng's threshold)", {{"gAMA", Be32(47000)}}, 128, 0.47, true},
        {"sRGB", kSrgb, 128, 0.45455, true},
        {"gAMA 1.0", {{"gAMA", Be32(100000)}}, 186, 0.45455, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const QByteArray file = MakePng(1, 1, 8, 0, {row}, c.Chunks);
        const auto p = LoadPng(file, [](TPngGraphic &g) { g.Gamma = 0.8; });
        EXPECT_NEAR(p->Gamma, c.Gamma, 1e-9);
        EXPECT_EQ(p->PaletteIndex(0, 0), c.Sample);
        if (c.AsImageMagick) {
            EXPECT_EQ(ToRgb(*p), ImageMagickPixels(TestEnv::WriteFile(dir + "/gamma.png", file)));
        }
    }
    // 2 bits and less: no correction, Gamma as it was.
    const auto two = LoadPng(MakePng(4, 1, 2, 0, {Bytes({0x1B})}), [](TPngGraphic &p) { p.Gamma = 0.8; });
    EXPECT_DOUBLE_EQ(two->Gamma, 0.8);
    EXPECT_DOUBLE_EQ(TPngGraphic().Gamma, 0.45455);
}

// A grey of 128 saved and read again stays 128, however often, and the file
// is what ImageMagick reads as 128.
TEST(PngGraphic, SavingAndReadingAgainKeepsThePixels)
{
    const QString path = TestEnv::MakeTempDir() + "/grey.png";
    auto picture = LoadPng(MakePng(2, 1, 8, 2, {Rgb({128, 128, 128, 40, 90, 200})}));
    const RgbPicture first = ToRgb(*picture);
    for (int cycle = 0; cycle < 3; ++cycle) {
        TPngGraphic out;
        out.Assign(*picture);
        out.SaveToFile(path);
        picture = LoadPng(TestEnv::ReadFile(path));
        EXPECT_EQ(ToRgb(*picture), first) << cycle;
    }
    EXPECT_EQ(ImageMagickPixels(path), first);
}

// One-bit pictures keep their two colours: black and white as grey, any
// other pair as a palette; ImageMagick shows what the picture shows.
TEST(PngGraphic, OneBitPicturesKeepTheirColours)
{
    const QString dir = TestEnv::MakeTempDir();
    const struct {
        TPicColor First, Second;
        int ColourType;
    } cases[] = {
        {MakeRgb(0, 0, 0), MakeRgb(255, 255, 255), 0},
        {MakeRgb(255, 255, 255), MakeRgb(0, 0, 0), 3},
        {MakeRgb(255, 255, 255), MakeRgb(220, 0, 0), 3},
    };
    for (const auto &c : cases) {
        TPngGraphic p;
        p.Assign(*PictureTest::TwoColours(10, 3, c.First, c.Second));
        const QString path = dir + "/one.png";
        p.SaveToFile(path);
        const std::vector<TPngChunk> chunks = ReadPngChunks(TestEnv::ReadFile(path));
        const TPngChunk *header = FindPngChunk(chunks, "IHDR");
        ASSERT_TRUE(header);
        EXPECT_EQ(header->Data.mid(8, 2), Bytes({1, c.ColourType}));
        EXPECT_EQ(ImageMagickPixels(path), ToRgb(p)) << c.ColourType;
        EXPECT_EQ(ToRgb(*LoadPng(TestEnv::ReadFile(path))), ToRgb(p));
    }
}

TEST(PngGraphic, DefaultSaveWritesItsChunks)
{
    TPngGraphic p;
    p.Assign(*PictureTest::Pattern(20, 10, ifTrueColor));
    p.SetXDpi(96);
    p.SetYDpi(300);
    const std::vector<TPngChunk> chunks = ReadPngChunks(SavedBytes(p));
    const TPngChunk *header = FindPngChunk(chunks, "IHDR");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->Data.mid(8), Bytes({8, 2, 0, 0, 1})); // 8 bits, RGB, interlaced
    ASSERT_TRUE(FindPngChunk(chunks, "pHYs"));
    EXPECT_EQ(FindPngChunk(chunks, "pHYs")->Data, Be32(3780) + Be32(11811) + '\1');
    ASSERT_TRUE(FindPngChunk(chunks, "gAMA"));
    EXPECT_EQ(FindPngChunk(chunks, "gAMA")->Data, Be32(45455));
    EXPECT_FALSE(FindPngChunk(chunks, "bKGD"));
    EXPECT_FALSE(FindPngChunk(chunks, "tRNS"));
    for (const TPngChunk &c : chunks) EXPECT_TRUE(c.CrcOk) << c.Type.constData();

    // The zlib header of the image data tells the level: 1 fastest, 5 fast,
    // 9 best (its two top bits: 0, 1, 3).
    const int levelBits[] = {0, 1, 3};
    for (uint8_t level = 0; level < 3; ++level) {
        p.CompressionLevel = level;
        const std::vector<TPngChunk> written = ReadPngChunks(SavedBytes(p));
        const TPngChunk *data = FindPngChunk(written, "IDAT");
        ASSERT_TRUE(data);
        EXPECT_EQ(uchar(data->Data[1]) >> 6, levelBits[level]) << int(level);
    }
    p.Interlaced = false;
    EXPECT_EQ(FindPngChunk(ReadPngChunks(SavedBytes(p)), "IHDR")->Data[12], '\0');
}

// Every format saved and read back (written with the gamma that reading
// leaves as it is): the same format and pixels, interlaced or not.
TEST(PngGraphic, EveryFormatRoundTrips)
{
    for (TImageFormat f : PictureTest::kAllFormats) {
        for (bool interlaced : {true, false}) {
            SCOPED_TRACE(ImageFormatName(f).toStdString() + (interlaced ? " interlaced" : ""));
            TPngGraphic p;
            p.Assign(*PictureTest::Pattern(13, 9, f));
            p.Gamma = 1 / 2.2;
            p.Interlaced = interlaced;
            const auto back = LoadPng(SavedBytes(p));
            EXPECT_EQ(back->ImageFormat(), f);
            EXPECT_EQ(PictureTest::Raw(*back), PictureTest::Raw(p));
            EXPECT_EQ(ToRgb(*back), ToRgb(p));
        }
    }
}

TEST(PngGraphic, BackgroundAndTransparencyChunks)
{
    // A palette picture: tRNS makes the entry nearest TransparentColor
    // clear, bKGD names the entry nearest BackgroundColor; read back, the
    // clear pixels show the background.
    TPngGraphic p;
    p.NewImage(3, 1, ifColor16, nullptr, 0, 0);
    p.SetPaletteIndex(0, 0, 4);  // (170, 0, 0)
    p.SetPaletteIndex(1, 0, 10); // (85, 255, 85)
    p.SetPaletteIndex(2, 0, 4);
    p.Gamma = 1 / 2.2;
    p.Transparent = true;
    p.TransparentColor = MakeRgb(160, 10, 0);
    p.WriteBackground = true;
    p.BackgroundColor = MakeRgb(80, 80, 250); // entry 9 (85, 85, 255)
    const QByteArray file = SavedBytes(p);
    const std::vector<TPngChunk> chunks = ReadPngChunks(file);
    ASSERT_TRUE(FindPngChunk(chunks, "tRNS"));
    QByteArray alpha(16, char(255));
    alpha[4] = 0;
    EXPECT_EQ(FindPngChunk(chunks, "tRNS")->Data, alpha);
    ASSERT_TRUE(FindPngChunk(chunks, "bKGD"));
    EXPECT_EQ(FindPngChunk(chunks, "bKGD")->Data, Bytes({9}));
    const auto back = LoadPng(file);
    EXPECT_EQ(back->Pixels(0, 0), MakeRgb(85, 85, 255));
    EXPECT_EQ(back->Pixels(1, 0), MakeRgb(85, 255, 85));

    // True colour: tRNS and bKGD carry the colours themselves.
    TPngGraphic t;
    t.Assign(*PictureTest::Filled(2, 2, ifTrueColor, MakeRgb(1, 2, 3)));
    t.Transparent = true;
    t.TransparentColor = MakeRgb(1, 2, 3);
    t.WriteBackground = true;
    t.BackgroundColor = MakeRgb(7, 8, 9);
    const std::vector<TPngChunk> rgb = ReadPngChunks(SavedBytes(t));
    EXPECT_EQ(FindPngChunk(rgb, "tRNS")->Data, Bytes({0, 1, 0, 2, 0, 3}));
    EXPECT_EQ(FindPngChunk(rgb, "bKGD")->Data, Bytes({0, 7, 0, 8, 0, 9}));

    // A grey picture writes its background as the nearest grey, and cannot
    // be transparent: nothing is written.
    TPngGraphic g;
    g.Assign(*PictureTest::Pattern(2, 2, ifGray256));
    g.WriteBackground = true;
    g.BackgroundColor = MakeRgb(40, 40, 40);
    EXPECT_EQ(FindPngChunk(ReadPngChunks(SavedBytes(g)), "bKGD")->Data, Bytes({0, 40}));
    g.Transparent = true;
    TMemoryStream untouched;
    ExpectMessage<EPNGError>([&] { g.SaveToStream(untouched); },
                             "Gray scale transparent PNG images are not supported.\rUse the ifColor16 or "
                             "ifColor256 image format instead.");
    EXPECT_EQ(untouched.Size(), 0);
}

TEST(PngGraphic, Failures)
{
    const QByteArray good = MakePng(2, 2, 8, 2, {Rgb({1, 2, 3, 4, 5, 6}), Rgb({7, 8, 9, 10, 11, 12})});
    for (const QByteArray &bad : {QByteArray(), good.left(7), QByteArray("GIF89a and more bytes")}) {
        ExpectMessage<EPNGError>([&] { LoadPng(bad); }, "PNG file is not valid or corrupted");
    }
    // Cut inside the image data: libpng's own message.
    ExpectMessage<EPNGError>([&] { LoadPng(good.left(good.size() - 20)); }, "Read Error");
    // A critical chunk with a bad checksum stops reading.
    QByteArray badHeader = good;
    badHeader[29] = char(badHeader[29] ^ 1);
    ExpectMessage<EPNGError>([&] { LoadPng(badHeader); }, "IHDR: CRC error");
    // A bit depth PNG does not have: libpng warns what is wrong, then stops.
    TestEnv::Prompts().Answer(mrOk);
    ExpectMessage<EPNGError>([] { LoadPng(MakePng(1, 1, 3, 0, {Bytes({0})})); }, "Invalid IHDR data");
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList{"Invalid bit depth in IHDR"});

    TPngGraphic p;
    ExpectMessage<EZizarereError>([&] {
        TMemoryStream m;
        p.AppendImage(m);
    }, "The TPngGraphic format does not support multiple images");
    TMemoryStream one(good);
    EXPECT_EQ(p.GetImageCount(one), 1);

    p.Assign(*PictureTest::Pattern(40, 40, ifTrueColor));
    TShortStream shortStream(60);
    ExpectMessage<EWriteError>([&] { p.SaveToStream(shortStream); }, "Stream write error");
}

// An ancillary chunk with a bad checksum: libpng's warning is shown in the
// "PNG Error" box and the picture loads.
TEST(PngGraphic, BadAncillaryChunkWarnsAndLoads)
{
    QByteArray file = MakePng(1, 1, 8, 0, {Bytes({77})}, {{"tEXt", QByteArray("Title\0Sky", 9)}, kSrgb.front()});
    const qsizetype text = file.indexOf("tEXt");
    file[text + 4] = 'X'; // the keyword, so the checksum no longer fits

    TestEnv::Prompts().Answer(mrOk);
    const auto p = LoadPng(file);
    EXPECT_EQ(p->PaletteIndex(0, 0), 77);
    ASSERT_EQ(TestEnv::Prompts().Requests().size(), 1u);
    const PromptRequest &r = TestEnv::Prompts().Requests().front();
    EXPECT_EQ(r.Caption, "PNG Error");
    EXPECT_EQ(r.Type, mtWarning);
    EXPECT_EQ(r.Buttons, Btn(mbOK));
    EXPECT_EQ(r.Text, "tEXt: CRC error");
}

// However many chunks are damaged, one box per picture.
TEST(PngGraphic, ManyWarningsShowOneBox)
{
    TChunks chunks;
    for (int i = 0; i < 500; ++i) chunks.push_back({"tEXt", QByteArray("Title\0Sky", 9)});
    chunks.push_back(kSrgb.front());
    QByteArray file = MakePng(1, 1, 8, 0, {Bytes({77})}, chunks);
    for (qsizetype at = file.indexOf("tEXt"); at >= 0; at = file.indexOf("tEXt", at + 4)) file[at + 4] = 'X';

    TestEnv::Prompts().Answer(mrOk);
    EXPECT_EQ(LoadPng(file)->PaletteIndex(0, 0), 77);
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList{"tEXt: CRC error"});
    // The next picture has its own box.
    TestEnv::Prompts().Answer(mrOk);
    LoadPng(file);
    EXPECT_EQ(TestEnv::Prompts().Texts().size(), 2);
}
