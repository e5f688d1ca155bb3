#pragma once
// The circle: the new picture shows through a disc that grows from a point
// (the centre of the area, a corner or the middle of a side) until it covers
// the area, or everything outside a disc that shrinks towards such a point.
// Styles: 1 the centre (sub-styles 1 grow, 2 shrink); 2 a corner (1 to 4
// grow from the top-left, bottom-right, bottom-left and top-right corners,
// 5 to 8 shrink to them); 3 a side's middle (1 to 4 grow from the left,
// right, top and bottom sides, 5 to 8 shrink to them). The frame count is
// the distance from the point to the farthest corner. Each frame copies only
// the ring that is new.
#include "kits/transitions/tkMasked.h"

class TCircleTransition : public TMaskedTransition {
    Q_OBJECT
public:
    explicit TCircleTransition(QObject *owner = nullptr);

    QString Description() const override;
    uint16_t GetReversedSubStyle(uint16_t style, uint16_t subStyle) const override;
    bool UsesAccumulatedMask() const override { return true; }
    uint16_t GetSubStyleCount(uint16_t style) const override;

protected:
    void InitializeFrames(TTETransitionData &data, int &totalFrames) override;
    void PaintMask(TBitmap &mask, int currentFrame, int step, int totalFrames, int previousFrame, TTETransitionData &data,
                   bool &positive) override;

private:
    struct Geometry {
        bool Valid = false;
        int Cx = 0, Cy = 0, Reach = 0;
        bool Grow = true;
    };
    static Geometry GeometryOf(int style, int subStyle, int w, int h);

    TRect m_lastBox;
    TRect m_nextBox;
};
