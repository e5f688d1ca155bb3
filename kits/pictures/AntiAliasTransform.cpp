// Black and white pictures shown small look better in grey: each output
// pixel counts the white pixels of a 2 x 2 block (its own, its right
// neighbour and the two below them) as one of 16 grey levels.
#include "kits/pictures/ImageTransforms.h"
#include "kits/pictures/TransformSupport.h"
#include "platform/base/Numbers.h"

#include <array>

namespace {

// For a byte holding 4 pixels of one row in its high nibble and the 4 pixels
// below them in its low nibble: the two output bytes of four 4-bit levels.
// The last pixel of a group sees only itself and the pixel below it.
const std::array<std::array<uint8_t, 2>, 256> &LevelTable()
{
    static const std::array<std::array<uint8_t, 2>, 256> table = [] {
        std::array<std::array<uint8_t, 2>, 256> t{};
        for (int v = 0; v < 256; ++v) {
            int p[4], q[4];
            for (int i = 0; i < 4; ++i) {
                p[i] = (v >> (7 - i)) & 1;
                q[i] = (v >> (3 - i)) & 1;
            }
            const int g0 = static_cast<int>(Numbers::Round((p[0] + p[1] + q[0] + q[1]) * 3.75));
            const int g1 = static_cast<int>(Numbers::Round((p[1] + p[2] + q[1] + q[2]) * 3.75));
            const int g2 = static_cast<int>(Numbers::Round((p[2] + p[3] + q[2] + q[3]) * 3.75));
            const int g3 = static_cast<int>(Numbers::Round((p[3] + q[3]) * 7.5));
            t[static_cast<size_t>(v)] = {static_cast<uint8_t>(g0 << 4 | g1), static_cast<uint8_t>(g2 << 4 | g3)};
        }
        return t;
    }();
    return table;
}

}

void TAntiAliasTransform::ApplyOnDest(const TDibGraphic &source, TDibGraphic &dest)
{
    std::unique_ptr<TDibGraphic> hold;
    const TDibGraphic &src = TransformSupport::Distinct(source, dest, hold);
    ProgressStart();
    if (src.ImageFormat() != ifBlackWhite || src.Empty()) {
        dest.Assign(src);
        ProgressEnd();
        return;
    }
    const int w = src.Width(), h = src.Height();
    TransformSupport::NewImageLike(dest, src, w, h, ifGray16, nullptr);
    const auto &table = LevelTable();
    // Source bytes that hold pixels; their output fills the destination row.
    const int bytes = (w + 7) / 8;
    for (int y = 0; y < h; ++y) {
        const uint8_t *a = src.ScanLine(y);
        const uint8_t *b = y < h - 1 ? src.ScanLine(y + 1) : a;
        uint8_t *out = dest.ScanLine(y);
        for (int i = 0; i < bytes; ++i) {
            const auto &left = table[static_cast<size_t>((a[i] & 0xF0) | (b[i] >> 4))];
            const auto &right = table[static_cast<size_t>(((a[i] & 0x0F) << 4) | (b[i] & 0x0F))];
            out[4 * i] = left[0];
            out[4 * i + 1] = left[1];
            out[4 * i + 2] = right[0];
            out[4 * i + 3] = right[1];
        }
        ProgressRow(y, h - 1);
    }
    ProgressEnd();
}
