#pragma once
// A prompt service for the probes: answers every box with No (box unticked)
// and prints what it was asked, so that a check from the shell sees whether a
// box was shown and with which text.
#include "platform/ui/Prompts.h"

#include <QTextStream>

class TPrintingPromptService : public IPromptService {
public:
    explicit TPrintingPromptService(QTextStream &out) : m_out(out) {}
    PromptAnswer Ask(const PromptRequest &request) override
    {
        m_out << "asked: " << request.Text << "\n";
        PromptAnswer a;
        a.Result = mrNo;
        return a;
    }

private:
    QTextStream &m_out;
};

// The printing service installed for a probe's run; the service before it
// is given back at the end.
class TPrintedPrompts {
public:
    explicit TPrintedPrompts(QTextStream &out) : m_service(out), m_previous(&Prompts::Instance()) { Prompts::SetInstance(&m_service); }
    ~TPrintedPrompts() { Prompts::SetInstance(m_previous); }
    TPrintedPrompts(const TPrintedPrompts &) = delete;
    TPrintedPrompts &operator=(const TPrintedPrompts &) = delete;

private:
    TPrintingPromptService m_service;
    IPromptService *m_previous;
};
