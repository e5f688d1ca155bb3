#include "Src/Pool/quorixPalette.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Screen.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>

TEST(MergedPalette, BuiltOnceFromTheBitmapOnAPaletteDisplay)
{
    Screen::SetOverride({0, 0, 8});
    const QString dir = TestEnv::MakeTempDir();

    // A file that cannot be loaded leaves no palette, and the next call tries again.
    EXPECT_THROW(RealizePaletteFromBitmapFile(dir + "/missing.bmp"), Exception);
    EXPECT_TRUE(MergedPalette().IsEmpty());

    TBitmap bmp(4, 4, pf8bit);
    TPalette pal = TPalette::Grays(16);
    bmp.SetPalette(pal);
    const QString file = dir + "/DefaultPal.bmp";
    bmp.SaveToFile(file);
    RealizePaletteFromBitmapFile(file);
    EXPECT_EQ(MergedPalette().Count(), 256);
    EXPECT_EQ(MergedPalette(), TPalette::System());

    // Built once: the file is not read again.
    QFile::remove(file);
    EXPECT_NO_THROW(RealizePaletteFromBitmapFile(file));
    EXPECT_EQ(MergedPalette(), TPalette::System());
    Screen::SetOverride({});
}
