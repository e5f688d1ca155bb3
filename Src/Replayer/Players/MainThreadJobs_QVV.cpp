/*
 * A worker queues a job and blocks in Synchronize until the main thread's Serve has run it or
 * Cancel has dropped it; each job is shared so that both sides still hold it after it leaves the
 * deque.
 */
#include "Src/Replayer/Players/MainThreadJobs_QVV.h"

bool TMainThreadJobs::Synchronize(std::function<void()> work)
{
    auto job = std::make_shared<Job>();
    job->Work = std::move(work);
    std::unique_lock lock(m_mutex);
    if (m_cancelled) return false;
    m_jobs.push_back(job);
    m_changed.wait(lock, [&] { return job->Done || job->Dropped; });
    if (job->Dropped) return false;
    if (job->Error) std::rethrow_exception(job->Error);
    return true;
}

int TMainThreadJobs::Serve()
{
    int ran = 0;
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::lock_guard lock(m_mutex);
            if (m_jobs.empty()) return ran;
            job = m_jobs.front();
            m_jobs.pop_front();
        }
        try {
            // Run outside the lock so that workers can queue meanwhile; a thrown exception is kept
            // for the waiting worker to rethrow.
            job->Work();
        } catch (...) {
            job->Error = std::current_exception();
        }
        ++ran;
        {
            std::lock_guard lock(m_mutex);
            job->Done = true;
        }
        m_changed.notify_all();
    }
}

void TMainThreadJobs::Cancel()
{
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        // A job Serve has already taken is no longer in the deque, so it still runs and reports
        // Done.
        for (auto &job : m_jobs) job->Dropped = true;
        m_jobs.clear();
    }
    m_changed.notify_all();
}

void TMainThreadJobs::Reopen()
{
    std::lock_guard lock(m_mutex);
    m_cancelled = false;
}

bool TMainThreadJobs::Cancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

bool TMainThreadJobs::HasPending() const
{
    std::lock_guard lock(m_mutex);
    return !m_jobs.empty();
}

TMainThreadJobs &TMainThreadJobs::Instance()
{
    static TMainThreadJobs jobs;
    return jobs;
}
