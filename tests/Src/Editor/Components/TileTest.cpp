// The node tile: what it paints and how its clicks go.
#include "TileTestSupport.h"

#include "Src/Editor/Components/TileArtwork.h"
#include "platform/system/DesktopOpen.h"
#include "platform/ui/Prompts.h"
#include "tests/support/FakeOpener.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

namespace {

int FixedWidth(const QString &s) { return 5 * int(s.size()); }

std::unique_ptr<TBitmap> Solid(int w, int h, TColor c)
{
    auto b = std::make_unique<TBitmap>(w, h, pf32bit);
    b->Canvas().Brush().SetColor(c);
    b->Canvas().FillRect(TRect(0, 0, w, h));
    return b;
}

}

TEST(Tile, CaptionsAreShortenedToTheLongestPrefixThatFits)
{
    struct TCase {
        const char *Text;
        int Width;
        const char *Painted;
    };
    const TCase cases[] = {
        {"beach.jpg", 45, "beach.jpg"},     // fits exactly
        {"beach.jpg", 44, "beach..."},      // 8 characters fit
        {"beach.jpg", 30, "bea..."},
        {"beach.jpg", 14, "..."},           // not one character fits
        {"", 0, ""},
        {"(3) holiday.jpg", 50, "(3) hol..."},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(TQVNodeIconView::ShortenText(QString::fromLatin1(c.Text), c.Width, FixedWidth),
                  QString::fromLatin1(c.Painted));
    }
}

TEST(Tile, PicturesAreCentredAndNeverEnlarged)
{
    struct TCase {
        int PicW, PicH;
        TRect Expected;
    };
    // A 160 x 120 tile with a 13 pixel caption: the area is 156 x 103.
    const TCase cases[] = {
        {100, 50, TRect(30, 28, 130, 78)},
        {156, 103, TRect(2, 2, 158, 105)},
        {400, 300, TRect(12, 2, 149, 105)}, // fitted to 137 x 103
        {91, 90, TRect(35, 8, 126, 98)},
        {1, 1, TRect(80, 53, 81, 54)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.PicW);
        EXPECT_EQ(TQVNodeIconView::PictureRect(160, 120, 13, c.PicW, c.PicH), c.Expected);
    }
}

TEST(Tile, PaintsFrameCaptionPictureAndBadges)
{
    TRecordingTileHost host;
    auto list = BrowserOf(0);
    TQVNodeIconView *tile = list->AddTile(ImageTile(QStringLiteral("/nowhere/small.png")));
    tile->SetThumbnail(Solid(100, 50, clRed));
    tile->Reduced = false;
    tile->Used = true;
    tile->SetRecursed(true);
    QImage shot = tile->grab().toImage();
    // Flat, not selected: white frame, the etched edge, the red picture in
    // the middle, the one-to-one badge at the right, the used badge left of
    // it and the subfolder badge at the left, all on one baseline.
    EXPECT_EQ(shot.pixel(5, 60), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(shot.pixel(80, 50), qRgb(255, 0, 0));
    const int baseline = 120 - 11 - 2;
    EXPECT_EQ(shot.pixel(160 - 2 - 11, baseline), qRgb(0, 0, 128));
    int green = 0;
    for (int x = 160 - 2 - 22; x < 160 - 2 - 11; ++x)
        for (int y = baseline; y < baseline + 11; ++y) green += shot.pixel(x, y) == qRgb(0, 128, 0);
    EXPECT_GT(green, 8) << "the used badge";
    EXPECT_EQ(shot.pixel(2 + 5, baseline + 5), qRgb(240, 200, 60));

    // Selected in the Flat style: black frame and caption line, white bold text.
    tile->SetSelected(true);
    shot = tile->grab().toImage();
    EXPECT_EQ(shot.pixel(5, 60), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(125, 112), qRgb(0, 0, 0)) << "caption line background";
    int white = 0;
    for (int x = 15; x < 130; ++x)
        for (int y = 106; y < 119; ++y) white += shot.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(white, 10) << "the caption's letters";

    // Without a thumbnail the kind icon shows, centred.
    auto plain = ImageTile(QStringLiteral("/nowhere/a.jpg"));
    plain->resize(160, 120);
    shot = plain->grab().toImage();
    const TRect icon = TQVNodeIconView::PictureRect(160, 120, 13, 91, 90);
    EXPECT_EQ(shot.pixel(icon.Left + 45, icon.Top + 35),
              TileArtwork::KindIcon(2).ToImage().pixel(45, 35));
}

TEST(Tile, StylesDrawTheirEdges)
{
    TRecordingTileHost host;
    struct TCase {
        int Style;
        bool Selected;
        QRgb TopLeft, Inside;
    };
    const QRgb face = qRgb(0xD4, 0xD0, 0xC8);
    const TCase cases[] = {
        {1, false, qRgb(128, 128, 128), face}, // etched
        {1, true, qRgb(128, 128, 128), face},  // sunken
        {2, false, face, face},                // raised: 3-D light, button face
        {2, true, qRgb(128, 128, 128), face},
        {3, false, qRgb(255, 255, 255), qRgb(255, 255, 255)}, // no edge at all
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Style * 10 + c.Selected);
        host.Style = c.Style;
        auto tile = ImageTile(QStringLiteral("/nowhere/a.jpg"));
        tile->SetSelected(c.Selected);
        const QImage shot = tile->grab().toImage();
        EXPECT_EQ(shot.pixel(0, 0), c.TopLeft);
        EXPECT_EQ(shot.pixel(4, 60), c.Inside);
    }
}

TEST(Tile, DoubleClicksOpenOnThePictureAndSettingsOnTheCaption)
{
    TRecordingTileHost host;
    auto list = BrowserOf(2);
    list->show();
    TQVNodeIconView *tile = list->GetTile(1);
    QTest::mouseDClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(80, 40));
    EXPECT_EQ(host.Opened, QStringList{QStringLiteral("img1")});
    EXPECT_TRUE(host.Settings.isEmpty());

    // On the caption line: the settings; the next press is swallowed.
    QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(80, 115));
    QTest::mouseDClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(80, 115));
    EXPECT_EQ(host.Settings, QStringList{QStringLiteral("img1")});
    EXPECT_EQ(tile->LastUpY, -1);
    list->ClearFocus();
    QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(list->FocusedIndex, -1);
    QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(list->FocusedIndex, 1);
}

TEST(Tile, KindsAndOwnership)
{
    TRecordingTileHost host;
    auto node = TQVNodeData::CreateFromFile(QStringLiteral("/x/a.jpg"), &TDefaultPrjProperties::Instance(), nullptr);
    EXPECT_THROW(TQVNodeIconView::CreateTileForNode(node.get(), 2), EAssertionFailed);
    auto tile = TQVNodeIconView::CreateTileForNode(node.get(), 0);
    EXPECT_FALSE(tile->OwnsNode());
    EXPECT_EQ(tile->GetKindText(), QStringLiteral("Image Slide"));
    EXPECT_EQ(tile->Caption(), QStringLiteral("a"));
    EXPECT_FALSE(tile->isVisible());
    tile.reset();
    EXPECT_EQ(node->GetMediaFilePath(), QStringLiteral("/x/a.jpg")) << "a tile that does not own its node leaves it";

    struct TKind {
        const char *File;
        int Icon;
    };
    for (const TKind k : {TKind{"/x/a.wav", 6}, TKind{"/x/a.MID", 0}, TKind{"/x/a.mp3", 7}, TKind{"/x/a.bmp", 2}}) {
        SCOPED_TRACE(k.File);
        EXPECT_EQ(ImageTile(QString::fromLatin1(k.File))->KindIconIndex(), k.Icon);
    }
}

// A tile's file opens with the desktop's program, asked off the window's
// thread: the call returns at once and the desktop's verdict, whenever it
// comes (its opener may take seconds on a busy machine), decides: the tile
// is opened, or a box says why not.
TEST(Tile, OpeningItsFileTakesTheDesktopsVerdictWheneverItComes)
{
    TRecordingTileHost host;
    const QString dir = TestEnv::MakeTempDir();
    const QString file = TestEnv::WriteFile(dir + "/a b.txt", "text");
    const QString failed = "Unable to start associated program for file: \"" + file + "\".\r\n(System error description: ";
    const struct {
        int exitCode;
        bool late; // the verdict comes after the wait for one that fails at once
        QStringList boxes;
    } cases[] = {
        {0, false, {}},
        {3, true, {failed + "No application is associated with the specified file for this operation.)"}},
        {4, false, {failed + "Access is denied.)"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.exitCode);
        TestEnv::Prompts().Clear();
        TFakeOpener opener(c.exitCode);
        if (c.late) TestEnv::WriteFile(opener.Hold, "");
        std::unique_ptr<TQVNodeIconView> tile = ImageTile(file);
        int opened = 0;
        tile->OnOpened = [&](TQVNodeIconView &) { ++opened; };
        // Answered before the call: a verdict that fails at once may come
        // while the test still looks at what was recorded.
        for (int i = 0; i < c.boxes.size(); ++i) TestEnv::Prompts().Answer(mrOk);
        EXPECT_TRUE(tile->EditContents());
        EXPECT_EQ(opener.Recorded(), QStringList{file});
        QElapsedTimer clock; // the opener runs from here
        clock.start();
        while (c.late && clock.elapsed() <= Desktop::kOpenerVerdictMs + 1000) {
            EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList()) << "no verdict while the opener runs";
            TestEnv::LetPass(100);
        }
        if (c.late) QFile::remove(opener.Hold);
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened > 0 || !TestEnv::Prompts().Texts().isEmpty(); },
                                    TestEnv::kHangMs));
        EXPECT_EQ(TestEnv::Prompts().Texts(), c.boxes);
        EXPECT_EQ(opened, c.boxes.isEmpty() ? 1 : 0);
    }
}
