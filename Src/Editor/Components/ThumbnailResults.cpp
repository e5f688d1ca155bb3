/*
 * Wakes the user-interface thread when workers store results, and drains the results in timed
 * slices.
 */
#include "Src/Editor/Components/ThumbnailResults.h"

#include "platform/ui/MainThread.h"

#include <QElapsedTimer>
#include <QPointer>

#include <atomic>
#include <memory>

namespace ThumbnailResults {

void WakeOnResults(TThumbnailWorkers &workers, QObject *context, std::function<void()> wake)
{
    auto pending = std::make_shared<std::atomic<bool>>(false);
    QPointer<QObject> guard(context);
    workers.OnResult = [pending, guard, wake = std::move(wake)] {
        // The exchange returns the old flag, so only the first result since the last wake posts.
        if (pending->exchange(true)) return;
        MainThread::Post([pending, guard, wake] {
            // The flag is cleared before wake runs, so a result stored during wake posts again.
            pending->store(false);
            if (guard) wake();
        });
    };
}

bool Take(TThumbnailWorkers &workers, qint64 sliceMs, const std::function<void(int, TThumbnailResult &)> &use)
{
    QElapsedTimer slice;
    slice.start();
    int tag = -1;
    TThumbnailResult result;
    while (workers.TakeResult(tag, result)) {
        use(tag, result);
        // The result is reset so that nothing left by use carries into the next take.
        result = TThumbnailResult();
        if (slice.elapsed() >= sliceMs) return true;
    }
    return false;
}

}
