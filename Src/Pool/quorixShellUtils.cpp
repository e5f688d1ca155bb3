#include "Src/Pool/quorixShellUtils.h"

#include "Src/Pool/quorixError.h"
#include "Src/Pool/quorixFileUtils.h"
#include "platform/system/DesktopOpen.h"
#include "platform/ui/Prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

int ShellExecuteFile(const QString &file, const QString &parameters, const QString &folder)
{
    // Texts of any length pass whole: nothing here has a fixed-size buffer.
    switch (Desktop::Execute(file, parameters, folder)) {
    case Desktop::OpenResult::Started: return SE_OK;
    case Desktop::OpenResult::NotFound: return SE_ERR_FNF;
    case Desktop::OpenResult::NoAssociation: return SE_ERR_NOASSOC;
    case Desktop::OpenResult::Failed: break;
    }
    return SE_ERR_ACCESSDENIED;
}

bool ShellOpenDocument(const QString &file) { return ShellExecuteFile(file, QString(), QString()) > 32; }

void OpenUrlInBrowser(const QString &address)
{
    if (ShellOpenDocument(QStringLiteral("http://") + address)) return;
    GetQxError().ShowInfo(
        QStringLiteral("Unable to start your internet browser. \nThe address containing the information is \"%1\".").arg(address),
        QString());
}

bool ShellDeleteFiles(const QString &pathOrMask, bool toRecycleBin, bool confirm, bool)
{
    // The shell's progress window has no counterpart here: the operation
    // runs without one.
    const QStringList targets = ExpandFileMask(pathOrMask);
    if (targets.isEmpty()) return false;
    if (confirm) {
        const QString text = toRecycleBin
                                 ? QStringLiteral("Are you sure you want to move \"%1\" to the trash?").arg(pathOrMask)
                                 : QStringLiteral("Are you sure you want to permanently delete \"%1\"?").arg(pathOrMask);
        if (Prompts::MessageDlg(text, mtConfirmation, mbYesNo, mbYes) != mrYes) return false;
    }
    bool all = true;
    for (const QString &t : targets) {
        bool ok;
        if (toRecycleBin) ok = QFile::moveToTrash(t);
        else if (QFileInfo(t).isDir() && !QFileInfo(t).isSymLink()) ok = QDir(t).removeRecursively();
        else ok = QFile::remove(t);
        all = all && ok;
    }
    return all;
}

bool RecycleFile(const QString &path, bool confirm) { return ShellDeleteFiles(path, true, confirm, true); }
