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
#include <string>
#include <vector>

namespace {

// A picture of the size and format whose every byte differs from its
// neighbours; an 8-bit one has a palette shorter than its indices reach.
TBitmap NumberedPicture(QSize size, TPixelFormat format)
{
    TBitmap picture(size.width(), size.height(), format);
    if (format == pf8bit) {
        TPalette palette = TPalette::Grays(16);
        palette.SetColor(3, TColor(0x123456));
        picture.SetPalette(palette);
    } else if (format == pf4bit) {
        picture.SetPalette(TPalette::Grays(16));
    }
    for (int y = 0; y < size.height(); ++y) {
        uint8_t *row = picture.ScanLine(y);
        for (int x = 0; x < picture.RowBytes(); ++x) row[x] = uint8_t(x * 7 + y * 13 + (x * y) % 251);
    }
    return picture;
}

}

TEST(StretchedPicture, IsTheKitsStretchOfTheWholePictureWithoutACopyOfIt)
{
    struct TCase {
        std::string What;
        TStretchFilter Filter;
        TPixelFormat Format;
        QSize Size;
        QRect Part;
        bool Smaller;
        QSize Picture = {1800, 1200};
    };
    constexpr int cw = 1800, ch = 1200;
    std::vector<TCase> cases = {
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
    // Every depth a picture is read in, at odd sizes (rows that end inside a
    // byte or a word), and the edges of the part: one pixel, one row, a part
    // reaching past the stretched picture, nothing.
    for (TStretchFilter filter : {sfNearest, sfLinear}) {
        const std::string f = filter == sfNearest ? "picked, " : "filtered, ";
        for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
            const std::string depth = std::to_string(PixelFormats::BitsPerPixel(format)) + " bits";
            cases.push_back({f + depth + ", smaller", filter, format, {11, 7}, {0, 0, 11, 7}, false, {37, 23}});
            cases.push_back({f + depth + ", lower and wider", filter, format, {41, 9}, {0, 0, 41, 9}, false, {37, 23}});
        }
        cases.push_back({f + "one pixel", filter, pf8bit, {1, 1}, {0, 0, 1, 1}, false, {37, 23}});
        cases.push_back({f + "one row of a picture of one row", filter, pf24bit, {13, 1}, {0, 0, 13, 1}, false, {37, 1}});
        cases.push_back({f + "one column", filter, pf4bit, {1, 9}, {0, 0, 1, 9}, false, {37, 23}});
        cases.push_back({f + "a part reaching past it", filter, pf1bit, {11, 7}, {-3, 4, 8, 6}, false, {37, 23}});
        cases.push_back({f + "nothing of it", filter, pf16bit, {11, 7}, {2, 2, 0, 5}, false, {37, 23}});
    }
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        const TBitmap picture = NumberedPicture(c.Picture, c.Format);
        TInBitmap expected;
        {
            TInBitmap whole;
            whole.Assign(picture);
            expected.SetSize(c.Part.width(), c.Part.height());
            if (!expected.Empty())
                StretchTransfer(&expected,
                                TRect(-c.Part.left(), -c.Part.top(), c.Size.width() - c.Part.left(), c.Size.height() - c.Part.top()),
                                expected.GetBoundsRect(), &whole, whole.GetBoundsRect(), c.Filter, dmOpaque);
        }
        std::unique_ptr<TBitmap> made;
        const int64_t held = HeapPeak::Growth([&] { made = StretchedPicture::Part(picture, c.Size, c.Part, c.Filter); });
        ASSERT_EQ(made->BitsPerPixel(), 32);
        if (c.Part.isEmpty()) {
            EXPECT_TRUE(made->Empty());
            continue;
        }
        ASSERT_EQ(QSize(made->Width(), made->Height()), c.Part.size());
        for (int y = 0; y < made->Height(); ++y)
            ASSERT_EQ(std::memcmp(made->ScanLine(y), expected.GetScanLine(y), size_t(made->Width()) * 4), 0) << y;
        const int64_t result = int64_t(c.Part.width()) * c.Part.height() * 4;
        if (c.Smaller) {
            EXPECT_LE(held, result + (1 << 20));
        }
    }
}

// Made smaller from its rows, a picture of any depth is read and converted
// into rows the stretch keeps for all of it: what it asks of the allocator is
// its result, the few rows it weighs at once and its tables, not a row or
// two for every row it reads.
TEST(StretchedPicture, ReadsItsRowsIntoRowsItKeeps)
{
    // The suite runs in the sanitizer build, where every allocation is
    // counted: a build that cannot count them fails here rather than pass
    // unmeasured.
    ASSERT_TRUE(HeapPeak::Counted()) << "allocations are counted under AddressSanitizer only";
    const QSize from(6000, 300), to(2000, 100);
    const int64_t result = int64_t(to.width()) * to.height() * 4, row32 = int64_t(from.width()) * 4;
    for (TStretchFilter filter : {sfNearest, sfLinear})
        for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
            SCOPED_TRACE(std::to_string(PixelFormats::BitsPerPixel(format)) + (filter == sfNearest ? " bits, picked" : " bits, filtered"));
            const TBitmap picture = NumberedPicture(from, format);
            std::unique_ptr<TBitmap> made;
            const int64_t allocated = HeapPeak::Allocated([&] { made = StretchedPicture::Whole(picture, to, filter); });
            ASSERT_EQ(QSize(made->Width(), made->Height()), to);
            EXPECT_LE(allocated, result + 64 * row32);
        }
}
