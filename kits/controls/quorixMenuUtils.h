#pragma once
// Menu items copied into popup menus, and actions switched in groups.
//
// A menu item here is a QAction: a command of the command set placed in a
// menu, a submenu's action, or an item made by MakeMenuItem. Besides the
// QAction's own state an item carries the properties "tag" (int),
// "helpContext" (int) and "default" (bool); an action of the command set
// carries the name of its action list in "actionList".
#include <QKeySequence>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QObject;

// A new item without owner.
QAction *MakeMenuItem(const QString &caption, int tag, const QKeySequence &shortcut, const QString &name,
                      int helpContext, std::function<void()> onClick, bool isDefault, bool visible, bool enabled,
                      bool checked);

// Appends to popup a copy of item that triggers item and takes the caption,
// shortcut, enabled and visible state of item's action, now and whenever
// the action changes; a copy whose tag is 1 is made visible. A top-level
// item of popup with the same name (the first) is replaced. A submenu's
// items are copied beneath the copy, as they are now.
void CopyMenuItem(QAction *item, QMenu *popup);
// CopyMenuItem for every item of the menu, in order.
void CopyMenuItems(QMenu *menu, QMenu *popup);
void CopyMenuItems(QAction *item, QMenu *popup);

// The name an item goes by: its own, or its submenu's.
QString MenuItemName(const QAction *item);

class TqxMenuUtils {
public:
    // Enabled and Visible both set to value.
    static void EnableAndShow(QAction *action, bool value);
    // Enabled set to value for every action owner keeps whose action list
    // is listName.
    static void EnableList(QObject *owner, const QString &listName, bool value);
};

// The process-wide helper.
TqxMenuUtils &MenuUtils();
