#pragma once
// The shell kit's subfolder thread: answers, off the user-interface thread,
// whether folders hold subfolders (their expand arrow), since finding out
// reads a folder's whole listing when it has none. Each question carries an
// id; answers wait in order, and the first one waiting sends the owner the
// message on the user-interface thread (after the owner's end, nothing), so
// a burst of answers costs the owner one wake-up; it takes them in slices.
// The thread starts with the first question and asks the namespace the
// question came with, through folder objects of its own.
#include "platform/base/ProgramEnd.h"
#include "platform/system/ShellFolder.h"
#include "platform/system/ShellNamespace.h"
#include "platform/ui/Messages.h"

#include <QPointer>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

class TSkSubfolderProbe {
public:
    TSkSubfolderProbe(HWND owner, uint32_t message);
    // Drops the questions not yet asked and waits for the one being asked
    // (however long it takes: nothing is freed under it).
    ~TSkSubfolderProbe();
    TSkSubfolderProbe(const TSkSubfolderProbe &) = delete;
    TSkSubfolderProbe &operator=(const TSkSubfolderProbe &) = delete;

    // Whether the folder of an absolute list holds subfolders; a folder the
    // namespace cannot answer for has none.
    void Ask(uint64_t id, const TItemIdList &absolute, IShellNamespace &ns);
    void DropQueued();
    // Hands the waiting answers to use, in the order they came, for about
    // sliceMs; true when answers still wait (the owner takes them later: no
    // new message comes for them).
    bool Take(int64_t sliceMs, const std::function<void(uint64_t id, bool hasSubfolders)> &use);

private:
    // The thread's niceness above the program's own.
    static constexpr int kNice = 5;
    struct TQuestion {
        uint64_t Id;
        TItemIdList Absolute;
        IShellNamespace *Ns;
    };
    void Run();
    // Ends the thread: the questions not asked yet go, the one it is at ends.
    void Stop();

    QPointer<QWidget> m_owner;
    uint32_t m_message;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<TQuestion> m_queue;
    std::deque<std::pair<uint64_t, bool>> m_answers;
    // The owner was sent the message and has not found the answers empty since.
    bool m_woken = false;
    bool m_quit = false;
    std::thread m_thread;
    // The thread ends before anything program-wide, on every way out.
    ProgramEnd::TWorkerStop m_end{[this] { Stop(); }};
};
