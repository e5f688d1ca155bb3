// The registered-control table: how controls of a class are painted in a
// rendering and refreshed after a transition.
#include "kits/transitions/tkRender.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPainter>

namespace {

// Distinct class names per test, so registrations do not meet.
class RefreshedWhole : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

class RefreshedDerived : public RefreshedWhole {
    Q_OBJECT
public:
    using RefreshedWhole::RefreshedWhole;
};

class ProcPainted : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

}

TEST(RegisteredControls, ModesBecomeFlags)
{
    RegisterTEControl(QStringLiteral("RefreshedWhole"), 1, 1, true, true);
    RefreshedWhole w;
    EXPECT_EQ(LookupRegisteredControl(&w).Flags,
              rcPaintNonClient | rcNonClientMessage | rcPaintClient | rcClientEraseAndPaint | rcRefreshNonClient | rcRefreshAll);
    // An ancestor's registration serves a class that has none.
    RefreshedDerived d;
    EXPECT_EQ(LookupRegisteredControl(&d).Flags, LookupRegisteredControl(&w).Flags);
    // Registering again replaces the entry; methods left open are chosen.
    RegisterTEControl(QStringLiteral("RefreshedWhole"), 0, -1, false, false);
    EXPECT_EQ(LookupRegisteredControl(&w).Flags, rcPaintNonClient | rcNonClientBorder);
    RegisterTEControl(QStringLiteral("RefreshedWhole"), 1, 1, true, true);

    QListWidget list;
    EXPECT_EQ(LookupRegisteredControl(&list).Flags, rcPaintNonClient | rcNonClientBorder | rcPaintClient | rcClientPrint);
    QWidget plain;
    EXPECT_EQ(LookupRegisteredControl(&plain).Flags, rcPaintNonClient | rcNonClientBorder | rcPaintClient | rcClientPrint);
}

// A rendering stores the refresh code of a registered class in the control;
// the refresh after the transition takes it out again.
TEST(RegisteredControls, TheRefreshCodeIsKeptUntilTheRefresh)
{
    RegisterTEControl(QStringLiteral("RefreshedWhole"), 1, 1, true, true);
    QWidget window;
    window.setGeometry(10, 10, 100, 100);
    auto *w = new RefreshedWhole(&window);
    w->setGeometry(0, 0, 50, 50);
    auto *child = new QWidget(w);
    window.show();
    EXPECT_EQ(RefreshCode(w), 0);
    RenderControlArea(&window, TRect(0, 0, 100, 100), true, pf32bit);
    EXPECT_EQ(RefreshCode(w), -4);
    EXPECT_EQ(RefreshCode(child), -1);
    RefreshControl(w);
    EXPECT_EQ(RefreshCode(w), 0);
    // Redrawn as a whole: the children are not visited one by one.
    EXPECT_EQ(RefreshCode(child), -1);

    // A control without a full redraw has its children refreshed in turn.
    SetRefreshCode(w, -2);
    RefreshControl(w);
    EXPECT_EQ(RefreshCode(w), 0);
    EXPECT_EQ(RefreshCode(child), 0);
}

TEST(RegisteredControls, AClientProcedurePaintsAtTheClientOrigin)
{
    std::vector<QWidget *> painted;
    RegisterTEControl(QStringLiteral("ProcPainted"), -1, 4, false, false, {}, [&](QWidget *c, QPainter &p) {
        painted.push_back(c);
        p.fillRect(0, 0, 10, 10, Qt::magenta);
    });
    QWidget window;
    window.setGeometry(10, 10, 100, 100);
    auto *w = new ProcPainted(&window);
    w->setGeometry(20, 30, 40, 40);
    window.show();
    auto b = RenderControlArea(&window, TRect(0, 0, 100, 100), true, pf32bit);
    EXPECT_EQ(painted, (std::vector<QWidget *>{w}));
    const QImage img = b->ToImage();
    EXPECT_EQ(img.pixel(25, 35) | 0xFF000000u, qRgb(255, 0, 255));
    EXPECT_NE(img.pixel(35, 45) | 0xFF000000u, qRgb(255, 0, 255));
}

#include "RegisteredControlsTest.moc"
