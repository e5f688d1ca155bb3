#pragma once
// The thumbnails of the project strip's picture tiles, made by a pool of
// worker threads (ThumbnailWorkers.h) so that a large project opens at once:
// a tile shows its kind icon until its thumbnail arrives (the strip asks for
// those of the tiles it shows, and a tile hidden by then takes none); results
// are applied on the user-interface thread in slices of a few milliseconds. Strip tiles
// have no file size and time from a search: their cache names carry 0 and
// the zero date.
#include "Src/Editor/Components/ThumbnailWorkers.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <memory>

class TImageNodeIconView;
class TQVNodeIconView;

class TStripThumbnails : public QObject {
    Q_OBJECT
public:
    explicit TStripThumbnails(QObject *owner = nullptr);
    ~TStripThumbnails() override;

    // Queues the tile's thumbnail (a tile already queued is queued again).
    void Request(TImageNodeIconView &tile);
    // Drops every queued job and every late result (the tiles went).
    void Clear();
    // Thumbnails asked for and not yet applied.
    int Pending() const { return int(m_tiles.size()); }
    // Applies the results waiting, for at most sliceMs; true when more wait.
    bool ApplyResults(int sliceMs = 4);

private:
    void ScheduleApply();

    std::unique_ptr<TThumbnailWorkers> m_workers;
    std::map<int, QPointer<TQVNodeIconView>> m_tiles;
    int m_nextTag = 0;
};
