/*
 * Runs the project strip's drag and drop. One TStripDrops per project view, found again by object
 * name in Install, holds a file drop target registered on the strip list and an event filter on
 * the list's viewport for tile drags and context menus. Both map the cursor to a zone kind and
 * insert position through ZoneAt. File and template drops are carried out from a zero-delay timer
 * once the drag has returned. A strip-to-strip move is posted to the main form as WM_USER+0 and
 * reads the target from DragTargetPosition. The tile in flight is a file-wide guarded pointer set
 * when the drag data is made. A 20 ms timer scrolls the strip while a drag is over it.
 */
#include "Src/Editor/UI/StripDrops_QV.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/UndoHandler_Prj.h"
#include "Src/Editor/Components/ArrowControl_QV.h"
#include "Src/Editor/Components/BrowseListView_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/Components/TileHost.h"
#include "Src/Editor/Globals_Prj.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "Src/Editor/UI/Repository_Prj.h"
#include "kits/controls/StatusBar_Prj.h"
#include "kits/shell/DropTarget.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>

namespace {


// The strip drag in flight: the tile and where it was dropped.
QPointer<TQVNodeIconView> DraggedTile;
// Set only by a strip-to-strip drop and read by MoveDraggedTiles; -1 until the first such drop.
int DragTargetPosition = -1;

void SetStatus(const QString &text)
{
    // Without a main form the text is simply dropped.
    if (TMainForm *form = MainForm()) form->StatusBar()->SetHintText(text);
}

// The tile list a tile lies in, by the views' names.
QString SourceName(const TQVNodeIconView &tile)
{
    TQV_ListViewScrollBox *list = tile.List();
    if (!list) return QString();
    // The strip is named "Strip" whatever its object name, the same source name its tiles' drags
    // are started with; other lists go by their object name, such as "Templates".
    return list->IsStrip() ? QStringLiteral("Strip") : list->objectName();
}

}

// The data under this type is "pid source index", three space-separated fields, written by
// TileDragData and parsed by DraggedTileOf.
const QString TStripDrops::TileMimeType = QStringLiteral("application/x-pictavio-tile");

// Parented to the view, so it is deleted together with it.
TStripDrops::TStripDrops(TPrjView &view) : QObject(&view), m_view(view), m_fileTarget(new TDropFileTarget(this))
{
    setObjectName(QStringLiteral("StripDrops"));
    m_fileTarget->setObjectName(QStringLiteral("Prj_DropFileTarget"));
    // Only links are taken; GetDataOnEnter fills Files while hovering, which the status text
    // counts.
    m_fileTarget->Dragtypes = dtLink;
    m_fileTarget->GetDataOnEnter = true;
    m_fileTarget->ShowImage = true;
    const auto over = [this](bool entering, QPoint point, uint32_t &effect) {
        DragOverStrip(true);
        const TZone zone = ZoneAt(point);
        // For example, two files over the arrow tagged 3 show "Add links at position 4 in
        // project".
        const QString text = FilesDragText(zone, int(m_fileTarget->Files.size()), m_view.Project().GetNodeCount());
        SetStatus(text);
        // A refused enter would stop the moves that follow: a drag that
        // enters over a tile is refused only where it moves.
        if (!entering && (zone.Kind == TZone::None || zone.Kind == TZone::Tile)) effect = DROPEFFECT_NONE;
    };
    m_fileTarget->OnEnter = [over](TDropTarget &, Qt::KeyboardModifiers, QPoint point, uint32_t &effect) {
        over(true, point, effect);
    };
    m_fileTarget->OnDragOver = [over](TDropTarget &, Qt::KeyboardModifiers, QPoint point, uint32_t &effect) {
        over(false, point, effect);
    };
    m_fileTarget->OnLeave = [this](TDropTarget &) { DragOverStrip(false); };
    m_fileTarget->OnDrop = [this](TDropTarget &, Qt::KeyboardModifiers, QPoint point, uint32_t &effect) {
        DragOverStrip(false);
        const TZone zone = ZoneAt(point);
        // The same refusal the moves make, so a drop on a tile or outside the viewport adds
        // nothing.
        if (zone.Kind == TZone::None || zone.Kind == TZone::Tile) {
            effect = DROPEFFECT_NONE;
            return;
        }
        // A copy, because the lambda below runs after the drop has returned and must not depend on
        // the target's list.
        QStringList files = m_fileTarget->Files;
        // A drop that names the files otherwise gives those names.
        if (m_fileTarget->MappedNames.size() == files.size())
            for (int i = 0; i < files.size(); ++i)
                if (!m_fileTarget->MappedNames[i].isEmpty()) files[i] = m_fileTarget->MappedNames[i];
        // The drag's source waits for the drop: the slides are made after it.
        QTimer::singleShot(0, this, [this, files, position = zone.Tag] {
            try {
                AddFiles(files, position);
            } catch (...) {
                // An exception is shown instead of leaving the timer's event handling.
                TopLevel::ShowCurrentException();
            }
        });
    };
    TPrjListView &list = *m_view.ListView();
    m_fileTarget->Register(&list);
    // Installed after the file target, so tile drags reach this filter first.
    list.viewport()->installEventFilter(this);
    // Strip tiles start their drag with the source "Strip", the name SourceName gives the strip,
    // so DraggedTileOf can match them.
    list.OnBeginTileDrag = [](TQVNodeIconView &tile) { StartTileDrag(tile, QStringLiteral("Strip")); };
    // 20 ms, about 50 scroll steps a second while the drag stays over the strip.
    m_autoScroll.setInterval(20);
    connect(&m_autoScroll, &QTimer::timeout, this, [this] { AutoScrollStep(); });
}

TStripDrops &TStripDrops::Install(TPrjView &view)
{
    // Looked up among the view's direct children by name, so a second Install returns the first
    // object instead of adding a second filter and drop target.
    if (auto *drops = view.findChild<TStripDrops *>(QStringLiteral("StripDrops"), Qt::FindDirectChildrenOnly))
        return *drops;
    return *new TStripDrops(view);
}

TStripDrops::TZone TStripDrops::ZoneAt(QPoint viewportPoint) const
{
    TPrjListView &list = *m_view.ListView();
    TZone zone;
    // Outside the viewport the zone stays None with Tag -1.
    if (!list.viewport()->rect().contains(viewportPoint)) return zone;
    const QPoint at = list.Content()->mapFrom(list.viewport(), viewportPoint);
    // Walks from the deepest widget under the point up to the content, so a point on a child of an
    // arrow still counts as that arrow; Start is tested before Arrow because the start control is
    // also an arrow control.
    for (QWidget *w = list.Content()->childAt(at); w && w != list.Content(); w = w->parentWidget()) {
        if (auto *start = qobject_cast<TStartArrowControl *>(w)) return TZone{TZone::Start, start->Tag};
        if (auto *arrow = qobject_cast<TArrowControl *>(w)) return TZone{TZone::Arrow, arrow->Tag};
        if (qobject_cast<TQVNodeIconView *>(w)) return TZone{TZone::Tile, -1};
    }
    // The strip's background appends.
    return TZone{TZone::Background, list.Tag};
}

QString TStripDrops::FilesDragText(const TZone &zone, int fileCount, int nodeCount)
{
    QString text = QStringLiteral("Add link");
    // One file gives "Add link", two or more "Add links"; a count of 0 stays singular.
    if (fileCount > 1) text += u's';
    switch (zone.Kind) {
    case TZone::Start: return text + QStringLiteral(" to beginning of project");
    // The tag is a 0-based insert position, shown 1-based.
    case TZone::Arrow: return text + QStringLiteral(" at position %1 in project").arg(zone.Tag + 1);
    case TZone::Background:
        // In an empty project the background inserts at the beginning, and the text says so.
        return text + (nodeCount == 0 ? QStringLiteral(" to beginning of project") : QStringLiteral(" to end of project"));
    case TZone::Tile: return QStringLiteral("Can't drop here");
    // None gives an empty text, which clears the status bar.
    default: return QString();
    }
}

bool TStripDrops::AcceptsTile(const TZone &zone, const QString &source, int index)
{
    if (zone.Kind == TZone::None || zone.Kind == TZone::Tile) return false;
    // Templates may drop at any arrow, the start or the background.
    if (source == QLatin1String("Templates")) return true;
    // A slide dropped before or after itself stays where it is.
    return source == QLatin1String("Strip") && zone.Tag != index && zone.Tag != index + 1;
}

QMimeData *TStripDrops::TileDragData(TQVNodeIconView &tile, const QString &source)
{
    TQV_ListViewScrollBox *list = tile.List();
    auto *data = new QMimeData;
    // The pid lets DraggedTileOf reject a drag of the same type coming from another process; the
    // index is the tile's place in its list at this moment.
    data->setData(TileMimeType, QStringLiteral("%1 %2 %3")
                                    .arg(QCoreApplication::applicationPid())
                                    .arg(source)
                                    .arg(list ? list->IndexOfTile(&tile) : -1)
                                    .toUtf8());
    // From here on, every check of drag data compares against this tile.
    DraggedTile = &tile;
    return data;
}

void TStripDrops::StartTileDrag(TQVNodeIconView &tile, const QString &source)
{
    if (!tile.List()) return;
    auto *drag = new QDrag(&tile);
    drag->setMimeData(TileDragData(tile, source));
    // Blocks in the drag's own event loop until the drop or cancel; a move is the default action.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    // Called whatever the drag's outcome.
    TileHost().TileDragEnded();
}

TQVNodeIconView *TStripDrops::DraggedTileOf(const QMimeData *data, QString *source)
{
    if (!data || !data->hasFormat(TileMimeType)) return nullptr;
    const QStringList parts = QString::fromUtf8(data->data(TileMimeType)).split(u' ');
    // Another program's drag of the same type names nothing here.
    if (parts.size() != 3 || parts[0].toLongLong() != QCoreApplication::applicationPid()) return nullptr;
    TQVNodeIconView *tile = DraggedTile.data();
    // The tile must still be in the list of the same name at the same index as when the drag
    // began; a tile moved or deleted meanwhile gives null.
    if (!tile || SourceName(*tile) != parts[1] || tile->List()->IndexOfTile(tile) != parts[2].toInt()) return nullptr;
    if (source) *source = parts[1];
    return tile;
}

void TStripDrops::DragOverStrip(bool over)
{
    // The flag lets AutoScrollStep stop the timer itself once it is cleared.
    if (TMainDM *dm = MainDM()) dm->StripAutoScroll = over;
    if (over) {
        // Not restarted while running, so each move event does not push the next step back.
        if (!m_autoScroll.isActive()) m_autoScroll.start();
    } else {
        m_autoScroll.stop();
    }
}

void TStripDrops::AutoScrollStep()
{
    TMainDM *dm = MainDM();
    TMainForm *form = MainForm();
    // The timer stops itself when the flag is off or either main object is gone.
    if (!dm || !form || !dm->StripAutoScroll) {
        m_autoScroll.stop();
        return;
    }
    form->AutoScrollStrip();
}

bool TStripDrops::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ContextMenu) {
        // A tile's own menu, else the project's (the arrows and the background).
        auto *e = static_cast<QContextMenuEvent *>(event);
        const TZone zone = ZoneAt(e->pos());
        TMainForm *form = MainForm();
        // Menus are looked up by object name in the main form; when none is found nothing pops up,
        // but the event is still consumed.
        QMenu *menu = form ? form->findChild<QMenu *>(zone.Kind == TZone::Tile ? QStringLiteral("PrjThumbnailPopupMenu")
                                                                               : QStringLiteral("ProjectPopupMenu"))
                           : nullptr;
        if (menu) menu->popup(e->globalPos());
        return true;
    }
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
        // A leave stops the scrolling and is passed on.
        if (type == QEvent::DragLeave) DragOverStrip(false);
        return QObject::eventFilter(watched, event);
    }
    auto *e = static_cast<QDropEvent *>(event);
    // Any other data, such as files, goes on to the file target's own handling.
    if (!e->mimeData()->hasFormat(TileMimeType)) return QObject::eventFilter(watched, event);
    QString source;
    TQVNodeIconView *tile = DraggedTileOf(e->mimeData(), &source);
    const TZone zone = ZoneAt(e->position().toPoint());
    const bool fromStrip = tile && source == QLatin1String("Strip");
    // A strip tile is checked by its place in the project; a template passes -1, which AcceptsTile
    // does not read for templates.
    const bool accepted = tile && AcceptsTile(zone, source, fromStrip ? m_view.FindIndex(tile) : -1);
    if (type == QEvent::Drop) {
        DragOverStrip(false);
        if (!accepted) {
            // A refused drop is still consumed, so nothing else on the viewport handles it.
            e->ignore();
            return true;
        }
        e->acceptProposedAction();
        if (fromStrip) {
            DragTargetPosition = zone.Tag;
            // The move runs later from the posted message, once the drag's event loop in
            // StartTileDrag has ended.
            Messages::PostMessage(MainFormHandle, WM_USER + 0);
        } else {
            QPointer<TQVNodeIconView> dropped(tile);
            // Deferred until the drag has ended; the guarded pointer makes the add do nothing when
            // the template tile is deleted meanwhile.
            QTimer::singleShot(0, this, [this, dropped, position = zone.Tag] {
                if (!dropped) return;
                try {
                    AddTemplate(*dropped, position);
                } catch (...) {
                    TopLevel::ShowCurrentException();
                }
            });
        }
        return true;
    }
    DragOverStrip(true);
    // A refused enter would stop the moves that follow (a tile's drag starts
    // over the tile itself): an enter of a tile of ours is taken, and each
    // move decides.
    if (accepted || (type == QEvent::DragEnter && tile)) {
        // Strip tiles move and templates copy; the same action is set on enter and on each move.
        e->setDropAction(fromStrip ? Qt::MoveAction : Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
    return true;
}

void TStripDrops::AddFiles(const QStringList &files, int position)
{
    TPrjView &view = m_view;
    // The state is stored before any change, so a single undo removes every file of the drop.
    TUndoHandler::Instance().StoreState(QStringLiteral("Drag-add to project"), view.Project(), view.CurrentIndex());
    view.ListView()->ClearFocus();
    view.InsertFiles(files, position);
    if (TMainForm *form = MainForm()) form->UpdateUI();
}

void TStripDrops::AddTemplate(TQVNodeIconView &tile, int position)
{
    TPrjView &view = m_view;
    if (!tile.Node()) return;
    TUndoHandler::Instance().StoreState(QStringLiteral("Drag-add to project"), view.Project(), view.CurrentIndex());
    view.ListView()->ClearFocus();
    // The clone takes the project's properties and the project as owner, so the template itself
    // stays unchanged in its tab.
    view.InsertNode(position, TQVNodeData::CloneNode(*tile.Node(), &view.Project().Properties(), &view.Project()), true);
    // The new slide becomes the focused one.
    view.ListView()->FocusItem(position, true, Qt::NoModifier, true);
    if (TMainForm *form = MainForm()) form->UpdateUI();
}

void TStripDrops::MoveDraggedTiles()
{
    TMainDM *dm = MainDM();
    TPrjView *view = dm ? dm->GetPrjView() : nullptr;
    TQVNodeIconView *tile = DraggedTile.data();
    // Cleared first, so a repeated message or a later data check finds no tile in flight.
    DraggedTile = nullptr;
    if (!view || !tile) return;
    // The dragged tile is one of the strip's (a fatal error otherwise).
    view->FindIndex(tile);
    // A drop that changes no place is no change of the project.
    if (!view->MoveChangesOrder(DragTargetPosition)) {
        // The move is still made, with no undo state stored.
        view->MoveSelectedTo(DragTargetPosition);
        return;
    }
    TUndoHandler::Instance().StoreState(QStringLiteral("Drag-move within project"), view->Project(),
                                        view->CurrentIndex());
    view->MoveSelectedTo(DragTargetPosition);
}

void TStripDrops::InstallRepositoryDrops(TRepository &repository)
{
    // Owned by the repository through its parent, so the filter goes when the repository does.
    class TFilter : public QObject {
    public:
        TFilter(TRepository &repository) : QObject(&repository), m_repository(repository) {}

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            const QEvent::Type type = event->type();
            if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
                return QObject::eventFilter(watched, event);
            auto *e = static_cast<QDropEvent *>(event);
            QString source;
            TQVNodeIconView *tile = DraggedTileOf(e->mimeData(), &source);
            // Only strip tiles that carry a node are taken; templates and other processes' drags
            // are refused.
            if (!tile || source != QLatin1String("Strip") || !tile->Node()) {
                e->ignore();
                return true;
            }
            // A copy: the slide stays in the strip.
            e->setDropAction(Qt::CopyAction);
            e->accept();
            if (type == QEvent::Drop) {
                QPointer<TQVNodeIconView> dropped(tile);
                // Deferred until the drag has ended; with the repository as context, the add does
                // not run once the repository is gone.
                QTimer::singleShot(0, &m_repository, [this, dropped] {
                    if (!dropped || !dropped->Node()) return;
                    try {
                        m_repository.AddNode(*dropped->Node());
                    } catch (...) {
                        TopLevel::ShowCurrentException();
                    }
                });
            }
            return true;
        }

    private:
        TRepository &m_repository;
    };
    // Without this the viewport gets no drag events for the filter to see.
    repository.viewport()->setAcceptDrops(true);
    repository.viewport()->installEventFilter(new TFilter(repository));
}
