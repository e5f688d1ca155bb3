/*
 * Slides the old picture out and the new one in by scrolling the canvas step pixels per frame and
 * painting the strip that the scroll uncovers from the new bitmap. InitializeFrames sets the frame
 * count and the starting source offset. ExecuteFrame then scrolls, copies the strip and moves the
 * offset, in that order.
 */
#include "kits/transitions/tkPush.h"

#include "kits/transitions/tkRenderScreen.h"
#include "platform/graphics/Canvas.h"

TPushTransition::TPushTransition(QObject *owner) : TTimedTransitionEffect(owner)
{
    SetAllowedDirections(DirectionBit(tedRight) | DirectionBit(tedLeft) | DirectionBit(tedDown) | DirectionBit(tedUp));
    SetDirection(tedDown);
}

bool TPushTransition::NeedsWorkBitmap() const { return Control() && IsAreaObscured(Control(), ScreenRect()); }

void TPushTransition::InitializeFrames(TTETransitionData &data, int &totalFrames)
{
    m_dx = m_dy = m_sourceX = m_sourceY = 0;
    switch (EffectiveDirection()) {
    // There is one frame per pixel of travel, so width 100 gives 100 frames. For right and down,
    // the source starts at the far edge and is lowered before each copy: with width 100 and step
    // 3, the first left strip gets columns 97 to 99.
    case tedRight: totalFrames = data.Width; m_sourceX = data.Width; break;
    case tedLeft: totalFrames = data.Width; break;
    case tedUp: totalFrames = data.Height; break;
    default: totalFrames = data.Height; m_sourceY = data.Height; break;
    }
    // The scroll then starts from the old picture whenever the work bitmap is a separate one.
    if (data.WorkBitmap && data.OldBitmap && data.WorkBitmap != data.OldBitmap)
        data.WorkBitmap->Canvas().BitBlt(0, 0, data.Width, data.Height, data.OldBitmap->Surface(), 0, 0, SRCCOPY);
}

void TPushTransition::ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame)
{
    TTimedTransitionEffect::ExecuteFrame(data, currentFrame, step, totalFrames, previousFrame);
    const TTEEffectDirection d = EffectiveDirection();
    m_dx = m_dy = 0;
    switch (d) {
    case tedRight: m_dx = step; m_sourceX -= step; break;
    case tedLeft: m_dx = -step; break;
    case tedUp: m_dy = -step; break;
    default: m_dy = step; m_sourceY -= step; break;
    }
    const TRect area(0, 0, data.Width, data.Height);
    TCanvas &canvas = data.Canvas();
    const TRect uncovered = canvas.ScrollDC(m_dx, m_dy, area, area);
    if (data.NewBitmap && !uncovered.IsEmpty())
        canvas.BitBlt(uncovered.Left, uncovered.Top, uncovered.Width(), uncovered.Height(), data.NewBitmap->Surface(),
                      m_sourceX, m_sourceY, SRCCOPY);
    SetUpdateRect(area);
    // For left and up, the source moves after the copy: with step 3, the first right strip takes
    // columns 0 to 2 and the next takes 3 to 5.
    if (d == tedLeft)
        m_sourceX += step;
    else if (d == tedUp)
        m_sourceY += step;
}
