#pragma once
// Work that other threads hand to the user-interface thread. A job runs on
// the UI thread from its event loop, in the order posted; a job posted while
// a transition runs waits until the transition has ended (the transition's
// input guard holds it back), so it never changes a control in the middle
// of a run. Safe to call from any thread while the application exists.
#include <QEvent>

#include <functional>

namespace MainThread {
void Post(std::function<void()> job);
// The event type that carries a job.
QEvent::Type JobEventType();
}
