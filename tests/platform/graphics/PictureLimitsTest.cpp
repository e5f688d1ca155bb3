#include "platform/graphics/PictureLimits.h"

#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(PictureLimits, SizesAreHeldAgainstTheLimitWithoutOverflow)
{
    struct Case { int64_t w, h; bool refused; };
    const Case cases[] = {
        {PictureLimits::MaxPixels, 1, false},     {PictureLimits::MaxPixels + 1, 1, true},
        {65535, 2048, false},                     {65536, 2049, true},
        {1, PictureLimits::MaxPixels + 1, true},  {INT64_MAX, INT64_MAX, true},
        {0, INT64_MAX, false},                    {20000, 20000, true},
    };
    for (const Case &c : cases) {
        if (c.refused) {
            try {
                PictureLimits::Check(c.w, c.h);
                ADD_FAILURE() << c.w << " x " << c.h << " taken";
            } catch (const EInvalidGraphic &e) {
                EXPECT_EQ(e.Message(), QStringLiteral("The picture is too large (%1 x %2 pixels; at most 134 million).")
                                           .arg(c.w)
                                           .arg(c.h));
            }
        } else {
            EXPECT_NO_THROW(PictureLimits::Check(c.w, c.h)) << c.w << " x " << c.h;
        }
    }
}
