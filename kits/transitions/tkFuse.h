#pragma once
// The fuse: the new picture shows through a repeating 8 x 8 pattern that
// fills up frame by frame (dissolving pixels, growing lines, a square, a
// spiral, diagonal bars), the same in every 8 x 8 cell of the area. Each
// frame is one raster operation with a monochrome pattern brush, so it
// works the same on palette and direct-colour displays.
//
// Styles 1 to 13 (0: one drawn at random per run and kept for a second
// pass): 1 dissolving pixels in the ordered-dither order (64 frames); 2 and
// 3 rows from the top and from the bottom; 4 and 5 columns from the left and
// from the right; 6 and 7 a square growing from the top-left corner and its
// reverse; 8 and 9 a spiral from the centre out and from the edge in (64
// frames); 10 to 13 diagonal bars wrapped around the cell (8 frames each).
// Reversed runs exchange the styles of each pair.
#include "kits/transitions/tkTimed.h"

class TFuseTransition : public TTimedTransitionEffect {
    Q_OBJECT
    Q_PROPERTY(int Style READ Style WRITE SetStyle)
public:
    static constexpr int StyleCount = 13;

    explicit TFuseTransition(QObject *owner = nullptr);
    ~TFuseTransition() override;

    uint16_t Style() const { return m_style; }
    void SetStyle(uint16_t style) { m_style = style; }

    void Assign(const TTransitionEffect &source) override;
    bool NeedsExactOldImage() const override { return false; }
    bool NeedsWorkBitmap() const override { return true; }
    bool DrawsInPlace() const override { return true; }
    QString Description() const override;
    QString GetEditorClassName() const override { return QStringLiteral("TFuseTransitionEditor"); }

    // The style this run draws: Style, or the random one, exchanged within
    // its pair when the run is reversed.
    int EffectiveStyle();
    // The frame count of a style: 64 for 1, 8 and 9, else 8.
    static int FramesOf(int style);
    // Paints pattern index i (1-based) of the style black on the 8 x 8 brush.
    static void PaintIndex(TBitmap &brush, int style, int i);

protected:
    void InitializeFrames(TTETransitionData &data, int &totalFrames) override;
    void ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame) override;
    void FinalizeFrames(TTETransitionData &data) override;

private:
    uint16_t m_style = 1;
    uint16_t m_randomStyle = 0; // drawn for Style 0, kept between two passes
    std::unique_ptr<TBitmap> m_brush;
};
