/*
 * Hands each tile's thumbnail job to a worker pool under a new integer tag and remembers the tile
 * by that tag. Results are applied on the user-interface thread in short slices, and a zero-delay
 * timer queues the next slice while more wait. Clear forgets the tags, so results that arrive late
 * find no tile.
 */
#include "Src/Editor/UI/PrjViewThumbnails_QV.h"

#include "Src/Editor/Components/ImageNodeView_QV.h"
#include "Src/Editor/Components/ThumbnailResults.h"

#include <QTimer>

TStripThumbnails::TStripThumbnails(QObject *owner) : QObject(owner) {}

TStripThumbnails::~TStripThumbnails() = default;

void TStripThumbnails::Request(TImageNodeIconView &tile)
{
    if (!m_workers) {
        m_workers = std::make_unique<TThumbnailWorkers>();
        m_workers->NewBatch();
        ThumbnailResults::WakeOnResults(*m_workers, this, [this] { ScheduleApply(); });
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
    // Each further slice runs from the event loop, so input is handled between slices.
    if (ApplyResults()) QTimer::singleShot(0, this, [this] { ScheduleApply(); });
}

bool TStripThumbnails::ApplyResults(int sliceMs)
{
    if (!m_workers) return false;
    return ThumbnailResults::Take(*m_workers, sliceMs, [this](int tag, TThumbnailResult &result) {
        auto it = m_tiles.find(tag);
        // A tag forgotten by Clear, or already applied, is skipped.
        if (it == m_tiles.end()) return;
        // The QPointer turns null if the tile was deleted after its request.
        QPointer<TQVNodeIconView> tile = it->second;
        m_tiles.erase(it);
        // A tile scrolled out of view while its picture was read shows none.
        if (tile && !tile->isHidden()) tile->ApplyThumbnail(result);
    });
}
