#pragma once
// TPngGraphic: PNG files read and written through libpng on the caller's
// stream. Registered for "PNG" ("Portable Network Graphic"). libpng's errors
// become EPNGError with libpng's text; its warnings are shown to the user
// (caption "PNG Error") and reading or writing goes on. The kit has no alpha
// channel: pictures with transparency are composed over a background when
// read.
//
// PNG bit depth and colour type -> image format:
//   1, grey or palette            ifBlackWhite (a palette file keeps its palette)
//   2, grey                       ifGray16, sample v stored as index 5 v
//   2, palette                    ifColor16 with the file's palette
//   4, grey / palette             ifGray16 / ifColor16 (the file's palette)
//   8 or 16, grey (+ alpha)       ifGray256
//   8 or 16, RGB (+ alpha)        ifTrueColor
//   8, palette                    ifColor256 with the file's palette
// Written: black and white as grey of 1 bit while its palette is black and
// white (else as a palette of 1 bit), 16 and 256 greys as grey of 4 and 8
// bits; 16 and 256 colours as palette of 4 and 8 bits; true colour as RGB of
// 8 bits.
#include "kits/pictures/DibGraphic.h"
#include "platform/base/Exceptions.h"

#include <cstdint>

PV_DECLARE_EXCEPTION(EPNGError, Exception);

// The gamma of sRGB samples, which libpng takes for files without gAMA: what
// the screen shows (1 / DisplayGamma), as a gAMA chunk stores it.
inline constexpr double PngDefaultGamma = 0.45455;

// Whether reading corrects samples of the file gamma to the screen's: libpng
// leaves them as stored while the two gammas cancel to within 5 percent.
bool PngGammaCorrects(double fileGamma);

class TPngGraphic : public TDibGraphic {
    PV_GRAPHIC_CLASS
public:
    TPngGraphic() = default;
    // Registers PNG as "Portable Network Graphic".
    static void Register();

    // Reading: a picture of more than 2 bits whose file gamma (its gAMA;
    // without one, PngDefaultGamma) is not the screen's is corrected to
    // DisplayGamma; Gamma becomes the gamma of the samples read: the file's
    // when they are kept as stored, PngDefaultGamma when they were corrected
    // or the file is sRGB. Writing: the gAMA written.
    double Gamma = PngDefaultGamma;
    // Reading: the colour behind transparent pixels, unless the file has a
    // bKGD chunk (and IgnoreFileBackground is off). Writing: the bKGD value.
    TPicColor BackgroundColor = MakeRgb(0, 0, 0);
    // Writing: the colour a tRNS chunk makes transparent.
    TPicColor TransparentColor = TPicColor(0);
    // Reading: compose over BackgroundColor even where the file has bKGD.
    bool IgnoreFileBackground = false;
    // Writing: 0 = zlib level 1, 1 = level 5, 2 = level 9; any other value
    // leaves libpng's default.
    uint8_t CompressionLevel = 1;
    // Writing: Adam7 interlacing.
    bool Interlaced = true;
    // Writing: a bKGD chunk of BackgroundColor.
    bool WriteBackground = false;
    // Writing: a tRNS chunk of TransparentColor. (On this class the name is
    // the PNG option; the framework's drawing flag stays reachable through
    // TGraphic.)
    bool Transparent = false;

    // One PNG from the stream's position (the index is not used). Its rows
    // can be handed on as they are read (SetRowSink); an interlaced file's
    // then come a band at a time, the file read again for each band.
    void LoadImage(TStream &s, int index) override;
    bool HandsRowsOn() const override { return true; }
    bool WritesLentRows() const override { return true; }
    // The picture as one PNG at the stream's position. Raises EPNGError
    // "Gray scale transparent PNG images are not supported.\rUse the
    // ifColor16 or ifColor256 image format instead." for a grey picture with
    // Transparent, before anything is written.
    void SaveToStream(TStream &s) const override;
};
