/*
 * Watches folders through one inotify descriptor and provides a wake-up event on an eventfd. Add
 * and Close keep a count per watch descriptor under m_lock. Read drains the queued events into
 * TChange records and drops the counts of watches the kernel ended. Matches then checks each
 * record against a handle's filter. A process-wide counter goes up and down with every descriptor
 * and every handle count.
 */
#include "platform/system/ChangeNotifier.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
// Each inotify instance, each eventfd and each handle count adds one; OpenDescriptors reports the
// total.
std::atomic<int> g_open{0};

constexpr uint32_t kNameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// These events mean the watch itself is over; they set TChange::Ends.
constexpr uint32_t kEndEvents = IN_IGNORED | IN_DELETE_SELF | IN_UNMOUNT | IN_MOVE_SELF;
}

TChangeNotifier::TChangeNotifier() : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_fd >= 0) ++g_open;
}

TChangeNotifier::~TChangeNotifier()
{
    std::lock_guard guard(m_lock);
    // Counts still held are given back here, so handles that were never closed do not stay
    // counted; closing the descriptor ends their watches.
    for (const auto &[handle, count] : m_counts) g_open -= count;
    m_counts.clear();
    if (m_fd >= 0) {
        ::close(m_fd);
        --g_open;
    }
}

int TChangeNotifier::Add(const QByteArray &folder, uint32_t filter)
{
    constexpr uint32_t known = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE;
    // A filter with none of the three known bits asks for nothing and gets -1, as does a notifier
    // whose descriptor failed to open.
    if (m_fd < 0 || folder.isEmpty() || !(filter & known)) return -1;
    std::lock_guard guard(m_lock);
    // A time set alone changes the file's metadata only.
    const uint32_t written = filter & FILE_NOTIFY_CHANGE_LAST_WRITE ? IN_CLOSE_WRITE | IN_ATTRIB : 0;
    // The kernel returns the same descriptor for a folder this instance already watches, so in
    // that case the existing count goes up.
    const int wd =
        ::inotify_add_watch(m_fd, folder.constData(), kNameEvents | written | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    if (wd < 0) return -1;
    ++m_counts[wd];
    ++g_open;
    return wd;
}

void TChangeNotifier::Close(int handle)
{
    std::lock_guard guard(m_lock);
    const auto it = m_counts.find(handle);
    if (it == m_counts.end()) return;
    // Each closed count lowers the process total; the kernel watch is removed only with the last
    // count.
    --g_open;
    if (--it->second > 0) return;
    m_counts.erase(it);
    ::inotify_rm_watch(m_fd, handle); // fails harmlessly when the watch already ended
}

std::vector<TChangeNotifier::TChange> TChangeNotifier::Read()
{
    std::vector<TChange> out;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        // The descriptor is non-blocking, so reading stops once the queue is empty (EAGAIN) or on
        // any other error; only interrupted reads are retried.
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Each record is the fixed header followed by len bytes of name, so the next record starts
        // header plus len bytes further on.
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(buffer + at);
            TChange c;
            c.Handle = e->wd;
            c.Mask = e->mask;
            c.Folder = e->mask & IN_ISDIR;
            c.Overflow = e->mask & IN_Q_OVERFLOW;
            c.Ends = e->mask & kEndEvents;
            // The name is padded with NULs to the event's length.
            if (e->len > 0) c.Name = QByteArray(e->name, qsizetype(::strnlen(e->name, e->len)));
            // The system dropped the watch: a later Close must not remove
            // another watch that takes its number.
            if (e->mask & IN_IGNORED) Forget(e->wd);
            out.push_back(c);
            at += ssize_t(sizeof(inotify_event)) + e->len;
        }
    }
    return out;
}

void TChangeNotifier::Forget(int handle)
{
    std::lock_guard guard(m_lock);
    const auto it = m_counts.find(handle);
    if (it == m_counts.end()) return;
    // Drops every count of the handle at once, because the kernel watch is gone for all of them.
    g_open -= it->second;
    m_counts.erase(it);
}

bool TChangeNotifier::Pending() const
{
    if (m_fd < 0) return false;
    // A zero timeout only looks at the queue; nothing is read.
    pollfd p{m_fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

bool TChangeNotifier::Matches(const TChange &change, uint32_t filter)
{
    // An overflow may hide any kind of change, so every filter takes it.
    if (change.Overflow) return true;
    // Writes and time changes count only for files, and only under the last-write filter.
    if (change.Mask & (IN_CLOSE_WRITE | IN_ATTRIB)) return !change.Folder && (filter & FILE_NOTIFY_CHANGE_LAST_WRITE);
    if (!(change.Mask & kNameEvents)) return false;
    // For example, IN_CREATE with IN_ISDIR matches FILE_NOTIFY_CHANGE_DIR_NAME but not
    // FILE_NOTIFY_CHANGE_FILE_NAME alone.
    return filter & (change.Folder ? FILE_NOTIFY_CHANGE_DIR_NAME : FILE_NOTIFY_CHANGE_FILE_NAME);
}

TAutoResetEvent::TAutoResetEvent() : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (m_fd >= 0) ++g_open;
}

TAutoResetEvent::~TAutoResetEvent()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        --g_open;
    }
}

void TAutoResetEvent::Set()
{
    // Adds one to the eventfd counter; several Sets before a wait still give only one wake.
    const uint64_t one = 1;
    while (::write(m_fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void TAutoResetEvent::Reset()
{
    // A read returns the whole counter and zeroes it; when nothing is set, it fails at once
    // because the descriptor is non-blocking.
    uint64_t value = 0;
    while (::read(m_fd, &value, sizeof value) < 0 && errno == EINTR) {
    }
}

bool TAutoResetEvent::Wait(int ms)
{
    pollfd p{m_fd, POLLIN, 0};
    for (;;) {
        const int r = ::poll(&p, 1, ms);
        if (r < 0 && errno == EINTR) continue; // a resumed wait may run longer than asked; never shorter
        if (r <= 0) return false;
        uint64_t value = 0;
        // Reading zeroes the counter, which is what resets the event; if another reader took it
        // first (EAGAIN), the wait starts over.
        if (::read(m_fd, &value, sizeof value) == sizeof value) return true;
        if (errno != EAGAIN && errno != EINTR) return false;
    }
}

int ChangeNotification::WaitAny(const std::vector<int> &fds)
{
    std::vector<pollfd> p;
    for (int fd : fds) p.push_back(pollfd{fd, POLLIN, 0});
    for (;;) {
        // There is no timeout, and the ready descriptor is not read here, so its owner must
        // consume it or the next WaitAny returns at once.
        const int r = ::poll(p.data(), nfds_t(p.size()), -1);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        // When several descriptors are ready, the lowest index wins; errors and hang-ups count as
        // ready.
        for (size_t i = 0; i < p.size(); ++i)
            if (p[i].revents & (POLLIN | POLLERR | POLLHUP)) return int(i);
    }
}

int ChangeNotification::OpenDescriptors() { return g_open.load(); }
