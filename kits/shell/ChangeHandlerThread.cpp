#include "kits/shell/ChangeHandlerThread.h"

#include "platform/base/NativeNames.h"
#include "platform/ui/MainThread.h"

#include <set>

TChangeHandlerThread::TChangeHandlerThread(HWND owner, uint32_t message, bool suspended)
    : m_owner(owner), m_hasOwner(owner != nullptr), m_message(message)
{
    m_thread = std::thread([this] {
        m_resume.Wait(-1);
        Execute();
    });
    if (!suspended) Resume();
}

void TChangeHandlerThread::Resume() { m_resume.Set(); }

TChangeHandlerThread::~TChangeHandlerThread()
{
    m_commandCode = cmdTerminate;
    m_command.Set();
    Resume();
    m_thread.join(); // terminate always reaches the wait
    for (TSlot &s : m_slots)
        if (s.Handle >= 0) m_notifier.Close(s.Handle);
    if (const int pending = m_pending.exchange(-1); pending >= 0) m_notifier.Close(pending);
}

bool TChangeHandlerThread::AddWatch(const QString &path, uint32_t filter, int &slot, bool)
{
    if (path.isEmpty()) return false;
    const int handle = m_notifier.Add(NativeNames::Encode(path), filter);
    if (handle < 0) return false;
    // A handle an earlier, unacknowledged add left behind is not taken any more.
    if (const int stale = m_pending.exchange(-1); stale >= 0) m_notifier.Close(stale);
    m_pendingFilter = filter;
    m_pending = handle;
    m_commandCode = cmdAdd;
    m_acknowledge.Reset();
    m_command.Set();
    if (!m_acknowledge.Wait(m_ackMs)) return false;
    slot = m_resultSlot;
    return slot != -1;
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
        const int handle = m_pending.exchange(-1);
        m_resultSlot = -1;
        if (handle < 0) break;
        for (int i = 0; i < kSlots; ++i) {
            if (m_slots[size_t(i)].Handle >= 0) continue;
            m_slots[size_t(i)] = TSlot{handle, m_pendingFilter};
            m_resultSlot = i;
            break;
        }
        if (m_resultSlot == -1) m_notifier.Close(handle);
        break;
    }
    case cmdCloseSlot: CloseSlot(m_slotToClose); break;
    case cmdCloseAll:
        for (int i = 0; i < kSlots; ++i) CloseSlot(i);
        break;
    default: break;
    }
    m_acknowledge.Set();
}

void TChangeHandlerThread::HandleChanges()
{
    std::set<int> changed, ended;
    for (const TChangeNotifier::TChange &c : m_notifier.Read()) {
        for (int i = 0; i < kSlots; ++i) {
            const TSlot &s = m_slots[size_t(i)];
            if (s.Handle < 0 || (!c.Overflow && c.Handle != s.Handle)) continue;
            if (c.Ends) ended.insert(i);
            else if (TChangeNotifier::Matches(c, s.Filter)) changed.insert(i);
        }
    }
    // One message per changed slot and wake-up; a watch whose folder went
    // away ends without one.
    for (int slot : ended) {
        changed.erase(slot);
        CloseSlot(slot);
    }
    if (!m_hasOwner) return;
    for (int slot : changed) {
        MainThread::Post([owner = m_owner, message = m_message, slot] {
            if (owner) Messages::SendMessage(owner, message, slot, 0);
        });
    }
}

void TChangeHandlerThread::Execute()
{
    for (;;) {
        int ready = ChangeNotification::WaitAny({m_command.Fd(), m_notifier.Fd()});
        // A wait that fails waits on the command event alone, so the thread
        // never spins and still hears its commands.
        if (ready < 0) ready = ChangeNotification::WaitAny({m_command.Fd()});
        if (ready == 0) {
            m_command.Reset();
            if (m_commandCode == cmdTerminate) return;
            HandleCommand();
        } else if (ready == 1) {
            HandleChanges();
        }
    }
}
