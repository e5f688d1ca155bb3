#pragma once
// The arithmetic of the zooming picture display, apart from its widget: the
// fit tests, the layout (the zoomed picture's place on the paint surface, the
// part of the picture that is visible and the scroll positions), the zoom
// steps and the rubber-band zoom. The display feeds it the size of its box
// and the extent of a scroll bar; the probe and the tests feed it numbers.
#include <QPoint>

struct TNiceDisplayLayout {
    // --- inputs ---
    int ImageWidth = 0, ImageHeight = 0;
    // The box the picture is shown in, scroll bars included.
    int BoxWidth = 0, BoxHeight = 0;
    // The width of a vertical scroll bar (the height of a horizontal one).
    int ScrollBarExtent = 17;
    bool ShrinkToFit = false, EnlargeToFit = false;

    // --- state kept between layouts ---
    double Zoom = 1.0;
    // The zoom was made by a fit, in a box of this size: a layout in a box
    // of another size with a fit on fits the picture afresh from its own
    // size, so that the fit follows the box (a box that grew shows a shrunk
    // picture larger again).
    bool FitZoom = false;
    int FitBoxWidth = 0, FitBoxHeight = 0;
    // The picture point shown in the middle of the view, in picture pixels.
    double CentreX = 0.0, CentreY = 0.0;

    // --- results of Run ---
    int PaintWidth = 0, PaintHeight = 0;
    int DestLeft = 0, DestTop = 0, DestRight = 0, DestBottom = 0;
    int SrcLeft = 0, SrcTop = 0, SrcRight = 0, SrcBottom = 0;
    int SrcWidth = 0, SrcHeight = 0;
    int HorzPosition = 0, VertPosition = 0;

    // The zoomed size of the picture at the current zoom.
    int ZoomedWidth() const;
    int ZoomedHeight() const;
    bool FitsHorizontally() const;
    bool FitsVertically() const;
    int ViewWidth() const;
    int ViewHeight() const;

    // Lays the picture out (fitting it first when asked, which changes the
    // zoom). The picture must have a size.
    void Run();
    // Clears the results (a new picture has no layout yet).
    void Clear();

    // The zoom steps: times 1.1, times 0.9, back to 1.0. A step that would
    // make the zoomed picture vanish (below one pixel) or outgrow the
    // display's limits is not taken; false then.
    bool ZoomIn();
    bool ZoomOut();
    void ZoomNormal();
    // Whether factor is a zoom the display can show for this picture.
    bool ZoomAllowed(double factor) const;

    // A rubber band from a to b, in paint-surface co-ordinates. With an
    // area, its middle becomes the centre and the zoom grows so that the
    // band fills the view (within the limits); true. Without one nothing
    // changes; false.
    bool ZoomToBand(QPoint a, QPoint b);

    // The largest zoom, and the largest side of the zoomed picture, that the
    // display shows.
    static constexpr double MaxZoom = 256.0;
    static constexpr int MaxZoomedExtent = 1 << 30;

private:
    void Pass(bool first);
};
