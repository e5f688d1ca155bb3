#pragma once
// The product's own blinds and mosaic: the new picture is revealed in place
// over the old one, a few rectangles per frame: thin strips repeated every
// CellSize pixels (side blinds open each cell from one edge, centred blinds
// from its centre line, plait blinds both ways at once) or square cells in a
// random order (the mosaic). They are built by the wipe catalogue by name and
// are not offered in the list of registered transition classes.
#include "kits/transitions/qxCellOrder.h"
#include "kits/transitions/tkTimed.h"

#include <memory>
#include <span>
#include <utility>
#include <vector>

class TBlindsWipeTransition : public TTimedTransitionEffect {
    Q_OBJECT
    Q_PROPERTY(int CellSize READ CellSize WRITE SetCellSize)
    Q_PROPERTY(int PixelSize READ PixelSize WRITE SetPixelSize)
public:
    explicit TBlindsWipeTransition(QObject *owner = nullptr);

    int CellSize() const { return m_cellSize; }
    void SetCellSize(int v) { m_cellSize = v; }
    int PixelSize() const { return m_pixelSize; }
    void SetPixelSize(int v) { m_pixelSize = v; }

    bool UsesOldImage() const override { return false; }
    bool NeedsExactOldImage() const override { return false; }
    void Assign(const TTransitionEffect &source) override;

protected:
    // A size of 0 or less would divide by zero: it counts as 1.
    int Cell() const { return std::max(1, m_cellSize); }
    int Pixel() const { return std::max(1, m_pixelSize); }
    // Copies the new picture's rectangle (right and bottom excluded) to the
    // frame canvas and adds it to UpdateRect.
    void CopyNewRect(TTETransitionData &data, int left, int top, int right, int bottom);
    // The same for many rectangles inside the area, in one pass over the
    // canvas.
    void CopyNewRects(TTETransitionData &data, std::span<const TRect> rects);
    void BeginFrame() { m_update = TRect(); }
    void EndFrame() { SetUpdateRect(m_update); }

    int m_frameCount = 0;

private:
    int m_cellSize = 16;
    int m_pixelSize = 1;
    TRect m_update;
};

class TSideBlindsWipeTransition : public TBlindsWipeTransition {
    Q_OBJECT
public:
    explicit TSideBlindsWipeTransition(QObject *owner = nullptr);
    QString Description() const override { return QStringLiteral("Side blinds wipe"); }

protected:
    void InitializeFrames(TTETransitionData &data, int &totalFrames) override;
    void ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame) override;
};

class TCenteredBlindsWipeTransition : public TBlindsWipeTransition {
    Q_OBJECT
public:
    explicit TCenteredBlindsWipeTransition(QObject *owner = nullptr);
    QString Description() const override { return QStringLiteral("Centered blinds wipe"); }

protected:
    void InitializeFrames(TTETransitionData &data, int &totalFrames) override;
    void ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame) override;
};

class TPlaitBlindsWipeTransition : public TBlindsWipeTransition {
    Q_OBJECT
public:
    explicit TPlaitBlindsWipeTransition(QObject *owner = nullptr);
    QString Description() const override { return QStringLiteral("Plait blinds wipe"); }

protected:
    void InitializeFrames(TTETransitionData &data, int &totalFrames) override;
    void ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame) override;
};

class TRandomMosaicTransition : public TBlindsWipeTransition {
    Q_OBJECT
public:
    explicit TRandomMosaicTransition(QObject *owner = nullptr);
    QString Description() const override { return QStringLiteral("Random mosaic wipe"); }

    // The cells of the current run in the order they appear, as (column,
    // row) (see CellOrder::TRandomInsertOrder).
    size_t CellCount() const { return m_order ? m_order->Count() : 0; }
    std::pair<int, int> CellAt(size_t index);

protected:
    void InitializeFrames(TTETransitionData &data, int &totalFrames) override;
    void ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame) override;
    void FinalizeFrames(TTETransitionData &data) override;

private:
    std::unique_ptr<CellOrder::TRandomInsertOrder> m_order;
    std::vector<TRect> m_frameCells; // kept from frame to frame
    int m_rows = 1;
};
