/*
 * Holds back events during a run through an application-wide event filter. The filter swallows
 * timers, deferred deletions, user input, window close requests, posted messages and main-thread
 * jobs, keeping clones of the events in arrival order. An optional tap may claim user input first.
 * The transition calls Pump to let pending events arrive, then the Take and Discard calls to
 * remove the input it acts on. The destructor removes the filter and posts everything still held
 * again. Other events pass through untouched.
 */
#include "kits/transitions/TransKitInputGuard.h"

#include "platform/ui/MainThread.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

bool IsUserInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// One tap for the whole process, shared by every guard; SetInputTap replaces it in place.
TTEInputTap &Tap()
{
    static TTEInputTap tap;
    return tap;
}

bool IsMouseButton(QEvent::Type t)
{
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick;
}

// The widget a mouse event is for: the receiver itself when it was sent to
// a widget, else the widget of the receiving window under the pointer.
QWidget *MouseTarget(QObject *receiver, const QMouseEvent *event)
{
    if (auto *w = qobject_cast<QWidget *>(receiver)) return w;
    if (!receiver->isWindowType()) return nullptr;
    const auto *window = static_cast<QWindow *>(receiver);
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() != window) continue;
        QWidget *child = top->childAt(event->position().toPoint());
        return child ? child : top;
    }
    return nullptr;
}

}

void TTEInputGuard::SetInputTap(TTEInputTap tap) { Tap() = std::move(tap); }

// Installed at construction, so the guard holds events for exactly as long as it exists.
TTEInputGuard::TTEInputGuard() { QCoreApplication::instance()->installEventFilter(this); }

// The filter comes off before anything is reposted, or the reposted events would be caught and
// held again when they are delivered.
TTEInputGuard::~TTEInputGuard()
{
    if (QCoreApplication *app = QCoreApplication::instance()) app->removeEventFilter(this);
    for (Held &h : m_held)
        if (h.Receiver) QCoreApplication::postEvent(h.Receiver, h.Event.release());
    // HoldTimer merged repeats, so each held timer gets a single QTimerEvent however often it
    // fired during the run.
    for (const HeldTimer &t : m_timers)
        if (t.Receiver) QCoreApplication::postEvent(t.Receiver, new QTimerEvent(t.Id));
    for (const QPointer<QObject> &o : m_deletions)
        if (o) o->deleteLater();
}

// processEvents delivers what is waiting through this filter, so pending input ends up in m_held,
// where the Take calls can find it.
void TTEInputGuard::Pump()
{
    // First in line again: filters installed since (the posted-message
    // dispatcher comes with the first posted message) must not see first.
    QCoreApplication::instance()->installEventFilter(this);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Only the press is removed; its release stays held and is posted later unless
// DiscardMouseButtonsOn drops it.
bool TTEInputGuard::TakeLeftPressOn(const QWidget *widget)
{
    if (!widget) return false;
    auto it = std::find_if(m_held.begin(), m_held.end(), [widget](const Held &h) {
        // Target was recorded when the event arrived, so a press sent to a window still matches
        // the overlay widget under the pointer.
        if (h.Event->type() != QEvent::MouseButtonPress || h.Target != widget) return false;
        return static_cast<const QMouseEvent *>(h.Event.get())->button() == Qt::LeftButton;
    });
    if (it == m_held.end()) return false;
    m_held.erase(it);
    return true;
}

bool TTEInputGuard::TakeEscape()
{
    auto it = std::find_if(m_held.begin(), m_held.end(), [](const Held &h) {
        return h.Event->type() == QEvent::KeyPress && static_cast<const QKeyEvent *>(h.Event.get())->key() == Qt::Key_Escape;
    });
    if (it == m_held.end()) return false;
    m_held.erase(it);
    return true;
}

void TTEInputGuard::DiscardMouseButtonsOn(const QWidget *widget)
{
    if (!widget) return;
    std::erase_if(m_held, [widget](const Held &h) { return IsMouseButton(h.Event->type()) && h.Target == widget; });
}

bool TTEInputGuard::TakeAbortRequest()
{
    // Read-and-clear: a second call returns false until the tap asks again.
    const bool requested = m_abortRequested;
    m_abortRequested = false;
    return requested;
}

void TTEInputGuard::HoldTimer(QObject *receiver, int id)
{
    // A repeating timer that fires ten times with id 5 on one receiver leaves one entry, not ten.
    for (const HeldTimer &t : m_timers)
        if (t.Receiver == receiver && t.Id == id) return;
    m_timers.push_back({receiver, id});
}

bool TTEInputGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Swallowing timers stops timer-driven code from running in the middle of the run.
    if (type == QEvent::Timer) {
        HoldTimer(watched, static_cast<QTimerEvent *>(event)->timerId());
        return true;
    }
    if (type == QEvent::DeferredDelete) {
        // A control must not vanish under a running transition.
        if (std::find(m_deletions.begin(), m_deletions.end(), watched) == m_deletions.end()) m_deletions.push_back(watched);
        return true;
    }
    if (type == QEvent::ShortcutOverride) {
        // Claimed for the focus widget: the key press comes on and is held.
        event->accept();
        return true;
    }
    // The tap sees user input only; a Hold verdict falls through to the holding below.
    if (IsUserInput(type) && Tap()) {
        switch (Tap()(watched, event)) {
        case TTEInputVerdict::Hold:
            break;
        case TTEInputVerdict::TakeAndAbort:
            m_abortRequested = true;
            return true;
        case TTEInputVerdict::Take:
            return true;
        }
    }
    // A close request is marked ignored before it is held, so it does not count as accepted now;
    // the held copy is posted to the window again when the guard ends.
    const bool closeRequest = type == QEvent::Close && watched->isWindowType();
    if (IsUserInput(type) || closeRequest || type == Messages::PostedMessageEventType() || type == MainThread::JobEventType()) {
        if (closeRequest) event->ignore();
        Held h;
        h.Receiver = watched;
        if (IsMouseButton(type)) h.Target = MouseTarget(watched, static_cast<QMouseEvent *>(event));
        // A clone is stored because the original event belongs to whoever sent it and does not
        // outlive its delivery.
        h.Event.reset(event->clone());
        m_held.push_back(std::move(h));
        return true;
    }
    // Everything else, paint events among them, is delivered as usual.
    return false;
}
