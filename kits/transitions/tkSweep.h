#pragma once
// Where an edge that crosses a w x h area in t frames stands after frame f,
// and the shapes the wipe and the slide build from it: Round(w / t * f) and
// Round(h / t * f) pixels along each axis; for a diagonal direction the
// corner point that far from the starting corner, the rectangle it has
// covered and the rest; for tedIn the centred rectangle still left of the
// old picture, for tedOut the centred one the new picture has opened.
#include "kits/transitions/TransKitEffect.h"

#include <array>

class TSweep {
public:
    TSweep(int width, int height, int totalFrames, int frame);

    int X() const { return m_x; }
    int Y() const { return m_y; }

    // Diagonal directions (tedDownRight: from the top-left corner).
    TPoint Corner(TTEEffectDirection d) const;
    // From the starting corner to Corner.
    TRect Covered(TTEEffectDirection d) const;
    // From Corner to the opposite corner.
    TRect Rest(TTEEffectDirection d) const;

    // (X / 2, Y / 2) in from every side.
    TRect Closing() const;
    // Centred, (X, Y) across.
    TRect Opening() const;

private:
    int m_w, m_h, m_x, m_y;
};

// The parts of outer outside inner (which lies within it): the strip above
// inner, left of it, right of it and below it.
std::array<TRect, 4> RingStrips(const TRect &outer, const TRect &inner);
