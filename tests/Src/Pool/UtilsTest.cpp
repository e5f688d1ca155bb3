/*
 * Tests the TqxUtils helpers for message texts (final punctuation, cleaned captions, plural
 * suffix) and for widgets: focusing a control on a hidden tab page, enabling descendants, showing
 * and then deleting a modal dialog, finding the child under a point and ordering two corners.
 */
#include "Src/Pool/quorixUtils.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

namespace {

TEST(Utils, EnsureFinalPunctuation)
{
    // A period is added unless the text already ends in ".", "!", "?" or ")"; a final colon or
    // space still gets one.
    const struct {
        const char *in, *out;
    } cases[] = {
        {"Done", "Done."},   {"Done!", "Done!"}, {"(see above)", "(see above)"}, {"Done.", "Done."},
        {"Why?", "Why?"},    {"Files: 3", "Files: 3."}, {"Note:", "Note:."},     {"x ", "x ."},
        // Nothing to punctuate: an empty text stays empty.
        {"", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(TqxUtils::EnsureFinalPunctuation(c.in), c.out) << c.in;
}

TEST(Utils, CleanCaption)
{
    // Single "&" markers are removed, "&&" stands for one "&", surrounding spaces are trimmed and
    // a trailing "..." goes, so "Fit...." keeps one dot.
    const struct {
        const char *in, *out;
    } cases[] = {
        {"&Open...", "Open"}, {"Save && Exit", "Save & Exit"}, {"a&&&b", "a&&b"}, {"  &Print...  ", "Print"},
        {"Fit....", "Fit."},  {"&&", "&"},                      {"&", ""},        {"", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(TqxUtils::CleanCaption(c.in), c.out) << c.in;
}

TEST(Utils, PluralSuffix)
{
    // Only exactly 1 gets no suffix; zero and negative counts take "s".
    EXPECT_EQ(TqxUtils::PluralSuffix(1), "");
    for (int n : {0, 2, -1, 100}) EXPECT_EQ(TqxUtils::PluralSuffix(n), "s") << n;
}

// The line edit lies inside a group box on the second page, so the helper must find the page
// through more than one parent level.
TEST(Utils, ShowAndFocusControlBringsItsTabPageForward)
{
    QWidget window;
    auto *tabs = new QTabWidget(&window);
    auto *first = new QWidget;
    auto *second = new QWidget;
    tabs->addTab(first, "First");
    tabs->addTab(second, "Second");
    auto *group = new QGroupBox(second);
    auto *edit = new QLineEdit(group);
    tabs->setCurrentIndex(0);
    window.show();
    TqxUtils::ShowAndFocusControl(edit);
    EXPECT_EQ(tabs->currentWidget(), second);
    EXPECT_EQ(window.focusWidget(), edit);
}

TEST(Utils, EnableChildrenLeavesTheControlItselfAndEnableAndShowSetsBoth)
{
    QWidget parent;
    auto *child = new QWidget(&parent);
    auto *grandchild = new QLineEdit(child);
    TqxUtils::EnableChildren(&parent, false);
    EXPECT_TRUE(parent.isEnabled());
    EXPECT_FALSE(child->isEnabled());
    // EnableChildren reaches every descendant, not only the direct children, so the grandchild
    // carries its own disabled flag.
    EXPECT_TRUE(grandchild->testAttribute(Qt::WA_Disabled)) << "disabled itself, not only through its parent";
    TqxUtils::EnableChildren(&parent, true);
    EXPECT_TRUE(child->isEnabled());
    EXPECT_TRUE(grandchild->isEnabled());

    // Shown first because isVisible stays false for a child of a hidden parent, whatever
    // EnableAndShowControl does.
    parent.show();
    TqxUtils::EnableAndShowControl(child, false);
    EXPECT_FALSE(child->isEnabled());
    EXPECT_FALSE(child->isVisible());
    TqxUtils::EnableAndShowControl(child, true);
    EXPECT_TRUE(child->isEnabled());
    EXPECT_TRUE(child->isVisible());
}

TEST(Utils, ShowModalAndFreeSetsTheCaptionShowsAndDeletes)
{
    for (const char *caption : {"Defaults", ""}) {
        SCOPED_TRACE(caption);
        auto *dialog = new QDialog;
        dialog->setWindowTitle("Original");
        QPointer<QDialog> watch(dialog);
        QString seenTitle;
        // The zero-delay timer fires inside the modal loop; it records the title the dialog shows
        // and accepts it, so exec returns Accepted.
        QTimer::singleShot(0, dialog, [&] {
            seenTitle = watch->windowTitle();
            watch->accept();
        });
        EXPECT_EQ(TqxUtils::ShowModalAndFree(dialog, caption), QDialog::Accepted);
        EXPECT_EQ(seenTitle, *caption ? caption : "Original");
        // QPointer turns null when its object is deleted, which proves ShowModalAndFree freed the
        // dialog.
        EXPECT_TRUE(watch.isNull());
    }
}

TEST(Utils, FindControlAtPointComparesTheSamePointAtEveryDepth)
{
    QWidget container;
    container.setGeometry(0, 0, 200, 200);
    auto *a = new QWidget(&container);
    a->setGeometry(10, 10, 50, 50);
    auto *b = new QWidget(&container);
    b->setGeometry(30, 30, 50, 50);
    auto *inB = new QWidget(b);
    inB->setGeometry(0, 0, 10, 10);
    // a spans 10 to 59 and b 30 to 79, so (35,35) lies in both and the later child wins.
    EXPECT_EQ(TqxUtils::FindControlAtPoint({35, 35}, &container), b) << "the later of two overlapping children";
    // (5,5) falls in inB's geometry 0 to 9 although inB sits inside b at 30,30: the container's
    // point is compared unmapped at each depth.
    EXPECT_EQ(TqxUtils::FindControlAtPoint({5, 5}, &container), inB) << "the point is not mapped into b";
    EXPECT_EQ(TqxUtils::FindControlAtPoint({15, 15}, &container), a);
    EXPECT_EQ(TqxUtils::FindControlAtPoint({150, 150}, &container), &container);
    // The container's width of 200 covers x from 0 to 199, so x = 200 hits nothing.
    EXPECT_EQ(TqxUtils::FindControlAtPoint({200, 10}, &container), nullptr) << "right edge excluded";
    EXPECT_EQ(TqxUtils::FindControlAtPoint({5, 5}, nullptr), nullptr);
}

TEST(Utils, NormalizeCorners)
{
    QPoint br, tl;
    // The third argument receives the larger x and y, the fourth the smaller: (10,0) and (-5,20)
    // give (10,20) and (-5,0).
    TqxUtils::NormalizeCorners({10, 0}, {-5, 20}, br, tl);
    EXPECT_EQ(br, QPoint(10, 20));
    EXPECT_EQ(tl, QPoint(-5, 0));
    EXPECT_EQ(TqxUtils::PointOf(3, 4), QPoint(3, 4));
    EXPECT_NO_THROW(TqxUtils::TestNormalizeCorners());
}

}
