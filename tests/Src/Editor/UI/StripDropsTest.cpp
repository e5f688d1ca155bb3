// Drops on the project strip: files dropped on a zone become slides there in
// one undo step, with the status texts while they are dragged; strip tiles
// move by their drag and are refused on their own zones.
#include "EditorSession.h"
#include "Src/Common/UndoHandler_Prj.h"
#include "Src/Editor/Components/ArrowControl_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/UI/BrowserHost_QV.h"
#include "Src/Editor/UI/StripDrops_QV.h"
#include "kits/controls/StatusBar_Prj.h"
#include "kits/shell/DropSource.h"
#include "kits/shell/DropTarget.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// One editor session with a new empty project and a temp folder for pictures; its helpers drive
// the strip's viewport with synthetic drag events.
struct DropSession {
    DropSession() : s(EditorSession::FreshProgramDir())
    {
        s.dm->DocHandler().New();
        s.form->UpdateUI();
        EditorSession::Settle();
        dir = TestEnv::MakeTempDir();
    }
    // Clearing the modified flag before the session goes keeps the test's edits from counting as
    // unsaved.
    ~DropSession() { s.View()->Project().SetModified(false); }
    // Writes a 20 by 20 blue PNG of that name in the temp folder and returns its path.
    QString Picture(const QString &name)
    {
        const QString path = dir + "/" + name;
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::blue);
        image.save(path, "PNG");
        return path;
    }
    TPrjView &view() { return *s.View(); }
    QWidget *viewport() { return view().ListView()->viewport(); }
    // The centre of a zone or tile in viewport co-ordinates.
    QPoint At(QWidget *w) { return w->mapTo(viewport(), w->rect().center()); }
    QString Status() { return s.form->findChild<QLabel *>("StatusPanel0")->text(); }
    // Drags files over the point and, when drop, drops them there.
    Qt::DropAction DragFiles(const QStringList &files, QPoint at, bool drop)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &f : files) urls << QUrl::fromLocalFile(f);
        data.setUrls(urls);
        // All three actions are offered so the answer shows the strip's choice: files dropped on a
        // zone come back as LinkAction.
        const Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(at, allowed, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport(), &enter);
        QDragMoveEvent move(at, allowed, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport(), &move);
        if (!drop) {
            // The status read after this leave is still the one the move set, and the status
            // checks rely on that.
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(viewport(), &leave);
            return move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
        }
        QDropEvent dropped(QPointF(at), allowed, &data, Qt::NoButton, {});
        QCoreApplication::sendEvent(viewport(), &dropped);
        // Lets the event loop run what the drop left pending before Files reads the project.
        EditorSession::Settle();
        return dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
    }
    // The media file names of the project's nodes, in strip order.
    QStringList Files()
    {
        QStringList names;
        for (int i = 0; i < view().Project().GetNodeCount(); ++i)
            names << QFileInfo(view().Project().GetNode(i)->GetMediaFilePath()).fileName();
        return names;
    }

    EditorSession s;
    QString dir;
};

}

TEST(StripDrops, FilesDroppedOnTheStartZoneBecomeTheFirstSlidesInOneUndoStep)
{
    DropSession d;
    const QString a = d.Picture("a.png"), b = d.Picture("b.png"), c = d.Picture("c.png");
    // c is the only slide before the drop, so a and b must land ahead of it.
    d.view().InsertFile(c, 0, true);
    EXPECT_EQ(d.DragFiles({a, b}, d.At(d.view().StartArrow()), false), Qt::LinkAction);
    EXPECT_EQ(d.Status(), QStringLiteral("Add links to beginning of project"));
    EXPECT_EQ(d.DragFiles({a, b}, d.At(d.view().StartArrow()), true), Qt::LinkAction);
    EXPECT_EQ(d.Files(), QStringList({"a.png", "b.png", "c.png"}));
    EXPECT_EQ(d.view().SelectedIndexes(), QList<int>({0, 1}));
    EXPECT_EQ(d.view().CurrentIndex(), 1);
    // The dropped files go in as links, which GetShortCut reports.
    EXPECT_TRUE(d.view().Project().GetNode(0)->GetShortCut());
    EXPECT_EQ(TUndoHandler::Instance().GetUndoCaption(), QStringLiteral("'Drag-add to project'"));
    TUndoHandler::Instance().Undo();
    EXPECT_EQ(d.Files(), QStringList({"c.png"})) << "one undo step takes both";
    EXPECT_EQ(d.view().TileCount(), 1);
}

TEST(StripDrops, TheStatusSaysWhereFilesGoAndTilesRefuseThem)
{
    DropSession d;
    const QString a = d.Picture("a.png"), b = d.Picture("b.png");
    // The empty strip's background begins the project.
    d.DragFiles({a}, QPoint(d.viewport()->width() - 5, 5), false);
    EXPECT_EQ(d.Status(), QStringLiteral("Add link to beginning of project"));
    for (int i = 0; i < 3; ++i) d.view().InsertFile(b, i, true);
    EditorSession::Settle();
    // Arrow index 1 follows tile 1 and carries Tag 2, so a file dropped there becomes the third
    // slide, as the order checked at the end of this test shows.
    EXPECT_EQ(d.DragFiles({a}, d.At(d.view().GetArrowAt(1)), false), Qt::LinkAction);
    EXPECT_EQ(d.Status(), QStringLiteral("Add link at position 3 in project"));
    // A tile refuses files both while they are dragged over it and on drop, so the strip keeps
    // three slides.
    EXPECT_EQ(d.DragFiles({a}, d.At(d.view().GetTileAt(1)), false), Qt::IgnoreAction);
    EXPECT_EQ(d.Status(), QStringLiteral("Can't drop here"));
    EXPECT_EQ(d.DragFiles({a}, d.At(d.view().GetTileAt(1)), true), Qt::IgnoreAction);
    EXPECT_EQ(d.view().TileCount(), 3);
    // The bottom right corner lies past the last row, which counts as the end of the project; two
    // files give the plural wording.
    d.DragFiles({a, b}, QPoint(d.viewport()->width() - 5, d.viewport()->height() - 5), false);
    EXPECT_EQ(d.Status(), QStringLiteral("Add links to end of project"));
    EXPECT_EQ(d.DragFiles({a}, d.At(d.view().GetArrowAt(1)), true), Qt::LinkAction);
    EXPECT_EQ(d.Files(), QStringList({"b.png", "b.png", "a.png", "b.png"}));
}

TEST(StripDrops, ADragsResultLeavesTheStatusAtTheNextCommandOrAfterAWhile)
{
    DropSession d;
    TBrowserHost &host = d.s.form->BrowserHost();
    // The result text stays until a command runs; SelectAllAction is enabled here, so triggering
    // it counts as one.
    host.ShowDragResult(drLinked);
    EXPECT_EQ(d.Status(), QStringLiteral("Linked successfully"));
    QAction *next = d.s.actions->Action("SelectAllAction");
    ASSERT_TRUE(next->isEnabled());
    next->trigger();
    EXPECT_EQ(d.Status(), QString());
    // Untouched, it goes by itself; a text shown since then stays.
    host.ShowDragResult(drMoved);
    EXPECT_EQ(d.Status(), QStringLiteral("Moved successfully"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.Status().isEmpty(); }, TestEnv::kHangMs));
    // A hint set after the result outlives ForgetDragResult.
    host.ShowDragResult(drCopied);
    d.s.form->StatusBar()->SetHintText(QStringLiteral("Searching for files..."));
    host.ForgetDragResult();
    EXPECT_EQ(d.Status(), QStringLiteral("Searching for files..."));
    d.s.form->StatusBar()->SetHintText(QString());
}

TEST(StripDrops, ATileIsRefusedOnItsOwnZoneAndTheNextAndMovesAfterTheDrag)
{
    using TZone = TStripDrops::TZone;
    struct TCase {
        TZone Zone;
        const char *Source;
        int Index;
        bool Accepted;
    };
    // Tile 2 lies between the zones with Tags 2 and 3, so dropping it on either leaves it in place
    // and is refused, while Tag 4 or the start moves it. Tile 0 already stands at the start, and
    // the background with Tag 5 behind tile 4 is that tile's own place. Templates are accepted on
    // an arrow but not on no zone, and a Files source on an arrow is refused.
    const TCase cases[] = {
        {{TZone::Arrow, 2}, "Strip", 2, false}, {{TZone::Arrow, 3}, "Strip", 2, false},
        {{TZone::Arrow, 4}, "Strip", 2, true},  {{TZone::Start, 0}, "Strip", 2, true},
        {{TZone::Start, 0}, "Strip", 0, false}, {{TZone::Background, 5}, "Strip", 4, false},
        {{TZone::Tile, -1}, "Strip", 2, false}, {{TZone::Arrow, 1}, "Templates", 0, true},
        {{TZone::None, -1}, "Templates", 0, false}, {{TZone::Arrow, 1}, "Files", 0, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.Zone.Tag).arg(c.Source).arg(c.Index).toStdString());
        EXPECT_EQ(TStripDrops::AcceptsTile(c.Zone, QString::fromLatin1(c.Source), c.Index), c.Accepted);
    }

    // The move itself: WM_USER+0 after a drop on the zone with Tag 3.
    DropSession d;
    const QString a = d.Picture("a.png"), b = d.Picture("b.png"), c = d.Picture("c.png");
    for (const QString &f : {a, b, c}) d.view().InsertFile(f, d.view().TileCount(), true);
    // Focusing tile 1 makes b the selection that the drops move.
    d.view().ListView()->FocusItem(1, true, Qt::NoModifier, false);
    TStripDrops &drops = TStripDrops::Install(d.view());
    EXPECT_EQ(&drops, &TStripDrops::Install(d.view())) << "one per strip";
    EXPECT_EQ(drops.ZoneAt(d.At(d.view().GetArrowAt(2))).Tag, 3);
    EXPECT_EQ(drops.ZoneAt(d.At(d.view().GetTileAt(2))).Kind, TZone::Tile);

    // Drags tile 1's data onto the arrow of that index and answers whether the move was accepted;
    // the drop is sent either way.
    const auto drop = [&d](int arrow) {
        std::unique_ptr<QMimeData> data(TStripDrops::TileDragData(*d.view().GetTileAt(1), "Strip"));
        const QPoint at = d.At(d.view().GetArrowAt(arrow));
        // A drag enters before it moves (the events go to the widget it entered).
        QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(d.viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(d.viewport(), &move);
        const bool accepted = move.isAccepted();
        QDropEvent dropped(QPointF(at), Qt::MoveAction | Qt::CopyAction, data.get(), Qt::NoButton, {});
        QCoreApplication::sendEvent(d.viewport(), &dropped);
        EditorSession::Settle();
        return accepted;
    };
    // Arrow 0 carries Tag 1, one of the two zones beside tile 1, so nothing moves.
    EXPECT_FALSE(drop(0)) << "the zone just after the tile";
    EXPECT_EQ(d.Files(), QStringList({"a.png", "b.png", "c.png"}));
    // Arrow 2 carries Tag 3, the end of three slides: b goes last and stays focused at index 2.
    EXPECT_TRUE(drop(2));
    EXPECT_EQ(d.Files(), QStringList({"a.png", "c.png", "b.png"}));
    EXPECT_EQ(d.view().CurrentIndex(), 2);
    EXPECT_EQ(TUndoHandler::Instance().GetUndoCaption(), QStringLiteral("'Drag-move within project'"));
    TUndoHandler::Instance().Undo();
    EXPECT_EQ(d.Files(), QStringList({"a.png", "b.png", "c.png"}));
    EXPECT_EQ(d.view().CurrentIndex(), 1) << "undo selects the slide as it was";

    // Every slide selected and dropped further on: nothing changes place, so
    // nothing is stored for undo and the project stays unmodified.
    d.view().Project().SetModified(false);
    // The undo state is read first so the drop below can be shown to add nothing to it.
    const bool couldUndo = TUndoHandler::Instance().CanUndo();
    const QString caption = TUndoHandler::Instance().GetUndoCaption();
    d.view().SetSelectedIndexes({0, 1, 2});
    // With a, b and c all selected, the block already ends at Tag 3, so the drop is accepted yet
    // no slide changes place.
    EXPECT_TRUE(drop(2));
    EXPECT_EQ(d.Files(), QStringList({"a.png", "b.png", "c.png"}));
    EXPECT_FALSE(d.view().Project().IsModified());
    EXPECT_EQ(TUndoHandler::Instance().CanUndo(), couldUndo);
    EXPECT_EQ(TUndoHandler::Instance().GetUndoCaption(), caption);
    EXPECT_EQ(d.view().SelectedIndexes(), QList<int>({0, 1, 2}));
}
