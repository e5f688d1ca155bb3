#include "Src/Editor/Components/ThumbnailWorkers.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/PictureReservations.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ThreadPriority.h"

#include <QThread>

#include <algorithm>

namespace {
// The workers' niceness above the program's own.
constexpr int kWorkerNice = 5;

// Below the user-interface thread: on a busy machine input and painting
// come first, the thumbnails take what is left.
void LowerPriority(TGfxMachine &) { ThreadPriority::LowerCurrent(kWorkerNice); }
}

TThumbnailWorkers::TThumbnailWorkers(int count) : m_threads(count <= 0 ? DefaultCount() : count, LowerPriority) {}

TThumbnailWorkers::~TThumbnailWorkers() = default;

int TThumbnailWorkers::DefaultCount() { return std::clamp(QThread::idealThreadCount() - 1, 1, 4); }

unsigned TThumbnailWorkers::NewBatch()
{
    unsigned batch;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_done.clear();
        m_busy = 0;
        batch = ++m_batch;
    }
    m_threads.DropQueued();
    return batch;
}

unsigned TThumbnailWorkers::Batch() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_batch;
}

void TThumbnailWorkers::Submit(int tag, TThumbnailJob job)
{
    unsigned batch;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_busy;
        batch = m_batch;
    }
    m_threads.Submit([this, batch, tag, job = std::move(job)](TGfxMachine &gfx) { Make(gfx, batch, tag, job); });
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
    return m_busy;
}

int64_t TThumbnailWorkers::ClaimedBytes(const QString &path, QSize tile)
{
    // A tile is made from the working bitmap at its size: a JPEG's decoded
    // at a scale, the rows of other pictures stretched as they come.
    return TPictureReservations::ClaimedBytes(path, MemoryBudget, TPictureReservations::AsTile(tile));
}

void TThumbnailWorkers::Make(TGfxMachine &gfx, unsigned batch, int tag, const TThumbnailJob &job)
{
    TThumbnailResult result;
    const int64_t reserved = m_reservations.Reserve(ClaimedBytes(job.Path, job.Tile));
    struct TReservation {
        TPictureReservations &Reservations;
        int64_t Bytes;
        ~TReservation() { Reservations.Release(Bytes); }
    } reservation{m_reservations, reserved};
    try {
        result = MakeTileThumbnail(gfx, job);
    } catch (const Exception &e) {
        result.Bitmap = TGfxMachine::InBitmapToBitmap(*TGfxMachine::MakeLoadErrorBitmap(e.Message(), job.Tile));
    } catch (const std::exception &e) {
        result.Bitmap = TGfxMachine::InBitmapToBitmap(
            *TGfxMachine::MakeLoadErrorBitmap(QString::fromLocal8Bit(e.what()), job.Tile));
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A result of an earlier batch has no tile to go to any more.
        if (batch != m_batch) return;
        --m_busy;
        m_done.push_back(TDone{tag, std::move(result)});
    }
    if (OnResult) OnResult();
}
