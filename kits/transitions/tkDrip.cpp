/*
 * Runs the drip as a timed transition that draws onto the target canvas each frame. m_band moves
 * from the starting edge by step pixels per frame and is copied from the new picture. m_remaining,
 * the part not yet reached, is filled with one line of the band stretched across it. Vertical
 * drips copy that line with memcpy through row pointers gathered in InitializeFrames and dropped
 * in FinalizeFrames, as long as the work and new bitmaps exist; any other case uses StretchBlt.
 * Band and remaining part together form the update rect.
 */
#include "kits/transitions/tkDrip.h"

#include "platform/graphics/Canvas.h"

#include <cstring>

TDripTransition::TDripTransition(QObject *owner) : TTimedTransitionEffect(owner)
{
    // All four directions are allowed, with tedLeft as the default.
    SetAllowedDirections(DirectionBit(tedRight) | DirectionBit(tedLeft) | DirectionBit(tedDown) | DirectionBit(tedUp));
    SetDirection(tedLeft);
}

bool TDripTransition::NeedsWorkBitmap() const
{
    // Only vertical drips copy raw rows, and those rows are in the work bitmap.
    const TTEEffectDirection d = EffectiveDirection();
    return d == tedDown || d == tedUp;
}

void TDripTransition::InitializeFrames(TTETransitionData &data, int &totalFrames)
{
    const int w = data.Width, h = data.Height;
    // Sets the stretch mode the StretchBlt calls in ExecuteFrame use.
    data.Canvas().SetStretchBltMode(COLORONCOLOR);
    switch (EffectiveDirection()) {
    // The band starts as an empty rect on the starting edge, for example (100, 0, 100, h) for
    // tedRight with w = 100. The frame count is the width or height it has to cross.
    case tedRight: totalFrames = w; m_band = TRect(w, 0, w, h); break;
    case tedDown: totalFrames = h; m_band = TRect(0, h, w, h); break;
    case tedUp: totalFrames = h; m_band = TRect(0, 0, w, 0); break;
    default: totalFrames = w; m_band = TRect(0, 0, 0, h); break;
    }
    m_remaining = TRect(0, 0, w, h);
    m_workRows.clear();
    m_newRows.clear();
    // Without either bitmap no rows are gathered and vertical drips fall back to StretchBlt.
    if (NeedsWorkBitmap() && data.WorkBitmap && data.NewBitmap) {
        m_workRows.reserve(h);
        m_newRows.reserve(h);
        for (int y = 0; y < h; ++y) {
            m_workRows.push_back(data.WorkBitmap->ScanLine(y));
            m_newRows.push_back(static_cast<const TBitmap *>(data.NewBitmap)->ScanLine(y));
        }
    }
}

void TDripTransition::ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame)
{
    TTimedTransitionEffect::ExecuteFrame(data, currentFrame, step, totalFrames, previousFrame);
    const TTEEffectDirection d = EffectiveDirection();
    TRect line;
    switch (d) {
    case tedRight:
        // The new band starts where the old one ended and extends step pixels. For tedLeft with
        // step 3 after (0, 0, 5, h), it becomes (5, 0, 8, h) and the remaining part starts at 8.
        m_band.Right = m_band.Left;
        m_band.Left -= step;
        m_remaining.Right = m_band.Left;
        line = TRect(m_band.Left, m_band.Top, m_band.Left + 1, m_band.Bottom);
        break;
    case tedDown:
        m_band.Bottom = m_band.Top;
        m_band.Top -= step;
        m_remaining.Bottom = m_band.Top;
        line = TRect(m_band.Left, m_band.Top, m_band.Right, m_band.Top + 1);
        break;
    case tedUp:
        m_band.Top = m_band.Bottom;
        m_band.Bottom += step;
        m_remaining.Top = m_band.Bottom;
        line = TRect(m_band.Left, m_band.Top, m_band.Right, m_band.Top + 1);
        break;
    default:
        m_band.Left = m_band.Right;
        m_band.Right += step;
        m_remaining.Left = m_band.Right;
        line = TRect(m_band.Left, m_band.Top, m_band.Left + 1, m_band.Bottom);
        break;
    }
    // With no new bitmap the band still advances, but nothing is drawn and the update rect is left
    // as it was.
    if (!data.NewBitmap)
        return;
    TCanvas &canvas = data.Canvas();
    canvas.BitBlt(m_band.Left, m_band.Top, m_band.Width(), m_band.Height(), data.NewBitmap->Surface(), m_band.Left,
                  m_band.Top, SRCCOPY);
    TRect update = m_band;
    // Once the remaining part is empty, only the band is copied and updated.
    if (!m_remaining.IsEmpty()) {
        const bool vertical = d == tedDown || d == tedUp;
        // The line's row must lie inside the picture before its row pointer is used.
        if (vertical && !m_workRows.empty() && line.Top >= 0 && line.Top < data.Height) {
            // One raw copy of the drip row per remaining row.
            const size_t bytes = size_t(std::min(data.WorkBitmap->RowBytes(), data.NewBitmap->RowBytes()));
            for (int y = std::max(0, m_remaining.Top); y < std::min(data.Height, m_remaining.Bottom); ++y)
                std::memcpy(m_workRows[y], m_newRows[line.Top], bytes);
        } else {
            // The one-pixel line is stretched over the whole remaining part.
            canvas.StretchBlt(m_remaining.Left, m_remaining.Top, m_remaining.Width(), m_remaining.Height(),
                              data.NewBitmap->Surface(), line.Left, line.Top, line.Width(), line.Height(), SRCCOPY);
        }
        UnionRect(update, update, m_remaining);
    }
    SetUpdateRect(update);
}

void TDripTransition::FinalizeFrames(TTETransitionData &data)
{
    // The row pointers are dropped before the base class finalizes, so none outlives the run.
    m_workRows.clear();
    m_newRows.clear();
    TTimedTransitionEffect::FinalizeFrames(data);
}
