#pragma once
// The shell kit's watcher thread: waits on up to 63 folder watches and a
// command event, and tells its control's window (message and slot, on the
// user-interface thread) when a watched folder changed. The control adds
// and closes watches through a one-command mailbox that the thread
// acknowledges; the slot number is the only identity of a watch.
#include "platform/base/ProgramEnd.h"
#include "platform/system/ChangeNotifier.h"
#include "platform/ui/Messages.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class TChangeHandlerThread {
public:
    static constexpr int kSlots = 63;
    static constexpr int kAcknowledgeMs = 2000;

    // Running when made, unless suspended (tests), then until Resume.
    TChangeHandlerThread(HWND owner, uint32_t message, bool suspended = false);
    // Stops the thread (waiting for it however long it takes, so nothing is
    // freed under it) and closes every handle it still holds, a handle
    // handed over but not taken included.
    ~TChangeHandlerThread();
    TChangeHandlerThread(const TChangeHandlerThread &) = delete;
    TChangeHandlerThread &operator=(const TChangeHandlerThread &) = delete;

    void Resume();
    // Watches a folder for the filter (FILE_NOTIFY_CHANGE_*): true and the
    // slot it took; false for an empty path, a folder that cannot be
    // watched, a full table, or no acknowledgement in time (slot unwritten).
    // Subfolders are not watched: the flag has no counterpart here.
    bool AddWatch(const QString &path, uint32_t filter, int &slot, bool watchSubtree = false);
    // AddWatch for each folder in one command, so many folders cost one wait
    // for the thread: the slot each took, -1 for each refused (all of them
    // when no acknowledgement came in time).
    std::vector<int> AddWatches(const QStringList &paths, uint32_t filter);
    void CloseAllWatches();
    // How long a command waits for the thread (tests shorten it).
    void SetAcknowledgeTimeout(int ms) { m_ackMs = ms; }

private:
    enum TCommand : uint8_t { cmdAdd = 0, cmdCloseSlot = 1, cmdCloseAll = 2, cmdTerminate = 3 };
    void Execute();
    void HandleCommand();
    void HandleChanges();
    void CloseSlot(int slot);
    // Ends the thread; nothing more once it ended.
    void Stop();

    TChangeNotifier m_notifier;
    TAutoResetEvent m_command, m_acknowledge, m_resume;
    // The handles handed over (-1 where a folder could not be watched) and
    // the slots the thread gave them, in their order.
    std::mutex m_mailbox;
    std::vector<int> m_pending, m_resultSlots;
    uint32_t m_pendingFilter = 0;
    std::atomic<int> m_slotToClose{-1};
    std::atomic<uint8_t> m_commandCode{cmdAdd};
    QPointer<QWidget> m_owner;
    bool m_hasOwner;
    uint32_t m_message;
    int m_ackMs = kAcknowledgeMs;
    // Only the thread touches the table while it runs.
    struct TSlot {
        int Handle = -1;
        uint32_t Filter = 0;
    };
    std::array<TSlot, kSlots> m_slots;
    std::thread m_thread;
    // The thread ends before anything program-wide, on every way out.
    ProgramEnd::TWorkerStop m_end{[this] { Stop(); }};
};
