// The strip's tiles and drop zones stand by the thousand in one content
// widget: each is painted again through the content, for its own rectangle,
// so that Qt walks the content's children once a frame, not once for each
// widget repainted.
#include "Src/Editor/Components/ArrowControl_QV.h"
#include "TileTestSupport.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QPaintEvent>

#include <functional>
#include <vector>

namespace {

// The rectangles a widget was asked to paint.
class TPaintLog : public QObject {
public:
    QRegion Painted;
    int Paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            Painted += static_cast<QPaintEvent *>(event)->region();
            ++Paints;
        }
        return false;
    }
};

// Runs the events until the widget was painted, at most the hang bound.
bool PaintedSoon(const TPaintLog &log)
{
    const QDeadlineTimer deadline(TestEnv::kHangMs);
    while (log.Paints == 0 && !deadline.hasExpired()) {
        TestEnv::RunPosted();
        if (log.Paints == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return log.Paints > 0;
}

}

TEST(RepaintThroughContent, TilesAndZonesAreRepaintedThroughTheirContentForTheirRectangle)
{
    TRecordingTileHost host;
    struct TCase {
        const char *Name;
        bool Zone;
        std::function<void(TQVNodeIconView &tile, TArrowControl &zone)> Change;
    };
    const TCase cases[] = {
        {"a tile shown", false, [](TQVNodeIconView &tile, TArrowControl &) { tile.show(); }},
        {"a zone shown", true, [](TQVNodeIconView &, TArrowControl &zone) { zone.show(); }},
        {"a thumbnail arrives", false,
         [](TQVNodeIconView &tile, TArrowControl &) {
             tile.SetThumbnail(std::make_unique<TBitmap>(40, 30, pf32bit));
         }},
        {"selected", false, [](TQVNodeIconView &tile, TArrowControl &) { tile.SetSelected(true); }},
        {"focused", false, [](TQVNodeIconView &tile, TArrowControl &) { tile.SetFocused(true); }},
        {"a new caption", false,
         [](TQVNodeIconView &tile, TArrowControl &) { tile.SetCaption(QStringLiteral("renamed")); }},
        {"marked used", false,
         [](TQVNodeIconView &tile, TArrowControl &) {
             tile.Used = true;
             tile.update();
         }},
        {"painted at once", false, [](TQVNodeIconView &tile, TArrowControl &) { tile.repaint(); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget content;
        content.resize(600, 300);
        // Siblings that stay hidden, as most of a large strip's do.
        std::vector<QWidget *> hidden;
        for (int i = 0; i < 50; ++i) {
            hidden.push_back(new TArrowControl(&content));
            hidden.back()->hide();
        }
        std::unique_ptr<TQVNodeIconView> owned = ImageTile(QStringLiteral("/nowhere/img.jpg"));
        TQVNodeIconView &tile = *owned.release();
        tile.setParent(&content);
        tile.move(40, 20);
        auto &zone = *new TArrowControl(&content);
        zone.setGeometry(tile.geometry().right() + 1, 0, TArrowControl::ArrowWidth, 200);
        const bool shows = QString::fromLatin1(c.Name).endsWith(QLatin1String("shown"));
        tile.setVisible(!shows);
        zone.setVisible(!shows);
        content.show();
        TPaintLog first;
        content.installEventFilter(&first);
        ASSERT_TRUE(PaintedSoon(first));
        content.removeEventFilter(&first);

        TPaintLog contentLog, widgetLog;
        content.installEventFilter(&contentLog);
        QWidget &changed = c.Zone ? static_cast<QWidget &>(zone) : tile;
        changed.installEventFilter(&widgetLog);
        c.Change(tile, zone);
        ASSERT_TRUE(PaintedSoon(widgetLog));
        EXPECT_GT(contentLog.Paints, 0) << "painted through the content";
        EXPECT_EQ(contentLog.Painted, QRegion(changed.geometry())) << "and no more than its own rectangle";
        EXPECT_EQ(widgetLog.Painted, QRegion(changed.rect()));
    }
}
