/*
 * Start sends a client message, tagged with an interned atom and a serial, to the program's own
 * window; nativeEventFilter moves the state from Sent to Back when that marker arrives, and Done,
 * polled each loop turn, then waits for two nested posted calls before reporting Done. Without an
 * X connection Start goes straight to Done.
 */
#include "platform/ui/DisplayRoundTrip.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_connection_t *Connection()
{
    // Null on any platform without the X11 native interface, such as offscreen.
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}

TDisplayRoundTrip::TDisplayRoundTrip() { QCoreApplication::instance()->installNativeEventFilter(this); }

TDisplayRoundTrip::~TDisplayRoundTrip()
{
    if (QCoreApplication *app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

void TDisplayRoundTrip::Sync()
{
    // A GetInputFocus request waits for its reply, which the server sends only after every earlier
    // request; xcb allocates the reply and it is freed here.
    if (xcb_connection_t *c = Connection()) std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void TDisplayRoundTrip::Start(QWidget &widget)
{
    xcb_connection_t *c = Connection();
    if (!c) {
        m_state = State::Done;
        return;
    }
    // The atom is interned once per object and cached; if the server gives none, the round trip
    // counts as done.
    if (!m_atom) {
        static const char name[] = "PICTAVIO_ROUND_TRIP";
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        if (reply) m_atom = reply->atom;
        std::free(reply);
        if (!m_atom) {
            m_state = State::Done;
            return;
        }
    }
    xcb_client_message_event_t marker;
    std::memset(&marker, 0, sizeof marker);
    marker.response_type = XCB_CLIENT_MESSAGE;
    marker.format = 32;
    marker.window = static_cast<xcb_window_t>(widget.window()->winId());
    marker.type = m_atom;
    // A new serial per Start keeps a marker from an earlier round trip from being taken for this
    // one.
    marker.data.data32[0] = ++m_serial;
    // No event mask: the server hands the event to the window's own client.
    xcb_send_event(c, 0, marker.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&marker));
    xcb_flush(c);
    m_state = State::Sent;
}

bool TDisplayRoundTrip::Done()
{
    if (m_state == State::Back) {
        // The events read with the marker are delivered on the loop's next
        // turn, and what they post (a relayout after a resize) behind them: a
        // call posted from a call posted now runs after all of it.
        m_state = State::Settling;
        auto settled = m_settled;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [settled] {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [settled] { *settled = true; }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        *settled = false;
        return false;
    }
    if (m_state == State::Settling && *m_settled) m_state = State::Done;
    return m_state == State::Done;
}

bool TDisplayRoundTrip::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_atom || eventType != "xcb_generic_event_t") return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The high bit only marks an event sent by another client, as the marker is; 0x7f drops it.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto *marker = static_cast<const xcb_client_message_event_t *>(message);
    if (marker->type != m_atom) return false;
    if (m_state == State::Sent && marker->data.data32[0] == m_serial) m_state = State::Back;
    return true;
}
