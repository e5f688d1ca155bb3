#include "platform/graphics/PictureLimits.h"

#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

TEST(PictureLimits, SizesAreHeldAgainstTheLimitWithoutOverflow)
{
    struct Case { int64_t w, h; bool refused; };
    const Case cases[] = {
        {PictureLimits::MaxPixels, 1, false},     {PictureLimits::MaxPixels + 1, 1, true},
        {65535, 2441, false},                     {65536, 2442, true},
        {1, PictureLimits::MaxPixels + 1, true},  {INT64_MAX, INT64_MAX, true},
        {0, INT64_MAX, false},                    {20000, 20000, true},
    };
    for (const Case &c : cases) {
        if (c.refused) {
            try {
                PictureLimits::Check(c.w, c.h);
                ADD_FAILURE() << c.w << " x " << c.h << " taken";
            } catch (const EInvalidGraphic &e) {
                EXPECT_EQ(e.Message(), QStringLiteral("The picture is too large (%1 x %2 pixels; at most 160 million).")
                                           .arg(c.w)
                                           .arg(c.h));
            }
        } else {
            EXPECT_NO_THROW(PictureLimits::Check(c.w, c.h)) << c.w << " x " << c.h;
        }
    }
}

namespace {

PictureLimits::TClaim Claim(int64_t w, int64_t h, PictureLimits::TCoding coding, int64_t units, int64_t data,
                            int64_t uncoded = 0, int64_t readerBytes = 0)
{
    PictureLimits::TClaim c;
    c.Width = w;
    c.Height = h;
    c.Coding = coding;
    c.Units = units;
    c.DataBytes = data;
    c.UncodedPixels = uncoded;
    c.ReaderBytes = readerBytes;
    return c;
}

}

// Each coding's best ratio, exactly at its edge; the decode budget with the
// reader's own buffers; the part of a picture its data need not code.
TEST(PictureLimits, AClaimIsHeldAgainstItsDataAndTheOneBudget)
{
    using C = PictureLimits::TCoding;
    const char *shortText = "The file is too short for its picture";
    const char *uncodedText = "The picture is far larger than its data";
    const char *budgetText = "The picture is too large to read";
    struct Case {
        const char *Name;
        PictureLimits::TClaim Claim;
        const char *Refusal; // nullptr: admitted
    };
    const int64_t side = 11585;
    // The largest square whose 32-bit picture the budget holds.
    const int64_t fits = 7094;
    static_assert(7094 * 7094 * 4 <= PictureLimits::DecodeBudget && 7095 * 7095 * 4 > PictureLimits::DecodeBudget);
    const Case cases[] = {
        // A 12-bit LZW code stands for at most 4096 pixels.
        {"lzw at its best", Claim(2731, 100, C::Lzw, 2731 * 100, 100), nullptr},
        {"lzw past it", Claim(2732, 100, C::Lzw, 2732 * 100, 100), shortText},
        {"lzw of the issue", Claim(side, side, C::Lzw, side * side, 8465), shortText},
        {"rle8 runs", Claim(255, 1000, C::RunLength, 0, 2000, -1), nullptr},
        // Up to 16 million pixels may be skips whatever the file holds.
        {"rle8 sparse within the budget", Claim(4096, 4096, C::RunLength, 0, 0, -1), nullptr},
        {"rle8 sparse beyond it", Claim(4097, 4096, C::RunLength, 0, 0, -1), uncodedText},
        {"rle8 sparse of 64 million pixels", Claim(8192, 8192, C::RunLength, 0, 0, -1), uncodedText},
        {"rle8 of the issue", Claim(side, side, C::RunLength, 0, 9378, -1), uncodedText},
        {"packbits", Claim(side, side, C::PackBits, side * side * 3, 20), shortText},
        {"deflate at its best", Claim(1032, 1000, C::Deflate, 1032 * 1000, 1000), nullptr},
        {"deflate past it", Claim(1033, 1000, C::Deflate, 1033 * 1000, 1000), shortText},
        {"huffman", Claim(side, side, C::Huffman, 1449 * 1449 * 3, 462), shortText},
        // Arithmetic coding codes a flat picture in a few bytes: beyond a bit
        // a block, 16 million pixels may go uncoded, whatever the claim says.
        {"arithmetic sequential", Claim(side, side, C::Arithmetic, 1449 * 1449, 330), uncodedText},
        {"arithmetic progressive", Claim(9400, 9400, C::Arithmetic, 1175 * 1175 * 3, 462, 0, 1175 * 1175 * 3 * 128),
         uncodedText},
        {"arithmetic of 16 million pixels", Claim(4096, 4096, C::Arithmetic, 512 * 512, 0), nullptr},
        {"arithmetic beyond them", Claim(4160, 4096, C::Arithmetic, 520 * 512, 120), uncodedText},
        {"arithmetic uncoded claimed none", Claim(4160, 4096, C::Arithmetic, 520 * 512, 120, 0), uncodedText},
        {"arithmetic of 64 million pixels", Claim(8192, 8192, C::Arithmetic, 1024 * 1024, 0), uncodedText},
        {"arithmetic at a bit a block", Claim(fits, fits, C::Arithmetic, 887 * 887, 887 * 887 / 8 + 1), nullptr},
        {"arithmetic seven eighths coded", Claim(fits, fits, C::Arithmetic, 887 * 887, 887 * 887 * 7 / 64 + 1),
         nullptr},
        {"arithmetic half coded", Claim(side, side, C::Arithmetic, 1449 * 1449, 1449 * 1449 / 16 + 1), uncodedText},
        {"arithmetic a third coded", Claim(side, side, C::Arithmetic, 1449 * 1449, 1449 * 1449 / 24), uncodedText},
        {"the whole budget", Claim(fits, fits, C::Raw, 0, -1, 0, PictureLimits::DecodeBudget - fits * fits * 4), nullptr},
        {"a byte beyond", Claim(fits, fits, C::Raw, 0, -1, 0, PictureLimits::DecodeBudget - fits * fits * 4 + 1),
         budgetText},
        {"a picture the budget cannot hold", Claim(fits + 1, fits, C::Raw, 0, -1), budgetText},
        {"a screen around its image", Claim(side, side, C::Lzw, 1, 100, side * side - 1), uncodedText},
        {"a screen of 16 million pixels", Claim(4096, 4096, C::Lzw, 1, 100, 4096 * 4096 - 1), nullptr},
        {"a screen of 64 million pixels", Claim(8192, 8192, C::Lzw, 1, 100, 8192 * 8192 - 1), uncodedText},
        {"unknown data", Claim(fits, fits, C::Deflate, fits * fits * 3, -1), nullptr},
        {"past the pixel limit", Claim(12650, 12650, C::Raw, 0, -1), "The picture is too large ("},
        {"huge sides", Claim(INT64_MAX, INT64_MAX, C::Raw, 0, INT64_MAX), "The picture is too large ("},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString refusal = PictureLimits::Refusal(c.Claim);
        if (!c.Refusal) {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            EXPECT_TRUE(PictureLimits::Admits(c.Claim));
            EXPECT_LE(PictureLimits::DecodeBytes(c.Claim), PictureLimits::DecodeBudget);
        } else {
            EXPECT_TRUE(refusal.startsWith(QLatin1String(c.Refusal))) << refusal.toStdString();
            EXPECT_FALSE(PictureLimits::Admits(c.Claim));
        }
    }
}

// The budget counts the picture at the bits a pixel its reader holds it,
// the reader's buffers, and every copy the scopes of the reading path make,
// nested scopes adding theirs, each scope on its own thread only.
TEST(PictureLimits, TheBudgetCountsThePictureAsHeldAndEveryCopyOfItsPath)
{
    using PictureLimits::THeldCopies;
    PictureLimits::TClaim oneBit;
    oneBit.Width = 1000;
    oneBit.Height = 10;
    oneBit.PictureBits = 1;
    oneBit.ReaderBytes = 7;
    // Rows of 1000 bits take 128 bytes (32-bit words).
    EXPECT_EQ(PictureLimits::PictureBytes(1000, 10, 1), 1280);
    EXPECT_EQ(PictureLimits::PictureBytes(1000, 10, 4), 5000);
    EXPECT_EQ(PictureLimits::DecodeBytes(oneBit), 1280 + 7);
    {
        const THeldCopies work(32);
        EXPECT_EQ(PictureLimits::DecodeBytes(oneBit), 1280 + 7 + 40000);
        {
            const THeldCopies scaled([](int64_t w, int64_t h) { return w * h / 100; });
            EXPECT_EQ(PictureLimits::DecodeBytes(oneBit), 1280 + 7 + 40000 + 100);
            // Another thread reads without this path's copies.
            int64_t there = 0;
            std::thread other([&] { there = PictureLimits::DecodeBytes(oneBit); });
            other.join();
            EXPECT_EQ(there, 1280 + 7);
        }
        EXPECT_EQ(PictureLimits::DecodeBytes(oneBit), 1280 + 7 + 40000);
        // Copies made once the reader has let go of its picture and buffers
        // are held with the working bitmap, not with the reader's picture:
        // the larger of the two counts, not their sum.
        {
            const THeldCopies fitted([](int64_t, int64_t) { return 1000; }, THeldCopies::TWhen::AfterReader);
            EXPECT_EQ(PictureLimits::DecodeBytes(oneBit), 40000 + 1280 + 7);
            const THeldCopies whole(32, THeldCopies::TWhen::AfterReader);
            EXPECT_EQ(PictureLimits::DecodeBytes(oneBit), 40000 + 1000 + 40000);
            EXPECT_EQ(THeldCopies::Bytes(1000, 10, THeldCopies::TWhen::AfterReader), 41000);
            EXPECT_EQ(THeldCopies::Bytes(1000, 10), 40000);
        }
        EXPECT_EQ(PictureLimits::DecodeBytes(oneBit), 1280 + 7 + 40000);
    }
    EXPECT_EQ(PictureLimits::DecodeBytes(oneBit), 1280 + 7);
    {
        // A reader whose picture the path keeps holds it beside what is made
        // after it.
        const THeldCopies kept{THeldCopies::TReaderKept()};
        const THeldCopies fitted([](int64_t, int64_t) { return 1000; }, THeldCopies::TWhen::AfterReader);
        EXPECT_EQ(PictureLimits::DecodeBytes(oneBit), 1280 + 7 + 1000);
    }
    {
        // Nothing held with the reader: a copy made after it stands alone.
        const THeldCopies after(8, THeldCopies::TWhen::AfterReader);
        EXPECT_EQ(PictureLimits::DecodeBytes(oneBit), 10000);
        const THeldCopies huge([](int64_t, int64_t) { return INT64_MAX; }, THeldCopies::TWhen::AfterReader);
        EXPECT_FALSE(PictureLimits::Admits(oneBit));
    }

    // The largest 1-bit square alone, and with the 32-bit copy of the image
    // service beside it: a claim the budget took alone is refused with it.
    PictureLimits::TClaim square;
    square.Width = square.Height = 11585;
    square.PictureBits = 1;
    EXPECT_TRUE(PictureLimits::Admits(square));
    {
        const THeldCopies work(32);
        // 1452 bytes a row at 1 bit, 46340 at 32.
        EXPECT_EQ(PictureLimits::Refusal(square), "The picture is too large to read (11585 x 11585 pixels would take 529 MB; at most 192 MB).");
        // A copy the path cannot hold at all counts as more than the budget.
        square.Width = square.Height = 4;
        const THeldCopies huge([](int64_t, int64_t) { return INT64_MAX; });
        EXPECT_FALSE(PictureLimits::Admits(square));
    }
    EXPECT_TRUE(PictureLimits::Admits(square));
}

// The largest cameras' photographs (151 million pixels): a tool that holds a
// photo whole takes what a real photo of its size takes, two and a half
// times its 32-bit picture; every other path holds the budget, beside the
// coefficients a progressive decoder keeps whatever it makes; a picture its
// reader can only make whole holds the budget everywhere.
TEST(PictureLimits, EveryCameraPhotoIsHeldWholeOnlyByToolsThatHoldItWhole)
{
    const int64_t w = 14204, h = 10652;
    const int64_t picture = w * h * 4;
    // Progressive 4:2:0 and 4:4:4: a block of 64 coefficients of two bytes
    // for every 8 x 8 pixels of each component (chroma a quarter).
    const int64_t blocks = (w + 15) / 16 * 2 * ((h + 15) / 16 * 2);
    const int64_t subsampled = blocks * 128 * 3 / 2, full = blocks * 128 * 3;
    const auto claim = [&](int bits, int64_t kept, bool reducible) {
        PictureLimits::TClaim c;
        c.Width = w;
        c.Height = h;
        c.PictureBits = bits;
        c.KeptBytes = kept;
        c.Reducible = reducible;
        return c;
    };
    struct Case {
        const char *Name;
        PictureLimits::TClaim Claim;
        bool Shown, Whole; // admitted where shown small, in a tool holding it whole
    };
    const Case cases[] = {
        {"baseline whole", claim(32, 0, true), false, true},
        {"progressive 4:2:0 whole", claim(32, subsampled, true), false, true},
        {"progressive 4:4:4 whole", claim(32, full, true), false, true},
        {"progressive 4:4:4, rows handed on", claim(0, full, true), true, true},
        {"baseline, rows handed on", claim(0, 0, true), true, true},
        {"ten components' coefficients", claim(0, blocks * 128 * 10, true), false, false},
        {"a reader that can only make it whole", claim(24, 0, false), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(PictureLimits::Admits(c.Claim), c.Shown) << PictureLimits::Refusal(c.Claim).toStdString();
        const PictureLimits::TWholePicture whole;
        EXPECT_EQ(PictureLimits::Admits(c.Claim), c.Whole) << PictureLimits::Refusal(c.Claim).toStdString();
        if (c.Whole) {
            EXPECT_LE(PictureLimits::DecodeBytes(c.Claim), picture * 5 / 2 + (w + h) * 16 * 4 * 5 / 2);
        }
    }
    // What libjpeg's own buffers may take under each.
    const PictureLimits::TClaim kept = claim(0, full, true);
    EXPECT_EQ(PictureLimits::Allowance(kept), PictureLimits::DecodeBudget + full);
    {
        const PictureLimits::TWholePicture whole;
        EXPECT_EQ(PictureLimits::Allowance(kept), PictureLimits::WholeBytes(w, h));
        EXPECT_EQ(PictureLimits::Allowance(claim(8, 0, false)), PictureLimits::DecodeBudget);
    }
    // The scope is this thread's alone.
    const PictureLimits::TWholePicture whole;
    bool there = true;
    std::thread other([&] { there = PictureLimits::Admits(claim(32, 0, true)); });
    other.join();
    EXPECT_FALSE(there);
}
