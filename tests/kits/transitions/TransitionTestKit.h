#pragma once
// Widgets and a probe transition for the transition tests. The widgets are
// coded (tools/transitionprobe/CodedPictures): every pixel tells where it
// came from and whether it belongs to the picture before the change (kOld)
// or after it (kNew), so a picture can be checked pixel by pixel for old,
// new and misplaced pixels.
#include "kits/transitions/TransKit.h"
#include "kits/transitions/tkTimed.h"

#include "platform/base/Clock.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Screen.h"
#include "tools/transitionprobe/CodedPictures.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace TransitionTest {

constexpr CodedPictures::TPhase kOld = CodedPictures::Old;
constexpr CodedPictures::TPhase kNew = CodedPictures::New;

// A shown top-level window with a coded child at (20, 30) of 200 x 100.
struct Scene {
    std::unique_ptr<QWidget> Window;
    TTECodedWidget *Coded = nullptr;

    Scene()
    {
        Window = std::make_unique<QWidget>();
        Window->setGeometry(40, 40, 300, 200);
        Coded = new TTECodedWidget(Window.get());
        Coded->setGeometry(20, 30, 200, 100);
        Window->show();
    }
};

// The phase of a pixel of a picture whose (0, 0) is the coded widget's
// (dx, dy): kOld or kNew, or -1 for a pixel that is not the coded pixel of
// its place. The tests' coded widgets are at most 256 x 256, where a code
// does not depend on the widget's size.
inline int PhaseAt(const QImage &img, int x, int y, int dx, int dy)
{
    const QRgb p = img.pixel(x, y) | 0xFF000000u;
    for (CodedPictures::TPhase phase : {kOld, kNew})
        if (p == (CodedPictures::Code(x + dx, y + dy, phase, 256, 256, 32) | 0xFF000000u)) return phase;
    return -1;
}

// The number of leading columns that show the new picture when every
// column shows one picture wholly and new columns come first; -1 otherwise.
inline int NewColumns(const QImage &img, int dx, int dy)
{
    int k = 0;
    bool inOld = false;
    for (int x = 0; x < img.width(); ++x) {
        const int phase = PhaseAt(img, x, 0, dx, dy);
        if (phase < 0) return -1;
        for (int y = 1; y < img.height(); ++y)
            if (PhaseAt(img, x, y, dx, dy) != phase) return -1;
        if (phase == kNew) {
            if (inOld) return -1;
            ++k;
        } else {
            inOld = true;
        }
    }
    return k;
}

inline QImage ToQImage(const TBitmap &b) { return b.ToImage().convertToFormat(QImage::Format_RGB32); }

// A timed transition whose frame f shows the first f * Width / TotalFrames
// columns of the new picture and the rest of the old one. Each frame costs
// CostMs of the fake clock. Every presentation is recorded with the fake
// time and the overlay's picture.
class ProbeTransition : public TTimedTransitionEffect {
public:
    struct Shown {
        double AtMs;
        QImage Picture;
    };

    TFakeClock *Clock = nullptr;
    int Frames = 10;
    double CostMs = 0;
    bool UseWorkBitmap = true;
    std::function<void(int frame)> DuringFrame;

    std::vector<int> Drawn;
    std::vector<Shown> Presented;
    std::vector<int> MillisecondsSeen;
    std::vector<bool> ReversedSeen;
    int Finalized = 0;
    std::vector<TColor> OldPixelSeen; // pixel (1, 1) of each pass's old picture

    bool NeedsWorkBitmap() const override { return UseWorkBitmap; }

protected:
    void InitializeFrames(TTETransitionData &data, int &totalFrames) override
    {
        totalFrames = Frames;
        MillisecondsSeen.push_back(Milliseconds());
        ReversedSeen.push_back(EffectiveReversed());
        OldPixelSeen.push_back(data.OldBitmap ? data.OldBitmap->PixelColor(1, 1) : TColor(-1));
        if (data.WorkBitmap && data.OldBitmap)
            data.WorkBitmap->Canvas().BitBlt(0, 0, data.Width, data.Height, data.OldBitmap->Surface(), 0, 0, SRCCOPY);
    }
    void ExecuteFrame(TTETransitionData &data, int f, int step, int total, int previous) override
    {
        TTimedTransitionEffect::ExecuteFrame(data, f, step, total, previous);
        Drawn.push_back(f);
        if (DuringFrame) DuringFrame(f);
        const int k = f * data.Width / total;
        TCanvas &c = data.Canvas();
        if (data.NewBitmap) c.BitBlt(0, 0, k, data.Height, data.NewBitmap->Surface(), 0, 0, SRCCOPY);
        if (data.OldBitmap) c.BitBlt(k, 0, data.Width - k, data.Height, data.OldBitmap->Surface(), k, 0, SRCCOPY);
        SetUpdateRect(TRect(0, 0, data.Width, data.Height));
        if (Clock) Clock->AdvanceMs(CostMs);
    }
    void FinalizeFrames(TTETransitionData &) override { ++Finalized; }
    void PresentArea(const TRect &rect) override
    {
        TTimedTransitionEffect::PresentArea(rect);
        const double at = Clock ? static_cast<double>(Clock->PerformanceCounter()) / 1000.0 : 0.0;
        Presented.push_back({at, RenderWindow() ? RenderWindow()->Front()->Image().copy() : QImage()});
    }
};

}
