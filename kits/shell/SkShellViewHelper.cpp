/*
 * Does the work the shell tree and shell list share. A drag out runs Pressed, DragStarts, then
 * RunDrag; an application-wide event filter cancels it when another button is pressed. A
 * right-button menu held by DeferMenu comes back through MenuAtRelease. A drop runs DropEntered,
 * EffectOn on each move, DropOn at the drop, then DropEnded; HandleDragEvent turns Qt drag events
 * into a site's calls. Watch feeds a TChangeHandlerThread whose notices reach FolderChanged, which
 * debounces them on m_changeTimer before calling the refresh.
 */
#include "kits/shell/SkShellViewHelper.h"

#include "kits/shell/ChangeHandlerThread.h"
#include "kits/shell/SkShellDrag.h"
#include "platform/system/DragDropTypes.h"
#include "kits/shell/USkShConsts.h"
#include "kits/shell/USkShellUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Prompts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

// Watch caps the folders at kMaxWatches, so that cap must equal the watcher's slot count.
static_assert(TSkShellViewHelper::kMaxWatches == TChangeHandlerThread::kSlots);

// Pushed on construction and popped on destruction, so the wait cursor lasts for the object's
// scope.
TSkBusyCursor::TSkBusyCursor() { Cursors::Push(Qt::WaitCursor); }
TSkBusyCursor::~TSkBusyCursor() { Cursors::Pop(); }

TSkShellViewHelper::TSkShellViewHelper(QWidget *control, std::function<void()> refresh)
    : m_control(control), m_refresh(std::move(refresh))
{
    // Single-shot: each FolderChanged restarts it, and only the last start fires the refresh.
    m_changeTimer.setSingleShot(true);
    connect(&m_changeTimer, &QTimer::timeout, this, [this] {
        if (m_refresh) m_refresh();
    });
}

TSkShellViewHelper::~TSkShellViewHelper()
{
    m_watcher.reset();
    m_changeTimer.stop();
}

// ---- dragging out ----

void TSkShellViewHelper::Pressed(QPoint pos, Qt::MouseButton button)
{
    m_pressed = true;
    m_pressPos = pos;
    m_pressButton = button;
}

bool TSkShellViewHelper::DragStarts(QPoint pos, Qt::MouseButtons held, Qt::MouseButton &button)
{
    // The press must still be held, and the move must reach the platform drag distance by
    // Manhattan length; pressed at (10, 10), a move to (13, 12) measures 5.
    if (!m_pressed || m_pressButton == Qt::NoButton || !(held & m_pressButton) ||
        (pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return false;
    button = m_pressButton;
    // Uses up the press, so one press starts at most one drag.
    Released();
    return true;
}

void TSkShellViewHelper::Released()
{
    m_pressed = false;
    m_pressButton = Qt::NoButton;
}

Qt::DropAction TSkShellViewHelper::RunDrag(QWidget *source, std::unique_ptr<QMimeData> data, const QIcon &icon,
                                           uint32_t allowed, Qt::MouseButton button)
{
    // Any menu held back at the press is dropped, since the press became a drag.
    m_menuWaits = false;
    // Keeps Dragging() true until RunDrag returns, so DropOn and FolderChanged hold refreshes back
    // meanwhile.
    TDragging dragging(*this);
    m_dragButton = button;
    m_dragCancelled = false;
    // Installed application-wide, so a press anywhere during the drag's own event loop reaches
    // eventFilter.
    qApp->installEventFilter(this);
    const auto done = ScopeGuard([this] {
        qApp->removeEventFilter(this);
        m_dragButton = Qt::NoButton;
        // A button pressed during the drag asks for no menu afterwards.
        m_menuWaits = false;
    });
    // Parented to the source widget; the mime data is handed to the drag.
    auto *drag = new QDrag(source);
    drag->setMimeData(data.release());
    if (!icon.isNull()) drag->setPixmap(icon.pixmap(16, 16));
    // Move is proposed when allowed; otherwise FirstAction picks from the allowed effects.
    const Qt::DropAction result =
        drag->exec(SkShellDrag::ActionsOf(allowed), SkShellDrag::FirstAction(allowed & DROPEFFECT_MOVE ? DROPEFFECT_MOVE : allowed));
    // A cancel made through eventFilter reports IgnoreAction whatever exec returned.
    return m_dragCancelled ? Qt::IgnoreAction : result;
}

bool TSkShellViewHelper::eventFilter(QObject *watched, QEvent *event)
{
    // Another mouse button pressed during the drag cancels it.
    if (m_dragButton != Qt::NoButton && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() != m_dragButton) {
        // The press is eaten and flagged, so RunDrag reports that nothing was dropped.
        m_dragCancelled = true;
        QDrag::cancel();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// ---- the right button's menu ----

bool TSkShellViewHelper::DeferMenu(const QContextMenuEvent &event, bool dragsAllowed)
{
    // Only a mouse-made menu with the right button still down and drags allowed is held back; a
    // keyboard menu opens at once.
    if (event.reason() != QContextMenuEvent::Mouse || !dragsAllowed || !(QGuiApplication::mouseButtons() & Qt::RightButton))
        return false;
    m_pendingMenu = event.globalPos();
    m_menuWaits = true;
    return true;
}

bool TSkShellViewHelper::MenuAtRelease(const QMouseEvent &event, QPoint &globalPos)
{
    // Consumed once, so a second release finds no menu.
    if (!m_menuWaits || event.button() != Qt::RightButton) return false;
    m_menuWaits = false;
    globalPos = m_pendingMenu;
    return true;
}

// ---- dropping onto shell items ----

void TSkShellViewHelper::DropEntered(const QMimeData *data, uint32_t keyState)
{
    m_dropData = data;
    // Keeps only the button bits; DropOn puts them back into the drop's key state.
    m_dropButtons = keyState & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
}

void TSkShellViewHelper::DropEnded() { m_dropData = nullptr; }

uint32_t TSkShellViewHelper::EffectOn(IDropTarget &target, uint32_t keyState, QPoint point, uint32_t allowed) const
{
    // The target sees an entering drag, then a move with the effect reset to allowed, then a
    // leave, so nothing is dropped; only the move's answer counts.
    uint32_t effect = allowed;
    target.DragEnter(m_dropData, keyState, point, effect);
    effect = allowed;
    target.DragOver(keyState, point, effect);
    target.DragLeave();
    return effect & SkShellDrag::kEffects;
}

uint32_t TSkShellViewHelper::DropOn(IDropTarget &target, const QMimeData *data, uint32_t keyState, QPoint point,
                                    uint32_t limit)
{
    // Swaps the drop's button bits for those the drag entered with, so a right-button drag drops
    // as one.
    keyState = (keyState & ~(MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) | m_dropButtons;
    uint32_t effect = limit;
    target.DragEnter(data, keyState, point, effect);
    target.DragOver(keyState, point, effect);
    effect &= limit;
    // With no proposed effect, a left or middle drop ends here; a right-button drop still goes to
    // the target, which may ask the user.
    if (!effect && !(keyState & MK_RBUTTON)) return DROPEFFECT_NONE;
    {
        // The wait cursor lasts only for the target's Drop.
        TSkBusyCursor cursor;
        effect = limit;
        target.Drop(data, keyState, point, effect);
    }
    // During the control's own drag, the refresh waits for the drag's end through RefreshPending;
    // otherwise it runs now.
    if (Dragging()) m_refreshPending = true;
    else if (m_refresh) m_refresh();
    return effect & SkShellDrag::kEffects;
}

bool TSkShellViewHelper::HandleDragEvent(QEvent *event, ISkShellDropSite &site)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *e = static_cast<QDragEnterEvent *>(event);
        const uint32_t effect = site.DragEnter(e->mimeData(), SkShellDrag::KeyStateOf(e->modifiers(), e->buttons()),
                                               e->position().toPoint(), uint32_t(e->possibleActions()) & SkShellDrag::kEffects);
        // The drag is taken even where the effect is none, to follow it.
        e->setDropAction(SkShellDrag::FirstAction(effect));
        e->accept();
        return true;
    }
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        const uint32_t keyState = SkShellDrag::KeyStateOf(e->modifiers(), e->buttons());
        const uint32_t allowed = uint32_t(e->possibleActions()) & SkShellDrag::kEffects;
        const uint32_t effect = event->type() == QEvent::Drop ? site.Drop(e->mimeData(), keyState, e->position().toPoint(), allowed)
                                                              : site.DragOver(keyState, e->position().toPoint(), allowed);
        // A move or drop with no effect is ignored, so the source sees no action taken.
        if (const Qt::DropAction action = SkShellDrag::FirstAction(effect); action != Qt::IgnoreAction) {
            e->setDropAction(action);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        site.DragLeave();
        event->accept();
        return true;
    default: return false;
    }
}

// ---- watching ----

void TSkShellViewHelper::Watch(const QStringList &folders, uint32_t filter, bool again)
{
    // Folders past kMaxWatches are not watched.
    const QStringList wanted = folders.mid(0, kMaxWatches);
    // The same folders in another order need no new watches.
    QStringList asked = wanted;
    asked.sort();
    // E.g. asking for {B, A} after {A, B} with the same filter keeps the watches; passing again
    // forces new ones.
    if (!again && m_watcher && asked == m_asked && filter == m_watchFilter) return;
    // Created once, posting SKM_FOLDERCHANGED to the control; later calls reuse it.
    if (!m_watcher) m_watcher = std::make_unique<TChangeHandlerThread>(m_control, SKM_FOLDERCHANGED);
    m_watcher->CloseAllWatches();
    m_watched.clear();
    m_asked = asked;
    m_watchFilter = filter;
    const std::vector<int> taken = m_watcher->AddWatches(wanted, filter);
    // AddWatches answers for each wanted folder, with -1 for one it could not watch; only the
    // watched folders enter m_watched.
    for (int i = 0; i < wanted.size(); ++i)
        if (taken[size_t(i)] != -1) m_watched << wanted[i];
}

void TSkShellViewHelper::StopWatching()
{
    // Destroying the watcher drops every watch, and the cleared m_asked makes the next Watch start
    // afresh.
    m_watcher.reset();
    m_watched.clear();
    m_asked.clear();
    m_changeTimer.stop();
}

void TSkShellViewHelper::FolderChanged(bool focused)
{
    // Swallows the one notice that the control's own rename or new folder causes.
    if (m_ignoreNextChange) {
        m_ignoreNextChange = false;
        return;
    }
    if (Dragging()) {
        m_refreshPending = true;
        return;
    }
    // The clock starts at the first notice of a wait, not at later ones, which bounds the wait.
    if (!m_changeTimer.isActive()) m_firstNotice.start();
    const qint64 left = kLongestChangeWaitMs - m_firstNotice.elapsed();
    // E.g. unfocused, with notices at 0 and 2800 ms: the second leaves 200 ms, so the refresh
    // comes at 3000 ms, not 4800. A first focused notice waits 400 ms.
    m_changeTimer.start(int(std::clamp<qint64>(left, 0, focused ? 400 : 2000)));
}

// ---- the command menu ----

std::unique_ptr<IContextMenu> TSkShellViewHelper::BuildCommandMenu(QMenu &popup, const PShellFolder &folder,
                                                                  const std::vector<TItemIdList> &items, uint32_t flags,
                                                                  std::function<void(const QString &)> hint)
{
    std::unique_ptr<IContextMenu> commands;
    try {
        // Command ids run from kFirstMenuCommand to 0x7FFF; a folder that throws gives no menu.
        commands = BuildContextMenu(folder, items, &popup, kFirstMenuCommand, 0x7FFF, flags);
    } catch (const Exception &) {
        return nullptr;
    }
    IContextMenu *menu = commands.get();
    // The handler holds a plain pointer to the commands, so the caller must keep the returned
    // object alive while the popup can emit hovered.
    QObject::connect(&popup, &QMenu::hovered, &popup, [menu, hint = std::move(hint)](QAction *a) {
        QString text;
        const int id = a->data().toInt();
        // Actions below kFirstMenuCommand, and commands whose help text cannot be fetched, report
        // an empty hint.
        if (id >= kFirstMenuCommand && FAILED(menu->GetCommandString(id - kFirstMenuCommand, GCS_HELPTEXT, text))) text.clear();
        if (hint) hint(text);
    });
    return commands;
}

void TSkShellViewHelper::ReportRenameFailure(const QString &oldName, const QString &newName, HRESULT hr)
{
    Prompts::MessageDlg(QStringLiteral("Cannot rename \"%1\" to \"%2\":\n%3").arg(oldName, newName, ResultText(hr)), mtError,
                        Btn(mbOK));
}
