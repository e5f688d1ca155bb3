#pragma once
// The drags and drops of the project strip, which the main window runs:
//  - a strip tile dragged onto a drop zone moves the selected slides there
//    (refused on the tile's own zone and the next one); the move runs after
//    the drag, posted as WM_USER+0, as one undo step "Drag-move within
//    project";
//  - a template dragged onto a drop zone becomes a new slide there;
//  - files dropped (links only) become slides from the zone on, one undo step
//    "Drag-add to project", the status bar saying where they go meanwhile;
//  - a strip tile dropped on the Repository tab is added to the repository;
//  - while a drag is over the strip it scrolls near its left and right edges.
// Tile drags carry a private type that names the tile; only this process
// takes them.
#include <QObject>
#include <QPointer>
#include <QTimer>

class QMimeData;
class TDropFileTarget;
class TPrjView;
class TQVNodeIconView;
class TRepository;

class TStripDrops : public QObject {
    Q_OBJECT
public:
    // Makes the view's strip take drags (once per view).
    static TStripDrops &Install(TPrjView &view);
    // The Repository takes strip tiles.
    static void InstallRepositoryDrops(TRepository &repository);

    static const QString TileMimeType;

    // What lies under a point of the strip's viewport.
    struct TZone {
        enum TKind { None, Start, Arrow, Tile, Background } Kind = None;
        int Tag = -1; // the insert position of a drop
    };
    TZone ZoneAt(QPoint viewportPoint) const;
    // The status text of files dragged over zone; empty where nothing drops.
    static QString FilesDragText(const TZone &zone, int fileCount, int nodeCount);
    // Whether a tile of the view named source ("Strip" or "Templates") at
    // index may drop on zone.
    static bool AcceptsTile(const TZone &zone, const QString &source, int index);

    // A drag of the tile out of its view ("Strip", "Templates"); runs until
    // it ends.
    static void StartTileDrag(TQVNodeIconView &tile, const QString &source);
    // The data of that drag; the tile is the one in flight from now on.
    static QMimeData *TileDragData(TQVNodeIconView &tile, const QString &source);
    // The tile a drag's data names (this process only), and its view.
    static TQVNodeIconView *DraggedTileOf(const QMimeData *data, QString *source = nullptr);

    // Files dropped at position: one undo step, each a slide selected in turn.
    void AddFiles(const QStringList &files, int position);
    // A template dropped at position: a new slide of its kind, one undo step.
    void AddTemplate(TQVNodeIconView &tile, int position);
    // WM_USER+0: the dragged strip tiles move to the drop position.
    static void MoveDraggedTiles();

    TDropFileTarget &FileTarget() const { return *m_fileTarget; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TStripDrops(TPrjView &view);
    void DragOverStrip(bool over);
    void AutoScrollStep();

    TPrjView &m_view;
    TDropFileTarget *m_fileTarget;
    QTimer m_autoScroll;
};
