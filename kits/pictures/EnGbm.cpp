/*
 * Moves pictures between the codec module and a TDibGraphic. GbmLoad picks the codec from the file
 * name, reads the header, turns its depth into a picture format and fills a palette for mapped
 * depths. It then checks the data size against a ceiling shared by all threads, and the codec
 * reads straight into the pixels NewImage allocated. GbmSave fills a header and palette from the
 * picture and writes them in one call. TGbmInput lets the codec, which reads from offset 0, read a
 * stream positioned further on.
 */
#include "kits/pictures/EnGbm.h"

#include "kits/pictures/DibGraphic.h"
#include "kits/pictures/Gbm.h"
#include "platform/base/Streams.h"
#include "platform/graphics/PictureLimits.h"

#include <atomic>
#include <cstdint>
#include <span>

namespace {

// Starts at INT64_MAX, so no header is refused by size until SetGbmMaxDataBytes lowers it; atomic
// so that setting and reading it from different threads do not race.
std::atomic<int64_t> g_maxDataBytes{INT64_MAX};

[[noreturn]] void Fail(const char *step) { throw EGbmError(QString::fromLatin1(step)); }

// A header the picture budget refused says the budget's reason.
[[noreturn]] void HeaderFailed(const gbm_bitmap &bmp)
{
    // A non-empty refusal from the budget is reported instead of the generic step text.
    if (!bmp.refusal.isEmpty()) throw EGbmError(bmp.refusal);
    Fail("gbm_read_header failed.");
}

int GuessFormat(const char *fileName)
{
    int ft = 0;
    if (gbm_guess_filetype(fileName, &ft) != GBM_ERR_OK) Fail("gbm_guess_filetype failed.");
    return ft;
}

// Only depths 1, 4, 8 and 24 map to a format; any other depth throws, so the switch never ends
// without a value.
TImageFormat FormatOfDepth(int32_t bpp)
{
    switch (bpp) {
    case 1: return ifBlackWhite;
    case 4: return ifColor16;
    case 8: return ifColor256;
    case 24: return ifTrueColor;
    default: Fail("Internal error: Invalid image format");
    }
}

}

void GbmLoad(TStream &s, TDibGraphic &picture, const char *fileName, const char *options)
{
    const int ft = GuessFormat(fileName);
    gbm_bitmap bmp{};
    if (gbm_read_header(fileName, &s, ft, &bmp, options) != GBM_ERR_OK) HeaderFailed(bmp);
    const TImageFormat format = FormatOfDepth(bmp.bpp);
    picture.AdmitClaim(bmp.claim);

    TLogPalette logPalette;
    const bool mapped = format != ifTrueColor;
    if (mapped) {
        gbm_palette pal{};
        // A palette that cannot be read reports the header step, as the header's documentation
        // says.
        if (gbm_read_colour_map(&s, ft, &bmp, &pal) != GBM_ERR_OK) Fail("gbm_read_header failed.");
        // 2, 16 or 256 entries for depths 1, 4 and 8.
        logPalette.NumEntries = static_cast<uint16_t>(1 << bmp.bpp);
        for (int i = 0; i < logPalette.NumEntries; ++i) {
            const gbm_colour &c = pal[static_cast<size_t>(i)];
            logPalette.Entries[static_cast<size_t>(i)] = TPaletteEntry{c.r, c.g, c.b, 0};
        }
    }

    const int64_t size = gbm_data_size(bmp);
    // Checked before NewImage, so a size over the ceiling, or a negative one, is refused before
    // any pixel memory is taken.
    if (size < 0 || size > GbmMaxDataBytes()) Fail("gbm_read_header failed.");
    picture.NewImage(bmp.w, bmp.h, format, mapped ? &logPalette : nullptr, 0, 0);
    // The span covers the padded rows as the picture keeps them, which the codec fills in place.
    const std::span<uint8_t> data(picture.Bits(), static_cast<size_t>(picture.BytesPerRow()) * picture.Height());
    if (gbm_read_data(&s, ft, &bmp, data) != GBM_ERR_OK) Fail("gbm_read_data failed.");
}

void GbmSave(TStream &s, const TDibGraphic &picture, const char *fileName)
{
    const int ft = GuessFormat(fileName);
    gbm_bitmap bmp{};
    bmp.w = picture.Width();
    bmp.h = picture.Height();
    bmp.bpp = ImageFormatBits(picture.ImageFormat());
    gbm_palette pal{};
    if (picture.ImageFormat() != ifTrueColor) {
        const TLogPalette &lp = picture.LogPalette();
        for (size_t i = 0; i < lp.NumEntries && i < pal.size(); ++i)
            pal[i] = gbm_colour{lp.Entries[i].Red, lp.Entries[i].Green, lp.Entries[i].Blue};
    }
    // An empty picture gives a zero-length span, and the codec's write then fails.
    const std::span<const uint8_t> data(picture.Bits(),
                                        picture.Empty() ? 0 : static_cast<size_t>(picture.BytesPerRow()) * picture.Height());
    if (gbm_write(fileName, &s, ft, &bmp, &pal, data, "") != GBM_ERR_OK) Fail("gbm_write failed.");
}

int64_t GbmMaxDataBytes() { return g_maxDataBytes.load(); }
void SetGbmMaxDataBytes(int64_t bytes) { g_maxDataBytes.store(bytes); }

TGbmInput::TGbmInput(TStream &s) : m_stream(&s)
{
    const int64_t start = s.Position();
    // At offset 0 the stream is used as it is; otherwise the codec reads a window from the
    // position to the end, owned by m_window for the object's life.
    if (start == 0) return;
    m_window = std::make_unique<TStreamWindow>(s, start, s.Size() - start);
    m_stream = m_window.get();
}

// Defined here, where TStreamWindow is a complete type, as the unique_ptr's deleter needs.
TGbmInput::~TGbmInput() = default;
