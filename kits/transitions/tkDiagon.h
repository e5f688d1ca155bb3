#pragma once
// The diagonal: the new picture comes in along 45-degree diagonals, one
// diagonal line of pixels per frame. Style 1 runs from a corner (sub-styles
// 1 to 4: from the top-left, the bottom-right, the bottom-left and the
// top-right corner); style 2 runs two fronts that meet in the middle
// (sub-styles 1 and 2: from the top-left and bottom-right corners, from the
// bottom-left and top-right corners) or start from it (3 and 4). An area of
// W x H pixels has W + H - 1 diagonals, one per frame; frames the loop skips
// are filled as one band.
#include "kits/transitions/tkMasked.h"

class TDiagonalTransition : public TMaskedTransition {
    Q_OBJECT
public:
    explicit TDiagonalTransition(QObject *owner = nullptr);

    QString Description() const override;
    uint16_t GetReversedSubStyle(uint16_t style, uint16_t subStyle) const override;
    bool ClearsMaskEachFrame() const override { return true; }
    uint16_t GetSubStyleCount(uint16_t style) const override;

protected:
    void InitializeFrames(TTETransitionData &data, int &totalFrames) override;
    void PaintMask(TBitmap &mask, int currentFrame, int step, int totalFrames, int previousFrame, TTETransitionData &data,
                   bool &positive) override;

private:
    // Paints the band of length s ending at diagonal e of one family.
    void PaintBand(TCanvas &canvas, bool falling, int s, int e, int w, int h);
    // One front of a corner sub-style (1 to 4) with its own frame number.
    void PaintFront(TCanvas &canvas, int subStyle, int s, int frame, int w, int h);
};
