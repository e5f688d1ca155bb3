#include "Src/Editor/System/ExtraObjects/MediaFileChecks.h"

#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"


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

QStringList MediaFileChecks::FoldersOf(const QString &file)
{
    auto it = m_folders.constFind(file);
    if (it == m_folders.cend()) it = m_folders.insert(file, Paths::FoldersOfFile(file));
    return *it;
}

bool MediaFileChecks::ListedAsFile(const QString &nativePath)
{
    const qsizetype slash = nativePath.lastIndexOf(u'/');
    if (slash < 0) return false;
    const QString name = nativePath.mid(slash + 1);
    if (name.isEmpty() || name == u"." || name == u"..") return false;
    // Nodes come folder by folder: the folder asked about last is found
    // without making its name.
    const QStringView dirView = slash == 0 ? QStringView(u"/") : QStringView(nativePath).left(slash);
    if (!m_lastFolder || dirView != m_lastDir) {
        m_lastDir = dirView.toString();
        m_lastFolder = &m_listings[m_lastDir];
    }
    Folder &folder = *m_lastFolder;
    const QString &dir = m_lastDir;
    ++folder.questions;
    ++m_asked;
    if (folder.questions == kQuestionsBeforeSizing) {
        const qint64 size = FileSystem::SearchableFolderSize(dir);
        if (size >= 0) folder.listAt = std::max<qint64>(kQuestionsBeforeSizing, size / kBytesPerCheck);
    }
    // A show keeps its pictures together: while one folder has had every
    // question, the questions still expected are taken to be about it too.
    // At worst that lists a folder no bigger than checking them all would
    // have cost.
    const bool onlyFolderSoFar = folder.questions == m_asked;
    const qint64 toCome = onlyFolderSoFar ? std::max<qint64>(m_expected - m_asked, 0) : 0;
    if (!folder.listed && folder.listAt >= 0 && folder.questions + toCome >= folder.listAt) {
        folder.listed = FileSystem::RegularFileNames(dir, folder.regularFiles);
        if (!folder.listed) {
            folder.regularFiles.clear();
            folder.listAt = -1;
        }
    }
    return folder.listed && folder.regularFiles.contains(name);
}

const MediaFileChecks::Kind &MediaFileChecks::KindOf(const QString &nativePath)
{
    static const Kind kListedFile{true, true};
    auto it = m_kinds.constFind(nativePath);
    if (it != m_kinds.cend()) return *it;
    if (ListedAsFile(nativePath)) return kListedFile;
    // One status answers both questions: asking whether it exists and then
    // what it is would go to the file system twice.
    FileSystem::TEntryStatus status;
    const bool exists = FileSystem::EntryStatus(nativePath, status) == 0;
    return *m_kinds.insert(nativePath, Kind{exists, exists && status.Regular});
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
    m_lastDir.clear();
    m_lastFolder = nullptr;
    // What is still to come stays expected.
    m_expected = std::max<qint64>(m_expected - m_asked, 0);
    m_asked = 0;
}
