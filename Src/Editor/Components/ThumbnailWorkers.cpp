#include "Src/Editor/Components/ThumbnailWorkers.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ThreadPriority.h"

#include <QThread>

#include <algorithm>

namespace {
// The workers' niceness above the program's own.
constexpr int kWorkerNice = 5;
}

TThumbnailWorkers::TThumbnailWorkers(int count)
{
    if (count <= 0) count = DefaultCount();
    for (int i = 0; i < count; ++i) m_threads.emplace_back([this] { Run(); });
}

TThumbnailWorkers::~TThumbnailWorkers()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_quit = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    for (std::thread &t : m_threads) t.join();
}

int TThumbnailWorkers::DefaultCount() { return std::clamp(QThread::idealThreadCount() - 1, 1, 4); }

unsigned TThumbnailWorkers::NewBatch()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_queue.clear();
    m_done.clear();
    m_running = 0;
    return ++m_batch;
}

unsigned TThumbnailWorkers::Batch() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_batch;
}

void TThumbnailWorkers::Submit(int tag, TThumbnailJob job)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_queue.push_back(TJob{m_batch, tag, std::move(job)});
    }
    m_wake.notify_one();
}

bool TThumbnailWorkers::TakeResult(int &tag, TThumbnailResult &result)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_done.empty()) return false;
    tag = m_done.front().Tag;
    result = std::move(m_done.front().Result);
    m_done.pop_front();
    return true;
}

int TThumbnailWorkers::Busy() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return int(m_queue.size()) + m_running;
}

void TThumbnailWorkers::Run()
{
    // Below the user-interface thread: on a busy machine input and painting
    // come first, the thumbnails take what is left.
    ThreadPriority::LowerCurrent(kWorkerNice);
    TGfxMachine gfx;
    for (;;) {
        TJob job;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_wake.wait(lock, [this] { return m_quit || !m_queue.empty(); });
            if (m_quit) return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
            ++m_running;
        }
        TThumbnailResult result;
        try {
            result = MakeTileThumbnail(gfx, job.Job);
        } catch (const Exception &e) {
            result.Bitmap = TGfxMachine::InBitmapToBitmap(*TGfxMachine::MakeLoadErrorBitmap(e.Message(), job.Job.Tile));
        } catch (const std::exception &e) {
            result.Bitmap = TGfxMachine::InBitmapToBitmap(
                *TGfxMachine::MakeLoadErrorBitmap(QString::fromLocal8Bit(e.what()), job.Job.Tile));
        }
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // A result of an earlier batch has no tile to go to any more.
            if (job.Batch != m_batch) continue;
            --m_running;
            m_done.push_back(TDone{job.Tag, std::move(result)});
        }
        if (OnResult) OnResult();
    }
}
