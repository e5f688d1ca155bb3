#include "platform/system/GifLoader.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PictureLimits.h"

#include <QFile>

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A screen of up to 16 million pixels (64 MB as the service's 32-bit picture)
// is taken whatever its image; a larger one must be covered by at least a
// sixteenth by its image.
constexpr int64_t kFreeScreenPixels = int64_t(1) << 24;
constexpr int64_t kScreenPerImage = 16;
// Four codes of at least two bits in a byte, each code at most the longest
// string of a 4096-entry dictionary.
constexpr int64_t kPixelsPerByte = 4 * 4096;

struct Source {
    const QByteArray *Bytes;
    int Offset = 0;
};

int ReadFromBytes(GifFileType *gif, GifByteType *buffer, int count)
{
    auto *src = static_cast<Source *>(gif->UserData);
    const int left = int(src->Bytes->size()) - src->Offset;
    const int n = std::clamp(count, 0, left);
    std::memcpy(buffer, src->Bytes->constData() + src->Offset, size_t(n));
    src->Offset += n;
    return n;
}

[[noreturn]] void Fail(const QString &what) { throw EInvalidGraphic(QStringLiteral("GIF picture: ") + what); }

QString LibraryText(int code)
{
    const char *text = GifErrorString(code);
    return text ? QString::fromLatin1(text) : QStringLiteral("unknown error %1").arg(code);
}

class GifFile {
public:
    explicit GifFile(GifFileType *gif) : m_gif(gif) {}
    ~GifFile()
    {
        int error = 0;
        DGifCloseFile(m_gif, &error);
    }
    GifFile(const GifFile &) = delete;
    GifFile &operator=(const GifFile &) = delete;
    GifFileType *operator->() const { return m_gif; }
    GifFileType *get() const { return m_gif; }
    [[noreturn]] void FailRead() const { Fail(LibraryText(m_gif->Error) + QStringLiteral(".")); }

private:
    GifFileType *m_gif;
};

// The transparent colour index of a graphic control extension, -1 for none.
int TransparentIndex(const GifByteType *ext)
{
    if (ext && ext[0] >= 4 && (ext[1] & 0x01)) return ext[4];
    return -1;
}

std::unique_ptr<TBitmap> ReadFirstImage(GifFile &gif)
{
    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) gif.FailRead();
        if (type == TERMINATE_RECORD_TYPE) Fail(QStringLiteral("the file holds no image."));
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *ext = nullptr;
            if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR) gif.FailRead();
            // Only the control block right before the first image counts.
            if (code == GRAPHICS_EXT_FUNC_CODE) transparent = TransparentIndex(ext);
            while (ext) {
                if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) gif.FailRead();
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) Fail(QStringLiteral("unknown record in the file."));
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) gif.FailRead();
        break;
    }

    const GifImageDesc &desc = gif->Image;
    const ColorMapObject *map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || map->ColorCount <= 0) Fail(QStringLiteral("the image has no colour table."));
    if (desc.Width <= 0 || desc.Height <= 0) Fail(QStringLiteral("the image has no pixels."));
    // The picture is the logical screen; an image placed beyond it is cut
    // off there. A file that gives its screen no size shows its image alone.
    const bool screenless = gif->SWidth <= 0 || gif->SHeight <= 0;
    const int left = screenless ? 0 : std::max(0, desc.Left);
    const int top = screenless ? 0 : std::max(0, desc.Top);
    const int screenW = screenless ? desc.Width : gif->SWidth;
    const int screenH = screenless ? desc.Height : gif->SHeight;
    PictureLimits::Check(screenW, screenH);
    const int64_t screenPixels = int64_t(screenW) * screenH;
    const int64_t imagePixels = int64_t(desc.Width) * desc.Height;
    // The screen around the image holds no data of the file: a header of a
    // few bytes would otherwise make a canvas of a hundred million pixels.
    if (screenPixels > kFreeScreenPixels && screenPixels / kScreenPerImage > imagePixels)
        Fail(QStringLiteral("the logical screen (%1 x %2) is far larger than its image (%3 x %4).")
                 .arg(screenW)
                 .arg(screenH)
                 .arg(desc.Width)
                 .arg(desc.Height));
    // Each byte left holds at most four codes, each code at most a full
    // dictionary string: a file shorter than that cannot hold the image.
    const auto *source = static_cast<const Source *>(gif->UserData);
    const int64_t bytesLeft = int64_t(source->Bytes->size()) - source->Offset;
    if (imagePixels / kPixelsPerByte >= bytesLeft)
        Fail(QStringLiteral("the file is too short for its image (%1 x %2).").arg(desc.Width).arg(desc.Height));

    // The logical screen shows the file's background colour where the image
    // does not cover it (white without a global colour table).
    GifColorType screen{0xFF, 0xFF, 0xFF};
    if (gif->SColorMap && gif->SBackGroundColor < gif->SColorMap->ColorCount)
        screen = gif->SColorMap->Colors[gif->SBackGroundColor];
    auto bitmap = std::make_unique<TBitmap>(screenW, screenH, pf24bit);
    for (int y = 0; y < screenH; ++y) {
        uint8_t *line = bitmap->ScanLine(y);
        for (int x = 0; x < screenW; ++x, line += 3) {
            line[0] = screen.Blue;
            line[1] = screen.Green;
            line[2] = screen.Red;
        }
    }
    // Each row is drawn as it is decoded, only as far as the screen reaches.
    const int shownW = std::clamp(screenW - left, 0, desc.Width);
    std::vector<GifPixelType> row(size_t(desc.Width));
    auto readRow = [&](int y) {
        if (DGifGetLine(gif.get(), row.data(), desc.Width) == GIF_ERROR) gif.FailRead();
        if (shownW == 0 || top + int64_t(y) >= screenH) return;
        uint8_t *line = bitmap->ScanLine(top + y) + size_t(left) * 3;
        for (int x = 0; x < shownW; ++x, line += 3) {
            const int index = row[size_t(x)];
            if (index == transparent) {
                line[0] = line[1] = line[2] = 0xFF;
                continue;
            }
            // An index beyond a short colour table shows black.
            const GifColorType c = index < map->ColorCount ? map->Colors[index] : GifColorType{0, 0, 0};
            line[0] = c.Blue;
            line[1] = c.Green;
            line[2] = c.Red;
        }
    };
    if (desc.Interlace) {
        static constexpr int kStart[] = {0, 4, 2, 1};
        static constexpr int kStep[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < desc.Height; y += kStep[pass]) readRow(y);
    } else {
        for (int y = 0; y < desc.Height; ++y) readRow(y);
    }
    return bitmap;
}

}

namespace GifLoader {

std::unique_ptr<TBitmap> LoadFirstFrame(const QString &fileName)
{
    QFile file;
    try {
        FileSystem::OpenForReading(file, fileName);
    } catch (const EFOpenError &e) {
        Fail(e.Message() + QStringLiteral("."));
    }
    const QByteArray bytes = file.readAll();
    return LoadFirstFrame(bytes);
}

std::unique_ptr<TBitmap> LoadFirstFrame(const QByteArray &bytes)
{
    Source source{&bytes};
    int error = 0;
    GifFileType *raw = DGifOpen(&source, &ReadFromBytes, &error);
    if (!raw) Fail(LibraryText(error) + QStringLiteral("."));
    GifFile gif(raw);
    return ReadFirstImage(gif);
}

}
