/*
 * Reveals the new picture in place on the frame canvas, a few rectangles per frame. The blinds
 * copy thin strips repeated every Cell() pixels and moving Pixel() pixels a frame, while the
 * mosaic copies square cells in an order drawn once per run. Each ExecuteFrame runs the base step,
 * then gathers the bounds of everything it copies between BeginFrame and EndFrame, which become
 * the update rectangle. Copies that miss the area, or come without a new bitmap, are skipped and
 * add nothing.
 */
#include "kits/transitions/qxBlinds.h"

#include "kits/transitions/qxCellOrder.h"
#include "platform/graphics/Canvas.h"

namespace {
// Ceiling division for positive b: 10 by 4 gives 3, so a partial last cell still gets its strip.
int DivRoundUp(int a, int b) { return (a + b - 1) / b; }
// Only the four straight directions are allowed.
constexpr uint16_t kStraight = DirectionBit(tedRight) | DirectionBit(tedLeft) | DirectionBit(tedDown) | DirectionBit(tedUp);
}

TBlindsWipeTransition::TBlindsWipeTransition(QObject *owner) : TTimedTransitionEffect(owner)
{
    SetAllowedDirections(kStraight);
    SetDirection(tedRight);
}

void TBlindsWipeTransition::Assign(const TTransitionEffect &source)
{
    TTimedTransitionEffect::Assign(source);
    // Cell and pixel sizes are copied only from another blinds effect; other sources leave them as
    // they are.
    if (const auto *blinds = qobject_cast<const TBlindsWipeTransition *>(&source)) {
        m_cellSize = blinds->m_cellSize;
        m_pixelSize = blinds->m_pixelSize;
    }
}

void TBlindsWipeTransition::CopyNewRect(TTETransitionData &data, int left, int top, int right, int bottom)
{
    TRect r;
    // Clipping first means strips computed past an edge, even at negative offsets, cost nothing.
    if (!data.NewBitmap || !IntersectRect(r, TRect(left, top, right, bottom), TRect(0, 0, data.Width, data.Height)))
        return;
    data.Canvas().BitBlt(r.Left, r.Top, r.Width(), r.Height(), data.NewBitmap->Surface(), r.Left, r.Top, SRCCOPY);
    // While nothing was copied yet the union is of r with itself, so the empty starting value
    // never enters the bounds.
    UnionRect(m_update, m_update.IsEmpty() ? r : m_update, r);
}

void TBlindsWipeTransition::CopyNewRects(TTETransitionData &data, std::span<const TRect> rects)
{
    if (!data.NewBitmap || rects.empty()) return;
    data.Canvas().CopyRectsInPlace(rects, data.NewBitmap->Surface());
    // The bounds start from the first rectangle and grow to cover all of them.
    TRect bounds = rects.front();
    for (const TRect &r : rects) {
        bounds.Left = std::min(bounds.Left, r.Left);
        bounds.Top = std::min(bounds.Top, r.Top);
        bounds.Right = std::max(bounds.Right, r.Right);
        bounds.Bottom = std::max(bounds.Bottom, r.Bottom);
    }
    UnionRect(m_update, m_update.IsEmpty() ? bounds : m_update, bounds);
}

// ---------------------------------------------------------------------------

TSideBlindsWipeTransition::TSideBlindsWipeTransition(QObject *owner) : TBlindsWipeTransition(owner)
{
    SetCellSize(16);
    SetPixelSize(1);
}

void TSideBlindsWipeTransition::InitializeFrames(TTETransitionData &, int &totalFrames)
{
    // One frame per pixel step across a cell: cell 16 and pixel 1 give 16 frames, pixel 4 gives 4.
    totalFrames = m_frameCount = Cell() / Pixel();
}

void TSideBlindsWipeTransition::ExecuteFrame(TTETransitionData &data, int f, int step, int t, int previousFrame)
{
    TBlindsWipeTransition::ExecuteFrame(data, f, step, t, previousFrame);
    const int w = data.Width, h = data.Height, cell = Cell(), px = Pixel();
    // d counts forward from a cell's start and back from its end: with t 16 and px 1, frame 1
    // gives d 0 and back 14, frame 15 gives d 14 and back 0.
    const int d = (f - 1) * px, back = (t - f - 1) * px;
    BeginFrame();
    // Each strip reaches the area's far edge: stopping one pixel short would
    // leave the last row or column old for the whole run.
    switch (EffectiveDirection()) {
    case tedLeft:
        for (int g = 0; g < DivRoundUp(w, cell); ++g) CopyNewRect(data, g * cell + back, 0, g * cell + back + px, h);
        break;
    case tedDown:
        for (int g = 0; g < DivRoundUp(h, cell); ++g) CopyNewRect(data, 0, g * cell + d, w, g * cell + d + px);
        break;
    case tedUp:
        for (int g = 0; g < DivRoundUp(h, cell); ++g) CopyNewRect(data, 0, g * cell + back, w, g * cell + back + px);
        break;
    // Right, and any other effective direction, moves the strips forward along x.
    default:
        for (int g = 0; g < DivRoundUp(w, cell); ++g) CopyNewRect(data, g * cell + d, 0, g * cell + d + px, h);
        break;
    }
    EndFrame();
}

// ---------------------------------------------------------------------------

TCenteredBlindsWipeTransition::TCenteredBlindsWipeTransition(QObject *owner) : TBlindsWipeTransition(owner)
{
    SetCellSize(32);
    SetPixelSize(1);
}

void TCenteredBlindsWipeTransition::InitializeFrames(TTETransitionData &, int &totalFrames)
{
    // Half as many frames as pixel steps, since each frame opens two strips, one on either side of
    // the centre: cell 32 and pixel 1 give 16.
    totalFrames = m_frameCount = (Cell() / Pixel()) / 2;
}

void TCenteredBlindsWipeTransition::ExecuteFrame(TTETransitionData &data, int f, int step, int t, int previousFrame)
{
    TBlindsWipeTransition::ExecuteFrame(data, f, step, t, previousFrame);
    const int w = data.Width, h = data.Height, cell = Cell(), px = Pixel(), d = (f - 1) * px;
    BeginFrame();
    const TTEEffectDirection e = EffectiveDirection();
    // The horizontal directions open rows from each cell's centre line, the vertical ones columns.
    if (e == tedRight || e == tedLeft) {
        for (int g = 0; g <= (h - 1) / cell; ++g) {
            // c is the cell's centre: with cell 32 and px 1, frame 1 copies rows 15 and 16 of cell
            // 0, and frame 16 rows 0 and 31.
            const int c = g * cell + cell / 2;
            CopyNewRect(data, 0, c - d - px, w, c - d);
            CopyNewRect(data, 0, c + d, w, c + d + px);
        }
    } else {
        for (int g = 0; g <= (w - 1) / cell; ++g) {
            const int c = g * cell + cell / 2;
            CopyNewRect(data, c - d - px, 0, c - d, h);
            CopyNewRect(data, c + d, 0, c + d + px, h);
        }
    }
    EndFrame();
}

// ---------------------------------------------------------------------------

TPlaitBlindsWipeTransition::TPlaitBlindsWipeTransition(QObject *owner) : TBlindsWipeTransition(owner)
{
    SetCellSize(32);
    SetPixelSize(1);
}

void TPlaitBlindsWipeTransition::InitializeFrames(TTETransitionData &, int &totalFrames)
{
    totalFrames = m_frameCount = (Cell() / Pixel()) / 2;
}

void TPlaitBlindsWipeTransition::ExecuteFrame(TTETransitionData &data, int f, int step, int t, int previousFrame)
{
    TBlindsWipeTransition::ExecuteFrame(data, f, step, t, previousFrame);
    const int w = data.Width, h = data.Height, cell = Cell(), px = Pixel(), d = (f - 1) * px;
    BeginFrame();
    // Rows and columns open together over as many cells as the longer side holds; strips past the
    // shorter side are clipped away in CopyNewRect.
    for (int g = 0; g <= (std::max(w, h) - 1) / cell; ++g) {
        const int c = g * cell + cell / 2;
        CopyNewRect(data, 0, c - d - px, w, c - d);
        CopyNewRect(data, 0, c + d, w, c + d + px);
        CopyNewRect(data, c - d - px, 0, c - d, h);
        CopyNewRect(data, c + d, 0, c + d + px, h);
    }
    EndFrame();
}

// ---------------------------------------------------------------------------

TRandomMosaicTransition::TRandomMosaicTransition(QObject *owner) : TBlindsWipeTransition(owner)
{
    SetCellSize(4);
    SetPixelSize(0);
}

void TRandomMosaicTransition::InitializeFrames(TTETransitionData &data, int &totalFrames)
{
    const int cell = Cell();
    // Cells are counted column by column: a 10 by 6 area with cell 4 gives 3 columns and 2 rows, 6
    // cells.
    const int cols = data.Width > 0 ? DivRoundUp(data.Width, cell) : 0;
    m_rows = data.Height > 0 ? DivRoundUp(data.Height, cell) : 0;
    const uint32_t n = uint32_t(cols) * uint32_t(m_rows);
    // The mosaic always takes 50 frames, whatever the area's size.
    totalFrames = m_frameCount = 50;
    // The order comes in the parts the frames show: frame f the indices from
    // n * (f - 1) / T on.
    std::vector<uint32_t> starts(static_cast<size_t>(m_frameCount));
    // The starts use the same n * (f - 1) / T as ExecuteFrame's first index, so with t equal to
    // this count each frame asks for one part: n 120 puts frame 2's start at 2.
    for (int f = 1; f <= m_frameCount; ++f) starts[size_t(f - 1)] = uint32_t(uint64_t(n) * uint64_t(f - 1) / uint64_t(m_frameCount));
    m_order = std::make_unique<CellOrder::TRandomInsertOrder>(n, starts);
    // Raised to 1 only after the cell count is taken, so an empty area has no cells while the
    // divisions by m_rows never see 0.
    m_rows = std::max(m_rows, 1);
}

std::pair<int, int> TRandomMosaicTransition::CellAt(size_t index)
{
    // Asking for the single index orders its part first if still pending; cell k lies in column k
    // / m_rows, row k % m_rows.
    const uint32_t k = *m_order->Cells(uint32_t(index), uint32_t(index) + 1);
    return {int(k / uint32_t(m_rows)), int(k % uint32_t(m_rows))};
}

void TRandomMosaicTransition::ExecuteFrame(TTETransitionData &data, int f, int step, int t, int previousFrame)
{
    TBlindsWipeTransition::ExecuteFrame(data, f, step, t, previousFrame);
    const int n = int(CellCount()), cell = Cell();
    BeginFrame();
    // With n 120 and t 50, frame 2 takes indices 2 to 3; a frame whose slice is empty copies
    // nothing.
    const int first = int(int64_t(n) * (f - 1) / t);
    const int last = std::min(n - 1, int(int64_t(n) * f / t) - 1);
    if (first <= last && first < n) {
        const uint32_t *cells = m_order->Cells(uint32_t(first), uint32_t(last) + 1);
        const TRect area(0, 0, data.Width, data.Height);
        // Cleared, not freed, so the storage is reused from frame to frame.
        m_frameCells.clear();
        for (int k = first; k <= last; ++k) {
            const uint32_t c = cells[k - first];
            const int i = int(c / uint32_t(m_rows)), j = int(c % uint32_t(m_rows));
            TRect r;
            // Cells on the right and bottom edges are clipped, so a partial cell copies only its
            // pixels inside the area.
            if (IntersectRect(r, TRect(i * cell, j * cell, (i + 1) * cell, (j + 1) * cell), area)) m_frameCells.push_back(r);
        }
        CopyNewRects(data, m_frameCells);
    }
    EndFrame();
}

void TRandomMosaicTransition::FinalizeFrames(TTETransitionData &data)
{
    TBlindsWipeTransition::FinalizeFrames(data);
    // Destroying the order hands its large buffers back for the next one; the cell list is
    // replaced by an empty vector so its storage goes too.
    m_order.reset();
    m_frameCells = std::vector<TRect>();
}
