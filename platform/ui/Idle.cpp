/*
 * Runs registered idle handlers from a zero-interval repeating timer owned by one runner object
 * parented to the application. Each tick calls every handler in id order and stops the timer once
 * none returns true; input events and posted messages, seen by an application-wide event filter,
 * restart it. While a transition runs, ticks skip the handlers, and ending it wakes the runner.
 */
#include "platform/ui/Idle.h"

#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <map>

namespace {

bool g_transitionRunning = false;

class IdleRunner : public QObject {
public:
    IdleRunner() : QObject(QCoreApplication::instance())
    {
        m_timer.setInterval(0);
        m_timer.setSingleShot(false);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
        QCoreApplication::instance()->installEventFilter(this);
    }

    int Add(Idle::Handler h)
    {
        // Ids start at 1 and are never reused.
        const int id = ++m_lastId;
        m_handlers[id] = std::move(h);
        Wake();
        return id;
    }
    void Remove(int id) { m_handlers.erase(id); }
    void Wake()
    {
        if (!m_handlers.empty() && !m_timer.isActive()) m_timer.start();
    }
    void Tick()
    {
        if (g_transitionRunning) return; // keep the timer: run when the transition ends
        bool again = false;
        // Copy the ids: a handler may add or remove handlers.
        std::vector<int> ids;
        for (auto &kv : m_handlers) ids.push_back(kv.first);
        for (int id : ids) {
            auto it = m_handlers.find(id);
            if (it == m_handlers.end()) continue;
            // A copy, so a handler that removes itself keeps running.
            Idle::Handler h = it->second;
            if (h()) again = true;
        }
        if (!again || m_handlers.empty()) m_timer.stop();
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            Wake();
            break;
        default:
            if (e->type() == Messages::PostedMessageEventType()) Wake();
            break;
        }
        // Returns false, so the events go on to their receivers.
        return false;
    }

private:
    QTimer m_timer;
    std::map<int, Idle::Handler> m_handlers;
    int m_lastId = 0;
};

IdleRunner &Runner()
{
    static QPointer<IdleRunner> runner;
    // The runner goes with the application; a later call makes a new one.
    if (!runner) runner = new IdleRunner; // owned by the application
    return *runner;
}

}

namespace Idle {
int Add(Handler handler) { return Runner().Add(std::move(handler)); }
void Remove(int id) { Runner().Remove(id); }
void Wake() { Runner().Wake(); }
void RunOnce() { Runner().Tick(); }
}

namespace Transition {
bool Running() { return g_transitionRunning; }
void SetRunning(bool running)
{
    g_transitionRunning = running;
    // Waking creates the runner on the application object, so it needs the instance check.
    if (!running && QCoreApplication::instance()) Idle::Wake();
}
}
