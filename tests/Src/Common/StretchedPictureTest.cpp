// A picture stretched from its own rows: for every filter, depth and size
// (made smaller, kept, enlarged; all of it or a part), the pixels the kit's
// stretch makes of a 32-bit copy of the whole picture, and where it is made
// smaller, nothing held beside the result but a few of its rows.
#include "Src/Common/StretchedPicture.h"
#include "kits/bitmap32/Defs_Prj.h"
#include "kits/bitmap32/Transfers.h"
#include "platform/graphics/Bitmap.h"
#include "tests/support/HeapPeak.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(StretchedPicture, IsTheKitsStretchOfTheWholePictureWithoutACopyOfIt)
{
    struct TCase {
        const char *What;
        TStretchFilter Filter;
        TPixelFormat Format;
        QSize Size;
        QRect Part;
        bool Smaller;
    };
    constexpr int cw = 1800, ch = 1200;
    const TCase cases[] = {
        {"filtered, 24 bits, smaller", sfLinear, pf24bit, {450, 300}, {0, 0, 450, 300}, true},
        {"filtered, 32 bits, smaller", sfLinear, pf32bit, {450, 300}, {0, 0, 450, 300}, true},
        {"filtered, a part of it smaller", sfLinear, pf24bit, {1500, 1000}, {700, 400, 300, 200}, true},
        {"filtered, narrower and higher", sfLinear, pf32bit, {900, 1500}, {0, 0, 900, 1500}, false},
        {"filtered, enlarged", sfLinear, pf24bit, {2000, 1300}, {100, 100, 500, 400}, false},
        {"filtered, kept", sfLinear, pf32bit, {cw, ch}, {10, 20, 300, 200}, false},
        {"picked, 24 bits, smaller", sfNearest, pf24bit, {450, 300}, {0, 0, 450, 300}, true},
        {"picked, 32 bits, smaller", sfNearest, pf32bit, {451, 299}, {0, 0, 451, 299}, true},
        {"picked, a part of it smaller", sfNearest, pf32bit, {1500, 1000}, {700, 400, 300, 200}, true},
        {"picked, enlarged", sfNearest, pf24bit, {2400, 1300}, {0, 0, 400, 300}, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TBitmap picture(cw, ch, c.Format);
        const int bytes = c.Format == pf32bit ? 4 : 3;
        for (int y = 0; y < ch; ++y) {
            uint8_t *row = picture.ScanLine(y);
            for (int x = 0; x < cw * bytes; ++x) row[x] = uint8_t(x * 7 + y * 13 + (x * y) % 251);
        }
        TInBitmap expected;
        {
            TInBitmap whole;
            whole.Assign(picture);
            expected.SetSize(c.Part.width(), c.Part.height());
            StretchTransfer(&expected,
                            TRect(-c.Part.left(), -c.Part.top(), c.Size.width() - c.Part.left(), c.Size.height() - c.Part.top()),
                            expected.GetBoundsRect(), &whole, whole.GetBoundsRect(), c.Filter, dmOpaque);
        }
        std::unique_ptr<TBitmap> made;
        const int64_t held = HeapPeak::Growth([&] { made = StretchedPicture::Part(picture, c.Size, c.Part, c.Filter); });
        ASSERT_EQ(made->BitsPerPixel(), 32);
        ASSERT_EQ(QSize(made->Width(), made->Height()), c.Part.size());
        for (int y = 0; y < made->Height(); ++y)
            ASSERT_EQ(std::memcmp(made->ScanLine(y), expected.GetScanLine(y), size_t(made->Width()) * 4), 0) << y;
        const int64_t result = int64_t(c.Part.width()) * c.Part.height() * 4;
        if (c.Smaller) {
            EXPECT_LE(held, result + (1 << 20));
        }
    }
}
