/*
 * Copies menu items into popup menus and keeps the copies live. CloneItem builds a new QAction
 * from an item's state and properties and wires its trigger back to the item. For a top-level copy
 * it also attaches an ActionFollower that mirrors later changes of the action. Submenus are cloned
 * recursively into a parentless QMenu that is deleted with its copy, and their items are not
 * followed. CopyMenuItem replaces an earlier item of the same name before appending.
 */
#include "kits/controls/quorixMenuUtils.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

const char *const kTag = "tag";
const char *const kHelpContext = "helpContext";
const char *const kDefault = "default";
const char *const kActionList = "actionList";
// Marks the items a copy made, so that unnamed ones replace only each other.
const char *const kCopied = "menuCopy";

// Keeps a copy in step with the action it is bound to: what the action
// changes reaches the copy; what stays as it was does not, so a copy made
// visible on its own stays so until the action's visibility really changes.
class ActionFollower : public QObject {
public:
    // Parented to the copy, so the follower and its connection go when the copy is deleted.
    // Take(true) copies everything once and records the values that later changes are compared
    // against.
    ActionFollower(QAction *copy, QAction *action) : QObject(copy), m_copy(copy), m_action(action)
    {
        Take(true);
        connect(action, &QAction::changed, this, [this] { Take(false); });
    }

private:
    void Take(bool all)
    {
        // m_action is a QPointer, so once the action is destroyed the copy keeps its last state.
        if (!m_action) return;
        if (all || m_action->text() != m_text) m_copy->setText(m_text = m_action->text());
        if (all || m_action->shortcut() != m_shortcut) m_copy->setShortcut(m_shortcut = m_action->shortcut());
        if (all || m_action->isEnabled() != m_enabled) m_copy->setEnabled(m_enabled = m_action->isEnabled());
        if (all || m_action->isVisible() != m_visible) m_copy->setVisible(m_visible = m_action->isVisible());
        if (all || m_action->isChecked() != m_checked) {
            // Checkable is refreshed only when the checked state changes.
            m_copy->setCheckable(m_action->isCheckable());
            m_copy->setChecked(m_checked = m_action->isChecked());
        }
    }

    QAction *m_copy;
    QPointer<QAction> m_action;
    QString m_text;
    QKeySequence m_shortcut;
    bool m_enabled = true, m_visible = true, m_checked = false;
};

QAction *CloneItem(QAction *item, QObject *owner, bool bind)
{
    auto *copy = new QAction(owner);
    // An unnamed item with a submenu takes the submenu's name, so later copies can match it.
    copy->setObjectName(item->objectName().isEmpty() ? MenuItemName(item) : item->objectName());
    copy->setText(item->text());
    copy->setSeparator(item->isSeparator());
    for (const char *p : {kTag, kHelpContext, kDefault}) copy->setProperty(p, item->property(p));
    copy->setProperty(kCopied, true);
    copy->setVisible(item->isVisible());
    copy->setEnabled(item->isEnabled());
    copy->setCheckable(item->isCheckable());
    copy->setChecked(item->isChecked());
    copy->setStatusTip(item->statusTip());
    copy->setIcon(item->icon());
    if (QMenu *sub = item->menu()) {
        // The submenu has no parent; the destroyed connection deletes it along with the copy.
        auto *menu = new QMenu(item->text());
        menu->setObjectName(sub->objectName());
        QObject::connect(copy, &QObject::destroyed, menu, &QObject::deleteLater);
        for (QAction *subItem : sub->actions()) menu->addAction(CloneItem(subItem, menu, false));
        copy->setMenu(menu);
    } else if (!item->isSeparator()) {
        // The item's click: what triggering the item itself does.
        QPointer<QAction> source(item);
        // Using item as the context drops the connection when item is destroyed.
        QObject::connect(copy, &QAction::triggered, item, [source] {
            if (source) source->trigger();
        });
        if (bind) new ActionFollower(copy, item);
    }
    // A tag of 1 forces the copy visible, whatever the item's own visibility.
    if (copy->property(kTag).toInt() == 1) copy->setVisible(true);
    return copy;
}

}

QString MenuItemName(const QAction *item)
{
    // A named item, or one without a submenu, goes by its own name, which may be empty.
    if (!item->objectName().isEmpty() || !item->menu()) return item->objectName();
    return item->menu()->objectName();
}

QAction *MakeMenuItem(const QString &caption, int tag, const QKeySequence &shortcut, const QString &name,
                      int helpContext, std::function<void()> onClick, bool isDefault, bool visible, bool enabled,
                      bool checked)
{
    // addAction does not take ownership, so whoever adds the item decides who deletes it.
    auto *item = new QAction(caption, nullptr);
    item->setObjectName(name);
    item->setProperty(kTag, tag);
    item->setProperty(kHelpContext, helpContext);
    item->setProperty(kDefault, isDefault);
    item->setShortcut(shortcut);
    item->setVisible(visible);
    item->setEnabled(enabled);
    // checked sets both flags, so an item made unchecked is not checkable.
    item->setCheckable(checked);
    item->setChecked(checked);
    // The item is the context, so the handler lives exactly as long as the item.
    if (onClick) QObject::connect(item, &QAction::triggered, item, [onClick = std::move(onClick)] { onClick(); });
    return item;
}

void CopyMenuItem(QAction *item, QMenu *popup)
{
    if (!item || !popup) return;
    const QString name = MenuItemName(item);
    for (QAction *old : popup->actions()) {
        // Unnamed items are matched only among earlier copies: the popup's own
        // unnamed items (its separators) stay.
        if (MenuItemName(old) != name || (name.isEmpty() && !old->property(kCopied).toBool())) continue;
        popup->removeAction(old);
        // Only a copy owned by the popup is deleted; an action added from elsewhere is just
        // removed. Only the first match is replaced.
        if (old->parent() == popup) delete old;
        break;
    }
    QAction *copy = CloneItem(item, popup, true);
    popup->addAction(copy);
    // An item marked "default" becomes the popup's default action, so with several the last copied
    // wins.
    if (copy->property(kDefault).toBool()) popup->setDefaultAction(copy);
}

void CopyMenuItems(QMenu *menu, QMenu *popup)
{
    if (!menu) return;
    // The loop runs over a copy of the list, so copying a menu into itself goes over only its
    // original items.
    const QList<QAction *> items = menu->actions();
    for (QAction *item : items) CopyMenuItem(item, popup);
}

void CopyMenuItems(QAction *item, QMenu *popup)
{
    if (item) CopyMenuItems(item->menu(), popup);
}

void TqxMenuUtils::EnableAndShow(QAction *action, bool value)
{
    if (!action) return;
    action->setEnabled(value);
    action->setVisible(value);
}

void TqxMenuUtils::EnableList(QObject *owner, const QString &listName, bool value)
{
    if (!owner) return;
    // Only direct children are searched; actions owned further down are left alone.
    for (QAction *a : owner->findChildren<QAction *>(Qt::FindDirectChildrenOnly))
        if (a->property(kActionList).toString() == listName) a->setEnabled(value);
}

TqxMenuUtils &MenuUtils()
{
    // Built on first use and shared by every caller.
    static TqxMenuUtils utils;
    return utils;
}
