#include "platform/graphics/PictureLimits.h"

#include "platform/base/Exceptions.h"

#include <algorithm>
#include <utility>

namespace PictureLimits {

namespace {

// Files beyond a terabyte count as one: the products below stay inside 64 bits.
constexpr int64_t kMostDataBytes = int64_t(1) << 40;

// More bits a pixel than any picture holds, copies included.
constexpr int kMostBits = 1024;

// More bytes than any memory holds; each part of a decode's count stops there.
constexpr int64_t kMostBytes = int64_t(1) << 61;

// The rows a decoder works on beside the picture it makes and what it keeps
// of the whole: a photo whose coefficients take one and a half times its
// 32-bit picture (a progressive file without subsampling) holds them too.
constexpr int64_t kDecoderRows = int64_t(16) << 20;

// The innermost scope of copies open on this thread.
thread_local THeldCopies *t_copies = nullptr;

QString Size(const TClaim &c) { return QStringLiteral("%1 x %2 pixels").arg(c.Width).arg(c.Height); }

// The scopes of tools holding their pictures whole open on this thread.
thread_local int t_whole = 0;

// What the decoder of a claim may keep beside the budget: what a real photo
// of its size takes whole.
int64_t KeptAllowance(const TClaim &c) { return std::max(DecodeBudget, WholeBytes(c.Width, c.Height)); }

QString TooLarge(const TClaim &c, int64_t bytes, int64_t most)
{
    return QStringLiteral("The picture is too large to read (%1 would take %2 MB; at most %3 MB).")
        .arg(Size(c))
        .arg((bytes + (1 << 20) - 1) >> 20)
        .arg(most >> 20);
}

// The pixels of a picture its data cannot code, when they code at most `most`
// of its `units` (none counted: of its pixels), rounded up.
int64_t UncodedShare(int64_t pixels, int64_t units, int64_t most)
{
    if (units <= 0) return std::max<int64_t>(0, pixels - most);
    if (units <= most) return 0;
    // pixels is within MaxPixels and units within 2^63: the product fits 128 bits.
    const __int128 share = static_cast<__int128>(pixels) * (units - most);
    return static_cast<int64_t>((share + units - 1) / units);
}

}

int64_t BestRatio(TCoding c)
{
    switch (c) {
    case TCoding::Raw: return 1;
    // A code of n bits stands for a string of at most 2^n values (the
    // dictionary holds no more entries); 4096 values in 12 bits is the best.
    case TCoding::Lzw: return 4096 * 8 / 12 + 1;
    case TCoding::RunLength: return (255 + 1) / 2;
    case TCoding::PcxRle: return 63;
    case TCoding::TgaRle: return 128;
    case TCoding::PackBits: return 128 / 2;
    // zlib's longest match, 258 bytes, in a code of at least two bits, less
    // the block's own bits: 1032 to 1 at the very best.
    case TCoding::Deflate: return 1032;
    case TCoding::Fax: return 8;
    case TCoding::Huffman: return 8;
    case TCoding::Arithmetic: return 8;
    }
    return 1;
}

int64_t PictureBytes(int64_t width, int64_t height, int bits)
{
    // Sides of at most 2^27 and 1024 bits a pixel: at most 2^61 bytes.
    const int64_t w = std::clamp<int64_t>(width, 0, MaxPixels);
    const int64_t h = std::clamp<int64_t>(height, 0, MaxPixels);
    const int64_t b = std::clamp<int64_t>(bits, 0, kMostBits);
    return (w * b + 31) / 32 * 4 * h;
}

int64_t WholeBytes(int64_t width, int64_t height)
{
    const auto blocks = [](int64_t side) { return (std::clamp<int64_t>(side, 0, MaxPixels) + 15) / 16 * 16; };
    return PictureBytes(blocks(width), blocks(height), 32) * 5 / 2 + kDecoderRows;
}

TWholePicture::TWholePicture() { ++t_whole; }
TWholePicture::~TWholePicture() { --t_whole; }
bool TWholePicture::Open() { return t_whole > 0; }

THeldCopies::THeldCopies(int bitsPerPixel, TWhen when)
    : m_bits(std::clamp(bitsPerPixel, 0, kMostBits)), m_when(when), m_outer(std::exchange(t_copies, this))
{
}

THeldCopies::THeldCopies(std::function<int64_t(int64_t, int64_t)> bytes, TWhen when)
    : m_bytes(std::move(bytes)), m_when(when), m_outer(std::exchange(t_copies, this))
{
}

THeldCopies::THeldCopies(TReaderKept) : m_kept(true), m_outer(std::exchange(t_copies, this)) {}

THeldCopies::~THeldCopies() { t_copies = m_outer; }

bool THeldCopies::ReaderKept()
{
    for (const THeldCopies *c = t_copies; c; c = c->m_outer)
        if (c->m_kept) return true;
    return false;
}

int64_t THeldCopies::Bytes(int64_t width, int64_t height, TWhen when)
{
    int64_t sum = 0;
    for (const THeldCopies *c = t_copies; c && sum < kMostBytes; c = c->m_outer) {
        if (c->m_when != when) continue;
        sum += std::min(PictureBytes(width, height, c->m_bits), kMostBytes);
        if (c->m_bytes) sum += std::clamp<int64_t>(c->m_bytes(width, height), 0, kMostBytes);
    }
    return std::min(sum, kMostBytes);
}

int64_t DecodeBytes(const TClaim &c)
{
    using TWhen = THeldCopies::TWhen;
    // Each part is at most 2^61: the sums stay inside 64 bits.
    const int64_t with = THeldCopies::Bytes(c.Width, c.Height, TWhen::WithReader);
    const int64_t reader = std::min(PictureBytes(c.Width, c.Height, c.PictureBits), kMostBytes) +
                           std::clamp<int64_t>(c.ReaderBytes, 0, kMostBytes) +
                           std::clamp<int64_t>(c.KeptBytes, 0, kMostBytes);
    const int64_t after = THeldCopies::Bytes(c.Width, c.Height, TWhen::AfterReader);
    return with + (THeldCopies::ReaderKept() ? reader + after : std::max(reader, after));
}

int64_t Admit(const TClaim &c)
{
    Check(c.Width, c.Height);
    const int64_t pixels = std::max<int64_t>(c.Width, 0) * std::max<int64_t>(c.Height, 0);
    const int64_t most = std::clamp<int64_t>(c.DataBytes, 0, kMostDataBytes) * BestRatio(c.Coding);
    // Arithmetic coding needs next to no data for a flat picture: what a bit
    // a block does not cover is a part its data do not code.
    int64_t uncoded = c.Coding == TCoding::Arithmetic ? -1 : c.UncodedPixels;
    if (c.DataBytes >= 0 && uncoded >= 0 && c.Units > most)
        throw ERefused(
            QStringLiteral("The file is too short for its picture (%1 in %2 bytes).").arg(Size(c)).arg(c.DataBytes));
    if (uncoded < 0) uncoded = c.DataBytes < 0 ? 0 : UncodedShare(pixels, c.Units, most);
    if (uncoded > UnbackedBytes / 4)
        throw ERefused(QStringLiteral("The picture is far larger than its data (%1, of which %2 are not coded).")
                                  .arg(Size(c))
                                  .arg(uncoded));
    const int64_t bytes = DecodeBytes(c);
    if (TWholePicture::Open() && c.Reducible) {
        const int64_t most = std::max(DecodeBudget, WholeBytes(c.Width, c.Height));
        if (bytes > most) throw ERefused(TooLarge(c, bytes, most));
        return bytes;
    }
    const int64_t kept = std::clamp<int64_t>(c.KeptBytes, 0, kMostBytes);
    if (kept > KeptAllowance(c)) throw ERefused(TooLarge(c, kept, KeptAllowance(c)));
    if (bytes - kept > DecodeBudget) throw ERefused(TooLarge(c, bytes - kept, DecodeBudget));
    return bytes;
}

int64_t Allowance(const TClaim &c)
{
    if (TWholePicture::Open() && c.Reducible) return std::max(DecodeBudget, WholeBytes(c.Width, c.Height));
    return DecodeBudget + std::min(std::clamp<int64_t>(c.KeptBytes, 0, kMostBytes), KeptAllowance(c));
}

bool Admits(const TClaim &claim) { return Refusal(claim).isEmpty(); }

QString Refusal(const TClaim &claim)
{
    try {
        Admit(claim);
        return QString();
    } catch (const EInvalidGraphic &e) {
        return e.Message();
    }
}

void Check(int64_t width, int64_t height)
{
    // Compared by division: the product of two huge sides would not fit.
    if (width <= 0 || height <= 0 || width <= MaxPixels / height)
        return;
    throw ERefused(QStringLiteral("The picture is too large (%1 x %2 pixels; at most %3 million).")
                              .arg(width)
                              .arg(height)
                              .arg(MaxPixels / 1000000));
}

} // namespace PictureLimits
