#include "kits/transitions/tkTimed.h"

#include "platform/base/Numbers.h"
#include "platform/base/ScopeGuard.h"

TTimedTransitionEffect::TTimedTransitionEffect(QObject *owner) : TTransitionEffect(owner) {}

void TTimedTransitionEffect::ExecuteFrame(TTETransitionData &, int, int, int, int) { CheckAbort(); }

void TTimedTransitionEffect::FinalizeFrames(TTETransitionData &) {}

void TTimedTransitionEffect::FrameShown(int frame, int total)
{
    if (OnFrameShown) OnFrameShown(frame, total);
}

void TTimedTransitionEffect::Transition(TTETransitionData &data)
{
    // An area of no width or height has nothing to animate, whatever frame
    // count its class would give: it ends at once on the new picture, so that
    // a zero-size object never holds up the rest of its slide.
    if (data.Width <= 0 || data.Height <= 0) {
        ShowNewBitmap(data);
        return;
    }
    int total = 0;
    InitializeFrames(data, total);
    ScopeGuard finalize([this, &data] {
        FinalizeFrames(data);
        SetDirtyBitmap(nullptr);
    });
    {
        if (total > 0) {
            SetDirtyBitmap(data.WorkBitmap);
            if (Milliseconds() > 0) {
                ExecuteTimed(total, data);
            } else {
                for (int prev = 0, f = m_unpacedStep; f < total; prev = f, f += m_unpacedStep) {
                    ExecuteFrame(data, f, f - prev, total, prev);
                    if (Aborted()) break;
                    FlushUpdateRect(false);
                    FrameShown(f, total);
                }
                ShowNewBitmap(data);
                FrameShown(total, total);
            }
        } else {
            // Nothing to animate: one zero-size object must not keep the
            // rest of its slide from appearing.
            ShowNewBitmap(data);
        }
    }
}

namespace {

int RoundToInt(float v) { return static_cast<int>(Numbers::Round(static_cast<double>(v))); }

float Clamped(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

}

void TTimedTransitionEffect::ExecuteTimed(int totalFrames, TTETransitionData &data)
{
    // Single-precision arithmetic throughout, as the pacing was tuned with it.
    const float T = static_cast<float>(totalFrames);
    const float M = static_cast<float>(Milliseconds());
    TTEChrono clock;
    auto now = [&clock] { return static_cast<float>(clock.Elapsed()); };

    float budget = M / T; // the time of one step
    float step = Clamped(T / (M / budget), 1.0f, T);
    float copyTime = 0.0f;  // copying and showing the previous frame
    float waitEnd = 0.0f;   // when the previous wait ended
    int cur = RoundToInt(step);
    int prev = 0;
    clock.Start();
    while (cur < totalFrames) {
        ExecuteFrame(data, cur, cur - prev, totalFrames, prev);
        if (Aborted()) break;
        prev = cur;

        const float t0 = now();
        FlushUpdateRect(false);
        const float copied = now() - t0;
        FrameShown(cur, totalFrames);

        const float t1 = now();
        const float wait = (budget - copyTime) - (t1 - waitEnd);
        if (wait > 0) {
            m_pace.Start();
            m_pace.WaitUntilElapsed(wait);
            m_pace.Reset();
        }
        const float waited = now() - t1;
        copyTime = copied;

        const float previousWaitEnd = waitEnd;
        waitEnd = now();

        // Re-plan the rest from what this step really cost.
        const float remainingFrames = static_cast<float>(totalFrames - cur);
        const float remainingTime = M - waitEnd;
        const float cost = waitEnd - previousWaitEnd - waited;
        if (remainingTime > 0) {
            budget = cost == 0.0f ? 1.0f : cost;
            step = Clamped(remainingFrames / (remainingTime / budget), 1.0f, remainingFrames);
        } else {
            step = remainingFrames;
        }
        budget = remainingTime / (remainingFrames / step);
        cur = RoundToInt(static_cast<float>(cur) + step);
    }
    // The waits above take the previous copy's time off, and the last one is
    // not followed by a step: the new picture would come early. It comes
    // when the time is up (at once after an abort).
    if (!Aborted() && now() < M) {
        m_pace.Start();
        m_pace.WaitUntilElapsed(M - now());
        m_pace.Reset();
    }
    ShowNewBitmap(data);
    FrameShown(totalFrames, totalFrames);
    clock.Stop();
}
