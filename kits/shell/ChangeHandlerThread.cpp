/*
 * Runs a worker thread that owns the table of folder watches. The caller opens notifier handles on
 * its own thread, hands them over through a mutex-guarded mailbox with a command code, signals the
 * command event, and waits a bounded time for the acknowledge event. Execute waits on the command
 * event and the notifier together. HandleCommand places pending handles in free slots and reports
 * the slots back. HandleChanges matches each change to slots by handle and filter and posts one
 * message per changed slot to the owner on the main thread. Stop sets the terminate code and
 * joins.
 */
#include "kits/shell/ChangeHandlerThread.h"

#include "platform/base/NativeNames.h"
#include "platform/ui/MainThread.h"

#include <set>

TChangeHandlerThread::TChangeHandlerThread(HWND owner, uint32_t message, bool suspended)
    : m_owner(owner), m_hasOwner(owner != nullptr), m_message(message)
{
    m_thread = std::thread([this] {
        // The thread does nothing until Resume, so a suspended watcher handles neither commands
        // nor changes.
        m_resume.Wait(-1);
        Execute();
    });
    if (!suspended) Resume();
}

void TChangeHandlerThread::Resume() { m_resume.Set(); }

void TChangeHandlerThread::Stop()
{
    if (!m_thread.joinable()) return;
    // The code is stored before the event is set, so the thread sees it when it wakes.
    m_commandCode = cmdTerminate;
    m_command.Set();
    Resume();
    m_thread.join(); // terminate always reaches the wait
}

TChangeHandlerThread::~TChangeHandlerThread()
{
    Stop();
    for (TSlot &s : m_slots)
        if (s.Handle >= 0) m_notifier.Close(s.Handle);
    for (int pending : m_pending)
        if (pending >= 0) m_notifier.Close(pending);
}

bool TChangeHandlerThread::AddWatch(const QString &path, uint32_t filter, int &slot, bool)
{
    // A single-path AddWatches; its one result is the slot or -1.
    const int taken = AddWatches({path}, filter).front();
    if (taken == -1) return false;
    slot = taken;
    return true;
}

std::vector<int> TChangeHandlerThread::AddWatches(const QStringList &paths, uint32_t filter)
{
    std::vector<int> handles;
    bool any = false;
    for (const QString &path : paths) {
        // Handles are opened here on the caller's thread; the worker only places them in slots.
        handles.push_back(path.isEmpty() ? -1 : m_notifier.Add(NativeNames::Encode(path), filter));
        any = any || handles.back() >= 0;
    }
    // If nothing could be watched, no command is sent and there is no wait.
    if (!any) return std::vector<int>(size_t(paths.size()), -1);
    {
        std::lock_guard guard(m_mailbox);
        // Handles an earlier, unacknowledged add left behind are not taken any more.
        for (int stale : m_pending)
            if (stale >= 0) m_notifier.Close(stale);
        // The list keeps its -1 entries, so results line up with paths by position.
        m_pending = std::move(handles);
        m_pendingFilter = filter;
        m_resultSlots.clear();
    }
    m_commandCode = cmdAdd;
    // Reset before the command, so an acknowledgement left over from an earlier command that timed
    // out is not mistaken for this one.
    m_acknowledge.Reset();
    m_command.Set();
    const bool acknowledged = m_acknowledge.Wait(m_ackMs);
    std::lock_guard guard(m_mailbox);
    // A late or partial answer counts as a refusal of every path. Any handles still pending are
    // closed by the next add or by the destructor.
    if (!acknowledged || m_resultSlots.size() != size_t(paths.size())) return std::vector<int>(size_t(paths.size()), -1);
    return m_resultSlots;
}

void TChangeHandlerThread::CloseAllWatches()
{
    m_commandCode = cmdCloseAll;
    m_acknowledge.Reset();
    m_command.Set();
    m_acknowledge.Wait(m_ackMs);
}

void TChangeHandlerThread::CloseSlot(int slot)
{
    if (slot < 0 || slot >= kSlots || m_slots[size_t(slot)].Handle < 0) return;
    m_notifier.Close(m_slots[size_t(slot)].Handle);
    m_slots[size_t(slot)] = TSlot();
}

void TChangeHandlerThread::HandleCommand()
{
    switch (m_commandCode.load()) {
    case cmdAdd: {
        std::lock_guard guard(m_mailbox);
        m_resultSlots.clear();
        // One scan over the table per command: with slots 0 and 2 taken and handles [5, -1, 7],
        // the results are [1, -1, 3].
        int free = 0;
        for (const int handle : m_pending) {
            int slot = -1;
            if (handle >= 0) {
                while (free < kSlots && m_slots[size_t(free)].Handle >= 0) ++free;
                if (free < kSlots) {
                    m_slots[size_t(free)] = TSlot{handle, m_pendingFilter};
                    slot = free;
                } else {
                    // Table full: the handle is closed here and its path gets -1.
                    m_notifier.Close(handle);
                }
            }
            m_resultSlots.push_back(slot);
        }
        m_pending.clear();
        break;
    }
    case cmdCloseSlot: CloseSlot(m_slotToClose); break;
    case cmdCloseAll:
        for (int i = 0; i < kSlots; ++i) CloseSlot(i);
        break;
    default: break;
    }
    // Every command is acknowledged, including one with an unknown code.
    m_acknowledge.Set();
}

void TChangeHandlerThread::HandleChanges()
{
    std::set<int> changed, ended;
    for (const TChangeNotifier::TChange &c : m_notifier.Read()) {
        for (int i = 0; i < kSlots; ++i) {
            const TSlot &s = m_slots[size_t(i)];
            // An overflow change has no single handle and applies to every slot in use.
            if (s.Handle < 0 || (!c.Overflow && c.Handle != s.Handle)) continue;
            if (c.Ends) ended.insert(i);
            else if (TChangeNotifier::Matches(c, s.Filter)) changed.insert(i);
        }
    }
    // One message per changed slot and wake-up; a watch whose folder went
    // away ends without one.
    for (int slot : ended) {
        // A slot whose folder ended gets no change message in the same wake-up.
        changed.erase(slot);
        CloseSlot(slot);
    }
    if (!m_hasOwner) return;
    for (int slot : changed) {
        // The owner is a QPointer copied into the task and checked on the main thread, so a window
        // destroyed before the task runs gets nothing.
        MainThread::Post([owner = m_owner, message = m_message, slot] {
            if (owner) Messages::SendMessage(owner, message, slot, 0);
        });
    }
}

void TChangeHandlerThread::Execute()
{
    for (;;) {
        // Index 0 is the command event and index 1 is the notifier.
        int ready = ChangeNotification::WaitAny({m_command.Fd(), m_notifier.Fd()});
        // A wait that fails waits on the command event alone, so the thread
        // never spins and still hears its commands.
        if (ready < 0) ready = ChangeNotification::WaitAny({m_command.Fd()});
        if (ready == 0) {
            // Reset before handling, so a command set while this one runs wakes the loop again.
            m_command.Reset();
            if (m_commandCode == cmdTerminate) return;
            HandleCommand();
        } else if (ready == 1) {
            HandleChanges();
        }
    }
}
