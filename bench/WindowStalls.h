#pragma once
// The window thread's stalls as a user meets them: another thread posts a
// stamp to the window thread every 5 ms, and a stamp that waits long is a
// stall. Each stall has two figures:
//   Wall  how long the stamp waited: the program's own work and, on a busy
//         machine, the wait for a processor together;
//   Own   the window thread's processor time from the stamp's posting until
//         it was handled: its own work alone, which the machine's load does
//         not stretch, so the one a goal is judged on.
// Own is counted from each stamp's posting, not from the stamp handled
// before it: a poster that a busy machine kept from running for a while
// would otherwise make the window thread's busy stretches before that while
// (work no stamp waited for) look like one stall.
#include "bench/CpuTime.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <pthread.h>
#include <thread>
#include <utility>

namespace PvBench {

struct TStall {
    double Wall = 0, Own = 0;
    void Keep(const TStall &other)
    {
        Wall = std::max(Wall, other.Wall);
        Own = std::max(Own, other.Own);
    }
};

// When something was posted to the window thread, and the window thread's
// processor time then.
struct TPosted {
    std::chrono::steady_clock::time_point At;
    double WindowCpuMs = 0;
    // The stall from the posting until now; asked on the window thread.
    TStall Until() const
    {
        return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - At).count(),
                ThreadCpuMs() - WindowCpuMs};
    }
};

// The window thread's processor clock, read from any thread. Made on the
// window thread.
class TWindowClock {
public:
    TWindowClock()
    {
        if (pthread_getcpuclockid(pthread_self(), &m_clock) != 0) qFatal("no processor clock of the window thread");
    }
    TPosted Now() const { return {std::chrono::steady_clock::now(), CpuMs(m_clock)}; }

private:
    clockid_t m_clock{};
};

// The stamps and their longest stall. Made on the window thread, which
// handles the stamps whenever its events run.
class TStallWatch : public QObject {
public:
    TStallWatch()
        : m_thread([this] {
              while (!m_stop) {
                  QCoreApplication::postEvent(this, new TStamp(m_window.Now()));
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          })
    {
    }
    ~TStallWatch() override
    {
        m_stop = true;
        m_thread.join();
        QCoreApplication::removePostedEvents(this);
    }
    TStallWatch(const TStallWatch &) = delete;
    TStallWatch &operator=(const TStallWatch &) = delete;

    // The longest stall since the last call, the stamps posted until now
    // handled first.
    TStall Take()
    {
        QCoreApplication::sendPostedEvents(this, StampType());
        return std::exchange(m_max, TStall());
    }

    bool event(QEvent *event) override
    {
        if (event->type() != StampType()) return QObject::event(event);
        m_max.Keep(static_cast<TStamp *>(event)->Posted.Until());
        return true;
    }

private:
    static QEvent::Type StampType()
    {
        static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    class TStamp : public QEvent {
    public:
        explicit TStamp(const TPosted &posted) : QEvent(StampType()), Posted(posted) {}
        TPosted Posted;
    };

    TStall m_max;
    const TWindowClock m_window;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}
