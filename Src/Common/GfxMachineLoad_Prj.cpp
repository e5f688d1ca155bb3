// Loading pictures into the image service's working bitmap.
#include "Src/Common/GfxMachine_Prj.h"

#include "Src/Pool/quorixJpegSize.h"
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
#include <new>
#include <optional>
#include <vector>

namespace {

// The decoder's scale for a thumbnail tile: the largest reduction that still
// leaves the picture larger than the tile on both axes.
TJpegScale ThumbnailScale(QSize tile, unsigned width, unsigned height)
{
    const unsigned tw = unsigned(std::max(0, tile.width()));
    const unsigned th = unsigned(std::max(0, tile.height()));
    if (tw < (width >> 3) && th < (height >> 3)) return jsEighth;
    if (tw < (width >> 2) && th < (height >> 2)) return jsQuarter;
    if (tw < (width >> 1) && th < (height >> 1)) return jsHalf;
    return jsFullSize;
}

bool LoadJpegDirect(const QString &fileName, TInBitmap &work)
{
    // A colour or grey photo at full size decodes straight into the 32-bit
    // rows, opaque: a 24-bit copy converted afterwards costs as much again
    // as the decoding, and holds the picture twice. Other colour spaces take
    // the JPEG object's way.
    TFileStream stream(fileName, fmOpenRead | fmShareDenyNone);
    // The decoder's picture is the working bitmap, kept after the decoding.
    const PictureLimits::THeldCopies kept{PictureLimits::THeldCopies::TReaderKept()};
    const bool decoded = Jpeg::DecodeStraight(stream, JCS_EXT_BGRA, [&work](int width, int height) {
        work.SetSize(width, height);
        std::vector<uint8_t *> rows(size_t(work.Height()));
        for (int y = 0; y < work.Height(); ++y) rows[size_t(y)] = reinterpret_cast<uint8_t *>(work.GetScanLine(y));
        return rows;
    });
    if (decoded) work.Changed();
    return decoded;
}

const QString kReaderFailure = QStringLiteral("Reader failure. ");

// The working bitmap's bits a pixel.
constexpr int kWorkBitmapBits = 32;

}

void TGfxMachine::SetErrorBitmap(const QString &text)
{
    SetWorkBitmap(MakeLoadErrorBitmap(text, ThumbnailTileSize()));
    LoadFailure = text;
}

void TGfxMachine::LoadImage(const QString &fileName)
{
    HasJpegQuality = false;
    LoadFailure.clear();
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
    } catch (const EInvalidGraphic &e) {
        // The GIF reader's own sentence says what is wrong with the file.
        SetErrorBitmap(extension == QLatin1String(".GIF") ? e.Message() : kReaderFailure + e.Message());
    } catch (const Exception &e) {
        SetErrorBitmap(kReaderFailure + e.Message());
    } catch (const std::bad_alloc &) {
        SetErrorBitmap(kReaderFailure + QStringLiteral("Out of memory"));
    }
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
    const PictureLimits::THeldCopies work(kWorkBitmapBits);
    if (extension == QLatin1String(".GIF")) {
        const std::unique_ptr<TBitmap> frame = GifLoader::LoadFirstFrame(fileName);
        AssignBitmap(*frame);
    } else if (extension == QLatin1String(".BMP")) {
        m_work->LoadFromFile(fileName);
    } else {
        LoadOther(fileName);
    }
}

void TGfxMachine::LoadJpeg(const QString &fileName)
{
    // The JPEG object does not estimate the quality of what it reads: the
    // quality known is its default compression quality.
    if (!ThumbnailMode && LoadJpegDirect(fileName, *m_work)) {
        JpegQuality = TJpegImage().CompressionQuality();
        HasJpegQuality = true;
        return;
    }
    // Decoded at full size through the JPEG object, the picture it makes
    // (counted as the decoder's 32 bits a pixel) is copied into the working
    // bitmap; a thumbnail is decoded at a scale and copied small.
    std::optional<PictureLimits::THeldCopies> work;
    if (!ThumbnailMode) work.emplace(kWorkBitmapBits);
    TJpegImage jpeg;
    {
        TFileStream stream(fileName, fmOpenRead | fmShareDenyNone);
        if (ThumbnailMode) GetJpegStreamSize(stream, JpegWidth, JpegHeight);
        stream.Seek(0, soBeginning);
        jpeg.LoadFromStream(stream);
    }
    JpegQuality = jpeg.CompressionQuality();
    HasJpegQuality = true;
    if (ThumbnailMode) {
        // The header the decoder read gives the size for progressive files
        // too, whose frame header lies beyond the quick probe's reach.
        jpeg.SetScale(ThumbnailScale(ThumbnailTileSize(), unsigned(jpeg.FullWidth()),
                                     unsigned(jpeg.FullHeight())));
        jpeg.SetPixelFormat(jf8Bit);
    } else {
        jpeg.SetPixelFormat(jf24Bit);
    }
    m_work->Assign(jpeg.Bitmap());
    m_work->ResetAlpha();
}

void TGfxMachine::LoadOther(const QString &fileName)
{
    if (!GetGraphicClass(fileName)) {
        // Formats only the framework's picture class knows.
        TPicture picture;
        picture.LoadFromFile(fileName);
        m_work->Assign(picture);
        return;
    }
    std::unique_ptr<TDibGraphic> picture = CreateGraphic(fileName);
    picture->SetImageIndex(1);
    {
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
