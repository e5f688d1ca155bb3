/*
 * Runs the alpha blend on the timed transition base. InitializeFrames chooses 16 or 64 frames,
 * makes a dither brush when the data is not high colour, and puts the old picture into the work
 * bitmap. Each ExecuteFrame blends that frame's level into the work bitmap and marks the whole
 * area for update; FinalizeFrames frees the brush.
 */
#include "kits/transitions/tkBlend.h"

#include "kits/transitions/tkBlndWk.h"
#include "kits/transitions/tkRenderDisplay.h"

TBlendTransition::TBlendTransition(QObject *owner) : TTimedTransitionEffect(owner) {}

TBlendTransition::~TBlendTransition() = default;

bool TBlendTransition::DrawsInPlace() const { return !IsHighColorDisplay(); }

QString TBlendTransition::Description() const { return QStringLiteral("Alpha blend"); }

namespace {

bool IsSixteenBit(TPixelFormat f) { return f == pf15bit || f == pf16bit; }

}

void TBlendTransition::InitializeFrames(TTETransitionData &data, int &totalFrames)
{
    totalFrames = IsSixteenBit(data.PixelFormat) ? 16 : 64;
    if (!data.HighColor) m_brush = BlendWorkers::CreateDitherBrush();
    // The work bitmap must start as the old picture: the blend keeps the destination where new and
    // old words are equal, and the dither path mixes the new picture over it.
    if (data.WorkBitmap && data.OldBitmap && data.WorkBitmap != data.OldBitmap)
        data.WorkBitmap->Canvas().BitBlt(0, 0, data.Width, data.Height, data.OldBitmap->Surface(), 0, 0, SRCCOPY);
}

void TBlendTransition::ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame)
{
    TTimedTransitionEffect::ExecuteFrame(data, currentFrame, step, totalFrames, previousFrame);
    if (!data.WorkBitmap || !data.NewBitmap || !data.OldBitmap) return;
    // Sixteen-bit frames step by four, so frame 3 blends at level 12.
    const int level = IsSixteenBit(data.PixelFormat) ? 4 * currentFrame : currentFrame;
    BlendWorkers::BlendBitmaps(*data.WorkBitmap, *data.NewBitmap, *data.OldBitmap, level, data.PixelFormat, m_brush.get());
    SetUpdateRect(TRect(0, 0, data.Width, data.Height));
}

void TBlendTransition::FinalizeFrames(TTETransitionData &) { m_brush.reset(); }
