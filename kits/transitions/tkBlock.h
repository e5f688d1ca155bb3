#pragma once
// Blocks: the area is divided into a grid and the new picture comes in one
// cell per frame, in one of four orders. Style 1 a random mosaic; style 2
// sweeps (sub-styles 1 to 8: rows from the top, each left to right, and its
// reverse; rows from the bottom, each left to right, and its reverse;
// columns from the left, each top to bottom, and its reverse; columns from
// the right, each top to bottom, and its reverse); style 3 snakes (over rows
// from the top and its reverse, over columns from the left and its
// reverse); style 4 spirals (clockwise inward from the top-left cell and its
// reverse, counter-clockwise inward from the top-right cell and its
// reverse). With Puzzle every cell is a jigsaw piece whose knobs reach into
// its neighbours.
//
// The grid: Cols columns, or as many as make cells about BlockWidth wide
// (setting one of the pair resets the other; values of 0 or less count as
// 1); likewise Rows and BlockHeight. Puzzle cells are at least 15 pixels
// wide and high. A frame that adds one plain cell copies it straight to the
// overlay (and to the work bitmap, so that a later frame's copy of a band
// does not show it old again).
#include "kits/transitions/tkMasked.h"

#include <array>
#include <vector>

class TBlockTransition : public TMaskedTransition {
    Q_OBJECT
    Q_PROPERTY(int BlockWidth READ BlockWidth WRITE SetBlockWidth)
    Q_PROPERTY(int BlockHeight READ BlockHeight WRITE SetBlockHeight)
    Q_PROPERTY(int Cols READ Cols WRITE SetCols)
    Q_PROPERTY(int Rows READ Rows WRITE SetRows)
    Q_PROPERTY(bool Puzzle READ Puzzle WRITE SetPuzzle)
public:
    explicit TBlockTransition(QObject *owner = nullptr);
    ~TBlockTransition() override;

    int BlockWidth() const { return m_blockWidth; }
    void SetBlockWidth(int v);
    int BlockHeight() const { return m_blockHeight; }
    void SetBlockHeight(int v);
    int Cols() const { return m_cols; }
    void SetCols(int v);
    int Rows() const { return m_rows; }
    void SetRows(int v);
    bool Puzzle() const { return m_puzzle; }
    void SetPuzzle(bool v) { m_puzzle = v; }

    void Assign(const TTransitionEffect &source) override;
    QString Description() const override;
    QString GetEditorClassName() const override { return QStringLiteral("TBlockTransitionEditor"); }
    uint16_t GetReversedSubStyle(uint16_t style, uint16_t subStyle) const override;
    uint16_t GetSubStyleCount(uint16_t style) const override;

    // --- The grid of the current run (set up by InitializeFrames).
    int GridCols() const { return m_c; }
    int GridRows() const { return m_r; }
    int KnobSize() const { return m_knob; }
    // Cell (col, row), both from 1, in pixels of the area; with usePuzzle
    // and Puzzle set, widened by the knobs that reach into the neighbours.
    TRect GetBlockRect(int row, int col, bool usePuzzle) const;
    // The cell (col, row) revealed as the n-th (from 1) by the effective
    // style and sub-style.
    TPoint CellOf(int n);

protected:
    void InitializeFrames(TTETransitionData &data, int &totalFrames) override;
    void ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame) override;
    void FinalizeFrames(TTETransitionData &data) override;
    void PaintMask(TBitmap &mask, int currentFrame, int step, int totalFrames, int previousFrame, TTETransitionData &data,
                   bool &positive) override;

private:
    TPoint CellOfSubStyle(int style, int subStyle, int n) const;
    void BuildPieces();
    void PaintCell(TBitmap &mask, int col, int row);

    int m_blockWidth = 50;
    int m_blockHeight = 50;
    int m_cols = 0;
    int m_rows = 0;
    bool m_puzzle = false;

    // Per run.
    int m_w = 0, m_h = 0, m_c = 0, m_r = 0, m_knob = 0;
    bool m_onePixel = false;
    std::vector<int> m_colOrder, m_rowOrder; // style 1: permutations of 1..C and 1..R
    long long m_cycle = 1;                   // style 1: lcm(C, R)
    std::vector<TPoint> m_spiral;            // style 4: the clockwise inward spiral from the top-left
    std::array<std::unique_ptr<TBitmap>, 4> m_vertical, m_horizontal; // puzzle pieces by cell size
};
