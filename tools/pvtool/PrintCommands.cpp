// The printing probes: where a slide lands on a page, and one slide of a
// project printed into a PDF file as the replayer prints it.
#include "tools/pvtool/Commands.h"
#include "tools/pvtool/ReadOnlyModel.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Replayer/UserInterface/PrintSlide_QVV.h"
#include "Src/Replayer/UserInterface/SlideImage_QVV.h"
#include "platform/graphics/Bitmap.h"
#include "platform/system/Printer.h"

#include <QPrinter>

#include <cstdio>

// Exactly five integers are required; any argument that does not parse as an int makes the command
// return 2, the usage code.
PV_COMMAND("print-place", "W H PAGEW PAGEH PERCENT   where a WxH slide lands on a page (device pixels): X Y W H")
{
    if (args.size() != 5) return 2;
    int v[5];
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        v[i] = args[i].toInt(&ok);
        if (!ok) return 2;
    }
    // The slide size, page size and percent go to PrintGeometry::Place unchanged, and the four
    // fields of the rectangle it returns are printed in X Y W H order.
    const QRect r = PrintGeometry::Place(QSize(v[0], v[1]), QSize(v[2], v[3]), v[4]);
    out << r.x() << " " << r.y() << " " << r.width() << " " << r.height() << "\n";
    return 0;
}

PV_COMMAND("prj-print", "PROJECT NODE PERCENT OUT.pdf   prints complex slide NODE (0-based) of a published project "
                        "into a PDF at PERCENT of the page")
{
    if (args.size() != 4) return 2;
    const int percent = PvTool::IntArg(args[2]);
    // The model is held for the whole command, and the inner block ends the project's and
    // printer's lifetimes while it is still held.
    const ReadOnlyModel model;
    int rc = 1;
    {
        TPrjDataSaved project;
        project.LoadFromIniFile(args[0], true);
        bool ok = false;
        const int index = args[1].toInt(&ok);
        // The index must parse and lie in 0..GetNodeCount()-1, and the node must be a
        // TFrameNodeData; "abc", "-1" or a node of another kind all end in "no complex slide".
        auto *frame = ok && index >= 0 && index < project.GetNodeCount()
                          ? dynamic_cast<TFrameNodeData *>(project.GetNode(index))
                          : nullptr;
        if (!frame) {
            std::fprintf(stderr, "no complex slide %s\n", qPrintable(args[1]));
        } else {
            // The frame's objects are laid out before SlideImage::Render draws it.
            frame->LayoutObjects();
            const QImage picture = SlideImage::Render(*frame)->ToImage();
            TPrinter printer;
            // The printer is set to PDF output and given its file before its page size is read, so
            // placement uses the page size it reports for that output.
            printer.Device().setOutputFormat(QPrinter::PdfFormat);
            printer.Device().setOutputFileName(args[3]);
            const QRect r = PrintGeometry::Place(picture.size(), QSize(printer.PageWidth(), printer.PageHeight()), percent);
            printer.BeginDoc(QStringLiteral("pvtool"));
            printer.Draw(r, picture);
            printer.EndDoc();
            out << picture.width() << "x" << picture.height() << " on " << printer.PageWidth() << "x"
                << printer.PageHeight() << " at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height()
                << " -> " << args[3] << "\n";
            rc = 0;
        }
    }
    // rc is still 1 when no complex slide was found.
    return rc;
}
