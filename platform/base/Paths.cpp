/*
 * Turns paths stored in files, which may use '\', drive letters or shares, into paths of this
 * system and back, and finds files under fixed names. Resolve tries a stored path first as this
 * system reads it, and only then as a foreign one. FolderOfFile and FoldersOfFile give the folders
 * to resolve in, following a link unless OwnNames holds its folder, and ResolveIn tries those
 * folders in turn. Absolute and Canonical pass through NativeNames, so names that are no text keep
 * their bytes.
 */
#include "platform/base/Paths.h"

#include "platform/base/FileSystem.h"
#include "platform/base/NativeNames.h"
#include "platform/base/OwnNames.h"
#include "platform/base/RealPaths.h"
#include "platform/base/TextCodec.h"

#include <QDir>

namespace Paths {

static bool IsSep(QChar c) { return c == u'/' || c == u'\\'; }

// "\\server\share\a.jpg" gives server, share, a.jpg; a run of separators yields no empty part.
QStringList SplitStored(const QString &stored)
{
    QStringList parts;
    QString cur;
    for (QChar c : stored) {
        if (IsSep(c)) {
            if (!cur.isEmpty()) parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty()) parts << cur;
    return parts;
}

bool IsDriveLetterPath(const QString &stored)
{
    // Only an ASCII letter counts as a drive, so "é:x" is no drive path.
    return stored.size() >= 2 && stored[0].isLetter() && stored[0].unicode() < 128 && stored[1] == u':';
}

bool IsUncPath(const QString &stored)
{
    // The third character must not be a separator, so "///x" is not taken for a share.
    return stored.size() >= 3 && IsSep(stored[0]) && IsSep(stored[1]) && !IsSep(stored[2]);
}

bool IsForeign(const QString &stored) { return IsDriveLetterPath(stored) || IsUncPath(stored); }

QString FileName(const QString &stored)
{
    qsizetype i = stored.size();
    while (i > 0 && !IsSep(stored[i - 1])) --i;
    // For "C:\pics\a.jpg" the scan stops after the last '\' and gives "a.jpg".
    QString name = stored.mid(i);
    // "C:beach.jpg" is drive-relative: the name follows the colon.
    if (i == 0 && IsDriveLetterPath(stored)) name = stored.mid(2);
    return name;
}

QString ToSlashes(const QString &stored)
{
    QString s = stored;
    s.replace(u'\\', u'/');
    return s;
}

// A path that starts with "//host" is a share, not a native absolute path.
bool IsAbsoluteNative(const QString &stored) { return !stored.isEmpty() && stored[0] == u'/' && !IsUncPath(stored); }

QString Join(const QString &dir, const QString &name)
{
    if (dir.isEmpty()) return name;
    if (dir.endsWith(u'/')) return dir + name;
    return dir + u'/' + name;
}

QString Resolve(const QString &stored, const QString &baseDir)
{
    if (stored.isEmpty()) return QString();
    // A relative path is joined to baseDir before cleaning; an absolute native one is only cleaned
    // as text.
    const auto inBase = [&](const QString &s) { return QDir::cleanPath(IsAbsoluteNative(s) ? s : Join(baseDir, s)); };
    // A '\' or a drive's ':' can be a part of a name here: the path as this
    // system reads it, whenever that names something.
    if (stored.contains(u'\\') || IsForeign(stored)) {
        const QString native = inBase(stored);
        if (FileSystem::Exists(native)) return native;
    }
    // With baseDir "/proj", "C:\pics\a.jpg" is first tried as one name inside /proj; when nothing
    // has that name, it becomes "/proj/a.jpg".
    if (IsForeign(stored)) return Join(baseDir, FileName(stored));
    // "pics\a.jpg", when not found as one name, is read as "/proj/pics/a.jpg".
    return inBase(ToSlashes(stored));
}

QString NativeFileName(const QString &nativePath) { return nativePath.mid(nativePath.lastIndexOf(u'/') + 1); }

QString Suffix(const QString &nativePath)
{
    const QString name = NativeFileName(nativePath);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString FolderPart(const QString &nativePath)
{
    const qsizetype slash = nativePath.lastIndexOf(u'/');
    // "/x/a" gives "/x".
    return slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : nativePath.left(slash);
}

QString CurrentFolder() { return NativeNames::Decode(RealPaths::Absolute({})); }

QString Absolute(const QString &nativePath)
{
    return QDir::cleanPath(NativeNames::Decode(RealPaths::Absolute(NativeNames::Encode(nativePath))));
}

QString AbsoluteFolder(const QString &nativePath) { return FolderPart(Absolute(nativePath)); }

QString Canonical(const QString &nativePath)
{
    // An empty path stays empty instead of becoming the current folder.
    if (nativePath.isEmpty()) return QString();
    return NativeNames::Decode(RealPaths::Real(NativeNames::Encode(nativePath)));
}

QString FolderOfFile(const QString &nativePath)
{
    // The writers' rule (AtomicFile::Write, FileSystem::CopyFile): the
    // names stored in a file must be read from where the file is written.
    if (!FileSystem::IsLink(nativePath) || OwnNames::Holds(NativeNames::Encode(nativePath)))
        return AbsoluteFolder(nativePath);
    // A loop of links ends where the walk stopped: the open that follows
    // tells the user why.
    QByteArray file;
    RealPaths::FollowLinks(NativeNames::Encode(nativePath), file);
    return AbsoluteFolder(NativeNames::Decode(file));
}

QStringList FoldersOfFile(const QString &nativePath)
{
    const QString file = FolderOfFile(nativePath);
    // Only a link leads the file elsewhere; in a folder where the program
    // names the files a link's own folder is the file's (FolderOfFile).
    if (!FileSystem::IsLink(nativePath)) return {file};
    const QString named = AbsoluteFolder(nativePath);
    FileSystem::FileIdentity a, b;
    // The strings can differ while naming one folder, for instance through another link; equal
    // identities then keep a single entry.
    if (named == file || (FileSystem::IdentityOf(file, a) && FileSystem::IdentityOf(named, b) && a == b)) return {file};
    return {file, named};
}

QString ResolveIn(const QString &stored, const QStringList &baseDirs)
{
    // With no folder at all, value(0) is empty, and Join leaves a relative stored path relative to
    // the current folder.
    if (baseDirs.size() < 2) return Resolve(stored, baseDirs.value(0));
    for (const QString &base : baseDirs) {
        const QString here = Resolve(stored, base);
        if (FileSystem::Exists(here)) return here;
    }
    // When the path names nothing in any folder, the first folder's reading is returned.
    return Resolve(stored, baseDirs.first());
}

QString ToStored(const QString &nativePath, const QString &baseDir)
{
    if (nativePath.isEmpty()) return QString();
    const QString abs = Absolute(nativePath);
    // With baseDir "/proj", "/proj/a.jpg" is stored as "a.jpg" and "/proj/sub/a.jpg" stays
    // absolute; both sides are made absolute first, so a relative baseDir compares too.
    if (!baseDir.isEmpty() && FolderPart(abs) == Absolute(baseDir)) return NativeFileName(abs);
    return abs;
}

QString FindFixedName(const QString &dir, const QString &name)
{
    const QString exact = Join(dir, name);
    // An existing exact name spares the folder listing.
    if (FileSystem::Exists(exact)) return exact;
    return FindNameAmong(dir, name, FolderEntries(dir));
}

QStringList FolderEntries(const QString &dir)
{
    std::vector<FileSystem::TFolderEntry> entries;
    FileSystem::FolderEntries(dir.isEmpty() ? QStringLiteral(".") : dir, entries);
    QStringList names;
    names.reserve(qsizetype(entries.size()));
    for (const FileSystem::TFolderEntry &e : entries) names << e.Name;
    // The order a folder listing of the framework gave.
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString FindNameAmong(const QString &dir, const QString &name, const QStringList &entries)
{
    // The first entry, in sorted order, that TextCodec::SameName matches wins, so the result does
    // not depend on the order the system lists the folder in.
    for (const QString &e : entries)
        if (TextCodec::SameName(e, name)) return Join(dir, e);
    return QString();
}

}
