#pragma once
// A small pool of worker threads that make thumbnails (ThumbnailMaker.h),
// each with an image service of its own (TGfxWorkers). The user-interface thread hands
// out jobs in the order it wants them done and takes the results back in
// slices; a new batch (a new folder) drops every queued job and every late
// result of the batches before it.
//
// Workers never touch a widget: a finished result waits in the pool until
// the user-interface thread takes it; OnResult is called (on the worker's
// thread) so that the owner can wake its idle handling.
//
// What the workers hold at once is bounded: before a worker reads a picture
// it reserves the memory the picture's header says it needs (ClaimedBytes)
// out of MemoryBudget, and waits while the others hold too much of it; a
// picture that needs more than the whole budget, or whose need is not known,
// is read alone.
#include "Src/Common/GfxWorkers_Prj.h"
#include "Src/Common/PictureReservations.h"
#include "Src/Editor/Components/ThumbnailMaker.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

class TThumbnailWorkers {
public:
    // count workers; 0 = DefaultCount().
    explicit TThumbnailWorkers(int count = 0);
    // Drops the queue and waits for the jobs that are running.
    ~TThumbnailWorkers();
    TThumbnailWorkers(const TThumbnailWorkers &) = delete;
    TThumbnailWorkers &operator=(const TThumbnailWorkers &) = delete;

    // One worker per processor but one, at least one and at most four.
    static int DefaultCount();
    int Count() const { return m_threads.Count(); }

    // Starts a new batch: queued jobs go, results of earlier batches will
    // not be handed out. Returns the batch number.
    unsigned NewBatch();
    unsigned Batch() const;
    // Queues a job of the current batch; tag names it for the caller.
    void Submit(int tag, TThumbnailJob job);
    // A finished result of the current batch, if any.
    bool TakeResult(int &tag, TThumbnailResult &result);
    // Jobs of the current batch queued or running.
    int Busy() const;

    // Called from a worker thread after it stored a result.
    std::function<void()> OnResult;

    // The memory the workers' pictures may take together.
    static constexpr int64_t MemoryBudget = int64_t(256) << 20;
    // What reading the file for a thumbnail of a tile of that size may take,
    // as its reader's header claims to the picture budget (PictureLimits:
    // its picture as the reader holds it, or its rows as they come, the
    // reader's own buffers, and the 32-bit working bitmap the picture is
    // copied or stretched into); MemoryBudget, so that it is read alone,
    // when that is not known: the header cannot be read, the budget refuses
    // the claim, or the file's format makes none.
    static int64_t ClaimedBytes(const QString &path, QSize tile = QSize(160, 120));

private:
    struct TDone {
        int Tag;
        TThumbnailResult Result;
    };
    void Make(TGfxMachine &gfx, unsigned batch, int tag, const TThumbnailJob &job);

    mutable std::mutex m_lock;
    TPictureReservations m_reservations{MemoryBudget};
    std::deque<TDone> m_done;
    unsigned m_batch = 0;
    int m_busy = 0; // jobs of the current batch queued or being made
    // Last: its threads end before the state they use.
    TGfxWorkers m_threads;
};
