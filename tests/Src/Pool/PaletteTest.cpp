#include "Src/Pool/quorixPalette.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Screen.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>

TEST(MergedPalette, BuiltOnceFromTheBitmapsColoursOnAPaletteDisplay)
{
    Screen::SetOverride({0, 0, 8});
    const QString dir = TestEnv::MakeTempDir();

    // A file that cannot be loaded leaves no palette, and the next call tries again.
    EXPECT_THROW(RealizePaletteFromBitmapFile(dir + "/missing.bmp"), Exception);
    EXPECT_TRUE(MergedPalette().IsEmpty());

    // Red and white are static colours and the second (10,20,30) repeats the
    // first: only two colours take entries of their own, from entry 10 on.
    TBitmap bmp(4, 4, pf8bit);
    bmp.SetPalette(TPalette({{255, 0, 0, 0}, {10, 20, 30, 0}, {10, 20, 30, 0}, {200, 100, 50, 0}, {255, 255, 255, 0}}));
    const QString file = dir + "/DefaultPal.bmp";
    bmp.SaveToFile(file);
    RealizePaletteFromBitmapFile(file);
    const TPalette &merged = MergedPalette();
    ASSERT_EQ(merged.Count(), 256);
    const std::pair<int, TPaletteEntry> expected[] = {
        {0, {0, 0, 0, 0}},         {9, {166, 202, 240, 0}},   // static colours stay
        {10, {10, 20, 30, 0}},     {11, {200, 100, 50, 0}},   // the bitmap's own colours
        {12, {0, 0, 102, 0}},      {245, {242, 242, 242, 0}}, // the rest of the screen's palette
        {249, {255, 0, 0, 0}},     {255, {255, 255, 255, 0}},
    };
    for (const auto &[index, entry] : expected) EXPECT_EQ(merged[index], entry) << index;
    const TPalette built = merged;

    // Built once: the file is not read again.
    QFile::remove(file);
    EXPECT_NO_THROW(RealizePaletteFromBitmapFile(file));
    EXPECT_EQ(MergedPalette(), built);
    Screen::SetOverride({});
}
