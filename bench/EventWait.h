#pragma once
// A bench's wait for the program's state on the window thread, with the
// window's events running meanwhile. QCoreApplication::processEvents(flags,
// ms) drops WaitForMoreEvents and so spins: a bench waiting through it kept
// a processor busy for as long as it waited, which the program's processor
// time then counted as the program's work and a busy machine took from the
// program's own threads.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace PvBench {

// Handles the window's events until one came, or at most ms milliseconds.
inline void WaitForEvents(int ms)
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(ms);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}
