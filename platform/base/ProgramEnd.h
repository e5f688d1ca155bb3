#pragma once
// The order in which the program ends, on every way out: its worker threads
// first, then its program-wide objects.
//
// Program-wide objects are freed in an order that holds: at the end of the
// application object (its post routines), or, when the program ends without
// that (exit() called from a library, such as the display's platform plugin
// when its display goes away), at exit, before anything made earlier is
// destroyed: before every static object whose life began before the call,
// such as a store the object writes into on its way.
//
// Worker threads use program-wide objects (the temp files' bookkeeping, the
// picture libraries' state) until they end: a set of them registers, while
// it runs, how it is stopped and waited for (TWorkerStop), and StopWorkers
// stops every set before anything program-wide goes. The programs call it
// where they know they are ending (the end of main, the display gone); it
// also runs at exit, before the static objects made before the first set
// started.
#include <cstdint>
#include <functional>

namespace ProgramEnd {

// free is called at the first of the two ends, and must do nothing when
// called again (it may take itself off the post routines). Call this each
// time the object is made, once it and what it uses are made.
//
// A window the program keeps for its whole run (a dialog made once) is such
// an object too: it must go while the framework's own program-wide state is
// there, which its end uses, and at exit that state may have gone first,
// having been made after the window.
void FreeAtEnd(void (*free)());
// Frees every object registered with FreeAtEnd now, the latest first: the
// exit() of a library (the display's end) would free them among the static
// objects, after what they use. Called on the user-interface thread, once
// the worker threads were stopped.
void FreeAll();

// Registers, for its life, how a set of running worker threads is stopped:
// stopAndJoin drops their queued work, lets the running work end and joins
// them; it must do nothing more when called again (the owner's own stop
// after it). Made and destroyed on the user-interface thread, as the sets'
// owners are.
class TWorkerStop {
public:
    explicit TWorkerStop(std::function<void()> stopAndJoin);
    ~TWorkerStop();
    TWorkerStop(const TWorkerStop &) = delete;
    TWorkerStop &operator=(const TWorkerStop &) = delete;

private:
    uint64_t m_id;
};

// Stops every registered set of worker threads, the latest first, and
// returns once they all ended. Called on the user-interface thread.
void StopWorkers();
// Sets of worker threads registered now (tests).
int RunningWorkerSets();

}
