#include "kits/pictures/JpegFileInfo.h"

#include "kits/metadata/JpegSegments.h"
#include "kits/pictures/JpegGlue.h"
#include "platform/base/Streams.h"

#include <algorithm>

namespace {

// The example tables of the JPEG standard (Annex K), in natural order, which
// libjpeg scales for a quality.
constexpr uint16_t kLuminance[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr uint16_t kChrominance[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// libjpeg's scaling of a table for a quality, limited to baseline values.
bool Matches(const uint16_t *table, const uint16_t *base, int quality)
{
    const long scale = quality < 50 ? 5000L / quality : 200L - quality * 2L;
    for (int i = 0; i < 64; ++i) {
        const long v = std::clamp((base[i] * scale + 50L) / 100L, 1L, 255L);
        if (table[i] != v) return false;
    }
    return true;
}

// The frame marker's code (0xC0 baseline, 0xC1 extended, 0xC2 progressive,
// ...), found by walking the segments from the start of the file; 0 when
// the walk finds none within the bound of markers (and of as many stray and
// fill bytes). The stream is left where it was.
int FrameMarker(TStream &s)
{
    const int64_t start = s.Position();
    int code = 0;
    uint8_t b[2];
    auto next = [&](uint8_t &m) { return s.Read(&m, 1) == 1; };
    int loose = 0;  // stray and fill bytes passed
    if (s.Read(b, 2) == 2 && b[0] == 0xFF && b[1] == 0xD8) {
        for (int markers = 0; markers < Metadata::kMostJpegMarkers; ++markers) {
            uint8_t m = 0;
            // Skip to a marker and past its fill bytes.
            if (!next(m)) break;
            while (m != 0xFF && ++loose <= Metadata::kMostJpegMarkers && next(m)) {
            }
            if (m != 0xFF) break;
            while (m == 0xFF && next(m))
                if (m == 0xFF && ++loose > Metadata::kMostJpegMarkers) break;
            if (m == 0xFF || m == 0) break;
            if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
                code = m;
                break;
            }
            if (m == 0xD9 || m == 0xDA) break;
            if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) continue;
            if (s.Read(b, 2) != 2) break;
            const int length = (b[0] << 8) | b[1];
            if (length < 2) break;
            s.Seek(length - 2, soCurrent);
        }
    }
    s.SetPosition(start);
    return code;
}

}

int JpegQualityOfTables(const uint16_t *luminance, const uint16_t *chrominance)
{
    for (int q = 1; q <= 100; ++q)
        if (Matches(luminance, kLuminance, q) && (!chrominance || Matches(chrominance, kChrominance, q))) return q;
    return -1;
}

TJpegFileInfo ReadJpegFileInfo(TStream &s)
{
    const int frame = FrameMarker(s);
    Jpeg::TDecompressor d;
    d.SetSource(s);
    d.ReadHeader();
    const jpeg_decompress_struct &info = d.Info();
    TJpegFileInfo r;
    r.Width = static_cast<int>(info.image_width);
    r.Height = static_cast<int>(info.image_height);
    r.Components = info.num_components;
    r.Baseline = frame == 0xC0;
    r.Progressive = info.progressive_mode;
    r.Jfif = info.saw_JFIF_marker;
    r.DensityUnit = info.density_unit;
    r.XDensity = info.X_density;
    r.YDensity = info.Y_density;
    const JQUANT_TBL *luminance = info.quant_tbl_ptrs[0];
    const JQUANT_TBL *chrominance = info.num_components > 1 ? info.quant_tbl_ptrs[1] : nullptr;
    if (luminance) r.Quality = JpegQualityOfTables(luminance->quantval, chrominance ? chrominance->quantval : nullptr);
    return r;
}
