// The shell file list without a window: its headings and rows as it shows them.
#include "tools/pvtool/Commands.h"

#include "kits/shell/USkShellList.h"
#include "kits/shell/USkShellUtils.h"

PV_COMMAND("shell-list", "FOLDER [--filter MASKS] [--sort N]   the shell file list of a folder: \"#\" and the headings, "
                         "then each row's texts, tab-separated, in the list's order (N: 1-based column, negative descending)")
{
    if (args.isEmpty()) return 2;
    QString filter;
    int sort = 1;
    // Options follow FOLDER; --filter or --sort with no value after it, or any other word, exits
    // 2. A --sort value that is not a number becomes 0.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--filter") && i + 1 < args.size()) filter = args[++i];
        else if (args[i] == QLatin1String("--sort") && i + 1 < args.size()) sort = args[++i].toInt();
        else return 2;
    }
    TItemIdList list;
    if (FAILED(PathToIdList(args[0], list))) {
        out << "error: cannot parse\n";
        return 1;
    }
    TSkShellList shellList;
    // Auto fill and dynamic refresh are masked out, so the list fills only through the explicit
    // Fill below and cannot change while its model is read.
    shellList.SetOptions(shellList.Options() & ~(Opt(ptsloAutoFill) | Opt(ptsloDynamicRefresh)));
    shellList.SetViewStyle(TSkCustomListView::vsReport);
    shellList.SetFileFilter(filter);
    shellList.Folder().SetPidl(list);
    shellList.Fill();
    // Sorting comes after Fill, so the rows read below are in that column's order; --sort -2, for
    // example, orders by the second column descending.
    shellList.SetSortColumn(sort);
    QStandardItemModel *model = shellList.Model();
    QStringList headings;
    for (int c = 0; c < model->columnCount(); ++c) headings << model->headerData(c, Qt::Horizontal).toString();
    out << "#" << headings.join('\t') << "\n";
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        // Cells are read from the model's display data, so they are the texts the list shows, not
        // underlying values.
        for (int c = 0; c < model->columnCount(); ++c) cells << model->index(row, c).data().toString();
        out << cells.join('\t') << "\n";
    }
    return 0;
}
