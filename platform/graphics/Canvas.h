#pragma once
// The framework canvas: pen, brush and font drawing on a surface (a framework
// bitmap, the 32-bit kit's bitmap, a picture DIB or a widget's QImage buffer)
// with the pixel rules the system was built on:
//   - rectangles exclude their right column and bottom row: FillRect(0,0,2,2)
//     fills 2 x 2 pixels;
//   - a line excludes its end point: LineTo from (0,0) to (3,0) sets 3 pixels;
//   - fills and lines on 32-bit pixels leave the fourth byte 0; copies of
//     32-bit pixels to 32-bit pixels carry it along;
//   - raster operations work bit by bit on the raw pixel values (palette
//     indices on indexed surfaces); colours go to the nearest palette entry;
//   - a one-bit source copied onto a colour surface paints its 0 bits in the
//     font colour and its 1 bits in the brush colour; a colour source copied
//     onto a one-bit surface gives 1 where it has the brush colour, else 0;
//   - StretchBlt in colour-on-colour mode picks source = destination * source
//     length / destination length; in halftone mode each destination pixel is
//     the area average of the source pixels it covers;
//   - a shape drawn with a clear pen loses its right column and bottom row
//     (Rectangle(0,0,4,4) with no pen fills 3 x 3), as the platform did;
//   - everything is clipped to the surface and to the clip region.
// Coordinates are logical: a device pixel (x, y) is logical (x + org.X,
// y + org.Y) with org the window origin (SetWindowOrg).
//
// Text is laid out with Qt's font metrics and drawn with QPainter into a
// coverage mask that is then put onto the surface, so every surface format
// gets the same glyphs.
#include "platform/graphics/Brush.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Palette.h"
#include "platform/graphics/Pen.h"
#include "platform/graphics/RasterOps.h"
#include "platform/graphics/Region.h"
#include "platform/graphics/Surface.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

class TGraphic;
class TBitmap;

// Stretch modes.
constexpr int BLACKONWHITE = 1; // drawn as COLORONCOLOR
constexpr int WHITEONBLACK = 2; // drawn as COLORONCOLOR
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
constexpr int STRETCH_HALFTONE = HALFTONE;

// Polygon fill modes.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// DrawText flags.
constexpr unsigned DT_TOP = 0x0000;
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;    // with DT_SINGLELINE only
constexpr unsigned DT_BOTTOM = 0x0008;     // with DT_SINGLELINE only
constexpr unsigned DT_WORDBREAK = 0x0010;  // break lines between words to fit the width
constexpr unsigned DT_SINGLELINE = 0x0020; // line breaks in the text are not honoured
constexpr unsigned DT_EXPANDTABS = 0x0040; // tab stops every 8 average character widths
constexpr unsigned DT_NOCLIP = 0x0100;
constexpr unsigned DT_CALCRECT = 0x0400;   // only measure: the rectangle takes the text's extent
constexpr unsigned DT_NOPREFIX = 0x0800;   // "&" is shown as is (else "&x" underlines x, "&&" shows "&")

class TCanvas {
public:
    using TSurfaceSource = std::function<TSurface()>;

    // A canvas over whatever surface the source describes at the time of each
    // call (a bitmap may change its size and format between calls).
    explicit TCanvas(TSurfaceSource source);
    // A canvas over a Qt buffer of format RGB32, ARGB32 or
    // ARGB32_Premultiplied (a widget's back buffer); pixels written are
    // opaque. The image may be null or replaced later (the canvas follows
    // it); it must outlive the canvas.
    explicit TCanvas(QImage *image);
    virtual ~TCanvas();
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    TSurface Surface() const { return m_source(); }

    // Drawing tools.
    TPen &Pen() { return m_pen; }
    const TPen &Pen() const { return m_pen; }
    TBrush &Brush() { return m_brush; }
    const TBrush &Brush() const { return m_brush; }
    TFont &Font() { return m_font; }
    const TFont &Font() const { return m_font; }
    TCopyMode CopyMode() const { return m_copyMode; }
    void SetCopyMode(TCopyMode m) { m_copyMode = m; }
    int StretchBltMode() const { return m_stretchMode; }
    // Returns the previous mode.
    int SetStretchBltMode(int mode);
    int PolyFillMode() const { return m_fillMode; }
    void SetPolyFillMode(int mode) { m_fillMode = mode == WINDING ? WINDING : ALTERNATE; }
    // Device point where the brush pattern's top-left pixel lies.
    TPoint BrushOrigin() const { return m_brushOrg; }
    void SetBrushOrigin(const TPoint &p) { m_brushOrg = p; }

    // Window origin: the logical point shown at the surface's top-left pixel.
    TPoint WindowOrg() const { return m_org; }
    void SetWindowOrg(const TPoint &p) { m_org = p; }
    void MoveWindowOrg(int dx, int dy) { m_org = m_org + TPoint(dx, dy); }

    // Clipping; rectangles and regions are logical at the time of the call.
    // The bounding box of what can be drawn (the whole surface without a clip).
    TRect ClipRect() const;
    bool HasClipRegion() const { return m_hasClip; }
    // The clip region in logical coordinates (the surface when there is none).
    TRegion ClipRegion() const;
    void SelectClipRect(const TRect &r);
    void SelectClipRegion(const TRegion &r);
    void RemoveClip();
    void IntersectClipRect(const TRect &r);
    void ExcludeClipRect(const TRect &r);
    bool PtVisible(const TPoint &p) const;

    // Saves pen, brush, font, modes, origins, clip and palette; returns the
    // level. RestoreDC(-1) restores the last save, RestoreDC(n) the save that
    // returned n (dropping those after it). Returns false when there is none.
    int SaveDC();
    bool RestoreDC(int level);

    // Palettes: kept with the canvas as data; selecting returns the previous
    // one, realising maps nothing on a true-colour screen (Display).
    TPalette SelectPalette(const TPalette &p, bool background);
    const TPalette &SelectedPalette() const { return m_palette; }
    int RealizePalette();

    // Pen position and lines.
    TPoint PenPos() const { return m_penPos; }
    void SetPenPos(const TPoint &p) { m_penPos = p; m_styleCount = 0; }
    void MoveTo(int x, int y);
    // A line from the pen position to (x, y), the end point excluded; the pen
    // moves there.
    void LineTo(int x, int y);
    // Lines through the points, the last point excluded; the pen stays.
    void Polyline(const std::vector<TPoint> &points);

    // Shapes: outline with the pen, inside with the brush, both through the
    // pen mode.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect &r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    // The ellipse inside the box: a pixel belongs to it when its centre does.
    void Ellipse(int x1, int y1, int x2, int y2);
    void Ellipse(const TRect &r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    // Closed polygon, filled by the poly fill mode (pixel (x, y) belongs to it
    // when the point (x, y) does, left and top edges included), outlined with
    // the pen.
    void Polygon(const std::vector<TPoint> &points);
    // The brush over the rectangle (pattern copy, the pen mode is not used).
    void FillRect(const TRect &r);
    // A one-pixel frame along the inside of the rectangle, in the brush.
    void FrameRect(const TRect &r);
    // The dotted focus frame, drawn by inverting pixels (a second call erases it).
    void DrawFocusRect(const TRect &r);
    // Inverts every pixel of the rectangle.
    void InvertRect(const TRect &r);
    // The brush combined with the destination by a raster operation.
    void PatBlt(int x, int y, int w, int h, uint32_t rop);
    // A 3-D frame: top and left in topColor, bottom and right in bottomColor,
    // width lines; rect shrinks by width.
    void Frame3D(TRect &rect, TColor topColor, TColor bottomColor, int width);

    // Pixels. GetPixel returns TColor(-1) outside the surface or the clip.
    TColor GetPixel(int x, int y) const;
    void SetPixel(int x, int y, TColor c);

    // Copies. w and h (and the source sizes of StretchBlt) may be negative to
    // mirror: a negative width covers the |w| pixels ending at x (x + w + 1 ..
    // x). Source pixels outside the source surface leave their destination
    // unchanged. A copy within one surface reads the pixels as they were.
    void BitBlt(int x, int y, int w, int h, const TCanvas &src, int sx, int sy, uint32_t rop);
    void BitBlt(int x, int y, int w, int h, const TSurface &src, int sx, int sy, uint32_t rop);
    void StretchBlt(int x, int y, int w, int h, const TCanvas &src, int sx, int sy, int sw, int sh, uint32_t rop);
    void StretchBlt(int x, int y, int w, int h, const TSurface &src, int sx, int sy, int sw, int sh, uint32_t rop);
    // The same by rectangles (mirrored where Right < Left or Bottom < Top),
    // whose extents may pass the int range.
    void StretchBlt(const TRect &dst, const TSurface &src, const TRect &srcRect, uint32_t rop);
    // As StretchBlt with SRCCOPY in colour-on-colour mode, skipping the source
    // pixels of the key colour (compared in the source's pixel format).
    void TransparentBlt(const TRect &dst, const TSurface &src, const TRect &srcRect, TColor key);
    // src's rectangle stretched into dst with the copy mode.
    void CopyRect(const TRect &dst, const TCanvas &src, const TRect &srcRect);
    // Each rectangle of src copied to the same place here (SRCCOPY), the
    // surfaces, clip and pixel conversion worked out once for them all: many
    // small copies (a mosaic frame of one-pixel cells) cost their pixels, not
    // a blit each. Rectangles are not mirrored here: an empty one copies
    // nothing.
    void CopyRectsInPlace(std::span<const TRect> rects, const TSurface &src);
    void Draw(int x, int y, const TGraphic &g);
    void StretchDraw(const TRect &r, const TGraphic &g);

    // Moves the pixels of scroll by (dx, dy); only pixels inside clip (and
    // the clip region) change. Returns the bounding box of the uncovered area
    // (the part of scroll inside clip that no moved pixel covers) and, when
    // asked, that area itself.
    TRect ScrollDC(int dx, int dy, const TRect &scroll, const TRect &clip, TRegion *update = nullptr);

    // Text. The background of the text cells is filled with the brush colour
    // while the brush is solid, else left alone. TextOut moves the pen to the
    // end of the text.
    void TextOut(int x, int y, const QString &text);
    // Text at (x, y) clipped to r; with a solid brush the whole of r is filled first.
    void TextRect(const TRect &r, int x, int y, const QString &text);
    int TextWidth(const QString &text) const;
    int TextHeight(const QString &text) const;
    TSize TextExtent(const QString &text) const;
    // Draws (or with DT_CALCRECT measures) text in r by the flags. Returns the
    // height of the text (with DT_VCENTER or DT_BOTTOM: from r's top to the
    // bottom of the text). With DT_CALCRECT, r keeps its left and top and
    // takes the width of the widest line and the height of all lines.
    int DrawText(const QString &text, TRect &r, unsigned flags);

    // The framework's canvas lock: serialises drawing from several threads.
    void Lock();
    void Unlock();
    bool TryLock();
    int LockCount() const { return m_lockCount; }

    // Fired before and after each drawing operation.
    std::function<void()> OnChanging;
    std::function<void()> OnChange;

    // Internals of the drawing code (CanvasParts.h).
    struct Fill;
    struct SpanSet;

private:
    struct State;

    // Device-space helpers.
    std::vector<TRect> DeviceClipRects(const TSurface &s) const;
    TRegion &OwnClip();
    // Logical to device coordinates in 64 bits: the window origin may lie
    // anywhere in the int range.
    TRect64 ToDevice64(const TRect64 &r) const
    {
        return r.Offset(-static_cast<long long>(m_org.X), -static_cast<long long>(m_org.Y));
    }
    TPoint64 ToDevice64(long long x, long long y) const { return {x - m_org.X, y - m_org.Y}; }
    // Saturated to int: what lies beyond cannot show.
    TRect ToDevice(const TRect &r) const { return ToDevice64(TRect64(r)).Saturated(); }
    // The device pixel of a logical point, false when it lies past the int
    // range (and so off every surface).
    bool DevicePixel(int x, int y, TPoint &d) const;
    // A logical rectangle anywhere in the int range, in device coordinates
    // and cut to the surface grown by margin on every side: what lies
    // further out cannot show.
    TRect DeviceRect(const TRect64 &logical, const TSurface &s, int margin = 0) const;
    // PatBlt over a normalised logical rectangle.
    void PatBltRect(const TRect64 &logical, uint32_t rop);
    void Changing();
    void Changed();
    bool PenVisible() const { return m_pen.Style() != psClear; }
    bool BrushVisible() const { return m_brush.Style() != bsClear; }
    bool BackgroundOpaque() const { return m_brush.Style() == bsSolid; }

    Fill SolidFill(const TSurface &s, TColor c, uint8_t code) const;
    Fill BrushFill(const TSurface &s, uint8_t code) const;
    void FillSpans(const TSurface &s, const SpanSet &spans, const Fill &f) const;
    TRect SpanLimit(const TSurface &s) const;
    int SpanMargin() const;
    // The pen's width as drawn.
    int PenWidth() const;
    void FillRectDevice(const TSurface &s, const TRect &r, const Fill &f) const;
    void PlotPixel(const TSurface &s, const std::vector<TRect> &clip, int x, int y, uint32_t raw, uint8_t code) const;
    void DrawLineDevice(const TSurface &s, const std::vector<TRect> &clip, TPoint64 a, TPoint64 b, bool includeEnd);
    void WidePenSpans(SpanSet &spans, TPoint64 a, TPoint64 b) const;
    void OutlineRegion(const TSurface &s, const SpanSet &outline) const;
    void BlitCore(const TRect64 &dstLogical, const TSurface *src, TPoint srcOrg, const TRect64 &srcRect, uint32_t rop,
                  int mode, const uint32_t *transparentRaw);

    TSurfaceSource m_source;
    TPen m_pen;
    TBrush m_brush;
    TFont m_font;
    TCopyMode m_copyMode = cmSrcCopy;
    int m_stretchMode = COLORONCOLOR;
    int m_fillMode = ALTERNATE;
    TPoint m_brushOrg;
    TPoint m_org;
    TPoint m_penPos;
    int m_styleCount = 0; // position within the pen's dash pattern
    bool m_hasClip = false;
    TRegion m_clip; // device coordinates
    TPalette m_palette;
    std::vector<State> m_saved;
    std::recursive_mutex m_mutex;
    int m_lockCount = 0;
};
