/*
 * Owns a block of 32-bit ARGB pixels, stored row after row with no padding, along with its size,
 * draw mode, master alpha, outer colour and stretch filter. Resizing, releasing and adopting the
 * block all end in NotifyResized, which sends HandleChanged, Changed and Resized in that order.
 * The property setters send Changed only when the value really differs. Drawing hands both bitmaps
 * to the transfer routines. WriteData and ReadData store the width and height as two 32-bit
 * integers, followed by the raw pixels.
 */
#include "kits/bitmap32/Bitmap32.h"

#include "kits/bitmap32/Blend.h"
#include "kits/bitmap32/PixelOps.h"
#include "kits/bitmap32/Transfers.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Canvas.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <typeinfo>
#include <utility>

namespace {
const char *const kBitmap32Unit = "kits\\bitmap32\\Bitmap32";
// Pixel indices stay within a signed 32-bit count, as in every caller's
// arithmetic.
constexpr int64_t kMaxPixels = std::numeric_limits<int32_t>::max();
}

TBitmap32::TBitmap32() = default;

TBitmap32::~TBitmap32()
{
    BeginUpdate();
    Lock();
    // FreePixels sends no notification of its own.
    FreePixels();
    Unlock();
}

void TBitmap32::FreePixels()
{
    std::free(m_bits);
    m_bits = nullptr;
    m_width = 0;
    m_height = 0;
}

bool TBitmap32::SetSize(int w, int h)
{
    // A zero or negative side makes both sides zero, so a 0 x 5 request becomes an empty 0 x 0
    // bitmap.
    if (w < 1 || h < 1) w = h = 0;
    // An unchanged size keeps the existing pixels and sends nothing; Assign relies on this when
    // src is this.
    if (w == m_width && h == m_height) return false;
    FreePixels();
    try {
        // The old pixels are already freed, so a request that fails leaves the bitmap empty. For
        // example, 50000 x 50000 is 2.5 billion pixels, above kMaxPixels, and throws.
        if (int64_t(w) * int64_t(h) > kMaxPixels) throw Exception(QStringLiteral("Can't allocate the DIB handle"));
        if (w > 0) {
            m_bits = static_cast<TColor32 *>(std::calloc(size_t(w) * size_t(h), sizeof(TColor32)));
            if (!m_bits) throw Exception(QStringLiteral("Can't allocate the DIB handle"));
            m_width = w;
            m_height = h;
        }
    } catch (...) {
        // Observers hear of the now empty bitmap before the error propagates.
        NotifyResized();
        throw;
    }
    NotifyResized();
    return true;
}

TColor32 *TBitmap32::ReleasePixels()
{
    // The block passes to the caller, and the bitmap becomes 0 x 0; an empty bitmap returns
    // nullptr and sends nothing.
    TColor32 *bits = std::exchange(m_bits, nullptr);
    if (!bits) return nullptr;
    m_width = 0;
    m_height = 0;
    NotifyResized();
    return bits;
}

void TBitmap32::AdoptPixels(int w, int h, TColor32 *pixels)
{
    std::free(std::exchange(m_bits, nullptr));
    // The block is taken over even when it is not kept: a null block or a non-positive side frees
    // it and leaves the bitmap empty.
    const bool some = pixels && w > 0 && h > 0;
    if (!some) std::free(pixels);
    m_bits = some ? pixels : nullptr;
    m_width = some ? w : 0;
    m_height = some ? h : 0;
    NotifyResized();
}

void TBitmap32::NotifyResized()
{
    HandleChanged();
    Changed();
    Resized();
}

void TBitmap32::HandleChanged()
{
    if (OnHandleChanged) OnHandleChanged(*this);
}

void TBitmap32::RaiseOutside(int x, int y) const
{
    RaiseAssertion(QStringLiteral("Pixel (%1, %2) is outside the %3 x %4 bitmap").arg(x).arg(y).arg(m_width).arg(m_height), kBitmap32Unit,
                   __LINE__);
}

void TBitmap32::SetPixelBlended(int x, int y, TColor32 c) { BlendPixel(c, m_bits[Index(x, y)]); }

void TBitmap32::ClearWithColor(TColor32 c)
{
    if (Empty()) return;
    FillPixels(m_bits, m_width * m_height, c);
    Changed();
}

void TBitmap32::ResetAlpha()
{
    const size_t n = size_t(m_width) * size_t(m_height);
    // Sets the top byte, which is the alpha of an ARGB32 pixel, to 255 and leaves the colour bytes
    // alone.
    for (size_t i = 0; i < n; ++i) m_bits[i] = TColor32(m_bits[i] | 0xFF000000u);
    Changed();
}

void TBitmap32::DrawTo(TBitmap32 &dst, int x, int y) const
{
    // When either bitmap is empty nothing happens, not even Changed.
    if (Empty() || dst.Empty()) return;
    BlockTransfer(&dst, x, y, dst.GetBoundsRect(), this, GetBoundsRect(), m_drawMode, OnPixelCombine);
    dst.Changed();
}

void TBitmap32::Draw(int x, int y, const TBitmap32 *src)
{
    if (src) src->DrawTo(*this, x, y);
}

void TBitmap32::StretchDrawTo(TBitmap32 &dst, const TRect &dstRect) const
{
    if (Empty() || dst.Empty()) return;
    StretchTransfer(&dst, dstRect, dst.GetBoundsRect(), this, GetBoundsRect(), m_stretchFilter, m_drawMode, OnPixelCombine);
    dst.Changed();
}

void TBitmap32::DrawToRect(TBitmap32 &dst, const TRect &dstRect, const TRect &srcRect) const
{
    // Unlike StretchDrawTo, there is no emptiness check here; srcRect goes to StretchTransfer as
    // given.
    StretchTransfer(&dst, dstRect, dst.GetBoundsRect(), this, srcRect, m_stretchFilter, m_drawMode, OnPixelCombine);
    dst.Changed();
}

void TBitmap32::DrawRect(const TRect &dstRect, const TRect &srcRect, const TBitmap32 *src)
{
    if (src) src->DrawToRect(*this, dstRect, srcRect);
}

void TBitmap32::Assign(const TBitmap32 *src)
{
    UpdateThenNotify([&] {
        if (!src) {
            SetSize(0, 0);
        } else {
            SetSize(src->Width(), src->Height());
            if (!Empty() && src != this)
                std::memcpy(m_bits, src->m_bits, size_t(m_width) * size_t(m_height) * sizeof(TColor32));
            // The setters send Changed only on a difference; the outer colour is copied directly
            // and sends nothing.
            SetDrawMode(src->m_drawMode);
            SetMasterAlpha(src->m_masterAlpha);
            m_outerColor = src->m_outerColor;
            SetStretchFilter(src->m_stretchFilter);
        }
    });
}

void TBitmap32::AssignImage(const QImage &image)
{
    UpdateThenNotify([&] {
        SetSize(image.width(), image.height());
        if (!Empty()) {
            const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
            // Copied row by row because constScanLine follows the converted image's own stride.
            for (int y = 0; y < m_height; ++y)
                std::memcpy(GetScanLine(y), argb.constScanLine(y), size_t(m_width) * sizeof(TColor32));
        }
    });
}

QImage TBitmap32::ImageView()
{
    if (Empty()) return QImage();
    // Wraps the pixel block without copying, so the view is good only until the pixels are freed
    // or replaced.
    return QImage(reinterpret_cast<uchar *>(m_bits), m_width, m_height, qsizetype(m_width) * 4, QImage::Format_ARGB32);
}

QImage TBitmap32::ImageView() const
{
    if (Empty()) return QImage();
    return QImage(reinterpret_cast<const uchar *>(m_bits), m_width, m_height, qsizetype(m_width) * 4, QImage::Format_ARGB32);
}

void TBitmap32::WriteData(TStream &s) const
{
    const int32_t size[2] = {m_width, m_height};
    s.WriteBuffer(size, sizeof size);
    // Example: a 2 x 3 bitmap writes 8 bytes of size and 24 bytes of pixels.
    if (!Empty()) s.WriteBuffer(m_bits, int64_t(m_width) * m_height * int64_t(sizeof(TColor32)));
}

void TBitmap32::ReadData(TStream &s)
{
    try {
        int32_t size[2];
        s.ReadBuffer(size, sizeof size);
        // A size the stream cannot hold fails before any memory is taken for it.
        if (size[0] > 0 && size[1] > 0 && int64_t(size[0]) * size[1] * int64_t(sizeof(TColor32)) > s.Size() - s.Position())
            throw EReadError(QStringLiteral("Stream read error"));
        // A non-positive side reaches SetSize, which empties the bitmap, and then no pixel data is
        // read.
        SetSize(size[0], size[1]);
        if (!Empty()) s.ReadBuffer(m_bits, int64_t(m_width) * m_height * int64_t(sizeof(TColor32)));
    } catch (...) {
        // Changed fires on any failure too; by then SetSize may already have replaced the pixels.
        Changed();
        throw;
    }
    Changed();
}

bool TBitmap32::IsSameImage(const TBitmap32 &other) const
{
    // Two empty bitmaps match whatever their types; otherwise the dynamic types must agree as
    // well.
    if (Empty() && other.Empty()) return true;
    if (Empty() || other.Empty()) return false;
    if (typeid(*this) != typeid(other) || m_width != other.m_width || m_height != other.m_height) return false;
    return std::memcmp(m_bits, other.m_bits, size_t(m_width) * size_t(m_height) * sizeof(TColor32)) == 0;
}

bool TBitmap32::DataIsStored(const TThreadPersistent *ancestor) const
{
    // With no ancestor, only a non-empty bitmap is stored; an ancestor that is not a TBitmap32
    // always makes it stored.
    if (!ancestor) return !Empty();
    const auto *other = dynamic_cast<const TBitmap32 *>(ancestor);
    return !(other && IsSameImage(*other));
}

void TBitmap32::SetDrawMode(TDrawMode mode)
{
    if (mode == m_drawMode) return;
    m_drawMode = mode;
    Changed();
}

void TBitmap32::SetMasterAlpha(int alpha)
{
    // Compared after clamping, so a value that clamps to the current one sends nothing.
    alpha = ClampByte(alpha);
    if (alpha == m_masterAlpha) return;
    m_masterAlpha = alpha;
    Changed();
}

void TBitmap32::SetStretchFilter(TStretchFilter filter)
{
    if (filter == m_stretchFilter) return;
    m_stretchFilter = filter;
    Changed();
}
