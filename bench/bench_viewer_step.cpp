// bench-libs: src_editor_ui kits_pictures
// The preview window's picture page stepping between 24-megapixel photos
// (made by bench/make_photo_folder.sh; PICTAVIO_BENCH_PHOTOS names another
// folder; the first PICTAVIO_BENCH_COUNT of them, 6 unless set, are used).
// Measured in one run:
//   decode_ms        a plain full-size libjpeg decode of a photo (the
//                    reference)
//   load_ms          the image service's load of a photo alone
//   step_ms          one step of the viewer: the page made for the photo
//                    (loaded through the image service), laid out at Shrink
//                    to Fit in a 1920 x 1080 display and rendered (goal: 1.5 x
//                    decode_ms, shown as step_to_goal)
//   render_2mp_ms    a render of a 1600 x 1200 picture at Zoom 1:1 in the
//                    same display
//   render_24mp_ms   the same for a 24-megapixel picture: the cost follows the
//                    view, not the picture (goal: 1.5 x render_2mp_ms, shown as
//                    render_to_goal)
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/ImageNodeData_QV.h"
#include "Src/Editor/Components/NiceDisplayImage_Prj.h"
#include "Src/Editor/UI/Viewer/ViewImageF_QV.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QProcess>

#include <chrono>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

QStringList g_photos;

// The reference: libjpeg decoding the whole file to RGB rows, nothing else.
bool PlainDecode(const QString &file)
{
    FILE *f = std::fopen(QFile::encodeName(file).constData(), "rb");
    if (!f) return false;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    std::vector<JSAMPLE> pixels(size_t(cinfo.output_width) * cinfo.output_components * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.data() + size_t(cinfo.output_scanline) * cinfo.output_width * cinfo.output_components;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    benchmark::DoNotOptimize(pixels.data());
    return true;
}

// The mean time of one render at 1:1 of a picture of that size, the display
// 1920 x 1080.
double RenderMs(int w, int h)
{
    TInBitmap picture;
    picture.SetSize(w, h);
    picture.ClearWithColor(TColor32(0xFF336699u));
    TNiceImageDisplay display;
    display.resize(1920, 1080);
    display.SetImage(picture, true);
    display.show();
    display.Activate();
    const int rounds = 20;
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) display.UpdateView(true);
    return Ms(start, Clock::now()) / rounds;
}

void ViewerStep(benchmark::State &state)
{
    if (g_photos.isEmpty()) {
        state.SkipWithError("no photos: run bench/make_photo_folder.sh DIR N and set PICTAVIO_BENCH_PHOTOS");
        return;
    }
    for (auto _ : state) {
        double decode = 0;
        for (const QString &file : g_photos) {
            const auto start = Clock::now();
            if (!PlainDecode(file)) state.SkipWithError("a photo cannot be read");
            decode += Ms(start, Clock::now());
        }
        decode /= g_photos.size();

        // The image service's load alone, for the split of a step.
        double load = 0;
        for (const QString &file : g_photos) {
            const auto start = Clock::now();
            GetGfxMachine().LoadImage(file);
            load += Ms(start, Clock::now());
            GetGfxMachine().ResetWorkBitmap();
        }
        load /= g_photos.size();

        QWidget container;
        container.resize(1920, 1080);
        container.show();
        double step = 0;
        for (const QString &file : g_photos) {
            TImageNodeData node(nullptr);
            node.SetMediaFilePath(file);
            const auto start = Clock::now();
            std::unique_ptr<TViewImageForm> page = TViewImageForm::Create(&node);
            page->SetFitMode(1);
            page->SetPageBounds(container.rect());
            page->SetParentControl(&container);
            step += Ms(start, Clock::now());
            if (!page->Display()->Rendered()) state.SkipWithError("nothing rendered");
        }
        step /= g_photos.size();

        const double render2 = RenderMs(1600, 1200);
        const double render24 = RenderMs(6000, 4000);
        state.SetIterationTime(step / 1000.0);
        state.counters["photos"] = g_photos.size();
        state.counters["decode_ms"] = decode;
        state.counters["load_ms"] = load;
        state.counters["step_ms"] = step;
        state.counters["step_to_goal"] = step / (1.5 * decode);
        state.counters["render_2mp_ms"] = render2;
        state.counters["render_24mp_ms"] = render24;
        state.counters["render_to_goal"] = render24 / (1.5 * render2);
    }
}

}

BENCHMARK(ViewerStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool ok = false;
    int count = qEnvironmentVariableIntValue("PICTAVIO_BENCH_COUNT", &ok);
    if (!ok || count < 1) count = 6;
    QString folder = qEnvironmentVariable("PICTAVIO_BENCH_PHOTOS");
    if (folder.isEmpty()) {
        // A folder of its own, made once.
        folder = QDir::temp().filePath(QStringLiteral("pictavio-bench-viewer-photos"));
        const QString script = QStringLiteral(PV_SOURCE_DIR "/bench/make_photo_folder.sh");
        QProcess::execute(QStringLiteral("sh"), {script, folder, QString::number(count)});
    }
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name).mid(0, count))
        g_photos << QDir(folder).filePath(name);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
