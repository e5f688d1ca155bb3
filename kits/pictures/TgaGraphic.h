#pragma once
// Truevision Targa pictures, read and written through the codec module.
// Colour-mapped and grey files read as 256 colours (grey ones with a grey
// palette), the others as true colour; only 256 greys, 256 colours and true
// colour can be written: an uncompressed file stored bottom-up, colour-mapped
// with 256 entries for the 8-bit formats. Targa files carry no resolution:
// a loaded picture has the screen's.
#include "kits/pictures/DibGraphic.h"
#include "platform/base/Exceptions.h"

PV_DECLARE_EXCEPTION(ETgaError, Exception);

class TTgaGraphic : public TDibGraphic {
    PV_GRAPHIC_CLASS
public:
    // Registers TGA and AFI as "Truevision Targa" and VST as "Truevision Vista".
    static void Register();

    // Reads the Targa file that starts at the stream's position. A file holds
    // one picture: the frame settings (ImageIndex, LoadAllImages) play no
    // part. Raises EGbmError for a file the codec refuses.
    void LoadFromStream(TStream &s) override;
    // Raises ETgaError "TARGA image must be true color or 8 bit with palette"
    // for the 1 and 4-bit formats, before anything is written.
    void SaveToStream(TStream &s) const override;
};
