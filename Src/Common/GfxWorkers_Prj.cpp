/*
 * Runs picture jobs on a pool of threads, each with its own TGfxMachine that setUp prepares before
 * the thread's first job. All threads share one queue, guarded by m_lock. Submit wakes one thread
 * through m_wake, and m_idle wakes WaitIdle once the queue is empty and no job is running. Stop
 * sets m_quit, clears the queue and joins every thread.
 */
#include "Src/Common/GfxWorkers_Prj.h"

#include "Src/Common/GfxMachine_Prj.h"

#include <algorithm>

TGfxWorkers::TGfxWorkers(int count, std::function<void(TGfxMachine &gfx)> setUp)
{
    // std::max gives at least one thread even for a count of 0 or less; each thread's lambda holds
    // its own copy of setUp.
    for (int i = 0; i < std::max(1, count); ++i) m_threads.emplace_back([this, setUp] { Run(setUp); });
}

TGfxWorkers::~TGfxWorkers() { Stop(); }

void TGfxWorkers::Stop()
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_quit = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    for (std::thread &t : m_threads)
        if (t.joinable()) t.join();
    // A caller waiting for the queue to empty learns that it did.
    m_idle.notify_all();
}

void TGfxWorkers::Submit(TJob job)
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void TGfxWorkers::DropQueued()
{
    std::deque<TJob> dropped;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        // The dropped jobs are swapped out under the lock but destroyed only when the method
        // returns, so their captures are freed with the lock released.
        dropped.swap(m_queue);
        if (m_running == 0) m_idle.notify_all();
    }
}

int TGfxWorkers::Busy() const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return int(m_queue.size()) + m_running;
}

void TGfxWorkers::WaitIdle()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_idle.wait(lock, [this] { return m_queue.empty() && m_running == 0; });
}

void TGfxWorkers::Run(const std::function<void(TGfxMachine &gfx)> &setUp)
{
    TGfxMachine gfx;
    if (setUp) setUp(gfx);
    for (;;) {
        TJob job;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_wake.wait(lock, [this] { return m_quit || !m_queue.empty(); });
            // Quitting wins over any job still queued, so a job taken after Stop begins never
            // runs.
            if (m_quit) return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
            // A job is counted as running inside the same lock that takes it off the queue, so
            // Busy and WaitIdle never see it as neither queued nor running.
            ++m_running;
        }
        try {
            job(gfx);
        } catch (...) {
        }
        // The job's own captures go before it counts as done.
        job = nullptr;
        const std::lock_guard<std::mutex> guard(m_lock);
        --m_running;
        if (m_running == 0 && m_queue.empty()) m_idle.notify_all();
    }
}
