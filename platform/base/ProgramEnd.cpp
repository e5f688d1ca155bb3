#include "platform/base/ProgramEnd.h"

#include <QCoreApplication>
#include <QMutex>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace ProgramEnd {

void FreeAtEnd(void (*free)())
{
    if (QCoreApplication::instance()) qAddPostRoutine(free);
    // Handlers registered with atexit and static objects end in the reverse
    // order of their start: this runs before what was made until now goes.
    // Once for each function: an object made again after it was freed is
    // made after what it uses, as the first one was.
    static QMutex lock;
    static std::vector<void (*)()> atExit;
    const QMutexLocker locked(&lock);
    if (std::find(atExit.begin(), atExit.end(), free) != atExit.end()) return;
    atExit.push_back(free);
    std::atexit(free);
}

}
