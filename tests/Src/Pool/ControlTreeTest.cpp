/*
 * Tests ContainsControl and DisableControlTree. ContainsControl reports whether a widget is the
 * container itself or lies below it in the widget tree. DisableControlTree clears the enabled flag
 * of a widget and of each of its descendants.
 */
#include "Src/Pool/quorixControlTree.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QWidget>

TEST(ControlTree, ContainsComparesWindowedControlsAtAnyDepth)
{
    QWidget form;
    auto *container = new QWidget(&form);
    auto *label = new QLabel("caption", container);
    auto *tabs = new QTabWidget(container);
    auto *page = new QWidget;
    tabs->addTab(page, "page");
    auto *deep = new QLineEdit(page);
    auto *beside = new QLineEdit(&form);
    auto *owned = new QDialog(container); // a window of its own is not inside

    EXPECT_TRUE(ContainsControl(container, container));
    EXPECT_TRUE(ContainsControl(tabs, container));
    EXPECT_TRUE(ContainsControl(deep, container));
    // The label, a direct child of the container, is still reported outside it, yet it contains
    // itself. Null on either side gives false.
    EXPECT_FALSE(ContainsControl(label, container));
    EXPECT_TRUE(ContainsControl(label, label));
    EXPECT_FALSE(ContainsControl(beside, container));
    EXPECT_FALSE(ContainsControl(owned, container));
    EXPECT_FALSE(ContainsControl(deep, nullptr));
    EXPECT_FALSE(ContainsControl(nullptr, container));
}

TEST(ControlTree, DisableSetsEveryControlsOwnFlag)
{
    QWidget form;
    auto *panel = new QWidget(&form);
    auto *inner = new QWidget(panel);
    auto *edit = new QLineEdit(inner);
    auto *outside = new QLineEdit(&form);
    DisableControlTree(panel);
    EXPECT_FALSE(panel->isEnabled());
    // Qt reports a child as disabled while its parent is disabled. Re-enabling only the panel
    // shows that the descendants carry their own cleared flags.
    panel->setEnabled(true);
    EXPECT_FALSE(inner->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_TRUE(outside->isEnabled());
}
