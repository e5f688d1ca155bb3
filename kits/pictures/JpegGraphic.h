#pragma once
// TJpegGraphic: the kit's JPEG (JFIF) picture over libjpeg, registered for
// the extensions JPG and JPEG. Reading gives a 256-grey picture for a
// one-component file and a true-colour picture otherwise; writing takes those
// two formats only. Errors of the library reach the caller as the base
// exception with libjpeg's own text ("Not a JPEG file: starts with 0x47
// 0x49", "Unsupported color conversion request", ...); a truncated file
// loads, its missing part filled in as libjpeg does.
#include "kits/pictures/DibGraphic.h"
#include "platform/base/Exceptions.h"

PV_DECLARE_EXCEPTION(EJpegError, Exception);

class TJpegGraphic : public TDibGraphic {
    PV_GRAPHIC_CLASS
public:
    // The writing options. Loading leaves them as they are (a loaded picture
    // keeps Quality 80), and assigning pictures does not copy them.
    uint8_t Quality = 80; // libjpeg takes 1..100 (0 counts as 1, above 100 as 100)
    bool Progressive = false;
    bool OptimizeCoding = false;

    // One JPEG image from the stream's current position (the index is not
    // used). Resolution: the JFIF density in dots per inch, dots per
    // centimetre converted (Round(d x 2.54)); no unit, or a value no 16-bit
    // dpi holds, gives the screen's.
    void LoadImage(TStream &s, int index) override;
    // Writes one JPEG image: one grey component for ifGray256, three colour
    // components for ifTrueColor, density in dots per inch from XDpi and
    // YDpi. Any other format raises EJpegError "JPEG image must be gray scale
    // or true color" and writes nothing.
    void SaveToStream(TStream &s) const override;
};
