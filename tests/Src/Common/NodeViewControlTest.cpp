// The control a complex slide is shown on: the checkerboard, attaching and
// detaching a node, preparing once, and the objects coming in through their
// own wipes (cut short by Escape, or all at once).
#include "Src/Common/NodeViewControl_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/WipeGroups_Prj.h"
#include "Src/Common/WipesDefs_Prj.h"
#include "kits/transitions/TransKitRenderWindow.h"
#include "kits/transitions/tkTimed.h"
#include "platform/base/Clock.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/RecordingEditorHooks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace {

// The checkerboard's two colours as opaque QRgb values.
constexpr QRgb kWhitePixel = 0xFFFFFFFF;
constexpr QRgb kSilver = 0xFFC0C0C0;
// The slide background that pictures are wiped in over.
constexpr TColor kGrey = TColor(0x404040);

// A 24-bit bitmap of one colour, used as picture content and as a canvas to paint on.
TBitmap FilledBitmap(int w, int h, TColor c)
{
    TBitmap b(w, h, pf24bit);
    b.Canvas().Brush().SetColor(c);
    b.Canvas().FillRect(TRect(0, 0, w, h));
    return b;
}

// Converts a TColor through its channel accessors, so it can be compared with QImage pixels.
QRgb RgbOf(TColor c) { return qRgb(Colors::GetRValue(c), Colors::GetGValue(c), Colors::GetBValue(c)); }

// The entry of "All Transitions" that always gives wipe id.
int EntryOfWipe(int32_t id)
{
    // Searches group 0 for the fixed entry with this wipe value.
    for (int e = 0; e < TWipeGroups::EntryCount(0); ++e) {
        const TWipeGroupEntry entry = TWipeGroups::GetEntry(0, e);
        if (entry.Kind == weFixed && entry.Value == id) return e;
    }
    // Records a failure but returns entry 2, so the test can carry on.
    ADD_FAILURE() << "no entry for wipe " << id;
    return 2;
}

// True when a frame shows something of both pictures: pixels of each, or
// pixels mixed from the two.
bool ShowsBoth(const QImage &frame, QRgb before, QRgb after)
{
    bool old = false, now = false, mixed = false;
    // A channel counts as mixed when it lies strictly between the two values, or equals both when
    // they are the same. For grey red 0x40 against red 255, a red of 128 counts, while 64 and 255
    // do not.
    auto between = [](int v, int a, int b) { return a == b ? v == a : v > std::min(a, b) && v < std::max(a, b); };
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            // Alpha is forced to opaque so that only the colour is compared.
            const QRgb p = frame.pixel(x, y) | 0xFF000000u;
            old |= p == before;
            now |= p == after;
            mixed |= between(qRed(p), qRed(before), qRed(after)) && between(qGreen(p), qGreen(before), qGreen(after))
                && between(qBlue(p), qBlue(before), qBlue(after));
        }
    return (old && now) || mixed;
}

// Members are destroyed in reverse order, so the view goes first and the hooks last.
class NodeView : public ::testing::Test {
protected:
    RecordingEditorHooks hooks;
    FreshGlobalDefaults defaults;
    TPrjDataSaved project;
    TNodeViewControl view;

    NodeView()
    {
        // 200 x 150 matches the slides built below, so a grabbed view compares pixel for pixel
        // with the rendered slide.
        view.setGeometry(0, 0, 200, 150);
        view.show();
        // Lets the show and geometry take effect before any test paints or grabs.
        QApplication::processEvents();
    }
    ~NodeView() override
    {
        // The factory and the skip flag are static, so they are restored for the tests that
        // follow.
        TQVMediaObject::SetEntryTransitionFactory(Installed);
        TQVMediaObject::SkipTransitions = false;
    }

    // A 200 x 150 slide on grey with pictures of 60 x 40 coming in through
    // the given wipes, left to right.
    TFrameNodeData *Slide(std::initializer_list<std::pair<TColor, int32_t>> pictures)
    {
        // Kind 10 makes a frame slide; the project owns it once it is added.
        std::unique_ptr<TQVNodeData> made = TQVNodeData::CreateOfKind(10, &project.Properties(), &project);
        auto *frame = static_cast<TFrameNodeData *>(made.get());
        project.AddNode(std::move(made));
        frame->SetFrameWidth(200);
        frame->SetFrameHeight(150);
        // Object 0 is the background. It gets the wipe entry for id 0, and its transition comes
        // out as TFlickerFreeTransition in the tests below.
        auto *background = static_cast<TQVMediaObject *>(frame->GetObject(0));
        background->SetBkgColor(kGrey);
        background->SetWipeGroupIdx(0);
        background->SetWipeIdx(EntryOfWipe(0));
        // Pictures start at x = 5, 70 and 135, each 60 wide, so the first covers x 5..64 and y
        // 50..89.
        int left = 5;
        for (auto [colour, wipe] : pictures) {
            auto *o = static_cast<TQVMediaObject *>(frame->AddObject(otImage, frame->GetObject(1)));
            o->SetLeft(left);
            o->SetTop(50);
            o->SetWidth(60);
            o->SetHeight(40);
            o->AssignContentBitmap(FilledBitmap(60, 40, colour));
            o->SetWipeGroupIdx(0);
            o->SetWipeIdx(EntryOfWipe(wipe));
            left += 65;
        }
        // Lays out the objects after their sizes and places are set.
        frame->LayoutObjects();
        return frame;
    }

    struct Seen {
        QString ClassName;
        bool ShowedBoth = false;
    };
    // Records every object transition; frame 'escapeAt' of the first one
    // presses Escape.
    void Watch(std::vector<Seen> &seen, int escapeAt = -1)
    {
        // Wraps the installed factory: every transition, the background's included, is still made
        // by it, and its class is recorded.
        TQVMediaObject::SetEntryTransitionFactory([&seen, escapeAt, this](int g, int e, bool bkg, int h, int w) {
            std::unique_ptr<TTransitionEffect> t = Installed(g, e, bkg, h, w);
            // The index is taken before push_back so that the frame hook finds its own entry.
            const size_t index = seen.size();
            seen.push_back({QString::fromLatin1(t->metaObject()->className())});
            // Only timed transitions report frames; other transitions are recorded by name alone.
            if (auto *timed = qobject_cast<TTimedTransitionEffect *>(t.get())) {
                TTransitionEffect *raw = t.get();
                timed->OnFrameShown = [&seen, index, raw, escapeAt, this](int frame, int total) {
                    // Entry 1 is the first picture's transition; Escape is pressed at frame
                    // escapeAt.
                    if (index == 1 && frame == escapeAt) QTest::keyClick(&view, Qt::Key_Escape);
                    // Samples the midway frame, and only when a render window exists.
                    if (frame != total / 2 || !raw->RenderWindow()) return;
                    const QImage shown = raw->RenderWindow()->Front()->Image();
                    // Colours[index - 1] is used because entry 0 is the background, which has no
                    // picture colour.
                    seen[index].ShowedBoth = ShowsBoth(shown, RgbOf(kGrey), Colours[index - 1]);
                };
            }
            return t;
        });
    }
    // The view as on the screen against the slide rendered by itself.
    void ExpectTheRenderedSlide(TFrameNodeData *frame)
    {
        // Both images go to RGB32 so that the pixel formats do not break the comparison.
        const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage rendered = frame->RenderBitmap(false, nullptr)->ToImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), rendered.size());
        EXPECT_EQ(shown, rendered);
        // (35, 70) lies inside the first picture, and (2, 2) lies on the background.
        EXPECT_EQ(shown.pixel(35, 70), Colours[0] | 0xFF000000u);
        EXPECT_EQ(shown.pixel(2, 2), RgbOf(kGrey) | 0xFF000000u);
    }

    // Captured when the fixture is built, before any Watch replaces it. It is used both for
    // delegating and for restoring.
    const TQVMediaObject::TEntryTransitionFactory Installed = TQVMediaObject::GetEntryTransitionFactory();
    const QRgb Colours[3] = {qRgb(255, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 255)};
    TFrameNodeData *ThreeWipes()
    {
        // The first picture is paired with red in Colours[0]; the test expects its wipe to be a
        // blend, then a circle for the second and a slide for the third.
        return Slide({{TColor(0x0000FF), 1600}, {TColor(0x00C800), 1300}, {TColor(0xFF0000), 150}});
    }
};

} // namespace

TEST_F(NodeView, TheCheckerboardTilesTheControlWhenAsked)
{
    const TBitmap &tile = view.Checkerboard();
    // A 54 x 54 tile in 4-bit colour, split into quarters of 27: white top-left and bottom-right,
    // silver in the other two.
    EXPECT_EQ(tile.PixelFormat(), pf4bit);
    const QImage t = tile.ToImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(t.size(), QSize(54, 54));
    for (auto [x, y, colour] : {std::tuple{0, 0, kWhitePixel}, {26, 26, kWhitePixel}, {27, 0, kSilver}, {53, 26, kSilver},
                                {0, 27, kSilver}, {26, 53, kSilver}, {27, 27, kWhitePixel}, {53, 53, kWhitePixel}})
        EXPECT_EQ(t.pixel(x, y), colour) << x << "," << y;

    view.resize(100, 60);
    TBitmap painted = FilledBitmap(100, 60, TColor(0x123456));
    const QImage untouched = painted.ToImage();
    // Without ShowBackground, Paint leaves the canvas as it was.
    view.Paint(painted.Canvas());
    EXPECT_EQ(painted.ToImage(), untouched) << "nothing without ShowBackground";

    view.SetShowBackground(true);
    view.Paint(painted.Canvas());
    // Tiles repeat every 54 pixels. (85, 10) is at 31, 10 within its tile, which is silver. (60,
    // 59) is at 6, 5, which is white.
    const QImage p = painted.ToImage().convertToFormat(QImage::Format_RGB32);
    // Tiles at (0,0), (54,0), (0,54) and (54,54), cut at the control's edge.
    for (auto [x, y, colour] : {std::tuple{0, 0, kWhitePixel}, {30, 5, kSilver}, {54, 0, kWhitePixel}, {85, 10, kSilver},
                                {99, 30, kWhitePixel}, {5, 54, kWhitePixel}, {30, 59, kSilver}, {60, 59, kWhitePixel},
                                {90, 59, kSilver}})
        EXPECT_EQ(p.pixel(x, y), colour) << x << "," << y;
    // The widget paints the same.
    EXPECT_EQ(view.grab().toImage().convertToFormat(QImage::Format_RGB32), p);
}

TEST_F(NodeView, AttachesPreparesOnceAndReleases)
{
    TFrameNodeData *frame = ThreeWipes();
    TQVObject *root = frame->GetObject(0);
    // Attaching makes the view the root object's parent and the current view control.
    view.SetNodeData(frame);
    EXPECT_EQ(view.Node(), frame);
    EXPECT_EQ(root->parentWidget(), &view);
    EXPECT_EQ(TQVObject::CurrentViewControl(), &view);
    EXPECT_FALSE(view.Prepared());

    // Immediate showing prepares every object and returns with nothing left in progress.
    view.ShowNode(0, true);
    EXPECT_TRUE(view.Prepared());
    EXPECT_FALSE(view.Showing());
    std::vector<const TBitmap *> pictures;
    for (int i = 0; i < frame->GetObjectCount(); ++i) {
        EXPECT_TRUE(frame->GetObject(i)->GetVisible()) << i;
        // Level 2 for every object, the background included.
        EXPECT_EQ(frame->GetObject(i)->PrepareLevel(), 2) << i;
        if (auto *m = dynamic_cast<TQVMediaObject *>(frame->GetObject(i))) pictures.push_back(m->PreparedBitmap());
    }
    ExpectTheRenderedSlide(frame);

    // Showing again reuses the prepared pictures.
    view.ShowNode(0, true);
    // Equal pointers show the pictures were not prepared again.
    for (int i = 0, k = 0; i < frame->GetObjectCount(); ++i) {
        if (auto *m = dynamic_cast<TQVMediaObject *>(frame->GetObject(i))) {
            EXPECT_EQ(m->PreparedBitmap(), pictures[k++]) << i;
        }
    }

    // Hiding unprepares every object and takes the root back off the view.
    view.HideNode();
    EXPECT_FALSE(view.isVisible());
    EXPECT_FALSE(view.Prepared());
    EXPECT_EQ(root->parentWidget(), nullptr);
    for (int i = 0; i < frame->GetObjectCount(); ++i) EXPECT_EQ(frame->GetObject(i)->PrepareLevel(), 0) << i;
    // Showing on a hidden control fails an assertion and leaves nothing showing.
    EXPECT_THROW(view.ShowNode(0, true), EAssertionFailed) << "an invisible control";
    EXPECT_FALSE(view.Showing());

    // A highlight on the detached node's root is cleared when the node is detached.
    TQVObject::SetHighlightedObject(root);
    view.SetNodeData(nullptr);
    EXPECT_EQ(view.Node(), nullptr);
    EXPECT_EQ(TQVObject::CurrentViewControl(), nullptr);
    EXPECT_EQ(TQVObject::HighlightedObject(), nullptr);
    view.SetNodeData(nullptr);  // nothing attached: nothing to do
}

TEST_F(NodeView, ANewNodeOrTheControlsEndLetsThePreviousNodeGo)
{
    TFrameNodeData *first = ThreeWipes();
    TFrameNodeData *second = Slide({{TColor(0x00FFFF), 0}});
    view.SetNodeData(first);
    view.ShowNode(0, true);
    // Attaching a new node releases the previous one: its root is unparented and its rendering
    // unprepared.
    view.SetNodeData(second);
    EXPECT_EQ(first->GetObject(0)->parentWidget(), nullptr);
    EXPECT_FALSE(first->RenderPrepared());
    EXPECT_FALSE(view.Prepared()) << "the new node is prepared when shown";
    view.ShowNode(0, true);
    // TColor(0x00FFFF) comes out as yellow at the first picture's spot.
    EXPECT_EQ(view.grab().toImage().pixel(35, 70) | 0xFF000000u, qRgb(255, 255, 0));
    {
        // Another control attaches the first node and is then destroyed.
        TNodeViewControl other;
        other.SetNodeData(first);
    }
    // The node still owns its objects: they went with neither control.
    EXPECT_EQ(first->GetObject(0)->parentWidget(), nullptr);
    // The count stays 5, the two objects the frame starts with plus the three pictures, so nothing
    // was deleted with either control.
    EXPECT_EQ(first->GetObjectCount(), 5);
}

TEST_F(NodeView, EachObjectComesInThroughItsWipe)
{
    TFakeClock clock;
    // The fake clock stands in as the clock for the rest of the test.
    ClockOverride useClock(clock);
    TFrameNodeData *frame = ThreeWipes();
    std::vector<Seen> seen;
    Watch(seen);
    view.SetNodeData(frame);
    // Animated showing: one transition per object coming in, four in all.
    view.ShowNode(0, false);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].ClassName, "TFlickerFreeTransition") << "the background's cut";
    EXPECT_EQ(seen[1].ClassName, "TBlendTransition");
    EXPECT_EQ(seen[2].ClassName, "TCircleTransition");
    EXPECT_EQ(seen[3].ClassName, "TSlideTransition");
    // Each picture's midway frame shows background and picture together, so a real wipe ran.
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(seen[i].ShowedBoth) << seen[i].ClassName.toStdString();
    EXPECT_FALSE(TQVMediaObject::SkipTransitions);
    ExpectTheRenderedSlide(frame);

    seen.clear();
    // Immediate showing makes every object a flicker-free cut.
    view.ShowNode(0, true);
    ASSERT_EQ(seen.size(), 4u);
    for (const Seen &s : seen) EXPECT_EQ(s.ClassName, "TFlickerFreeTransition") << "immediate: no wipes";
    ExpectTheRenderedSlide(frame);
}

// Objects far larger than their slide (a tiled picture, a picture and a
// text of 23000 pixels a side) come in over the part the slide shows, their
// wipes timed for that part: timed for the whole claim, each took minutes.
TEST_F(NodeView, AnObjectLargerThanItsSlideComesInOverWhatTheSlideShows)
{
    TFakeClock clock;
    ClockOverride useClock(clock);
    TFrameNodeData *frame = Slide({});
    for (TObjectType kind : {otImage, otImage, otText}) {
        auto *o = static_cast<TQVMediaObject *>(frame->AddObject(kind, frame->GetObject(1)));
        // 23000 pixels a side from x = -100, far beyond the 200 x 150 slide.
        o->SetLeft(-100);
        o->SetTop(10);
        o->SetWidth(23000);
        o->SetHeight(23000);
        if (kind == otImage) o->AssignContentBitmap(FilledBitmap(16, 12, TColor(0x0000FF)));
        else static_cast<TQVTextObject *>(o)->SetText(QString("plain words ").repeated(100));
        // Two objects exist before the first one added here, so the count is 3 only for the first
        // picture, which is tiled.
        if (frame->GetObjectCount() == 3) o->SetTile(true);
        o->SetWipeGroupIdx(0);
        o->SetWipeIdx(EntryOfWipe(1300));
    }
    frame->LayoutObjects();
    std::vector<QSize> timedFor;
    // Records the width and height each transition is timed for.
    TQVMediaObject::SetEntryTransitionFactory([&timedFor, this](int g, int e, bool bkg, int h, int w) {
        timedFor.push_back(QSize(w, h));
        return Installed(g, e, bkg, h, w);
    });
    view.SetNodeData(frame);
    view.ShowNode(0, false);
    ASSERT_EQ(timedFor.size(), 4u);
    for (size_t i = 1; i < timedFor.size(); ++i) {
        // Each object's transition must be sized within the slide's 200 x 150, not the object's
        // 23000.
        EXPECT_GT(timedFor[i].width(), 0) << i;
        EXPECT_LE(timedFor[i].width(), 200) << i;
        EXPECT_LE(timedFor[i].height(), 150) << i;
    }
}

TEST_F(NodeView, EscapeDuringTheFirstWipeBringsTheOthersAtOnce)
{
    TFakeClock clock;
    ClockOverride useClock(clock);
    TFrameNodeData *frame = ThreeWipes();
    std::vector<Seen> seen;
    // Escape comes at frame 2 of the first picture's wipe.
    Watch(seen, 2);
    view.SetNodeData(frame);
    view.ShowNode(0, false);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1].ClassName, "TBlendTransition");
    // The two pictures after it come in as cuts, and SkipTransitions stays set afterwards.
    EXPECT_EQ(seen[2].ClassName, "TFlickerFreeTransition");
    EXPECT_EQ(seen[3].ClassName, "TFlickerFreeTransition");
    EXPECT_TRUE(TQVMediaObject::SkipTransitions);
    ExpectTheRenderedSlide(frame);

    // The next showing starts with the wipes again.
    seen.clear();
    // Watches again without Escape; the last picture gets its slide transition back, so the next
    // showing cleared the flag.
    Watch(seen);
    view.ShowNode(0, false);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[3].ClassName, "TSlideTransition");
}
