// Widgets made by the thousand (tiles, zones, a show's objects) are polished
// when they first show, not when they are made, and making them searches no
// queue of waiting events.
#include "Src/Common/QVObject_QV.h"
#include "Src/Editor/Components/ArrowControl_QV.h"
#include "TileTestSupport.h"
#include "platform/ui/PolishOnShow.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <dlfcn.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Each search of the waiting events for one object's: Qt walks every event
// that waits (and inside a queued call, every one taken out before it too).
int g_queueSearches = 0;

}

// Counts the searches the program's own code asks for, and makes them.
void QCoreApplication::removePostedEvents(QObject *receiver, int eventType)
{
    ++g_queueSearches;
    using TReal = void (*)(QObject *, int);
    static const auto real =
        reinterpret_cast<TReal>(dlsym(RTLD_NEXT, "_ZN16QCoreApplication18removePostedEventsEP7QObjecti"));
    real(receiver, eventType);
}

namespace {

// Counts the polish each watched widget gets.
class TPolishCounter : public QObject {
public:
    int Polished = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) ++Polished;
        return false;
    }
};

struct TMaker {
    const char *Name;
    std::function<std::unique_ptr<QWidget>(QWidget &parent)> Make;
};

}

TEST(PolishOnShow, WidgetsMadeInAQueuedCallSearchNoQueueAndPolishOnlyWhenShown)
{
    TRecordingTileHost host;
    const TMaker makers[] = {
        {"plain widget",
         [](QWidget &parent) {
             auto widget = std::make_unique<QWidget>(&parent);
             PolishOnShow(*widget);
             return widget;
         }},
        {"tile",
         [](QWidget &parent) {
             std::unique_ptr<QWidget> tile = ImageTile(QStringLiteral("/nowhere/img.jpg"));
             tile->setParent(&parent);
             return tile;
         }},
        {"drop zone", [](QWidget &parent) { return std::make_unique<TArrowControl>(&parent); }},
        {"frame object",
         [](QWidget &parent) {
             std::unique_ptr<QWidget> object = TQVObject::CreateObject(true, nullptr);
             object->setParent(&parent);
             return object;
         }},
    };
    for (const TMaker &maker : makers) {
        SCOPED_TRACE(maker.Name);
        QWidget window;
        window.resize(300, 200);
        window.show();
        TestEnv::RunPosted();
        constexpr int kWidgets = 200;
        std::vector<std::unique_ptr<QWidget>> widgets;
        TPolishCounter counter;
        int searches = -1;
        // As the strip fills from a script's command or a drop: inside a
        // queued call, where Qt never shortens its queue.
        QMetaObject::invokeMethod(
            &window,
            [&] {
                const int before = g_queueSearches;
                for (int i = 0; i < kWidgets; ++i) {
                    widgets.push_back(maker.Make(window));
                    widgets.back()->hide();
                    widgets.back()->installEventFilter(&counter);
                }
                searches = g_queueSearches - before;
                // One freed while its request still waits.
                widgets.pop_back();
            },
            Qt::QueuedConnection);
        TestEnv::RunPosted();
        EXPECT_EQ(searches, 0);
        EXPECT_EQ(counter.Polished, 0) << "hidden widgets are polished only when they show";
        for (const auto &widget : widgets) EXPECT_FALSE(widget->testAttribute(Qt::WA_WState_Polished));
        widgets.front()->show();
        EXPECT_TRUE(widgets.front()->testAttribute(Qt::WA_WState_Polished));
        EXPECT_EQ(counter.Polished, 1);
        TestEnv::RunPosted();
        EXPECT_EQ(counter.Polished, 1);
    }
}
