// Menu items copied into popups: replaced by name on a second copy, bound to
// their actions' later changes, tag-1 copies shown, submenus copied as they
// are; actions switched one at a time and by list.
#include "kits/controls/quorixMenuUtils.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>

namespace {

// A small "Thumbnail" menu: two commands, a separator, a submenu of two
// items and a command hidden in the main menu but tagged to show in popups.
struct ThumbnailMenu {
    // Owner of every action built by Command. It is declared before the actions, so it exists when
    // their initializers run, and EnableList later searches its children by list name.
    QObject owner;
    QMenu menu{QStringLiteral("Thumb&nail")};
    QAction *view = Command("ViewThumbnailAction", "&View/Play", "ThumbnailActionList");
    QAction *del = Command("DelSlideAction", "Delete Slide", "ThumbnailActionList");
    QAction *save = Command("PrjSaveAction", "&Save", "FileActionList");
    QAction *hidden = Command("GotoSubFolderAction", "&Goto Sub Folder", "ThumbnailActionList");
    QMenu sub{QStringLiteral("Order")};

    // Builds view, del, a separator, the Order submenu and then hidden, the order MenuNames
    // reports after a copy.
    ThumbnailMenu()
    {
        menu.setObjectName(QStringLiteral("SelectedThumbnailsMenuItem"));
        del->setShortcut(QKeySequence(QStringLiteral("Del")));
        hidden->setVisible(false);
        hidden->setProperty("tag", 1);
        menu.addAction(view);
        menu.addAction(del);
        menu.addSeparator();
        sub.setObjectName(QStringLiteral("OrderMenuItem"));
        QAction *byName = sub.addAction(QStringLiteral("by &Name"));
        byName->setObjectName(QStringLiteral("SortByNameMenuItem"));
        byName->setCheckable(true);
        byName->setChecked(true);
        sub.addAction(QStringLiteral("by &Size"))->setObjectName(QStringLiteral("SortBySizeMenuItem"));
        menu.addMenu(&sub);
        menu.addAction(hidden);
    }
    // Each action gets a name that MenuItemName reads and an actionList property, which EnableList
    // uses to pick actions.
    QAction *Command(const char *name, const char *caption, const char *list)
    {
        auto *a = new QAction(QString::fromLatin1(caption), &owner);
        a->setObjectName(QString::fromLatin1(name));
        a->setProperty("actionList", QString::fromLatin1(list));
        return a;
    }
};

// Returns the first popup entry with that name, or nullptr so that tests can ASSERT_NE before
// using it.
QAction *Find(QMenu &popup, const QString &name)
{
    for (QAction *a : popup.actions())
        if (MenuItemName(a) == name) return a;
    return nullptr;
}

// Separators show as "-", so tests can check where separators fall as well as item names.
QStringList MenuNames(QMenu &popup)
{
    QStringList names;
    for (QAction *a : popup.actions()) names << (a->isSeparator() ? QStringLiteral("-") : MenuItemName(a));
    return names;
}

}

// The first copy is passed the menu and the second its menuAction; after both, each copied name
// and the copied separator appear once, after the popup's own item and separator, which are left
// in place.
TEST(MenuUtils, CopyingTwiceHoldsEachNamedItemOnce)
{
    ThumbnailMenu m;
    QMenu popup;
    QAction *own = popup.addAction(QStringLiteral("Own item"));
    own->setObjectName(QStringLiteral("OwnMenuItem"));
    popup.addSeparator();
    CopyMenuItems(&m.menu, &popup);
    CopyMenuItems(m.menu.menuAction(), &popup);
    EXPECT_EQ(MenuNames(popup), (QStringList{"OwnMenuItem", "-", "ViewThumbnailAction", "DelSlideAction", "-",
                                         "OrderMenuItem", "GotoSubFolderAction"}));
}

// The copy is a separate action bound to the original: enabled state and text follow later
// changes, and triggering the copy fires the original's triggered signal.
TEST(MenuUtils, ACopyFollowsItsActionAndTriggersIt)
{
    ThumbnailMenu m;
    m.del->setEnabled(false);
    QMenu popup;
    CopyMenuItems(&m.menu, &popup);
    QAction *del = Find(popup, "DelSlideAction");
    ASSERT_NE(del, nullptr);
    EXPECT_NE(del, m.del);
    EXPECT_FALSE(del->isEnabled());
    EXPECT_EQ(del->text(), "Delete Slide");
    EXPECT_EQ(del->shortcut(), QKeySequence(QStringLiteral("Del"))); // the action's, shown beside the copy
    m.del->setEnabled(true);
    m.del->setText(QStringLiteral("Delete Slides"));
    EXPECT_TRUE(del->isEnabled());
    EXPECT_EQ(del->text(), "Delete Slides");
    QSignalSpy ran(m.del, &QAction::triggered);
    del->trigger();
    EXPECT_EQ(ran.count(), 1);
    // The action going away leaves a copy that does nothing.
    delete m.del;
    del->trigger();
}

// The tagged copy is shown although its action is hidden, and later changes to the action update
// enabled but not visibility. The submenu is copied with its items and their checked state.
TEST(MenuUtils, TagOneCopiesShowAndSubmenusAreCopiedAsTheyAre)
{
    ThumbnailMenu m;
    QMenu popup;
    CopyMenuItems(&m.menu, &popup);
    QAction *hidden = Find(popup, "GotoSubFolderAction");
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->isVisible());
    EXPECT_EQ(hidden->property("tag").toInt(), 1);
    // Other changes of the hidden action leave the copy shown.
    m.hidden->setEnabled(false);
    EXPECT_TRUE(hidden->isVisible());
    EXPECT_FALSE(hidden->isEnabled());

    QAction *order = Find(popup, "OrderMenuItem");
    ASSERT_NE(order, nullptr);
    ASSERT_NE(order->menu(), nullptr);
    const QList<QAction *> items = order->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->objectName(), "SortByNameMenuItem");
    EXPECT_TRUE(items[0]->isChecked());
    // Not bound: later changes of the original stay out of the copy, but a
    // click still reaches it.
    QAction *byName = m.sub.actions()[0];
    byName->setText(QStringLiteral("by N&ame"));
    EXPECT_EQ(items[0]->text(), "by &Name");
    QSignalSpy ran(byName, &QAction::triggered);
    items[0]->trigger();
    EXPECT_EQ(ran.count(), 1);
}

// MakeMenuItem gives an action with no parent, so the unique_ptr owns it. The four flags end up as
// checked, not enabled and not visible, plus the default property. CopyMenuItem turns that default
// flag into the popup's defaultAction.
TEST(MenuUtils, MakeMenuItemAndTheEnablingHelpers)
{
    int clicks = 0;
    std::unique_ptr<QAction> item(MakeMenuItem("&Hello", 3, QKeySequence("Ctrl+H"), "HelloMenuItem", 77,
                                               [&clicks] { ++clicks; }, true, false, false, true));
    EXPECT_EQ(item->text(), "&Hello");
    EXPECT_EQ(item->objectName(), "HelloMenuItem");
    EXPECT_EQ(item->property("tag").toInt(), 3);
    EXPECT_EQ(item->property("helpContext").toInt(), 77);
    EXPECT_TRUE(item->property("default").toBool());
    EXPECT_EQ(item->shortcut(), QKeySequence("Ctrl+H"));
    EXPECT_FALSE(item->isVisible());
    EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(item->parent(), nullptr);
    item->setEnabled(true);
    item->trigger();
    EXPECT_EQ(clicks, 1);
    QMenu popup;
    CopyMenuItem(item.get(), &popup);
    EXPECT_EQ(popup.defaultAction(), Find(popup, "HelloMenuItem"));

    ThumbnailMenu m;
    // EnableAndShow with false both disables and hides the action.
    TqxMenuUtils::EnableAndShow(m.view, false);
    EXPECT_FALSE(m.view->isEnabled());
    EXPECT_FALSE(m.view->isVisible());
    // EnableList switches only the owner's actions whose actionList matches: del and hidden go
    // off, while save, in FileActionList, keeps its state.
    MenuUtils().EnableList(&m.owner, "ThumbnailActionList", false);
    EXPECT_FALSE(m.del->isEnabled());
    EXPECT_FALSE(m.hidden->isEnabled());
    EXPECT_TRUE(m.save->isEnabled());
    MenuUtils().EnableList(&m.owner, "ThumbnailActionList", true);
    EXPECT_TRUE(m.del->isEnabled());
    EXPECT_FALSE(m.view->isVisible()) << "switching a list leaves visibility alone";
}
