// A picture loaded for its header alone: every reader of the kit stops where
// it would make the picture, with the size, format, resolution and its
// class's own header fields a full load gives, and takes no memory for the
// pixels.
#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/LibraryEnvironment.h"
#include "kits/pictures/TiffGraphic.h"
#include "platform/base/Streams.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

TEST(HeaderOnly, EveryReaderStopsBeforeThePixels)
{
    const QString dir = TestEnv::MakeTempDir();
    const struct {
        const char *Name;
        TImageFormat Format;
    } cases[] = {{"p.png", ifTrueColor}, {"g.png", ifGray256}, {"p.jpg", ifTrueColor}, {"p.tif", ifTrueColor},
                 {"b.tif", ifBlackWhite}, {"p.pcx", ifColor256}, {"p.tga", ifTrueColor}, {"p.dcx", ifColor16}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = dir + '/' + c.Name;
        {
            std::unique_ptr<TDibGraphic> made = CreateGraphic(path);
            made->NewImage(1200, 900, c.Format, nullptr, 150, 150);
            made->SaveToFile(path);
        }
        const std::unique_ptr<TDibGraphic> full = CreateGraphic(path);
        full->LoadFromFile(path);
        ASSERT_FALSE(full->Empty());
        std::unique_ptr<TDibGraphic> header = CreateGraphic(path);
        header->SetHeaderOnly(true);
        KitLibraries::TAllocationCount count;
        {
            TFileStream s(path, fmOpenRead | fmShareDenyNone);
            header->LoadFromStream(s);
        }
        EXPECT_TRUE(header->Empty());
        EXPECT_EQ(header->Width(), full->Width());
        EXPECT_EQ(header->Height(), full->Height());
        EXPECT_EQ(header->ImageFormat(), full->ImageFormat());
        EXPECT_EQ(header->BitsPerPixel(), full->BitsPerPixel());
        EXPECT_EQ(header->XDpi(), full->XDpi());
        if (auto *tiff = dynamic_cast<TTiffGraphic *>(header.get())) {
            EXPECT_EQ(tiff->Compression(), static_cast<TTiffGraphic &>(*full).Compression());
            EXPECT_EQ(tiff->RowsPerStrip, static_cast<TTiffGraphic &>(*full).RowsPerStrip);
        }
        // Less than a tenth of the pixels a full load takes.
        EXPECT_LT(count.Peak(), size_t(full->BytesPerRow()) * size_t(full->Height()) / 10);
    }
}
