/*
 * Hands jobs from any thread to the application's thread. Post wraps a job in a JobEvent whose
 * type is registered once, then posts it to one Dispatcher object. That Dispatcher is made on
 * first use under a mutex and parented to the application. When the event loop delivers the event,
 * the Dispatcher's event() runs the job.
 */
#include "platform/ui/MainThread.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <mutex>

namespace {

class JobEvent : public QEvent {
public:
    explicit JobEvent(std::function<void()> job) : QEvent(MainThread::JobEventType()), m_job(std::move(job)) {}
    // The input guard of a transition holds events as clones and posts them
    // again afterwards.
    JobEvent *clone() const override { return new JobEvent(*this); }
    void Run() const
    {
        if (m_job) m_job();
    }

private:
    std::function<void()> m_job;
};

class Dispatcher : public QObject {
public:
    bool event(QEvent *e) override
    {
        // Events of any other type go on to QObject's own handling.
        if (e->type() != MainThread::JobEventType()) return QObject::event(e);
        static_cast<JobEvent *>(e)->Run();
        return true;
    }
};

QObject *TheDispatcher()
{
    static std::mutex mutex;
    static QPointer<Dispatcher> dispatcher;
    std::lock_guard<std::mutex> lock(mutex);
    // The QPointer turns null once the dispatcher is deleted along with its application, so a
    // later call makes a new one.
    if (!dispatcher) {
        QCoreApplication *app = QCoreApplication::instance();
        Dispatcher *d = new Dispatcher;
        dispatcher = d;
        // It goes with the application; the parent is set on the
        // application's own thread.
        if (QThread::currentThread() == app->thread()) {
            d->setParent(app);
        } else {
            // Moving the dispatcher makes its event() run on the application's thread; the parent
            // is then set by a queued call there.
            d->moveToThread(app->thread());
            QMetaObject::invokeMethod(app, [d, app] { d->setParent(app); }, Qt::QueuedConnection);
        }
    }
    return dispatcher;
}

}

namespace MainThread {

QEvent::Type JobEventType()
{
    // registerEventType hands out a new number on each call, so the type is cached to keep Post
    // and Dispatcher agreeing on one value.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void Post(std::function<void()> job) { QCoreApplication::postEvent(TheDispatcher(), new JobEvent(std::move(job))); }

}
