#pragma once
// Copying, moving and linking files and folders into a folder, as a paste or
// a drop does it. Nothing is replaced without asking (Yes, Yes to All, No,
// Cancel); nothing goes into itself or a folder below it. A move on one
// volume is a rename; across volumes each item is copied, then its sources
// that arrived are removed, so on both kinds of volume the items that arrived
// are moved and those refused stay where they are. A source that arrived but
// cannot be removed is a failure. A copy is written under a temporary name
// and renamed into place, so a failed copy leaves no half file and a refused
// name is never overwritten.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace FileTransfer {
enum TReplaceAnswer { raYes, raYesToAll, raNo, raCancel };
// Asked before the item at the target path is replaced.
using TAskReplace = std::function<TReplaceAnswer(const QString &target)>;

struct TResult {
    bool Cancelled = false;
    int Transferred = 0;   // sources that arrived whole
    QStringList Failures;  // "PATH: reason", one per item that stayed
};

// effect: DROPEFFECT_COPY, DROPEFFECT_MOVE or DROPEFFECT_LINK.
TResult Transfer(const QStringList &sources, const QString &folder, uint32_t effect, const TAskReplace &ask);

// Whether the path and the folder are on one volume.
bool SameVolume(const QString &path, const QString &folder);
// Whether the folder is the source folder itself or lies below it (real
// paths; a link as source is no folder of its own).
bool IsSelfOrBelow(const QString &folder, const QString &source);
// The effect of a drop into a folder from the keys (MK_* bits): Ctrl copy,
// Shift move, Ctrl+Shift link, else move on one volume and copy across;
// limited to what the data allows (without keys the other of copy and move,
// then link, stands in; with keys nothing does).
uint32_t DropEffectFor(uint32_t allowed, uint32_t keyState, bool sameVolume);

// The user's answer through the prompt service: "Yes", "Yes to All", "No", "Cancel".
TReplaceAnswer AskReplace(const QString &target);
// An error box naming the items that stayed; nothing when none did.
void ReportFailures(const QString &what, const QStringList &failures);
}
