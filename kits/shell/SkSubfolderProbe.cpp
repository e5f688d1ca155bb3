/*
 * Answers, on one background thread, whether shell items hold subfolders, and wakes the owner once
 * for each burst of answers. Ask queues a question under m_lock and starts the thread with the
 * first one. Run takes questions in order, binds their parent folder only when it differs from the
 * last one, and appends (id, has) pairs to m_answers. Take drains those pairs on the owner's side
 * within a time slice, and clears m_woken once it finds them empty so that the next answer posts
 * again. Stop sets m_quit, drops the queue and joins the thread.
 */
#include "kits/shell/SkSubfolderProbe.h"

#include "platform/base/ThreadPriority.h"
#include "platform/ui/MainThread.h"

#include <QElapsedTimer>

TSkSubfolderProbe::TSkSubfolderProbe(HWND owner, uint32_t message) : m_owner(owner), m_message(message) {}

TSkSubfolderProbe::~TSkSubfolderProbe() { Stop(); }

void TSkSubfolderProbe::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // m_quit is set under the lock the wait predicate reads it under, so a waiting thread
        // cannot miss it; clearing the queue means only the question in hand is finished.
        m_quit = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    // Stop runs from the destructor and from m_end; after the first join the thread is no longer
    // joinable, so a second call only sets the flag.
    if (m_thread.joinable()) m_thread.join();
}

void TSkSubfolderProbe::Ask(uint64_t id, const TItemIdList &absolute, IShellNamespace &ns)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_queue.push_back({id, absolute, &ns});
        // Starting the thread under the lock keeps two simultaneous first questions from both
        // starting one; the thread uses this, which Stop's join keeps alive until it ends.
        if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_one();
}

void TSkSubfolderProbe::DropQueued()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Only questions not yet taken go: the one being asked still adds its answer, and answers
    // already waiting stay.
    m_queue.clear();
}

bool TSkSubfolderProbe::Take(int64_t sliceMs, const std::function<void(uint64_t, bool)> &use)
{
    QElapsedTimer slice;
    slice.start();
    for (;;) {
        std::pair<uint64_t, bool> answer;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_answers.empty()) {
                // Reset under the same lock Run sets it under: an answer added after this finds
                // m_woken false and posts a new message. Returning true below leaves m_woken set,
                // so the owner must call Take again on its own.
                m_woken = false;
                return false;
            }
            answer = m_answers.front();
            m_answers.pop_front();
        }
        // Called outside the lock, so the thread keeps appending and use may call Ask.
        use(answer.first, answer.second);
        // Checked after each answer, so every call hands over at least one answer even with
        // sliceMs 0.
        if (slice.elapsed() >= sliceMs) return true;
    }
}

void TSkSubfolderProbe::Run()
{
    // Below the user-interface thread: on a busy machine input and painting
    // come first, the arrows settle a little later.
    ThreadPriority::LowerCurrent(kNice);
    // The questions of one fill share their parent: its folder is bound once
    // (and finds its volume once) while they come one after another.
    IShellNamespace *ns = nullptr;
    TItemIdList parentList;
    PShellFolder parent;
    for (;;) {
        TQuestion question;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            // The bound parent is released whenever the queue runs dry, so no folder is held while
            // idle; the next question binds again.
            if (m_queue.empty()) parent.reset();
            m_wake.wait(guard, [this] { return m_quit || !m_queue.empty(); });
            if (m_quit) return;
            question = std::move(m_queue.front());
            m_queue.pop_front();
        }
        bool has = false;
        // A nil or empty list (the desktop itself) is answered false without asking the namespace.
        if (!question.Absolute.IsNil() && !question.Absolute.IsEmpty()) {
            const TItemIdList list = question.Absolute.ParentList();
            // Questions for x and y in the same folder bind that folder once; a failed bind leaves
            // parent null, so the next question binds again even for the same list.
            if (!parent || ns != question.Ns || list != parentList) {
                ns = question.Ns;
                parentList = list;
                parent = ns->Desktop();
                PShellFolder bound;
                if (parent && !list.IsEmpty()) parent = SUCCEEDED(parent->BindToObject(list, bound)) ? bound : nullptr;
            }
            // The attributes are in and out: the requested bits go in, the set ones come back.
            uint32_t attributes = SFGAO_HASSUBFOLDER;
            has = parent && SUCCEEDED(parent->GetAttributesOf({question.Absolute.Last()}, attributes)) &&
                  (attributes & SFGAO_HASSUBFOLDER);
        }
        bool wake;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_answers.emplace_back(question.Id, has);
            // Only the first answer after the owner emptied the queue posts; later ones ride on
            // the same wake-up.
            wake = !std::exchange(m_woken, true);
        }
        // The owner pointer is copied into the posted call; being a QPointer, it tests false once
        // the owner is destroyed, and nothing is sent.
        if (wake) MainThread::Post([owner = m_owner, message = m_message] {
            if (owner) Messages::SendMessage(owner, message);
        });
    }
}
