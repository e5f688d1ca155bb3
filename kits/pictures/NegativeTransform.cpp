/*
 * Inverts a picture's colours in place, by format. Grey, black-and-white and true-colour pixels
 * are bit-inverted directly, while 16- and 256-colour pictures keep their indices and get an
 * inverted palette. ProgressStart and ProgressEnd bracket every case, the empty picture included.
 */
#include "kits/pictures/ImageTransforms.h"
#include "kits/pictures/TransformSupport.h"

#include <cstring>
#include <vector>

void TNegativeTransform::Apply(TDibGraphic &picture)
{
    ProgressStart();
    if (picture.Empty()) {
        ProgressEnd();
        return;
    }
    const int w = picture.Width(), h = picture.Height();
    switch (picture.ImageFormat()) {
    case ifBlackWhite:
    case ifGray16:
    case ifGray256:
        // Grey levels are palette indices in order: inverting the bits
        // inverts the levels.
        for (int y = 0; y < h; ++y) {
            uint8_t *row = picture.ScanLine(y);
            // The whole stored row is inverted, padding bytes included.
            for (int i = 0; i < picture.BytesPerRow(); ++i) row[i] = static_cast<uint8_t>(~row[i]);
            ProgressRow(y, h - 1);
        }
        break;
    case ifTrueColor:
        for (int y = 0; y < h; ++y) {
            uint8_t *row = picture.ScanLine(y);
            // Only the 3 * w pixel bytes are touched, and each becomes 255 minus itself, e.g. 200
            // becomes 55.
            for (int i = 0; i < 3 * w; ++i) row[i] = static_cast<uint8_t>(~row[i]);
            ProgressRow(y, h - 1);
        }
        break;
    case ifColor16:
    case ifColor256: {
        TLogPalette inverted = picture.LogPalette();
        for (int i = 0; i < inverted.NumEntries && i < 256; ++i) {
            TPaletteEntry &e = inverted.Entries[static_cast<size_t>(i)];
            e.Red = static_cast<uint8_t>(~e.Red);
            e.Green = static_cast<uint8_t>(~e.Green);
            e.Blue = static_cast<uint8_t>(~e.Blue);
        }
        const size_t size = static_cast<size_t>(h) * static_cast<size_t>(picture.BytesPerRow());
        // The indices are copied out so they can be written back into the rebuilt picture.
        const std::vector<uint8_t> pixels(picture.Bits(), picture.Bits() + size);
        // The rebuilt picture keeps its size, format and resolution.
        TransformSupport::NewImageLike(picture, picture, w, h, picture.ImageFormat(), &inverted);
        std::memcpy(picture.Bits(), pixels.data(), size);
        break;
    }
    }
    ProgressEnd();
}
