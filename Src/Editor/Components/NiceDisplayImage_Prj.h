#pragma once
// TNiceImageDisplay: one 32-bit picture shown zoomed by a floating-point
// factor, with shrink-to-fit and enlarge-to-fit, a tiled mode, Lanczos or
// nearest-neighbour resampling and a rubber-band zoom. It draws only the
// visible part: that part is cut out of the picture and scaled to its screen
// size once per layout, zoom or scroll end, and every paint copies it.
//
// The display is a scroll area whose scroll ranges stand for the zoomed
// picture's paint surface (PaintWidth x PaintHeight): no widget of the zoomed
// size exists, since a far zoom passes the largest widget Qt can make. A
// scroll has ended when the slider is released, after a step or page action,
// or when the wheel has been quiet for 150 ms: the view is then centred on
// the new position and rendered again.
#include "Src/Editor/Components/NiceDisplayLayout_Prj.h"
#include "kits/bitmap32/Defs_Prj.h"
#include "platform/graphics/Palette.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <functional>
#include <memory>

class QTimer;
class TBitmap;

class TNiceImageDisplay : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TNiceImageDisplay(QWidget *parent = nullptr);
    ~TNiceImageDisplay() override;

    // A copy of bitmap becomes the picture (an empty one: the message picture
    // "Error: the image is empty - width is 0 and/or height is 0"); with
    // centre the view's centre is the picture's middle, else its top left.
    // The zoom stays. Tile must be off.
    void SetImage(const TBitmap32 &bitmap, bool centre);
    // The same, taking the bitmap over (no copy of a large picture).
    void SetImage(std::unique_ptr<TInBitmap> bitmap, bool centre);
    void SetBitmap(const TBitmap &bitmap, bool centre);
    // The untiled picture while tiled, else the picture; none before SetImage.
    const TInBitmap *GetImage() const;
    // Hands the picture over (untiled) and shows none: for an owner that
    // makes a new picture of it and shows that, with no copy of a large one.
    std::unique_ptr<TInBitmap> TakeImage();

    void ZoomIn();
    void ZoomOut();
    void ZoomNormal();
    double Zoom() const { return m_layout.Zoom; }

    bool ShrinkToFit() const { return m_layout.ShrinkToFit; }
    bool EnlargeToFit() const { return m_layout.EnlargeToFit; }
    bool QualityEnhancement() const { return m_quality; }
    bool Tile() const { return m_tile; }
    bool TileCentered() const { return m_tileCentered; }
    void SetShrinkToFit(bool on);
    void SetEnlargeToFit(bool on);
    void SetQualityEnhancement(bool on);
    void SetTile(bool on);
    void SetTileCentered(bool on);
    // The palette the visible part is mapped to on 8-bit displays (empty:
    // a palette of its own).
    void SetPalette(const TPalette &palette) { m_palette = palette; }

    // The next drag selects a rectangle to zoom into; the cross cursor shows.
    void StartZoomRect();
    // Leaves rubber-band mode (the owner's business once a band was applied).
    void EndZoomRect();
    bool RubberBandMode() const { return m_rubberBandMode; }

    // The display may lay itself out from now on: shown and laid out.
    void Activate();
    bool Activated() const { return m_activated; }

    // Lays out (when asked) and renders the visible part again.
    void UpdateView(bool layout);

    // A scroll ended at the scroll bars' positions: the view is centred
    // there and rendered again.
    void HorzScrollEnded();
    void VertScrollEnded();

    // The layout as it stands (zoom, centre, destination, visible part).
    const TNiceDisplayLayout &Layout() const { return m_layout; }
    // The visible part at its screen size once rendered, else none.
    const TBitmap32 *Rendered() const { return m_renderReady ? m_rendered.get() : nullptr; }
    // How often the visible part was rendered.
    int RenderCount() const { return m_renderCount; }

    // The rubber band ended without an area (the zoom is unchanged and
    // rubber-band mode stays on) / a rubber-band zoom was applied.
    std::function<void()> OnZoomRectEmpty;
    std::function<void()> OnZoomRectDone;
    // The picture's click, double click and mouse press outside rubber-band
    // mode.
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void(QMouseEvent *event)> OnMouseDown;

    // The text shown for an empty picture.
    static QString EmptyImageText();
    // The text shown when the visible part cannot be made.
    static QString OutOfResourcesText(const QString &systemMessage);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RunLayout();
    void Render();
    void Retile();
    void SyncScrollBars();
    void ScrollEnded(Qt::Orientation orientation);
    void InvalidateBand();
    // The message picture for the visible part.
    void RenderMessage(const QString &text);

    TNiceDisplayLayout m_layout;
    std::unique_ptr<TInBitmap> m_image;
    std::unique_ptr<TInBitmap> m_tileOriginal;
    std::unique_ptr<TBitmap32> m_rendered;
    std::unique_ptr<TBitmap> m_rendered8;
    bool m_renderReady = false;
    int m_renderCount = 0;
    bool m_quality = false;
    bool m_tile = false;
    bool m_tileCentered = true;
    bool m_activated = false;
    bool m_rubberBandMode = false;
    bool m_bandDragging = false;
    QPoint m_bandStart, m_bandEnd;
    QCursor m_savedCursor;
    TPalette m_palette;
    // Set while the layout moves the scroll bars, which is no user scroll.
    bool m_placing = false;
    bool m_pressed = false;
    QTimer *m_wheelQuiet = nullptr;
};
