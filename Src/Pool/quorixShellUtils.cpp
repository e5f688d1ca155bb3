#include "Src/Pool/quorixShellUtils.h"

#include "Src/Pool/quorixError.h"
#include "Src/Pool/quorixFileUtils.h"
#include "platform/base/FileSystem.h"
#include "platform/base/NativeNames.h"
#include "platform/base/RealPaths.h"
#include "platform/system/DesktopOpen.h"
#include "platform/system/Trash.h"
#include "platform/system/TrashReport.h"
#include "platform/ui/Prompts.h"

#include <QCoreApplication>

#include <sys/stat.h>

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
    Desktop::OpenDocumentThen(QStringLiteral("http://") + address, QCoreApplication::instance(),
                              [address](Desktop::OpenResult result) {
                                  if (result == Desktop::OpenResult::Started) return;
                                  GetQxError().ShowInfo(QStringLiteral("Unable to start your internet browser. \nThe "
                                                                       "address containing the information is \"%1\".")
                                                            .arg(address),
                                                        QString());
                              });
}

namespace {
bool Confirmed(const QString &named, bool toRecycleBin)
{
    const QString text = toRecycleBin ? QStringLiteral("Are you sure you want to move \"%1\" to the trash?").arg(named)
                                      : QStringLiteral("Are you sure you want to permanently delete \"%1\"?").arg(named);
    return Prompts::MessageDlg(text, mtConfirmation, mbYesNo, mbYes) == mrYes;
}

// The desktop's trash is the one way there: it takes the entry by its exact
// bytes and files a name too long for its info file under a shorter one.
bool MoveToTrash(const QString &absolutePath) { return SUCCEEDED(Trash::MoveToTrash(NativeNames::Encode(absolutePath))); }
}

bool ShellDeleteFiles(const QString &pathOrMask, bool toRecycleBin, bool confirm, bool)
{
    // The shell's progress window has no counterpart here: the operation
    // runs without one.
    const QStringList targets = ExpandFileMask(pathOrMask);
    if (targets.isEmpty()) return false;
    if (confirm && !Confirmed(pathOrMask, toRecycleBin)) return false;
    bool all = true;
    for (const QString &t : targets) {
        bool ok;
        if (toRecycleBin) ok = MoveToTrash(t);
        else if (FileSystem::IsFolder(t) && !FileSystem::IsLink(t)) ok = FileSystem::RemoveTree(t);
        else ok = FileSystem::Remove(t) == 0;
        all = all && ok;
    }
    return all;
}

bool RecycleFile(const QString &path, bool confirm, TTrashReport *stayed)
{
    // A chosen file is that one file: "*", "?" and "[" are letters of a
    // name here, never a mask.
    if (path.trimmed().isEmpty()) return false;
    const QString absolute = NativeNames::Decode(RealPaths::Absolute(NativeNames::Encode(path)));
    struct stat st {};
    if (::lstat(NativeNames::Encode(absolute).constData(), &st) != 0) return false;
    if (confirm && !Confirmed(path, true)) return false;
    return stayed ? SUCCEEDED(stayed->Move(absolute)) : MoveToTrash(absolute);
}
