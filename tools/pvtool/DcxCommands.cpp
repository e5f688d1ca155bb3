// The DCX probes: the pages of a DCX file, and a page appended to one.
#include "tools/pvtool/Commands.h"
#include "tools/pvtool/PictureInfo.h"

#include "kits/pictures/DcxGraphic.h"
#include "kits/pictures/PictureKit.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Picture.h"


// pic-info of a DCX file: one line per page, "page N WxH format F".
PV_PIC_INFO_FIELDS
{
    if (!picture.InheritsFrom(TDcxGraphic::StaticClass())) return;
    TFileStream s(file, fmOpenRead | fmShareDenyNone);
    const int pages = TDcxGraphic().GetImageCount(s);
    for (int n = 1; n <= pages; ++n) {
        TDcxGraphic page;
        page.SetHeaderOnly(true);
        page.SetImageIndex(n);
        s.SetPosition(0);
        page.LoadFromStream(s);
        out << "page " << n << " " << page.Width() << "x" << page.Height() << " format " << int(page.ImageFormat())
            << "\n";
    }
}

PV_COMMAND("dcx-append", "DCX PICTURE   adds a picture (any format the programs read) as the last page of a DCX file, "
                         "making the file when it does not exist; prints the pages it then has")
{
    if (args.size() != 2) return 2;
    PictureKit::Start();
    TPicture source;
    source.LoadFromFile(args[1]);
    TDcxGraphic page;
    page.Assign(*source.Graphic());
    const bool exists = FileSystem::Exists(args[0]);
    TFileStream dcx(args[0], exists ? unsigned(fmOpenReadWrite) : unsigned(fmCreate));
    page.AppendImage(dcx);
    dcx.SetPosition(0);
    out << "pages " << TDcxGraphic().GetImageCount(dcx) << "\n";
    return 0;
}
