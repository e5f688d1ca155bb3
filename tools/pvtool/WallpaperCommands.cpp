#include "tools/pvtool/Commands.h"

#include "platform/base/Exceptions.h"
#include "platform/system/Wallpaper.h"

// The desktop's wallpaper as this session's back-end reads it; with --set,
// the picture and style (0 centre, 1 tile, 2 stretch, -1 the desktop's; an
// empty path: no wallpaper) are set first.
PV_COMMAND("wallpaper", "[--set PATH STYLE]")
{
    const std::unique_ptr<Wallpaper::TSetter> setter = Wallpaper::MakeSetter();
    out << "backend=" << setter->Name() << "\n";
    int code = 0;
    if (!args.isEmpty()) {
        if (args.size() != 3 || args[0] != QLatin1String("--set")) return 2;
        const Wallpaper::TSetResult result = setter->Set(args[1], int(PvTool::NumberArg(args[2], -1, 2)));
        if (result.Ok) {
            out << "set=ok\n";
            if (!result.Text.isEmpty()) out << "note=" << result.Text << "\n";
        } else {
            out << "error=" << result.Text << "\n";
            code = 1;
        }
    }
    const Wallpaper::TCurrent current = setter->Current();
    out << "current=" << current.Path << "\n" << "style=" << current.Style << "\n";
    return code;
}
