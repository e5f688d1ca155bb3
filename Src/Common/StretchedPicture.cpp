#include "Src/Common/StretchedPicture.h"

#include "kits/bitmap32/Defs_Prj.h"
#include "kits/bitmap32/Resampler.h"
#include "kits/bitmap32/Transfers.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// Rows of src as the 32-bit bitmap made of all of it has them (the same copy
// onto 32 bits, the fourth byte made opaque for a picture without one), each
// converted straight into the row the stretch reads it into, through one
// canvas for the whole stretch.
class TRows32 {
public:
    explicit TRows32(const TBitmap &src) : m_src(src.Surface())
    {
        m_target.Width = m_src.Width;
        m_target.Height = 1;
        m_target.Stride = ptrdiff_t(m_src.Width) * ptrdiff_t(sizeof(TColor32));
        m_target.Format = pf32bit;
    }

    void Read(int y, TColor32 *out)
    {
        if (m_src.Format == pf32bit) {
            std::memcpy(out, m_src.Row(y), size_t(m_src.Width) * sizeof(TColor32));
            return;
        }
        TSurface row = m_src;
        row.Bits = m_src.Row(y);
        row.Height = 1;
        m_target.Bits = reinterpret_cast<uint8_t *>(out);
        if (!m_canvas) m_canvas.emplace([this] { return m_target; });
        m_canvas->BitBlt(0, 0, m_src.Width, 1, row, 0, 0, SRCCOPY);
        for (int x = 0; x < m_src.Width; ++x) out[x] = TColor32(out[x] | 0xFF000000u);
    }

private:
    TSurface m_src;
    TSurface m_target;
    std::optional<TCanvas> m_canvas;
};

}

namespace StretchedPicture {

std::unique_ptr<TBitmap> Part(const TBitmap &src, QSize size, QRect part, TStretchFilter filter)
{
    TInBitmap to;
    to.SetSize(std::max(0, part.width()), std::max(0, part.height()));
    const TRect dstRect(-part.left(), -part.top(), size.width() - part.left(), size.height() - part.top());
    const QSize from(src.Width(), src.Height());
    const TRect whole(0, 0, from.width(), from.height());
    TRows32 rows(src);
    const TRowReader read = [&rows](int y, TColor32 *out) { rows.Read(y, out); };
    if (!to.Empty() && !src.Empty()) {
        // The kit's stretch works on a copy of all of it where the picture
        // is no larger than what is made of it (kept as it is or enlarged).
        if (filter == sfNearest && size != from) {
            StretchNearest(to, dstRect, to.GetBoundsRect(), from, read, whole);
        } else if (filter == sfLinear && size != from && !(size.width() > from.width() && size.height() > from.height())) {
            ResampleFiltered(to, dstRect, to.GetBoundsRect(), from, read, whole, sfLinear, dmOpaque, {});
        } else {
            TInBitmap all;
            all.Assign(src);
            StretchTransfer(&to, dstRect, to.GetBoundsRect(), &all, all.GetBoundsRect(), filter, dmOpaque);
        }
    }
    // Handed over, not copied.
    auto part32 = std::make_unique<TBitmap>();
    part32->SetPixelFormat(pf32bit);
    if (to.Empty()) return part32;
    const int w = to.Width(), h = to.Height();
    TColor32 *pixels = to.ReleasePixels();
    try {
        part32->AdoptPixels32(w, h, pixels);
    } catch (...) {
        std::free(pixels);
        throw;
    }
    return part32;
}

}
