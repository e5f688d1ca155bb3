// PCX pictures: every format goes out and comes back, the resolution rides in
// the header, streams positioned anywhere work, and ImageMagick agrees with
// the files both ways.
#include "kits/pictures/PcxGraphic.h"

#include "kits/pictures/EnGbm.h"
#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/PictureKit.h"
#include "platform/graphics/Picture.h"
#include "tests/kits/pictures/GbmTestSupport.h"
#include "tests/kits/pictures/PictureTestUtil.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using PictureTest::ExpectMessage;

namespace {

// Reads a PCX file that starts at the given position of the bytes, not necessarily at 0.
std::unique_ptr<TPcxGraphic> Loaded(const QByteArray &file, int64_t position = 0)
{
    return LoadedFrom<TPcxGraphic>(file, position);
}

std::unique_ptr<TPcxGraphic> AsPcx(const TDibGraphic &src) { return CopyAs<TPcxGraphic>(src); }

}
TEST(PcxGraphic, EveryFormatComesBackWithItsColoursAndResolution)
{
    const struct {
        TImageFormat saved, loaded;
    } cases[] = {
        {ifBlackWhite, ifBlackWhite}, {ifGray16, ifColor16},     {ifGray256, ifColor256},
        {ifColor16, ifColor16},       {ifColor256, ifColor256}, {ifTrueColor, ifTrueColor},
    };
    for (const auto &c : cases) {
        // A width of 37 is odd and no multiple of 8, so the last byte of a 1- or 4-bit row is only
        // partly used.
        auto p = AsPcx(*PictureTest::Pattern(37, 6, c.saved));
        p->SetXDpi(300);
        p->SetYDpi(150);
        const auto back = Loaded(SavedBytes(*p));
        EXPECT_EQ(back->ImageFormat(), c.loaded) << int(c.saved);
        // The grey formats come back as colour formats with the grey palette.
        EXPECT_EQ(PictureTest::Raw(*back), PictureTest::Raw(*p)) << int(c.saved);
        EXPECT_EQ(PictureTest::ColourValues(*back), PictureTest::ColourValues(*p)) << int(c.saved);
        EXPECT_EQ(back->XDpi(), 300);
        EXPECT_EQ(back->YDpi(), 150);
    }
}

TEST(PcxGraphic, ResolutionFieldsFollowTheFilesStart)
{
    auto p = AsPcx(*PictureTest::Pattern(5, 3, ifColor256));
    p->SetXDpi(300);
    p->SetYDpi(300);
    const QByteArray alone = SavedBytes(*p);
    // 300 is 0x012C, stored low byte first, so each of the two 16-bit resolution fields reads 2C
    // 01.
    EXPECT_EQ(alone.mid(12, 4), Bytes({0x2C, 0x01, 0x2C, 0x01}));

    // Written into a stream at 1000: the fields at 1012 and 1014, the stream left at 1016.
    TMemoryStream s(QByteArray(1000, 'z'));
    s.SetPosition(1000);
    p->SaveToStream(s);
    EXPECT_EQ(s.Position(), 1016);
    // The bytes before the file's start stay as they were.
    EXPECT_EQ(s.Data().left(1000), QByteArray(1000, 'z'));
    EXPECT_EQ(s.Data().mid(1000), alone);

    // Read from there too; the bytes before the file are no part of it.
    const auto back = Loaded(s.Data(), 1000);
    EXPECT_EQ(PictureTest::Raw(*back), PictureTest::Raw(*p));
    EXPECT_EQ(back->XDpi(), 300);

    // A file whose fields are 0 loads with resolution 0.
    QByteArray zero = alone;
    zero.replace(12, 4, QByteArray(4, '\0'));
    // A zero resolution field loads as 0; no default replaces it.
    EXPECT_EQ(Loaded(zero)->XDpi(), 0);
    EXPECT_EQ(Loaded(zero)->YDpi(), 0);
}

TEST(PcxGraphic, FilesTheCodecRefusesAndStreamsTooShort)
{
    QByteArray version4 = SavedBytes(*AsPcx(*PictureTest::Pattern(5, 3, ifColor16)));
    // Byte 1 is the PCX version field; with version 4 the codec's header check fails.
    version4[1] = 4;
    ExpectMessage<EGbmError>([&] { Loaded(version4); }, "gbm_read_header failed.");
    // Fifteen bytes are shorter than the header, so the stream fails before the codec sees the
    // data.
    ExpectMessage<EReadError>([&] { Loaded(version4.left(15)); }, "Stream read error");
    // Starting 10 bytes before the end leaves too few bytes for a header.
    ExpectMessage<EReadError>([&] { Loaded(version4, version4.size() - 10); }, "Stream read error");
    TPcxGraphic empty;
    TMemoryStream out;
    // A graphic with no image makes the codec's write fail.
    ExpectMessage<EGbmError>([&] { empty.SaveToStream(out); }, "gbm_write failed.");
}

TEST(PcxGraphic, RegisteredForPcxAndPccInBothLists)
{
    PictureKit::Start();
    // The extension is matched without regard to case, for both .pcx and .pcc.
    for (const char *name : {"a.pcx", "B.PCC"}) {
        EXPECT_EQ(GetGraphicClass(name), &TPcxGraphic::StaticClass()) << name;
        EXPECT_EQ(TPicture::GraphicClassFor(name), &TPcxGraphic::StaticClass()) << name;
    }
    // Only the list entries of the PCX class are checked.
    for (const TKitFormat &f : GraphicFormats()) {
        if (f.Class == &TPcxGraphic::StaticClass()) {
            EXPECT_EQ(f.Description, "ZSoft PC Paintbrush");
        }
    }

    // A file opened through the framework's picture class is read by the kit's class.
    const QString path = TestEnv::MakeTempDir() + "/p.pcx";
    TestEnv::WriteFile(path, SavedBytes(*AsPcx(*PictureTest::Pattern(4, 2, ifTrueColor))));
    TPicture picture;
    picture.LoadFromFile(path);
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Graphic()->ClassName(), "TPcxGraphic");
    EXPECT_EQ(picture.Graphic()->Width(), 4);
}

TEST(PcxGraphic, ImageMagickAgreesBothWays)
{
    for (const char *file : {"im_1.pcx", "im_8.pcx", "im_24.pcx"}) {
        const QString path = FixturePath(QString::fromLatin1(file));
        TPcxGraphic p;
        p.LoadFromFile(path);
        // Each fixture's .ppm holds ImageMagick's decoding; the kit's pixels are passed through
        // AsImageMagickSees with the file name before they are compared.
        EXPECT_EQ(AsImageMagickSees(file, ToRgb(p)), ParsePpm(TestEnv::ReadFile(path + ".ppm"))) << file;
    }
    const QString dir = TestEnv::MakeTempDir();
    const struct {
        const char *name;
        TImageFormat format;
    } written[] = {{"bw1.pcx", ifBlackWhite}, {"g4.pcx", ifGray16}, {"c4.pcx", ifColor16},
                   {"g8.pcx", ifGray256},     {"c8.pcx", ifColor256}, {"t24.pcx", ifTrueColor}};
    for (const auto &w : written) {
        const auto p = AsPcx(*PictureTest::Pattern(37, 9, w.format));
        const QString path = dir + "/" + w.name;
        p->SaveToFile(path);
        // This checks the other direction: files written by the kit are read by ImageMagick and
        // compared with the kit's own pixels.
        EXPECT_EQ(ImageMagickPixels(path), AsImageMagickSees(w.name, ToRgb(*p))) << w.name;
    }
}
