#pragma once
// The radial: rays sweep round a pivot like clock hands and every frame
// fills the wedge between a ray's previous and current position. Styles: 1
// clock (one hand from 12, 3, 6 or 9 o'clock, either way round); 2 mill (two
// hands opposite each other, or two hands from one point turning apart); 3
// fan (four hands); 4 a side's middle as pivot; 5 two hands from a side's
// middle; 6 a corner as pivot; 7 two hands from a corner. Styles 1 to 4 and
// 6 have 8 sub-styles, 5 and 7 have 16; each even sub-style runs its odd
// partner backwards.
//
// Ray ends walk round the outer rectangle from (-1, -1) to (W', H') (W' is
// the width raised to the next odd number, H' likewise), which lies outside
// the area, so every ray crosses the whole area and the mask clips it. A
// frame that stands for several (a slow machine) draws the rays of all of
// them, so it shows what the single frames would have shown.
#include "kits/transitions/tkMasked.h"

#include <vector>

class TRadialTransition : public TMaskedTransition {
    Q_OBJECT
public:
    explicit TRadialTransition(QObject *owner = nullptr);

    QString Description() const override;
    uint16_t GetReversedSubStyle(uint16_t style, uint16_t subStyle) const override;
    bool ClearsMaskEachFrame() const override { return true; }
    uint16_t GetSubStyleCount(uint16_t style) const override;

    // --- The geometry of the current run (set up by InitializeFrames).
    int OuterWidth() const { return m_w; }
    int OuterHeight() const { return m_h; }
    int Perimeter() const { return m_p; }
    TPoint Centre() const { return TPoint(m_w / 2, m_h / 2); }
    // The point of perimeter position p (1 to Perimeter, clockwise from the
    // top-left outer corner (-1, -1)).
    TPoint PointAt(int p) const;

protected:
    void InitializeFrames(TTETransitionData &data, int &totalFrames) override;
    void PaintMask(TBitmap &mask, int currentFrame, int step, int totalFrames, int previousFrame, TTETransitionData &data,
                   bool &positive) override;

private:
    enum Arm { A12, A3, A6, A9, L, R, U, D, C0, C1, C2, C3 };
    struct ArmUse {
        Arm Which;
        bool Backward = false;
    };

    int Wrap(int p) const;
    int PositionOf(Arm arm, int f) const;
    TPoint PivotOf(Arm arm) const;
    void Wedge(TCanvas &canvas, TPoint pivot, int e, int s);
    void PaintArm(TCanvas &canvas, ArmUse arm, int s, int f);
    // Two arms sharing the frames: odd ones to a, even ones to b; bOffset is
    // added to b's frame number.
    void PaintShared(TCanvas &canvas, ArmUse a, ArmUse b, int bOffset, int s, int F);

    int m_w = 0, m_h = 0, m_p = 0, m_total = 0;
};
