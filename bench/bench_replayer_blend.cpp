// bench-libs: src_replayer_userinterface
// bench-screen: 1920x1080x24
// The replayer's frame display on a real screen: two full-HD slides, each a
// picture filling its frame, prepared by the frame player and put on the
// screen one after the other by the full-screen display, the second through
// the catalogue's 600 ms blend. Reports the frames the blend presented
// (goal: 36 or more), how far its last frame lies from 600 ms, and both
// against their goals (1 or more, and 20 ms or less as 1 or less, meet them).
// Needs an X screen of 1920 x 1080:
//   xvfb-run -a -s '-screen 0 1920x1080x24' bench_replayer_blend
#include "bench/BenchShort.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/PrjData_QV.h"
#include "Src/Common/Wipes_Prj.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"
#include "Src/Replayer/Players/FramePlayer_QVV.h"
#include "Src/Replayer/Players/PlayerHost.h"
#include "Src/Replayer/Players/RingL_QVV.h"
#include "Src/Replayer/UserInterface/FrameDisplay_QVV.h"
#include "Src/Replayer/UserInterface/ReplayerModelPolicy_QVV.h"
#include "kits/transitions/tkTimed.h"
#include "platform/ui/Screen.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int W = 1920, H = 1080;
// "Fade-over/Blend": group 44 ("2.32 Fade-over/Blend"), entry 2, 600 ms at full size.
constexpr int BlendGroup = 44, BlendEntry = 2;
using Clock = std::chrono::steady_clock;

// What one blend showed: when it started and when each frame was on the screen.
struct Timing {
    Clock::time_point Start;
    std::vector<Clock::time_point> Shown;
};
Timing *g_timing = nullptr;

struct Host : IPlayerHost {
    TRingList *ring = nullptr;
    QString project;
    void Trace(const QString &) override {}
    void ClearPreloading() override {}
    TRingList *Ring() override { return ring; }
    bool AudioOnly() const override { return false; }
    QString ProjectFileName() const override { return project; }
};

QString Slide(int i, const QString &picture, int group, int entry)
{
    return QStringLiteral("[Nodes%1]\r\nKind=10\r\nInheritFrameSize=0\r\nFrameWidth=%2\r\nFrameHeight=%3\r\nObjectCount=1\r\n\r\n"
                          "[Nodes%1 Object0]\r\nType=3\r\nLeft=0\r\nTop=0\r\nWidth=%2\r\nHeight=%3\r\nParentIdx=-1\r\n"
                          "NormPictPathName=\"%4\"\r\nWipeGroupIdx=%5\r\nWipeIdx=%6\r\nIsBackground=1\r\nSolid=1\r\n\r\n")
        .arg(i)
        .arg(W)
        .arg(H)
        .arg(picture)
        .arg(group)
        .arg(entry);
}

// The show: the window, its display and the two prepared slides.
struct Show {
    QTemporaryDir dir;
    QWidget window;
    std::unique_ptr<TFrameDisplay> display;
    Host host;
    TRingList ring;
    std::unique_ptr<TPrjData> project;

    bool Load()
    {
        for (const auto &[name, colour] : {std::pair{"red.bmp", Qt::red}, std::pair{"blue.bmp", Qt::blue}}) {
            QImage picture(W, H, QImage::Format_RGB32);
            picture.fill(colour);
            if (!picture.save(dir.filePath(QString::fromLatin1(name)))) return false;
        }
        const QString ini = QStringLiteral("[Nodes]\r\nCount=2\r\n\r\n") + Slide(0, QStringLiteral("red.bmp"), BlendGroup, BlendEntry) +
                            Slide(1, QStringLiteral("blue.bmp"), BlendGroup, BlendEntry) + QStringLiteral("[Settings]\r\nVersion=3\r\n");
        host.project = dir.filePath(QStringLiteral("AUTOSHOW.QVP"));
        QFile file(host.project);
        if (!file.open(QIODevice::WriteOnly) || file.write(ini.toUtf8()) < 0) return false;
        file.close();

        window.setGeometry(0, 0, W, H);
        window.show();
        display = std::make_unique<TFrameDisplay>(&window, [](const QString &) {});
        project = std::make_unique<TPrjData>();
        project->LoadFromIniFile(host.project, true);
        host.ring = &ring;
        for (int i = 0; i < project->GetNodeCount(); ++i)
            ring.Add(std::make_unique<TFramePlayer>(host, project->GetNode(i), i, *display, nullptr));
        for (int i = 0; i < 2; ++i) {
            Player(i).Prepare();
            Player(i).WaitUntilReady();
        }
        QApplication::processEvents();
        return true;
    }
    TFramePlayer &Player(int i) { return *static_cast<TFramePlayer *>(ring.Items(i)); }
    void ShowSlide(int i)
    {
        display->Show(*Player(i).GetFrameNode());
        QApplication::processEvents();
    }
    ~Show()
    {
        ring.Clear();
        project.reset();
        display.reset();
    }
};

Show *g_show = nullptr;

void FullHdBlendOnTheScreen(benchmark::State &state)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs an X screen: run it under xvfb-run");
        return;
    }
    if (Screen::Width() != W || Screen::Height() != H) {
        state.SkipWithError("needs a screen of 1920 x 1080 (xvfb-run -s '-screen 0 1920x1080x24')");
        return;
    }
    Show &show = *g_show;
    // The first slide comes up through its blend from the black screen; then
    // every iteration blends to the other slide.
    Timing ignored;
    g_timing = &ignored;
    show.ShowSlide(0);
    int next = 1;
    double frames = 0, endError = 0;
    for (auto _ : state) {
        Timing timing;
        g_timing = &timing;
        show.ShowSlide(next);
        next = 1 - next;
        g_timing = nullptr;
        if (timing.Shown.empty()) {
            state.SkipWithError("the blend showed nothing");
            return;
        }
        const double end = std::chrono::duration<double, std::milli>(timing.Shown.back() - timing.Start).count();
        state.SetIterationTime(end / 1000.0);
        // The last one shown is the new slide itself, not a frame of the blend.
        frames += static_cast<double>(timing.Shown.size() - 1);
        endError = std::max(endError, std::abs(end - 600.0));
    }
    const double perRun = frames / static_cast<double>(state.iterations());
    state.counters["frames"] = perRun;
    state.counters["end_error_ms"] = endError;
    state.counters["frames_to_goal_36"] = perRun / 36.0;
    state.counters["end_error_to_goal_20ms"] = endError / 20.0;
}

}

BENCHMARK(FullHdBlendOnTheScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(PvBench::Iterations(6));

int main(int argc, char **argv)
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ReplayerModelPolicy::Apply();
    // The replayer's own transitions, timed from outside.
    const TQVMediaObject::TEntryTransitionFactory replayers = TQVMediaObject::GetEntryTransitionFactory();
    TQVMediaObject::SetEntryTransitionFactory([replayers](int group, int entry, bool isBackground, int height, int width) {
        std::unique_ptr<TTransitionEffect> t = replayers(group, entry, isBackground, height, width);
        t->OnStartTransition = [](TTransitionEffect *) {
            if (g_timing) g_timing->Start = Clock::now();
        };
        if (auto *timed = dynamic_cast<TTimedTransitionEffect *>(t.get()))
            timed->OnFrameShown = [](int, int) {
                if (g_timing) g_timing->Shown.push_back(Clock::now());
            };
        return t;
    });
    QApplication app(argc, argv);
    {
        Show show;
        if (!show.Load()) return 1;
        g_show = &show;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_show = nullptr;
    }
    TGlobalPrjProperties::ReleaseInstance();
    return 0;
}
