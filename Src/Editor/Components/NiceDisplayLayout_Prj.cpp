/*
 * Turns picture size, zoom, box size and centre into the paint-surface size, the destination
 * rectangle on it, the source rectangle in the picture and the scroll positions. Run makes one
 * pass; when shrink- or enlarge-to-fit changes the zoom it records the box fitted and runs a
 * second pass that does not fit again, and a later Run in another box drops that fitted zoom back
 * to 1 first. ZoomIn, ZoomOut, ZoomToBand and fitting go through ZoomAllowed, which bounds the
 * factor by MaxZoom and the zoomed size between 1 pixel and MaxZoomedExtent.
 */
#include "Src/Editor/Components/NiceDisplayLayout_Prj.h"

#include "Src/Pool/quorixGfxUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Numbers.h"

#include <algorithm>
#include <cmath>

using Numbers::Round;
using Numbers::Trunc;

namespace {
const char *const kNiceDisplayLayoutPrjUnit = "Src\\Editor\\Components\\NiceDisplayImage_Prj";
}

// Truncated: 101 pixels at zoom 0.5 give 50.
int TNiceDisplayLayout::ZoomedWidth() const { return int(Trunc(ImageWidth * Zoom)); }
int TNiceDisplayLayout::ZoomedHeight() const { return int(Trunc(ImageHeight * Zoom)); }

bool TNiceDisplayLayout::FitsHorizontally() const
{
    // Shrink-to-fit never needs bars.
    if (ShrinkToFit) return true;
    // The other bar appears only when height overflows: box 800 x 600, bar 17, zoomed 790 x 700
    // overflows in height, so the width must fit 783 and does not.
    if (ZoomedHeight() <= BoxHeight) return ZoomedWidth() <= BoxWidth;
    return ZoomedWidth() <= BoxWidth - ScrollBarExtent;
}

bool TNiceDisplayLayout::FitsVertically() const
{
    if (ShrinkToFit) return true;
    if (ZoomedWidth() <= BoxWidth) return ZoomedHeight() <= BoxHeight;
    return ZoomedHeight() <= BoxHeight - ScrollBarExtent;
}

int TNiceDisplayLayout::ViewWidth() const { return BoxWidth - (FitsVertically() ? 0 : ScrollBarExtent); }
int TNiceDisplayLayout::ViewHeight() const { return BoxHeight - (FitsHorizontally() ? 0 : ScrollBarExtent); }

void TNiceDisplayLayout::Clear()
{
    PaintWidth = PaintHeight = 0;
    DestLeft = DestTop = DestRight = DestBottom = 0;
    SrcLeft = SrcTop = SrcRight = SrcBottom = 0;
    SrcWidth = SrcHeight = 0;
    HorzPosition = VertPosition = 0;
}

void TNiceDisplayLayout::Run() { Pass(true); }

void TNiceDisplayLayout::Pass(bool first)
{
    // A fitted zoom made for another box is dropped so fitting starts from the picture's own size.
    if (first && FitZoom && (ShrinkToFit || EnlargeToFit) && (BoxWidth != FitBoxWidth || BoxHeight != FitBoxHeight)) {
        Zoom = 1.0;
        FitZoom = false;
    }
    int zw = ZoomedWidth(), zh = ZoomedHeight();
    PV_ASSERT(zw >= 1 && zh >= 1, kNiceDisplayLayoutPrjUnit, 0);
    const int availW = ViewWidth(), availH = ViewHeight();

    if (first) {
        QSize fitted(zw, zh);
        // Shrinking happens when either side overflows; enlarging only when both sides are
        // smaller.
        if (ShrinkToFit && (zw > availW || zh > availH)) fitted = FitSizeKeepAspect(availW, availH, zw, zh);
        else if (EnlargeToFit && zw < availW && zh < availH) fitted = FitSizeKeepAspectDbl(availW, availH, zw, zh);
        // A box too small to hold a pixel of the picture keeps the zoom.
        if (fitted != QSize(zw, zh) && fitted.width() >= 1 && fitted.height() >= 1) {
            // Fitting 2000 x 1000 into 800 x 600 gives 800 x 400 and factor 0.4.
            const double factor = std::max(double(fitted.width()) / zw, double(fitted.height()) / zh);
            const double zoom = Zoom * factor;
            PV_ASSERT(zoom > 0, kNiceDisplayLayoutPrjUnit, 0);
            if (ZoomAllowed(zoom)) {
                Zoom = zoom;
                FitZoom = true;
                FitBoxWidth = BoxWidth;
                FitBoxHeight = BoxHeight;
                // The second pass lays out with the fitted zoom and does not fit again.
                Pass(false);
                return;
            }
        }
    }

    HorzPosition = VertPosition = 0;
    const bool fitsH = FitsHorizontally(), fitsV = FitsVertically();
    if (fitsH) {
        PaintWidth = availW;
        CentreX = ImageWidth / 2.0;
        // Centred: availW 800 and zw 500 give DestLeft 150 and DestRight 650.
        DestLeft = int(Trunc(availW / 2.0)) - zw / 2;
        DestRight = DestLeft + zw;
    } else {
        PaintWidth = zw;
        DestLeft = 0;
        DestRight = availW;
    }
    if (fitsV) {
        PaintHeight = availH;
        CentreY = ImageHeight / 2.0;
        DestTop = int(Trunc(availH / 2.0)) - zh / 2;
        DestBottom = DestTop + zh;
    } else {
        PaintHeight = zh;
        DestTop = 0;
        DestBottom = availH;
    }

    const int viewW = ViewWidth(), viewH = ViewHeight();
    // A centre too near an edge would scroll past the end: the position stops
    // at the end and the centre follows it, so that the visible part cut
    // below is the part the scroll bar shows (not a part outside the picture).
    if (!fitsH) {
        // Example: CentreX 100, zoom 2, viewW 800 wants -200; the position clamps to 0 and CentreX
        // becomes 200.
        const int wanted = int(Trunc(CentreX * Zoom - viewW / 2.0));
        HorzPosition = std::clamp(wanted, 0, std::max(0, PaintWidth - viewW));
        if (HorzPosition != wanted) CentreX = (HorzPosition + viewW / 2.0) / Zoom;
    }
    if (!fitsV) {
        const int wanted = int(Trunc(CentreY * Zoom - viewH / 2.0));
        VertPosition = std::clamp(wanted, 0, std::max(0, PaintHeight - viewH));
        if (VertPosition != wanted) CentreY = (VertPosition + viewH / 2.0) / Zoom;
    }

    SrcWidth = int(Trunc((DestRight - DestLeft) / Zoom));
    SrcHeight = int(Trunc((DestBottom - DestTop) / Zoom));
    if (ShrinkToFit) {
        SrcWidth = ImageWidth;
        SrcHeight = ImageHeight;
    }
    SrcLeft = int(Round(CentreX - SrcWidth / 2.0));
    // When scrolling, one extra source pixel covers the partly visible pixel left by truncation at
    // the right edge.
    SrcRight = fitsH ? SrcLeft + ImageWidth : int(Trunc(viewW / Zoom + SrcLeft + 1));
    SrcTop = int(Round(CentreY - SrcHeight / 2.0));
    SrcBottom = fitsV ? SrcTop + ImageHeight : int(Trunc(viewH / Zoom + SrcTop + 1));

    // The destination is recomputed from the source so it matches the scaled source exactly.
    DestRight = int(Trunc((SrcRight - SrcLeft) * Zoom)) + DestLeft;
    DestBottom = int(Trunc((SrcBottom - SrcTop) * Zoom)) + DestTop;
    if (!fitsH) {
        // Shifted onto the paint surface at the scroll position; paintEvent subtracts the bar's
        // value again.
        DestLeft = HorzPosition;
        DestRight += HorzPosition;
    }
    if (!fitsV) {
        DestTop = VertPosition;
        DestBottom += VertPosition;
    }
}

bool TNiceDisplayLayout::ZoomAllowed(double factor) const
{
    // The negated test also turns away NaN.
    if (!(factor > 0) || factor > MaxZoom) return false;
    const double w = ImageWidth * factor, h = ImageHeight * factor;
    return w >= 1 && h >= 1 && w <= MaxZoomedExtent && h <= MaxZoomedExtent;
}

bool TNiceDisplayLayout::ZoomIn()
{
    // Steps of 10%; in then out is not exact (1.1 x 0.9 = 0.99).
    if (!ZoomAllowed(Zoom * 1.1)) return false;
    Zoom *= 1.1;
    FitZoom = false;
    return true;
}

bool TNiceDisplayLayout::ZoomOut()
{
    if (!ZoomAllowed(Zoom * 0.9)) return false;
    Zoom *= 0.9;
    FitZoom = false;
    return true;
}

void TNiceDisplayLayout::ZoomNormal()
{
    Zoom = 1.0;
    FitZoom = false;
}

bool TNiceDisplayLayout::ZoomToBand(QPoint a, QPoint b)
{
    const int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
    const int top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
    const int width = right - left, height = bottom - top;
    if (width <= 0 || height <= 0) return false;
    const int middleX = left + width / 2, middleY = top + height / 2;
    // When the picture fits, DestLeft is taken off to reach zoomed picture co-ordinates; dividing
    // by Zoom gives picture pixels.
    CentreX = (FitsHorizontally() ? middleX - DestLeft : middleX) / Zoom;
    CentreY = (FitsVertically() ? middleY - DestTop : middleY) / Zoom;
    // The smaller axis ratio makes the whole band show: a 200 x 100 band in an 817 x 617 box with
    // bar 17 gives min(4, 6) = 4.
    const double factor = std::min(double(BoxWidth - ScrollBarExtent) / width, double(BoxHeight - ScrollBarExtent) / height);
    PV_ASSERT(factor > 0, kNiceDisplayLayoutPrjUnit, 0);
    const double zoom = std::clamp(Zoom * factor, 0.0, MaxZoom);
    // A zoom still not allowed after clamping leaves the zoom as is, but the centre has moved and
    // true is returned.
    if (ZoomAllowed(zoom)) Zoom = zoom;
    FitZoom = false;
    return true;
}
