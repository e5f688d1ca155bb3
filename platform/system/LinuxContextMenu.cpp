/*
 * A file-manager context menu for a set of paths. Its Open, Cut, Copy, Paste, Rename and Delete
 * commands are numbered by their offset from the first menu id. QueryContextMenu adds the commands
 * that Offers allows and stores firstId + offset in each action's data. GetCommandString and
 * InvokeCommand take the offset. Cut and Copy put the paths on the clipboard as a URI list, an id
 * list array and a drop effect. Paste transfers the clipboard's files into the first of m_paths.
 * Delete moves the paths to the trash after a confirmation.
 */
#include "platform/system/LinuxContextMenu.h"

#include "platform/system/DesktopOpen.h"
#include "platform/system/DragDropTypes.h"
#include "platform/system/FileListFormats.h"
#include "platform/system/FileTransfer.h"
#include "platform/system/TrashReport.h"
#include "platform/ui/Prompts.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include <cerrno>

namespace {
// One command: its offset from the first id, the verb GetCommandString gives, the caption with "&"
// before its key letter, and its help text.
struct TVerb {
    int Offset;
    const char *Verb;
    const char *Caption;
    const char *Help;
};
// The order here is the order on the menu. With CMF_DEFAULTONLY, the loop stops at the first entry
// that is not Open.
constexpr TVerb kVerbs[] = {
    {TLinuxContextMenu::kOpen, "open", "&Open", "Opens the selected items."},
    {TLinuxContextMenu::kCut, "cut", "Cu&t", "Removes the selected items and copies them onto the Clipboard."},
    {TLinuxContextMenu::kCopy, "copy", "&Copy",
     "Copies the selected items to the Clipboard. To put them in the new location, use the Paste command."},
    {TLinuxContextMenu::kPaste, "paste", "&Paste", "Inserts the items you have copied or cut into the selected location."},
    {TLinuxContextMenu::kRename, "rename", "Rena&me", "Renames the selected item."},
    {TLinuxContextMenu::kDelete, "delete", "&Delete", "Moves the selected items to the trash."},
};

const TVerb *VerbAt(int offset)
{
    for (const TVerb &v : kVerbs)
        if (v.Offset == offset) return &v;
    return nullptr;
}
}

TLinuxContextMenu::TLinuxContextMenu(QStringList paths, TItemIdList folder, std::vector<TItemIdList> items,
                                     bool entries, bool oneFolder)
    : m_paths(std::move(paths)), m_folder(std::move(folder)), m_items(std::move(items)), m_entries(entries),
      m_oneFolder(oneFolder)
{
}

// Cut, Delete and Rename need m_entries, and Paste needs m_oneFolder. Rename also needs exactly
// one path and CMF_CANRENAME in flags.
bool TLinuxContextMenu::Offers(int offset, uint32_t flags) const
{
    switch (offset) {
    case kOpen:
    case kCopy: return true;
    case kCut:
    case kDelete: return m_entries;
    case kPaste: return m_oneFolder;
    case kRename: return m_entries && m_paths.size() == 1 && (flags & CMF_CANRENAME);
    default: return false;
    }
}

HRESULT TLinuxContextMenu::QueryContextMenu(QMenu *menu, int firstId, int lastId, uint32_t flags)
{
    if (!menu) return E_INVALIDARG;
    // used ends one past the offset of the last command added, so the result counts the ids the
    // menu spans, including offsets that were skipped.
    int used = 0;
    for (const TVerb &v : kVerbs) {
        if ((flags & CMF_DEFAULTONLY) && v.Offset != kOpen) break;
        // A command whose id would pass lastId, or that Offers refuses, is left out without ending
        // the loop.
        if (firstId + v.Offset > lastId || !Offers(v.Offset, flags)) continue;
        if (v.Offset == kCut || v.Offset == kRename) menu->addSeparator();
        QAction *a = menu->addAction(QString::fromLatin1(v.Caption));
        a->setData(firstId + v.Offset);
        if (v.Offset == kPaste) {
            const QMimeData *data = QGuiApplication::clipboard()->mimeData();
            // Paste is shown but greyed out when the clipboard holds no files.
            a->setEnabled(data && !FileListFormats::ClipboardFiles(*data).isEmpty());
        }
        if (v.Offset == kOpen) {
            QFont f = a->font();
            f.setBold(true); // the default command
            a->setFont(f);
            menu->setDefaultAction(a);
        }
        used = v.Offset + 1;
    }
    return HRESULT(used);
}

HRESULT TLinuxContextMenu::GetCommandString(int offset, uint32_t kind, QString &text)
{
    const TVerb *v = VerbAt(offset);
    if (!v) return E_INVALIDARG;
    if (kind == GCS_VERB) text = QString::fromLatin1(v->Verb);
    else if (kind == GCS_HELPTEXT) text = QString::fromLatin1(v->Help);
    else return E_INVALIDARG;
    return S_OK;
}

HRESULT TLinuxContextMenu::InvokeCommand(int offset)
{
    // Passing CMF_CANRENAME tests only Rename's other conditions. Any offset that Offers refuses
    // for this selection gives E_INVALIDARG.
    if (!VerbAt(offset) || !Offers(offset, CMF_CANRENAME)) return E_INVALIDARG;
    switch (offset) {
    case kCut: return ToClipboard(true);
    case kCopy: return ToClipboard(false);
    case kPaste: return Paste();
    case kRename: return E_NOTIMPL; // the control edits the name in place
    case kDelete: return Delete();
    default: break;
    }
    // Open tries every path and keeps the code of the last failure: a path not found gives the
    // errno-based code, and a missing program or failed start gives E_FAIL. The result is S_OK
    // only when every path started.
    HRESULT result = S_OK;
    for (const QString &path : m_paths) {
        switch (Desktop::OpenDocument(path)) {
        case Desktop::OpenResult::Started: break;
        case Desktop::OpenResult::NotFound: result = HResultFromErrno(ENOENT); break;
        case Desktop::OpenResult::NoAssociation:
        case Desktop::OpenResult::Failed: result = E_FAIL; break;
        }
    }
    return result;
}

HRESULT TLinuxContextMenu::ToClipboard(bool cut)
{
    auto *data = new QMimeData;
    data->setData(FileListFormats::UriList(), FileListFormats::EncodeUriList(m_paths));
    const QByteArray ids = FileListFormats::EncodeIdListArray(m_folder, m_items);
    // The id list array is added only when encoding gives bytes; the clipboard takes ownership of
    // data.
    if (!ids.isEmpty()) data->setData(FileListFormats::ShellIdListArray(), ids);
    FileListFormats::SetClipboardDropEffect(*data, cut ? DROPEFFECT_MOVE : DROPEFFECT_COPY);
    QGuiApplication::clipboard()->setMimeData(data);
    return S_OK;
}

HRESULT TLinuxContextMenu::Paste()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard->mimeData();
    const QStringList files = data ? FileListFormats::ClipboardFiles(*data) : QStringList();
    if (files.isEmpty()) return S_FALSE;
    const bool cut = FileListFormats::ClipboardDropEffect(*data) & DROPEFFECT_MOVE;
    const FileTransfer::TResult r =
        FileTransfer::Transfer(files, m_paths.first(), cut ? DROPEFFECT_MOVE : DROPEFFECT_COPY, FileTransfer::AskReplace);
    FileTransfer::ReportFailures(cut ? QStringLiteral("moved") : QStringLiteral("copied"), r.Failures);
    // Cut items are pasted once: afterwards they are no longer where the
    // clipboard says.
    if (cut && !r.Cancelled && r.Failures.isEmpty()) clipboard->clear();
    // A cancel or any failed item gives E_FAIL; a clipboard without files has already given
    // S_FALSE.
    return r.Cancelled || !r.Failures.isEmpty() ? E_FAIL : S_OK;
}

HRESULT TLinuxContextMenu::Delete()
{
    const QString question =
        m_paths.size() == 1
            ? QStringLiteral("Are you sure you want to move \"%1\" to the trash?").arg(m_paths.first().section(u'/', -1))
            : QStringLiteral("Are you sure you want to move these %1 items to the trash?").arg(m_paths.size());
    if (Prompts::MessageDlg(question, mtConfirmation, mbYesNo, mbYes) != mrYes) return S_FALSE;
    TTrashReport report;
    // Every path is tried even after one fails. The first failure's code is returned after the
    // report is shown.
    for (const QString &path : m_paths) report.Move(path);
    const HRESULT result = report.FirstFailure();
    report.Show();
    return result;
}
