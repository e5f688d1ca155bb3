#pragma once
// The application's idle handling: handlers run from a zero-interval timer
// after pending events. A handler returns true to be called again at once
// ("not done"); when every handler is done the timer rests until Wake (user
// input and posted messages wake it). Nothing idle runs while a transition
// is on screen.
#include <functional>

namespace Idle {
using Handler = std::function<bool()>;
// Returns an id for Remove.
int Add(Handler handler);
void Remove(int id);
// Asks for the handlers to run again after pending events.
void Wake();
// Runs every handler once now (for tests and for callers that pump).
void RunOnce();
}

namespace Transition {
// The process-wide "a transition is running" flag.
bool Running();
void SetRunning(bool running);
// Sets the flag for the lifetime of the guard.
class RunningGuard {
public:
    RunningGuard() : m_was(Running()) { SetRunning(true); }
    ~RunningGuard() { SetRunning(m_was); }
    RunningGuard(const RunningGuard &) = delete;
    RunningGuard &operator=(const RunningGuard &) = delete;

private:
    bool m_was;
};
}
