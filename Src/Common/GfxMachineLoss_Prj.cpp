// What the working bitmap cannot hold of a picture file.
#include "Src/Common/GfxMachine_Prj.h"

#include "kits/metadata/JpegSegments.h"
#include "kits/metadata/MultiPicture.h"
#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/PngAlpha.h"
#include "kits/pictures/TiffStream.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"
#include "platform/base/Streams.h"
#include "platform/graphics/BmpCodec.h"

#include <QFile>

#include <algorithm>
#include <bit>
#include <vector>

namespace {

struct TFileTraits {
    bool Transparency = false;
    int BitsPerSample = 8;
    int Pages = 1;
    int Pictures = 1;  // of a multi-picture JPEG
};

uint32_t Be32(const QByteArray &b, qsizetype at)
{
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint8_t(b[at + 3]);
}

// PNG: the header's depth and colour type; a picture that may be
// transparent is read row by row to see whether any pixel is.
void ReadPng(const QString &fileName, QFile &file, TFileTraits &traits)
{
    const QByteArray head = file.read(33);
    if (head.size() < 33 || !head.startsWith("\x89PNG\r\n\x1A\n") || head.mid(12, 4) != "IHDR") return;
    traits.BitsPerSample = uint8_t(head[24]);
    const int colourType = uint8_t(head[25]);
    bool mayBeTransparent = colourType == 4 || colourType == 6;
    // A tRNS chunk comes before the picture data.
    qint64 at = 8;
    for (int chunks = 0; !mayBeTransparent && chunks < 4096; ++chunks) {
        if (!file.seek(at)) break;
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8) break;
        const QByteArray type = chunk.mid(4, 4);
        if (type == "tRNS") mayBeTransparent = true;
        if (type == "IDAT" || type == "IEND") break;
        at += 12 + qint64(Be32(chunk, 0));
    }
    if (mayBeTransparent) {
        TFileStream stream(fileName, fmOpenRead | fmShareDenyNone);
        traits.Transparency = PngAlpha::HasTranslucentPixels(stream);
    }
}

// Whether any pixel of a page in strips has an alpha sample below its full
// value, read a row at a time: a page of any size costs a row. The alpha is
// the first extra sample, when it says it is alpha, of grey, colour or
// palette pixels of 8 or 16 bits a sample. -1 for a page not read that way.
int TranslucentByRows(TIFF *tif, uint16_t extra, const uint16_t *kinds)
{
    uint16_t samples = 1, bits = 8, planar = PLANARCONFIG_CONTIG, photometric = 0, compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) return -1;
    const bool plain = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE ||
                       photometric == PHOTOMETRIC_RGB || photometric == PHOTOMETRIC_PALETTE;
    const bool alpha = kinds[0] == EXTRASAMPLE_ASSOCALPHA || kinds[0] == EXTRASAMPLE_UNASSALPHA;
    if (TIFFIsTiled(tif) || !plain || !alpha || (bits != 8 && bits != 16) || extra == 0 || extra >= samples ||
        compression == COMPRESSION_JPEG || compression == COMPRESSION_OJPEG)
        return -1;
    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    const uint16_t at = uint16_t(samples - extra);
    const bool separate = planar == PLANARCONFIG_SEPARATE;
    const size_t step = separate ? 1 : samples;
    const tmsize_t rowBytes = TIFFScanlineSize(tif);
    if (rowBytes <= 0 || uint64_t(rowBytes) < uint64_t(width) * step * (bits / 8)) return -1;
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    for (uint32_t y = 0; y < height; ++y) {
        if (TIFFReadScanline(tif, row.data(), y, separate ? at : 0) < 0) return 1;
        for (uint32_t x = 0; x < width; ++x) {
            const size_t i = size_t(x) * step + (separate ? 0 : at);
            if (bits == 8 ? row[i] != 0xFF : reinterpret_cast<const uint16_t *>(row.data())[i] != 0xFFFF) return 1;
        }
    }
    return 0;
}

// Whether any pixel of a page in another coding is transparent, its
// pixels read as 32-bit colour a tile or a strip at a time: a page costs a
// block. A page that cannot be read so, or whose block is larger than any
// picture the service holds, is taken to hold what it says.
bool TranslucentByBlocks(TIFF *tif)
{
    constexpr uint64_t kLargest = 100'000'000;
    uint32_t width = 0, height = 0, blockWidth = 0, blockHeight = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    const bool tiled = TIFFIsTiled(tif);
    if (tiled) {
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &blockWidth);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &blockHeight);
    } else {
        blockWidth = width;
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &blockHeight);
        blockHeight = std::min(blockHeight, height);
    }
    if (blockWidth == 0 || blockHeight == 0 || uint64_t(blockWidth) * blockHeight > kLargest) return true;
    std::vector<uint32_t> block(size_t(blockWidth) * blockHeight);
    for (uint32_t y = 0; y < height; y += blockHeight) {
        for (uint32_t x = 0; x < width; x += blockWidth) {
            if (!(tiled ? TIFFReadRGBATile(tif, x, y, block.data()) : TIFFReadRGBAStrip(tif, y, block.data())))
                return true;
            // Rows run bottom up; a block at the page's edge fills only its
            // part inside the page (a tile's last rows of the raster).
            const uint32_t rows = std::min(blockHeight, height - y), columns = std::min(blockWidth, width - x);
            const uint32_t first = tiled ? blockHeight - rows : 0;
            for (uint32_t r = first; r < first + rows; ++r)
                for (uint32_t c = 0; c < columns; ++c)
                    if (TIFFGetA(block[size_t(r) * blockWidth + c]) != 255) return true;
        }
    }
    return false;
}

// TIFF: the first page's bits and extra samples; a page with extra samples
// is read to see whether any pixel is transparent.
void ReadTiff(const QString &fileName, TFileTraits &traits)
{
    TFileStream stream(fileName, fmOpenRead | fmShareDenyNone);
    const std::unique_ptr<TiffStream::THandle> tif = TiffStream::Open(stream, "r");
    traits.Pages = TiffStream::CountImages(*tif);
    TIFFSetDirectory(*tif, 0);
    uint16_t bits = 8, extra = 0;
    uint16_t *kinds = nullptr;
    TIFFGetFieldDefaulted(*tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(*tif, TIFFTAG_EXTRASAMPLES, &extra, &kinds);
    traits.BitsPerSample = bits;
    if (extra == 0) return;
    if (const int byRows = TranslucentByRows(*tif, extra, kinds); byRows >= 0) {
        traits.Transparency = byRows == 1;
        return;
    }
    traits.Transparency = TranslucentByBlocks(*tif);
}

// JPEG: the pictures its index counts. The index lies wherever the first
// picture's header puts it, however long that header is; the file is read
// in growing heads up to the first scan, so that what follows the header
// (the picture, and any length after it) is not read.
int JpegPictures(QFile &file)
{
    // The longest header the walk reads: its most markers, each of the
    // longest segment.
    constexpr qint64 kLongest = qint64(Metadata::kMostJpegMarkers) * (0xFFFF + 2) + 2;
    for (qint64 head = 64 * 1024;; head = std::min(head * 4, kLongest)) {
        if (!file.seek(0)) return 1;
        const QByteArray bytes = file.read(head);
        try {
            Metadata::ScanJpegSegments(bytes);
        } catch (const Metadata::EJpegMarkers &) {
            return 1;
        } catch (const EInvalidGraphic &) {
            // The header goes on past this head.
            if (bytes.size() == head && head < kLongest) continue;
        }
        return Metadata::JpegPictureCount(bytes);
    }
}

// BMP: bit fields (16 or 32 bits a pixel, the masks in a header after the
// 40-byte one or in it) may give a colour more bits than the working
// bitmap's 8, ten in a picture of 10-10-10-2; a picture whose bit fields
// give alpha a mask is decoded to see whether any pixel is transparent.
void ReadBmp(const QString &fileName, QFile &file, TFileTraits &traits)
{
    const QByteArray head = file.read(14 + 56);
    auto le32 = [&](int at) {
        return uint32_t(uint8_t(head[at])) | uint32_t(uint8_t(head[at + 1])) << 8 | uint32_t(uint8_t(head[at + 2])) << 16 |
               uint32_t(uint8_t(head[at + 3])) << 24;
    };
    if (head.size() >= 14 + 52 && le32(14) >= 40) {
        const int bits = uint8_t(head[14 + 14]) | uint8_t(head[14 + 15]) << 8;
        const uint32_t compression = le32(14 + 16);
        if ((bits == 16 || bits == 32) && (compression == 3 || compression == 6))
            for (const int at : {14 + 40, 14 + 44, 14 + 48})
                traits.BitsPerSample = std::max(traits.BitsPerSample, std::popcount(le32(at)));
    }
    TFileStream stream(fileName, fmOpenRead | fmShareDenyNone);
    traits.Transparency = BmpCodec::HasTranslucentPixels(stream);
}

// Targa: pixels are known to be opaque when their depth leaves no bits to
// alpha (8 and 24), or the descriptor counts none; a 16-bit picture's one
// alpha bit and a 32-bit picture's alpha byte are not kept.
void ReadTarga(QFile &file, TFileTraits &traits)
{
    const QByteArray head = file.read(18);
    if (head.size() < 18) return;
    const int depth = uint8_t(head[16]), alphaBits = uint8_t(head[17]) & 0x0F;
    const bool opaque = depth == 8 || depth == 24 || alphaBits == 0;
    traits.Transparency = !opaque;
}

} // namespace

QStringList TGfxMachine::WhatLoadingLoses(const QString &fileName)
{
    TFileTraits traits;
    try {
        if (!FileSystem::IsFile(fileName)) return {};
        QFile file;
        FileSystem::OpenForReading(file, fileName);
        const QByteArray magic = file.peek(4);
        const QString extension = Paths::Suffix(fileName).toUpper();
        if (magic.startsWith("\x89PNG")) {
            ReadPng(fileName, file, traits);
        } else if (magic.startsWith("II") || magic.startsWith("MM")) {
            ReadTiff(fileName, traits);
        } else if (magic.startsWith("\xFF\xD8")) {
            traits.Pictures = JpegPictures(file);
        } else if (magic.startsWith("BM")) {
            ReadBmp(fileName, file, traits);
        } else if (extension == QLatin1String("TGA")) {
            ReadTarga(file, traits);
        } else if (GetGraphicClass(fileName)) {
            // Formats of several pages (DCX).
            TFileStream stream(fileName, fmOpenRead | fmShareDenyNone);
            traits.Pages = CreateGraphic(fileName)->GetImageCount(stream);
        }
    } catch (const std::exception &) {
        // A file the kit cannot read: what it holds is not known here.
        return {};
    }
    QStringList lost;
    if (traits.Transparency) lost << QStringLiteral("its transparency");
    if (traits.BitsPerSample > 8) lost << QStringLiteral("its %1 bits per sample").arg(traits.BitsPerSample);
    auto others = [&](int count, const QString &second, const QString &more) {
        if (count > 1) lost << (count == 2 ? second : more.arg(count - 1));
    };
    others(traits.Pages, QStringLiteral("its second page"), QStringLiteral("its %1 other pages"));
    others(traits.Pictures, QStringLiteral("its second picture"), QStringLiteral("its %1 other pictures"));
    return lost;
}
