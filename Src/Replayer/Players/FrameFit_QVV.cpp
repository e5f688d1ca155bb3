/*
 * Computes whole-slide scale factors from the frame and screen sizes, and resampling sizes for
 * each picture from the picture and its object's box. Every function returns its neutral result
 * when a size is not positive.
 */
#include "Src/Replayer/Players/FrameFit_QVV.h"

#include <algorithm>
#include <cmath>

namespace FrameFit {

double ShrinkFactor(QSize frame, QSize screen)
{
    if (frame.width() <= 0 || frame.height() <= 0) return 1;
    // Example: a 1600 x 1200 frame on a 1024 x 768 screen gives 0.64 in both directions. A 2048 x
    // 600 frame gives min(0.5, 1) = 0.5.
    const double fx = screen.width() < frame.width() ? double(screen.width()) / frame.width() : 1;
    const double fy = screen.height() < frame.height() ? double(screen.height()) / frame.height() : 1;
    return std::min(fx, fy);
}

double EnlargeFactor(QSize frame, QSize screen)
{
    if (frame.width() <= 0 || frame.height() <= 0) return 1;
    const double fx = frame.width() < screen.width() ? double(screen.width()) / frame.width() : 1;
    const double fy = frame.height() < screen.height() ? double(screen.height()) / frame.height() : 1;
    return std::min(fx, fy);
}

int Scale(int length, double factor) { return int(std::nearbyint(length * factor)); }

TShrinkPlan PlanShrink(QSize picture, QSize object)
{
    TShrinkPlan plan;
    const int w = picture.width(), h = picture.height(), W = object.width(), H = object.height();
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return plan;
    if (W >= w && H >= h) return plan;
    plan.Applies = true;
    int w2 = w, h2 = h;
    // c is the larger integer ratio less one, and the nearest step happens only when c is at least
    // 2. Example: a 4000 x 3000 picture into a 500 x 400 box gives max(8, 7) - 1 = 7 and Nearest
    // 571 x 428. Then x = max(428/400, 571/500) = 1.142, and Final is 500 x 375.
    const int c = std::max(w / W, h / H) - 1;
    if (c >= 2) {
        w2 = w / c;
        h2 = h / c;
        plan.Nearest = QSize(w2, h2);
    }
    const double x = std::max(double(h2) / H, double(w2) / W);
    plan.Final = QSize(std::max(1, Scale(w2, 1 / x)), std::max(1, Scale(h2, 1 / x)));
    return plan;
}

QSize PlanEnlarge(QSize picture, QSize object)
{
    const int w = picture.width(), h = picture.height(), W = object.width(), H = object.height();
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return {};
    if (w >= W && h >= H) return {};
    // The smaller ratio keeps the picture inside the box in both directions. Example: 200 x 100
    // into 500 x 400 gives min(4, 2.5) = 2.5, so the result is 500 x 250.
    const double x = std::min(double(H) / h, double(W) / w);
    if (x <= 1) return {};
    return QSize(Scale(w, x), Scale(h, x));
}

}
