// Loading pictures into the image service's working bitmap: whole, or only
// as far as the size they are shown at needs.
#include "Src/Common/GfxMachine_Prj.h"

#include "Src/Pool/quorixJpegSize.h"
#include "kits/bitmap32/Resampler.h"
#include "kits/pictures/DibGraphic.h"
#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/JpegGlue.h"
#include "kits/pictures/JpegGraphic.h"
#include "kits/pictures/JpegImage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/PictureLimits.h"
#include "platform/system/GifLoader.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <vector>

TJpegScale TGfxMachine::ThumbnailScale(QSize tile, unsigned width, unsigned height)
{
    const unsigned tw = unsigned(std::max(0, tile.width()));
    const unsigned th = unsigned(std::max(0, tile.height()));
    if (tw < (width >> 3) && th < (height >> 3)) return jsEighth;
    if (tw < (width >> 2) && th < (height >> 2)) return jsQuarter;
    if (tw < (width >> 1) && th < (height >> 1)) return jsHalf;
    return jsFullSize;
}

namespace {

void LoadJpegDirect(const QString &fileName, TInBitmap &work)
{
    // A photo at full size decodes straight into the 32-bit rows, opaque: a
    // 24-bit copy converted afterwards costs as much again as the decoding,
    // and holds the picture twice.
    TFileStream stream(fileName, fmOpenRead | fmShareDenyNone);
    // The decoder's picture is the working bitmap, kept after the decoding.
    const PictureLimits::THeldCopies kept{PictureLimits::THeldCopies::TReaderKept()};
    Jpeg::DecodeStraight(stream, JCS_EXT_BGRA, [&work](int width, int height) {
        work.SetSize(width, height);
        std::vector<uint8_t *> rows(size_t(work.Height()));
        for (int y = 0; y < work.Height(); ++y) rows[size_t(y)] = reinterpret_cast<uint8_t *>(work.GetScanLine(y));
        return rows;
    });
    work.Changed();
}

const QString kReaderFailure = QStringLiteral("Reader failure. ");

// The working bitmap's bits a pixel.
constexpr int kWorkBitmapBits = 32;

// The size shown, within the picture's own and at least a pixel each way.
QSize Within(QSize shown, QSize picture)
{
    return QSize(std::clamp(shown.width(), 1, std::max(1, picture.width())),
                 std::clamp(shown.height(), 1, std::max(1, picture.height())));
}

// What is held beside a picture of width x height read for a shown size:
// the working bitmap at that size and what the stretch weighs.
int64_t ShownBytes(const std::function<QSize(QSize)> &shown, int64_t width, int64_t height)
{
    const QSize picture(int(std::clamp<int64_t>(width, 0, INT32_MAX)), int(std::clamp<int64_t>(height, 0, INT32_MAX)));
    const QSize size = Within(shown(picture), picture);
    return PictureLimits::PictureBytes(size.width(), size.height(), kWorkBitmapBits) +
           TRowResampler::HeldBytes(picture, size, sfLinear);
}

// The turns and mirrors a TIFF page's orientation asks of its rows as
// stored, made on the small picture: what the page shows.
std::unique_ptr<TInBitmap> Oriented(const TGfxMachine &gfx, std::unique_ptr<TInBitmap> stored, int orientation)
{
    switch (orientation) {
    case 2: return gfx.FlipHorizontal(*stored);
    case 3: return gfx.Rotate(180, *stored);
    case 4: return gfx.FlipVertical(*stored);
    // A quarter turn, then a mirror for 5 (transpose) and 7 (transverse).
    case 5: return gfx.FlipHorizontal(*gfx.Rotate(90, *stored));
    case 6: return gfx.Rotate(90, *stored);
    case 7: return gfx.FlipVertical(*gfx.Rotate(90, *stored));
    case 8: return gfx.Rotate(270, *stored);
    default: return stored;
    }
}

// The rows a reader hands on, made 32-bit (opaque; palette pictures through
// their palette) and stretched into the working bitmap as they come: of the
// picture as stored, at the size its upright picture is shown at.
class TShownRows : public TPictureRows {
public:
    TShownRows(TInBitmap &work, const std::function<QSize(QSize)> &shown) : m_work(work), m_shown(shown) {}

    void Begin(const TDibGraphic &header) override
    {
        const QSize stored(header.Width(), header.Height());
        m_orientation = header.RowsOrientation();
        const bool across = m_orientation >= 5;
        const QSize upright = across ? stored.transposed() : stored;
        const QSize shown = Within(m_shown(upright), upright);
        const QSize size = across ? shown.transposed() : shown;
        m_work.SetSize(size.width(), size.height());
        m_stretch.emplace(m_work, stored, sfLinear);
        m_bits = header.BitsPerPixel();
        m_row.assign(size_t(stored.width()), TColor32(0xFF000000u));
        if (header.ImageFormat() != ifTrueColor) {
            const TLogPalette &palette = header.LogPalette();
            for (int i = 0; i < int(m_colours.size()); ++i) {
                const TPaletteEntry &e = palette.Entries[size_t(std::min(i, 255))];
                m_colours[size_t(i)] = i < palette.NumEntries ? TColor32(0xFF000000u | uint32_t(e.Red) << 16 | uint32_t(e.Green) << 8 | e.Blue)
                                                              : TColor32(0xFF000000u);
            }
        }
    }

    void Row(int y, const uint8_t *row) override
    {
        TColor32 *out = m_row.data();
        const size_t width = m_row.size();
        switch (m_bits) {
        case 1:
            for (size_t x = 0; x < width; ++x) out[x] = m_colours[(row[x / 8] >> (7 - x % 8)) & 1];
            break;
        case 4:
            for (size_t x = 0; x < width; ++x) out[x] = m_colours[(row[x / 2] >> (x % 2 ? 0 : 4)) & 15];
            break;
        case 8:
            for (size_t x = 0; x < width; ++x) out[x] = m_colours[row[x]];
            break;
        default:
            for (size_t x = 0; x < width; ++x, row += 3)
                out[x] = TColor32(0xFF000000u | uint32_t(row[2]) << 16 | uint32_t(row[1]) << 8 | row[0]);
            break;
        }
        m_stretch->Take(y, out);
    }

    int Orientation() const { return m_orientation; }

private:
    TInBitmap &m_work;
    const std::function<QSize(QSize)> &m_shown;
    std::optional<TRowResampler> m_stretch;
    int m_bits = 24;
    int m_orientation = 1;
    std::vector<TColor32> m_row;
    std::array<TColor32, 256> m_colours{};
};

}

void TGfxMachine::SetErrorBitmap(const QString &text)
{
    SetWorkBitmap(MakeLoadErrorBitmap(text, ThumbnailTileSize()));
    LoadFailure = text;
    PictureSize = QSize();
}

void TGfxMachine::LoadImage(const QString &fileName)
{
    HasJpegQuality = false;
    LoadFailure.clear();
    PictureSize = QSize();
    // A size left from an earlier file would choose the wrong scale.
    JpegWidth = 0;
    JpegHeight = 0;
    ResetWorkBitmap();
    SourceFileName = fileName;
    const QString suffix = Paths::Suffix(fileName);
    const QString extension = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix.toUpper();

    // Asked of the file system by the name's own bytes, which need not be text.
    FileSystem::TEntryStatus status;
    if (FileSystem::EntryStatus(fileName, status) != 0) {
        SetErrorBitmap(QStringLiteral("File \"%1\" does not exist").arg(Paths::NativeFileName(fileName)));
        return;
    }
    // A device or a pipe named like a picture would be read without end.
    if (!status.Regular && !status.Folder) {
        SetErrorBitmap(kReaderFailure + QStringLiteral("\"%1\" is not a file").arg(Paths::NativeFileName(fileName)));
        return;
    }
    try {
        LoadFile(fileName, extension);
        if (PictureSize.isEmpty()) PictureSize = QSize(m_work->Width(), m_work->Height());
        // A picture its reader made whole is shown small all the same.
        const QSize shown = Shown(PictureSize);
        if (shown.width() < m_work->Width() || shown.height() < m_work->Height()) {
            const QString source = SourceFileName;
            const bool hasQuality = HasJpegQuality;
            const int quality = JpegQuality;
            ResizeWorkBitmap(shown.width(), shown.height(), false);
            SourceFileName = source;
            HasJpegQuality = hasQuality;
            JpegQuality = quality;
        }
    } catch (const EInvalidGraphic &e) {
        // The GIF reader's own sentence says what is wrong with the file.
        SetErrorBitmap(extension == QLatin1String(".GIF") ? e.Message() : kReaderFailure + e.Message());
    } catch (const Exception &e) {
        SetErrorBitmap(kReaderFailure + e.Message());
    } catch (const std::bad_alloc &) {
        SetErrorBitmap(kReaderFailure + QStringLiteral("Out of memory"));
    }
}

QSize TGfxMachine::Shown(QSize picture) const
{
    if (!ShownSize || picture.isEmpty()) return picture;
    return Within(ShownSize(picture), picture);
}

void TGfxMachine::LoadFile(const QString &fileName, const QString &extension)
{
    if (extension == QLatin1String(".JPG") || extension == QLatin1String(".JPEG")) {
        LoadJpeg(fileName);
        return;
    }
    // Every other reader makes its picture, which is then copied into the
    // 32-bit working bitmap: the reader's claim counts that copy beside its
    // own picture.
    std::optional<PictureLimits::THeldCopies> work;
    if (extension == QLatin1String(".GIF")) {
        work.emplace(kWorkBitmapBits);
        const std::unique_ptr<TBitmap> frame = GifLoader::LoadFirstFrame(fileName);
        AssignBitmap(*frame);
    } else if (extension == QLatin1String(".BMP")) {
        work.emplace(kWorkBitmapBits);
        m_work->LoadFromFile(fileName);
    } else {
        LoadOther(fileName);
    }
}

void TGfxMachine::LoadJpeg(const QString &fileName)
{
    // The JPEG object does not estimate the quality of what it reads: the
    // quality known is its default compression quality.
    const int objectQuality = TJpegImage().CompressionQuality();
    if (ThumbnailMode) {
        // The header the decoder reads gives the size for progressive files
        // too, whose frame header lies beyond the quick probe's reach; the
        // file is read as the decoder asks for it, never held whole.
        TFileStream stream(fileName, fmOpenRead | fmShareDenyNone);
        GetJpegStreamSize(stream, JpegWidth, JpegHeight);
        stream.Seek(0, soBeginning);
        Jpeg::TDecompressor header;
        header.SetSource(stream);
        header.ReadHeader();
        const QSize whole(int(header.Info().image_width), int(header.Info().image_height));
        stream.Seek(0, soBeginning);
        TJpegDecoding how;
        how.Scale = ThumbnailScale(ThumbnailTileSize(), unsigned(whole.width()), unsigned(whole.height()));
        how.PixelFormat = jf8Bit;
        // The decoded picture is copied into the working bitmap.
        const int scale = 1 << how.Scale;
        const PictureLimits::THeldCopies work([scale](int64_t w, int64_t h) {
            return PictureLimits::PictureBytes((w + scale - 1) / scale, (h + scale - 1) / scale, kWorkBitmapBits);
        });
        TBitmap decoded;
        DecodeJpeg(stream, how, decoded);
        m_work->Assign(decoded);
        m_work->ResetAlpha();
        PictureSize = whole;
        JpegQuality = objectQuality;
        HasJpegQuality = true;
        return;
    }
    if (ShownSize) {
        LoadJpegShown(fileName);
    } else {
        LoadJpegDirect(fileName, *m_work);
        PictureSize = QSize(m_work->Width(), m_work->Height());
    }
    JpegQuality = objectQuality;
    HasJpegQuality = true;
}

void TGfxMachine::LoadJpegShown(const QString &fileName)
{
    TFileStream stream(fileName, fmOpenRead | fmShareDenyNone);
    const std::function<QSize(QSize)> shown = ShownSize;
    const PictureLimits::THeldCopies work([shown](int64_t w, int64_t h) { return ShownBytes(shown, w, h); });
    std::optional<TRowResampler> stretch;
    std::vector<TColor32> row;
    QSize picture;
    bool whole = false;
    Jpeg::DecodeRows(
        stream, JCS_EXT_BGRA,
        [&](int64_t w, int64_t h) {
            picture = QSize(int(w), int(h));
            const QSize size = Shown(picture);
            whole = size == picture;
            return std::pair<int64_t, int64_t>(size.width(), size.height());
        },
        [&](int width, int height) {
            const QSize size = whole ? QSize(width, height) : Shown(picture);
            m_work->SetSize(size.width(), size.height());
            if (!whole) stretch.emplace(*m_work, QSize(width, height), sfLinear);
        },
        [&](int y, const uint8_t *bytes) {
            if (whole) std::copy_n(reinterpret_cast<const TColor32 *>(bytes), m_work->Width(), m_work->GetScanLine(y));
            else stretch->Take(y, reinterpret_cast<const TColor32 *>(bytes));
        });
    m_work->Changed();
    PictureSize = picture;
}

void TGfxMachine::LoadOther(const QString &fileName)
{
    if (!GetGraphicClass(fileName)) {
        // Formats only the framework's picture class knows.
        const PictureLimits::THeldCopies work(kWorkBitmapBits);
        TPicture picture;
        picture.LoadFromFile(fileName);
        m_work->Assign(picture);
        return;
    }
    std::unique_ptr<TDibGraphic> picture = CreateGraphic(fileName);
    picture->SetImageIndex(1);
    if (ShownSize && picture->HandsRowsOn()) {
        LoadRowsShown(fileName, *picture);
        return;
    }
    {
        const PictureLimits::THeldCopies work(kWorkBitmapBits);
        TFileStream stream(fileName, fmOpenRead | fmShareDenyNone);
        picture->LoadFromStream(stream);
    }
    m_work->Assign(*picture);
    m_work->ResetAlpha();
    if (auto *jpeg = dynamic_cast<const TJpegGraphic *>(picture.get())) {
        JpegQuality = jpeg->Quality;
        HasJpegQuality = true;
    }
}

void TGfxMachine::LoadRowsShown(const QString &fileName, TDibGraphic &picture)
{
    TShownRows rows(*m_work, ShownSize);
    {
        const std::function<QSize(QSize)> shown = ShownSize;
        const PictureLimits::THeldCopies work([shown](int64_t w, int64_t h) { return ShownBytes(shown, w, h); });
        TFileStream stream(fileName, fmOpenRead | fmShareDenyNone);
        picture.SetRowSink(&rows);
        try {
            picture.LoadFromStream(stream);
        } catch (...) {
            picture.SetRowSink(nullptr);
            throw;
        }
        picture.SetRowSink(nullptr);
    }
    const QSize stored(picture.Width(), picture.Height());
    picture.FreeImage();
    m_work->Changed();
    PictureSize = rows.Orientation() >= 5 ? stored.transposed() : stored;
    if (rows.Orientation() != 1) {
        const QString source = SourceFileName;
        SetWorkBitmap(Oriented(*this, std::move(m_work), rows.Orientation()));
        SourceFileName = source;
    }
}
