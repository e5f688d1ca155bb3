// The form transitions: a form appears through its show transition once per
// change from hidden to shown, goes through its hide transition when closed,
// paints its background with its options, and keeps its settings in the user
// settings store.
#include "kits/transitions/TransKitDescriptor.h"
#include "kits/transitions/TransKitList.h"
#include "kits/transitions/TransKitRegistry.h"
#include "kits/transitions/tkBlend.h"
#include "kits/transitions/tkBlock.h"
#include "kits/transitions/tkForm.h"
#include "kits/transitions/tkWipe.h"
#include "kits/transitions/TransKitRenderWindow.h"

#include "platform/system/SettingsStore.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QPainter>

namespace {

// Placed at (100,100) with a 120 by 80 size; it paints a red rectangle at (10,10), 50 by 30, and
// ignores close requests while RefuseClose is set.
class Form : public QWidget {
public:
    Form()
    {
        setGeometry(100, 100, 120, 80);
    }
    bool RefuseClose = false;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(10, 10, 50, 30, Qt::red); }
    void closeEvent(QCloseEvent *e) override
    {
        if (RefuseClose) e->ignore();
    }
};

// A transition that counts its runs.
struct Counted {
    // Allocated here and handed to the form component, which frees it under its ownership rules;
    // Runs counts start events, one per run that was prepared.
    TBlendTransition *Transition = new TBlendTransition;
    int Runs = 0;
    Counted()
    {
        Transition->OnStartTransition = [this](TTransitionEffect *) { ++Runs; };
    }
};

// The number of overlays currently on a widget.
int Overlays(QWidget *w) { return static_cast<int>(w->findChildren<TTERenderWindow *>().size()); }

}

TEST(FormTransitions, AFormShownTwicePlaysOnceAndAgainAfterHiding)
{
    Form form;
    // Parented to the form, so Qt frees it with the form.
    auto *ft = new TFormTransitions(&form);
    Counted show;
    ft->SetShowTransition(show.Transition);
    show.Transition->SetPassSetting(teTwoPasses);
    show.Transition->SetClientCoordinatesDefault(false);

    form.show();
    // Showing an already visible form is no change from hidden to shown, so the second call plays
    // nothing.
    form.show();
    EXPECT_EQ(show.Runs, 1);
    EXPECT_EQ(Overlays(&form), 0);
    EXPECT_FALSE(TransitionPrepared());
    // What the run changed for itself is put back.
    EXPECT_EQ(show.Transition->PassSetting(), teTwoPasses);
    EXPECT_FALSE(show.Transition->ClientCoordinatesDefault());
    EXPECT_FALSE(show.Transition->ForceScreenCapture());

    form.hide();
    form.show();
    EXPECT_EQ(show.Runs, 2);
}

TEST(FormTransitions, ADisabledComponentOrAPreparedTransitionLetsTheFormAppearPlainly)
{
    // Two ways to get no run: the component is disabled, or it is enabled but another transition
    // already holds the shared prepared state.
    for (const bool prepareOther : {false, true}) {
        SCOPED_TRACE(prepareOther);
        QWidget other;
        other.setGeometry(0, 0, 50, 50);
        other.show();
        TBlendTransition blocking;
        Form form;
        auto *ft = new TFormTransitions(&form);
        Counted show;
        ft->SetShowTransition(show.Transition);
        // Enabled only in the case where the blocking transition is prepared below.
        ft->SetEnabled(prepareOther);
        if (prepareOther) {
            ASSERT_TRUE(blocking.Prepare(&other, TRect(0, 0, 50, 50)));
        }

        int overlaysAtShow = -1;
        struct Watch : QObject {
            std::function<void()> OnShow;
            bool eventFilter(QObject *, QEvent *e) override
            {
                // Checks the overlays at the moment the form is put on screen.
                if (e->type() == QEvent::ShowToParent) OnShow();
                return false;
            }
        } watch;
        watch.OnShow = [&] { overlaysAtShow = Overlays(&form); };
        form.installEventFilter(&watch);
        form.show();
        EXPECT_EQ(show.Runs, 0);
        EXPECT_EQ(overlaysAtShow, 0); // nothing covered the form while it appeared
        EXPECT_TRUE(form.isVisible());
        // Releases the shared state so the next case and later tests can prepare.
        blocking.UnPrepare();
    }
}

TEST(FormTransitions, WithoutAShowTransitionThePlainCutShowsTheForm)
{
    Form form;
    new TFormTransitions(&form);
    // Without a show transition the shared cut is used, which prepares even when disabled.
    ASSERT_TRUE(FlickerFreeCut().FlickerFreeWhenDisabled());
    // Filters installed later see an event first: this one sees the form
    // about to be put on the screen, before the run.
    int overlaysBeforeRun = -1;
    bool preparedBeforeRun = false;
    struct Watch : QObject {
        std::function<void()> OnShow;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::ShowToParent) OnShow();
            return false;
        }
    } watch;
    watch.OnShow = [&] {
        overlaysBeforeRun = Overlays(&form);
        preparedBeforeRun = TransitionPrepared();
    };
    form.installEventFilter(&watch);
    form.show();
    // The cut's overlay already covers the form when it appears, and is gone once show returns.
    EXPECT_EQ(overlaysBeforeRun, 1);
    EXPECT_TRUE(preparedBeforeRun);
    EXPECT_EQ(Overlays(&form), 0);
    EXPECT_FALSE(TransitionPrepared());
    // OR-ing in full alpha makes the comparison ignore the alpha channel; the form's own red paint
    // shows after the run.
    EXPECT_EQ(form.grab().toImage().pixel(20, 20) | 0xFF000000u, qRgb(255, 0, 0));
}

TEST(FormTransitions, TheFormAppearsThroughItsTransition)
{
    Form form;
    auto *ft = new TFormTransitions(&form);
    auto *blend = new TBlendTransition;
    // Even at zero milliseconds the run yields more than two frames, as asserted below.
    blend->SetMilliseconds(0);
    ft->SetShowTransition(blend);
    QImage middle, last;
    int total = 0;
    blend->OnFrameShown = [&](int frame, int frames) {
        total = frames;
        auto overlays = form.findChildren<TTERenderWindow *>();
        if (overlays.size() != 1) return;
        // Keeps the overlay's picture from the middle frame, when the blend is half way.
        if (frame == frames / 2) middle = overlays.front()->Front()->Image().copy();
    };
    form.show();
    ASSERT_GT(total, 2);
    ASSERT_FALSE(middle.isNull());
    // Behind the form nothing of the program lies: black. The form's red
    // rectangle is half way there in the middle of the run.
    const QColor mid = QColor::fromRgb(middle.pixel(20, 20));
    // Half way from black toward full red lies well between the two bounds.
    EXPECT_GT(mid.red(), 60);
    EXPECT_LT(mid.red(), 200);
    last = form.grab().toImage();
    EXPECT_EQ(last.pixel(20, 20) | 0xFF000000u, qRgb(255, 0, 0));
}

TEST(FormTransitions, ClosingPlaysTheHideTransitionUnlessTheFormRefuses)
{
    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse);
        Form form;
        form.RefuseClose = refuse;
        auto *ft = new TFormTransitions(&form);
        Counted hide;
        ft->SetHideTransition(hide.Transition);
        form.show();
        form.close();
        // A refused close keeps the form visible and plays nothing.
        EXPECT_EQ(hide.Runs, refuse ? 0 : 1);
        EXPECT_EQ(form.isVisible(), refuse);
        EXPECT_FALSE(TransitionPrepared());
    }
}

TEST(FormTransitions, ReplacingATransitionFreesItOnlyWhenTheComponentOwnsIt)
{
    Form form;
    auto *ft = new TFormTransitions(&form);
    QPointer<TTransitionEffect> first = new TBlendTransition;
    // By default the component owns its transitions, so replacing one frees it.
    ft->SetShowTransition(first);
    ft->SetShowTransition(new TBlendTransition);
    EXPECT_TRUE(first.isNull());

    // With ownership off, clearing the transition leaves it alive for the caller to free.
    ft->SetDestroyTransitions(false);
    QPointer<TTransitionEffect> kept = ft->ShowTransition();
    ft->SetShowTransition(nullptr);
    EXPECT_FALSE(kept.isNull());
    delete kept.data();

    ft->SetDestroyTransitions(true);
    TTransitionList list;
    auto *listed = new TBlendTransition;
    list.Add(listed);
    // A transition that belongs to a list turns the component's ownership off, so the list stays
    // its owner.
    ft->SetShowTransition(listed);
    EXPECT_FALSE(ft->DestroyTransitions());
    // A freed transition is forgotten.
    delete listed;
    // Deleting the transition clears the component's reference instead of leaving it dangling.
    EXPECT_EQ(ft->ShowTransition(), nullptr);
}

TEST(FormTransitions, TheOptionsPaintTheFormsBackground)
{
    QWidget form;
    form.setGeometry(10, 10, 60, 40);
    auto *ft = new TFormTransitions(&form);
    // Disabled so the form appears plainly; with zero translucency the glass colour paints solid
    // blue where the plain widget draws nothing.
    ft->SetEnabled(false);
    ft->BackgroundOptions()->SetGlassColor(Colors::RGB(0, 0, 255));
    ft->BackgroundOptions()->SetGlassTranslucency(0);
    form.show();
    // The options are bound to the form once it is shown.
    EXPECT_EQ(ft->BackgroundOptions()->Control(), &form);
    const QImage img = form.grab().toImage();
    EXPECT_EQ(img.pixel(30, 20) | 0xFF000000u, qRgb(0, 0, 255));
}

TEST(FormTransitions, TheSavedSettingsComeBackAfterARestart)
{
    const QString key = QStringLiteral("Software\\quorix\\Pictavio\\FormTransitionsTest");
    QVariantMap showSettings, hideSettings;
    {
        Form form;
        auto *ft = new TFormTransitions(&form);
        ft->SetEnabled(false);
        auto *wipe = new TWipeTransition;
        wipe->SetDirection(tedLeft);
        wipe->SetBandWidth(40);
        wipe->SetMilliseconds(700);
        wipe->Pass2Options().DistributedTime = true;
        ft->SetShowTransition(wipe);
        auto *blocks = new TBlockTransition;
        blocks->SetCols(7);
        blocks->SetPuzzle(true);
        blocks->SetStyle(2);
        blocks->SetReversed(true);
        ft->SetHideTransition(blocks);
        // Snapshots of the published settings, compared after the reload.
        showSettings = PublishedSettings(*wipe);
        hideSettings = PublishedSettings(*blocks);
        ft->SaveSettings(key);
    }
    TSettingsStore::Instance().Reset(); // what a new run of the program reads

    Form form;
    auto *ft = new TFormTransitions(&form);
    ft->LoadSettings(key);
    // The load restores the enabled flag and recreates each transition by its class name with the
    // same settings.
    EXPECT_FALSE(ft->Enabled());
    ASSERT_NE(ft->ShowTransition(), nullptr);
    ASSERT_NE(ft->HideTransition(), nullptr);
    EXPECT_STREQ(ft->ShowTransition()->metaObject()->className(), "TWipeTransition");
    EXPECT_STREQ(ft->HideTransition()->metaObject()->className(), "TBlockTransition");
    EXPECT_EQ(PublishedSettings(*ft->ShowTransition()), showSettings);
    EXPECT_EQ(PublishedSettings(*ft->HideTransition()), hideSettings);

    // Saving without a hide transition leaves none after the next load; a
    // key never written changes nothing.
    ft->SetHideTransition(nullptr);
    ft->SaveSettings(key);
    TSettingsStore::Instance().Reset();
    Form again;
    auto *second = new TFormTransitions(&again);
    // A key never written leaves the defaults, so the component stays enabled.
    second->LoadSettings(key + QStringLiteral("Missing"));
    EXPECT_TRUE(second->Enabled());
    second->LoadSettings(key);
    // The second save had no hide transition, so the load leaves none, while the show transition
    // comes back.
    EXPECT_EQ(second->HideTransition(), nullptr);
    EXPECT_NE(second->ShowTransition(), nullptr);
}
