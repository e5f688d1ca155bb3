#pragma once
// The base of the kit's objects: change notification with update brackets,
// and a per-object lock for code that shares a bitmap across threads.
#include <functional>
#include <mutex>

class TThreadPersistent {
public:
    using TNotify = std::function<void(TThreadPersistent &sender)>;

    TThreadPersistent() = default;
    virtual ~TThreadPersistent() = default;
    TThreadPersistent(const TThreadPersistent &) = delete;
    TThreadPersistent &operator=(const TThreadPersistent &) = delete;

    // Between BeginUpdate and the matching EndUpdate, Changed fires nothing.
    void BeginUpdate() { ++m_updateCount; }
    // Raises the assertion "Unpaired TThreadPersistent.EndUpdate" without a
    // matching BeginUpdate.
    void EndUpdate();
    // Fires OnChange unless an update is in progress.
    virtual void Changed();

    // Lock counts the holders under the kit's global lock, then enters the
    // object's own (recursive) lock; Unlock undoes both.
    void Lock();
    void Unlock();
    int LockCount() const;
    int UpdateCount() const { return m_updateCount; }

    TNotify OnChange;

protected:
    // Runs change inside BeginUpdate / EndUpdate and, when it returns, calls
    // Changed once.
    template <typename F> void UpdateThenNotify(F change)
    {
        BeginUpdate();
        try {
            change();
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
        Changed();
    }

private:
    std::recursive_mutex m_lock;
    int m_lockCount = 0;
    int m_updateCount = 0;
};

// A two-dimensional map of some size.
class TCustomMap : public TThreadPersistent {
public:
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void SetWidth(int w) { SetSize(w, m_height); }
    void SetHeight(int h) { SetSize(m_width, h); }

    // Stores both; true when they changed.
    virtual bool SetSize(int w, int h);
    void Delete() { SetSize(0, 0); }
    bool Empty() const { return m_width == 0 || m_height == 0; }
    // Fires OnResize.
    virtual void Resized();

    TNotify OnResize;

protected:
    int m_width = 0;
    int m_height = 0;
};
