#pragma once
// The shell kit's subfolder thread: answers, off the user-interface thread,
// whether folders hold subfolders (their expand arrow), since finding out
// reads a folder's whole listing when it has none. Each question carries an
// id; the answer goes to the owner as a message on the user-interface thread
// (wParam = the id, lParam = 1 with subfolders), after the owner's end to
// nobody. The thread starts with the first question and asks the namespace
// the question came with, through folder objects of its own.
#include "platform/system/ShellFolder.h"
#include "platform/system/ShellNamespace.h"
#include "platform/ui/Messages.h"

#include <QPointer>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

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

private:
    struct TQuestion {
        uint64_t Id;
        TItemIdList Absolute;
        IShellNamespace *Ns;
    };
    void Run();

    QPointer<QWidget> m_owner;
    uint32_t m_message;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<TQuestion> m_queue;
    bool m_quit = false;
    std::thread m_thread;
};
