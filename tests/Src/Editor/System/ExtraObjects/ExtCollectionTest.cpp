/*
 * Checks the shared extension table that builds file masks and dialog filters. It covers the mask
 * string and the grouped "name|mask" filter entries, both with and without a leading "All Formats"
 * entry. It also checks how a filter index maps back to a default extension, the conversion to
 * Qt's filter syntax, and case-insensitive mask matching.
 */
#include "Src/Editor/System/ExtraObjects/ExtCollection_Prj.h"

#include <gtest/gtest.h>

TEST(ExtCollection, MasksListEveryTypeInTableOrder)
{
    const TExtCollection &c = TExtCollection::Instance();
    ASSERT_EQ(c.Rows().size(), 17u);
    EXPECT_EQ(c.GetMask(), "*.jpeg;*.jpg;*.afi;*.vst;*.tga;*.dcx;*.pcc;*.pcx;*.tiff;*.tif;*.gif;*.bmp;*.mid;*.qvn;"
                           "*.wav;*.mp3;*.png");
    // Passing true keeps only picture types: *.mid, *.qvn, *.wav and *.mp3 drop out, and *.png
    // stays last.
    EXPECT_EQ(c.GetMaskList(true), "*.jpeg;*.jpg;*.afi;*.vst;*.tga;*.dcx;*.pcc;*.pcx;*.tiff;*.tif;*.gif;*.bmp;*.png");
}

TEST(ExtCollection, PictureFiltersGroupTheSameTypes)
{
    const TExtCollection &c = TExtCollection::Instance();
    const QString entries =
        "JPEG Graphics (*.jpeg;*.jpg)|*.jpeg;*.jpg|AFI (*.afi)|*.afi|VST (*.vst)|*.vst|"
        "Truevision Targa (*.tga)|*.tga|DCX (*.dcx)|*.dcx|PCC (*.pcc)|*.pcc|Paintbrush (*.pcx)|*.pcx|"
        "Tagged Image File Format (*.tiff;*.tif)|*.tiff;*.tif|GIF (*.gif)|*.gif|Bitmap (*.bmp)|*.bmp|"
        "Portable Network Graphics (*.png)|*.png";
    EXPECT_EQ(c.GetSaveFilter(), entries);
    EXPECT_EQ(c.GetPictureFilter(), "All Formats|*.jpeg;*.jpg;*.afi;*.vst;*.tga;*.dcx;*.pcc;*.pcx;*.tiff;*.tif;"
                                    "*.gif;*.bmp;*.png;|" + entries);
    // The 17 rows form 15 entries because jpeg/jpg and tiff/tif each share one; each entry is a
    // name and a mask, so 30 fields are joined by 29 bars.
    EXPECT_EQ(c.GetFilter(false, false).count('|'), 2 * 15 - 1);

    const struct {
        int index;
        const char *ext;
    } save[] = {{1, ".jpeg"}, {2, ".afi"}, {8, ".tiff"}, {10, ".bmp"}, {11, ".png"}, {12, ""}, {0, ""}};
    for (const auto &s : save)
        EXPECT_EQ(TExtCollection::GetFilterExtension(c.GetSaveFilter(), s.index), s.ext) << s.index;
    // In the picture filter, entry 1 is "All Formats", whose first mask is also *.jpeg, so it and
    // the JPEG entry at 2 both give ".jpeg".
    EXPECT_EQ(TExtCollection::GetFilterExtension(c.GetPictureFilter(), 1), ".jpeg");
    EXPECT_EQ(TExtCollection::GetFilterExtension(c.GetPictureFilter(), 2), ".jpeg");
}

TEST(ExtCollection, FiltersTurnIntoQtsFormAndMasksMatchInAnyCase)
{
    EXPECT_EQ(TExtCollection::ToQtFilter("Pictavio project|*.QVP"), "Pictavio project (*.QVP)");
    EXPECT_EQ(TExtCollection::ToQtFilter("JPEG Graphics (*.jpeg;*.jpg)|*.jpeg;*.jpg|All Formats|*.a;*.b;"),
              "JPEG Graphics (*.jpeg *.jpg);;All Formats (*.a *.b)");
    const QString mask = TExtCollection::Instance().GetMask();
    // Only a name's last suffix counts: "a.jpg.bak" and a folder named "jpg.d" fail, a bare "jpg"
    // has no suffix, and letter case is ignored.
    for (const char *name : {"IMG.JPG", "/photos/holiday.2003.jpeg", "Slide.QVN", "a.Mp3", "x.png"})
        EXPECT_TRUE(TExtCollection::Matches(name, mask)) << name;
    for (const char *name : {"notes.txt", "jpg", "/jpg.d/readme", "a.jpg.bak"})
        EXPECT_FALSE(TExtCollection::Matches(name, mask)) << name;
}
