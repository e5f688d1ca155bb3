#pragma once
// The one queue through which the replayer's preparation worker has steps run
// on the main thread (everything that touches widgets, fonts or the model's
// objects). The main thread serves it only at known points: its tick, while
// it waits for a preparation to end, and at shutdown, never inside a
// transition, so a step never runs in the middle of something it could
// disturb. A worker blocked on a step is released when the queue is
// cancelled, which is how a shutdown stops it.
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class TMainThreadJobs {
public:
    // Runs job on the main thread and waits for it. A job that throws passes
    // its exception here; false when the queue was cancelled before the job
    // ran (the job then never runs).
    bool Synchronize(std::function<void()> job);
    // Main thread: runs every queued job, in order. Returns how many ran.
    int Serve();
    // Refuses new jobs and releases every waiting worker.
    void Cancel();
    // Accepts jobs again.
    void Reopen();
    bool Cancelled() const;
    bool HasPending() const;

    // The process's queue.
    static TMainThreadJobs &Instance();

private:
    struct Job {
        std::function<void()> Work;
        bool Done = false;
        bool Dropped = false;
        std::exception_ptr Error;
    };
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Job>> m_jobs;
    bool m_cancelled = false;
};
