// The kit's JPEG class: reading the committed files (made by ImageMagick,
// compared with its own decoding), writing, the library's error texts, and
// its place in both registries.
#include "JpegTestSupport.h"
#include "PictureTestUtil.h"

#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/JpegGraphic.h"
#include "kits/pictures/JpegGlue.h"
#include "kits/pictures/JpegImage.h"
#include "kits/pictures/PictureKit.h"
#include "kits/pictures/ZizarereError.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Picture.h"
#include "tests/support/TestEnv.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace JpegTest;

TEST(JpegGraphic, GreyFileLoadsAsGreyWithItsResolutionAndPixels)
{
    std::unique_ptr<TJpegGraphic> g = LoadedFrom<TJpegGraphic>(FixtureBytes("jpeg_grey_300dpi.jpg"));
    EXPECT_EQ(g->ImageFormat(), ifGray256);
    EXPECT_EQ(g->Width(), 37);
    EXPECT_EQ(g->Height(), 23);
    EXPECT_EQ(g->XDpi(), 300);
    EXPECT_EQ(g->YDpi(), 300);
    // A grey JPEG is kept as one 8-bit channel, so its palette must map each index to the matching
    // grey; indices 0, 1, 128 and 255 check both ends and the middle.
    for (int i : {0, 1, 128, 255}) EXPECT_EQ(g->LogPalette().Color(i), MakeRgb(i, i, i));
    EXPECT_EQ(JpegTest::MaxDifference(ToRgb(*g), FixturePixels("jpeg_grey_300dpi.jpg")), 0);
    // A loaded picture keeps the default writing options.
    EXPECT_EQ(g->Quality, 80);
    EXPECT_FALSE(g->Progressive);
    EXPECT_FALSE(g->OptimizeCoding);
}

TEST(JpegGraphic, ColourFilesDecodeAsLibjpegDoes)
{
    // Both a baseline and a progressive colour file decode to true colour with no difference from
    // the reference pixels.
    for (const char *name : {"jpeg_colour_118dpcm.jpg", "jpeg_progressive.jpg"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<TJpegGraphic> g = LoadedFrom<TJpegGraphic>(FixtureBytes(name));
        EXPECT_EQ(g->ImageFormat(), ifTrueColor);
        EXPECT_EQ(JpegTest::MaxDifference(ToRgb(*g), FixturePixels(name)), 0);
    }
}

// A CMYK file (as print workflows and some cameras' software write them,
// Adobe's inks stored inverted) is shown in colour, as ImageMagick shows it,
// by both JPEG classes.
TEST(JpegGraphic, CmykFilesAreShownInColour)
{
    std::unique_ptr<TJpegGraphic> g = LoadedFrom<TJpegGraphic>(FixtureBytes("jpeg_cmyk.jpg"));
    EXPECT_EQ(g->ImageFormat(), ifTrueColor);
    // CMYK allows a difference of 1 level where the other files allow 0; the framework's image
    // gives a 24-bit bitmap for this file even in its 8-bit pixel format.
    EXPECT_LE(JpegTest::MaxDifference(ToRgb(*g), FixturePixels("jpeg_cmyk.jpg")), 1);
    std::unique_ptr<TJpegImage> j = LoadedFrom<TJpegImage>(FixtureBytes("jpeg_cmyk.jpg"));
    for (const TJpegPixelFormat format : {jf24Bit, jf8Bit}) {
        j->SetPixelFormat(format);
        EXPECT_EQ(j->Bitmap().PixelFormat(), pf24bit);
        EXPECT_LE(JpegTest::MaxDifference(ToRgb(j->Bitmap()), FixturePixels("jpeg_cmyk.jpg")), 1);
    }
}

TEST(JpegGraphic, DensityUnitsGiveDotsPerInch)
{
    // Density in dots per centimetre is converted: 118 x 2.54 = 299.72, rounded to 300.
    const struct {
        const char *Name;
        int Dpi;
    } table[] = {
        {"jpeg_grey_300dpi.jpg", 300},
        {"jpeg_colour_118dpcm.jpg", 300}, // Round(118 x 2.54)
        {"jpeg_colour_nounit.jpg", 96},   // the screen's
    };
    for (const auto &row : table) {
        std::unique_ptr<TJpegGraphic> g = LoadedFrom<TJpegGraphic>(FixtureBytes(row.Name));
        EXPECT_EQ(g->XDpi(), row.Dpi) << row.Name;
        EXPECT_EQ(g->YDpi(), row.Dpi) << row.Name;
    }
}

TEST(JpegGraphic, DefaultSaveIsBaselineQuality80WithDotsPerInch)
{
    std::unique_ptr<TJpegGraphic> g = LoadedFrom<TJpegGraphic>(FixtureBytes("jpeg_grey_300dpi.jpg"));
    TMemoryStream s;
    g->SaveToStream(s);
    const TJpegFileInfo info = InfoOf(s.Data());
    EXPECT_TRUE(info.Baseline);
    EXPECT_FALSE(info.Progressive);
    EXPECT_EQ(info.Quality, 80);
    EXPECT_EQ(info.Components, 1);
    EXPECT_TRUE(info.Jfif);
    // A JFIF density unit of 1 means dots per inch.
    EXPECT_EQ(info.DensityUnit, 1);
    EXPECT_EQ(info.XDensity, 300);
    EXPECT_EQ(info.YDensity, 300);

    // ImageMagick reads the same from the file.
    const QString path = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/saved.jpg", s.Data());
    // ImageMagick's identify program is found on the path, and the wait for it is bounded by the
    // hang limit.
    QProcess identify;
    identify.start("identify", {"-verbose", path});
    ASSERT_TRUE(identify.waitForFinished(TestEnv::kHangMs));
    const QString text = QString::fromUtf8(identify.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Quality: 80")) << text.toStdString();
    EXPECT_TRUE(text.contains("Interlace: None")) << text.toStdString();
    EXPECT_TRUE(text.contains("Units: PixelsPerInch")) << text.toStdString();
    EXPECT_TRUE(text.contains("Resolution: 300x300")) << text.toStdString();
    EXPECT_TRUE(text.contains("Colorspace: Gray")) << text.toStdString();
}

TEST(JpegGraphic, OptionsReachTheFileAndTheGreyFormatStaysOneComponent)
{
    std::unique_ptr<TDibGraphic> p = Gradient(64, 48);
    // The resolutions are set to different values, 72 and 150, so a swap of X and Y would show in
    // the file.
    p->SetXDpi(72);
    p->SetYDpi(150);
    const TJpegFileInfo progressive = InfoOf(SaveJpeg(*p, 55, true));
    EXPECT_TRUE(progressive.Progressive);
    EXPECT_FALSE(progressive.Baseline);
    EXPECT_EQ(progressive.Quality, 55);
    EXPECT_EQ(progressive.Components, 3);
    EXPECT_EQ(progressive.XDensity, 72);
    EXPECT_EQ(progressive.YDensity, 150);

    // Optimised Huffman tables change the size of the file, not its pixels.
    const QByteArray plain = SaveJpeg(*p, 90);
    // The fourth argument asks for optimised Huffman tables; the smaller file must decode to the
    // same pixels as the plain one, and both must be within 8 levels of the source.
    const QByteArray optimised = SaveJpeg(*p, 90, false, true);
    EXPECT_LT(optimised.size(), plain.size());
    TJpegGraphic a, b;
    TMemoryStream sa(plain), sb(optimised);
    a.LoadFromStream(sa);
    b.LoadFromStream(sb);
    EXPECT_EQ(JpegTest::MaxDifference(ToRgb(a), ToRgb(b)), 0);
    EXPECT_LE(JpegTest::MaxDifference(ToRgb(a), ToRgb(*p)), 8);

    // Out-of-range qualities are libjpeg's nearest.
    EXPECT_EQ(InfoOf(SaveJpeg(*p, 0)).Quality, 1);
    EXPECT_EQ(InfoOf(SaveJpeg(*p, 200)).Quality, 100);
}

TEST(JpegGraphic, GreyPictureRoundTripsThroughOneComponent)
{
    auto p = std::make_unique<TJpegGraphic>();
    p->NewImage(40, 30, ifGray256, nullptr, 0, 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) p->SetPaletteIndex(x, y, 4 * x + 2 * y);
    p->Quality = 100;
    TMemoryStream s;
    p->SaveToStream(s);
    EXPECT_EQ(InfoOf(s.Data()).Components, 1);
    TJpegGraphic back;
    s.SetPosition(0);
    back.LoadFromStream(s);
    EXPECT_EQ(back.ImageFormat(), ifGray256);
    EXPECT_LE(JpegTest::MaxDifference(ToRgb(back), ToRgb(*p)), 2);
}

TEST(JpegGraphic, LibraryErrorsComeThroughWithTheLibrarysText)
{
    const struct {
        QByteArray Bytes;
        const char *Message;
    } table[] = {
        {FixtureBytes("jpeg_gif_named.jpg"), "Not a JPEG file: starts with 0x47 0x49"},
        {QByteArray(), "Empty input file"},
        {QByteArray("\xFF\xD8\xFF\xD9", 4), "JPEG datastream contains no image"},
    };
    // The EJpegError handler comes first, so that class is reported as a failure before the
    // general Exception handler compares the message.
    for (const auto &row : table) {
        TJpegGraphic g;
        TMemoryStream s(row.Bytes);
        try {
            g.LoadFromStream(s);
            ADD_FAILURE() << row.Message;
        } catch (const EJpegError &e) {
            ADD_FAILURE() << "the kit's own class for a library error: " << e.what();
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), row.Message);
        }
    }
}

TEST(JpegGraphic, TruncatedFileStillLoads)
{
    std::unique_ptr<TJpegGraphic> cut = LoadedFrom<TJpegGraphic>(FixtureBytes("jpeg_truncated.jpg"));
    EXPECT_EQ(cut->Width(), 96);
    EXPECT_EQ(cut->Height(), 64);
    // What the file still holds, and libjpeg's filling in of the rest.
    EXPECT_EQ(JpegTest::MaxDifference(ToRgb(*cut), FixturePixels("jpeg_truncated.jpg")), 0);
}

TEST(JpegGraphic, OnlyGreyAndTrueColourAreWritten)
{
    // Black-and-white, 16-level grey, 16-colour and 256-colour pictures are refused before
    // anything is written, so the stream stays empty.
    for (TImageFormat f : {ifBlackWhite, ifGray16, ifColor16, ifColor256}) {
        std::unique_ptr<TDibGraphic> p = PictureTest::Pattern(5, 4, f);
        TJpegGraphic g;
        g.Assign(*p);
        TMemoryStream s;
        PictureTest::ExpectMessage<EJpegError>([&] { g.SaveToStream(s); },
                                               "JPEG image must be gray scale or true color");
        EXPECT_EQ(s.Size(), 0) << int(f);
    }
}

TEST(JpegGraphic, StreamWriteFailureIsTheStreamWriteError)
{
    std::unique_ptr<TDibGraphic> p = PictureTest::Pattern(120, 90, ifTrueColor);
    TJpegGraphic g;
    g.Assign(*p);
    g.Quality = 100;
    // full is the size of a complete save at quality 100; limits of 0, 100, 4096 and full - 1
    // bytes cut the write at its start, inside the first block, at a block boundary and at its
    // last byte, and each gives EWriteError.
    const int64_t full = SaveJpeg(*p, 100).size();
    ASSERT_GT(full, 4096 + 100); // more than one of the writer's blocks
    for (int64_t limit : {int64_t(0), int64_t(100), int64_t(4096), full - 1}) {
        TShortStream s(limit);
        PictureTest::ExpectMessage<EWriteError>([&] { g.SaveToStream(s); }, "Stream write error");
    }
}

TEST(JpegGraphic, LoadingStopsRightAfterTheImage)
{
    // Two images one after the other in one stream.
    std::unique_ptr<TDibGraphic> a = Gradient(16, 8);
    std::unique_ptr<TDibGraphic> b = Gradient(9, 20);
    // Two JPEG files are joined in one stream: the second load reads from where the first stopped,
    // and the stream must end exactly where the second image ends.
    TMemoryStream s(SaveJpeg(*a) + SaveJpeg(*b));
    TJpegGraphic first, second;
    first.LoadImage(s, 1);
    second.LoadImage(s, 1);
    EXPECT_EQ(first.Width(), 16);
    EXPECT_EQ(second.Width(), 9);
    EXPECT_EQ(s.Position(), s.Size());
}

TEST(JpegGraphic, SingleImageFormat)
{
    TJpegGraphic g;
    TMemoryStream s;
    // Any stream reports one image, and appending a second raises EZizarereError.
    EXPECT_EQ(g.GetImageCount(s), 1);
    PictureTest::ExpectMessage<EZizarereError>([&] { g.AppendImage(s); },
                                               "The TJpegGraphic format does not support multiple images");
}

TEST(JpegGraphic, KitAndFrameworkEachHaveTheirJpegClass)
{
    // Start and Stop change registries that other tests share, so the kit's earlier state is
    // restored at the end.
    const bool wasStarted = PictureKit::Started();
    PictureKit::Start();
    // Kit lookups accept a file name or a bare extension, in any case.
    EXPECT_EQ(GetGraphicClass("Photo.Jpg"), &TJpegGraphic::StaticClass());
    EXPECT_EQ(GetGraphicClass("jpeg"), &TJpegGraphic::StaticClass());
    std::vector<QString> descriptions;
    for (const TKitFormat &f : GraphicFormats())
        if (f.Class == &TJpegGraphic::StaticClass()) descriptions.push_back(f.Extension + " " + f.Description);
    EXPECT_EQ(descriptions, (std::vector<QString>{"JPG JPEG", "JPEG JPEG"}));

    // While the kit is started, the framework's registry maps .jpg and .JPEG to TJpegImage; after
    // Stop the lookup gives nullptr.
    EXPECT_EQ(TPicture::GraphicClassFor("x.jpg"), &TJpegImage::StaticClass());
    EXPECT_EQ(TPicture::GraphicClassFor("x.JPEG"), &TJpegImage::StaticClass());
    TPicture picture;
    picture.LoadFromFile(FixturePath("jpeg_colour_118dpcm.jpg"));
    auto *jpeg = dynamic_cast<TJpegImage *>(picture.Graphic());
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->Width(), 37);

    PictureKit::Stop();
    EXPECT_EQ(TPicture::GraphicClassFor("x.jpg"), nullptr);
    if (wasStarted) PictureKit::Start();
}

TEST(JpegGraphic, FileOfTooManyScansIsRefused)
{
    // A valid progressive file of 2090 scans: every coefficient of every
    // component refined bit by bit. Each scan costs a pass over the picture.
    std::vector<jpeg_scan_info> scans;
    // Builds one scan of comps consecutive components starting at c, with spectral range ss to se
    // and successive approximation bits ah (previous) and al (current).
    const auto add = [&](int comps, int c, int ss, int se, int ah, int al) {
        jpeg_scan_info s{};
        s.comps_in_scan = comps;
        for (int i = 0; i < comps; ++i) s.component_index[i] = c + i;
        s.Ss = ss;
        s.Se = se;
        s.Ah = ah;
        s.Al = al;
        scans.push_back(s);
    };
    constexpr int kTopBit = 10; // libjpeg's largest point transform for 8-bit samples
    add(3, 0, 0, 0, 0, kTopBit);
    for (int al = kTopBit - 1; al >= 0; --al) add(3, 0, 0, 0, al + 1, al);
    // DC takes 1 + 10 = 11 scans, and each of 3 components x 63 AC coefficients takes 11 more, so
    // 11 + 2079 = 2090 scans.
    for (int c = 0; c < 3; ++c)
        for (int k = 1; k < 64; ++k) {
            add(1, c, k, k, 0, kTopBit);
            for (int al = kTopBit - 1; al >= 0; --al) add(1, c, k, k, al + 1, al);
        }
    ASSERT_GT(int(scans.size()), Jpeg::kMaxScans);

    std::unique_ptr<TDibGraphic> p = Gradient(16, 16);
    std::vector<const uint8_t *> rows;
    for (int y = 0; y < 16; ++y) rows.push_back(p->ScanLine(y));
    TMemoryStream out;
    {
        // The file is written through the compressor directly because the custom scan script has
        // to be set after jpeg_set_defaults and before jpeg_start_compress.
        Jpeg::TCompressor c;
        c.SetDestination(out);
        jpeg_compress_struct &info = c.Info();
        c.Guard().Run([&info, &scans] {
            info.image_width = 16;
            info.image_height = 16;
            info.input_components = 3;
            info.in_color_space = JCS_EXT_BGR;
            jpeg_set_defaults(&info);
            info.scan_info = scans.data();
            info.num_scans = static_cast<int>(scans.size());
            jpeg_start_compress(&info, TRUE);
        });
        c.WriteRows(rows.data(), 16);
        c.Finish();
    }
    // The compressor's scope has ended, so writing is finished before the stream is rewound and
    // read back.
    TJpegGraphic g;
    out.SetPosition(0);
    PictureTest::ExpectMessage<Exception>([&] { g.LoadFromStream(out); }, "JPEG file has more than 1000 scans");
}
