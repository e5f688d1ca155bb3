#pragma once
// ZSoft PCX pictures, read and written through the codec module. Files are
// read as black and white (1 bit), 16 colours (4 bits in one plane or four),
// 256 colours or true colour (three planes); every format can be written,
// the grey ones as 16 or 256 colours with their grey palette. The
// resolution travels in the header's two 16-bit fields at offsets 12 and 14,
// in dots per inch.
#include "kits/pictures/DibGraphic.h"

class TPcxGraphic : public TDibGraphic {
    PV_GRAPHIC_CLASS
public:
    // Registers PCX and PCC as "ZSoft PC Paintbrush".
    static void Register();

    // Reads the PCX file that starts at the stream's position (a file has
    // one image, so the index is not used); the picture takes the file's
    // resolution, also when it is 0. Raises EGbmError for a file the codec
    // refuses and EReadError "Stream read error" for one shorter than the
    // resolution fields.
    void LoadImage(TStream &s, int index) override;
    // Writes the picture as a PCX file at the stream's position and leaves
    // the stream just after the resolution fields (16 bytes into the file).
    void SaveToStream(TStream &s) const override;
};
