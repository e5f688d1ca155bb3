#include "Src/Editor/System/ExtraObjects/MediaFileChecks.h"

#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
thread_local MediaFileChecks *t_current = nullptr;

// Listing a folder costs about what checking one file costs for every
// hundred-odd bytes of its size: a folder is listed once it has been asked
// about that often. The second question sizes it, so a folder asked about
// once costs nothing more than before.
constexpr qint64 kBytesPerCheck = 128;
constexpr int kQuestionsBeforeSizing = 2;
}

MediaFileChecks::Scope::Scope()
{
    if (t_current) return;
    m_own = new MediaFileChecks;
    t_current = m_own;
}

MediaFileChecks::Scope::~Scope()
{
    if (!m_own) return;
    t_current = nullptr;
    delete m_own;
}

MediaFileChecks *MediaFileChecks::Current() { return t_current; }

QString MediaFileChecks::FolderOf(const QString &file)
{
    auto it = m_folders.constFind(file);
    if (it == m_folders.cend()) it = m_folders.insert(file, QFileInfo(file).absolutePath());
    return *it;
}

bool MediaFileChecks::ListedAsFile(const QString &nativePath)
{
    const qsizetype slash = nativePath.lastIndexOf(u'/');
    if (slash < 0) return false;
    const QString name = nativePath.mid(slash + 1);
    if (name.isEmpty() || name == u"." || name == u"..") return false;
    const QString dir = slash == 0 ? QStringLiteral("/") : nativePath.left(slash);
    Folder &folder = m_listings[dir];
    ++folder.questions;
    if (folder.questions == kQuestionsBeforeSizing) {
        const qint64 size = FileSystem::SearchableFolderSize(dir);
        if (size >= 0) folder.listAt = std::max<qint64>(kQuestionsBeforeSizing, size / kBytesPerCheck);
    }
    if (!folder.listed && folder.listAt >= 0 && folder.questions >= folder.listAt) {
        folder.listed = FileSystem::RegularFileNames(dir, folder.regularFiles);
        if (!folder.listed) {
            folder.regularFiles.clear();
            folder.listAt = -1;
        }
    }
    return folder.listed && folder.regularFiles.contains(QFile::encodeName(name));
}

const MediaFileChecks::Kind &MediaFileChecks::KindOf(const QString &nativePath)
{
    auto it = m_kinds.constFind(nativePath);
    if (it == m_kinds.cend()) {
        Kind kind{true, true};
        if (!ListedAsFile(nativePath)) {
            const QFileInfo info(nativePath);
            kind = Kind{info.exists(), info.isFile()};
        }
        it = m_kinds.insert(nativePath, kind);
    }
    return *it;
}

bool MediaFileChecks::IsFile(const QString &nativePath) { return !nativePath.isEmpty() && KindOf(nativePath).isFile; }

QString MediaFileChecks::FindFixedName(const QString &dir, const QString &name)
{
    const QString exact = Paths::Join(dir, name);
    if (KindOf(exact).exists) return exact;
    auto it = m_entries.constFind(dir);
    if (it == m_entries.cend()) it = m_entries.insert(dir, Paths::FolderEntries(dir));
    return Paths::FindNameAmong(dir, name, *it);
}

void MediaFileChecks::Forget()
{
    m_folders.clear();
    m_kinds.clear();
    m_entries.clear();
    m_listings.clear();
}
