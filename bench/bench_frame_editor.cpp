// bench-libs: src_editor_ui
// One move step in the complex-slide editor: a text object moved by a pixel
// and the re-render that the designer's OnMoving asks for, over a background
// from a 24-megapixel picture ("move_step_big_ms") and over a plain
// background ("move_step_plain_ms") in the same run. Only the moved object
// and those after it are rendered again, so the big picture must cost next
// to nothing: the goal is move_step_big_ms <= 2 x move_step_plain_ms
// ("times_plain").
#include "bench/BenchShort.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/UI/FrameEditor/EditFrameF_QV.h"
#include "platform/graphics/Bitmap.h"

#include "bench/ModelBenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
double g_plainMs = 0;

// A 6000 x 4000 JPEG with some structure, made once.
QString BigPicture()
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("big.jpg"));
    if (!QFileInfo::exists(path)) {
        QImage image(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 6000, 4000);
        gradient.setColorAt(0, QColor(20, 60, 120));
        gradient.setColorAt(1, QColor(220, 180, 60));
        painter.fillRect(image.rect(), gradient);
        for (int i = 0; i < 200; ++i) painter.fillRect(i * 30, (i * 97) % 4000, 25, 300, QColor(i, 255 - i, 128));
        painter.end();
        image.save(path, "JPEG", 90);
    }
    return path;
}

// Frame, editor and a text object; each step moves the text by a pixel and
// re-renders from it. Returns the mean milliseconds of a step.
double MoveSteps(benchmark::State &state, bool big)
{
    TPrjDataSaved project;
    std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateOfKind(10, &project.Properties(), &project);
    auto *frame = static_cast<TFrameNodeData *>(node.get());
    project.AddNode(std::move(node));
    if (big) frame->SetMediaFilePath(BigPicture());
    auto *text = static_cast<TQVTextObject *>(frame->AddObject(otText, frame->GetObject(1)));
    text->SetText(QStringLiteral("Moving text"));
    text->SetLeft(50);
    text->SetTop(50);
    text->SetWidth(300);
    TEditFrameForm form;
    form.SetNode(frame);
    form.show();
    QApplication::processEvents();
    const auto *backgroundObject = static_cast<TQVMediaObject *>(frame->GetObject(0));
    const TBitmap *background = backgroundObject->ContentBitmap();
    // The photo may be read only as large as the frame shows it.
    const bool bigRead = background && (background->Width() >= 1000 || backgroundObject->ContentReadFrom().width() >= 1000);
    if (big && !bigRead) {
        state.SkipWithError("the big picture was not loaded");
        return 0;
    }
    double total = 0;
    int step = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        text->move(50 + (step++ % 200), 50);
        form.ReRender(text);
        total += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    form.done(0);
    return total / double(state.iterations());
}

void BM_MoveStepPlain(benchmark::State &state)
{
    g_plainMs = MoveSteps(state, false);
    state.counters["move_step_plain_ms"] = g_plainMs;
}

void BM_MoveStepBig(benchmark::State &state)
{
    const double ms = MoveSteps(state, true);
    state.counters["move_step_big_ms"] = ms;
    if (g_plainMs > 0) state.counters["times_plain"] = ms / g_plainMs;
}

}

BENCHMARK(BM_MoveStepPlain)->Unit(benchmark::kMillisecond)->MinTime(PvBench::MinTime(1.0));
BENCHMARK(BM_MoveStepBig)->Unit(benchmark::kMillisecond)->MinTime(PvBench::MinTime(1.0));

int main(int argc, char **argv) { return RunModelBenchmarks(argc, argv); }
