#include "platform/system/GifLoader.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PictureLimits.h"

#include <QFile>

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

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
    const int left = std::max(0, desc.Left);
    const int top = std::max(0, desc.Top);
    const int screenW = std::max(gif->SWidth, left + desc.Width);
    const int screenH = std::max(gif->SHeight, top + desc.Height);
    // A screen size written into a broken file must not make the reader ask
    // for gigabytes (the screen holds the image: its size bounds both).
    PictureLimits::Check(screenW, screenH);

    std::vector<GifPixelType> pixels(size_t(desc.Width) * size_t(desc.Height));
    auto readRow = [&](int row) {
        if (DGifGetLine(gif.get(), pixels.data() + size_t(row) * size_t(desc.Width), desc.Width) == GIF_ERROR)
            gif.FailRead();
    };
    if (desc.Interlace) {
        static constexpr int kStart[] = {0, 4, 2, 1};
        static constexpr int kStep[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int row = kStart[pass]; row < desc.Height; row += kStep[pass]) readRow(row);
    } else {
        for (int row = 0; row < desc.Height; ++row) readRow(row);
    }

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
    for (int y = 0; y < desc.Height; ++y) {
        uint8_t *line = bitmap->ScanLine(top + y) + size_t(left) * 3;
        const GifPixelType *src = pixels.data() + size_t(y) * size_t(desc.Width);
        for (int x = 0; x < desc.Width; ++x, line += 3) {
            const int index = src[x];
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
