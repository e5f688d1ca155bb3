#pragma once
// The sizes the frame player fits slides and pictures to, apart from the
// pictures themselves so that the rules can be checked on their own.
#include <QSize>

namespace FrameFit {
// A slide made from an image slide, larger than the screen in either
// direction: the factor (below 1) that brings it inside; 1 when it fits.
double ShrinkFactor(QSize frame, QSize screen);
// A slide smaller than the screen in both directions: the factor (above 1)
// that fills the screen in one of them; 1 otherwise.
double EnlargeFactor(QSize frame, QSize screen);
// A length scaled and rounded to the nearest integer, halves to even.
int Scale(int length, double factor);

// The two resamplings that shrink a picture into its object: first an
// integer reduction by nearest pixel when the picture is at least three
// times the object (Nearest is empty otherwise), then a linear resampling to
// Final. Applies only when the picture is larger than the object in a
// direction and both have a size (an empty object has nothing to fit to).
struct TShrinkPlan {
    bool Applies = false;
    QSize Nearest;
    QSize Final;
};
TShrinkPlan PlanShrink(QSize picture, QSize object);
// The linear enlargement of a picture smaller than its object in a
// direction, keeping its proportions; empty when there is nothing to do.
QSize PlanEnlarge(QSize picture, QSize object);
}
