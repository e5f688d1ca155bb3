#include "Src/Editor/System/ExtraObjects/Utils_QV.h"

#include "Src/Editor/System/ExtraObjects/EditorHooks.h"
#include "Src/Editor/System/ExtraObjects/MediaFileChecks.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Paths.h"


namespace {
constexpr const char *kUtilsQVUnit = "Src\\Editor\\System\\ExtraObjects\\Utils_QV";
bool g_modifiedNoticeSending = false;
// The folder of the media file the user picked last; empty before the first
// pick, which means the process's current folder.
QString g_lastPickedMediaDir;
}

void TQVUtils::NotifyModified()
{
    if (g_modifiedNoticeSending) return;
    // The guard ends when the synchronous notice returns, also when it fails:
    // a guard left set would silence every later notice of the run.
    struct Guard {
        Guard() { g_modifiedNoticeSending = true; }
        ~Guard() { g_modifiedNoticeSending = false; }
    } guard;
    EditorHooks::Instance().ShowModified();
}

bool TQVUtils::ModifiedNoticeSending() { return g_modifiedNoticeSending; }

int TQVUtils::PercentToAlpha(int percent)
{
    PV_ASSERT(percent >= 0, kUtilsQVUnit, __LINE__);
    PV_ASSERT(percent <= 100, kUtilsQVUnit, __LINE__);
    return percent * 256 / 100;
}

bool TQVUtils::RelocateMediaFile(QString &path, const std::optional<QStringList> &folders,
                                 const QString &description)
{
    if (RunMode::IsReplayer() || !folders || path.isEmpty()) return false;
    // A project's load keeps the answers for all its nodes; a single call
    // asks afresh.
    MediaFileChecks single;
    MediaFileChecks &checks = MediaFileChecks::Current() ? *MediaFileChecks::Current() : single;

    if (!Paths::IsForeign(path)) {
        const bool absolute = Paths::IsAbsoluteNative(Paths::ToSlashes(path));
        // A relative path is taken in each folder in turn (in the current
        // folder for an item of a project never saved); an absolute one
        // needs no folder, and asking for the current one for each of a
        // large project's slides was a good part of its open.
        const QStringList bases = absolute            ? QStringList{QString()}
                                  : folders->isEmpty() ? QStringList{Paths::CurrentFolder()}
                                                       : *folders;
        for (const QString &base : bases) {
            const QString here = Paths::Resolve(path, base);
            if (!checks.IsFile(here)) continue;
            if (absolute) return false;
            path = here;
            return true;
        }
    }

    const QString name = Paths::FileName(path);
    const QString lastDir = g_lastPickedMediaDir.isEmpty() ? Paths::CurrentFolder() : g_lastPickedMediaDir;
    for (const QString &dir : *folders + QStringList{lastDir}) {
        if (dir.isEmpty()) continue;
        const QString found = checks.FindFixedName(dir, name);
        if (checks.IsFile(found)) {
            path = found;
            return true;
        }
    }

    const QString picked = EditorHooks::Instance().AskForMediaFile(path, description);
    // The dialog may have renamed, moved or deleted files.
    checks.Forget();
    if (!checks.IsFile(picked)) return false;
    path = picked;
    g_lastPickedMediaDir = Paths::AbsoluteFolder(picked);
    checks.NotePicked();
    return true;
}
