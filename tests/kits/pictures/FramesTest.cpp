// Loading single and multi-image streams, frames and their animation.
#include "kits/pictures/DibGraphic.h"
#include "kits/pictures/ZizarereError.h"
#include "platform/base/Streams.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// A multi-image format of the tests: a count byte, then per image a width
// byte and a grey level byte; each image is one row of that grey.
class TStripGraphic : public TDibGraphic {
    PV_GRAPHIC_CLASS
public:
    // Returns the count byte read at the stream's current position. The prefix given to Strips
    // only works because the stream is left positioned past it.
    int GetImageCount(TStream &s) override
    {
        uint8_t n = 0;
        s.ReadBuffer(&n, 1);
        return n;
    }
    // Reads the count byte again, so it expects the stream at the count byte, not past it. Index
    // is 1-based, and anything outside 1..n throws. The loop reads `index` entries and keeps the
    // last one: for index 2 of {(3,10),(4,20),(5,30)} it reads (3,10), then (4,20), giving a
    // 4-pixel row of grey 20.
    void LoadImage(TStream &s, int index) override
    {
        uint8_t n = 0;
        s.ReadBuffer(&n, 1);
        if (index < 1 || index > n) throw EZizarereError(QStringLiteral("no image %1").arg(index));
        uint8_t entry[2] = {0, 0};
        for (int i = 0; i < index; ++i) s.ReadBuffer(entry, 2);
        NewImage(entry[0], 1, ifGray256, nullptr, 0, 0);
        // Every pixel gets the grey level as its palette index, so GreyIndex can read pixel (0,0)
        // to tell which image is shown.
        for (int x = 0; x < entry[0]; ++x) SetPaletteIndex(x, 0, entry[1]);
        // A short delay so the animation tests see several frame changes within their wait loops.
        SetFrameDelay(1);
    }
};

const TGraphicClass &TStripGraphic::StaticClass()
{
    // The name given here is what `Frames(3).ClassName()` is checked against. Frames are made as
    // this class, not as the base picture.
    static const TGraphicClass c = MakeGraphicClass<TStripGraphic>("TStripGraphic", &TDibGraphic::StaticClass());
    return c;
}

// Writes the prefix, a count byte, then a width and grey byte per image, and positions the stream
// just past the prefix. For prefix "abc" and three images the stream starts at 3, so a loader that
// seeks to 0 reads the wrong count.
TMemoryStream Strips(std::initializer_list<std::pair<int, int>> images, const QByteArray &prefix = QByteArray())
{
    QByteArray data = prefix;
    // The count is a single byte; more than 255 images would wrap.
    data.append(static_cast<char>(images.size()));
    for (auto [w, grey] : images) {
        data.append(static_cast<char>(w));
        data.append(static_cast<char>(grey));
    }
    TMemoryStream s(data);
    s.SetPosition(prefix.size());
    return s;
}

int GreyIndex(const TDibGraphic &p) { return p.PaletteIndex(0, 0); }

}

TEST(Frames, WithoutLoadAllImagesTheChosenImageIsLoaded)
{
    TStripGraphic p;
    // Selects the second image. Without LoadAllImages only it is decoded and no frames are kept.
    p.SetImageIndex(2);
    TMemoryStream s = Strips({{3, 10}, {4, 20}, {5, 30}});
    p.LoadFromStream(s);
    EXPECT_EQ(p.Width(), 4);
    EXPECT_EQ(GreyIndex(p), 20);
    EXPECT_EQ(p.FrameCount(), 0);
}

TEST(Frames, OneImageStreamLoadsDirectlyAndSwitchesLoadAllOff)
{
    TStripGraphic p;
    p.SetLoadAllImages(true);
    // The "xx" prefix checks that loading starts at the stream's position.
    TMemoryStream s = Strips({{6, 99}}, "xx");
    p.LoadFromStream(s);
    EXPECT_EQ(p.Width(), 6);
    EXPECT_EQ(GreyIndex(p), 99);
    EXPECT_EQ(p.FrameCount(), 0);
    EXPECT_FALSE(p.LoadAllImages());
}

TEST(Frames, AllImagesBecomeFramesAndTheFirstIsShown)
{
    TStripGraphic p;
    p.SetLoadAllImages(true);
    int changes = 0;
    p.OnChange = [&] { ++changes; };
    TMemoryStream s = Strips({{3, 10}, {4, 20}, {5, 30}}, "abc");
    p.LoadFromStream(s);
    ASSERT_EQ(p.FrameCount(), 3);
    EXPECT_EQ(p.CurrentFrame(), 1);
    EXPECT_EQ(p.Width(), 3);
    EXPECT_EQ(GreyIndex(p), 10);
    EXPECT_EQ(p.Frames(3).Width(), 5);
    EXPECT_EQ(p.Frames(3).ClassName(), "TStripGraphic");

    // Choosing the frame already shown must not fire OnChange.
    const int before = changes;
    p.SetCurrentFrame(1);
    EXPECT_EQ(changes, before);
    p.SetCurrentFrame(3);
    EXPECT_EQ(GreyIndex(p), 30);
    EXPECT_EQ(p.CurrentFrame(), 3);
    EXPECT_GT(changes, before);

    // Frames are numbered 1..3 here, so 0, 4 and -1 are all out of range. Each failure names the
    // frame, and the current frame stays 3.
    for (int bad : {0, 4, -1}) {
        try {
            p.SetCurrentFrame(bad);
            FAIL();
        } catch (const EZizarereError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Frame %1 does not exist").arg(bad));
        }
        EXPECT_THROW(p.Frames(bad), EZizarereError);
    }
    EXPECT_EQ(p.CurrentFrame(), 3);
}

TEST(Frames, AnimationCyclesThroughTheFrames)
{
    TStripGraphic p;
    p.SetLoadAllImages(true);
    TMemoryStream s = Strips({{1, 1}, {1, 2}, {1, 3}});
    p.LoadFromStream(s);
    std::vector<int> shown;
    // Records the grey of each frame shown, or 0 if the picture is empty at that moment.
    p.OnChange = [&] { shown.push_back(p.Empty() ? 0 : GreyIndex(p)); };
    p.SetAnimate(true);
    QElapsedTimer guard;
    guard.start();
    while (shown.size() < 5 && guard.elapsed() < TestEnv::kHangMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    p.SetAnimate(false);
    ASSERT_GE(shown.size(), 5u);
    // Frame 1 is shown when animation starts, so the first change shows 2, then 3, then wraps to
    // 1.
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 5), (std::vector<int>{2, 3, 1, 2, 3}));

    // Off: no more frames change.
    const size_t count = shown.size();
    // After animation is switched off, events are pumped for a while to confirm no frame change
    // arrives late.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(shown.size(), count);
}

TEST(Frames, LoadingStopsTheAnimationAndStartsItAgain)
{
    TStripGraphic p;
    p.SetLoadAllImages(true);
    TMemoryStream first = Strips({{1, 1}, {1, 2}});
    p.SetAnimate(true); // no frames yet: nothing runs
    p.LoadFromStream(first);
    // The setting survives the load, and the ticks below show it runs once frames exist.
    EXPECT_TRUE(p.Animate());
    int ticks = 0;
    p.OnChange = [&] { ++ticks; };
    QElapsedTimer guard;
    guard.start();
    while (ticks < 2 && guard.elapsed() < TestEnv::kHangMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GE(ticks, 2);
    p.SetAnimate(false);

    // A failing load leaves the animation setting as it was.
    TMemoryStream broken(QByteArray("\x05\x01", 2));
    p.SetAnimate(true);
    // The count byte claims five images, but only one byte of the first entry follows, so the load
    // throws.
    EXPECT_THROW(p.LoadFromStream(broken), Exception);
    EXPECT_TRUE(p.Animate());
    p.SetAnimate(false);
}
