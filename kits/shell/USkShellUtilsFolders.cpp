/*
 * Creates a folder under the first free name from two fixed series, inside a given folder or, when
 * the path is empty, the current folder. It also builds the type, size and date texts for a
 * file-system entry. Each attempt goes through TryFolder, which tells a taken name apart from any
 * other error. Only those other errors are shown at once in a warning dialog, so the search can go
 * on past folders that already exist.
 */
#include "kits/shell/USkShConsts.h"
#include "kits/shell/USkShellUtils.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"
#include "platform/system/FileTypes.h"
#include "platform/ui/Prompts.h"

#include <QLocale>

#include <cerrno>

namespace {
void WarnCannotCreate(const QString &systemText, const QString &name)
{
    Prompts::MessageDlg(FormatStrPos(SkShConsts::Text(SkShConsts::sSkCannotCreateFolder), {systemText, name}), mtWarning,
                        Btn(mbOK));
}

// Made means the folder was created. Taken means MakeFolder reported EEXIST, so the caller tries
// the next name. Failed is any other error, which has already been shown to the user.
enum class TTry { Made, Taken, Failed };

TTry TryFolder(const QString &folder, const QString &name)
{
    const int error = FileSystem::MakeFolder(folder + name);
    if (error == 0) return TTry::Made;
    if (error == EEXIST) return TTry::Taken;
    WarnCannotCreate(SysErrorMessage(error), name);
    return TTry::Failed;
}
}

std::optional<QString> CreateUniqueFolder(const QString &path)
{
    const QString folder = IncludeTrailingChar(path.isEmpty() ? Paths::CurrentFolder() : path, QLatin1Char('/'));
    const QString base = SkShConsts::Text(SkShConsts::sSkNewFolder);
    // Two series of names; a failure other than a taken name ends the search
    // at once, with one warning.
    for (int series = 1; series <= 2; ++series) {
        for (int n = 1; n <= 50; ++n) {
            // Series 1 runs base, base (2) ... base (50), and series 2 runs fldr, fldr2 ...
            // fldr50, so at most 100 names are tried.
            const QString name = series == 1 ? (n == 1 ? base : QStringLiteral("%1 (%2)").arg(base).arg(n))
                                             : (n == 1 ? QStringLiteral("fldr") : QStringLiteral("fldr%1").arg(n));
            switch (TryFolder(folder, name)) {
            case TTry::Made: return name;
            case TTry::Failed: return std::nullopt;
            case TTry::Taken: break;
            }
        }
    }
    WarnCannotCreate(SysErrorMessage(EEXIST), base);
    return std::nullopt;
}

TFileDetailTexts FileDetailTexts(const QString &path, bool fileSystem)
{
    TFileDetailTexts t;
    FileSystem::TEntryStatus st;
    // An entry whose status can't be read still gets a type text but no size or date.
    const bool found = FileSystem::EntryStatus(path, st) == 0;
    const bool folder = found && st.Folder;
    t.Type = fileSystem ? FileTypes::TypeName(path, folder) : SkShConsts::Text(SkShConsts::sSkSystemFolder);
    if (!found || !PathIsNotDriveRoot(path)) return t;
    const QLocale locale;
    if (!folder) {
        // Rounds up to whole kilobytes: 1 byte and 1024 bytes give 1, 1025 gives 2, and an empty
        // file gives 0.
        const qint64 kb = (st.Size + 1023) / 1024;
        t.Size = SkShConsts::Text(SkShConsts::sSkSizeKB).replace(QLatin1String("%s"), locale.toString(kb));
    }
    // A zero modification time falls back to the status-change time.
    const qint64 when = st.Modified != 0 ? st.Modified : st.StatusChanged;
    const QDateTime local = QDateTime::fromSecsSinceEpoch(when).toLocalTime();
    t.Date = locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
             locale.toString(local.time(), QLocale::ShortFormat);
    return t;
}
