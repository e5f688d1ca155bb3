#pragma once
// Photos as cameras and raw converters write them, made by the test through
// the libraries at any size: gradients with a grain of noise (a file about
// the size a camera's is), in every coding the programs read photos in:
// JPEG baseline 4:2:0 and 4:4:4, progressive, sequential in a scan per
// component, CMYK (Adobe's inverted inks); TIFF of 8 and 16 bits in strips,
// tiles and planes, Deflate, JPEG-coded and CMYK, and LZW (which the
// programs refuse in words); PNG of 8 and 16 bits, interlaced too. The
// sizes of the cameras' sensors beside them. Rows are made from one
// precomputed band shifted a little each row, so that a file of 151
// million pixels is made in the time its coding takes.
#include <QByteArray>
#include <QFile>
#include <QSize>
#include <QString>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace CameraPhotos {

// The sensors: a full-frame camera of 24, 45 and 61 million pixels, the
// 50-megapixel design point, medium format of 102 and 151 million.
struct TSensor {
    const char *Name;
    int Width, Height;
};
inline constexpr TSensor kSensors[] = {
    {"24 MP", 6000, 4000},  {"45 MP", 8256, 5504},   {"50 MP", 8688, 5792},
    {"61 MP", 9504, 6336},  {"102 MP", 11648, 8736}, {"151 MP", 14204, 10652},
};

// Rows of a photo of width w, in samples of 8 bits (channels of them) or
// of 16: a band of gradients and grain computed once, each row a slice of
// it shifted with its row and lit by the row's height in the picture.
class TRows {
public:
    TRows(int w, int h, int channels, bool sixteen) : m_w(w), m_h(h), m_channels(channels), m_sixteen(sixteen)
    {
        const size_t span = size_t(w + kShift) * size_t(channels);
        m_band.resize(span);
        uint32_t grain = 2463534242u;
        for (size_t i = 0; i < span; ++i) {
            grain ^= grain << 13;
            grain ^= grain >> 17;
            grain ^= grain << 5;
            const int x = int(i / size_t(channels)), c = int(i % size_t(channels));
            const int wave = (x * (c + 2) / 7) % 512;
            const int level = 30 + (x * 140 / std::max(1, w)) + (wave < 256 ? wave : 511 - wave) / 4;
            m_band[i] = uint16_t(std::clamp(level * 256 + int(grain % 1536) - 768, 0, 65535));
        }
        m_row.resize(size_t(w) * size_t(channels) * (sixteen ? 2 : 1));
    }
    int Width() const { return m_w; }
    int Channels() const { return m_channels; }
    size_t Bytes() const { return m_row.size(); }

    // Row y, valid until the next call.
    const uint8_t *Row(int y)
    {
        const size_t from = size_t((y * 7) % kShift) * size_t(m_channels);
        const int light = 40 + y * 60 / std::max(1, m_h);
        const size_t n = size_t(m_w) * size_t(m_channels);
        if (m_sixteen) {
            auto *out = reinterpret_cast<uint16_t *>(m_row.data());
            for (size_t i = 0; i < n; ++i) out[i] = uint16_t(std::min(65535, int(m_band[from + i]) * light / 70));
        } else {
            for (size_t i = 0; i < n; ++i) m_row[i] = uint8_t(std::min(255, (int(m_band[from + i]) >> 8) * light / 70));
        }
        return m_row.data();
    }

private:
    static constexpr int kShift = 64;
    int m_w, m_h, m_channels;
    bool m_sixteen;
    std::vector<uint16_t> m_band;
    std::vector<uint8_t> m_row;
};

enum class TJpegKind { Baseline420, Baseline444, Progressive, Progressive444, ScanPerComponent, Cmyk };

inline QByteArray Jpeg(int w, int h, TJpegKind kind, int quality = 90)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char *bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &bytes, &size);
    const bool inks = kind == TJpegKind::Cmyk;
    info.image_width = JDIMENSION(w);
    info.image_height = JDIMENSION(h);
    info.input_components = inks ? 4 : 3;
    info.in_color_space = inks ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (kind == TJpegKind::Baseline444 || kind == TJpegKind::Progressive444)
        for (int c = 0; c < info.num_components; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    if (kind == TJpegKind::Progressive || kind == TJpegKind::Progressive444) jpeg_simple_progression(&info);
    static jpeg_scan_info scans[3];
    if (kind == TJpegKind::ScanPerComponent) {
        for (int c = 0; c < 3; ++c) scans[c] = jpeg_scan_info{1, {c, 0, 0, 0}, 0, 63, 0, 0};
        info.scan_info = scans;
        info.num_scans = 3;
    }
    jpeg_start_compress(&info, TRUE);
    TRows rows(w, h, info.input_components, false);
    for (int y = 0; y < h; ++y) {
        // Adobe's programs store inks inverted, and mark the file so.
        JSAMPROW row = const_cast<JSAMPROW>(rows.Row(y));
        if (inks)
            for (size_t i = 0; i < rows.Bytes(); ++i) row[i] = uint8_t(255 - row[i] / 2);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray file(reinterpret_cast<const char *>(bytes), qsizetype(size));
    free(bytes);
    return file;
}

enum class TTiffKind { Strips8, Strips16, Tiles8, Planes16, JpegCoded, Cmyk, Uncompressed8, Lzw8 };

// Through a file in scratch, as libtiff writes.
inline QByteArray Tiff(const QString &scratch, int w, int h, TTiffKind kind)
{
    TIFF *tif = TIFFOpen(scratch.toLocal8Bit().constData(), "w");
    if (!tif) throw std::runtime_error("TIFFOpen");
    const bool sixteen = kind == TTiffKind::Strips16 || kind == TTiffKind::Planes16;
    const bool inks = kind == TTiffKind::Cmyk;
    const bool planes = kind == TTiffKind::Planes16;
    const int samples = inks ? 4 : 3;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(sixteen ? 16 : 8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(inks ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_RGB));
    uint16_t compression = COMPRESSION_ADOBE_DEFLATE;
    if (kind == TTiffKind::JpegCoded) compression = COMPRESSION_JPEG;
    if (kind == TTiffKind::Uncompressed8) compression = COMPRESSION_NONE;
    if (kind == TTiffKind::Lzw8) compression = COMPRESSION_LZW;
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    if (compression == COMPRESSION_ADOBE_DEFLATE) TIFFSetField(tif, TIFFTAG_ZIPQUALITY, 1);
    if (kind == TTiffKind::JpegCoded) {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_YCBCR));
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 90);
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    TRows rows(w, h, planes ? 1 : samples, sixteen);
    if (kind == TTiffKind::Tiles8) {
        constexpr uint32_t kTile = 256;
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, kTile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, kTile);
        std::vector<uint8_t> band(rows.Bytes() * kTile), tile(size_t(TIFFTileSize(tif)));
        for (uint32_t y0 = 0; y0 < uint32_t(h); y0 += kTile) {
            const uint32_t n = std::min<uint32_t>(kTile, uint32_t(h) - y0);
            for (uint32_t i = 0; i < n; ++i) std::copy_n(rows.Row(int(y0 + i)), rows.Bytes(), band.begin() + ptrdiff_t(i * rows.Bytes()));
            for (uint32_t x0 = 0; x0 < uint32_t(w); x0 += kTile) {
                std::fill(tile.begin(), tile.end(), 0);
                const uint32_t across = std::min<uint32_t>(kTile, uint32_t(w) - x0);
                for (uint32_t i = 0; i < n; ++i)
                    std::copy_n(band.begin() + ptrdiff_t(i * rows.Bytes() + x0 * 3), across * 3, tile.begin() + ptrdiff_t(i * kTile * 3));
                TIFFWriteTile(tif, tile.data(), x0, y0, 0, 0);
            }
        }
    } else {
        // Strips of about a megabyte, as ImageMagick writes them; a JPEG
        // strip a whole number of its blocks.
        const tmsize_t line = TIFFScanlineSize(tif);
        uint32_t perStrip = uint32_t(std::max<tmsize_t>(1, (1 << 20) / std::max<tmsize_t>(line, 1)));
        if (kind == TTiffKind::JpegCoded) perStrip = std::max<uint32_t>(16, perStrip / 16 * 16);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, perStrip);
        for (int plane = 0; plane < (planes ? samples : 1); ++plane)
            for (int y = 0; y < h; ++y)
                if (TIFFWriteScanline(tif, const_cast<uint8_t *>(rows.Row(y + plane * 11)), uint32_t(y), uint16_t(plane)) < 0)
                    throw std::runtime_error("TIFFWriteScanline");
    }
    TIFFClose(tif);
    QFile made(scratch);
    if (!made.open(QIODevice::ReadOnly)) throw std::runtime_error("TIFF not made");
    return made.readAll();
}

enum class TPngKind { Colour8, Colour16, Interlaced8, Interlaced16 };

inline QByteArray Png(int w, int h, TPngKind kind)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    QByteArray file;
    png_set_write_fn(
        png, &file, [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<QByteArray *>(png_get_io_ptr(p))->append(reinterpret_cast<const char *>(data), qsizetype(n));
        },
        nullptr);
    const bool sixteen = kind == TPngKind::Colour16 || kind == TPngKind::Interlaced16;
    const bool interlaced = kind == TPngKind::Interlaced8 || kind == TPngKind::Interlaced16;
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), sixteen ? 16 : 8, PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    if (sixteen) png_set_swap(png);
    TRows rows(w, h, 3, sixteen);
    const int passes = interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(rows.Row(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

// Every coding, as a row of a table: the file of a photo of w x h.
struct TCoding {
    const char *Name;
    const char *Suffix;
    std::function<QByteArray(int w, int h)> Make;
};

// scratch: a file the TIFF codings are made through.
inline std::vector<TCoding> Codings(const QString &scratch)
{
    const auto jpeg = [](TJpegKind kind) { return [kind](int w, int h) { return Jpeg(w, h, kind); }; };
    const auto tiff = [scratch](TTiffKind kind) { return [scratch, kind](int w, int h) { return Tiff(scratch, w, h, kind); }; };
    const auto png = [](TPngKind kind) { return [kind](int w, int h) { return Png(w, h, kind); }; };
    return {
        {"JPEG baseline 4:2:0", "jpg", jpeg(TJpegKind::Baseline420)},
        {"JPEG baseline 4:4:4", "jpg", jpeg(TJpegKind::Baseline444)},
        {"JPEG progressive", "jpg", jpeg(TJpegKind::Progressive)},
        {"JPEG progressive 4:4:4", "jpg", jpeg(TJpegKind::Progressive444)},
        {"JPEG a scan per component", "jpg", jpeg(TJpegKind::ScanPerComponent)},
        {"JPEG CMYK", "jpg", jpeg(TJpegKind::Cmyk)},
        {"TIFF 8-bit strips", "tif", tiff(TTiffKind::Strips8)},
        {"TIFF 8-bit uncompressed", "tif", tiff(TTiffKind::Uncompressed8)},
        {"TIFF 16-bit strips", "tif", tiff(TTiffKind::Strips16)},
        {"TIFF 8-bit tiles", "tif", tiff(TTiffKind::Tiles8)},
        {"TIFF 16-bit planes", "tif", tiff(TTiffKind::Planes16)},
        {"TIFF JPEG-coded", "tif", tiff(TTiffKind::JpegCoded)},
        {"TIFF CMYK", "tif", tiff(TTiffKind::Cmyk)},
        {"PNG 8-bit", "png", png(TPngKind::Colour8)},
        {"PNG 16-bit", "png", png(TPngKind::Colour16)},
        {"PNG interlaced", "png", png(TPngKind::Interlaced8)},
        {"PNG 16-bit interlaced", "png", png(TPngKind::Interlaced16)},
    };
}

// The LZW TIFF the programs refuse in words.
inline TCoding LzwTiff(const QString &scratch)
{
    return {"TIFF LZW", "tif", [scratch](int w, int h) { return Tiff(scratch, w, h, TTiffKind::Lzw8); }};
}

}
