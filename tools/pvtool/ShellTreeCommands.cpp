// A shell folder tree on the screen, for trying browsing, renaming, new
// folders, deleting to the trash and drag and drop by hand or from a script:
// one line per event, flushed at once; every box is printed and answered as
// --answer says.
#include "tools/pvtool/Commands.h"
#include "tools/pvtool/WindowProbe.h"

#include "kits/shell/USkShellControls.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ImageFiles.h"
#include "tools/pvtool/AnsweringPrompts.h"

#include <QApplication>
#include <QTimer>

PV_COMMAND("shell-tree-demo",
           "[--base PATH] [--select PATH] [--options N] [--answer yes|no|all|cancel] [--screenshot FILE] [--quit-after MS]   "
           "a 300x500 shell folder tree at (0,0): \"selected PATH\" (\"-\" for a virtual folder), \"fill-start\", "
           "\"fill-complete\", \"renamed OLD NEW\", \"prompt: TEXT\" for every box (answered by --answer, default cancel)")
{
    QString base, select, screenshot;
    // The options start from the kit's default tree options unless --options gives a number from 0
    // to 1023.
    int options = int(kDefaultShellTreeOptions), quitAfter = 0, answer = mrCancel;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // value returns the next argument and moves i past it; a flag with nothing after it throws
        // EConvertError instead of returning 2.
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size()) throw EConvertError(a + QStringLiteral(" needs a value"));
            return args[++i];
        };
        if (a == QLatin1String("--base")) base = value();
        else if (a == QLatin1String("--select")) select = value();
        else if (a == QLatin1String("--options")) options = int(PvTool::NumberArg(value(), 0, 1023));
        else if (a == QLatin1String("--answer")) answer = PvTool::AnswerArg(value());
        else if (a == QLatin1String("--screenshot")) screenshot = value();
        else if (a == QLatin1String("--quit-after")) quitAfter = int(PvTool::NumberArg(value(), 1, 3600000));
        else throw EConvertError(QStringLiteral("unknown argument ") + a);
    }
    const auto print = [&out](const QString &line) {
        out << line << "\n";
        out.flush();
    };
    const PvTool::TAnsweringPrompts prompts(out, answer);

    TSkShellTree tree;
    tree.setWindowTitle(QStringLiteral("shell-tree-demo"));
    // Auto fill is masked out during setup so the tree fills only through the FillTree call below;
    // the full given options are put back only after the selection.
    tree.SetOptions(TSkShellTreeOptions(options) & ~Opt(ptstoAutoFill));
    tree.OnFillStart = [&](TSkCustomShellTree &) { print(QStringLiteral("fill-start")); };
    tree.OnFillComplete = [&](TSkCustomShellTree &) { print(QStringLiteral("fill-complete")); };
    // A virtual folder has no file path, so an empty selected path prints as "-".
    tree.OnChange = [&](TSkCustomShellTree &t) {
        const QString path = t.GetSelectedPath();
        print(QStringLiteral("selected ") + (path.isEmpty() ? QStringLiteral("-") : path));
    };
    tree.OnRenamed = [&](TSkCustomShellTree &, const QString &from, const QString &to) {
        print(QStringLiteral("renamed %1 %2").arg(from, to));
    };
    // The base folder is set before the window is shown and filled, so the first fill already
    // starts from it.
    if (!base.isEmpty()) {
        TSkShellLocator locator;
        locator.SetPath(base);
        tree.SetBaseFolder(locator);
    }
    tree.setAttribute(Qt::WA_QuitOnClose);
    tree.resize(300, 500);
    tree.move(0, 0);
    tree.show();
    PvTool::ProbeWindow(tree, out);
    tree.FillTree();
    if (!select.isEmpty()) tree.SetSelectedPath(select);
    tree.SetOptions(TSkShellTreeOptions(options));
    // The screenshot is grabbed from the tree widget 300 ms after the event loop starts; the line
    // names the file on success or says "screenshot failed".
    if (!screenshot.isEmpty())
        QTimer::singleShot(300, &tree, [&] { print(ImageFiles::Save(tree.grab().toImage(), screenshot) ? QStringLiteral("screenshot ") + screenshot
                                                                              : QStringLiteral("screenshot failed")); });
    // Without --quit-after the command runs until the tree window is closed.
    if (quitAfter > 0) QTimer::singleShot(quitAfter, qApp, &QCoreApplication::quit);
    return QApplication::exec();
}
