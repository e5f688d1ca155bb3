#include "Src/Editor/System/ExtraObjects/OutputWorkers_QV.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/GfxWorkers_Prj.h"
#include "platform/graphics/Bitmap.h"

#include <algorithm>

TOutputWorkers::TOutputWorkers(int count, QSize tileSize, const TPalette &palette, TReader reader)
    : m_reader(std::move(reader)), m_window(size_t(std::max(1, count)) * 2)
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
    }
    // Ends the threads while the state their jobs use is still there.
    m_threads.reset();
}

void TOutputWorkers::Plan(std::vector<TPicture> pictures)
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_plan = std::move(pictures);
    m_next = 0;
    m_submitted = 0;
    m_reads.clear();
    ReadAhead(lock);
}

void TOutputWorkers::ReadAhead(std::unique_lock<std::mutex> &)
{
    while (!m_stopReading && m_submitted < m_plan.size() && m_submitted < m_next + m_window) {
        const size_t index = m_submitted++;
        m_reads[index];
        const TPicture picture = m_plan[index];
        m_threads->Submit([this, index, picture](TGfxMachine &gfx) {
            {
                const std::lock_guard<std::mutex> guard(m_lock);
                // Passed over by the run (it asked for a later one), or
                // the run is over.
                if (m_stopReading || index + 1 < m_next) {
                    m_reads.erase(index);
                    m_changed.notify_all();
                    return;
                }
            }
            TRead read;
            try {
                read.Picture = m_reader(gfx, picture.File, picture.Scaled);
            } catch (...) {
                read.Failure = std::current_exception();
            }
            read.Done = true;
            const std::lock_guard<std::mutex> guard(m_lock);
            if (index + 1 >= m_next) m_reads[index] = std::move(read);
            else m_reads.erase(index);
            m_changed.notify_all();
        });
    }
}

std::unique_ptr<TBitmap> TOutputWorkers::Take(const QString &file, bool scaled)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // The run asks in the planned order; a request the plan does not have
    // next (within the window) is the run's own to read.
    size_t index = m_next;
    const size_t end = std::min(m_plan.size(), m_next + m_window);
    while (index < end && !(m_plan[index].File == file && m_plan[index].Scaled == scaled)) ++index;
    if (index >= end) return nullptr;
    // Those passed over are not asked for any more.
    for (size_t i = m_next; i < index; ++i)
        if (auto it = m_reads.find(i); it != m_reads.end() && it->second.Done) m_reads.erase(it);
    m_next = index + 1;
    ReadAhead(lock);
    m_changed.wait(lock, [&] {
        const auto it = m_reads.find(index);
        return it != m_reads.end() && it->second.Done;
    });
    TRead read = std::move(m_reads[index]);
    m_reads.erase(index);
    lock.unlock();
    if (read.Failure) std::rethrow_exception(read.Failure);
    return std::move(read.Picture);
}

void TOutputWorkers::Save(std::unique_ptr<TBitmap> picture, int format, int depth, const QString &baseName,
                          int quality)
{
    // Jobs are copied; the picture is not: the job moves it out once.
    auto held = std::make_shared<std::unique_ptr<TBitmap>>(std::move(picture));
    SaveWith([held](TGfxMachine &gfx) { gfx.AdoptBitmap(std::move(*held)); }, format, depth, baseName, quality);
}

void TOutputWorkers::Save(std::unique_ptr<TInBitmap> picture, int format, int depth, const QString &baseName,
                          int quality)
{
    auto held = std::make_shared<std::unique_ptr<TInBitmap>>(std::move(picture));
    SaveWith([held](TGfxMachine &gfx) { gfx.SetWorkBitmap(std::move(*held)); }, format, depth, baseName, quality);
}

void TOutputWorkers::SaveWith(std::function<void(TGfxMachine &gfx)> load, int format, int depth,
                              const QString &baseName, int quality)
{
    size_t order;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        order = m_written.size();
        m_written.push_back(false);
        m_writeFailures.emplace_back();
    }
    m_threads->Submit([this, order, load = std::move(load), format, depth, baseName, quality](TGfxMachine &gfx) {
        std::exception_ptr failure;
        try {
            load(gfx);
            gfx.SaveWorkBitmap(format, depth, baseName, true, quality);
        } catch (...) {
            failure = std::current_exception();
        }
        // The picture goes before the write counts as done.
        gfx.ResetWorkBitmap();
        const std::lock_guard<std::mutex> guard(m_lock);
        m_written[order] = true;
        m_writeFailures[order] = failure;
        m_changed.notify_all();
    });
}

void TOutputWorkers::Check()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    while (m_checked < m_written.size() && m_written[m_checked]) {
        if (m_writeFailures[m_checked]) std::rethrow_exception(m_writeFailures[m_checked]);
        ++m_checked;
    }
}

void TOutputWorkers::WaitWrites()
{
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return std::all_of(m_written.begin() + m_checked, m_written.end(), [](bool w) { return w; }); });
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
