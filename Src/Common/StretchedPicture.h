#pragma once
// A picture stretched to a size, or the part of it a slide shows, made from
// the picture's own rows: a picture made smaller is read a few rows at a
// time, never copied whole into the 32-bit bitmap the stretch works on (a
// large slide picture would be held twice). The pixels are those the kit's
// stretch makes of the whole picture.
#include "kits/bitmap32/Bitmap32.h"
#include "platform/graphics/Bitmap.h"

#include <QRect>
#include <QSize>

#include <memory>

namespace StretchedPicture {

// The part of src stretched to size (the stretch's filter: sfLinear or
// sfNearest), as a 32-bit bitmap of part's size.
std::unique_ptr<TBitmap> Part(const TBitmap &src, QSize size, QRect part, TStretchFilter filter = sfLinear);

// All of src stretched to size.
inline std::unique_ptr<TBitmap> Whole(const TBitmap &src, QSize size, TStretchFilter filter = sfLinear)
{
    return Part(src, size, QRect(QPoint(), size), filter);
}

}
