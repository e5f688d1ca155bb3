/*
 * Implements the update bracket, the change and resize notifications, and the per-object lock,
 * whose holder count is kept under one process-wide mutex.
 */
#include "kits/bitmap32/ThreadPersistent.h"

#include "platform/base/Exceptions.h"

namespace {
std::mutex &GlobalLock()
{
    static std::mutex lock;
    return lock;
}
}

void TThreadPersistent::EndUpdate()
{
    PV_ASSERT_MSG(m_updateCount > 0, QStringLiteral("Unpaired TThreadPersistent.EndUpdate"), "kits\\bitmap32\\ThreadPersistent",
                  __LINE__);
    --m_updateCount;
}

void TThreadPersistent::Changed()
{
    if (m_updateCount == 0 && OnChange) OnChange(*this);
}

void TThreadPersistent::Lock()
{
    {
        std::lock_guard<std::mutex> guard(GlobalLock());
        // Counted before the object's own lock is taken, so LockCount also includes threads still
        // waiting for it.
        ++m_lockCount;
    }
    m_lock.lock();
}

void TThreadPersistent::Unlock()
{
    m_lock.unlock();
    std::lock_guard<std::mutex> guard(GlobalLock());
    --m_lockCount;
}

int TThreadPersistent::LockCount() const
{
    std::lock_guard<std::mutex> guard(GlobalLock());
    return m_lockCount;
}

bool TCustomMap::SetSize(int w, int h)
{
    // Reports the change but does not notify; Resized is a separate call.
    if (w == m_width && h == m_height) return false;
    m_width = w;
    m_height = h;
    return true;
}

void TCustomMap::Resized()
{
    if (OnResize) OnResize(*this);
}
