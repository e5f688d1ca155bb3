/*
 * Decides and carries out drops of file lists into one folder. DragEnter reads the dropped paths
 * from the mime data and keeps them with the source's allowed effects; each DragOver recomputes
 * the effect from that state and the keys through EffectFor. Drop reads the list again, using the
 * kept list only when no data is passed, and clears the kept state. For a right-button drop it
 * lets DropChoice pick the effect, then hands the files to FileTransfer and reports any failures.
 * DropChoice keeps one process-wide chooser and shows a popup menu at the cursor when none is
 * installed.
 */
#include "platform/system/LinuxDropTarget.h"

#include "platform/base/Paths.h"
#include "platform/system/DragDropTypes.h"
#include "platform/system/FileListFormats.h"
#include "platform/system/FileTransfer.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMimeData>

namespace DropChoice {
namespace {
// The chooser is a function-local static, built on first use. While it holds an empty function,
// Choose falls back to the menu.
TChooser &Installed()
{
    static TChooser chooser;
    return chooser;
}

uint32_t MenuChoice(uint32_t allowed, uint32_t proposed)
{
    // Only the allowed effects are enabled, and the proposed one becomes the default action.
    // Cancel carries 0, so choosing it yields no effect.
    QMenu menu;
    const std::pair<uint32_t, const char *> entries[] = {
        {DROPEFFECT_COPY, "&Copy Here"}, {DROPEFFECT_MOVE, "&Move Here"}, {DROPEFFECT_LINK, "Create &Link Here"}};
    for (const auto &[effect, caption] : entries) {
        QAction *a = menu.addAction(QString::fromLatin1(caption));
        a->setData(effect);
        a->setEnabled(allowed & effect);
        if (effect == proposed) menu.setDefaultAction(a);
    }
    menu.addSeparator();
    menu.addAction(QStringLiteral("Cancel"))->setData(0);
    const QAction *chosen = menu.exec(QCursor::pos());
    // Closing the menu without a choice returns a null action, which gives DROPEFFECT_NONE.
    // Masking with allowed keeps any chosen value within what the source permits.
    return chosen ? chosen->data().toUInt() & allowed : DROPEFFECT_NONE;
}
}

void SetChooser(TChooser chooser) { Installed() = std::move(chooser); }

uint32_t Choose(uint32_t allowed, uint32_t proposed)
{
    // An installed chooser's answer is masked by allowed as well. For example, a chooser answering
    // MOVE when only COPY is allowed yields none.
    return Installed() ? Installed()(allowed, proposed) & allowed : MenuChoice(allowed, proposed);
}
}

uint32_t TLinuxDropTarget::EffectFor(const QStringList &files, const QString &folder, uint32_t allowed,
                                     uint32_t keyState)
{
    if (files.isEmpty()) return DROPEFFECT_NONE;
    // sameVolume holds only while every file shares the folder's volume. allHere holds only while
    // every file's canonical parent equals the canonical target folder.
    bool sameVolume = true, allHere = true;
    const QString here = Paths::Canonical(folder);
    for (const QString &f : files) {
        // A single file for which IsSelfOrBelow holds refuses the whole drop, whatever the keys
        // are.
        if (FileTransfer::IsSelfOrBelow(folder, f)) return DROPEFFECT_NONE;
        sameVolume = sameVolume && FileTransfer::SameVolume(f, folder);
        allHere = allHere && Paths::Canonical(Paths::AbsoluteFolder(f)) == here;
    }
    const uint32_t effect = FileTransfer::DropEffectFor(allowed, keyState, sameVolume);
    // Moving items into the folder they are in does nothing.
    return effect == DROPEFFECT_MOVE && allHere ? DROPEFFECT_NONE : effect;
}

HRESULT TLinuxDropTarget::DragEnter(const QMimeData *data, uint32_t keyState, QPoint point, uint32_t &effect)
{
    // Null data leaves an empty list, so every later DragOver yields none until the next
    // DragEnter.
    m_files = data ? FileListFormats::ClipboardFiles(*data) : QStringList();
    m_allowed = effect;
    return DragOver(keyState, point, effect);
}

HRESULT TLinuxDropTarget::DragOver(uint32_t keyState, QPoint, uint32_t &effect)
{
    // The effects kept from DragEnter are narrowed by those passed in now.
    effect = EffectFor(m_files, m_folder, m_allowed & effect, keyState);
    return S_OK;
}

HRESULT TLinuxDropTarget::DragLeave()
{
    m_files.clear();
    return S_OK;
}

HRESULT TLinuxDropTarget::Drop(const QMimeData *data, uint32_t keyState, QPoint, uint32_t &effect)
{
    const QStringList files = data ? FileListFormats::ClipboardFiles(*data) : m_files;
    m_files.clear();
    // Only copy, move and link are considered; other bits in effect are dropped.
    const uint32_t allowed = effect & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    // The right-button bit is stripped so the keys are judged as a plain drop. The result is the
    // proposed default that the menu highlights.
    effect = EffectFor(files, m_folder, allowed, keyState & ~MK_RBUTTON);
    if (keyState & MK_RBUTTON) {
        // The user chooses; items into themselves stay refused.
        bool intoItself = files.isEmpty();
        // An empty list counts as refused too, so no menu is shown for it.
        for (const QString &f : files) intoItself = intoItself || FileTransfer::IsSelfOrBelow(m_folder, f);
        effect = intoItself ? DROPEFFECT_NONE : DropChoice::Choose(allowed, effect);
    }
    if (effect == DROPEFFECT_NONE) return S_OK;
    const FileTransfer::TResult r = FileTransfer::Transfer(files, m_folder, effect, FileTransfer::AskReplace);
    FileTransfer::ReportFailures(effect == DROPEFFECT_MOVE   ? QStringLiteral("moved")
                                 : effect == DROPEFFECT_LINK ? QStringLiteral("linked")
                                                             : QStringLiteral("copied"),
                                 r.Failures);
    // The caller sees no effect when the user cancelled or nothing was transferred. Failures are
    // still reported above in that case.
    if (r.Cancelled || r.Transferred == 0) effect = DROPEFFECT_NONE;
    return S_OK;
}
