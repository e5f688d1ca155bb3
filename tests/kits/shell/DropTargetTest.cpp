/*
 * Drives the drop-target kit with real Qt drag events sent to a list widget's viewport.
 * ValidDropEffect is checked as a pure function of the drag types, modifier keys, the source's
 * allowed effects and the cursor's distance from the client edges. A TDropFileTarget is registered
 * on a TListFixture and fed enter, move, drop and leave events carrying uri-list data built by
 * Files. Between steps the checks read its handlers' calls, auto-scroll timer, file list and
 * mapped names. The last case reads the files and the wished effect from the system clipboard
 * instead of a drag.
 */
#include "kits/shell/DropTarget.h"
#include "platform/base/Exceptions.h"
#include "platform/system/FileListFormats.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QMimeData>
#include <QScrollBar>

using namespace FileListFormats;

namespace {
constexpr TDragTypes kAll = dtCopy | dtMove | dtLink;
// The effects are bit flags that combine with DROPEFFECT_SCROLL; the event strings below show move
// as 2 and link as 4.
constexpr uint32_t kAllEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kCtrl = Qt::ControlModifier;

// A list of 200 lines in a 13-pixel font, with its vertical bar showing.
struct TListFixture {
    QListWidget list;
    explicit TListFixture(const QString &name = "FileList")
    {
        list.setObjectName(name);
        QFont font = list.font();
        font.setPixelSize(13);
        list.setFont(font);
        for (int i = 0; i < 200; ++i) list.addItem(QString("line %1").arg(i));
        // With 200 rows in a 200-pixel-high widget the vertical bar must show, which is why the
        // drag case expects ScrollFlags to be 2.
        list.resize(300, 200);
        list.show();
    }
    // Scroll margins are measured from this viewport size; the bottom-edge move uses its height
    // less 3.
    QSize Client() const { return list.viewport()->size(); }
    // Events go to the viewport, not the list itself, because that is the widget Register marks as
    // accepting drops.
    template <class E> bool Send(E &event) { return QCoreApplication::sendEvent(list.viewport(), &event); }
};

// Holds only a uri-list, the one format the target needs in order to accept a drag. The caller
// owns the result and must keep it alive while events point at it.
std::unique_ptr<QMimeData> Files(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(UriList(), EncodeUriList(paths));
    return data;
}
}

TEST(DropTarget, EffectFromTypesKeysAndEdges)
{
    const QSize client(100, 100);
    const QPoint middle(50, 50);
    // Keys pick the wish: none or Ctrl gives copy, Shift gives move, Shift+Ctrl gives link, and
    // Alt is ignored. A wish outside both types and allowed falls back. For example, no keys with
    // copy not allowed gives move, and Shift with copy|link allowed gives copy.
    const struct {
        TDragTypes types;
        Qt::KeyboardModifiers keys;
        uint32_t allowed;
        QPoint point;
        // As the cases show, bit 1 opens the left and right margins and bit 2 the top and bottom.
        // So x=5 scrolls only with 1, and y=5 scrolls only with 2.
        uint32_t flags;
        uint32_t effect;
    } cases[] = {
        {kAll, {}, kAllEffects, middle, 2, DROPEFFECT_COPY},
        {kAll, kShift, kAllEffects, middle, 2, DROPEFFECT_MOVE},
        {kAll, kShift | kCtrl, kAllEffects, middle, 2, DROPEFFECT_LINK},
        {kAll, kCtrl, kAllEffects, middle, 2, DROPEFFECT_COPY},
        {kAll, kShift | Qt::AltModifier, kAllEffects, middle, 2, DROPEFFECT_MOVE},
        // what the source allows and the target takes
        {kAll, {}, DROPEFFECT_MOVE | DROPEFFECT_LINK, middle, 2, DROPEFFECT_MOVE},
        {dtLink, {}, DROPEFFECT_MOVE | DROPEFFECT_LINK, middle, 2, DROPEFFECT_LINK},
        {kAll, kShift | kCtrl, DROPEFFECT_COPY | DROPEFFECT_MOVE, middle, 2, DROPEFFECT_COPY},
        {kAll, kShift, DROPEFFECT_COPY | DROPEFFECT_LINK, middle, 2, DROPEFFECT_COPY},
        {dtCopy, {}, DROPEFFECT_MOVE, middle, 2, DROPEFFECT_NONE},
        {{}, {}, kAllEffects, middle, 2, DROPEFFECT_NONE},
        {{}, kShift, kAllEffects, middle, 2, DROPEFFECT_NONE},
        // the scroll zone: the margin along an edge whose bar shows
        {kAll, {}, kAllEffects, {50, 12}, 2, DROPEFFECT_COPY | DROPEFFECT_SCROLL},
        {kAll, {}, kAllEffects, {50, 13}, 2, DROPEFFECT_COPY},
        {kAll, {}, kAllEffects, {50, 88}, 2, DROPEFFECT_COPY | DROPEFFECT_SCROLL},
        {kAll, {}, kAllEffects, {50, 87}, 2, DROPEFFECT_COPY},
        {kAll, {}, kAllEffects, {5, 50}, 2, DROPEFFECT_COPY},
        {kAll, {}, kAllEffects, {5, 50}, 1, DROPEFFECT_COPY | DROPEFFECT_SCROLL},
        {kAll, {}, kAllEffects, {95, 50}, 3, DROPEFFECT_COPY | DROPEFFECT_SCROLL},
        {kAll, {}, kAllEffects, {50, 5}, 1, DROPEFFECT_COPY},
        {kAll, {}, kAllEffects, {50, 5}, 0, DROPEFFECT_COPY},
        {{}, {}, kAllEffects, {50, 5}, 2, DROPEFFECT_SCROLL}, // refused, yet it scrolls
    };
    // The margin 13 is passed explicitly. With a 100x100 client, y=12 scrolls (12<13) but y=13
    // does not; y=88 is 12 from the bottom and scrolls, while 87 is 13 away and does not.
    for (const auto &c : cases)
        EXPECT_EQ(ValidDropEffect(c.types, c.keys, c.allowed, c.point, client, 13, c.flags), c.effect)
            << "types " << c.types.toInt() << " keys " << c.keys.toInt() << " allowed " << c.allowed << " at "
            << c.point.x() << "," << c.point.y() << " flags " << c.flags;
}

TEST(DropTarget, OneTargetPerControl)
{
    // The object name is what the failure message quotes.
    TListFixture f("Prj_List");
    QWidget plain;
    plain.setObjectName("Plain");
    auto first = std::make_unique<TDropFileTarget>(nullptr);
    first->Register(&f.list);
    EXPECT_TRUE(first->Registered());
    EXPECT_EQ(first->Target(), &f.list);
    EXPECT_TRUE(f.list.viewport()->acceptDrops());
    // Registering the same control again neither throws nor changes anything.
    first->Register(&f.list); // the same control again: nothing

    TDropFileTarget second(nullptr);
    try {
        // A control already held by another target makes Register throw an Exception naming the
        // control.
        second.Register(&f.list);
        ADD_FAILURE() << "a second target was registered";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Failed to Register Prj_List");
    }
    EXPECT_FALSE(second.Registered());

    // Registering elsewhere releases the old control, whose viewport stops accepting drops.
    first->Register(&plain); // moves: the list is free again
    EXPECT_TRUE(plain.acceptDrops());
    EXPECT_FALSE(f.list.viewport()->acceptDrops());
    second.Register(&f.list);
    EXPECT_TRUE(second.Registered());
    first.reset(); // destroying unregisters
    EXPECT_FALSE(plain.acceptDrops());
    TDropFileTarget third(nullptr);
    third.Register(&plain);
    EXPECT_TRUE(third.Registered());
    // Passing nullptr unregisters and clears Target.
    third.Register(nullptr);
    EXPECT_FALSE(third.Registered());
    EXPECT_EQ(third.Target(), nullptr);

    {
        // Once the registered widget is destroyed, the target reports itself unregistered and
        // Target returns null rather than the dead widget.
        auto gone = std::make_unique<QWidget>();
        third.Register(gone.get());
    }
    EXPECT_FALSE(third.Registered());
    EXPECT_EQ(third.Target(), nullptr);
}

TEST(DropTarget, DragOverTheListChoosesScrollsAndDrops)
{
    TListFixture f;
    TDropFileTarget target(nullptr);
    // The default Dragtypes refuses every drop, as RefusedDrags shows, so it is opened here.
    target.Dragtypes = kAll;
    target.Register(&f.list);
    std::vector<std::string> events;
    // Handlers get the effect by reference; the Shift enter below reports 2, move.
    target.OnEnter = [&](TDropTarget &, Qt::KeyboardModifiers, QPoint, uint32_t &e) { events.push_back("enter " + std::to_string(e)); };
    target.OnLeave = [&](TDropTarget &) { events.push_back("leave"); };
    target.OnDrop = [&](TDropTarget &t, Qt::KeyboardModifiers, QPoint p, uint32_t &e) {
        const auto &files = static_cast<TDropFileTarget &>(t).Files;
        events.push_back("drop " + std::to_string(e) + " " + files.join('|').toStdString() + " at " +
                         std::to_string(p.y()));
    };
    auto data = Files({"/T/d/a b.jpg", "/T/c"});
    data->setData(FileNameMap(), EncodeNameMap({"x.jpg", "y"}));

    QDragEnterEvent enter(QPoint(150, 100), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data.get(),
                          Qt::LeftButton, kShift);
    f.Send(enter);
    EXPECT_TRUE(enter.isAccepted());
    // The chosen DROPEFFECT value is handed back to Qt as the matching action.
    EXPECT_EQ(enter.dropAction(), Qt::MoveAction);
    EXPECT_EQ(target.DataObject(), data.get());
    EXPECT_EQ(target.ScrollMargin, 13);
    EXPECT_EQ(target.ScrollFlags, 2u);
    EXPECT_TRUE(target.Files.isEmpty()); // read at the drop

    // Rest in the top 13 pixels: the timer steps the bar one line each 100 ms.
    f.list.verticalScrollBar()->setValue(50);
    // y=5 lies inside the 13-pixel top margin, so the timer starts; with no keys the action is
    // copy.
    QDragMoveEvent top(QPoint(150, 5), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data.get(), Qt::LeftButton,
                       Qt::NoModifier);
    f.Send(top);
    EXPECT_EQ(top.dropAction(), Qt::CopyAction);
    EXPECT_TRUE(target.AutoScrollTimer.isActive());
    EXPECT_EQ(target.AutoScrollTimer.interval(), 100);
    // The step is called directly instead of waiting for the timer. Each call moves the bar one
    // line toward the margin in use: 50 to 49 to 48, then the bottom margin takes it back to 49.
    target.AutoScrollStep();
    EXPECT_EQ(f.list.verticalScrollBar()->value(), 49);
    target.AutoScrollStep();
    EXPECT_EQ(f.list.verticalScrollBar()->value(), 48);
    QDragMoveEvent bottom(QPoint(150, f.Client().height() - 3), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    f.Send(bottom);
    target.AutoScrollStep();
    EXPECT_EQ(f.list.verticalScrollBar()->value(), 49);
    // y=100 is outside both margins, so the timer stops; Shift+Ctrl picks link.
    QDragMoveEvent middle(QPoint(150, 100), Qt::CopyAction | Qt::LinkAction, data.get(), Qt::LeftButton, kShift | kCtrl);
    f.Send(middle);
    EXPECT_EQ(middle.dropAction(), Qt::LinkAction);
    EXPECT_FALSE(target.AutoScrollTimer.isActive());

    // The drop point reaches OnDrop as p, which the event string records as 90.
    QDropEvent drop(QPointF(150, 90), Qt::CopyAction | Qt::LinkAction, data.get(), Qt::NoButton, kShift | kCtrl);
    f.Send(drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::LinkAction);
    // A drop ends the drag without calling OnLeave: the data object is released, Files is emptied
    // after OnDrop, and events holds only enter and drop.
    EXPECT_EQ(target.DataObject(), nullptr);
    EXPECT_TRUE(target.Files.isEmpty()); // cleared after the drop
    EXPECT_EQ(events, (std::vector<std::string>{"enter 2", "drop 4 /T/d/a b.jpg|/T/c at 90"}));

    // Leaving ends it all.
    QDragEnterEvent again(QPoint(150, 5), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    // A fresh drag resting at the top margin restarts the timer; leaving stops it, releases the
    // data and calls OnLeave.
    f.Send(again);
    QDragMoveEvent again2(QPoint(150, 5), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    f.Send(again2);
    EXPECT_TRUE(target.AutoScrollTimer.isActive());
    QDragLeaveEvent leave;
    f.Send(leave);
    EXPECT_FALSE(target.AutoScrollTimer.isActive());
    EXPECT_EQ(target.DataObject(), nullptr);
    EXPECT_EQ(events.back(), "leave");
}

TEST(DropTarget, RefusedDrags)
{
    TListFixture f;
    TDropFileTarget target(nullptr);
    target.Register(&f.list);
    int entered = 0;
    target.OnEnter = [&](TDropTarget &, Qt::KeyboardModifiers, QPoint, uint32_t &) { ++entered; };

    // Dragtypes []: every drop refused.
    auto files = Files({"/a"});
    // Dragtypes is still empty, so OnEnter runs but the enter is ignored with IgnoreAction.
    QDragEnterEvent enter(QPoint(150, 100), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, files.get(),
                          Qt::LeftButton, {});
    f.Send(enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::IgnoreAction);
    EXPECT_EQ(entered, 1);
    QDragLeaveEvent leave;
    f.Send(leave);

    // No file list: refused at the door, no enter, nothing after.
    target.Dragtypes = kAll;
    // Text alone carries no uri-list. The drag is refused before OnEnter, and the later move and
    // drop are refused too, with no scrolling even at y=5.
    QMimeData text;
    text.setText("/a");
    QDragEnterEvent textEnter(QPoint(150, 100), Qt::CopyAction, &text, Qt::LeftButton, {});
    f.Send(textEnter);
    EXPECT_FALSE(textEnter.isAccepted());
    EXPECT_EQ(target.DataObject(), nullptr);
    EXPECT_EQ(entered, 1);
    QDragMoveEvent move(QPoint(150, 5), Qt::CopyAction, &text, Qt::LeftButton, {});
    f.Send(move);
    EXPECT_FALSE(move.isAccepted());
    EXPECT_FALSE(target.AutoScrollTimer.isActive());
    QDropEvent drop(QPointF(150, 100), Qt::CopyAction, &text, Qt::NoButton, {});
    f.Send(drop);
    EXPECT_FALSE(drop.isAccepted());

    // A list that names no local file: the drop reads nothing and gives none.
    bool dropped = false;
    target.OnDrop = [&](TDropTarget &, Qt::KeyboardModifiers, QPoint, uint32_t &) { dropped = true; };
    QMimeData remote;
    // The uri-list format is present, so enter is accepted. But the only entry is not a local
    // file, so the drop is refused and OnDrop never runs.
    remote.setData(UriList(), "http://host/a.jpg\r\n");
    QDragEnterEvent remoteEnter(QPoint(150, 100), Qt::CopyAction, &remote, Qt::LeftButton, {});
    f.Send(remoteEnter);
    EXPECT_TRUE(remoteEnter.isAccepted());
    QDropEvent remoteDrop(QPointF(150, 100), Qt::CopyAction, &remote, Qt::NoButton, {});
    f.Send(remoteDrop);
    EXPECT_FALSE(remoteDrop.isAccepted());
    EXPECT_FALSE(dropped);
}

TEST(DropTarget, HandlerDecidesTheEffectAlone)
{
    TListFixture f;
    TDropFileTarget target(nullptr);
    // Shift below wishes for move, which these types leave out.
    target.Dragtypes = dtCopy | dtLink;
    target.Register(&f.list);
    uint32_t offered = 0;
    // The handler is offered the candidate set (copy|link here), not a single pick. Whatever it
    // writes back replaces the computed effect.
    target.OnGetDropEffect = [&](TDropTarget &, Qt::KeyboardModifiers, QPoint, uint32_t &effect) {
        offered = effect;
        effect = DROPEFFECT_LINK;
    };
    auto files = Files({"/a"});
    QDragEnterEvent enter(QPoint(150, 5), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, files.get(),
                          Qt::LeftButton, kShift);
    f.Send(enter);
    EXPECT_EQ(offered, DROPEFFECT_COPY | DROPEFFECT_LINK);
    EXPECT_EQ(enter.dropAction(), Qt::LinkAction);
    // No scroll bit is added to its answer, so the top margin does not scroll.
    EXPECT_EQ(target.GetValidDropEffect({}, QPoint(150, 5), kAllEffects), DROPEFFECT_LINK);
    // Although y=5 is in the margin, the handler's answer lacks the scroll bit, so no timer
    // starts.
    QDragMoveEvent move(QPoint(150, 5), Qt::CopyAction | Qt::LinkAction, files.get(), Qt::LeftButton, {});
    f.Send(move);
    EXPECT_FALSE(target.AutoScrollTimer.isActive());
}

TEST(DropFileTarget, MappedNamesOnlyWithOnePerFile)
{
    TListFixture f;
    TDropFileTarget target(nullptr);
    target.Dragtypes = dtCopy;
    // Files and MappedNames are read before OnEnter instead of at the drop.
    target.GetDataOnEnter = true;
    target.Register(&f.list);
    QStringList files, names;
    target.OnEnter = [&](TDropTarget &t, Qt::KeyboardModifiers, QPoint, uint32_t &) {
        files = static_cast<TDropFileTarget &>(t).Files;
        names = static_cast<TDropFileTarget &>(t).MappedNames;
    };
    // Names are kept only when their count equals the two files. The narrow map is read whenever
    // it is present, even a one-name map that empties the result despite a valid wide map.
    const struct {
        QByteArray narrow, wide;
        QStringList names;
    } cases[] = {
        {EncodeNameMap({"x", "y"}), {}, {"x", "y"}},
        {{}, EncodeNameMapW({"u", "v"}), {"u", "v"}},
        {EncodeNameMap({"x", "y"}), EncodeNameMapW({"u", "v"}), {"x", "y"}},
        {EncodeNameMap({"x"}), {}, {}},                    // fewer than the files
        {EncodeNameMap({"x", "y", "z"}), {}, {}},          // more
        {QByteArray("x\0", 2), EncodeNameMapW({"u", "v"}), {}}, // the narrow one is read when given
    };
    for (const auto &c : cases) {
        auto data = Files({"/a", "/b"});
        // An empty array here means that format is left out of the drag data.
        if (!c.narrow.isEmpty()) data->setData(FileNameMap(), c.narrow);
        if (!c.wide.isEmpty()) data->setData(FileNameMapW(), c.wide);
        QDragEnterEvent enter(QPoint(150, 100), Qt::CopyAction, data.get(), Qt::LeftButton, {});
        f.Send(enter);
        EXPECT_EQ(files, (QStringList{"/a", "/b"}));
        EXPECT_EQ(names, c.names) << c.narrow.toHex().constData() << " " << c.wide.toHex().constData();
        // Leaving between cases makes each enter start a fresh drag.
        QDragLeaveEvent leave;
        f.Send(leave);
    }
}

TEST(DropFileTarget, PasteTakesTheClipboardsFilesAndWish)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Paste reads the clipboard directly, so no Register is needed.
    TDropFileTarget target(nullptr);
    // Each call replaces the whole clipboard with a single format; Qt's clipboard takes ownership
    // of the new QMimeData.
    const auto put = [&](const char *format, const QByteArray &bytes) {
        auto *data = new QMimeData;
        data->setData(format, bytes);
        clipboard->setMimeData(data);
    };
    put("text/uri-list", "file:///T/a%20b.jpg\r\n");
    EXPECT_EQ(target.PasteFromClipboard(), DROPEFFECT_COPY); // says neither cut nor copy
    EXPECT_EQ(target.Files, QStringList{"/T/a b.jpg"});
    // A GNOME copied-files list headed "cut" yields move.
    put("x-special/gnome-copied-files", "cut\nfile:///T/c");
    EXPECT_EQ(target.PasteFromClipboard(), DROPEFFECT_MOVE);
    EXPECT_EQ(target.Files, QStringList{"/T/c"});
    // A non-file URL yields no effect and leaves Files empty.
    put("text/uri-list", "http://host/x\r\n");
    EXPECT_EQ(target.PasteFromClipboard(), DROPEFFECT_NONE);
    EXPECT_TRUE(target.Files.isEmpty());
    // A plain-text path is not taken as a file.
    clipboard->setText("/T/a");
    EXPECT_EQ(target.PasteFromClipboard(), DROPEFFECT_NONE);

    auto *marked = new QMimeData;
    marked->setData(UriList(), EncodeUriList({"/x"}));
    // An effect stored with SetClipboardDropEffect comes back unchanged, even as a combination.
    SetClipboardDropEffect(*marked, DROPEFFECT_COPY | DROPEFFECT_LINK);
    clipboard->setMimeData(marked);
    EXPECT_EQ(target.PasteFromClipboard(), DROPEFFECT_COPY | DROPEFFECT_LINK);
}
