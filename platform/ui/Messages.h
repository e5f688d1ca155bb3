#pragma once
// Window messages between the system's windows. A handle is a QWidget*;
// a widget receives messages by implementing IMessageHandler.
// SendMessage calls the handler at once and returns its result; PostMessage
// queues the message and delivers it from the event loop.
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <cstdint>

using HWND = QWidget *;

constexpr uint32_t WM_USER = 1024;

struct TMessage {
    uint32_t Msg = 0;
    intptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
};

class IMessageHandler {
public:
    virtual ~IMessageHandler() = default;
    // Returns true when the message was handled; the result goes in Result.
    virtual bool HandleMessage(TMessage &message) = 0;
};

namespace Messages {
// Returns the handler's result, or 0 when the target is missing or has no
// handler for the message.
intptr_t SendMessage(HWND target, uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0);
// Returns false when there is no target.
bool PostMessage(HWND target, uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0);
// The event type that carries a posted message.
QEvent::Type PostedMessageEventType();
}
