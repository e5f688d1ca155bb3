#pragma once
// The framework bitmap: pixels in memory in one of the pixel formats of
// PixelFormat.h, rows top-down and padded to 32 bits, an optional palette and a
// canvas to draw on. It loads and saves Windows BMP files and lends its memory
// to Qt as a QImage without copying.
//
// A new bitmap is empty and has the format pfDevice (the screen's; on a
// true-colour screen that is 32 bits per pixel). New pixels are white, as the
// framework made them; changing the size keeps the format and the pixels of
// the part both sizes share. Changing the format converts the pixels (to the
// nearest colour of the palette for indexed formats). Setting a palette keeps
// the pixels' indexes.
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/Surface.h"

#include <QImage>

#include <memory>

enum TTransparentMode : uint8_t { tmAuto, tmFixed };

class TBitmap : public TGraphic {
    PV_GRAPHIC_CLASS
public:
    TBitmap();
    TBitmap(int width, int height, TPixelFormat format = pfDevice);
    ~TBitmap() override;
    // Deep copies (pixels, format, palette, transparency; not the canvas state).
    TBitmap(const TBitmap &o);
    TBitmap &operator=(const TBitmap &o);
    // Takes o's pixels over without copying them; o is left empty.
    TBitmap &operator=(TBitmap &&o);
    // Takes over a block of the C library's heap holding w x h 32-bit
    // pixels, rows top-down, without copying it: the bitmap becomes pf32bit
    // of that size. A size the bitmap cannot have raises EOutOfResources "Out
    // of system resources" and leaves the block to the caller.
    void AdoptPixels32(int w, int h, void *block);

    bool Empty() const override { return m_width == 0 || m_height == 0; }
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    void SetWidth(int w) override { SetSize(w, m_height); }
    void SetHeight(int h) override { SetSize(m_width, h); }
    // Negative sizes count as 0. Raises EOutOfResources "Out of system
    // resources" when the memory cannot be had.
    void SetSize(int w, int h);

    // The format as set (pfDevice stays pfDevice).
    TPixelFormat PixelFormat() const { return m_format; }
    void SetPixelFormat(TPixelFormat f);
    // The format the pixels are stored in (pfDevice resolved when it was set).
    TPixelFormat StorageFormat() const { return m_storage; }
    int BitsPerPixel() const { return PixelFormats::BitsPerPixel(m_storage); }
    bool Monochrome() const { return m_storage == pf1bit; }
    // true: pf1bit; false on a monochrome bitmap: pfDevice.
    void SetMonochrome(bool m);

    TPalette Palette() const override { return m_palette; }
    void SetPalette(const TPalette &p) override;

    // Address of row y (0 = top); raises EInvalidGraphic "Scan line index out
    // of range" outside 0..Height-1.
    uint8_t *ScanLine(int y);
    const uint8_t *ScanLine(int y) const;
    int RowBytes() const { return PixelFormats::RowBytes(m_width, m_storage); }
    uint8_t *Bits() { return m_bits.get(); }
    const uint8_t *Bits() const { return m_bits.get(); }
    TSurface Surface() const;

    // The canvas on the bitmap's pixels, made on first use.
    TCanvas &Canvas();

    // Transparency for Draw: pixels of TransparentColor are not drawn. In
    // tmAuto the colour is the bottom-left pixel's; setting a colour makes the
    // mode tmFixed.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor c);
    TTransparentMode TransparentMode() const { return m_transparentMode; }
    void SetTransparentMode(TTransparentMode m);

    // Copies the bitmap into rect (nearest-pixel stretch when the sizes
    // differ) with the canvas's copy mode; transparently when Transparent.
    void Draw(TCanvas &canvas, const TRect &rect) const override;

    // BMP files: see BmpCodec.
    void LoadFromStream(TStream &s) override;
    void SaveToStream(TStream &s) const override;

    // From a TBitmap: a copy. Any other graphic is asked to copy itself
    // (AssignTo), which raises EConvertError when it cannot.
    void Assign(const TGraphic &src) override;
    void LoadFromClipboardFormat(uint16_t format, const QImage &data, const TPalette *palette) override;
    void SaveToClipboardFormat(uint16_t &format, QImage &data) const override;

    // A QImage over the bitmap's own memory (no copy): Mono, Indexed8 (with
    // the palette as colour table), RGB555, RGB16, BGR888, and RGB32 (or
    // ARGB32 with withAlpha, for pixels whose fourth byte is alpha). Null for
    // pf4bit and empty bitmaps. Valid until the size, format or palette changes.
    QImage ImageView(bool withAlpha = false);
    // A copy as a QImage in the closest Qt format (pf4bit as Indexed8); 32-bit
    // pixels as opaque RGB32, or with their fourth byte as alpha (ARGB32).
    QImage ToImage(bool withAlpha = false) const;
    // Replaces the bitmap by a copy of a QImage: Mono/MonoLSB -> pf1bit,
    // Indexed8 and Grayscale8 -> pf8bit, RGB555 -> pf15bit, RGB16 -> pf16bit,
    // RGB888/BGR888 -> pf24bit, everything else -> pf32bit (the alpha of
    // formats that have one, unpremultiplied; 255 for the others).
    void AssignImage(const QImage &img);

    // Pixel colour without a canvas (no bounds check beyond the bitmap; -1 outside).
    TColor PixelColor(int x, int y) const;

private:
    // Format, palette and transparency of o (not its pixels).
    void TakeAttributes(const TBitmap &o);
    void Allocate(int w, int h, TPixelFormat storage, const TPalette &palette, const TBitmap *keep);
    static void FillWhite(const TSurface &s);

    struct FreeDeleter {
        void operator()(uint8_t *p) const;
    };
    std::unique_ptr<uint8_t[], FreeDeleter> m_bits;
    int m_width = 0;
    int m_height = 0;
    TPixelFormat m_format = pfDevice;
    TPixelFormat m_storage = pf32bit;
    TPalette m_palette;
    TColor m_transparentColor = clDefault;
    TTransparentMode m_transparentMode = tmAuto;
    std::unique_ptr<TCanvas> m_canvas;
};
