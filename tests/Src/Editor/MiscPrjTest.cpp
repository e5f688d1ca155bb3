// Stamping a picture onto another: placement inside the margins by the two
// alignments, transparency, the mask, and the image service's logo.
#include "Src/Editor/Misc_Prj.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "kits/bitmap32/Defs_Prj.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QRect>

namespace {

constexpr TColor32 kBlue = TColor32(0xFF0000FFu);
constexpr TColor32 kRed = TColor32(0xFFFF0000u);

// Builds a w by h bitmap of one solid colour, so each stamp starts on a fresh target.
std::unique_ptr<TInBitmap> Filled(int w, int h, TColor32 c)
{
    auto b = std::make_unique<TInBitmap>();
    b->SetSize(w, h);
    b->FillRect(0, 0, w, h, c);
    return b;
}

// The rectangle of target's pixels that are exactly colour (empty: none).
QRect Where(const TInBitmap &target, TColor32 colour)
{
    // The union of 1×1 rectangles is the bounding box of the matching pixels, which does not prove
    // the box is filled. The tests pair it with Count for that.
    QRect r;
    for (int y = 0; y < target.Height(); ++y)
        for (int x = 0; x < target.Width(); ++x)
            if (target.GetPixel(x, y) == colour) r |= QRect(x, y, 1, 1);
    return r;
}

int Count(const TInBitmap &target, TColor32 colour)
{
    int n = 0;
    for (int y = 0; y < target.Height(); ++y)
        for (int x = 0; x < target.Width(); ++x) n += target.GetPixel(x, y) == colour;
    return n;
}

// Reads the red and blue bytes of a colour laid out as 0xAARRGGBB: kRed, 0xFFFF0000, gives Red 255
// and Blue 0.
int Red(TColor32 c) { return (uint32_t(c) >> 16) & 0xFF; }
int Blue(TColor32 c) { return uint32_t(c) & 0xFF; }

// The fixture holds a 640×480 blue target and a 50×20 red logo, made anew for each test.
struct Stamping : ::testing::Test {
    FreshGlobalDefaults defaults;
    std::unique_ptr<TInBitmap> target = Filled(640, 480, kBlue);
    std::unique_ptr<TInBitmap> logo = Filled(50, 20, kRed);
};

} // namespace

TEST_F(Stamping, TheLogoKeepsItsSizeAndSitsInsideTheMarginsByTheAlignments)
{
    struct Case {
        int vert, horz, top, bottom, left, right;
        QPoint at;
    };
    // StampImage takes the vertical and then the horizontal alignment, then the top, bottom, left
    // and right margins. Alignment 2 with margins of 10 puts the logo at 640-10-50 = 580 and
    // 480-10-20 = 450. Alignment 1 centres it between the margins: 10 + (640-20-50)/2 = 295 and 10
    // + (480-20-20)/2 = 230.
    for (const Case &c : {Case{2, 2, 10, 10, 10, 10, {580, 450}}, Case{0, 0, 10, 10, 10, 10, {10, 10}},
                          Case{1, 1, 10, 10, 10, 10, {295, 230}}, Case{2, 0, 5, 7, 3, 11, {3, 453}},
                          Case{0, 2, 0, 0, 0, 0, {590, 0}}}) {
        target = Filled(640, 480, kBlue);
        // The 0 before the alignments is the transparency, so the logo replaces the pixels
        // outright.
        TQVMisc::StampImage(*target, logo.get(), nullptr, 0, c.vert, c.horz, c.top, c.bottom, c.left, c.right);
        EXPECT_EQ(Where(*target, kRed), QRect(c.at, QSize(50, 20))) << c.vert << " " << c.horz;
        EXPECT_EQ(Count(*target, kRed), 50 * 20);
        EXPECT_EQ(Count(*target, kBlue), 640 * 480 - 50 * 20) << "everything else stays";
    }
}

TEST_F(Stamping, TransparencyBlendsAndTheMaskDecidesOpacity)
{
    // Transparency 50 at the bottom right. The pixel (600, 460) lies inside the logo's 580..629 by
    // 450..469 and comes out about half red and half blue. The pixel (570, 460) lies just left of
    // the logo.
    TQVMisc::StampImage(*target, logo.get(), nullptr, 50, 2, 2, 10, 10, 10, 10);
    const TColor32 half = target->GetPixel(600, 460);
    EXPECT_NEAR(Red(half), 128, 3);
    EXPECT_NEAR(Blue(half), 128, 3);
    EXPECT_EQ(uint32_t(half) >> 24, 0xFFu) << "the target's alpha stays";
    EXPECT_EQ(target->GetPixel(570, 460), kBlue);

    // Black on the left half, white on the right, grey in the middle column band.
    target = Filled(640, 480, kBlue);
    std::unique_ptr<TInBitmap> mask = Filled(50, 20, TColor32(0xFF000000u));
    mask->FillRect(25, 0, 50, 20, TColor32(0xFFFFFFFFu));
    mask->FillRect(20, 0, 25, 20, TColor32(0xFF808080u));
    // Through the mask, black leaves the target as it was, white takes the logo and grey mixes the
    // two. So (5, 10) stays blue, (40, 10) turns red and (22, 10) is about half of each.
    TQVMisc::StampImage(*target, logo.get(), mask.get(), 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(target->GetPixel(5, 10), kBlue);
    EXPECT_EQ(target->GetPixel(40, 10), kRed);
    EXPECT_NEAR(Red(target->GetPixel(22, 10)), 128, 3);
    EXPECT_NEAR(Blue(target->GetPixel(22, 10)), 127, 3);
}

TEST_F(Stamping, NoPictureLeavesTheTargetAsItWas)
{
    // A pixel with alpha 0x80 lets the end of this test check that stamping keeps each target
    // pixel's alpha byte.
    target->SetPixel(3, 4, TColor32(0x80123456u));
    const std::unique_ptr<TInBitmap> before = Filled(640, 480, kBlue);
    before->SetPixel(3, 4, TColor32(0x80123456u));
    // A null picture changes nothing: every pixel must match a copy taken before the call.
    TQVMisc::StampImage(*target, nullptr, nullptr, 0, 2, 2, 10, 10, 10, 10);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(target->GetPixel(x, y), before->GetPixel(x, y)) << x << "," << y;
    // A stamp changes only colours, never the alpha bytes.
    TQVMisc::StampImage(*target, logo.get(), nullptr, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(target->GetPixel(3, 4), TColor32(0x80FF0000u));
}

TEST_F(Stamping, TheImageServiceStampsItsLogoOnceInstalled)
{
    TGfxMachine &gfx = GetGfxMachine();
    gfx.LogoBitmap = std::make_unique<TInBitmap>();
    gfx.LogoBitmap->Assign(logo.get());
    gfx.LogoPlace = 2;
    gfx.LogoAlignment = 2;
    gfx.LogoTopMargin = gfx.LogoBottomMargin = gfx.LogoLeftMargin = gfx.LogoRightMargin = 10;
    // InstallStamping gives the image service the stamp routine. StampLogo then places LogoBitmap
    // by LogoPlace, LogoAlignment and the margins, here at the bottom right as in the first case
    // above.
    TQVMisc::InstallStamping();
    gfx.StampLogo(*target);
    EXPECT_EQ(Where(*target, kRed), QRect(580, 450, 50, 20));

    // Without a logo bitmap, StampLogo leaves the target alone. The settings and the stamp routine
    // are reset afterwards because the image service is shared with other tests.
    gfx.LogoBitmap.reset();
    target = Filled(640, 480, kBlue);
    gfx.StampLogo(*target);
    EXPECT_TRUE(Where(*target, kRed).isEmpty());
    gfx.LogoPlace = gfx.LogoAlignment = 0;
    gfx.LogoTopMargin = gfx.LogoBottomMargin = gfx.LogoLeftMargin = gfx.LogoRightMargin = 0;
    TGfxMachine::SetStampRoutine(nullptr);
}

TEST_F(Stamping, APublishedCopyCarriesTheLogoAsAnotherProgramReadsIt)
{
    const QString dir = TestEnv::MakeTempDir();
    // ImageMagick's convert both makes the input pictures and later reads single pixels back from
    // the saved file, so the check does not go through the program's own reader.
    RunProgram("convert", {"-size", "640x480", "xc:blue", dir + "/photo.png"});
    RunProgram("convert", {"-size", "50x20", "xc:red", dir + "/logo.png"});
    QString errors;
    const QString report = TestEnv::RunTool(
        "pvtool", {"gfx-save", dir + "/photo.png", dir + "/out.bmp", "--logo", dir + "/logo.png", "2", "2", "0", "10",
                   "10", "10", "10"}, nullptr, &errors);
    EXPECT_TRUE(report.contains("written " + dir + "/out.bmp")) << report.toStdString();
    EXPECT_FALSE(errors.contains("never written")) << errors.toStdString();  // the model's defaults released at exit
    auto pixel = [&](int x, int y) {
        return RunProgram("convert", {dir + "/out.bmp", "-alpha", "off", "-format", QStringLiteral("%[pixel:p{%1,%2}]").arg(x).arg(y),
                                               "info:"})
            .trimmed();
    };
    // The logo's corners (580, 450) and (629, 469) are red, and the pixels just past those corners
    // are blue, which pins down both the size and the place.
    EXPECT_EQ(pixel(580, 450), QString("srgb(255,0,0)"));
    EXPECT_EQ(pixel(629, 469), QString("srgb(255,0,0)"));
    EXPECT_EQ(pixel(579, 450), QString("srgb(0,0,255)"));
    EXPECT_EQ(pixel(630, 470), QString("srgb(0,0,255)"));
    // Without a logo the copy is the picture.
    TestEnv::RunTool("pvtool", {"gfx-save", dir + "/photo.png", dir + "/plain.bmp"});
    int differ = -1;
    // Compare's AE metric counts differing pixels. The expected 0 means the copy saved without a
    // logo matches the photo.
    RunProgram("compare", {"-metric", "AE", dir + "/photo.png", dir + "/plain.bmp", "null:"}, &differ);
    EXPECT_EQ(differ, 0);
}
