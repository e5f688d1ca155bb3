#include "Src/Pool/quorixEssentials.h"

#include "platform/base/Folders.h"
#include "platform/base/Paths.h"

namespace {

bool IsSep(QChar c) { return c == u'/' || c == u'\\'; }

// The folder above dir: the text before its last separator, the root staying
// the root.
QString RemoveLastFolder(const QString &dir)
{
    const qsizetype cut = dir.lastIndexOf(u'/');
    if (cut <= 0) return QStringLiteral("/");
    return dir.left(cut);
}

}

QString TqxEssentials::GetAppDirUp(int n) const
{
    QString dir = Folders::ProgramDir();
    while (dir.size() > 1 && dir.endsWith(u'/')) dir.chop(1);
    for (int i = 0; i < n; ++i) dir = RemoveLastFolder(dir);
    return dir;
}

QString TqxEssentials::GetAppPathUp(int n) const
{
    const QString dir = GetAppDirUp(n);
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

QString TqxEssentials::GetTempDir() const { return Folders::TempDir() + u'/'; }

QString TqxEssentials::GetSystemDir() const { return Folders::SystemDir(); }

QString TqxEssentials::ExpandRelativePath(const QString &base, const QString &path) const
{
    if (Paths::IsForeign(path) || Paths::IsAbsoluteNative(path)) return path;
    // Only leading "../" climb: a ".." further in ("a/../b") stays in the rest,
    // where the file system resolves it inside base.
    qsizetype rest = 0;
    int ups = 0;
    while (path.size() - rest >= 3 && path[rest] == u'.' && path[rest + 1] == u'.' && IsSep(path[rest + 2])) {
        rest += 3;
        ++ups;
    }
    QString dir = base;
    for (int i = 0; i < ups; ++i) {
        // With a trailing separator on base, the first climb only strips it.
        const qsizetype cut = std::max(dir.lastIndexOf(u'/'), dir.lastIndexOf(u'\\'));
        dir = cut < 0 ? QString() : dir.left(cut);
        if (!dir.isEmpty() && IsSep(dir.back())) dir.chop(1);
        if (dir.isEmpty() && base.startsWith(u'/')) dir = QStringLiteral("/");
    }
    return Paths::Join(dir, Paths::ToSlashes(path.mid(rest)));
}

TqxEssentials &GetQxEssentials()
{
    static TqxEssentials essentials;
    return essentials;
}
