// The copying probes: the checked copy every writer of a copied file uses,
// and the transfer of a paste or a drop (copy, move, link into a folder).
#include "tools/pvtool/Commands.h"

#include "platform/base/FileSystem.h"
#include "platform/system/DragDropTypes.h"
#include "platform/system/FileTransfer.h"

PV_COMMAND("copy-file", "SOURCE DEST   copies the file as a writer does (complete or not at all), replacing DEST")
{
    if (args.size() != 2) return 2;
    // The command returns 0 as soon as CopyFile returns.
    FileSystem::CopyFile(args[0], args[1]);
    return 0;
}

PV_COMMAND("transfer", "copy|move|link FOLDER SOURCE... [--replace]   transfers the items into the folder as a "
                       "paste or a drop does (an item of a name the folder has is replaced only with --replace); "
                       "prints transferred=N, cancelled=0|1 and failed=PATH: REASON per item that stayed; exit 1 "
                       "when one did")
{
    QStringList items = args;
    // Every "--replace" is removed wherever it stands, before the count check, so it never counts
    // as a source.
    const bool replace = items.removeAll(QStringLiteral("--replace")) > 0;
    if (items.size() < 3) return 2;
    const QString how = items.takeFirst();
    // Any word other than copy, move or link yields DROPEFFECT_NONE and the usage exit 2.
    const uint32_t effect = how == "copy" ? DROPEFFECT_COPY : how == "move" ? DROPEFFECT_MOVE
                            : how == "link" ? DROPEFFECT_LINK : DROPEFFECT_NONE;
    if (effect == DROPEFFECT_NONE) return 2;
    const QString folder = items.takeFirst();
    const FileTransfer::TResult result = FileTransfer::Transfer(
        items, folder, effect, [replace](const QString &) { return replace ? FileTransfer::raYesToAll : FileTransfer::raNo; });
    out << "transferred=" << result.Transferred << "\n" << "cancelled=" << (result.Cancelled ? 1 : 0) << "\n";
    for (const QString &failure : result.Failures) out << "failed=" << failure << "\n";
    // Exits 1 when any item failed, even if others were transferred.
    return result.Failures.isEmpty() ? 0 : 1;
}
