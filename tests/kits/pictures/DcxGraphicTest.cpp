// DCX pictures: the page table of a new file, appending pages until the table
// is full, and tables that do not hold what they claim.
#include "kits/pictures/DcxGraphic.h"

#include "kits/pictures/EnGbm.h"
#include "kits/pictures/GbmIo.h"
#include "kits/pictures/GraphicRegistry.h"
#include "tests/kits/pictures/GbmTestSupport.h"
#include "tests/kits/pictures/PictureTestUtil.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <vector>

using PictureTest::ExpectMessage;

namespace {

// The message every malformed page table raises, whether the file is read, counted or appended to.
constexpr char kNotValid[] = "The DCX file header is not valid";

// A pattern picture of the given size and format, copied into a DCX picture so that it can be
// saved as a file or appended as a page.
std::unique_ptr<TDcxGraphic> Page(int w, int h, TImageFormat f) { return CopyAs<TDcxGraphic>(*PictureTest::Pattern(w, h, f)); }

// Each DCX page is stored as a PCX file, so a page is checked against the bytes its picture saves
// as a PCX.
QByteArray PcxBytes(const TDibGraphic &p) { return SavedBytes(*CopyAs<TPcxGraphic>(p)); }

// The signature and the given table entries.
QByteArray Table(std::initializer_list<int64_t> entries)
{
    // The table is these four signature bytes followed by each entry as a little-endian 32-bit
    // offset; it is shorter than a written table and has no padding.
    QByteArray out = Bytes({0xB1, 0x68, 0xDE, 0x3A});
    for (int64_t e : entries) out += Le32(e);
    return out;
}

// Entry n of the table (entry 0 is the signature).
uint32_t Entry(const QByteArray &file, int n) { return gbm_get32(reinterpret_cast<const uint8_t *>(file.constData()) + 4 * n); }

// Pages are numbered from 1, and the index must be set before the load because the load reads only
// that page; a bad table throws from LoadFromStream.
std::unique_ptr<TDcxGraphic> LoadPage(const QByteArray &file, int n)
{
    TMemoryStream s(file);
    auto p = std::make_unique<TDcxGraphic>();
    p->SetImageIndex(n);
    p->LoadFromStream(s);
    return p;
}

// Reads only the table, through a fresh picture, and throws on a bad table just as a load does.
int Count(const QByteArray &file)
{
    TMemoryStream s(file);
    return TDcxGraphic().GetImageCount(s);
}

// Appends the picture to the file's bytes.
QByteArray Appended(const QByteArray &file, TDcxGraphic &page)
{
    // The stream wraps a copy of the bytes, so the caller's file is untouched and the new table
    // and page come back in the stream's data.
    TMemoryStream s(file);
    page.AppendImage(s);
    return s.Data();
}

// The DCX file with the pages p1, p2, p3: written, then appended twice.
struct ThreePages {
    // Three sizes and formats, so that a page read from the wrong offset would not compare equal.
    std::unique_ptr<TDcxGraphic> p1 = Page(5, 3, ifColor256), p2 = Page(9, 4, ifTrueColor), p3 = Page(17, 2, ifBlackWhite);
    QByteArray File()
    {
        TMemoryStream s;
        // SaveToStream writes a new file (the table and page 1), and each AppendImage adds a page
        // and fills the next table entry.
        p1->SaveToStream(s);
        p2->AppendImage(s);
        p3->AppendImage(s);
        return s.Data();
    }
};

}

TEST(DcxGraphic, ANewFileIsTheTableAndOnePcx)
{
    const auto p = Page(5, 3, ifColor16);
    p->SetXDpi(200);
    TMemoryStream s;
    p->SaveToStream(s);
    const QByteArray file = s.Data();
    ASSERT_EQ(file.left(4), Bytes({0xB1, 0x68, 0xDE, 0x3A}));
    // The table is the 4-byte signature plus 1024 entries (4 + 4096 = 4100 bytes), so page 1
    // starts right after it.
    EXPECT_EQ(Entry(file, 1), 4100u);
    // Entries 2 to 1023 are zero; the zero in entry 2 ends the list.
    EXPECT_EQ(file.mid(8, 4092), QByteArray(4092, '\0'));
    EXPECT_EQ(file.mid(4100), PcxBytes(*p));
    // Where a PCX written at 4100 leaves the stream: after its resolution fields.
    EXPECT_EQ(s.Position(), 4116);

    EXPECT_EQ(Count(file), 1);
    const auto back = LoadPage(file, 1);
    EXPECT_EQ(back->ImageFormat(), ifColor16);
    EXPECT_EQ(PictureTest::Raw(*back), PictureTest::Raw(*p));
    EXPECT_EQ(back->XDpi(), 200);

    // Appending to an empty stream writes the same new file.
    TMemoryStream empty;
    // With nothing to read, AppendImage falls back to writing a new file.
    p->AppendImage(empty);
    EXPECT_EQ(empty.Data(), file);
}

TEST(DcxGraphic, TwoAppendsGiveThreePages)
{
    ThreePages pages;
    const QByteArray file = pages.File();
    ASSERT_EQ(Count(file), 3);
    // Page 2 follows page 1 directly: with a page 1 of 900 bytes, entry 2 would be 4100 + 900 =
    // 5000.
    const int64_t second = 4100 + PcxBytes(*pages.p1).size();
    EXPECT_EQ(Entry(file, 2), uint32_t(second));
    EXPECT_EQ(Entry(file, 3), uint32_t(second + PcxBytes(*pages.p2).size()));
    // A zero entry after the last page marks the end of the list.
    EXPECT_EQ(Entry(file, 4), 0u);
    // The file ends exactly where page 3 ends, with no padding.
    EXPECT_EQ(file.size(), Entry(file, 3) + PcxBytes(*pages.p3).size());

    const TDibGraphic *expected[] = {pages.p1.get(), pages.p2.get(), pages.p3.get()};
    for (int n = 1; n <= 3; ++n) {
        const auto page = LoadPage(file, n);
        EXPECT_EQ(page->ImageFormat(), expected[n - 1]->ImageFormat()) << n;
        EXPECT_EQ(PictureTest::Raw(*page), PictureTest::Raw(*expected[n - 1])) << n;
    }

    // Every page as a frame, the first one shown.
    TMemoryStream s(file);
    TDcxGraphic all;
    all.SetLoadAllImages(true);
    all.LoadFromStream(s);
    ASSERT_EQ(all.FrameCount(), 3);
    EXPECT_EQ(all.CurrentFrame(), 1);
    EXPECT_EQ(PictureTest::Raw(all), PictureTest::Raw(*pages.p1));
    EXPECT_EQ(PictureTest::Raw(all.Frames(3)), PictureTest::Raw(*pages.p3));
}

// The last of the 1024 entries must stay zero as the end mark, so 1023 pages fill the table.
TEST(DcxGraphic, TheTableHoldsAtMost1023Pages)
{
    const auto p = Page(3, 2, ifColor256);
    TMemoryStream s;
    p->SaveToStream(s);
    QByteArray file = s.Data();
    // 1022 pages: every entry up to offset 4088 in use.
    for (int n = 2; n <= 1022; ++n) file.replace(4 * n, 4, Le32(4100));
    ASSERT_EQ(Count(file), 1022);

    const auto last = Page(4, 4, ifTrueColor);
    // The new page's offset goes into entry 1023 (bytes 4092 to 4095); entry 1024 (bytes 4096 to
    // 4099) stays zero.
    const QByteArray full = Appended(file, *last);
    ASSERT_EQ(Count(full), 1023);
    EXPECT_EQ(Entry(full, 1023), uint32_t(file.size()));
    EXPECT_EQ(Entry(full, 1024), 0u);
    EXPECT_EQ(PictureTest::Raw(*LoadPage(full, 1023)), PictureTest::Raw(*last));

    TMemoryStream again(full);
    // No entry is left for an end mark, so the append is refused, and the stream is unchanged.
    ExpectMessage<EDcxError>([&] { last->AppendImage(again); }, "The DCX file header is full");
    EXPECT_EQ(again.Data(), full);
}

TEST(DcxGraphic, TablesThatDoNotHoldTheirPages)
{
    ThreePages pages;
    const QByteArray three = pages.File();
    const QByteArray pcx = PcxBytes(*pages.p1);
    QByteArray badSignature = three;
    badSignature[0] = 'x';
    const struct {
        const char *what;
        QByteArray file;
        int page;
    } cases[] = {
        {"another signature", badSignature, 1},
        {"page 5 of 3", three, 5},
        {"page 4 of 3", three, 4},
        {"page 0", three, 0},
        {"table cut short", Table({4100}), 1},
        // The next page's offset below the page's own: a negative length.
        {"next page before this one", Table({24, 16, 0}) + pcx, 1},
        {"page starts past the end", Table({5000, 0}) + pcx, 1},
        {"page ends past the end", Table({16, 99999, 0}) + pcx, 1},
    };
    // Each case fails with the same message, whether it is a bad signature, a page index out of
    // range or an offset that does not fit the file.
    for (const auto &c : cases)
        ExpectMessage<EDcxError>([&] { LoadPage(c.file, c.page); }, kNotValid);
    ExpectMessage<EDcxError>([&] { Count(badSignature); }, kNotValid);
    // Two offsets with no zero end mark, so the table never ends.
    ExpectMessage<EDcxError>([&] { Count(Table({4100, 4100})); }, kNotValid);
    // Too short for the signature: the stream's own error.
    ExpectMessage<EReadError>([&] { Count(Bytes({0xB1, 0x68})); }, "Stream read error");
    ExpectMessage<EReadError>([&] { LoadPage(Bytes({0xB1}), 1); }, "Stream read error");
    // A page that is there is read wherever the table puts it.
    EXPECT_EQ(PictureTest::Raw(*LoadPage(Table({16, 0, 0}) + pcx, 1)), PictureTest::Raw(*pages.p1));
}

TEST(DcxGraphic, AppendingLeavesADamagedFileAsItWas)
{
    const auto page = Page(3, 2, ifTrueColor);
    const QByteArray pcx = PcxBytes(*page);
    const struct {
        const char *what;
        QByteArray file;
        const char *message;
    } cases[] = {
        {"another signature", Bytes({'x', 0x68, 0xDE, 0x3A}) + Le32(4100) + pcx, kNotValid},
        {"no first page", Table({0, 0}) + pcx, kNotValid},
        {"no end mark", Table({12, 12, 12}), kNotValid},
        {"first page past the end", Table({5000, 0}), kNotValid},
        // The new end mark would overwrite the first bytes of page 1.
        {"first page inside the last free entry", Table({14, 0}) + "ab" + pcx, "The DCX file header is full"},
    };
    for (const auto &c : cases) {
        TMemoryStream s(c.file);
        ExpectMessage<EDcxError>([&] { page->AppendImage(s); }, QString::fromLatin1(c.message));
        // A refused append leaves every byte of the stream as it was.
        EXPECT_EQ(s.Data(), c.file) << c.what;
    }
    TMemoryStream tiny(Bytes({0xB1, 0x68}));
    ExpectMessage<EReadError>([&] { page->AppendImage(tiny); }, "Stream read error");

    // A picture that cannot be written adds nothing.
    ThreePages pages;
    const QByteArray three = pages.File();
    TMemoryStream s(three);
    TDcxGraphic empty;
    // An empty picture cannot be written as a PCX page, and the three-page file is left as it was.
    ExpectMessage<EGbmError>([&] { empty.AppendImage(s); }, "gbm_write failed.");
    EXPECT_EQ(s.Data(), three);
}

TEST(DcxGraphic, RegisteredForDcx)
{
    // The lookup goes by the file's extension, and the upper-case form also finds the class.
    EXPECT_EQ(GetGraphicClass("fax.DCX"), &TDcxGraphic::StaticClass());
    const std::vector<TKitFormat> formats = GraphicFormats();
    const auto it = std::find_if(formats.begin(), formats.end(), [](const TKitFormat &f) { return f.Extension == "DCX"; });
    ASSERT_NE(it, formats.end());
    EXPECT_EQ(it->Description, "DCX file");
}

TEST(DcxGraphic, ImageMagickAgreesBothWays)
{
    const QString dir = TestEnv::MakeTempDir();
    ThreePages pages;
    const QString ours = TestEnv::WriteFile(dir + "/ours.dcx", pages.File());
    QProcess identify;
    identify.start(QStandardPaths::findExecutable("identify"), {ours});
    ASSERT_TRUE(identify.waitForFinished(TestEnv::kHangMs));
    // identify prints one line per page.
    EXPECT_EQ(identify.readAllStandardOutput().count('\n'), 3);
    EXPECT_EQ(ImageMagickPixels(ours + "[0]"), ToRgb(*pages.p1));
    EXPECT_EQ(ImageMagickPixels(ours + "[1]"), ToRgb(*pages.p2));
    // ImageMagick numbers pages from 0; the black-and-white page is compared through
    // AsImageMagickSees rather than its raw colours.
    EXPECT_EQ(ImageMagickPixels(ours + "[2]"), AsImageMagickSees("1.pcx", ToRgb(*pages.p3)));

    // Two pages ImageMagick wrote, from pictures it read as PCX files of ours.
    const QString a = TestEnv::WriteFile(dir + "/a.pcx", PcxBytes(*pages.p2));
    const QString b = TestEnv::WriteFile(dir + "/b.pcx", PcxBytes(*pages.p1));
    const QString theirs = dir + "/theirs.dcx";
    int rc = -1;
    // convert writes its pages in the order of its inputs, so page 1 is p2's picture and page 2 is
    // p1's.
    const QString said = RunProgram(QStandardPaths::findExecutable("convert"), {a, b, theirs}, &rc);
    ASSERT_EQ(rc, 0) << said.toStdString();
    TMemoryStream s(TestEnv::ReadFile(theirs));
    ASSERT_EQ(TDcxGraphic().GetImageCount(s), 2);
    EXPECT_EQ(ToRgb(*LoadPage(TestEnv::ReadFile(theirs), 1)), ToRgb(*pages.p2));
    EXPECT_EQ(ToRgb(*LoadPage(TestEnv::ReadFile(theirs), 2)), ToRgb(*pages.p1));
}

TEST(DcxGraphic, PvToolAppendsPagesAndListsThem)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString pcx = TestEnv::WriteFile(dir + "/a.pcx", PcxBytes(*Page(6, 2, ifColor256)));
    const QString dcx = dir + "/fax.dcx";
    // The DCX file does not exist yet; dcx-append creates it from the PCX file and prints the page
    // count.
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"dcx-append", dcx, pcx}), "pages 1\n");
    TDcxGraphic second;
    second.Assign(*PictureTest::Pattern(3, 5, ifBlackWhite));
    second.SetXDpi(204);
    second.SetYDpi(196);
    // The first page of another DCX file, read through the framework's picture class.
    const QString other = dir + "/b.dcx";
    second.SaveToFile(other);
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"dcx-append", dcx, other}), "pages 2\n");
    // The size, format and resolution lines are those of page 1 (the first PCX file), and each
    // page is then listed with its own size and format.
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"pic-info", dcx}),
              "class TDcxGraphic\nwidth 6\nheight 2\nformat 4 256 color\nbits 8\ndpi 96 96\npages 2\n"
              "page 1 6x2 format 4\npage 2 3x5 format 0\n");
}
