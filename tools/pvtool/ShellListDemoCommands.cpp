// The shell file list and the folder-browse dialog on the screen, for trying
// them by hand or from a script: one flushed line per event; boxes are
// printed and answered as --answer says.
#include "tools/pvtool/Commands.h"
#include "tools/pvtool/WindowProbe.h"

#include "kits/shell/FSkFolderBrowseDlg.h"
#include "kits/shell/USkShellList.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/PromptLog.h"
#include "tools/pvtool/AnsweringPrompts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTimer>

PV_COMMAND("shell-list-demo", "FOLDER [--filter MASKS] [--view report|icon|smallicon|list] [--with-tree] "
                              "[--answer yes|no|all|cancel] [--quit-after MS]   a 600x400 shell file list at (0,0): "
                              "\"folder PATH\", \"fill N\", \"refresh N\", \"open PATH\", \"prompt: TEXT\" for every box "
                              "(answered by --answer, default cancel)")
{
    if (args.isEmpty()) return 2;
    QString filter;
    TSkCustomListView::TViewStyle view = TSkCustomListView::vsReport;
    bool withTree = false;
    int quitAfter = 0, answer = mrCancel;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        // value returns the next argument and moves i past it; a flag at the very end throws
        // EConvertError rather than returning 2.
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size()) throw EConvertError(a + QStringLiteral(" needs a value"));
            return args[++i];
        };
        if (a == QLatin1String("--filter")) filter = value();
        else if (a == QLatin1String("--view")) {
            const QString v = value();
            // The index in this list is cast straight to TViewStyle, so the order must match the
            // enumerators; "list", for example, becomes style 2.
            const QStringList names{"icon", "smallicon", "list", "report"};
            if (!names.contains(v)) throw EConvertError(QStringLiteral("--view takes report, icon, smallicon or list"));
            view = TSkCustomListView::TViewStyle(names.indexOf(v));
        } else if (a == QLatin1String("--with-tree")) withTree = true;
        else if (a == QLatin1String("--answer")) answer = PvTool::AnswerArg(value());
        else if (a == QLatin1String("--quit-after")) quitAfter = int(PvTool::NumberArg(value(), 1, 3600000));
        else throw EConvertError(QStringLiteral("unknown argument ") + a);
    }
    // Each event line is flushed at once, so a script reading the output sees it while the window
    // is still open.
    const auto print = [&out](const QString &line) {
        out << line << "\n";
        out.flush();
    };
    // The answering prompts object lives until the command returns, so it spans the whole event
    // loop in which boxes can appear.
    const PvTool::TAnsweringPrompts prompts(out, answer);
    QWidget window;
    window.setWindowTitle(QStringLiteral("shell-list-demo"));
    auto *layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    TSkShellTree *tree = nullptr;
    if (withTree) {
        tree = new TSkShellTree(&window);
        // Auto fill is masked out so the tree fills only by the FillTree call after the window is
        // shown.
        tree->SetOptions(tree->Options() & ~Opt(ptstoAutoFill));
        layout->addWidget(tree, 1);
    }
    auto *list = new TSkShellList(&window);
    layout->addWidget(list, 2);
    list->SetViewStyle(view);
    list->SetFileFilter(filter);
    // The handlers capture print and out by reference; this holds because exec runs inside this
    // function, before they go out of scope.
    list->OnFolderChanged = [&](TSkCustomShellList &l) { print(QStringLiteral("folder ") + l.Folder().GetPath()); };
    list->OnFillComplete = [&](TSkCustomShellList &l) { print(QStringLiteral("fill %1").arg(l.RowCount())); };
    list->OnRefresh = [&](TSkCustomShellList &l) { print(QStringLiteral("refresh %1").arg(l.RowCount())); };
    // Every selected row is printed, and handled is set so the list takes the double click as
    // dealt with.
    list->OnDblClickOpen = [&](TSkCustomShellList &l, bool &handled) {
        for (int row : l.SelectedRows()) print(QStringLiteral("open ") + l.RowData(row)->Path());
        handled = true;
    };
    // Closing the window ends the event loop, and with it the command, returning exec's result.
    window.setAttribute(Qt::WA_QuitOnClose);
    window.resize(600, 400);
    window.move(0, 0);
    window.show();
    PvTool::ProbeWindow(window, out);
    // With a tree, the list is attached to it and the folder is chosen through the tree's
    // selection, and the pending change is flushed so the list follows at once. Without a tree,
    // the list's folder is set directly.
    if (tree) {
        tree->FillTree();
        tree->SetShellList(list);
        tree->SetSelectedPath(args[0]);
        tree->FlushPendingChange();
    } else {
        list->Folder().SetPath(args[0]);
    }
    list->View()->setFocus();
    // Without --quit-after the command runs until the window is closed; the limit is 1 to 3600000
    // milliseconds.
    if (quitAfter > 0) QTimer::singleShot(quitAfter, qApp, &QCoreApplication::quit);
    return QApplication::exec();
}

PV_COMMAND("folder-dialog-demo", "[--preset PATH] [--runs N] [--options N] [--answer yes|no|all|cancel]   runs the "
                                 "folder-browse dialog N times (default 1); after each \"result ok|cancel PATH\" and \"size W H "
                                 "STATE\"; \"prompt: TEXT\" for every box (answered by --answer, default cancel)")
{
    TSkFolderBrowseDlg dlg;
    // Unlike shell-list-demo, every argument here is an option, so parsing starts at index 0;
    // --runs is limited to 1 to 100.
    int runs = 1, answer = mrCancel;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size()) throw EConvertError(a + QStringLiteral(" needs a value"));
            return args[++i];
        };
        if (a == QLatin1String("--preset")) dlg.SetSelectedPath(value());
        else if (a == QLatin1String("--runs")) runs = int(PvTool::NumberArg(value(), 1, 100));
        else if (a == QLatin1String("--options")) dlg.Options = uint32_t(PvTool::NumberArg(value(), 0, 1023));
        else if (a == QLatin1String("--answer")) answer = PvTool::AnswerArg(value());
        else throw EConvertError(QStringLiteral("unknown argument ") + a);
    }
    const PvTool::TAnsweringPrompts prompts(out, answer);
    // With PICTAVIO_MSGBOX_LOG the box log answers everything, the dialog
    // included, as the programs' box log does.
    const std::unique_ptr<TLoggingPromptService> boxLog = TLoggingPromptService::InstallFromEnvironment();
    PvTool::ReportDialogs(out);
    PvTool::EchoAfterInput(out);
    // The same dialog object is executed on every run, and the result path and form size are read
    // back from it after each Execute.
    for (int i = 0; i < runs; ++i) {
        const bool ok = dlg.Execute();
        out << "result " << (ok ? "ok " : "cancel ") << dlg.GetSelectedPath() << "\n"
            << "size " << dlg.FormWidth << " " << dlg.FormHeight << " " << int(dlg.FormWindowState) << "\n";
        out.flush();
    }
    return 0;
}
