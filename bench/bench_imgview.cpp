// bench-libs: kits_bitmap32_view
// The image view's buffer rebuilt for a 24-megapixel picture (6000 x 4000)
// shown at fit scale in a 1200 x 800 viewport, against a StretchTransfer of
// the same pixels into the same rectangle in the same run: the paint stages
// (background strips, the picture, the layers) should add little to the
// stretch. A second run adds what the crop dialog puts over the picture: a
// lighter selection (a 3 x 3 bitmap stretched and blended at master alpha 75)
// and a rubber band.
#include "kits/bitmap32/Bmp32_Image.h"
#include "kits/bitmap32/Bmp32_Layers.h"
#include "kits/bitmap32/Transfers.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <random>

namespace {

constexpr int kPictureW = 6000, kPictureH = 4000;
constexpr int kViewW = 1200, kViewH = 800;

void FillRandom(TBitmap32 &b)
{
    std::mt19937 rng(7);
    b.SetSize(kPictureW, kPictureH);
    const size_t n = size_t(kPictureW) * kPictureH;
    for (size_t i = 0; i < n; ++i) b.Bits()[i] = TColor32(rng() | 0xFF000000u);
}

class TBenchView : public TImgView32 {
public:
    TBenchView()
    {
        SetBarSize(16);
        resize(kViewW + 16, kViewH + 16);
        TBitmap32 picture;
        FillRandom(picture);
        SetBitmap(&picture);
        SetScale(float(kViewW) / kPictureW);
        ResizeBuffer();
    }
    void Rebuild() { RebuildBuffer(); }
};

void BM_StretchTransfer_24MP_Fit(benchmark::State &state)
{
    TBitmap32 picture, buffer;
    FillRandom(picture);
    buffer.SetSize(kViewW + 40, kViewH + 40);
    for (auto _ : state) {
        StretchTransfer(&buffer, TRect(0, 0, kViewW, kViewH), buffer.GetBoundsRect(), &picture, picture.GetBoundsRect(),
                        picture.StretchFilter(), dmOpaque);
        benchmark::ClobberMemory();
    }
}

void BM_ViewRebuild_24MP_Fit(benchmark::State &state)
{
    TBenchView view;
    if (state.range(0)) {
        auto *area = view.Layers().Add<TBitmapLayer>();
        MakeVeil(*area, clWhite32, 75);
        area->SetFollowsPicture(true);
        area->SetArea({500, 500, 5500, 3500});
        auto *band = view.Layers().Add<TRubberbandLayer>();
        band->SetTarget(area);
    }
    for (auto _ : state) {
        view.Rebuild();
        benchmark::ClobberMemory();
    }
}

}

BENCHMARK(BM_StretchTransfer_24MP_Fit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewRebuild_24MP_Fit)->Arg(0)->Arg(1)->ArgName("layers")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
