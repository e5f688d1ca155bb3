#include "platform/base/ProgramEnd.h"

#include <QCoreApplication>
#include <QMutex>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <vector>

namespace ProgramEnd {

namespace {

struct TFrees {
    QMutex Lock;
    std::vector<void (*)()> Functions; // in the order of their first registration
};

// Never destroyed: FreeAll may run while the static objects end.
TFrees &Frees()
{
    static TFrees *const frees = new TFrees;
    return *frees;
}

}

void FreeAtEnd(void (*free)())
{
    if (QCoreApplication::instance()) qAddPostRoutine(free);
    // Handlers registered with atexit and static objects end in the reverse
    // order of their start: this runs before what was made until now goes.
    // Once for each function: an object made again after it was freed is
    // made after what it uses, as the first one was.
    TFrees &frees = Frees();
    const QMutexLocker locked(&frees.Lock);
    if (std::find(frees.Functions.begin(), frees.Functions.end(), free) != frees.Functions.end()) return;
    frees.Functions.push_back(free);
    std::atexit(free);
}

void FreeAll()
{
    std::vector<void (*)()> functions;
    {
        const QMutexLocker locked(&Frees().Lock);
        functions = Frees().Functions;
    }
    for (auto it = functions.rbegin(); it != functions.rend(); ++it) (*it)();
}

namespace {

struct TWorkerSets {
    QMutex Lock;
    uint64_t NextId = 1;
    std::map<uint64_t, std::function<void()>> Stops;
};

// Never destroyed: a set may still be stopped while the static objects end.
TWorkerSets &Sets()
{
    static TWorkerSets *const sets = new TWorkerSets;
    return *sets;
}

void StopWorkersAtExit() { StopWorkers(); }

}

TWorkerStop::TWorkerStop(std::function<void()> stopAndJoin)
{
    TWorkerSets &sets = Sets();
    const QMutexLocker locked(&sets.Lock);
    m_id = sets.NextId++;
    sets.Stops.emplace(m_id, std::move(stopAndJoin));
    // At exit, before the static objects made until the first set started.
    if (m_id == 1) std::atexit(StopWorkersAtExit);
}

TWorkerStop::~TWorkerStop()
{
    TWorkerSets &sets = Sets();
    const QMutexLocker locked(&sets.Lock);
    sets.Stops.erase(m_id);
}

void StopWorkers()
{
    TWorkerSets &sets = Sets();
    for (;;) {
        std::function<void()> stop;
        {
            // Taken out before it runs: a stop may end sets of its own,
            // whose owners then take themselves off.
            const QMutexLocker locked(&sets.Lock);
            if (sets.Stops.empty()) return;
            const auto last = std::prev(sets.Stops.end());
            stop = std::move(last->second);
            sets.Stops.erase(last);
        }
        if (stop) stop();
    }
}

int RunningWorkerSets()
{
    TWorkerSets &sets = Sets();
    const QMutexLocker locked(&sets.Lock);
    return int(sets.Stops.size());
}

}
