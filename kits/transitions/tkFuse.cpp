/*
 * Draws the fuse with an 8 x 8 monochrome brush that grows frame by frame. InitializeFrames
 * resolves the style, makes the brush and fills the work bitmap with the old picture. Each
 * ExecuteFrame blackens the brush indices of the frames since the last call and mixes the new
 * picture through the brush over the whole area. FinalizeFrames drops the brush. The brush is kept
 * between frames, so indices already painted stay black and the revealed pattern only grows.
 */
#include "kits/transitions/tkFuse.h"

#include "kits/transitions/tkBlndWk.h"

#include "platform/base/Numbers.h"
#include "platform/graphics/Canvas.h"

namespace {

// The centre spiral: 64 positions from the middle of the cell outward.
constexpr BlendWorkers::TDitherPoint kSpiral[64] = {
    {4, 3}, {4, 4}, {3, 4}, {3, 3}, {3, 2}, {4, 2}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {4, 5}, {3, 5}, {2, 5}, {2, 4}, {2, 3}, {2, 2},
    {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5}, {6, 6}, {5, 6}, {4, 6}, {3, 6}, {2, 6}, {1, 6}, {1, 5},
    {1, 4}, {1, 3}, {1, 2}, {1, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5},
    {7, 6}, {7, 7}, {6, 7}, {5, 7}, {4, 7}, {3, 7}, {2, 7}, {1, 7}, {0, 7}, {0, 6}, {0, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0},
};

void Blacken(TBitmap &brush, BlendWorkers::TDitherPoint p) { BlendWorkers::BlackenBrushPixel(brush, p.X, p.Y); }

void Line(TCanvas &c, int x1, int y1, int x2, int y2)
{
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

}

TFuseTransition::TFuseTransition(QObject *owner) : TTimedTransitionEffect(owner) {}

TFuseTransition::~TFuseTransition() = default;

QString TFuseTransition::Description() const { return QStringLiteral("Fuse"); }

void TFuseTransition::Assign(const TTransitionEffect &source)
{
    TTimedTransitionEffect::Assign(source);
    if (const auto *fuse = qobject_cast<const TFuseTransition *>(&source)) m_style = fuse->m_style;
}

int TFuseTransition::FramesOf(int style) { return style == 1 || style == 8 || style == 9 ? 64 : 8; }

int TFuseTransition::EffectiveStyle()
{
    int s = m_style;
    if (s == 0) {
        // The draw is stored so that every frame of the run, and a second pass, sees the same
        // style; adding 1 keeps the draw off 0.
        if (m_randomStyle == 0) m_randomStyle = static_cast<uint16_t>(1 + Rng::Random(StyleCount));
        s = m_randomStyle;
    }
    // Pairs 2-3, 4-5, ..., 12-13 are each other's reverse.
    if (EffectiveReversed() && s >= 2 && s <= StyleCount) s = s % 2 == 0 ? s + 1 : s - 1;
    return s;
}

void TFuseTransition::PaintIndex(TBitmap &brush, int style, int i)
{
    const int total = FramesOf(style);
    // Indices outside the style's frames paint nothing, which also keeps the table lookups below
    // inside their 64 entries.
    if (i < 1 || i > total) return;
    // The mirrored styles paint the index from the other end.
    if (style >= 3 && style <= StyleCount && style % 2 == 1) {
        --style;
        // Style 3 at index 1 of 8 paints as style 2 at index 8, which is the bottom row 7.
        i = total - i + 1;
    }
    TCanvas &c = brush.Canvas();
    c.Pen().SetColor(clBlack);
    switch (style) {
    case 1: Blacken(brush, BlendWorkers::DitherOrder[i - 1]); break;
    case 2: Line(c, 0, i - 1, 8, i - 1); break;
    case 4: Line(c, i - 1, 0, i - 1, 8); break;
    // Index i draws an L at a = i - 1: column a from row 0 to row a - 1, and row a from column a
    // to 0 (LineTo stops before its end point). Together with the earlier indices this completes
    // the (a + 1)-pixel square.
    case 6:
        if (i == 1) {
            Blacken(brush, {0, 0});
        } else {
            const int a = i - 1;
            c.MoveTo(a, 0);
            c.LineTo(a, a);
            c.LineTo(-1, a);
        }
        break;
    case 8: Blacken(brush, kSpiral[i - 1]); break;
    case 10:
        // The two lines form one diagonal wrapped around the cell. Index 1 blackens (0, 7) and (1,
        // 0) to (7, 6), which are the points with x - y = 1 modulo 8.
        Line(c, i - 8, 0, i, 8);
        Line(c, i, 0, i + 8, 8);
        break;
    case 12:
        // The same wrapping on the other diagonal covers the points with x + y = i - 1 modulo 8.
        Line(c, i + 7, 0, i - 1, 8);
        Line(c, i - 1, 0, i - 9, 8);
        break;
    default: break;
    }
}

void TFuseTransition::InitializeFrames(TTETransitionData &data, int &totalFrames)
{
    Rng::Randomize();
    m_brush = BlendWorkers::CreateDitherBrush();
    totalFrames = FramesOf(EffectiveStyle());
    // The fuse draws in place, so the work bitmap must start as the old picture; nothing is copied
    // when the two are one bitmap.
    if (data.WorkBitmap && data.OldBitmap && data.WorkBitmap != data.OldBitmap)
        data.WorkBitmap->Canvas().BitBlt(0, 0, data.Width, data.Height, data.OldBitmap->Surface(), 0, 0, SRCCOPY);
}

void TFuseTransition::ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame)
{
    TTimedTransitionEffect::ExecuteFrame(data, currentFrame, step, totalFrames, previousFrame);
    const int style = EffectiveStyle();
    // Frames the loop skipped are painted too: the pattern builds up.
    for (int i = currentFrame - step + 1; i <= currentFrame; ++i) PaintIndex(*m_brush, style, i);
    if (data.NewBitmap) BlendWorkers::PatternMix(data.Canvas(), 0, 0, data.Width, data.Height, data.NewBitmap->Surface(), *m_brush);
    SetUpdateRect(TRect(0, 0, data.Width, data.Height));
}

void TFuseTransition::FinalizeFrames(TTETransitionData &)
{
    m_brush.reset();
    // A random style drawn for the first of two passes serves the second too.
    if (GetPasses() == 1 || !CanRunFirstPass() || InSecondPass()) m_randomStyle = 0;
}
