#pragma once
// Folder change notification over inotify, in place of the system's change
// handles. One TChangeNotifier (an inotify instance) serves one watching
// thread; a handle is a watch descriptor of it. Watching the same folder
// twice gives the same handle, counted, so closing one of them leaves the
// other watching. Any thread may add and close handles.
//
// TAutoResetEvent is the command and acknowledgement event of such a
// thread; WaitAny is its wait (interrupted waits are resumed).
#include <QByteArray>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

// What a handle reports (the shell's filter bits).
constexpr uint32_t FILE_NOTIFY_CHANGE_FILE_NAME = 0x1; // files made, deleted, moved
constexpr uint32_t FILE_NOTIFY_CHANGE_DIR_NAME = 0x2;  // folders made, deleted, moved
// Files written (reported when closed) or given another time (a time set
// alone, as the system's last-write filter reports it too).
constexpr uint32_t FILE_NOTIFY_CHANGE_LAST_WRITE = 0x10;

class TChangeNotifier {
public:
    TChangeNotifier();
    ~TChangeNotifier();
    TChangeNotifier(const TChangeNotifier &) = delete;
    TChangeNotifier &operator=(const TChangeNotifier &) = delete;

    bool IsValid() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    // A handle watching the folder (not its subfolders) for the filter's
    // changes; -1 when the folder cannot be watched.
    int Add(const QByteArray &folder, uint32_t filter);
    // Gives one count of a handle back; the watch ends with the last.
    void Close(int handle);

    struct TChange {
        int Handle = -1;   // -1 with Overflow
        bool Folder = false;
        bool Ends = false; // the watch is gone (folder deleted, unmounted)
        bool Overflow = false;
        uint32_t Mask = 0;
        // The entry's name in the handle's folder, as the file system spells
        // it; empty for a change of the folder itself.
        QByteArray Name;
    };
    // The changes waiting to be read (none when nothing waits). A handle
    // whose watch ended (its folder deleted, unmounted) is closed by it.
    std::vector<TChange> Read();
    // Whether changes wait to be read.
    bool Pending() const;
    // Whether a change concerns a handle added with the filter.
    static bool Matches(const TChange &change, uint32_t filter);

private:
    void Forget(int handle);

    int m_fd = -1;
    std::mutex m_lock;
    std::unordered_map<int, int> m_counts; // handle -> count
};

class TAutoResetEvent {
public:
    TAutoResetEvent();
    ~TAutoResetEvent();
    TAutoResetEvent(const TAutoResetEvent &) = delete;
    TAutoResetEvent &operator=(const TAutoResetEvent &) = delete;
    void Set();
    void Reset();
    // True when the event was set within the time (-1: no limit); the wait
    // resets it.
    bool Wait(int ms);
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
};

namespace ChangeNotification {
// Waits until one of the descriptors is readable (no limit); the index of
// the first readable one, or -1 (with errno) when the wait failed.
int WaitAny(const std::vector<int> &fds);
// Handles, inotify instances and events open in the process: what leaks
// when an owner forgets one.
int OpenDescriptors();
}
