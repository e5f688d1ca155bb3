#pragma once
// The display's end (the X server gone: a logout, a dropped remote session)
// ends the program from inside the display's platform plugin, which says so
// in a warning and calls exit(): the static objects then end while the
// program's own objects, and its worker threads, are where they were. Before
// that exit the worker threads are stopped (ProgramEnd::StopWorkers), so that
// none of them uses what exit frees, and what the program registered to be
// freed at its end, its kept windows among it, is freed (ProgramEnd::FreeAll);
// the program then ends with 1.
namespace DisplayLoss {

// Watches for it from now on; the application object calls it once it is
// made. Without an X display (the offscreen platform) there is nothing to
// watch.
void Watch();

}
