// Files whose chunks, tags, tables and headers claim far more bytes than they
// hold (the claims_* seeds of the fuzz corpora, written by
// fuzz/make_picture_corpora.py): whatever a reader makes of one, the kit
// takes no more memory than the file holds plus the picture's own pixels.
// What the kit takes is counted through its heap, not the process's memory.
#include "tests/kits/pictures/PictureFileTestSupport.h"

#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/LibraryEnvironment.h"
#include "kits/pictures/PngGraphic.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "tests/support/TestEnv.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The kit's own structures beside the pixels: libpng's and zlib's state,
// a strip buffer, a palette.
constexpr size_t kOwnBytes = size_t(1) << 20;

QString Corpus(const char *target) { return TestEnv::DataDir() + "/../../../fuzz/" + target + "/corpus"; }

// The picture's and its frames' pixels.
size_t PixelBytes(const TDibGraphic &p)
{
    const auto own = [](const TDibGraphic &g) {
        return g.Empty() ? size_t(0) : size_t(g.BytesPerRow()) * size_t(g.Height());
    };
    size_t bytes = own(p);
    for (int n = 1; n <= p.FrameCount(); ++n) bytes += own(p.Frames(n));
    return bytes;
}

struct TOutcome {
    std::unique_ptr<TDibGraphic> Picture; // none when the reader refused the file
    QString Error;
    size_t Peak = 0;
};

TOutcome LoadClaimed(const QString &path, bool allImages)
{
    TOutcome o;
    const QByteArray bytes = TestEnv::ReadFile(path);
    KitLibraries::TAllocationCount count;
    try {
        std::unique_ptr<TDibGraphic> p = CreateGraphic(path);
        p->SetLoadAllImages(allImages);
        TMemoryStream s(bytes);
        p->LoadFromStream(s);
        o.Picture = std::move(p);
    } catch (const Exception &e) {
        o.Error = e.Message();
    }
    o.Peak = count.Peak();
    return o;
}

}

// Every claims_* seed of the picture readers' corpora, through the kit's
// registry as the programs load them.
TEST(ClaimedSizes, NoReaderTakesMoreThanTheFileAndItsPixels)
{
    TWarningSink warnings;
    int files = 0;
    for (const char *target : {"png_load", "tiff_load", "gbm_pcx", "gbm_tga", "dcx_load"}) {
        const QDir corpus(Corpus(target));
        for (const QString &name : corpus.entryList({"claims_*"}, QDir::Files)) {
            SCOPED_TRACE(name.toStdString());
            ++files;
            const QString path = corpus.absoluteFilePath(name);
            const TOutcome o = LoadClaimed(path, name.endsWith(".dcx"));
            const size_t pixels = o.Picture ? PixelBytes(*o.Picture) : 0;
            EXPECT_LE(o.Peak, size_t(QFileInfo(path).size()) + pixels + kOwnBytes) << o.Error.toStdString();
            // The count does see what the kit takes.
            if (pixels) {
                EXPECT_GE(o.Peak, pixels);
            }
        }
    }
    EXPECT_GE(files, 17);
}

// A PNG of 48 bytes: the header, then a chunk claiming 1.5 GB. libpng warns
// that the chunk is too large and skips it, and the file ends short.
TEST(ClaimedSizes, PngChunksClaimingGigabytes)
{
    TWarningSink warnings;
    const QDir corpus(Corpus("png_load"));
    for (const char *kind : {"text", "ztxt", "itxt", "splt", "exif", "scal", "pcal", "iccp", "prvt"}) {
        SCOPED_TRACE(kind);
        const QString path = corpus.absoluteFilePath(QStringLiteral("claims_%1.png").arg(kind));
        ASSERT_EQ(QFileInfo(path).size(), 48);
        const TOutcome o = LoadClaimed(path, false);
        EXPECT_FALSE(o.Picture);
        EXPECT_EQ(o.Error, "Read Error");
        EXPECT_LE(o.Peak, kOwnBytes);
        ASSERT_FALSE(warnings.Texts.isEmpty());
        EXPECT_TRUE(warnings.Texts.takeLast().endsWith(": chunk data is too large"));
    }

    // Forty texts of 7 MB, compressed into 300 KB, beside a picture of one
    // pixel: the picture loads, the texts are never expanded.
    const TOutcome texts = LoadClaimed(corpus.absoluteFilePath("claims_ztxt_expanding.png"), false);
    ASSERT_TRUE(texts.Picture) << texts.Error.toStdString();
    EXPECT_EQ(texts.Picture->Width(), 1);
    EXPECT_EQ(texts.Picture->Pixels(0, 0), MakeRgb(0x10, 0x20, 0x30));
    EXPECT_LE(texts.Peak, kOwnBytes);
}

// Progressive JPEGs of a few hundred bytes whose frame header claims
// 11000 x 11000 (in colour without subsampling, and in grey): libjpeg would
// take its whole-picture buffers and the kit the picture before the data ran
// out. The file is refused first, for being too short for what it claims.
TEST(ClaimedSizes, JpegsTooShortForTheirPicture)
{
    TWarningSink warnings;
    const QDir corpus(Corpus("jpeg_load"));
    for (const char *name : {"claims_progressive.jpg", "claims_progressive_grey.jpg"}) {
        SCOPED_TRACE(name);
        const TOutcome o = LoadClaimed(corpus.absoluteFilePath(name), false);
        EXPECT_FALSE(o.Picture);
        EXPECT_TRUE(o.Error.startsWith("The file is too short for its picture (11000 x 11000 pixels in "))
            << o.Error.toStdString();
        EXPECT_LE(o.Peak, kOwnBytes);
    }
    // The colour one with bytes enough in its last scan (before its end
    // marker): its coefficients (726 MB) are what a real photo of its size
    // keeps, but its picture whole is more than the budget of a decode.
    QByteArray bytes = TestEnv::ReadFile(corpus.absoluteFilePath("claims_progressive.jpg"));
    ASSERT_TRUE(bytes.endsWith("\xFF\xD9"));
    bytes.insert(bytes.size() - 2, QByteArray(800000, '\0'));
    const QString padded = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/padded.jpg", bytes);
    const TOutcome o = LoadClaimed(padded, false);
    EXPECT_FALSE(o.Picture);
    EXPECT_EQ(o.Error, "The picture is too large to read (11000 x 11000 pixels would take 348 MB; at "
                       "most 192 MB).")
        << o.Error.toStdString();
    EXPECT_LE(o.Peak, kOwnBytes);
}
