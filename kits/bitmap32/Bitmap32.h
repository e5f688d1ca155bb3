#pragma once
// TBitmap32: the system's in-memory picture. Pixels are TColor32 values
// (0xAARRGGBB, not premultiplied), rows top-down with no gap, so the memory is
// a QImage of Format_ARGB32 as it stands (ImageView). The draw mode, master
// alpha, stretch filter and pixel-combine handler of a bitmap decide how it is
// drawn onto another bitmap (Transfers.h).
#include "kits/bitmap32/Color32.h"
#include "kits/bitmap32/Rects32.h"
#include "kits/bitmap32/ThreadPersistent.h"

#include "platform/graphics/Surface.h"

#include <QImage>
#include <functional>
#include <memory>
#include <vector>

class TBitmap;
class TCanvas;
class TGraphic;
class TPicture;
class TStream;

enum TDrawMode { dmOpaque, dmBlend, dmCustom };
enum TStretchFilter { sfNearest, sfLinear, sfSpline, sfLanczos, sfMitchell };
// Combines the foreground colour f into the destination b with the master
// alpha m.
using TPixelCombineEvent = std::function<void(TColor32 f, TColor32 &b, int m)>;

class TBitmap32 : public TCustomMap {
public:
    TBitmap32();
    ~TBitmap32() override;

    // Sizes below 1 make the bitmap empty. New pixels are 0 (transparent
    // black). On a change fires OnHandleChanged, OnChange and OnResize, in this
    // order, and returns true; the same events fire for the emptied bitmap
    // when the memory cannot be had ("Can't allocate the DIB handle").
    bool SetSize(int w, int h) override;

    TColor32 *Bits() { return m_bits; }
    const TColor32 *Bits() const { return m_bits; }
    // Hands the pixels over, without a copy, as a block of the C library's
    // heap (Width x Height values, rows top-down; free it with std::free),
    // nullptr when empty. The bitmap is left empty, with the events of a
    // change of size.
    TColor32 *ReleasePixels();
    // Takes such a block over as its pixels, w x h of them (the bitmap it
    // held freed first): a picture moved from one bitmap to another.
    void AdoptPixels(int w, int h, TColor32 *pixels);
    TRect GetBoundsRect() const { return {0, 0, m_width, m_height}; }

    // Pixel access. Coordinates outside the bitmap raise an assertion failure
    // instead of touching memory that is not the bitmap's.
    TColor32 GetPixel(int x, int y) const { return m_bits[Index(x, y)]; }
    void SetPixel(int x, int y, TColor32 c) { m_bits[Index(x, y)] = c; }
    // OuterColor outside the bitmap.
    TColor32 GetPixelSafe(int x, int y) const
    {
        return Inside(x, y) ? m_bits[size_t(y) * size_t(m_width) + size_t(x)] : m_outerColor;
    }
    TColor32 *GetPixelPtr(int x, int y) { return m_bits + Index(x, y); }
    TColor32 *GetScanLine(int y) { return m_bits + Index(0, y); }
    const TColor32 *GetScanLine(int y) const { return m_bits + Index(0, y); }
    // BlendPixel of c over the pixel; no change notice.
    void SetPixelBlended(int x, int y, TColor32 c);
    bool Inside(int x, int y) const { return unsigned(x) < unsigned(m_width) && unsigned(y) < unsigned(m_height); }

    // Every pixel := opaque black / c, then Changed; nothing when empty.
    void Clear() { ClearWithColor(clBlack32); }
    void ClearWithColor(TColor32 c);
    // Every alpha byte := 255, then Changed.
    void ResetAlpha();

    // Drawing onto another bitmap with this bitmap's draw mode, master alpha,
    // handler and (when stretching) filter; clipped to the destination, whose
    // Changed follows. Nothing when either bitmap is empty.
    void DrawTo(TBitmap32 &dst, int x, int y) const;
    void StretchDrawTo(TBitmap32 &dst, const TRect &dstRect) const;
    void DrawToRect(TBitmap32 &dst, const TRect &dstRect, const TRect &srcRect) const;
    // The same seen from the destination; nothing for a null source.
    void Draw(int x, int y, const TBitmap32 *src);
    void DrawRect(const TRect &dstRect, const TRect &srcRect, const TBitmap32 *src);

    // Spans include both end points. The plain forms expect the span inside
    // the bitmap; the clipped forms order the end points and clip them.
    void HorzLine(int x1, int y, int x2, TColor32 c);
    void HorzLineClipped(int x1, int y, int x2, TColor32 c);
    void HorzLineBlended(int x1, int y, int x2, TColor32 c);
    void HorzLineBlendedClipped(int x1, int y, int x2, TColor32 c);
    void VertLine(int x, int y1, int y2, TColor32 c);
    void VertLineClipped(int x, int y1, int y2, TColor32 c);
    void VertLineBlended(int x, int y1, int y2, TColor32 c);
    void VertLineBlendedClipped(int x, int y1, int y2, TColor32 c);
    // Blended spans in the stipple colours, from the first end point towards
    // the second; pixels left or right of the bitmap advance the stipple
    // without drawing; a row (column) outside the bitmap does nothing.
    void HorzLineStipple(int x1, int y, int x2);
    void VertLineStipple(int x, int y1, int y2);

    // Rectangles exclude their right and bottom edges.
    void FillRect(int x1, int y1, int x2, int y2, TColor32 c);
    void FillRectClipped(int x1, int y1, int x2, int y2, TColor32 c);
    void FrameRectClipped(int x1, int y1, int x2, int y2, TColor32 c);
    void FrameRectStipple(int x1, int y1, int x2, int y2);
    // A blended 3-D frame: contrast > 0 lights the top and left edges and
    // darkens the bottom and right ones, contrast < 0 the other way round.
    void RaiseRect(int x1, int y1, int x2, int y2, int contrast);

    // The stipple: a colour pattern walked by StippleStep per pixel.
    void SetStipple(const std::vector<TColor32> &pattern);
    const std::vector<TColor32> &StipplePattern() const { return m_stipplePattern; }
    void AdvanceStipple(float length);
    TColor32 GetStippleColor();
    float StippleCounter = 0.0f;
    float StippleStep = 1.0f;
    TColor32 PenColor = clWhite32;

    // Copies size and pixels (alpha included) and the draw mode, master alpha,
    // outer colour and stretch filter, not the handler; null empties the
    // bitmap. Changed follows.
    void Assign(const TBitmap32 *src);
    // A QImage's pixels: alpha kept when the image has an alpha channel,
    // else 255.
    void AssignImage(const QImage &image);

    // From the framework's pictures: the size and pixels of the graphic. A
    // 32-bit TBitmap keeps its alpha bytes; any other bitmap or graphic gives
    // alpha 255. A picture without a graphic empties the bitmap.
    void Assign(const TGraphic &graphic);
    void Assign(const TPicture &picture);
    // The clipboard's picture (EInvalidGraphic when it holds none).
    void AssignFromClipboard();
    // Into the framework's pictures: the target becomes a 32-bit bitmap of
    // the same size and pixels, alpha bytes included.
    void AssignTo(TBitmap &bitmap) const;
    void AssignTo(TPicture &picture) const;
    void AssignToClipboard() const;
    // Through the picture-format registry (by extension).
    void LoadFromFile(const QString &fileName);
    // As a 32-bit Windows bitmap file.
    void SaveToFile(const QString &fileName) const;

    // The pixels as a drawing surface, for canvases and blits.
    TSurface Surface() const;
    // A framework canvas on the pixels, made on first use; what it draws
    // calls Changed. Like GDI it leaves the alpha byte of the pixels it draws
    // 0; the kit's own routines keep their alpha rules.
    TCanvas &Canvas();
    // All pixels 1:1 onto the canvas at (x, y), alpha bytes included;
    // nothing when empty.
    void DrawToDC(TCanvas &canvas, int x, int y) const;

    // The pixel memory as a QImage (Format_ARGB32) without a copy: painting
    // on it changes the bitmap. Valid until the next change of size; a null
    // image when empty.
    QImage ImageView();
    QImage ImageView() const;

    // Streaming: int32 width, int32 height, then the pixels top row first.
    // ReadData raises EReadError on a short stream without allocating for
    // sizes the stream cannot hold; Changed follows in every case.
    void WriteData(TStream &s) const;
    void ReadData(TStream &s);
    // Whether the pixel data needs storing against an ancestor (none: when
    // not empty; else unless the ancestor is a TBitmap32 with the same image).
    bool DataIsStored(const TThreadPersistent *ancestor) const;
    // Both empty, or the same class, size and pixels.
    bool IsSameImage(const TBitmap32 &other) const;

    TDrawMode DrawMode() const { return m_drawMode; }
    void SetDrawMode(TDrawMode mode);
    // 0..255; values outside are clamped.
    int MasterAlpha() const { return m_masterAlpha; }
    void SetMasterAlpha(int alpha);
    TStretchFilter StretchFilter() const { return m_stretchFilter; }
    void SetStretchFilter(TStretchFilter filter);
    TColor32 OuterColor() const { return m_outerColor; }
    void SetOuterColor(TColor32 c) { m_outerColor = c; }

    TPixelCombineEvent OnPixelCombine;
    // Fires when the pixel memory moved (after every change of size); the
    // canvas follows by itself.
    TNotify OnHandleChanged;

protected:
    virtual void HandleChanged();

private:
    size_t Index(int x, int y) const
    {
        if (!Inside(x, y)) RaiseOutside(x, y);
        return size_t(y) * size_t(m_width) + size_t(x);
    }
    [[noreturn]] void RaiseOutside(int x, int y) const;
    void CheckSpanInside(int x1, int y1, int x2, int y2) const;
    void FreePixels();
    void NotifyResized();
    template <typename Cell> void StippleSpan(int from, int to, int size, Cell at);

    void AssignDrawn(const TGraphic &graphic);

    TColor32 *m_bits = nullptr;
    std::unique_ptr<TCanvas> m_canvas;
    TDrawMode m_drawMode = dmOpaque;
    int m_masterAlpha = 255;
    TColor32 m_outerColor = TColor32(0);
    TStretchFilter m_stretchFilter = sfNearest;
    std::vector<TColor32> m_stipplePattern;
};
