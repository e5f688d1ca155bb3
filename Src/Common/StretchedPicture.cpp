#include "Src/Common/StretchedPicture.h"

#include "kits/bitmap32/Defs_Prj.h"
#include "kits/bitmap32/Resampler.h"
#include "kits/bitmap32/Transfers.h"
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Row y of src as the 32-bit bitmap made of all of it has it.
void ReadRow32(const TBitmap &src, int y, TColor32 *out)
{
    if (src.StorageFormat() == pf32bit) {
        std::memcpy(out, src.ScanLine(y), size_t(src.Width()) * sizeof(TColor32));
        return;
    }
    TBitmap row(src.Width(), 1, src.PixelFormat());
    row.SetPalette(src.Palette());
    std::memcpy(row.ScanLine(0), src.ScanLine(y), size_t(src.RowBytes()));
    TInBitmap row32;
    row32.Assign(row);
    std::memcpy(out, row32.GetScanLine(0), size_t(src.Width()) * sizeof(TColor32));
}

}

namespace StretchedPicture {

std::unique_ptr<TBitmap> Part(const TBitmap &src, QSize size, QRect part, TStretchFilter filter)
{
    TInBitmap to;
    to.SetSize(std::max(0, part.width()), std::max(0, part.height()));
    const TRect dstRect(-part.left(), -part.top(), size.width() - part.left(), size.height() - part.top());
    const QSize from(src.Width(), src.Height());
    const TRect whole(0, 0, from.width(), from.height());
    const TRowReader read = [&src](int y, TColor32 *out) { ReadRow32(src, y, out); };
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
