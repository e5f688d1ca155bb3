#include "platform/system/GifLoader.h"

#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PictureLimits.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The decoder asks for a few bytes at a time (a block of at most 255): only
// what it asks for is read, so a file of any length costs no more than its
// picture. Positions are 64-bit; a count the decoder asks for is its own int.
struct Source {
    TStream *Stream;
    int64_t Size = 0; // of the whole stream, read once
    int64_t Offset = 0;
};

int ReadFromStream(GifFileType *gif, GifByteType *buffer, int count)
{
    auto *src = static_cast<Source *>(gif->UserData);
    if (count <= 0) return 0;
    const int64_t got = src->Stream->Read(buffer, count);
    if (got <= 0) return 0;
    src->Offset += got;
    return int(got);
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

// Reads up to the first image's descriptor; transparent receives the
// transparent colour index of its control block, -1 for none.
void FindFirstImage(GifFile &gif, int &transparent)
{
    transparent = -1;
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
        return;
    }
}

// Where the first image lies on the picture made of it.
struct TPlacement {
    int Left = 0, Top = 0;
    int ScreenW = 0, ScreenH = 0;
    int64_t ShownW = 0, ShownH = 0; // of the image, within the screen
};

TPlacement PlacementOf(GifFile &gif)
{
    const GifImageDesc &desc = gif->Image;
    if (desc.Width <= 0 || desc.Height <= 0) Fail(QStringLiteral("the image has no pixels."));
    // The picture is the logical screen; an image placed beyond it is cut
    // off there. A file that gives its screen no size shows its image alone.
    TPlacement p;
    const bool screenless = gif->SWidth <= 0 || gif->SHeight <= 0;
    p.Left = screenless ? 0 : std::max(0, desc.Left);
    p.Top = screenless ? 0 : std::max(0, desc.Top);
    p.ScreenW = screenless ? desc.Width : gif->SWidth;
    p.ScreenH = screenless ? desc.Height : gif->SHeight;
    p.ShownW = std::clamp<int64_t>(int64_t(p.ScreenW) - p.Left, 0, desc.Width);
    p.ShownH = std::clamp<int64_t>(int64_t(p.ScreenH) - p.Top, 0, desc.Height);
    return p;
}

// The screen is made before any row is decoded: the data left must be able
// to code the image, and the screen around the image holds no data at all.
PictureLimits::TClaim ClaimOf(GifFile &gif, const TPlacement &p)
{
    const auto *source = static_cast<const Source *>(gif->UserData);
    PictureLimits::TClaim claim;
    claim.Width = p.ScreenW;
    claim.Height = p.ScreenH;
    // The screen at 24 bits and a decoded row of the image.
    claim.PictureBits = 24;
    claim.ReaderBytes = gif->Image.Width;
    claim.Coding = PictureLimits::TCoding::Lzw;
    claim.Units = int64_t(gif->Image.Width) * gif->Image.Height;
    claim.DataBytes = std::max<int64_t>(0, source->Size - source->Offset);
    claim.UncodedPixels = int64_t(p.ScreenW) * p.ScreenH - p.ShownW * p.ShownH;
    return claim;
}

std::unique_ptr<TBitmap> ReadFirstImage(GifFile &gif)
{
    int transparent = -1;
    FindFirstImage(gif, transparent);
    const GifImageDesc &desc = gif->Image;
    const ColorMapObject *map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || map->ColorCount <= 0) Fail(QStringLiteral("the image has no colour table."));
    const TPlacement place = PlacementOf(gif);
    const int left = place.Left, top = place.Top, screenW = place.ScreenW, screenH = place.ScreenH;
    const int64_t shownW = place.ShownW;
    try {
        PictureLimits::Admit(ClaimOf(gif, place));
    } catch (const EInvalidGraphic &e) {
        const QString why = e.Message();
        Fail(why.left(1).toLower() + why.mid(1));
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
    // Each row is drawn as it is decoded, only as far as the screen reaches.
    std::vector<GifPixelType> row(size_t(desc.Width));
    auto readRow = [&](int y) {
        if (DGifGetLine(gif.get(), row.data(), desc.Width) == GIF_ERROR) gif.FailRead();
        if (shownW == 0 || top + int64_t(y) >= screenH) return;
        uint8_t *line = bitmap->ScanLine(top + y) + size_t(left) * 3;
        for (int64_t x = 0; x < shownW; ++x, line += 3) {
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

// Opens the decoder on the stream from its current position.
GifFileType *OpenOn(Source &source)
{
    int error = 0;
    GifFileType *raw = DGifOpen(&source, &ReadFromStream, &error);
    if (!raw) Fail(LibraryText(error) + QStringLiteral("."));
    return raw;
}

Source SourceOf(TStream &stream)
{
    Source source{&stream};
    source.Offset = stream.Position();
    source.Size = std::max<int64_t>(stream.Size(), source.Offset);
    return source;
}

TFileStream OpenFile(const QString &fileName)
{
    try {
        return TFileStream(fileName, fmOpenRead | fmShareDenyNone);
    } catch (const EFOpenError &e) {
        Fail(e.Message() + QStringLiteral("."));
    }
}

}

namespace GifLoader {

std::unique_ptr<TBitmap> LoadFirstFrame(const QString &fileName)
{
    TFileStream file = OpenFile(fileName);
    return LoadFirstFrame(file);
}

std::unique_ptr<TBitmap> LoadFirstFrame(const QByteArray &bytes)
{
    TMemoryStream stream(bytes);
    return LoadFirstFrame(stream);
}

std::unique_ptr<TBitmap> LoadFirstFrame(TStream &stream)
{
    Source source = SourceOf(stream);
    GifFile gif(OpenOn(source));
    return ReadFirstImage(gif);
}

PictureLimits::TClaim Claim(TStream &stream)
{
    Source source = SourceOf(stream);
    GifFile gif(OpenOn(source));
    int transparent = -1;
    FindFirstImage(gif, transparent);
    return ClaimOf(gif, PlacementOf(gif));
}

PictureLimits::TClaim Claim(const QString &fileName)
{
    TFileStream file = OpenFile(fileName);
    return Claim(file);
}

}
