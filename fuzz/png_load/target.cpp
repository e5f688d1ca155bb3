// A PNG file loaded through the kit's registry. Any input ends in a picture
// or in an exception of the system's hierarchy; a picture that loads is
// written again (with the gamma that reading leaves alone, interlaced or not
// by the input's size) and reads back with the same format and pixels.
#include "fuzz/PictureFileFuzz.h"
#include "kits/pictures/PngGraphic.h"
#include "platform/base/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PictureFileFuzz::Start();
    try {
        std::unique_ptr<TDibGraphic> loaded = PictureFileFuzz::Load("input.png", data, size, false);
        auto &picture = dynamic_cast<TPngGraphic &>(*loaded);
        if (!PictureFileFuzz::Small(picture)) return 0;
        PictureFileFuzz::Exercise(picture);
        picture.Gamma = 1 / 2.2;
        picture.Interlaced = size % 2 == 0;
        const std::unique_ptr<TPngGraphic> back = PictureFileFuzz::WrittenAndRead(picture);
        if (back->ImageFormat() != picture.ImageFormat() || PictureFileFuzz::Raw(*back) != PictureFileFuzz::Raw(picture))
            __builtin_trap();
    } catch (const Exception &) {
        return 0;
    }
    return 0;
}
