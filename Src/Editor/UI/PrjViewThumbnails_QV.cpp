#include "Src/Editor/UI/PrjViewThumbnails_QV.h"

#include "Src/Editor/Components/ImageNodeView_QV.h"
#include "platform/ui/MainThread.h"

#include <QElapsedTimer>
#include <QTimer>

TStripThumbnails::TStripThumbnails(QObject *owner) : QObject(owner) {}

TStripThumbnails::~TStripThumbnails() = default;

void TStripThumbnails::Request(TImageNodeIconView &tile)
{
    if (!m_workers) {
        m_workers = std::make_unique<TThumbnailWorkers>();
        m_workers->NewBatch();
        QPointer<TStripThumbnails> self(this);
        auto wake = m_wakePending;
        // One wake-up at a time: the apply takes every result waiting.
        m_workers->OnResult = [self, wake] {
            if (!wake->exchange(true))
                MainThread::Post([self, wake] {
                    wake->store(false);
                    if (self) self->ScheduleApply();
                });
        };
    }
    const int tag = m_nextTag++;
    m_tiles[tag] = &tile;
    m_workers->Submit(tag, tile.ThumbnailJob());
}

void TStripThumbnails::Clear()
{
    m_tiles.clear();
    if (m_workers) m_workers->NewBatch();
}

void TStripThumbnails::ScheduleApply()
{
    if (ApplyResults()) QTimer::singleShot(0, this, [this] { ScheduleApply(); });
}

bool TStripThumbnails::ApplyResults(int sliceMs)
{
    if (!m_workers) return false;
    QElapsedTimer slice;
    slice.start();
    int tag = -1;
    TThumbnailResult result;
    while (m_workers->TakeResult(tag, result)) {
        auto it = m_tiles.find(tag);
        if (it != m_tiles.end()) {
            QPointer<TQVNodeIconView> tile = it->second;
            m_tiles.erase(it);
            if (tile) tile->ApplyThumbnail(result);
        }
        result = TThumbnailResult();
        if (slice.elapsed() >= sliceMs) return true;
    }
    return false;
}
