// The picture tools' probe: what replacing a file with its edit would lose,
// and the edit written as Crop, Adjust and Save as Copy write it.
#include "tools/pvtool/Commands.h"
#include "tools/pvtool/PrintingPrompts.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Editor/UI/PictureToolFiles_QV.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/PictureLimits.h"

PV_COMMAND("picture-edit", "FILE [OUT [--turned]]   prints 'loses ITEM' for each thing the loss box of Replace "
                           "Original names (nothing when the edit keeps all the file holds); with OUT, loads FILE and "
                           "writes its picture to OUT as the picture tools do, with what FILE held besides it (upright "
                           "with --turned, as after a turn), and prints 'written OUT'")
{
    if (args.isEmpty() || args.size() > 3 || (args.size() == 3 && args[2] != "--turned")) return 2;
    const PictureToolFiles::TOriginal original = PictureToolFiles::ReadOriginal(args[0]);
    for (const QString &item : PictureToolFiles::WhatReplacingLoses(original)) out << "loses " << item << "\n";
    if (args.size() == 1) return 0;
    // A failure to write is told in a box: printed.
    const TPrintedPrompts prompts(out);
    TGfxMachine &gfx = GetGfxMachine();
    {
        // As the picture tools hold it: whole.
        const PictureLimits::TWholePicture whole;
        gfx.LoadImage(args[0]);
    }
    if (gfx.SourceFileName.isEmpty()) {
        out << "not loaded: " << gfx.LoadFailure << "\n";
        return 1;
    }
    const std::unique_ptr<TInBitmap> picture = gfx.ExtractWorkBitmap();
    if (!PictureToolFiles::SavePicture(*picture, args[1], PictureToolFiles::LoadedJpegQuality(gfx, args[0]), original,
                                       args.size() == 3))
        return 1;
    out << "written " << args[1] << "\n";
    return 0;
}
