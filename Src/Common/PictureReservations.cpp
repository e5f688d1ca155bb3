#include "Src/Common/PictureReservations.h"

#include "kits/pictures/DibGraphic.h"
#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/JpegFileInfo.h"
#include "kits/pictures/JpegGlue.h"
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

int64_t TPictureReservations::ClaimedBytes(const QString &path, int64_t whole, TRead read)
{
    const QString suffix = Paths::Suffix(path).toUpper();
    if (read == TRead::Thumbnail && (suffix == QLatin1String("JPG") || suffix == QLatin1String("JPEG"))) {
        try {
            TFileStream stream(path, fmOpenRead | fmShareDenyNone);
            const TJpegFileInfo info = ReadJpegFileInfo(stream);
            const int64_t pixels = int64_t(info.Width) * info.Height;
            // A progressive file keeps two bytes for every sample of the
            // whole picture whatever the scale; another decodes at an eighth
            // on each side for a tile.
            return info.Progressive ? pixels * std::max(1, info.Components) * 2 : pixels / 64 * 8;
        } catch (const Exception &) {
            return whole;
        }
    }
    // The image service copies every picture into its 32-bit working bitmap,
    // but a colour or grey JPEG, which it decodes straight into it (the
    // claim counts the decoder's 32 bits a pixel).
    std::optional<PictureLimits::THeldCopies> work;
    std::optional<PictureLimits::THeldCopies> kept;
    PictureLimits::TClaim claim;
    try {
        if (suffix == QLatin1String("JPG") || suffix == QLatin1String("JPEG")) {
            TFileStream stream(path, fmOpenRead | fmShareDenyNone);
            Jpeg::TDecompressor header;
            header.SetSource(stream);
            header.ReadHeader();
            const J_COLOR_SPACE space = header.Info().jpeg_color_space;
            if (space != JCS_YCbCr && space != JCS_RGB && space != JCS_GRAYSCALE) work.emplace(32);
            else kept.emplace(PictureLimits::THeldCopies::TReaderKept());
            claim = header.Claim();
        } else if (work.emplace(32); GetGraphicClass(path)) {
            std::unique_ptr<TDibGraphic> header = CreateGraphic(path);
            header->SetHeaderOnly(true);
            const KitLibraries::TUnseenWarnings unseen;
            TFileStream stream(path, fmOpenRead | fmShareDenyNone);
            header->LoadFromStream(stream);
            claim = header->HeaderClaim();
        } else if (suffix == QLatin1String("GIF")) {
            claim = GifLoader::Claim(path);
        } else if (suffix == QLatin1String("BMP")) {
            TFileStream stream(path, fmOpenRead | fmShareDenyNone);
            claim = BmpCodec::Claim(stream);
        } else if (suffix == QLatin1String("ICO")) {
            TFileStream stream(path, fmOpenRead | fmShareDenyNone);
            claim = IcoCodec::Claim(stream, TIcon::SystemIconSize);
        } else {
            return whole;
        }
    } catch (const Exception &) {
        return whole;
    }
    if (claim.Width <= 0 || claim.Height <= 0 || !PictureLimits::Admits(claim)) return whole;
    return PictureLimits::DecodeBytes(claim);
}

int64_t TPictureReservations::Fitted(int64_t bytes) const { return std::clamp<int64_t>(bytes, 0, m_budget); }

int64_t TPictureReservations::Reserve(int64_t bytes)
{
    bytes = Fitted(bytes);
    std::unique_lock<std::mutex> guard(m_lock);
    m_freed.wait(guard, [&] { return m_reserved + bytes <= m_budget; });
    m_reserved += bytes;
    return bytes;
}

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
        m_reserved -= bytes;
    }
    m_freed.notify_all();
}
