#include "Src/Editor/System/ExtraObjects/OutputWorkers_QV.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/GfxWorkers_Prj.h"
#include "platform/base/FileSystem.h"
#include "platform/graphics/Bitmap.h"


#include <algorithm>

TOutputWorkers::TOutputWorkers(int count, QSize tileSize, const TPalette &palette, TReader reader, TClaimer claim,
                               int64_t budget)
    : m_reader(std::move(reader)), m_claim(std::move(claim)), m_reservations(budget),
      m_window(size_t(std::max(1, count)) * 2)
{
    m_threads = std::make_unique<TGfxWorkers>(count, [tileSize, palette](TGfxMachine &gfx) {
        gfx.TileSize = tileSize;
        gfx.ReductionPalette = palette;
    });
}

TOutputWorkers::~TOutputWorkers()
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_stopReading = true;
        m_ending = true;
    }
    m_changed.notify_all();
    // Ends the threads while the state their jobs use is still there.
    m_threads.reset();
}

void TOutputWorkers::Plan(std::vector<TPicture> pictures)
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_plan = std::move(pictures);
    m_next = 0;
    m_submitted = 0;
    while (!m_reads.empty()) Drop(m_reads.begin());
    ReadAhead(lock);
}

void TOutputWorkers::Drop(std::map<size_t, TRead>::iterator read)
{
    m_reservations.Release(read->second.Reserved);
    m_reads.erase(read);
    m_changed.notify_all();
}

void TOutputWorkers::ReadAhead(std::unique_lock<std::mutex> &)
{
    // Those the run passed over before they were handed out are not read.
    if (m_next > 0) m_submitted = std::max(m_submitted, m_next - 1);
    while (!m_stopReading && m_submitted < m_plan.size() && m_submitted < m_next + m_window) {
        const size_t index = m_submitted;
        const TPicture picture = m_plan[index];
        // The run's thread waits for the budget, never a thread: a thread
        // waiting there could hold back the writes the run waits for.
        int64_t reserved = m_claim(picture);
        if (!m_reservations.TryReserve(reserved)) return;
        ++m_submitted;
        m_reads[index].Reserved = reserved;
        m_threads->Submit([this, index, picture](TGfxMachine &gfx) {
            {
                const std::lock_guard<std::mutex> guard(m_lock);
                // Passed over by the run (it asked for a later one), or
                // the run is over.
                if (m_stopReading || index + 1 < m_next) {
                    if (auto it = m_reads.find(index); it != m_reads.end()) Drop(it);
                    return;
                }
            }
            TRead read;
            try {
                read.Result = m_reader(gfx, picture);
            } catch (...) {
                read.Failure = std::current_exception();
            }
            read.Done = true;
            const std::lock_guard<std::mutex> guard(m_lock);
            const auto it = m_reads.find(index);
            if (it == m_reads.end()) return;
            if (index + 1 < m_next) {
                Drop(it);
                return;
            }
            read.Reserved = it->second.Reserved;
            it->second = std::move(read);
            m_changed.notify_all();
        });
    }
}

std::optional<TOutputWorkers::TReadPicture> TOutputWorkers::Take(const TPicture &picture)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // The run asks in the planned order; a request the plan does not have
    // next (within the window) is the run's own to read.
    size_t index = m_next;
    const size_t end = std::min(m_plan.size(), m_next + m_window);
    while (index < end && !(m_plan[index] == picture)) ++index;
    if (index >= end) return std::nullopt;
    // The run is done with the picture it asked for before.
    m_reservations.Release(m_taken);
    m_taken = 0;
    // Those passed over are not asked for any more.
    for (size_t i = m_next; i < index; ++i)
        if (auto it = m_reads.find(i); it != m_reads.end() && it->second.Done) Drop(it);
    m_next = index + 1;
    // The budget frees as the reads passed over end: each time, what it
    // holds may let the next reads go.
    for (;;) {
        ReadAhead(lock);
        const auto it = m_reads.find(index);
        if (it != m_reads.end() && it->second.Done) break;
        m_changed.wait(lock);
    }
    const auto it = m_reads.find(index);
    TRead read = std::move(it->second);
    m_reads.erase(it);
    m_taken = read.Reserved;
    lock.unlock();
    if (read.Failure) std::rethrow_exception(read.Failure);
    return std::move(read.Result);
}

int64_t TOutputWorkers::ReserveForWrite(std::unique_lock<std::mutex> &lock, int64_t bytes)
{
    for (;;) {
        int64_t reserved = bytes;
        if (m_reservations.TryReserve(reserved)) return reserved;
        // What the threads write frees as they end. The pictures read ahead
        // wait for the run, which waits here: where no write holds anything,
        // the last one read gives its room back (it is read again once there
        // is room; one still being read is waited for).
        if (m_writing == 0 && !m_reads.empty()) {
            const auto last = std::prev(m_reads.end());
            if (last->second.Done) {
                const size_t index = last->first;
                Drop(last);
                if (index >= m_next) m_submitted = std::min(m_submitted, index);
                continue;
            }
        }
        m_changed.wait(lock);
    }
}

void TOutputWorkers::EndWrite(size_t order)
{
    m_reservations.Release(m_writes[order].Reserved);
    m_writes[order].Reserved = 0;
    --m_writing;
    m_writes[order].Done = true;
    m_changed.notify_all();
}

void TOutputWorkers::Write(const QString &file, TWriteJob job, int64_t holds)
{
    Check();
    size_t order;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // The picture the run took last is in what it hands over now.
        m_reservations.Release(m_taken);
        m_taken = 0;
        const int64_t reserved = ReserveForWrite(lock, holds);
        order = m_writes.size();
        TWrite write;
        write.File = file;
        write.Reserved = reserved;
        m_writes.push_back(std::move(write));
        ++m_writing;
    }
    m_threads->Submit([this, order, file, job = std::move(job)](TGfxMachine &gfx) {
        TKeptName previous;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            // After a failed write the run writes nothing more (what comes
            // before it in the run's order still is).
            if (!KeepPrevious(lock, order, file, previous)) {
                m_writes[order].Dropped = true;
                EndWrite(order);
                return;
            }
        }
        std::exception_ptr failure;
        try {
            job(gfx);
        } catch (...) {
            failure = std::current_exception();
        }
        // The picture goes before the write counts as done.
        gfx.ResetWorkBitmap();
        const std::lock_guard<std::mutex> guard(m_lock);
        m_writes[order].Failure = failure;
        m_writes[order].Previous = std::move(previous);
        if (failure) m_firstFailed = std::min(m_firstFailed, order);
        EndWrite(order);
        Settle();
    });
}

void TOutputWorkers::Save(std::unique_ptr<TBitmap> picture, int format, int depth, const QString &baseName,
                          int quality, int64_t holds)
{
    // Jobs are copied; the picture is not: the job moves it out once.
    auto held = std::make_shared<std::unique_ptr<TBitmap>>(std::move(picture));
    Write(
        TGfxMachine::SavedFileName(format, baseName),
        [=](TGfxMachine &gfx) {
            gfx.AdoptBitmap(std::move(*held));
            gfx.SaveWorkBitmap(format, depth, baseName, true, quality);
        },
        holds);
}

void TOutputWorkers::Save(std::unique_ptr<TInBitmap> picture, int format, int depth, const QString &baseName,
                          int quality, int64_t holds)
{
    auto held = std::make_shared<std::unique_ptr<TInBitmap>>(std::move(picture));
    Write(
        TGfxMachine::SavedFileName(format, baseName),
        [=](TGfxMachine &gfx) {
            gfx.SetWorkBitmap(std::move(*held));
            gfx.SaveWorkBitmap(format, depth, baseName, true, quality);
        },
        holds);
}

bool TOutputWorkers::KeepPrevious(std::unique_lock<std::mutex> &lock, size_t order, const QString &file,
                                  TKeptName &kept)
{
    if (order > m_firstFailed || m_ending) return false;
    if (!Unsettled(order)) return true;
    lock.unlock();
    const TKeptName::TKept how = kept.Keep(file);
    lock.lock();
    if (how != TKeptName::kNotKept) return true;
    // Nothing to put back with: the file is replaced only once no write
    // before it can fail any more.
    m_changed.wait(lock, [&] { return !Unsettled(order) || order > m_firstFailed || m_ending; });
    return order <= m_firstFailed && !m_ending;
}

void TOutputWorkers::Replacing(const QString &file)
{
    bool go;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_replacing = file;
        m_replaced = TKeptName();
        go = KeepPrevious(lock, m_writes.size(), file, m_replaced);
    }
    // A write before it failed meanwhile: the run ends here, before its file.
    if (!go) Check();
}

void TOutputWorkers::Wrote(const QString &file)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    TWrite done;
    done.File = file;
    done.Done = true;
    if (file == m_replacing) done.Previous = std::move(m_replaced);
    m_replacing.clear();
    m_replaced.LetGo();
    m_writes.push_back(std::move(done));
    Settle();
}

bool TOutputWorkers::Unsettled(size_t order) const { return m_settled < order; }

void TOutputWorkers::Settle()
{
    while (m_settled < m_writes.size() && m_writes[m_settled].Done && !m_writes[m_settled].Failure) {
        m_writes[m_settled].Previous.LetGo();
        ++m_settled;
    }
}

bool TOutputWorkers::AllWritten() const
{
    return std::all_of(m_writes.begin(), m_writes.end(), [](const TWrite &w) { return w.Done; });
}

void TOutputWorkers::Check()
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_firstFailed == kNone) return;
    // The writes not started are dropped as they come up: this waits for the
    // running ones only.
    m_changed.wait(lock, [this] { return AllWritten(); });
    // What a write replaced takes its name back in one step; where nothing
    // lay there, its file goes. (A file that cannot be put back stays under
    // its second name: the run's failure is what the user is told.)
    for (size_t later = m_firstFailed + 1; later < m_writes.size(); ++later) {
        TWrite &write = m_writes[later];
        if (write.Dropped || write.Failure) continue;
        // Taken back once: a later Check leaves what it put back.
        write.Dropped = true;
        if (!write.Previous.Holds() || !write.Previous.PutBack()) FileSystem::Remove(write.File);
    }
    std::rethrow_exception(m_writes[m_firstFailed].Failure);
}

void TOutputWorkers::WaitWrites()
{
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return AllWritten(); });
    }
    Check();
}

void TOutputWorkers::Finish()
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_stopReading = true;
    }
    m_threads->WaitIdle();
    Check();
}
