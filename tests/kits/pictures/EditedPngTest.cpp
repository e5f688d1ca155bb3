// A picture edited from a PNG, written with what the file held besides its
// picture; read back by exiv2 and ImageMagick.
#include "kits/pictures/EditedPng.h"
#include "kits/pictures/PngChunks.h"
#include "kits/pictures/PngGraphic.h"
#include "tests/kits/pictures/PictureFileTestSupport.h"
#include "tests/support/AnimatedPng.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A PNG by ImageMagick ("rgb" or "gray" samples) with the chunks given right
// after its header, and without the chunks it writes of its own that name
// colours.
QByteArray Png(const QString &dir, const char *type, const QByteArray &chunks)
{
    const QString file = dir + "/made.png";
    const bool grey = type == QByteArray("gray");
    // PNG colour type 0 is greyscale and 2 is truecolour; the excluded chunks keep ImageMagick's
    // own colour and time chunks out, so only the chunks a test passes in describe colour.
    RunProgram("convert", {"-size", "64x48", "gradient:navy-orange", "-colorspace", grey ? "Gray" : "sRGB", "-depth", "8", "-define",
                           QString("png:color-type=%1").arg(grey ? 0 : 2), "-define",
                           "png:exclude-chunks=gAMA,cHRM,sRGB,iCCP,date,tIME,bKGD", file});
    QByteArray png;
    // Rebuilds the file chunk by chunk, splicing the given bytes right after IHDR so that they
    // come before IDAT.
    for (const TPngChunk &c : ReadPngChunks(TestEnv::ReadFile(file))) {
        png += PngChunkBytes(c.Type, c.Data);
        if (c.Type == "IHDR") png += chunks;
    }
    // The chunk list holds no signature, so the 8-byte PNG signature is put back in front.
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + png;
}

// gAMA stores the gamma times 100000 as a big-endian 32-bit integer; the + 0.5 rounds it, so
// Gamma(1.0) gives 100000.
QByteArray Gamma(double gamma) { return PngChunkBytes("gAMA", Be32(uint32_t(gamma * 100000 + 0.5))); }

QStringList ChunkTypes(const QByteArray &png)
{
    QStringList types;
    // Keeps file order and duplicates, so callers can use count, indexOf and lastIndexOf on the
    // result.
    for (const TPngChunk &c : ReadPngChunks(png)) types << QString::fromLatin1(c.Type);
    return types;
}

} // namespace

TEST(EditedPng, AColourProfileGoesWithTheEditWhileTheSamplesAreItsColours)
{
    const QString dir = TestEnv::MakeTempDir();
    // iCCP data is a name, a null, compression method 0, then a zlib stream; qCompress puts a
    // 4-byte length in front, and mid(4) strips it.
    const QByteArray icc = PngChunkBytes("iCCP", QByteArray("Profile\0\0", 9) + qCompress(QByteArray(200, 'p')).mid(4));
    const struct {
        const char *what;
        QByteArray png;
        QStringList lost;
    } cases[] = {
        {"red, green and blue as stored", Png(dir, "rgb", icc), {}},
        {"the screen's gamma", Png(dir, "rgb", icc + Gamma(PngDefaultGamma)), {}},
        {"sRGB", Png(dir, "rgb", icc + PngChunkBytes("sRGB", QByteArray(1, '\0'))), {}},
        {"samples corrected for another gamma", Png(dir, "rgb", icc + Gamma(1.0)), {"its colour profile"}},
        {"grey samples", Png(dir, "gray", icc), {"its colour profile"}},
        {"no profile", Png(dir, "gray", QByteArray()), {}},
        {"no PNG", QByteArray("GIF89a"), {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(WhatEditedPngCannotKeep(c.png), c.lost) << c.what;
        // Skips the short non-PNG case, which cannot be written as an edit.
        if (c.png.size() < 100) continue;
        // A profile goes with the edit, byte for byte, unless it was named.
        const QString out = dir + "/out.png";
        // The edit is a plain RGB PNG with no added chunks, so any iCCP in the output can only
        // have come from the original.
        WriteEditedPng(c.png, Png(dir, "rgb", QByteArray()), out, false);
        const std::vector<TPngChunk> written = ReadPngChunks(TestEnv::ReadFile(out)), read = ReadPngChunks(c.png);
        // A profile should be carried exactly when the original has one and nothing was named as
        // lost.
        const bool carried = FindPngChunk(read, "iCCP") && c.lost.isEmpty();
        ASSERT_EQ(FindPngChunk(written, "iCCP") != nullptr, carried) << c.what;
        if (carried) {
            EXPECT_EQ(FindPngChunk(written, "iCCP")->Data, FindPngChunk(read, "iCCP")->Data) << c.what;
        }
        // exiv2's chunk listing checks the same result independently of ReadPngChunks.
        EXPECT_EQ(RunProgram("exiv2", {"-pS", out}).contains("iCCP"), carried) << c.what;
    }
}

TEST(EditedPng, AnAnimationIsNamedBeforeItIsLost)
{
    const QString dir = TestEnv::MakeTempDir();
    const QByteArray plain = Png(dir, "rgb", QByteArray());
    const QByteArray animated = AnimatedPng::Of(plain);
    const QString file = dir + "/animated.png";
    TestEnv::WriteFile(file, animated);
    // identify must still read the animated file as 64 x 48.
    EXPECT_EQ(RunProgram("identify", {"-format", "%w %h\n", file}).split('\n').first(), "64 48");
    const struct {
        const char *what;
        QByteArray png;
        QStringList lost;
    } cases[] = {
        {"two frames", animated, {"its animation"}},
        {"one picture", plain, {}},
    };
    for (const auto &c : cases) EXPECT_EQ(WhatEditedPngCannotKeep(c.png), c.lost) << c.what;
}

TEST(EditedPng, TextsExifAndXmpComeRightAfterTheHeaderTheXmpUprightWhenTurned)
{
    const QString dir = TestEnv::MakeTempDir();
    // A compressed XMP packet and a resolution of 100 pixels a metre.
    const QByteArray xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                           "<rdf:Description rdf:about=\"\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\">"
                           "<tiff:Orientation>6</tiff:Orientation><tiff:ImageWidth>64</tiff:ImageWidth>"
                           "</rdf:Description></rdf:RDF></x:xmpmeta>";
    // The iTXt data is keyword, null, compression flag 1, method 0, then an empty language tag and
    // an empty translated keyword, each ending in a null: 17 + 5 = 22 bytes. tEXt is keyword,
    // null, text. prVW is a private chunk the edit should drop.
    const QByteArray chunks = PngChunkBytes("iTXt", QByteArray("XML:com.adobe.xmp\0\x01\0\0\0", 22) + qCompress(xmp).mid(4)) +
                              PngChunkBytes("tEXt", QByteArray("Comment\0A harbour", 17)) +
                              PngChunkBytes("pHYs", Be32(100) + Be32(100) + QByteArray(1, '\1')) +
                              PngChunkBytes("prVW", "private");
    const QByteArray original = Png(dir, "rgb", chunks);
    const QString turned = dir + "/turned.png";
    RunProgram("convert", {"-size", "48x64", "xc:teal", turned});
    const QString out = dir + "/out.png";
    // With the last argument true, the edit is the 48 x 64 picture, and the test expects the
    // packet's orientation set to top, left and its width rewritten to 48.
    WriteEditedPng(original, TestEnv::ReadFile(turned), out, true);

    const QByteArray written = TestEnv::ReadFile(out);
    const QStringList types = ChunkTypes(written);
    EXPECT_EQ(types.mid(0, 3), QStringList({"IHDR", "iTXt", "tEXt"})) << types.join(' ').toStdString();
    EXPECT_FALSE(types.contains("prVW")) << "private chunks of the old file go";
    // pHYs may be dropped, but it must never appear twice.
    EXPECT_EQ(types.count("pHYs"), types.contains("pHYs") ? 1 : 0);
    for (const TPngChunk &c : ReadPngChunks(written)) EXPECT_TRUE(c.CrcOk) << c.Type.constData();
    const QStringList tags = RunProgram("exiv2", {"-pa", out}).split(u'\n');
    QStringList simple;
    // simplified collapses exiv2's column padding, so whole lines can be matched.
    for (const QString &t : tags) simple << t.simplified();
    EXPECT_TRUE(simple.contains("Xmp.tiff.Orientation XmpText 1 top, left")) << simple.join('\n').toStdString();
    EXPECT_TRUE(simple.contains("Xmp.tiff.ImageWidth XmpText 2 48")) << simple.join('\n').toStdString();
    const QString verbose = RunProgram("identify", {"-verbose", out});
    EXPECT_TRUE(verbose.contains("Geometry: 48x64+0+0"));
    EXPECT_TRUE(verbose.contains("Comment: A harbour")) << verbose.toStdString();
    // The pHYs in the output is expected to hold the original's 100 pixels a metre.
    EXPECT_TRUE(verbose.contains("png:pHYs: x_res=100, y_res=100, units=1")) << "the original's resolution";

    // What is no PNG is refused, and nothing is written.
    EXPECT_THROW(WriteEditedPng(original, QByteArray("not a picture"), dir + "/none.png", false), Exception);
    EXPECT_FALSE(QFile::exists(dir + "/none.png"));
}

TEST(EditedPng, EveryChunkGoesWithTheEditOrIsNamedBeforehand)
{
    const QString dir = TestEnv::MakeTempDir();
    QByteArray chromaticities;
    for (uint32_t v : {31270u, 32900u, 64000u, 33000u, 30000u, 60000u, 15000u, 6000u}) chromaticities += Be32(v);
    const QByteArray chrm = PngChunkBytes("cHRM", chromaticities);
    const QByteArray time = PngChunkBytes("tIME", QByteArray("\x07\xE9\x01\x02\x03\x04\x05", 7));
    const QByteArray srgb = PngChunkBytes("sRGB", QByteArray(1, '\0'));
    const QByteArray safe = PngChunkBytes("prVt", "safe to copy");
    const QByteArray iend = PngChunkBytes("IEND", {});
    // Splices chunks just before IEND, so they land after the image data; in the colour case prVt
    // then sits on both sides of IDAT.
    auto afterData = [&](const QByteArray &png, const QByteArray &chunks) { return png.left(png.size() - iend.size()) + chunks + iend; };
    const struct {
        const char *what;
        QByteArray png;
        QStringList lost;
        // The colour case writes 3-byte sBIT and 6-byte bKGD as they are; the grey case's 1-byte
        // sBIT and 2-byte bKGD are expected repeated three times to suit the colour edit.
        QByteArray sbit, bkgd;  // as the edit (colour, 8 bits) holds them
    } cases[] = {
        {"colour", afterData(Png(dir, "rgb", chrm + srgb + PngChunkBytes("sBIT", "\x05\x06\x05") +
                                                 PngChunkBytes("bKGD", QByteArray("\0\x10\0\x20\0\x30", 6)) + safe), time + safe),
         {}, "\x05\x06\x05", QByteArray("\0\x10\0\x20\0\x30", 6)},
        {"grey", Png(dir, "gray", PngChunkBytes("sBIT", "\x04") + PngChunkBytes("bKGD", QByteArray("\0\x80", 2)) + time),
         {}, "\x04\x04\x04", QByteArray("\0\x80\0\x80\0\x80", 6)},
        {"private chunks unsafe to copy", Png(dir, "rgb", PngChunkBytes("prVT", "unsafe") + PngChunkBytes("sPLT", "palette\0\x08")),
         {"its chunks prVT, sPLT"}, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(WhatEditedPngCannotKeep(c.png), c.lost);
        const QString out = dir + "/out.png";
        WriteEditedPng(c.png, Png(dir, "rgb", QByteArray()), out, false);
        const QByteArray written = TestEnv::ReadFile(out);
        const std::vector<TPngChunk> chunks = ReadPngChunks(written);
        // Every chunk of the original is in the edit, or was named.
        const QStringList types = ChunkTypes(written);
        const QString structure = RunProgram("exiv2", {"-pS", out});
        for (const QString &type : ChunkTypes(c.png)) {
            // A type counts as named if it appears anywhere in the joined loss texts.
            const bool named = c.lost.join(' ').contains(type);
            EXPECT_EQ(types.contains(type), !named) << type.toStdString();
            EXPECT_EQ(structure.contains(type), !named) << type.toStdString() << "\n" << structure.toStdString();
        }
        // Each copy of prVt survives, and none is added.
        EXPECT_EQ(types.count("prVt"), ChunkTypes(c.png).count("prVt"));
        if (ChunkTypes(c.png).contains("prVt")) {
            EXPECT_LT(types.indexOf("prVt"), types.indexOf("IDAT")) << "on its side of the picture data";
            EXPECT_GT(types.lastIndexOf("prVt"), types.lastIndexOf("IDAT"));
        }
        if (!c.sbit.isEmpty()) {
            ASSERT_TRUE(FindPngChunk(chunks, "sBIT") && FindPngChunk(chunks, "bKGD") && FindPngChunk(chunks, "tIME"));
            EXPECT_EQ(FindPngChunk(chunks, "sBIT")->Data, c.sbit);
            EXPECT_EQ(FindPngChunk(chunks, "bKGD")->Data, c.bkgd);
            EXPECT_LT(types.indexOf("bKGD"), types.indexOf("IDAT"));
            // The time of the edit, not of the old picture.
            EXPECT_NE(FindPngChunk(chunks, "tIME")->Data, QByteArray("\x07\xE9\x01\x02\x03\x04\x05", 7));
        }
        // -regard-warnings makes ImageMagick treat warnings as errors, so a bad CRC or chunk order
        // would give a nonzero exit code.
        int code = -1;
        RunProgram("identify", {"-regard-warnings", out}, &code);
        EXPECT_EQ(code, 0);
    }
}

// The texts an edit reads whole (the XMP packet, raw profiles) share one
// bound, however small the file that inflates to them: up to it each is
// edited for the new picture; past it the texts are named, and the edit
// leaves them out.
TEST(EditedPng, TextsReadWholeShareOneBoundPastWhichTheyAreNamedAndLeftOut)
{
    const QString dir = TestEnv::MakeTempDir();
    // Pads the packet with spaces to reach a chosen size while its content stays the same.
    auto packet = [](qsizetype padding) {
        return QByteArray("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                          "<rdf:Description xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" tiff:Orientation=\"6\"/></rdf:RDF></x:xmpmeta>") +
               QByteArray(padding, ' ');
    };
    auto xmp = [](const QByteArray &text) {
        return PngChunkBytes("iTXt", QByteArray("XML:com.adobe.xmp\0\x01\0\0\0", 22) + qCompress(text).mid(4));
    };
    // A raw profile of 32 MB of zeros in hexadecimal: 64 MB of text in a chunk of about 64 KB.
    QByteArray zeros = "\nexif\n" + QByteArray::number(32 << 20).rightJustified(8) + "\n" + QByteArray(64 << 20, '0') + "\n";
    // zTXt data is keyword, null, method 0, then the zlib stream: 21 + 2 = 23 bytes.
    const QByteArray raw = PngChunkBytes("zTXt", QByteArray("Raw profile type exif\0\0", 23) + qCompress(zeros).mid(4));
    // Frees the 64 MB of text once it is compressed into raw.
    zeros.clear();
    const QString tooLong = "its text \"%1\", too long to be read (more than 32 MB of text)";
    const struct {
        const char *What;
        QByteArray Png;
        QStringList Lost;
        int Orientation;  // the XMP packet's after a turn; 0: none
    } cases[] = {
        {"a packet of 4 KB", Png(dir, "rgb", xmp(packet(4096))), {}, 1},
        {"a packet of 63 MB", Png(dir, "rgb", xmp(packet(63 << 20))), {tooLong.arg("XML:com.adobe.xmp")}, 0},
        {"twenty profiles of 64 MB", Png(dir, "rgb", raw.repeated(20)), {tooLong.arg("Raw profile type exif")}, 0},
        {"a packet after them", Png(dir, "rgb", raw + xmp(packet(100))),
         {tooLong.arg("Raw profile type exif"), tooLong.arg("XML:com.adobe.xmp")}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(WhatEditedPngCannotKeep(c.Png), c.Lost);
        const QString out = dir + "/out.png";
        WriteEditedPng(c.Png, Png(dir, "rgb", QByteArray()), out, true);
        const QByteArray written = TestEnv::ReadFile(out);
        // Texts past the bound are left out, so the output stays under 1 MB.
        EXPECT_LT(written.size(), 1 << 20);
        // The packet's orientation as exiv2 reads it: upright, or no packet.
        const QString xmpRead = RunProgram("exiv2", {"-px", out});
        EXPECT_EQ(xmpRead.contains(QRegularExpression("Xmp\\.tiff\\.Orientation .* top, left\n")), c.Orientation == 1) << xmpRead.toStdString();
        // The orientation is never written in its unturned form.
        EXPECT_FALSE(xmpRead.contains("right, top"));
        for (const TPngChunk &chunk : ReadPngChunks(written)) EXPECT_FALSE(chunk.Data.startsWith("Raw profile type exif"));
    }
}
