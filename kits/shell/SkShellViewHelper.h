#pragma once
// What the shell folder tree and the shell file list do alike, in one place
// both own: dragging shell items out (the drag's start from the mouse, the
// drag itself, cancelled when another button goes down), the right button's
// menu held back until the button is released (so a right-button drag can
// start), dropping onto a shell item's own drop target, the views' drag
// events turned into the drop protocol, watching folders and waiting for
// their change notices to rest, the command menu of shell items, and the
// busy cursor.
#include "platform/system/ShellFolder.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class QContextMenuEvent;
class QEvent;
class QIcon;
class QMenu;
class QMimeData;
class QMouseEvent;
class QWidget;
class TChangeHandlerThread;

// The ids of the shell items' command menu: commands from the first, the
// namespace's rename command at its fixed offset.
constexpr int kFirstMenuCommand = 1000;
constexpr int kRenameMenuCommand = kFirstMenuCommand + 18;

// The busy cursor for a scope.
class TSkBusyCursor {
public:
    TSkBusyCursor();
    ~TSkBusyCursor();
    TSkBusyCursor(const TSkBusyCursor &) = delete;
    TSkBusyCursor &operator=(const TSkBusyCursor &) = delete;
};

// The drop protocol of a shell control (points in its view's viewport, key
// states of MK_* bits, effects of DROPEFFECT_* bits).
class ISkShellDropSite {
public:
    virtual ~ISkShellDropSite() = default;
    virtual uint32_t DragEnter(const QMimeData *data, uint32_t keyState, QPoint point, uint32_t allowed) = 0;
    virtual uint32_t DragOver(uint32_t keyState, QPoint point, uint32_t allowed) = 0;
    virtual void DragLeave() = 0;
    virtual uint32_t Drop(const QMimeData *data, uint32_t keyState, QPoint point, uint32_t allowed) = 0;
};

class TSkShellViewHelper : public QObject {
public:
    // The control receives the watcher's messages (SKM_FOLDERCHANGED);
    // refresh runs once the change notices rested.
    TSkShellViewHelper(QWidget *control, std::function<void()> refresh);
    ~TSkShellViewHelper() override;

    // ---- dragging out ----
    // A press that may start a drag, and whether a move now starts it (at
    // the drag distance with the pressed button still held): then the
    // press is used up and button is the one that started it.
    void Pressed(QPoint pos, Qt::MouseButton button);
    bool DragStarts(QPoint pos, Qt::MouseButtons held, Qt::MouseButton &button);
    void Released();
    // Runs a drag of the data with the allowed effects: another mouse button
    // pressed meanwhile cancels it, a menu waiting for the right button's
    // release is dropped, and Dragging() holds meanwhile. The drop action,
    // IgnoreAction when nothing was dropped or the drag was cancelled.
    Qt::DropAction RunDrag(QWidget *source, std::unique_ptr<QMimeData> data, const QIcon &icon, uint32_t allowed,
                           Qt::MouseButton button);
    bool Dragging() const { return m_dragging > 0; }
    // Dragging() for a scope (the tree's menu holds refreshes back this way).
    class TDragging {
    public:
        explicit TDragging(TSkShellViewHelper &helper) : m_helper(helper) { ++m_helper.m_dragging; }
        ~TDragging() { --m_helper.m_dragging; }
        TDragging(const TDragging &) = delete;
        TDragging &operator=(const TDragging &) = delete;

    private:
        TSkShellViewHelper &m_helper;
    };

    // A refresh asked for while the control could not run it (a drag, a
    // label being edited) runs once afterwards.
    bool RefreshPending() const { return m_refreshPending; }
    void SetRefreshPending(bool pending) { m_refreshPending = pending; }

    // ---- the right button's menu ----
    // The window system asks for the menu as the right button goes down; with
    // drags allowed it waits for the release: true when it was held back.
    bool DeferMenu(const QContextMenuEvent &event, bool dragsAllowed);
    // At a release of the right button: true, with the menu's place, when a
    // menu waited for it.
    bool MenuAtRelease(const QMouseEvent &event, QPoint &globalPos);

    // ---- dropping onto shell items ----
    // A drag came in (the buttons it started with are kept for the drop).
    void DropEntered(const QMimeData *data, uint32_t keyState);
    void DropEnded();
    const QMimeData *DropData() const { return m_dropData; }
    // The buttons (MK_*) the drag came in with.
    uint32_t DropButtons() const { return m_dropButtons; }
    // The effect a drop at the point would have on the target, within what
    // is allowed (the target is asked as a drag entering, moving, leaving).
    uint32_t EffectOn(IDropTarget &target, uint32_t keyState, QPoint point, uint32_t allowed) const;
    // Drops the data onto the target with the buttons the drag started with,
    // the effect limited by limit; a right-button drop lets the target ask
    // even where it proposed none. A target that took the drop is followed
    // by the control's refresh (after the control's own drag, when one
    // runs). The effect.
    uint32_t DropOn(IDropTarget &target, const QMimeData *data, uint32_t keyState, QPoint point, uint32_t limit);
    // Turns a view's drag event into the site's protocol; true when it was one.
    static bool HandleDragEvent(QEvent *event, ISkShellDropSite &site);

    // ---- watching ----
    static constexpr int kMaxWatches = 63;
    // Watches the folders (the first kMaxWatches) for the filter's changes.
    // Unless asked to start again, nothing is redone when these are the
    // folders asked for last, in any order (a watch whose folder went ends
    // unseen: a complete fill starts again).
    void Watch(const QStringList &folders, uint32_t filter, bool again = false);
    void StopWatching();
    const QStringList &Watched() const { return m_watched; }
    // A change notice: swallowed once after the control's own change; held
    // for after a drag; else the refresh waits for the notices to rest
    // (400 ms with the focus, 2 s without), each notice restarting the wait,
    // but never longer than kLongestChangeWaitMs after the first notice it
    // waits for: steady changes hold no change back until they stop.
    static constexpr int kLongestChangeWaitMs = 3000;
    void FolderChanged(bool focused);
    // Set before the control's own rename or new folder, cleared when it failed.
    void SetIgnoreNextChange(bool ignore) { m_ignoreNextChange = ignore; }
    bool IgnoringNextChange() const { return m_ignoreNextChange; }
    // Running: a refresh is due.
    const QTimer &ChangeTimer() const { return m_changeTimer; }
    void StopChangeTimer() { m_changeTimer.stop(); }

    // ---- the command menu ----
    // The items' commands in the popup, their help texts reported through
    // hint as the mouse moves over them; nothing when the folder offers none.
    static std::unique_ptr<IContextMenu> BuildCommandMenu(QMenu &popup, const PShellFolder &folder,
                                                          const std::vector<TItemIdList> &items, uint32_t flags,
                                                          std::function<void(const QString &)> hint);
    // The box of a rename the namespace refused.
    static void ReportRenameFailure(const QString &oldName, const QString &newName, HRESULT hr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_control;
    std::function<void()> m_refresh;
    // Dragging out.
    bool m_pressed = false;
    QPoint m_pressPos;
    Qt::MouseButton m_pressButton = Qt::NoButton, m_dragButton = Qt::NoButton;
    bool m_dragCancelled = false;
    int m_dragging = 0;
    bool m_refreshPending = false;
    // The held-back menu.
    bool m_menuWaits = false;
    QPoint m_pendingMenu;
    // Dropping.
    const QMimeData *m_dropData = nullptr;
    uint32_t m_dropButtons = 0;
    // Watching.
    std::unique_ptr<TChangeHandlerThread> m_watcher;
    QStringList m_watched, m_asked; // watched; asked for (sorted)
    uint32_t m_watchFilter = 0;
    bool m_ignoreNextChange = false;
    QTimer m_changeTimer;
    QElapsedTimer m_firstNotice; // of the notices the timer waits for
};
