/*
 * Runs a transition effect over a TTECodedWidget that switches from the old to the new coded
 * picture, collecting the overlay's front image into a TRun through the start, end and frame
 * callbacks. TRun then answers questions per frame. After picks the image for a frame, Symbols
 * classifies it, and NewPixelsAfter and RevealedAt turn its '#' characters into sets of
 * coordinates. The constructor may install a screen depth override, which the destructor removes
 * once the window is gone.
 */
#include "tools/transitionprobe/FrameDriver.h"

#include "kits/transitions/tkRenderDisplay.h"
#include "kits/transitions/tkTimed.h"

#include "platform/ui/Screen.h"

#include <QApplication>

namespace {

// A picture as the overlay shows it: copied onto 32-bit pixels.
QImage AsShown(const TBitmap *b, int w, int h)
{
    // A transition without this bitmap gives a null image; Run then takes End as the new picture.
    if (!b) return QImage();
    TBitmap shown(w, h, pf32bit);
    // The copy onto a 32-bit bitmap of w x h gives the colours the display would show.
    shown.Canvas().BitBlt(0, 0, w, h, b->Surface(), 0, 0, SRCCOPY);
    return shown.ToImage();
}

}

QImage TTEFrameDriver::TRun::After(int k) const
{
    if (k <= 0) return OldPicture;
    if (k >= Frames) return End;
    // The largest kept frame at or before k: with frames {2, 5} kept, k = 4 gives 2, and k = 1
    // falls back to the old picture.
    auto it = Shown.upper_bound(k);
    if (it == Shown.begin()) return OldPicture;
    return std::prev(it)->second;
}

QString TTEFrameDriver::TRun::Symbols(const QImage &shown) const
{
    QImage seen = shown.convertToFormat(QImage::Format_RGB32);
    // Only when all sizes match, each pixel still equal to Before takes OldPicture's colour at
    // that place, so it classifies as '.'.
    if (!Before.isNull() && !OldPicture.isNull() && Before.size() == seen.size() && OldPicture.size() == seen.size())
        for (int y = 0; y < seen.height(); ++y)
            for (int x = 0; x < seen.width(); ++x)
                if ((seen.pixel(x, y) | 0xFF000000u) == (Before.pixel(x, y) | 0xFF000000u)) seen.setPixel(x, y, OldPicture.pixel(x, y));
    return CodedPictures::Classify(seen, OldPicture, NewPicture);
}

std::set<std::pair<int, int>> TTEFrameDriver::TRun::NewPixelsAfter(int k) const
{
    // SkipEmptyParts drops the empty part after the last newline; the row index is y and the
    // column is x.
    const QStringList rows = SymbolsAfter(k).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::set<std::pair<int, int>> set;
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == QLatin1Char('#')) set.insert({x, y});
    return set;
}

std::set<std::pair<int, int>> TTEFrameDriver::TRun::RevealedAt(int k) const
{
    // For k = 1 this compares with After(0), the old picture.
    const std::set<std::pair<int, int>> before = NewPixelsAfter(k - 1);
    std::set<std::pair<int, int>> added;
    for (const auto &p : NewPixelsAfter(k))
        if (!before.count(p)) added.insert(p);
    return added;
}

TTEFrameDriver::TTEFrameDriver(int w, int h, int displayBits)
{
    // With 0 the real display depth is kept.
    if (displayBits > 0) {
        Screen::SetOverride({0, 0, displayBits});
        DevicePixelFormat(true);
        m_emulated = true;
    }
    // The window owns the coded widget as its Qt child, so it is deleted with the window.
    m_window = std::make_unique<QWidget>();
    m_window->setGeometry(0, 0, w, h);
    m_coded = new TTECodedWidget(m_window.get());
    m_coded->setGeometry(0, 0, w, h);
    m_window->show();
    // Lets the window appear and paint before the first run.
    QApplication::processEvents();
}

TTEFrameDriver::~TTEFrameDriver()
{
    // The window goes before the depth override is lifted.
    m_window.reset();
    if (m_emulated) {
        Screen::SetOverride({});
        DevicePixelFormat(true);
    }
}

TTEFrameDriver::TRun TTEFrameDriver::Execute(TTransitionEffect &transition, const std::set<int> &keepFrames, int step)
{
    return Run(transition, &keepFrames, step);
}

TTEFrameDriver::TRun TTEFrameDriver::ExecuteKeepingAll(TTransitionEffect &transition, int step) { return Run(transition, nullptr, step); }

TTEFrameDriver::TRun TTEFrameDriver::Run(TTransitionEffect &transition, const std::set<int> *keep, int step)
{
    TRun run;
    const int w = m_coded->width(), h = m_coded->height();
    // The old picture must be painted before Prepare, which takes the widget's current look.
    m_coded->SetPhase(CodedPictures::Old);
    QApplication::processEvents();
    auto front = [&transition]() -> QImage {
        TTERenderWindow *overlay = transition.RenderWindow();
        return overlay ? overlay->Front()->Image().convertToFormat(QImage::Format_RGB32) : QImage();
    };
    // Transitions that are not timed get no frame callback; they count as one frame below.
    auto *timed = qobject_cast<TTimedTransitionEffect *>(&transition);
    if (timed) {
        timed->SetMilliseconds(0);
        timed->SetUnpacedStep(step);
        timed->OnFrameShown = [&](int frame, int total) {
            // The total comes from the first callback; frames at or past it are left to
            // OnEndTransition.
            if (run.Frames == 0) run.Frames = total;
            if (frame >= total) return;
            // Each kept frame takes the picture of the last frame drawn at
            // or before it; frames are drawn every step.
            if (!keep) {
                run.Shown[frame] = front();
                return;
            }
            // Drawn every step frames, so each kept frame in [frame, frame + step) gets this
            // image: with step 3 and frame 3, frames 3, 4 and 5.
            for (int k : *keep)
                if (k >= frame && k < frame + step && k < total) run.Shown[k] = front();
        };
    }
    transition.OnStartTransition = [&](TTransitionEffect *) {
        // The old picture as shown: the run's own when it has one (drawing
        // in place changes it later), else what the overlay holds.
        run.Before = front();
        // Prefers the transition's own old bitmap over the overlay's capture.
        run.OldPicture = transition.OldImage() ? AsShown(transition.OldImage(), w, h) : run.Before;
        run.NewPicture = AsShown(transition.NewImage(), w, h);
    };
    transition.OnEndTransition = [&](TTransitionEffect *) { run.End = front(); };

    run.Prepared = transition.Prepare(m_coded, TRect(0, 0, w, h));
    // The widget changes to the new picture only after Prepare and before Execute.
    m_coded->SetPhase(CodedPictures::New);
    transition.Execute();
    if (!timed) run.Frames = 1;
    if (run.NewPicture.isNull()) run.NewPicture = run.End;
    // The callbacks capture run and keep by reference, so they are cleared before both go out of
    // scope.
    if (timed) timed->OnFrameShown = nullptr;
    transition.OnStartTransition = nullptr;
    transition.OnEndTransition = nullptr;
    // Drains paints left pending by the run.
    QApplication::processEvents();
    return run;
}
