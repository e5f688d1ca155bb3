/*
 * Runs a grid-of-cells reveal on top of the masked transition. InitializeFrames sizes the grid
 * from the area and the properties and sets one frame per cell. It also prepares the effective
 * style's order data (random permutations and their cycle, or the spiral) and, for puzzles, the
 * piece bitmaps. For each frame, CellOf turns the frame number into a cell and GetBlockRect turns
 * the cell into pixels. ExecuteFrame picks the mode: through the mask, which PaintMask fills with
 * the frame's cells or pieces and which is cleared after each frame, or direct, copying one plain
 * cell to the window and the work bitmap. FinalizeFrames drops the per-run data and restores mask
 * mode.
 */
#include "kits/transitions/tkBlock.h"

#include "platform/base/Numbers.h"
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <cstring>
#include <numeric>

TBlockTransition::TBlockTransition(QObject *owner) : TMaskedTransition(owner) { SetStyleCount(4); }

TBlockTransition::~TBlockTransition() = default;

QString TBlockTransition::Description() const { return QStringLiteral("Blocks"); }

// Of each pair only one is in force: setting one resets the other.
void TBlockTransition::SetBlockWidth(int v)
{
    if (v == m_blockWidth) return;
    // Values of 0 or less are stored as 1; zeroing the count lets CountAlong use this block size.
    m_blockWidth = std::max(v, 1);
    m_cols = 0;
}

void TBlockTransition::SetBlockHeight(int v)
{
    if (v == m_blockHeight) return;
    m_blockHeight = std::max(v, 1);
    m_rows = 0;
}

void TBlockTransition::SetCols(int v)
{
    if (v == m_cols) return;
    // CountAlong reads a nonzero count first, so from here on the count decides the grid and the
    // block width is ignored.
    m_cols = std::max(v, 1);
    m_blockWidth = 0;
}

void TBlockTransition::SetRows(int v)
{
    if (v == m_rows) return;
    m_rows = std::max(v, 1);
    m_blockHeight = 0;
}

void TBlockTransition::Assign(const TTransitionEffect &source)
{
    TMaskedTransition::Assign(source);
    const auto *b = qobject_cast<const TBlockTransition *>(&source);
    if (!b) return;
    // Going through the setters keeps the one-of-a-pair rule: whichever of each of the source's
    // pairs is nonzero is set here, zeroing its partner.
    m_puzzle = b->m_puzzle;
    if (b->m_rows != 0) SetRows(b->m_rows);
    else SetBlockHeight(b->m_blockHeight);
    if (b->m_cols != 0) SetCols(b->m_cols);
    else SetBlockWidth(b->m_blockWidth);
}

uint16_t TBlockTransition::GetSubStyleCount(uint16_t style) const
{
    // Style 2 has eight sub-styles and styles 3 and 4 have four, all in odd/even pairs; style 0
    // has none and any other style one.
    switch (style) {
    case 0: return 0;
    case 2: return 8;
    case 3:
    case 4: return 4;
    default: return 1;
    }
}

uint16_t TBlockTransition::GetReversedSubStyle(uint16_t style, uint16_t subStyle) const
{
    const int count = style == 2 ? 8 : (style == 3 || style == 4) ? 4 : 0;
    if (subStyle < 1 || subStyle > count) return subStyle;
    // Pairs each odd sub-style with the next even one: for style 2, 5 gives 6 and 6 gives 5;
    // values outside the style's range come back unchanged.
    return subStyle % 2 == 1 ? subStyle + 1 : subStyle - 1;
}

namespace {

int RoundDiv(double a, double b) { return static_cast<int>(Numbers::Round(a / b)); }

// The grid's count along one side.
int CountAlong(int length, int count, int block, bool puzzle)
{
    // A nonzero count is used as given; otherwise the length over the block size, rounded, so 640
    // / 50 = 12.8 gives 13; with neither, one cell per pixel.
    int n = count != 0 ? count : (block > 0 ? RoundDiv(length, block) : length);
    n = std::max(n, 1);
    // Puzzle cells are at least 15 pixels long; a side shorter than that
    // still has one cell.
    if (puzzle && length / n < 15) n = std::max(length / 15, 1);
    // Never more cells than pixels, and one cell for an empty side.
    return std::min(n, std::max(length, 1));
}

std::vector<int> RandomOrder(int n)
{
    // Slot value 0 marks a free slot; each k from 1 to n goes into a randomly drawn free one, so
    // the result is a permutation of 1..n.
    std::vector<int> order(static_cast<size_t>(n), 0);
    for (int k = 1; k <= n; ++k) {
        int slot;
        do {
            slot = Rng::Random(n);
        } while (order[static_cast<size_t>(slot)] != 0);
        order[static_cast<size_t>(slot)] = k;
    }
    return order;
}

// The clockwise inward spiral over a C x R grid from its top-left cell.
std::vector<TPoint> Spiral(int c, int r)
{
    std::vector<TPoint> cells;
    cells.reserve(static_cast<size_t>(c) * static_cast<size_t>(r));
    int left = 1, right = c, top = 1, bottom = r;
    // Each pass walks the top row, right column, bottom row and left column of the remaining band
    // and shrinks it; the two checks stop a band one row or column thick from being walked twice.
    // For 3 x 2: (1,1) (2,1) (3,1) (3,2) (2,2) (1,2).
    while (left <= right && top <= bottom) {
        for (int x = left; x <= right; ++x) cells.emplace_back(x, top);
        ++top;
        for (int y = top; y <= bottom; ++y) cells.emplace_back(right, y);
        --right;
        if (top <= bottom) {
            for (int x = right; x >= left; --x) cells.emplace_back(x, bottom);
            --bottom;
        }
        if (left <= right) {
            for (int y = bottom; y >= top; --y) cells.emplace_back(left, y);
            ++left;
        }
    }
    return cells;
}

}

void TBlockTransition::InitializeFrames(TTETransitionData &data, int &totalFrames)
{
    TMaskedTransition::InitializeFrames(data, totalFrames);
    m_w = data.Width;
    m_h = data.Height;
    m_c = CountAlong(m_w, m_cols, m_blockWidth, m_puzzle);
    m_r = CountAlong(m_h, m_rows, m_blockHeight, m_puzzle);
    // With every cell one pixel, puzzle shapes are skipped and cells are painted as single pixels.
    m_onePixel = m_c == m_w && m_r == m_h;
    // One cell per frame; no frames for an empty area.
    totalFrames = m_w > 0 && m_h > 0 ? m_c * m_r : 0;
    const int style = EffectiveStyle();
    if (style == 1) {
        Rng::Randomize();
        m_colOrder = RandomOrder(m_c);
        m_rowOrder = RandomOrder(m_r);
        // The permutations pick each cell's column and row; the lcm is the span after which
        // CellOfSubStyle moves to the next diagonal.
        m_cycle = std::lcm(static_cast<long long>(m_c), static_cast<long long>(m_r));
    }
    if (style == 4) m_spiral = Spiral(m_c, m_r);
    m_knob = 0;
    if (m_puzzle && !m_onePixel) {
        const int cw = m_w / m_c, ch = m_h / m_r;
        // The knob is the shorter truncated cell side over 3.5, rounded: 40 x 30 cells give 30 /
        // 3.5 = 8.57, so 9.
        m_knob = static_cast<int>(Numbers::Round((cw <= ch ? cw : ch) / 3.5));
        BuildPieces();
    }
}

void TBlockTransition::FinalizeFrames(TTETransitionData &data)
{
    for (auto &p : m_vertical) p.reset();
    for (auto &p : m_horizontal) p.reset();
    m_colOrder.clear();
    m_rowOrder.clear();
    m_spiral.clear();
    // The direct mode belongs to this run's frames only.
    SetFlushFrames(true);
    TMaskedTransition::FinalizeFrames(data);
}

TRect TBlockTransition::GetBlockRect(int row, int col, bool usePuzzle) const
{
    if (m_c <= 0 || m_r <= 0) return TRect();
    // Edges are rounded multiples of the fractional cell size, with the outer edges pinned to the
    // area, so cells tile it without gap or overlap: a width of 100 in 3 columns puts column 2
    // from 33 to 67.
    const double cw = static_cast<double>(m_w) / m_c, ch = static_cast<double>(m_h) / m_r;
    TRect r;
    r.Left = col == 1 ? 0 : static_cast<int>(Numbers::Round(cw * (col - 1)));
    r.Right = col == m_c ? m_w : static_cast<int>(Numbers::Round(cw * col));
    r.Top = row == 1 ? 0 : static_cast<int>(Numbers::Round(ch * (row - 1)));
    r.Bottom = row == m_r ? m_h : static_cast<int>(Numbers::Round(ch * row));
    if (usePuzzle && m_puzzle) {
        // Cells with odd row + col take knobs left and right and widen sideways; the others widen
        // up and down; no side on the area's border widens.
        if ((row + col) % 2 == 1) {
            if (col != 1) r.Left -= m_knob;
            if (col != m_c) r.Right += m_knob;
        } else {
            if (row != 1) r.Top -= m_knob;
            if (row != m_r) r.Bottom += m_knob;
        }
    }
    return r;
}

TPoint TBlockTransition::CellOf(int n) { return CellOfSubStyle(EffectiveStyle(), EffectiveSubStyle(), n); }

TPoint TBlockTransition::CellOfSubStyle(int style, int subStyle, int n) const
{
    const int C = m_c, R = m_r, T = C * R;
    // An empty grid, an out-of-range n and an unknown sub-style all fall back to cell (1, 1).
    if (C <= 0 || R <= 0 || n < 1 || n > T) return TPoint(1, 1);
    // A reverse sub-style takes the cell of its partner from the other end.
    const bool reverse = (style == 2 || style == 3 || style == 4) && subStyle % 2 == 0 && subStyle <= (style == 2 ? 8 : 4);
    if (reverse) {
        --subStyle;
        // E.g. with 12 cells, frame 1 of sub-style 2 is frame 12 of sub-style 1.
        n = T - n + 1;
    }
    const int i = n - 1;
    switch (style) {
    case 1: {
        if (m_colOrder.empty() || m_rowOrder.empty()) return TPoint(1, 1);
        // Step to the next diagonal after each whole cycle, so that every
        // cell comes once.
        const long long rotation = static_cast<long long>(i) / m_cycle;
        // Within one cycle of lcm(C, R) indices the pairs (i mod C, i mod R) all differ, and the
        // rotation moves the column onto another diagonal. For 2 x 2: (0,0), (1,1), then rotated
        // (1,0), (0,1).
        return TPoint(m_colOrder[static_cast<size_t>((i + rotation) % C)], m_rowOrder[static_cast<size_t>(i % R)]);
    }
    case 2:
        switch (subStyle) {
        // For C = 4 and R = 3, n = 2 gives (2, 1) in sub-style 1 and (2, 3) in sub-style 3.
        case 1: return TPoint(i % C + 1, i / C + 1);
        case 3: return TPoint(i % C + 1, R - i / C);
        case 5: return TPoint(i / R + 1, i % R + 1);
        case 7: return TPoint(C - i / R, i % R + 1);
        default: break;
        }
        break;
    case 3:
        if (subStyle == 1) {
            const int row = i / C + 1;
            // Odd rows run left to right and even rows back: with C = 4, i = 5 is row 2, column 4
            // - 1 = 3.
            return TPoint(row % 2 == 1 ? i % C + 1 : C - i % C, row);
        }
        if (subStyle == 3) {
            const int col = i / R + 1;
            return TPoint(col, col % 2 == 1 ? i % R + 1 : R - i % R);
        }
        break;
    case 4:
        // A spiral built for another grid size, or none, is not used.
        if (m_spiral.size() != static_cast<size_t>(T)) break;
        if (subStyle == 1) return m_spiral[static_cast<size_t>(i)];
        // Counter-clockwise from the top-right: the mirror image.
        if (subStyle == 3) return TPoint(C - m_spiral[static_cast<size_t>(i)].X + 1, m_spiral[static_cast<size_t>(i)].Y);
        break;
    default: break;
    }
    return TPoint(1, 1);
}

void TBlockTransition::BuildPieces()
{
    // Pieces are sized on the truncated cell size, with knob bands added around it.
    const int w = m_w / m_c, h = m_h / m_r, k = m_knob;
    auto piece = [](int pw, int ph) {
        auto b = std::make_unique<TBitmap>(pw, ph, pf1bit);
        // Every row starts at 0 before the shapes are drawn.
        for (int y = 0; y < ph; ++y) std::memset(b->ScanLine(y), 0, static_cast<size_t>(b->RowBytes()));
        return b;
    };
    auto paint = [](TCanvas &c, TColor colour) {
        c.Pen().SetColor(colour);
        c.Brush().SetColor(colour);
    };
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of i adds a column and bit 1 a row, matching the index PaintCell derives from a
        // cell one pixel wider or higher.
        const int cw = w + (i % 2), ch = h + (i / 2);
        // Knobs above and below, sockets left and right.
        {
            const int H = ch + 2 * k, x = (cw - k) / 2, y = (H - k) / 2;
            auto b = piece(cw, H);
            TCanvas &c = b->Canvas();
            paint(c, clWhite);
            c.Ellipse(x, 0, x + k, k);
            // The square under the knob's lower half joins the circle to the body at full width,
            // so the knob is rounded only on its outer side.
            c.FillRect(TRect(x, k / 2, x + k, k));
            c.FillRect(TRect(0, k, cw, ch + k));
            c.Ellipse(x, H - k, x + k, H);
            c.FillRect(TRect(x, H - k, x + k, H - k / 2));
            paint(c, clBlack);
            // Sockets are black cut-outs of the knob's shape in the body's sides, where the
            // neighbours' knobs fit.
            c.Ellipse(0, y, k, y + k);
            c.FillRect(TRect(0, y, k / 2, y + k));
            c.Ellipse(cw - k, y, cw, y + k);
            c.FillRect(TRect(cw - k / 2, y, cw, y + k));
            m_vertical[static_cast<size_t>(i)] = std::move(b);
        }
        // Knobs left and right, sockets above and below.
        {
            const int W = cw + 2 * k, x = (W - k) / 2, y = (ch - k) / 2;
            auto b = piece(W, ch);
            TCanvas &c = b->Canvas();
            paint(c, clWhite);
            c.Ellipse(0, y, k, y + k);
            c.FillRect(TRect(k / 2, y, k, y + k));
            c.FillRect(TRect(k, 0, W - k, ch));
            c.Ellipse(W - k, y, W, y + k);
            c.FillRect(TRect(W - k, y, W - k / 2, y + k));
            paint(c, clBlack);
            c.Ellipse(x, 0, x + k, k);
            c.FillRect(TRect(x, 0, x + k, k / 2));
            c.Ellipse(x, ch - k, x + k, ch);
            c.FillRect(TRect(x, ch - k / 2, x + k, ch));
            m_horizontal[static_cast<size_t>(i)] = std::move(b);
        }
    }
}

void TBlockTransition::PaintCell(TBitmap &mask, int col, int row)
{
    TCanvas &c = mask.Canvas();
    const TRect plain = GetBlockRect(row, col, false);
    if (!m_puzzle || m_onePixel) {
        c.FillRect(plain);
        return;
    }
    const int w = m_w / m_c, h = m_h / m_r;
    // Picks the piece bitmap of this cell's size: 1 if the cell is wider than the truncated width,
    // plus 2 if it is higher.
    const size_t size = static_cast<size_t>((plain.Width() > w ? 1 : 0) + (plain.Height() > h ? 2 : 0));
    if ((row + col) % 2 == 1) {
        const TBitmap &p = *m_horizontal[size];
        // SRCPAINT ORs the piece in, so its white adds to the mask and its black socket pixels
        // leave what is already there; it sits one knob to the left because its width includes
        // both knob bands.
        c.BitBlt(plain.Left - m_knob, plain.Top, p.Width(), p.Height(), p.Surface(), 0, 0, SRCPAINT);
        // Sockets that face the area's border are closed.
        if (row == 1) c.FillRect(TRect(plain.Left, plain.Top, plain.Right, plain.Top + m_knob));
        if (row == m_r) c.FillRect(TRect(plain.Left, plain.Bottom - m_knob, plain.Right, plain.Bottom));
    } else {
        const TBitmap &p = *m_vertical[size];
        c.BitBlt(plain.Left, plain.Top - m_knob, p.Width(), p.Height(), p.Surface(), 0, 0, SRCPAINT);
        if (col == 1) c.FillRect(TRect(plain.Left, plain.Top, plain.Left + m_knob, plain.Bottom));
        if (col == m_c) c.FillRect(TRect(plain.Right - m_knob, plain.Top, plain.Right, plain.Bottom));
    }
}

void TBlockTransition::ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame)
{
    // Direct mode is used only for one plain cell per frame; several cells per frame, or puzzle
    // shapes, go through the mask.
    SetFlushFrames(m_puzzle || step > 1);
    TMaskedTransition::ExecuteFrame(data, currentFrame, step, totalFrames, previousFrame);
    // Cleared after the base frame so that the next frame's mask holds only its own cells.
    if (FlushFrames() && Mask())
        for (int y = 0; y < Mask()->Height(); ++y) std::memset(Mask()->ScanLine(y), 0, static_cast<size_t>(Mask()->RowBytes()));
}

void TBlockTransition::PaintMask(TBitmap &mask, int currentFrame, int step, int, int, TTETransitionData &data, bool &positive)
{
    positive = true;
    if (FlushFrames()) {
        TRect update;
        // Paints every cell the step covers (step 3 at frame 10 paints cells 8, 9 and 10) and
        // unions their knob-widened rectangles into the area to update.
        for (int n = currentFrame - step + 1; n <= currentFrame; ++n) {
            const TPoint cell = CellOf(n);
            // A one-pixel cell is the pixel at (X - 1, Y - 1), since cells count from 1.
            const TRect r = m_onePixel ? TRect(cell.X - 1, cell.Y - 1, cell.X, cell.Y) : GetBlockRect(cell.Y, cell.X, true);
            if (update.IsEmpty()) update = r;
            else UnionRect(update, update, r);
            PaintCell(mask, cell.X, cell.Y);
        }
        SetUpdateRect(update);
        return;
    }
    // One plain cell: straight onto the overlay, and into the work bitmap
    // so that a later band copied from it keeps the cell new.
    const TPoint cell = CellOf(currentFrame);
    const TRect r = GetBlockRect(cell.Y, cell.X, false);
    mask.Canvas().FillRect(r);
    if (data.NewBitmap) {
        data.WindowCanvas->BitBlt(r.Left, r.Top, r.Width(), r.Height(), data.NewBitmap->Surface(), r.Left, r.Top, SRCCOPY);
        if (data.WorkBitmap && data.WorkBitmap != data.NewBitmap)
            data.WorkBitmap->Canvas().BitBlt(r.Left, r.Top, r.Width(), r.Height(), data.NewBitmap->Surface(), r.Left, r.Top, SRCCOPY);
    }
    // What the overlay shows of this frame.
    SetUpdateRect(r);
}
