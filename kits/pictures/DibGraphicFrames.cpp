// Loading from a stream and the frames of multi-image pictures with their
// animation.
#include "kits/pictures/DibGraphic.h"

#include "kits/pictures/ZizarereError.h"
#include "platform/base/Streams.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

[[noreturn]] void NoFrame(int n) { throw EZizarereError(QStringLiteral("Frame %1 does not exist").arg(n)); }

}

// LoadAllImages off: image ImageIndex. On: the stream's image count decides;
// a stream of one image is loaded as if LoadAllImages were off (and it is
// switched off); otherwise every image becomes a new frame of this picture's
// class, read from the stream's starting position, and frame 1 is shown.
void TDibGraphic::LoadFromStream(TStream &s)
{
    const bool wasAnimating = m_animate;
    SetAnimate(false);
    struct RestoreAnimation {
        TDibGraphic *Self;
        bool On;
        ~RestoreAnimation() { Self->SetAnimate(On); }
    } restore{this, wasAnimating};

    if (m_headerOnly) {
        m_headerClaim = PictureLimits::TClaim();
        try {
            LoadImage(s, m_imageIndex);
        } catch (const THeaderRead &) {
        }
        return;
    }
    if (!m_loadAllImages) LoadImage(s, m_imageIndex);
    else LoadEveryImage(s);
    Changed();
}

void TDibGraphic::LoadEveryImage(TStream &s)
{
    const int64_t start = s.Position();
    const int count = GetImageCount(s);
    if (count == 1) {
        m_loadAllImages = false;
        s.SetPosition(start);
        LoadImage(s, m_imageIndex);
        return;
    }
    std::vector<std::unique_ptr<TDibGraphic>> frames;
    for (int n = 1; n <= count; ++n) {
        std::unique_ptr<TDibGraphic> frame = NewOfClass();
        s.SetPosition(start);
        frame->LoadImage(s, n);
        frames.push_back(std::move(frame));
    }
    AdoptFrames(std::move(frames));
}

std::unique_ptr<TDibGraphic> TDibGraphic::NewOfClass() const
{
    std::unique_ptr<TGraphic> made = ClassType().Create();
    return std::unique_ptr<TDibGraphic>(static_cast<TDibGraphic *>(made.release()));
}

void TDibGraphic::AdoptFrames(std::vector<std::unique_ptr<TDibGraphic>> frames)
{
    for (std::unique_ptr<TDibGraphic> &frame : frames) m_frames.push_back(std::move(frame));
    SetCurrentFrame(1);
}

TDibGraphic &TDibGraphic::Frames(int n) const
{
    if (n < 1 || n > FrameCount()) NoFrame(n);
    return *m_frames[static_cast<size_t>(n - 1)];
}

void TDibGraphic::SetCurrentFrame(int n)
{
    if (n == m_currentFrame) return;
    Assign(Frames(n));
    // Lets the picture repaint before the caller goes on.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    m_currentFrame = n;
}

void TDibGraphic::SetAnimate(bool on)
{
    m_animate = on;
    if (on && !m_frames.empty()) StartTimer();
    else StopTimer();
}

void TDibGraphic::StartTimer()
{
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        QObject::connect(m_timer.get(), &QTimer::timeout, [this]() { TimerTick(); });
    }
    m_timer->setInterval(m_frameDelay);
    m_timer->start();
}

void TDibGraphic::StopTimer()
{
    if (m_timer) m_timer->stop();
}

// The timer stays stopped while a frame is shown, so a tick never runs
// inside another; it is armed again even when showing the frame failed,
// unless the animation was switched off meanwhile.
void TDibGraphic::TimerTick()
{
    if (m_frames.empty()) return;
    StopTimer();
    const int next = m_currentFrame < 1 || m_currentFrame >= FrameCount() ? 1 : m_currentFrame + 1;
    try {
        SetCurrentFrame(next);
    } catch (...) {
        if (m_animate) StartTimer();
        throw;
    }
    if (m_animate) StartTimer();
}
