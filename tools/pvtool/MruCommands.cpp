/*
 * Builds a File menu with Open, a separator and Exit, and attaches a recent-files list, kept in
 * the user's settings, at that separator. It adds the names in order and prints the menu's
 * numbered entries as the menu shows them. The save name and key are set before the maximum, the
 * display and the names, so the stored entries are in place before any of those changes.
 */
#include "tools/pvtool/Commands.h"

#include "kits/controls/MRUFList.h"

#include <QMenu>

PV_COMMAND("mru", "[--max N] [--mode full|ext|name] NAME...   adds the names in order to the recent-files list kept "
                  "in the user's settings (\\Software\\Pictavio, MRU Items) and prints its entries as the menu "
                  "shows them")
{
    int maximum = 5;
    TMRUDisplay display = mdFullPath;
    QStringList names;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--max") && i + 1 < args.size()) {
            // --max is held to 0..255.
            maximum = int(PvTool::NumberArg(args[++i], 0, 255));
        } else if (args[i] == QLatin1String("--mode") && i + 1 < args.size()) {
            const QString mode = args[++i];
            if (mode == QLatin1String("full")) display = mdFullPath;
            else if (mode == QLatin1String("ext")) display = mdFileNameExt;
            else if (mode == QLatin1String("name")) display = mdFileNameOnly;
            else return 2;
        } else {
            // Any other argument is taken as a name, including an unknown option or an option
            // given without a value.
            names << args[i];
        }
    }
    // A File menu as the editor's: the entries go before its last separator.
    QMenu file;
    file.addAction(QStringLiteral("&Open..."));
    QAction *anchor = file.addSeparator();
    file.addAction(QStringLiteral("E&xit"));
    {
        // Loaded as its key is set, saved as it goes.
        TMRUFileList list;
        list.SetAutoSaveName(QStringLiteral("\\Software\\Pictavio"));
        list.SetAutoSaveKey(QStringLiteral("MRU Items"));
        list.SetMaximum(maximum);
        list.SetMRUDisplay(display);
        list.SetFileMenu(anchor);
        for (const QString &name : names) list.AddItem(name);
        for (QAction *a : file.actions())
            if (auto *item = qobject_cast<TMRUMenuItem *>(a); item && item->ItemNumber() > 0) out << a->text() << "\n";
    }
    return 0;
}
