/*
 * Keeps a bitmap's pixels in a block from the C heap, held by m_bits and freed through
 * FreeDeleter. Alongside them it stores the requested format (m_format), the resolved storage
 * format (m_storage), a palette and transparency settings. New pixel memory is made in Allocate,
 * which builds a white buffer and commits it only at its end; the copy assignment and
 * AdoptPixels32 set m_bits without it. SetSize, SetPixelFormat and AssignImage route through
 * Allocate, and each change ends in Changed(). Per-pixel work goes through TSurface, TPixelCodec
 * and RawPixels. ImageView and ToImage hand the pixels to Qt, and AssignImage takes them back.
 */
#include "platform/graphics/Bitmap.h"

#include "platform/base/Exceptions.h"
#include "platform/graphics/BmpCodec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Larger pictures than this are refused as the platform refused bitmaps it
// had no memory for.
constexpr long long kMaxDimension = 1 << 20;
constexpr long long kMaxBytes = 0x7FFFFFFFLL;

// For indexed storage, a palette that is empty or holds more than 2^bpp entries becomes the
// default; a 16-entry palette for pf1bit (limit 2), for example, is replaced. Non-indexed storage
// keeps the palette unchanged.
TPalette PaletteFor(TPixelFormat storage, const TPalette &wanted)
{
    if (!PixelFormats::IsIndexed(storage)) return wanted;
    const int limit = 1 << PixelFormats::BitsPerPixel(storage);
    if (wanted.IsEmpty() || wanted.Count() > limit) return TPalette::Default(storage);
    return wanted;
}

}

const TGraphicClass &TBitmap::StaticClass()
{
    // A function-local static, built once on the first call.
    static const TGraphicClass c = MakeGraphicClass<TBitmap>("TBitmap", &TGraphic::StaticClass());
    return c;
}

// Pixel blocks come from std::malloc, including the ones handed to AdoptPixels32, so they must be
// released with std::free and not delete[].
void TBitmap::FreeDeleter::operator()(uint8_t *p) const { std::free(p); }

// The device format is resolved when the bitmap is made, while m_format stays pfDevice.
TBitmap::TBitmap() { m_storage = PixelFormats::Resolve(pfDevice); }

TBitmap::TBitmap(int width, int height, TPixelFormat format) : TBitmap()
{
    // The format is set while the bitmap is still empty, so SetSize allocates straight in that
    // format and nothing needs converting.
    SetPixelFormat(format);
    SetSize(width, height);
}

TBitmap::~TBitmap() = default;

// The base is default-constructed and the canvas is not copied; the assignment copies everything
// else.
TBitmap::TBitmap(const TBitmap &o) : TGraphic() { *this = o; }

void TBitmap::TakeAttributes(const TBitmap &o)
{
    m_format = o.m_format;
    m_storage = o.m_storage;
    m_palette = o.m_palette;
    m_transparentColor = o.m_transparentColor;
    m_transparentMode = o.m_transparentMode;
}

TBitmap &TBitmap::operator=(const TBitmap &o)
{
    if (this == &o) return *this;
    TakeAttributes(o);
    // The old pixels are dropped before the new block is requested, so a failed malloc leaves this
    // bitmap empty but with o's attributes.
    m_width = m_height = 0;
    m_bits.reset();
    if (!o.Empty()) {
        const size_t bytes = static_cast<size_t>(o.RowBytes()) * static_cast<size_t>(o.m_height);
        uint8_t *p = static_cast<uint8_t *>(std::malloc(bytes));
        if (!p) throw EOutOfResources(QStringLiteral("Out of system resources"));
        std::memcpy(p, o.m_bits.get(), bytes);
        m_bits.reset(p);
        m_width = o.m_width;
        m_height = o.m_height;
    }
    // The base class's transparency flag is copied too, so Draw behaves as it does for o.
    SetTransparent(o.Transparent());
    Changed();
    return *this;
}

TBitmap &TBitmap::operator=(TBitmap &&o)
{
    if (this == &o) return *this;
    TakeAttributes(o);
    m_bits = std::move(o.m_bits);
    // Zeroing o's size makes o report Empty(), matching its now null m_bits; o keeps its format
    // and palette.
    m_width = std::exchange(o.m_width, 0);
    m_height = std::exchange(o.m_height, 0);
    SetTransparent(o.Transparent());
    Changed();
    return *this;
}

void TBitmap::AdoptPixels32(int w, int h, void *block)
{
    // All checks run before ownership is taken, so on a refusal the block is not freed and stays
    // with the caller.
    if (w < 1 || h < 1 || !block || w > kMaxDimension || h > kMaxDimension ||
        PixelFormats::RowBytes(w, pf32bit) * static_cast<long long>(h) > kMaxBytes)
        throw EOutOfResources(QStringLiteral("Out of system resources"));
    m_format = m_storage = pf32bit;
    // A 32-bit bitmap has no colour table, so any old palette is dropped.
    m_palette = TPalette();
    m_bits.reset(static_cast<uint8_t *>(block));
    m_width = w;
    m_height = h;
    Changed();
}

void TBitmap::Allocate(int w, int h, TPixelFormat storage, const TPalette &palette, const TBitmap *keep)
{
    // Everything is built aside and committed at the end, so a refusal leaves
    // the bitmap as it was (keep may be this bitmap).
    w = std::max(w, 0);
    h = std::max(h, 0);
    const TPalette newPalette = PaletteFor(storage, palette);
    if (w == 0 || h == 0) {
        m_bits.reset();
        m_width = w;
        m_height = h;
        m_storage = storage;
        m_palette = newPalette;
        return;
    }
    // Sizes are checked in long long, so rowBytes * h cannot overflow before it is compared with
    // kMaxBytes.
    const long long rowBytes = PixelFormats::RowBytes(w, storage);
    if (w > kMaxDimension || h > kMaxDimension || rowBytes * h > kMaxBytes)
        throw EOutOfResources(QStringLiteral("Out of system resources"));
    std::unique_ptr<uint8_t[], FreeDeleter> bits(static_cast<uint8_t *>(std::malloc(static_cast<size_t>(rowBytes * h))));
    if (!bits) throw EOutOfResources(QStringLiteral("Out of system resources"));
    // The zeroed block keeps the row padding at zero, because FillWhite writes only the used bytes
    // of each row.
    std::memset(bits.get(), 0, static_cast<size_t>(rowBytes * h)); // padding stays zero
    TSurface s;
    s.Bits = bits.get();
    s.Stride = static_cast<ptrdiff_t>(rowBytes);
    s.Width = w;
    s.Height = h;
    s.Format = storage;
    // The surface points at the new palette, so white maps to an index of the palette being
    // committed.
    s.Palette = PixelFormats::IsIndexed(storage) ? &newPalette : nullptr;
    FillWhite(s);
    const int bpp = PixelFormats::BitsPerPixel(storage);
    // Old pixels carry over only when the storage formats match; SetPixelFormat passes nullptr and
    // converts the pixels itself.
    if (keep && !keep->Empty() && keep->m_storage == storage) {
        const int rows = std::min(h, keep->m_height);
        const int cols = std::min(w, keep->m_width);
        for (int y = 0; y < rows; ++y) {
            // keep may be this bitmap, and its old block is still in m_bits here, because m_bits
            // is replaced only after the copy.
            const uint8_t *src = keep->m_bits.get() + static_cast<size_t>(keep->RowBytes()) * static_cast<size_t>(y);
            uint8_t *dst = s.Row(y);
            if (bpp >= 8) {
                std::memcpy(dst, src, static_cast<size_t>(cols) * static_cast<size_t>(bpp / 8));
            } else {
                for (int x = 0; x < cols; ++x) RawPixels::Write(dst, x, bpp, RawPixels::Read(src, x, bpp));
            }
        }
    }
    m_bits = std::move(bits);
    m_width = w;
    m_height = h;
    m_storage = storage;
    m_palette = newPalette;
}

void TBitmap::FillWhite(const TSurface &s)
{
    const uint32_t white = TPixelCodec(s).ToRaw(clWhite);
    const int bpp = s.Bpp();
    for (int y = 0; y < s.Height; ++y) {
        uint8_t *row = s.Row(y);
        if (bpp <= 8) {
            // At 1 bpp any nonzero white index sets all bits; at 4 bpp the index fills both
            // nibbles (index 15 gives 0xFF).
            const uint8_t byte = bpp == 1 ? (white ? 0xFF : 0x00)
                                 : bpp == 4 ? static_cast<uint8_t>((white << 4) | white)
                                            : static_cast<uint8_t>(white);
            // Only (Width*bpp+7)/8 bytes are filled, so the row padding keeps its zeros.
            std::memset(row, byte, static_cast<size_t>((s.Width * bpp + 7) / 8));
        } else {
            for (int x = 0; x < s.Width; ++x) RawPixels::Write(row, x, bpp, white);
        }
    }
}

void TBitmap::SetSize(int w, int h)
{
    w = std::max(w, 0);
    h = std::max(h, 0);
    // An unchanged size returns early, with no reallocation and no Changed().
    if (w == m_width && h == m_height) return;
    TPixelFormat storage = m_storage;
    // An empty bitmap that asked for pfDevice resolves the device format again at this point.
    if (Empty() && m_format == pfDevice) storage = PixelFormats::Resolve(pfDevice);
    Allocate(w, h, storage, m_palette, this);
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat f)
{
    // pfCustom cannot be resolved to a storage format, so it is refused before any state changes.
    if (f == pfCustom) throw EInvalidGraphic(QStringLiteral("Invalid pixel format"));
    const TPixelFormat storage = PixelFormats::Resolve(f);
    if (Empty()) {
        // An indexed palette carries over when it fits; a true-colour
        // bitmap's palette does not become the colour table.
        const bool wasIndexed = PixelFormats::IsIndexed(m_storage);
        m_format = f;
        m_storage = storage;
        m_palette = PaletteFor(storage, wasIndexed ? m_palette : TPalette());
        return;
    }
    // Only the label changes when the new format resolves to the current storage, e.g. pfDevice to
    // a device-resolved format.
    if (storage == m_storage) {
        m_format = f;
        return;
    }
    // The old pixels are converted where they lie: a copy of them would hold
    // the old picture twice while the new one is made.
    const TPalette oldPalette = m_palette;
    TSurface from = Surface();
    if (from.Palette) from.Palette = &oldPalette;
    const TPixelCodec src(from);
    // oldBits keeps the old block alive for the loop below; from.Bits still points into it.
    std::unique_ptr<uint8_t[], FreeDeleter> oldBits = std::move(m_bits);
    try {
        Allocate(m_width, m_height, storage, PixelFormats::IsIndexed(m_storage) ? oldPalette : TPalette(), nullptr);
    } catch (...) {
        // Allocate commits nothing when it throws, so restoring the block brings the bitmap fully
        // back.
        m_bits = std::move(oldBits);
        throw;
    }
    m_format = f;
    const TSurface to = Surface();
    const TPixelCodec dst(to);
    for (int y = 0; y < m_height; ++y) {
        const uint8_t *srow = from.Row(y);
        uint8_t *drow = to.Row(y);
        for (int x = 0; x < m_width; ++x)
            RawPixels::Write(drow, x, to.Bpp(), dst.ToRaw(src.ToColor(RawPixels::Read(srow, x, from.Bpp()))));
    }
    Changed();
}

void TBitmap::SetMonochrome(bool m)
{
    if (m == Monochrome()) return;
    SetPixelFormat(m ? pf1bit : pfDevice);
}

void TBitmap::SetPalette(const TPalette &p)
{
    if (PixelFormats::IsIndexed(m_storage)) {
        TPalette q = p;
        const int limit = 1 << BitsPerPixel();
        // An indexed palette is cut to 2^bpp entries and an empty one becomes the default; pixel
        // indexes are left as they are.
        if (q.Count() > limit) q.Resize(limit);
        if (q.IsEmpty()) q = TPalette::Default(m_storage);
        m_palette = q;
    } else {
        m_palette = p;
    }
    PaletteModified = true;
    Changed();
}

uint8_t *TBitmap::ScanLine(int y)
{
    // An empty bitmap always throws, whatever y is.
    if (y < 0 || y >= m_height || Empty()) throw EInvalidGraphic(QStringLiteral("Scan line index out of range"));
    return m_bits.get() + static_cast<size_t>(RowBytes()) * static_cast<size_t>(y);
}

// The const overload reuses the non-const one, which changes nothing, so it has the same range
// check.
const uint8_t *TBitmap::ScanLine(int y) const { return const_cast<TBitmap *>(this)->ScanLine(y); }

TSurface TBitmap::Surface() const
{
    TSurface s;
    // An empty bitmap gives a default TSurface.
    if (Empty()) return s;
    s.Bits = m_bits.get();
    s.Stride = RowBytes();
    s.Width = m_width;
    s.Height = m_height;
    s.Format = m_storage;
    // The palette pointer refers to m_palette and stays valid only until the palette is replaced.
    s.Palette = PixelFormats::IsIndexed(m_storage) ? &m_palette : nullptr;
    return s;
}

TCanvas &TBitmap::Canvas()
{
    if (!m_canvas) {
        // The lambda asks for Surface() on each use, so the canvas follows resizes and format
        // changes; it captures this, so the canvas must not outlive the bitmap.
        m_canvas = std::make_unique<TCanvas>([this]() { return Surface(); });
        m_canvas->OnChange = [this]() { Changed(); };
    }
    return *m_canvas;
}

TColor TBitmap::TransparentColor() const
{
    if (m_transparentMode == tmFixed) return m_transparentColor;
    if (Empty()) return clDefault;
    // In tmAuto the colour comes from the bottom-left pixel each time it is asked for.
    return PixelColor(0, m_height - 1);
}

void TBitmap::SetTransparentColor(TColor c)
{
    m_transparentColor = c;
    m_transparentMode = tmFixed;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode m)
{
    if (m == m_transparentMode) return;
    m_transparentMode = m;
    Changed();
}

void TBitmap::Draw(TCanvas &canvas, const TRect &rect) const
{
    if (Empty()) return;
    const TSurface s = Surface();
    if (Transparent()) {
        canvas.TransparentBlt(rect, s, TRect(0, 0, m_width, m_height), TransparentColor());
        return;
    }
    // The previous stretch mode is restored afterwards, so the caller's canvas is left as it was.
    const int mode = canvas.SetStretchBltMode(COLORONCOLOR);
    // By rectangles: the extent of a rectangle across the int range is wider
    // than an int.
    canvas.StretchBlt(rect, s, TRect(0, 0, m_width, m_height), canvas.CopyMode());
    canvas.SetStretchBltMode(mode);
}

void TBitmap::LoadFromStream(TStream &s)
{
    BmpCodec::Read(s, *this);
    Changed();
}

void TBitmap::SaveToStream(TStream &s) const { BmpCodec::Write(s, *this); }

void TBitmap::Assign(const TGraphic &src)
{
    if (const auto *b = dynamic_cast<const TBitmap *>(&src)) {
        *this = *b;
        return;
    }
    TGraphic::Assign(src);
}

void TBitmap::LoadFromClipboardFormat(uint16_t format, const QImage &data, const TPalette *)
{
    // The palette argument is ignored; only CF_BITMAP with a non-null image is accepted.
    if (format != CF_BITMAP || data.isNull())
        throw EInvalidGraphic(QStringLiteral("Unknown clipboard format, %1").arg(format));
    AssignImage(data);
}

void TBitmap::SaveToClipboardFormat(uint16_t &format, QImage &data) const
{
    format = CF_BITMAP;
    data = ToImage();
}

QImage TBitmap::ImageView(bool withAlpha)
{
    if (Empty()) return QImage();
    const int bpl = RowBytes();
    uchar *bits = m_bits.get();
    // Builds an n-entry colour table, filling entries the palette lacks with black.
    auto table = [&](int n) {
        QList<QRgb> t(n, qRgb(0, 0, 0));
        for (int i = 0; i < std::min(n, m_palette.Count()); ++i)
            t[i] = qRgb(m_palette[i].Red, m_palette[i].Green, m_palette[i].Blue);
        return t;
    };
    switch (m_storage) {
    case pf1bit: {
        // QImage built on a foreign buffer neither copies nor frees it; the bitmap keeps
        // ownership.
        QImage img(bits, m_width, m_height, bpl, QImage::Format_Mono);
        img.setColorTable(table(2));
        return img;
    }
    case pf8bit: {
        QImage img(bits, m_width, m_height, bpl, QImage::Format_Indexed8);
        img.setColorTable(table(256));
        return img;
    }
    case pf15bit: return QImage(bits, m_width, m_height, bpl, QImage::Format_RGB555);
    case pf16bit: return QImage(bits, m_width, m_height, bpl, QImage::Format_RGB16);
    case pf24bit: return QImage(bits, m_width, m_height, bpl, QImage::Format_BGR888);
    case pf32bit: return QImage(bits, m_width, m_height, bpl, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // pf4bit has no QImage format and ends here as a null image.
    default: return QImage();
    }
}

QImage TBitmap::ToImage(bool withAlpha) const
{
    if (Empty()) return QImage();
    // Qt has no 4-bit format, so each 4-bit index is unpacked into its own byte of an Indexed8
    // image.
    if (m_storage == pf4bit) {
        QImage img(m_width, m_height, QImage::Format_Indexed8);
        QList<QRgb> t(16, qRgb(0, 0, 0));
        for (int i = 0; i < std::min(16, m_palette.Count()); ++i)
            t[i] = qRgb(m_palette[i].Red, m_palette[i].Green, m_palette[i].Blue);
        img.setColorTable(t);
        for (int y = 0; y < m_height; ++y) {
            const uint8_t *src = ScanLine(y);
            uchar *dst = img.scanLine(y);
            for (int x = 0; x < m_width; ++x) dst[x] = static_cast<uchar>(RawPixels::Read(src, x, 4));
        }
        return img;
    }
    // copy() detaches the result from the bitmap's memory, so it outlives later changes to the
    // bitmap.
    QImage copy = const_cast<TBitmap *>(this)->ImageView(withAlpha).copy();
    if (m_storage == pf32bit && !withAlpha) {
        for (int y = 0; y < copy.height(); ++y) {
            QRgb *p = reinterpret_cast<QRgb *>(copy.scanLine(y));
            // Without alpha, the fourth byte is forced to 0xFF so every pixel is opaque whatever
            // that byte held.
            for (int x = 0; x < copy.width(); ++x) p[x] |= 0xFF000000u;
        }
    }
    return copy;
}

void TBitmap::AssignImage(const QImage &input)
{
    if (input.isNull()) {
        // A null image empties the bitmap but keeps its storage format and palette.
        Allocate(0, 0, m_storage, m_palette, nullptr);
        Changed();
        return;
    }
    QImage img = input;
    TPixelFormat f;
    TPalette palette;
    auto paletteOf = [](const QImage &i) {
        std::vector<TPaletteEntry> e;
        for (QRgb c : i.colorTable())
            e.push_back(TPaletteEntry{static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
                                      static_cast<uint8_t>(qBlue(c)), 0});
        return TPalette(std::move(e));
    };
    switch (img.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        // MonoLSB is reordered to Mono's most-significant-bit-first layout, which pf1bit rows use.
        img = img.convertToFormat(QImage::Format_Mono);
        f = pf1bit;
        palette = paletteOf(img);
        break;
    case QImage::Format_Indexed8:
        f = pf8bit;
        palette = paletteOf(img);
        break;
    case QImage::Format_Grayscale8:
        f = pf8bit;
        palette = TPalette::Grays(256);
        break;
    case QImage::Format_RGB555: f = pf15bit; break;
    case QImage::Format_RGB16: f = pf16bit; break;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        img = img.convertToFormat(QImage::Format_BGR888);
        f = pf24bit;
        break;
    default:
        // Any format not listed is converted to 32-bit, keeping alpha only when the source has an
        // alpha channel.
        img = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        f = pf32bit;
        break;
    }
    if (palette.IsEmpty() && PixelFormats::IsIndexed(f)) palette = TPalette::Default(f);
    Allocate(img.width(), img.height(), f, palette, nullptr);
    m_format = f;
    // A colour table longer than 2^bpp is replaced by the default palette.
    if (f == pf1bit || f == pf8bit) m_palette = palette.Count() > (1 << BitsPerPixel()) ? TPalette::Default(f) : palette;
    // Only the used bytes of each row are copied (10 pixels at 1 bpp is 2 bytes), leaving the
    // zeroed padding from Allocate.
    const size_t bytes = static_cast<size_t>((m_width * BitsPerPixel() + 7) / 8);
    for (int y = 0; y < m_height; ++y) std::memcpy(ScanLine(y), img.constScanLine(y), bytes);
    // A mono image whose table has fewer than two colours gets the default two-colour palette.
    if (f == pf1bit && m_palette.Count() < 2) m_palette = TPalette::Default(pf1bit);
    Changed();
}

TColor TBitmap::PixelColor(int x, int y) const
{
    // Points outside the bitmap, or any point of an empty one, give TColor(-1) instead of
    // throwing.
    if (Empty() || x < 0 || y < 0 || x >= m_width || y >= m_height) return TColor(-1);
    const TSurface s = Surface();
    return TPixelCodec(s).ToColor(RawPixels::Read(s.Row(y), x, s.Bpp()));
}
