#include "kits/transitions/tkTimed.h"

#include "platform/base/Numbers.h"

TTimedTransitionEffect::TTimedTransitionEffect(QObject *owner) : TTransitionEffect(owner) {}

void TTimedTransitionEffect::ExecuteFrame(TTETransitionData &, int, int, int, int) { CheckAbort(); }

void TTimedTransitionEffect::FinalizeFrames(TTETransitionData &) {}

void TTimedTransitionEffect::Transition(TTETransitionData &data)
{
    int total = 0;
    InitializeFrames(data, total);
    try {
        if (total > 0) {
            SetDirtyBitmap(data.WorkBitmap);
            if (Milliseconds() > 0) {
                ExecuteTimed(total, data);
            } else {
                for (int f = 1; f < total; ++f) {
                    ExecuteFrame(data, f, 1, total, f - 1);
                    if (Aborted()) break;
                    FlushUpdateRect(false);
                }
                ShowNewBitmap(data);
            }
        } else {
            // Nothing to animate: one zero-size object must not keep the
            // rest of its slide from appearing.
            ShowNewBitmap(data);
        }
    } catch (...) {
        FinalizeFrames(data);
        SetDirtyBitmap(nullptr);
        throw;
    }
    FinalizeFrames(data);
    SetDirtyBitmap(nullptr);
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
    ShowNewBitmap(data);
    clock.Stop();
}
