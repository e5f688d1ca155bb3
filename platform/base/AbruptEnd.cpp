#include "platform/base/AbruptEnd.h"

#include "platform/base/NativeNames.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kAbruptSlots = 8;

// A slot is free, being filled or emptied by its owner, or ready for Now().
enum TAbruptSlotState : int { kFree, kBusy, kReady };

struct TAbruptChildSlot {
    std::atomic<int> State{kFree};
    int Pidfd = -1;
};

struct TAbruptFolderSlot {
    std::atomic<int> State{kFree};
    char Path[PATH_MAX] = {};
};

// Plain arrays of trivially destroyed slots: a signal may come while the
// static objects end.
TAbruptChildSlot g_abruptChildren[kAbruptSlots];
TAbruptFolderSlot g_abruptFolders[kAbruptSlots];

template <typename Slot>
int TakeAbruptSlot(Slot (&table)[kAbruptSlots])
{
    for (int i = 0; i < kAbruptSlots; ++i) {
        int expected = kFree;
        if (table[i].State.compare_exchange_strong(expected, kBusy)) return i;
    }
    return -1;
}

bool IsDotEntry(const char *name) { return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2])); }

// Removes name in the folder parent, a folder with all it holds, without
// following a link. Only system calls, on buffers of the stack.
void RemoveTreeAtOnce(int parent, const char *name, int depth)
{
    if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT) return;
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return;
    if (depth < 32) {
        // Entries removed while the folder is read may hide others from that
        // reading: it is read again from its start until it holds nothing
        // more that goes.
        for (int pass = 0; pass < 16; ++pass) {
            bool found = false;
            ::lseek(folder, 0, SEEK_SET);
            alignas(dirent64) char buffer[4096];
            ssize_t n;
            while ((n = ::getdents64(folder, buffer, sizeof buffer)) > 0) {
                for (ssize_t at = 0; at < n;) {
                    const auto *entry = reinterpret_cast<const dirent64 *>(buffer + at);
                    at += entry->d_reclen;
                    if (IsDotEntry(entry->d_name)) continue;
                    found = true;
                    RemoveTreeAtOnce(folder, entry->d_name, depth + 1);
                }
            }
            if (!found) break;
        }
    }
    ::close(folder);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

}

namespace AbruptEnd {

TChild::TChild(pid_t pid)
{
    m_pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (m_pidfd < 0) return;
    m_slot = TakeAbruptSlot(g_abruptChildren);
    if (m_slot < 0) return;
    g_abruptChildren[m_slot].Pidfd = m_pidfd;
    g_abruptChildren[m_slot].State.store(kReady);
}

TChild::~TChild()
{
    if (m_slot >= 0) {
        g_abruptChildren[m_slot].State.store(kBusy);
        g_abruptChildren[m_slot].Pidfd = -1;
        g_abruptChildren[m_slot].State.store(kFree);
    }
    if (m_pidfd >= 0) ::close(m_pidfd);
}

TFolder::TFolder(const QString &path)
{
    const QByteArray bytes = NativeNames::Encode(path);
    if (bytes.isEmpty() || bytes.size() >= PATH_MAX) return;
    m_slot = TakeAbruptSlot(g_abruptFolders);
    if (m_slot < 0) return;
    std::memcpy(g_abruptFolders[m_slot].Path, bytes.constData(), size_t(bytes.size()) + 1);
    g_abruptFolders[m_slot].State.store(kReady);
}

TFolder::~TFolder()
{
    if (m_slot < 0) return;
    g_abruptFolders[m_slot].State.store(kBusy);
    g_abruptFolders[m_slot].Path[0] = 0;
    g_abruptFolders[m_slot].State.store(kFree);
}

void Now()
{
    const int saved = errno;
    for (TAbruptChildSlot &slot : g_abruptChildren)
        if (slot.State.load() == kReady) ::syscall(SYS_pidfd_send_signal, slot.Pidfd, SIGTERM, nullptr, 0);
    for (TAbruptFolderSlot &slot : g_abruptFolders)
        if (slot.State.load() == kReady) RemoveTreeAtOnce(AT_FDCWD, slot.Path, 0);
    errno = saved;
}

}
