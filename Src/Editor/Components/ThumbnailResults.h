#pragma once
// How a window takes the thumbnails a worker pool (ThumbnailWorkers.h) made:
// the workers wake the user-interface thread when a result waits, and the
// window applies what waits in slices of a few milliseconds, so input and
// painting never wait longer than one slice.
#include "Src/Editor/Components/ThumbnailWorkers.h"

#include <QObject>

#include <functional>

namespace ThumbnailResults {

// From now on a stored result makes wake run on the user-interface thread;
// results that arrive before it runs wake it only once (it takes them all).
// Nothing runs once context is gone.
void WakeOnResults(TThumbnailWorkers &workers, QObject *context, std::function<void()> wake);

// Hands the waiting results to use, in the order they were made, for about
// sliceMs; true when results still wait.
bool Take(TThumbnailWorkers &workers, qint64 sliceMs, const std::function<void(int tag, TThumbnailResult &result)> &use);

}
