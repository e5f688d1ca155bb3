#include "kits/shell/SkSubfolderProbe.h"

#include "platform/ui/MainThread.h"

TSkSubfolderProbe::TSkSubfolderProbe(HWND owner, uint32_t message) : m_owner(owner), m_message(message) {}

TSkSubfolderProbe::~TSkSubfolderProbe()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_quit = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void TSkSubfolderProbe::Ask(uint64_t id, const TItemIdList &absolute, IShellNamespace &ns)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_queue.push_back({id, absolute, &ns});
        if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_one();
}

void TSkSubfolderProbe::DropQueued()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_queue.clear();
}

void TSkSubfolderProbe::Run()
{
    for (;;) {
        TQuestion question;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            m_wake.wait(guard, [this] { return m_quit || !m_queue.empty(); });
            if (m_quit) return;
            question = std::move(m_queue.front());
            m_queue.pop_front();
        }
        uint32_t attributes = SFGAO_HASSUBFOLDER;
        const PShellFolder desktop = question.Ns->Desktop();
        const bool has = desktop && SUCCEEDED(desktop->GetAttributesOf({question.Absolute}, attributes)) &&
                         (attributes & SFGAO_HASSUBFOLDER);
        MainThread::Post([owner = m_owner, message = m_message, id = question.Id, has] {
            if (owner) Messages::SendMessage(owner, message, intptr_t(id), has ? 1 : 0);
        });
    }
}
