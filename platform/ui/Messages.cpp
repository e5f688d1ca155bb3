#include "platform/ui/Messages.h"

#include <QCoreApplication>

namespace {

class PostedMessageEvent : public QEvent {
public:
    PostedMessageEvent(const TMessage &m) : QEvent(Messages::PostedMessageEventType()), message(m) {}
    // A copy for code that holds a message back and posts it again later.
    PostedMessageEvent *clone() const override { return new PostedMessageEvent(*this); }
    TMessage message;
};

// Delivers posted messages to their handler without every widget having to
// override event(): one filter on the application looks for the event type.
class PostedMessageDispatcher : public QObject {
public:
    explicit PostedMessageDispatcher(QObject *parent) : QObject(parent) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != Messages::PostedMessageEventType()) return false;
        auto *e = static_cast<PostedMessageEvent *>(event);
        if (auto *handler = dynamic_cast<IMessageHandler *>(watched)) {
            TMessage m = e->message;
            handler->HandleMessage(m);
        }
        return true;
    }
};

void EnsureDispatcher()
{
    static QPointer<QCoreApplication> installedOn;
    auto *app = QCoreApplication::instance();
    if (!app || installedOn == app) return;
    app->installEventFilter(new PostedMessageDispatcher(app));
    installedOn = app;
}

}

namespace Messages {

QEvent::Type PostedMessageEventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

intptr_t SendMessage(HWND target, uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    auto *handler = dynamic_cast<IMessageHandler *>(target);
    if (!handler) return 0;
    TMessage m{msg, wParam, lParam, 0};
    return handler->HandleMessage(m) ? m.Result : 0;
}

bool PostMessage(HWND target, uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    if (!target) return false;
    EnsureDispatcher();
    QCoreApplication::postEvent(target, new PostedMessageEvent(TMessage{msg, wParam, lParam, 0}));
    return true;
}

}
