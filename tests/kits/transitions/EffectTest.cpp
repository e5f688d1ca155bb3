// The run cycle of the transition base: preparing, the plain cut, the
// events, disabled transitions, two passes, directions and settings.
#include "tests/kits/transitions/TransitionTestKit.h"

#include "kits/transitions/tkRenderTree.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStackedWidget>

using namespace TransitionTest;

namespace {

// Left, top, right and bottom in the coded widget, so a 100 by 50 area;
// TheOverlayCoversTheAreaOnTheParent finds it at (30,40)-(130,90) on the window, which puts the
// widget 20 right and 30 down from the window's client corner.
const TRect kArea(10, 10, 110, 60);
// Handed to PhaseAt as the offset of a picture's first pixel in the coded widget: pictures of
// kArea start at the widget's (10,10), while the clipped pictures later start at its (0,0) and
// pass 0, 0.
constexpr int kDx = 10, kDy = 10;

// The phase every pixel of a picture shows; -1 when they differ or a pixel
// is out of place.
int UniformPhase(const QImage &img)
{
    // The top-left pixel sets the reference; the first pixel that disagrees ends the scan with -1,
    // so -1 also covers a picture that mixes phases.
    const int phase = PhaseAt(img, 0, 0, kDx, kDy);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (PhaseAt(img, x, y, kDx, kDy) != phase) return -1;
    return phase;
}

// The coded widget's area of kArea as the window draws it now.
QImage WindowPicture(QWidget *window) { return window->grab(QRect(30, 40, 100, 50)).toImage().convertToFormat(QImage::Format_RGB32); }

// Records the four run events by name in the order they fire, so tests can compare the whole
// sequence at once.
struct EventLog {
    std::vector<std::string> Events;
    // Each assignment replaces whatever handler the transition held; a test that later sets one of
    // these handlers itself drops that event from the log.
    void Attach(TTransitionEffect &t)
    {
        t.OnBeforeTransition = [this](TTransitionEffect *) { Events.push_back("before"); };
        t.OnStartTransition = [this](TTransitionEffect *) { Events.push_back("start"); };
        t.OnEndTransition = [this](TTransitionEffect *) { Events.push_back("end"); };
        t.OnAfterTransition = [this](TTransitionEffect *) { Events.push_back("after"); };
    }
};

}

// The old picture stays on the screen while the control changes beneath;
// after the run the overlay is gone and the control shows its new colour.
TEST(FlickerFreeCut, LeavesTheNewPictureOfAControlThatChanged)
{
    Scene scene;
    TFlickerFreeTransition cut;
    EventLog log;
    log.Attach(cut);
    // Prepare captures the area as it looks now and covers it with an overlay on the window before
    // anything changes.
    ASSERT_TRUE(cut.Prepare(scene.Coded, kArea));
    EXPECT_TRUE(TransitionPrepared());
    auto *overlay = scene.Window->findChild<TTERenderWindow *>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    // The overlay lies on the window, not the coded widget, over kArea moved into window
    // coordinates.
    EXPECT_EQ(overlay->geometry(), QRect(30, 40, 100, 50));

    // The control changes beneath the overlay; after the repaint the window still shows the old
    // phase, which is the flicker-free promise.
    scene.Coded->SetPhase(kNew);
    QApplication::processEvents();
    EXPECT_EQ(UniformPhase(WindowPicture(scene.Window.get())), kOld);

    std::vector<int> shownDuringRun;
    // Replaces the log's end handler, which is why "end" is absent from the sequence checked
    // below; at that point the overlay's front picture must already be the new one.
    cut.OnEndTransition = [&](TTransitionEffect *t) { shownDuringRun.push_back(UniformPhase(t->RenderWindow()->Front()->Image())); };
    cut.Execute();
    // A single entry: the cut shows the new picture in one step rather than through frames.
    EXPECT_EQ(shownDuringRun, (std::vector<int>{kNew}));
    EXPECT_EQ(log.Events, (std::vector<std::string>{"before", "start", "after"}));
    // Execute ends by unpreparing: the shared prepared flag clears and the overlay is removed from
    // the window.
    EXPECT_FALSE(cut.Prepared());
    EXPECT_FALSE(TransitionPrepared());
    EXPECT_EQ(scene.Window->findChild<TTERenderWindow *>(), nullptr);
    // The window repaints only once events are processed, and now it shows the control itself, in
    // its new phase.
    QApplication::processEvents();
    EXPECT_EQ(UniformPhase(WindowPicture(scene.Window.get())), kNew);
}

// With nothing prepared there is no run to animate, so only the outer pair of events fires, with
// no start or end.
TEST(TransitionRunCycle, ExecuteWithoutPrepareOnlyFiresBeforeAndAfter)
{
    TFlickerFreeTransition cut;
    EventLog log;
    log.Attach(cut);
    cut.Execute();
    EXPECT_EQ(log.Events, (std::vector<std::string>{"before", "after"}));
}

TEST(TransitionRunCycle, ADisabledTransitionDoesNotPrepare)
{
    Scene scene;
    TFlickerFreeTransition cut;
    cut.SetEnabled(false);
    EventLog log;
    log.Attach(cut);
    // A disabled transition refuses to prepare and creates no overlay, yet Execute still fires the
    // outer pair of events.
    EXPECT_FALSE(cut.Prepare(scene.Coded, kArea));
    EXPECT_EQ(scene.Window->findChild<TTERenderWindow *>(), nullptr);
    cut.Execute();
    EXPECT_EQ(log.Events, (std::vector<std::string>{"before", "after"}));
}

// Disabled but flicker-free: one copy of the rendered new picture, no
// animation events.
TEST(TransitionRunCycle, ADisabledFlickerFreeTransitionIsOneCopyOfTheNewPicture)
{
    // ProbeTransition keeps records of frames drawn, finalizations and presented pictures, so the
    // test can see what a run does.
    Scene scene;
    ProbeTransition probe;
    probe.SetEnabled(false);
    probe.SetFlickerFreeWhenDisabled(true);
    EventLog log;
    log.Attach(probe);
    // Disabled but flicker-free, Prepare still succeeds, so the old picture covers the change made
    // next.
    ASSERT_TRUE(probe.Prepare(scene.Coded, kArea));
    scene.Coded->SetPhase(kNew);
    probe.Execute();
    // No frame is drawn and nothing is finalized; exactly one presentation carries the fully
    // rendered new picture.
    EXPECT_TRUE(probe.Drawn.empty());
    EXPECT_EQ(probe.Finalized, 0);
    ASSERT_EQ(probe.Presented.size(), 1u);
    EXPECT_EQ(UniformPhase(probe.Presented[0].Picture), kNew);
    EXPECT_EQ(log.Events, (std::vector<std::string>{"before", "after"}));
}

TEST(TransitionRunCycle, SettingEnabledFalseReleasesAPreparedRun)
{
    Scene scene;
    TFlickerFreeTransition cut;
    ASSERT_TRUE(cut.Prepare(scene.Coded, kArea));
    // Disabling a prepared transition releases it at once: the flag clears and the overlay goes,
    // with no Execute needed.
    cut.SetEnabled(false);
    EXPECT_FALSE(cut.Prepared());
    EXPECT_FALSE(TransitionPrepared());
    EXPECT_EQ(scene.Window->findChild<TTERenderWindow *>(), nullptr);
}

TEST(TransitionRunCycle, OnlyOneTransitionIsPreparedAtATime)
{
    Scene scene;
    TFlickerFreeTransition first, second;
    ASSERT_TRUE(first.Prepare(scene.Coded, kArea));
    // The prepared state is shared by all transitions, so a second Prepare fails while the first
    // holds it and adds no second overlay.
    EXPECT_FALSE(second.Prepare(scene.Coded, kArea));
    EXPECT_EQ(scene.Window->findChildren<TTERenderWindow *>().size(), 1);
    first.UnPrepare();
    // Once the first releases it, the second can prepare; it is left prepared here, and freeing it
    // at the end of scope releases it as the next test shows.
    EXPECT_TRUE(second.Prepare(scene.Coded, kArea));
}

TEST(TransitionRunCycle, FreeingAPreparedTransitionReleasesIt)
{
    Scene scene;
    {
        // Destruction of a prepared transition clears the shared flag and takes its overlay with
        // it.
        TFlickerFreeTransition cut;
        ASSERT_TRUE(cut.Prepare(scene.Coded, kArea));
    }
    EXPECT_FALSE(TransitionPrepared());
    EXPECT_EQ(scene.Window->findChild<TTERenderWindow *>(), nullptr);
}

TEST(TransitionRunCycle, AnInvisibleWindowCannotBePrepared)
{
    // The window is never shown, so its child cannot be prepared; a null control is refused too.
    QWidget window;
    auto *child = new TTECodedWidget(&window);
    child->setGeometry(0, 0, 50, 50);
    TFlickerFreeTransition cut;
    EXPECT_FALSE(cut.Prepare(child, TRect(0, 0, 10, 10)));
    EXPECT_FALSE(TransitionPrepared());
    EXPECT_FALSE(cut.Prepare(nullptr, TRect(0, 0, 10, 10)));
}

// The overlay goes on the control's parent (the rectangle carried along),
// and on a page host rather than on a page.
TEST(TransitionRunCycle, TheOverlayCoversTheAreaOnTheParent)
{
    Scene scene;
    TFlickerFreeTransition cut;
    ASSERT_TRUE(cut.Prepare(scene.Coded, kArea));
    // Control reports the widget's parent, and ControlRect is kArea moved by the child's offset:
    // (10+20, 10+30, 110+20, 60+30).
    EXPECT_EQ(cut.Control(), scene.Window.get());
    EXPECT_EQ(cut.ControlRect(), TRect(30, 40, 130, 90));
    const QPoint origin = scene.Window->mapToGlobal(QPoint(30, 40));
    // ScreenRect is the same 100 by 50 area in global coordinates, starting at the window's
    // (30,40) mapped to the screen.
    EXPECT_EQ(cut.ScreenRect(), Bounds(origin.x(), origin.y(), 100, 50));
    EXPECT_TRUE(cut.ClientCoordinates());
    cut.UnPrepare();

    QWidget window;
    window.setGeometry(60, 60, 200, 150);
    auto *pages = new QStackedWidget(&window);
    pages->setGeometry(10, 10, 150, 100);
    auto *page = new QWidget;
    pages->addWidget(page);
    auto *button = new QWidget(page);
    button->setGeometry(5, 5, 20, 20);
    window.show();
    // The same transition is prepared again after UnPrepare; the button lies on a page, but
    // Control skips the page and reports the stacked host.
    ASSERT_TRUE(cut.Prepare(button, TRect(0, 0, 20, 20)));
    EXPECT_EQ(cut.Control(), pages);
    // The page lies at the host's origin, so the button's (5,5) carries over unchanged into the
    // host's coordinates.
    EXPECT_EQ(cut.ControlRect(), TRect(5, 5, 25, 25));
    EXPECT_EQ(pages->findChild<TTERenderWindow *>()->parentWidget(), pages);
}

// Over a control far larger than the box that shows it (a slide larger than
// the screen, in a scrolled box) the overlay and every picture cover only what
// can be seen of the area; an area none of which can be seen is not prepared.
TEST(TransitionRunCycle, OnlyWhatTheParentsShowOfTheAreaIsCovered)
{
    // The box shows 200 by 100 of a far larger holder moved to (-50,-40), so holder pixels
    // (50,40)-(250,140) are visible; the coded widget sits exactly there.
    QWidget window;
    window.setGeometry(40, 40, 300, 200);
    auto *box = new QWidget(&window);
    box->setGeometry(20, 30, 200, 100);
    auto *holder = new QWidget(box);
    holder->setGeometry(-50, -40, 6000, 5000);
    auto *slide = new QWidget(holder);
    slide->setGeometry(0, 0, 6000, 5000);
    auto *coded = new TTECodedWidget(slide);
    coded->setGeometry(50, 40, 200, 100);
    window.show();

    ProbeTransition probe;
    // The whole 6000 by 5000 slide is asked for, but ControlRect and the overlay are clipped to
    // the visible (50,40)-(250,140) in the holder.
    ASSERT_TRUE(probe.Prepare(slide, TRect(0, 0, 6000, 5000)));
    EXPECT_EQ(probe.Control(), holder);
    EXPECT_EQ(probe.ControlRect(), TRect(50, 40, 250, 140));
    ASSERT_NE(probe.RenderWindow(), nullptr);
    EXPECT_EQ(probe.RenderWindow()->geometry(), QRect(50, 40, 200, 100));
    ASSERT_NE(probe.OldImage(), nullptr);
    const QImage old = ToQImage(*probe.OldImage());
    EXPECT_EQ(old.size(), QSize(200, 100));
    // The clipped old picture starts at the coded widget's own origin, hence offsets 0, 0; both
    // corners show the old phase.
    EXPECT_EQ(PhaseAt(old, 0, 0, 0, 0), kOld);
    EXPECT_EQ(PhaseAt(old, 199, 99, 0, 0), kOld);
    coded->SetPhase(kNew);
    probe.Execute();
    ASSERT_FALSE(probe.Presented.empty());
    const QImage shown = probe.Presented.back().Picture;
    EXPECT_EQ(shown.size(), QSize(200, 100));
    EXPECT_EQ(PhaseAt(shown, 0, 0, 0, 0), kNew);
    EXPECT_EQ(PhaseAt(shown, 199, 99, 0, 0), kNew);

    ProbeTransition unseen;
    // This area lies entirely beyond what the box shows (the visible part ends at 250,140), so
    // Prepare fails and leaves neither an overlay nor the shared flag.
    EXPECT_FALSE(unseen.Prepare(slide, TRect(1000, 1000, 1100, 1100)));
    EXPECT_FALSE(TransitionPrepared());
    EXPECT_EQ(holder->findChild<TTERenderWindow *>(), nullptr);
}

// An area in window coordinates that is not the client area alone gets an
// overlay window of its own, above the window.
TEST(TransitionRunCycle, AWindowAreaGetsATopLevelOverlay)
{
    QWidget window;
    window.setGeometry(60, 60, 120, 80);
    auto *coded = new TTECodedWidget(&window);
    coded->setGeometry(0, 0, 120, 80);
    window.show();
    TFlickerFreeTransition cut;
    // Turning the default off makes the area be read in window coordinates, where (0,0) is the
    // window's outer corner rather than its client corner.
    cut.SetClientCoordinatesDefault(false);
    const TPoint frame = NonClientOffset(&window);
    // The area spans the frame and reaches 10 past the client width, so it is not the client area
    // alone and needs a top-level overlay.
    ASSERT_TRUE(cut.Prepare(&window, TRect(0, 0, 120 + frame.X + 10, 80 + frame.Y)));
    EXPECT_FALSE(cut.ClientCoordinates());
    TTERenderWindow *overlay = cut.RenderWindow();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isWindow());
    EXPECT_TRUE(overlay->isVisible());
    // The top-level overlay covers exactly ScreenRect.
    EXPECT_EQ(FromQRect(overlay->geometry()), cut.ScreenRect());
    coded->SetPhase(kNew);
    int shown = -1;
    cut.OnEndTransition = [&](TTransitionEffect *t) {
        // Overlay pixel (frame.X+5, frame.Y+5) is client pixel (5,5); the negative frame offsets
        // map the picture back to the coded widget.
        shown = PhaseAt(t->RenderWindow()->Front()->Image(), frame.X + 5, frame.Y + 5, -frame.X, -frame.Y);
    };
    cut.Execute();
    EXPECT_EQ(shown, kNew);
    EXPECT_FALSE(TransitionPrepared());
    // After the run no top-level overlay is left behind.
    for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->inherits("TTERenderWindow"));
}

TEST(TransitionRunCycle, TheOldPictureIsWhatTheAreaShowedAtPrepare)
{
    Scene scene;
    ProbeTransition probe;
    ASSERT_TRUE(probe.Prepare(scene.Coded, kArea));
    ASSERT_NE(probe.OldImage(), nullptr);
    // The old picture is taken at Prepare with the area's size, 100 by 50, all in the old phase.
    EXPECT_EQ(probe.OldImage()->Width(), 100);
    EXPECT_EQ(probe.OldImage()->Height(), 50);
    EXPECT_EQ(UniformPhase(ToQImage(*probe.OldImage())), kOld);
    // A transition that does not use it takes none.
    TFlickerFreeTransition cut;
    // The probe must release first, since only one transition can be prepared at a time.
    probe.UnPrepare();
    ASSERT_TRUE(cut.Prepare(scene.Coded, kArea));
    EXPECT_EQ(cut.OldImage(), nullptr);
}

// Two passes: the first to the solid intermediate colour, the second from
// it; with DistributedTime each pass has half the duration (truncated
// toward zero) and the duration reads as before afterwards.
TEST(TransitionRunCycle, TwoPassesShareTheDuration)
{
    struct Case {
        int32_t ms;
        int32_t half;
    };
    // Each case pairs a duration with its expected half: 101 gives 50; -7 gives -3 because the
    // division truncates toward zero rather than flooring to -4; 0 stays 0.
    for (const Case c : {Case{101, 50}, Case{-7, -3}, Case{0, 0}}) {
        SCOPED_TRACE(c.ms);
        TFakeClock clock;
        // The override and the probe's Clock make both passes run on the fake clock.
        ClockOverride useClock(clock);
        Scene scene;
        ProbeTransition probe;
        probe.Clock = &clock;
        probe.SetMilliseconds(c.ms);
        probe.SetPassSetting(teTwoPasses);
        // Reversed applies to the first pass only: the recorded directions are reversed, then
        // plain.
        probe.Pass2Options().DistributedTime = true;
        probe.Pass2Options().Reversed = true;
        probe.Pass2Options().SolidColor = clRed;
        ASSERT_TRUE(probe.Prepare(scene.Coded, kArea));
        scene.Coded->SetPhase(kNew);
        probe.Execute();
        // Each pass sees half the duration, while the setting itself reads unchanged once the run
        // ends.
        EXPECT_EQ(probe.MillisecondsSeen, (std::vector<int32_t>{c.half, c.half}));
        EXPECT_EQ(probe.Milliseconds(), c.ms);
        EXPECT_EQ(probe.ReversedSeen, (std::vector<bool>{true, false}));
        ASSERT_EQ(probe.OldPixelSeen.size(), 2u);
        // The second pass starts from the solid intermediate colour, so its old pixel is red.
        EXPECT_EQ(probe.OldPixelSeen[1], clRed);
        ASSERT_FALSE(probe.Presented.empty());
        EXPECT_EQ(UniformPhase(probe.Presented.back().Picture), kNew);
    }
}

TEST(TransitionRunCycle, PassesFollowTheSettingAndTheDisplay)
{
    TFlickerFreeTransition t;
    EXPECT_EQ(t.GetPasses(), 1);
    t.SetPassSetting(teTwoPasses);
    EXPECT_EQ(t.GetPasses(), 2);
    // The palette-dependent setting gives one pass on the normal display but two under the {0, 0,
    // 8} display override.
    t.SetPassSetting(tePaletteDependent);
    EXPECT_EQ(t.GetPasses(), 1);
    Screen::SetOverride({0, 0, 8});
    EXPECT_EQ(t.GetPasses(), 2);
    // The override is cleared so later tests see the real display again.
    Screen::SetOverride({});
}

namespace {
// Sets the allowed direction mask at construction, so a test can build a transition with any set
// of directions.
class Directed : public TFlickerFreeTransition {
public:
    explicit Directed(uint16_t allowed) { SetAllowedDirections(allowed); }
};
}

TEST(TransitionSettings, DirectionsOutsideTheAllowedSetAreNotTaken)
{
    // Only none, left and right are allowed; tedUp and the out-of-range value 16 are ignored, so
    // the direction stays left.
    Directed sideways(DirectionBit(tedNone) | DirectionBit(tedLeft) | DirectionBit(tedRight));
    sideways.SetDirection(tedLeft);
    EXPECT_EQ(sideways.Direction(), tedLeft);
    sideways.SetDirection(tedUp);
    EXPECT_EQ(sideways.Direction(), tedLeft);
    sideways.SetDirection(static_cast<TTEEffectDirection>(16));
    EXPECT_EQ(sideways.Direction(), tedLeft);

    Directed any(0x07FF);
    any.SetDirection(tedUp);
    any.SetMilliseconds(750);
    any.SetAbortOnEscape(true);
    any.Pass2Options().UseSolidColor = false;
    // Assign copies duration, abort-on-escape and pass-two options, but the copied direction, up,
    // is outside sideways' set and is not taken.
    sideways.Assign(any);
    EXPECT_EQ(sideways.Direction(), tedLeft);
    EXPECT_EQ(sideways.Milliseconds(), 750);
    EXPECT_TRUE(sideways.AbortOnEscape());
    EXPECT_FALSE(sideways.Pass2Options().UseSolidColor);
}

TEST(TransitionSettings, ReversedDirectionsPairUp)
{
    const std::pair<TTEEffectDirection, TTEEffectDirection> pairs[] = {
        {tedRight, tedLeft}, {tedDown, tedUp}, {tedDownRight, tedUpLeft}, {tedDownLeft, tedUpRight}, {tedIn, tedOut}};
    Directed d(0x07FF);
    // Each pair must reverse both ways.
    for (const auto &[a, b] : pairs) {
        d.SetDirection(a);
        EXPECT_EQ(d.ReversedDirection(), b);
        d.SetDirection(b);
        EXPECT_EQ(d.ReversedDirection(), a);
    }
    d.SetDirection(tedNone);
    d.SetReversed(true);
    // Reversing none stays none; with Reversed set, EffectiveDirection of down is up.
    EXPECT_EQ(d.EffectiveDirection(), tedNone);
    d.SetDirection(tedDown);
    EXPECT_EQ(d.EffectiveDirection(), tedUp);
}

TEST(TransitionSettings, NamesAndDefaults)
{
    TFlickerFreeTransition cut;
    EXPECT_EQ(cut.Version(), QStringLiteral("Version 2.5 beta 5"));
    EXPECT_EQ(cut.Description(), QStringLiteral("Flicker free cut"));
    EXPECT_EQ(cut.GetEditorClassName(), QStringLiteral("TTransitionEffectEditor"));
    EXPECT_EQ(TTransitionEffect::DirectionDescription(tedDownLeft), QStringLiteral("Down and left"));
    // A direction without a description gives an empty string.
    EXPECT_EQ(TTransitionEffect::DirectionDescription(tedNone), QString());
    EXPECT_TRUE(cut.Enabled());
    EXPECT_FALSE(cut.AbortOnClick());
    EXPECT_TRUE(cut.Pass2Options().UseSolidColor);
    EXPECT_EQ(cut.Pass2Options().SolidColor, teControlColor);
    EXPECT_TRUE(cut.ClientCoordinatesDefault());
    EXPECT_TRUE(cut.FlushFrames());
}

TEST(TransitionRegistry, TheKitRegistersItsCut)
{
    const TTransitionClass *c = FindTransitionClass(QStringLiteral("TFlickerFreeTransition"));
    ASSERT_NE(c, nullptr);
    // Create builds a fresh instance of the registered class.
    std::unique_ptr<TTransitionEffect> made = c->Create();
    EXPECT_EQ(made->Description(), QStringLiteral("Flicker free cut"));
    const size_t before = RegisteredTransitions().size();
    // Registering a class that is already there leaves the count unchanged.
    RegisterTransition<TFlickerFreeTransition>();
    EXPECT_EQ(RegisteredTransitions().size(), before);
    EXPECT_EQ(FindTransitionClass(QStringLiteral("TNoSuchTransition")), nullptr);
    EXPECT_TRUE(FlickerFreeCut().FlickerFreeWhenDisabled());
    // FlickerFreeCut returns the same shared instance on each call, and it is flicker-free when
    // disabled.
    EXPECT_EQ(&FlickerFreeCut(), &FlickerFreeCut());
}

TEST(TransitionList, OwnsItsTransitions)
{
    QPointer<TTransitionEffect> kept, dropped;
    {
        TTransitionList list;
        EXPECT_EQ(list.Version(), QStringLiteral("Version 2.5 beta 5"));
        auto *a = new TFlickerFreeTransition;
        auto *b = new TFlickerFreeTransition;
        auto *c = new TFlickerFreeTransition;
        list.Add(a);
        list.Add(b);
        list.Add(c);
        EXPECT_EQ(list.Effects(), (std::vector<TTransitionEffect *>{a, b, c}));
        // ListOf finds the list a transition belongs to.
        EXPECT_EQ(TTransitionList::ListOf(b), &list);
        // Deleting a member removes it from the list.
        delete b;
        EXPECT_EQ(list.Effects(), (std::vector<TTransitionEffect *>{a, c}));
        // Remove detaches without deleting: c survives the list while a is deleted with it, which
        // the QPointers show once the scope ends.
        list.Remove(c);
        EXPECT_EQ(TTransitionList::ListOf(c), nullptr);
        kept = c;
        dropped = a;
    }
    EXPECT_TRUE(kept);
    EXPECT_FALSE(dropped);
    // c belongs to no list any more, so the test frees it itself.
    delete kept.data();
}

// A frame that names a part of its change as unchanged leaves that part of
// the overlay as it was.
TEST(TransitionFrames, AnUnchangedPartIsNotCopied)
{
    class Partial : public TTimedTransitionEffect {
    protected:
        // Asking for a work bitmap makes WorkBitmap exist for InitializeFrames, which paints it
        // all blue and sets two frames.
        bool NeedsWorkBitmap() const override { return true; }
        void InitializeFrames(TTETransitionData &data, int &total) override
        {
            total = 2;
            data.WorkBitmap->Canvas().Brush().SetColor(clBlue);
            data.WorkBitmap->Canvas().FillRect(TRect(0, 0, data.Width, data.Height));
        }
        void ExecuteFrame(TTETransitionData &data, int f, int s, int t, int p) override
        {
            TTimedTransitionEffect::ExecuteFrame(data, f, s, t, p);
            // Columns 0 to 49 are marked as changed, of which 0 to 19 are declared unchanged, so
            // only columns 20 to 49 should receive the blue work picture.
            SetUpdateRect(TRect(0, 0, 50, data.Height));
            SetUnchangedRect(TRect(0, 0, 20, data.Height));
        }
        void PresentArea(const TRect &r) override
        {
            TTimedTransitionEffect::PresentArea(r);
            // Only the first presentation is kept, the state after a single frame.
            if (Shots.empty()) Shots.push_back(RenderWindow()->Front()->Image().copy());
        }

    public:
        std::vector<QImage> Shots;
    };
    Scene scene;
    Partial t;
    ASSERT_TRUE(t.Prepare(scene.Coded, kArea));
    t.Execute();
    ASSERT_EQ(t.Shots.size(), 1u);
    const QImage &first = t.Shots[0];
    // Column 19 keeps the old picture and column 50 lies outside the update, while columns 20 and
    // 49 are blue.
    EXPECT_EQ(PhaseAt(first, 19, 5, kDx, kDy), kOld);
    EXPECT_EQ(first.pixel(20, 5), qRgb(0, 0, 255));
    EXPECT_EQ(first.pixel(49, 5), qRgb(0, 0, 255));
    EXPECT_EQ(PhaseAt(first, 50, 5, kDx, kDy), kOld);
}
