#pragma once
// Worker threads for picture work: each has an image service of its own (a
// TGfxMachine belongs to one thread), and they run the jobs they are given
// in that order, as many at a time as there are threads. A job never touches
// a widget or the user-interface thread's service; whatever it makes it
// hands back itself (and reports its own failures: anything a job lets
// escape is dropped). The threads end before any program-wide object, on
// every way out of the program (ProgramEnd).
#include "platform/base/ProgramEnd.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TGfxMachine;

class TGfxWorkers {
public:
    using TJob = std::function<void(TGfxMachine &gfx)>;
    // count threads, at least one; setUp runs on each thread's service
    // before its first job.
    explicit TGfxWorkers(int count, std::function<void(TGfxMachine &gfx)> setUp = {});
    // Drops the queued jobs and waits for the running ones.
    ~TGfxWorkers();
    TGfxWorkers(const TGfxWorkers &) = delete;
    TGfxWorkers &operator=(const TGfxWorkers &) = delete;

    int Count() const { return int(m_threads.size()); }
    void Submit(TJob job);
    // Drops the jobs that have not started.
    void DropQueued();
    // Jobs queued or running.
    int Busy() const;
    // Returns once no job is queued or running.
    void WaitIdle();

private:
    void Run(const std::function<void(TGfxMachine &gfx)> &setUp);
    // Drops the queued jobs, lets the running ones end and joins the
    // threads; nothing more when they ended already.
    void Stop();

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<TJob> m_queue;
    int m_running = 0;
    bool m_quit = false;
    std::vector<std::thread> m_threads;
    // Made once the threads run.
    ProgramEnd::TWorkerStop m_end{[this] { Stop(); }};
};
