#include "platform/system/FileTransfer.h"

#include "platform/base/NativeNames.h"
#include "platform/base/RealPaths.h"
#include "platform/system/DragDropTypes.h"
#include "platform/system/ShellResults.h"
#include "platform/ui/Prompts.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <set>
#include <unistd.h>
#include <vector>

namespace FileTransfer {
namespace {
using Bytes = QByteArray;

Bytes Join(const Bytes &folder, const Bytes &name) { return folder.endsWith('/') ? folder + name : folder + '/' + name; }
Bytes BaseName(const Bytes &path) { return path.mid(path.lastIndexOf('/') + 1); }
Bytes ParentOf(const Bytes &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? Bytes("/") : path.left(slash);
}

bool Exists(const Bytes &path, struct stat *st = nullptr)
{
    struct stat local {};
    return ::lstat(path.constData(), st ? st : &local) == 0;
}

// Renames without replacing; where the file system lacks that rename, it
// looks first.
int RenameNoReplace(const Bytes &from, const Bytes &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (Exists(to)) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.constData(), to.constData());
}

class TTransfer {
public:
    TTransfer(uint32_t effect, const TAskReplace &ask) : m_effect(effect), m_ask(ask) {}

    void Run(const QStringList &sources, const Bytes &folder)
    {
        struct stat fst {};
        if (::stat(folder.constData(), &fst) != 0 || !S_ISDIR(fst.st_mode)) {
            const int error = errno ? errno : ENOTDIR;
            for (const QString &s : sources) Fail(NativeNames::Encode(s), error);
            return;
        }
        for (const QString &s : sources) {
            if (Result.Cancelled) break;
            One(NativeNames::Encode(s), folder, fst.st_dev);
        }
    }

    TResult Result;

private:
    void Fail(const Bytes &path, int error) { Refuse(path, ResultText(HResultFromErrno(error))); }
    void Refuse(const Bytes &path, const QString &reason)
    {
        Result.Failures << NativeNames::Decode(path) + QStringLiteral(": ") + reason;
    }

    // Whether the item at target may be replaced; false to skip it (or
    // when the transfer was cancelled).
    bool MayReplace(const Bytes &target)
    {
        if (m_yesToAll) return true;
        switch (m_ask ? m_ask(NativeNames::Decode(target)) : raNo) {
        case raYesToAll: m_yesToAll = true; return true;
        case raYes: return true;
        case raNo: return false;
        case raCancel: break;
        }
        Result.Cancelled = true;
        return false;
    }

    // A free name for a copy or link of an item into its own folder.
    // The name after the prefix, its part before the extension cut (between
    // characters) where the whole would be longer than the folder's longest
    // name: a name of the most bytes still gets a copy beside it.
    static Bytes Fitted(const Bytes &folder, const Bytes &prefix, const Bytes &name)
    {
        const long limit = ::pathconf(folder.constData(), _PC_NAME_MAX);
        const qsizetype excess = prefix.size() + name.size() - (limit > 0 ? limit : NAME_MAX);
        if (excess <= 0) return prefix + name;
        const qsizetype dot = name.lastIndexOf('.');
        const qsizetype stemEnd = dot > 0 ? dot : name.size();
        qsizetype keep = std::max<qsizetype>(stemEnd - excess, 0);
        while (keep > 0 && (uchar(name[keep]) & 0xC0) == 0x80) --keep;
        return prefix + name.left(keep) + name.mid(stemEnd);
    }

    static Bytes FreeName(const Bytes &folder, const Bytes &name, bool link)
    {
        for (int n = 1; n < 1000; ++n) {
            const Bytes prefix = link ? (n == 1 ? Bytes("Link to ") : "Link (" + Bytes::number(n) + ") to ")
                                      : n == 1 ? Bytes("Copy of ") : "Copy (" + Bytes::number(n) + ") of ";
            const Bytes candidate = Fitted(folder, prefix, name);
            if (!Exists(Join(folder, candidate))) return Join(folder, candidate);
        }
        return {};
    }

    void One(const Bytes &source, const Bytes &folder, dev_t folderDevice)
    {
        // The item keeps its name in the folder: a path that ends in "..",
        // "." or "/" has none of its own, and joined to the folder it would
        // name the folder or a place above it.
        const Bytes name = BaseName(source);
        if (name.isEmpty() || name == "." || name == "..") {
            Refuse(source, QStringLiteral("the path names no item of its own"));
            return;
        }
        struct stat sst {};
        if (!source.startsWith('/') || !Exists(source, &sst)) {
            Fail(source, source.startsWith('/') ? errno : EINVAL);
            return;
        }
        if (IsSelfOrBelow(NativeNames::Decode(folder), NativeNames::Decode(source))) {
            Refuse(source, QStringLiteral("it is the target folder or a folder that holds it"));
            return;
        }
        Bytes target = Join(folder, name);
        const bool ownFolder = RealPaths::Real(ParentOf(source)) == RealPaths::Real(folder);
        if (ownFolder) {
            if (m_effect == DROPEFFECT_MOVE) return; // already there
            target = FreeName(folder, name, m_effect == DROPEFFECT_LINK);
            if (target.isEmpty()) {
                Fail(source, EEXIST);
                return;
            }
        }
        bool arrived = false;
        if (m_effect == DROPEFFECT_LINK) {
            arrived = Link(source, target);
        } else if (m_effect == DROPEFFECT_MOVE && sst.st_dev == folderDevice) {
            arrived = MoveHere(source, target, sst);
        } else {
            arrived = Copy(source, target, sst, m_effect == DROPEFFECT_MOVE);
            if (m_effect == DROPEFFECT_MOVE) RemoveArrived(source);
        }
        if (arrived) ++Result.Transferred;
    }

    // After an item's copy across volumes: the sources of it that arrived
    // go, as a rename would have taken them; what did not arrive stays. The
    // copies are on the disk first (each file was synced as it was written,
    // each folder that took one of them is synced here): a power cut after
    // the sources went must not lose both. A source that cannot go (a
    // read-only volume, a folder that takes no change), or copies that cannot
    // be synced, make the item a failure, named once by the item itself.
    void RemoveArrived(const Bytes &item)
    {
        int error = SyncFolders();
        if (error) {
            m_arrivedFiles.clear();
            m_arrivedFolders.clear();
            Fail(item, error);
            return;
        }
        std::vector<Bytes> stayed;
        const auto holdsStayed = [&stayed](const Bytes &folder) {
            for (const Bytes &s : stayed)
                if (s.startsWith(folder + '/')) return true;
            return false;
        };
        const auto stay = [&](const Bytes &path) {
            if (!error) error = errno;
            stayed.push_back(path);
        };
        for (const Bytes &f : m_arrivedFiles)
            if (::unlink(f.constData()) != 0 && errno != ENOENT) stay(f);
        // Folders were noted after their contents: deepest first.
        for (const Bytes &f : m_arrivedFolders)
            if (!holdsStayed(f) && ::rmdir(f.constData()) != 0 && errno != ENOENT) stay(f);
        m_arrivedFiles.clear();
        m_arrivedFolders.clear();
        if (error) Fail(item, error);
    }

    bool Link(const Bytes &source, const Bytes &target)
    {
        if (::symlink(source.constData(), target.constData()) == 0) return true;
        if (errno != EEXIST) {
            Fail(source, errno);
            return false;
        }
        struct stat tst {};
        if (!MayReplace(target)) return false;
        if (Exists(target, &tst) && S_ISDIR(tst.st_mode)) {
            Fail(target, EISDIR);
            return false;
        }
        const Bytes temp = TempName(ParentOf(target));
        if (temp.isEmpty() || ::symlink(source.constData(), temp.constData()) != 0 ||
            ::rename(temp.constData(), target.constData()) != 0) {
            const int error = errno;
            if (!temp.isEmpty()) ::unlink(temp.constData());
            Fail(source, error);
            return false;
        }
        return true;
    }

    // A move on one volume: a rename; into an existing folder of the same
    // name, the contents one by one.
    bool MoveHere(const Bytes &source, const Bytes &target, const struct stat &sst)
    {
        if (RenameNoReplace(source, target) == 0) return true;
        if (errno != EEXIST && errno != ENOTEMPTY) {
            Fail(source, errno);
            return false;
        }
        struct stat tst {};
        if (!Exists(target, &tst)) {
            Fail(source, errno);
            return false;
        }
        if (S_ISDIR(sst.st_mode) != S_ISDIR(tst.st_mode)) {
            if (MayReplace(target)) Fail(target, S_ISDIR(tst.st_mode) ? EISDIR : ENOTDIR);
            return false;
        }
        if (!MayReplace(target)) return false;
        if (!S_ISDIR(sst.st_mode)) {
            if (::rename(source.constData(), target.constData()) == 0) return true;
            Fail(source, errno);
            return false;
        }
        const bool all = EachChild(source, target, [this](const Bytes &from, const Bytes &to, const struct stat &st) {
            return MoveHere(from, to, st);
        });
        if (all && !Result.Cancelled) ::rmdir(source.constData());
        return all && !Result.Cancelled;
    }

    // Runs the step for every entry of the source folder with its place in
    // the target; false when one failed or the transfer was cancelled.
    template <class TStep> bool EachChild(const Bytes &source, const Bytes &target, TStep step)
    {
        bool all = true;
        for (const Bytes &name : Entries(source, all)) {
            if (Result.Cancelled) return false;
            struct stat st {};
            const Bytes child = Join(source, name);
            if (!Exists(child, &st)) continue;
            all = step(child, Join(target, name), st) && all;
        }
        return all && !Result.Cancelled;
    }

    std::vector<Bytes> Entries(const Bytes &folder, bool &ok)
    {
        std::vector<Bytes> names;
        DIR *d = ::opendir(folder.constData());
        if (!d) {
            Fail(folder, errno);
            ok = false;
            return names;
        }
        while (const dirent *e = ::readdir(d)) {
            const Bytes name(e->d_name);
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(d);
        return names;
    }

    Bytes TempName(const Bytes &folder)
    {
        for (int n = 0; n < 1000; ++n) {
            const Bytes candidate = Join(folder, ".pv-transfer-" + Bytes::number(qint64(::getpid())) + '-' +
                                                     Bytes::number(++m_tempCounter));
            if (!Exists(candidate)) return candidate;
        }
        return {};
    }

    // Puts a finished temporary item at the target: a new name is never
    // overwritten; an existing one only after the user agreed.
    bool Place(const Bytes &temp, const Bytes &target, const Bytes &source)
    {
        if (RenameNoReplace(temp, target) == 0) return true;
        const int error = errno;
        if (error == EEXIST && MayReplace(target)) {
            struct stat tst {};
            if (Exists(target, &tst) && S_ISDIR(tst.st_mode)) {
                ::unlink(temp.constData());
                Fail(target, EISDIR);
                return false;
            }
            if (::rename(temp.constData(), target.constData()) == 0) return true;
            Fail(source, errno);
        } else if (error != EEXIST) {
            Fail(source, error);
        }
        ::unlink(temp.constData());
        return false;
    }

    // Syncs the folders that took the copies of a move; 0 or the errno of
    // the first failure. A file system that cannot sync a folder has nothing
    // more to do for it.
    int SyncFolders()
    {
        int error = 0;
        for (const Bytes &folder : m_syncFolders) {
            const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            int failure = fd < 0 ? errno : 0;
            if (fd >= 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) failure = errno;
            if (fd >= 0) ::close(fd);
            if (!error) error = failure;
        }
        m_syncFolders.clear();
        return error;
    }

    // A folder that took a copy of a move, to be synced before its sources go.
    void NoteSync(const Bytes &folder)
    {
        m_syncFolders.insert(folder);
    }

    // The bytes of a regular file into the new temp file; for a move, synced
    // before it is closed.
    bool CopyFileData(const Bytes &source, const Bytes &temp, const struct stat &sst, bool sync)
    {
        const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (in < 0) return false;
        const int out = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out < 0) {
            const int error = errno;
            ::close(in);
            errno = error;
            return false;
        }
        bool ok = true;
        char buffer[1 << 16];
        for (;;) {
            const ssize_t r = ::read(in, buffer, sizeof buffer);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) ok = false;
            if (r <= 0) break;
            for (ssize_t done = 0; done < r;) {
                const ssize_t w = ::write(out, buffer + done, size_t(r - done));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) {
                    ok = false;
                    break;
                }
                done += w;
            }
            if (!ok) break;
        }
        int error = errno;
        if (ok) {
            ::fchmod(out, sst.st_mode & 07777);
            const struct timespec times[2] = {sst.st_atim, sst.st_mtim};
            ::futimens(out, times);
            if (sync && ::fsync(out) != 0) {
                error = errno;
                ok = false;
            }
        }
        ::close(in);
        if (::close(out) != 0) ok = false;
        if (!ok) {
            ::unlink(temp.constData());
            errno = error ? error : EIO;
        }
        return ok;
    }

    // A copy of the item (for a move across volumes, what arrived is
    // remembered for RemoveArrived).
    bool Copy(const Bytes &source, const Bytes &target, const struct stat &sst, bool move)
    {
        if (S_ISDIR(sst.st_mode)) {
            struct stat tst {};
            // A new folder is open to the user while it is filled and takes
            // the source's mode afterwards (a read-only folder stays one).
            const bool made = !Exists(target, &tst);
            if (!made) {
                if (!MayReplace(target)) return false;
                if (!S_ISDIR(tst.st_mode)) {
                    Fail(target, ENOTDIR);
                    return false;
                }
            } else if (::mkdir(target.constData(), (sst.st_mode & 07777) | S_IRWXU) != 0) {
                Fail(source, errno);
                return false;
            }
            const bool all = EachChild(source, target, [this, move](const Bytes &from, const Bytes &to, const struct stat &st) {
                return Copy(from, to, st, move);
            });
            if (made) ::chmod(target.constData(), sst.st_mode & 07777);
            if (move) {
                // The folder holds its copies' names, its own name is in
                // the folder above.
                NoteSync(target);
                if (made) NoteSync(ParentOf(target));
            }
            if (all && move) m_arrivedFolders.push_back(source);
            return all && !Result.Cancelled;
        }
        const Bytes temp = TempName(ParentOf(target));
        bool made = false;
        if (temp.isEmpty()) errno = EEXIST;
        else if (S_ISLNK(sst.st_mode)) {
            Bytes to;
            const int failure = RealPaths::ReadLink(source, to);
            if (failure != 0) errno = failure;
            made = failure == 0 && ::symlink(to.constData(), temp.constData()) == 0;
        } else if (S_ISREG(sst.st_mode)) {
            made = CopyFileData(source, temp, sst, move);
        } else {
            errno = EOPNOTSUPP; // pipes and devices are not copied
        }
        if (!made) {
            Fail(source, errno);
            return false;
        }
        if (!Place(temp, target, source)) return false;
        if (move) {
            NoteSync(ParentOf(target));
            m_arrivedFiles.push_back(source);
        }
        return true;
    }

    uint32_t m_effect;
    const TAskReplace &m_ask;
    bool m_yesToAll = false;
    int m_tempCounter = 0;
    std::vector<Bytes> m_arrivedFiles, m_arrivedFolders;
    std::set<Bytes> m_syncFolders;
};
}

TResult Transfer(const QStringList &sources, const QString &folder, uint32_t effect, const TAskReplace &ask)
{
    TTransfer t(effect & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK), ask);
    if (effect != DROPEFFECT_COPY && effect != DROPEFFECT_MOVE && effect != DROPEFFECT_LINK) {
        t.Result.Cancelled = true;
        return t.Result;
    }
    t.Run(sources, NativeNames::Encode(folder));
    return t.Result;
}

bool SameVolume(const QString &path, const QString &folder)
{
    struct stat a {}, b {};
    return ::lstat(NativeNames::Encode(path).constData(), &a) == 0 && ::stat(NativeNames::Encode(folder).constData(), &b) == 0 &&
           a.st_dev == b.st_dev;
}

bool IsSelfOrBelow(const QString &folder, const QString &source)
{
    const Bytes src = NativeNames::Encode(source);
    struct stat st {};
    if (::lstat(src.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    const Bytes realSource = RealPaths::Real(src), realFolder = RealPaths::Real(NativeNames::Encode(folder));
    if (realSource.isEmpty() || realFolder.isEmpty()) return false;
    return realFolder == realSource || realFolder.startsWith(realSource == "/" ? realSource : realSource + '/');
}

uint32_t DropEffectFor(uint32_t allowed, uint32_t keyState, bool sameVolume)
{
    allowed &= DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    const bool ctrl = keyState & MK_CONTROL, shift = keyState & MK_SHIFT;
    if (ctrl || shift) {
        const uint32_t wanted = ctrl && shift ? DROPEFFECT_LINK : ctrl ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
        return allowed & wanted;
    }
    const uint32_t first = sameVolume ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    const uint32_t second = sameVolume ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    for (const uint32_t e : {first, second, DROPEFFECT_LINK})
        if (allowed & e) return e;
    return DROPEFFECT_NONE;
}

TReplaceAnswer AskReplace(const QString &target)
{
    const QString text = QStringLiteral("This folder already contains an item named \"%1\".\n\nDo you want to replace it?")
                             .arg(target.section(u'/', -1));
    switch (Prompts::MessageDlg(text, mtConfirmation, Btn(mbYes) | Btn(mbYesToAll) | Btn(mbNo) | Btn(mbCancel), mbNo)) {
    case mrYes: return raYes;
    case mrYesToAll:
    case mrAll: return raYesToAll;
    case mrNo: return raNo;
    default: return raCancel;
    }
}

void ReportFailures(const QString &what, const QStringList &failures)
{
    if (failures.isEmpty()) return;
    Prompts::MessageDlg(QStringLiteral("These items could not be %1 and were left where they are:\n\n%2")
                            .arg(what, failures.join(u'\n')),
                        mtError, Btn(mbOK));
}
}
