// A TIFF file loaded through the kit's registry with every page as a frame.
// Any input ends in a picture or in an exception of the system's hierarchy;
// a picture that loads is written again with its compression and reads back
// with the same format and (but for JPEG's loss) the same pixels.
#include "fuzz/PictureFileFuzz.h"
#include "kits/pictures/TiffGraphic.h"
#include "platform/base/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PictureFileFuzz::Start();
    try {
        std::unique_ptr<TDibGraphic> loaded = PictureFileFuzz::Load("input.tif", data, size, true);
        auto &page = dynamic_cast<TTiffGraphic &>(*loaded);
        if (!PictureFileFuzz::Small(page)) return 0;
        PictureFileFuzz::Exercise(page);
        const std::unique_ptr<TTiffGraphic> back = PictureFileFuzz::WrittenAndRead(page);
        if (back->ImageFormat() != page.ImageFormat() || back->Compression() != page.Compression())
            __builtin_trap();
        if (page.Compression() != tcJPEG && PictureFileFuzz::Raw(*back) != PictureFileFuzz::Raw(page))
            __builtin_trap();
    } catch (const Exception &) {
        return 0;
    }
    return 0;
}
