/*
 * Estimates, from a picture's header alone, how much memory reading it through the image service
 * takes, and meters such estimates against one shared budget. ClaimedBytes picks its path by
 * suffix: JPEG through the decompressor's header, formats with a registered graphic class through
 * a header-only load, and GIF, BMP and ICO through their codecs' claims. Any other suffix, any
 * Exception, or a claim that is empty or not admitted gives back the caller's whole figure. The
 * THeldCopies scopes sit in optionals so that they stay open until DecodeBytes adds them into the
 * total. Reserve, TryReserve and Release share m_reserved under m_lock, and Release wakes the
 * threads waiting in Reserve.
 */
#include "Src/Common/PictureReservations.h"

#include "kits/pictures/DibGraphic.h"
#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/JpegFileInfo.h"
#include "kits/pictures/JpegGlue.h"
#include "kits/pictures/JpegImage.h"
#include "kits/bitmap32/Resampler.h"
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Pool/quorixGfxUtils.h"
#include "kits/pictures/LibraryEnvironment.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Paths.h"
#include "platform/base/Streams.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/IcoCodec.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/PictureLimits.h"
#include "platform/system/GifLoader.h"

#include <algorithm>
#include <optional>

namespace {

// The working bitmap's bits a pixel.
constexpr int kWorkBits = 32;

// The size shown, within the picture's own and at least a pixel each way,
// as the image service takes it.
QSize ShownWithin(const std::function<QSize(QSize)> &shown, QSize picture)
{
    // Without a shown-size function the picture counts at its own size. The clamp then keeps each
    // side between 1 and the picture's side: a result of 0 x 500 for a 300 x 200 picture becomes 1
    // x 200.
    if (!shown) return picture;
    const QSize size = shown(picture);
    return QSize(std::clamp(size.width(), 1, std::max(1, picture.width())),
                 std::clamp(size.height(), 1, std::max(1, picture.height())));
}

// Header sizes arrive as unsigned or 64-bit values; clamping them to 0..INT32_MAX keeps a huge or
// wrapped size from turning negative in QSize.
QSize SizeOf(int64_t w, int64_t h) { return QSize(int(std::clamp<int64_t>(w, 0, INT32_MAX)), int(std::clamp<int64_t>(h, 0, INT32_MAX))); }

// A reader's rows handed on to nothing: a load of the header alone then
// claims what handing them on takes.
class TNoRows : public TPictureRows {
public:
    void Begin(const TDibGraphic &) override {}
    void Row(int, const uint8_t *) override {}
};

}

TPictureReservations::TReading TPictureReservations::AsTile(QSize tile)
{
    TReading reading;
    reading.Tile = tile;
    // A picture that fits the tile with 2 pixels to spare on each side keeps its size: 156 x 116
    // stays as it is in a 160 x 120 tile, and 157 x 100 is fitted keeping its aspect.
    reading.Shown = [tile](QSize picture) {
        if (picture.width() <= tile.width() - 4 && picture.height() <= tile.height() - 4) return picture;
        return FitSizeKeepAspect(tile.width(), tile.height(), picture.width(), picture.height());
    };
    return reading;
}

int64_t TPictureReservations::ClaimedBytes(const QString &path, int64_t whole, TRead read)
{
    // Thumbnail becomes a 160 x 120 tile, and Whole an empty reading: no shown size and no tile.
    return ClaimedBytes(path, whole, read == TRead::Thumbnail ? AsTile(QSize(160, 120)) : TReading());
}

int64_t TPictureReservations::ClaimedBytes(const QString &path, int64_t whole, const TReading &reading)
{
    using PictureLimits::THeldCopies;
    const QString suffix = Paths::Suffix(path).toUpper();
    const std::function<QSize(QSize)> shown = reading.Shown;
    // What the service holds of a picture it shrinks for the size it is
    // shown at after reading it: the shrunk copy beside it.
    const auto shrunk = [shown](int64_t w, int64_t h) {
        const QSize picture = SizeOf(w, h);
        const QSize size = ShownWithin(shown, picture);
        // When the shown size equals the picture, no shrunk copy is made, so it adds nothing.
        return size == picture ? 0 : PictureLimits::PictureBytes(size.width(), size.height(), kWorkBits);
    };
    // What it holds of a picture read for that size as it comes: the
    // working bitmap at that size and what the stretch weighs.
    const auto streamed = [shown](int64_t w, int64_t h) {
        const QSize picture = SizeOf(w, h);
        const QSize size = ShownWithin(shown, picture);
        return PictureLimits::PictureBytes(size.width(), size.height(), kWorkBits) +
               TRowResampler::HeldBytes(picture, size, sfLinear);
    };
    std::optional<THeldCopies> copies, after;
    PictureLimits::TClaim claim;
    try {
        if (suffix == QLatin1String("JPG") || suffix == QLatin1String("JPEG")) {
            TFileStream stream(path, fmOpenRead | fmShareDenyNone);
            if (!reading.Tile.isEmpty()) {
                // Decoded at a scale to 8 bits, copied into the working
                // bitmap, then shrunk to the tile.
                Jpeg::TDecompressor header;
                header.SetSource(stream);
                header.ReadHeader();
                const unsigned w = header.Info().image_width, h = header.Info().image_height;
                const QSize tile = reading.Tile;
                const TJpegScale scale = TGfxMachine::ThumbnailScale(tile, w, h);
                // The claim reads the stream again from the start, because the header read above
                // moved the position.
                stream.Seek(0, soBeginning);
                TJpegDecoding how;
                how.Scale = scale;
                how.PixelFormat = jf8Bit;
                // The scale is a power-of-two exponent. Each side is divided rounding up: at scale
                // 2, 1000 x 750 decodes to 250 x 188.
                const int denominator = 1 << scale;
                copies.emplace([denominator, shrunk](int64_t cw, int64_t ch) {
                    return PictureLimits::PictureBytes((cw + denominator - 1) / denominator, (ch + denominator - 1) / denominator,
                                                       kWorkBits) +
                           shrunk(cw, ch);
                });
                claim = JpegDecodingClaim(stream, how);
            } else {
                Jpeg::TDecompressor header;
                header.SetSource(stream);
                header.ReadHeader();
                header.SetOutput(JCS_EXT_BGRA);
                const QSize picture = SizeOf(header.Info().image_width, header.Info().image_height);
                const QSize size = ShownWithin(shown, picture);
                // ScaleToCover and HandRowsOn are set before Claim, so the claim covers the
                // scaled, streamed decode rather than the full one.
                if (shown) {
                    // Rows at a scale stretched as they come.
                    header.ScaleToCover(size.width(), size.height());
                    header.HandRowsOn();
                    copies.emplace(streamed);
                } else {
                    // Decoded straight into the working bitmap.
                    copies.emplace(THeldCopies::TReaderKept());
                }
                claim = header.Claim();
            }
        } else if (GetGraphicClass(path)) {
            std::unique_ptr<TDibGraphic> header = CreateGraphic(path);
            header->SetHeaderOnly(true);
            TNoRows rows;
            // Only a reader that hands its rows on can be stretched as they come. Any other reader
            // decodes whole into the working bitmap and is shrunk afterwards, so its shrunk copy
            // counts after the reader.
            const bool handedOn = shown && header->HandsRowsOn();
            if (handedOn) header->SetRowSink(&rows);
            const KitLibraries::TUnseenWarnings unseen;
            TFileStream stream(path, fmOpenRead | fmShareDenyNone);
            header->LoadFromStream(stream);
            claim = header->HeaderClaim();
            if (handedOn) {
                // The header's claim is widened by what handing rows on takes, which is why
                // TNoRows was attached before the load.
                claim = TDibGraphic::RowsClaim(claim);
                copies.emplace(streamed);
            } else {
                copies.emplace(kWorkBits);
                after.emplace(shrunk, THeldCopies::TWhen::AfterReader);
            }
        } else {
            copies.emplace(kWorkBits);
            after.emplace(shrunk, THeldCopies::TWhen::AfterReader);
            if (suffix == QLatin1String("GIF")) {
                claim = GifLoader::Claim(path);
            } else if (suffix == QLatin1String("BMP")) {
                TFileStream stream(path, fmOpenRead | fmShareDenyNone);
                claim = BmpCodec::Claim(stream);
            } else if (suffix == QLatin1String("ICO")) {
                TFileStream stream(path, fmOpenRead | fmShareDenyNone);
                claim = IcoCodec::Claim(stream, TIcon::SystemIconSize);
            } else {
                // A suffix none of the branches knows makes no claim.
                return whole;
            }
        }
    } catch (const Exception &) {
        return whole;
    }
    // A claim with no area, or one the picture limits refuse, says nothing of the cost, so the
    // whole figure is reserved and the picture is read alone.
    if (claim.Width <= 0 || claim.Height <= 0 || !PictureLimits::Admits(claim)) return whole;
    return PictureLimits::DecodeBytes(claim);
}

// Negative requests become 0 and larger ones become the budget, so an oversized request waits
// until nothing else is reserved.
int64_t TPictureReservations::Fitted(int64_t bytes) const { return std::clamp<int64_t>(bytes, 0, m_budget); }

int64_t TPictureReservations::Reserve(int64_t bytes)
{
    bytes = Fitted(bytes);
    std::unique_lock<std::mutex> guard(m_lock);
    // The predicate is checked again on every wake-up, so a spurious wake or a release too small
    // for this request goes back to waiting.
    m_freed.wait(guard, [&] { return m_reserved + bytes <= m_budget; });
    m_reserved += bytes;
    return bytes;
}

// bytes is in-out: it holds the fitted amount even when false is returned, and that amount is what
// a later Release must give back.
bool TPictureReservations::TryReserve(int64_t &bytes)
{
    bytes = Fitted(bytes);
    const std::lock_guard<std::mutex> guard(m_lock);
    if (m_reserved + bytes > m_budget) return false;
    m_reserved += bytes;
    return true;
}

void TPictureReservations::Release(int64_t bytes)
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        // The bytes given here must be what Reserve or TryReserve handed out, not the amount first
        // asked for.
        m_reserved -= bytes;
    }
    // notify_all wakes every waiter outside the lock, because freed bytes may satisfy several of
    // them, each of which checks again.
    m_freed.notify_all();
}
