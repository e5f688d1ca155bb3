#pragma once
// The window probes' boxes: every message box is printed as "prompt: TEXT"
// and answered as --answer says (a box with OK alone is acknowledged); file,
// folder and the kits' own dialogs still show their windows.
#include "platform/base/Exceptions.h"
#include "platform/ui/Prompts.h"

#include <QTextStream>

namespace PvTool {

class TAnsweringPrompts : public IPromptService {
public:
    TAnsweringPrompts(QTextStream &out, int answer) : m_out(out), m_answer(answer) { Prompts::SetInstance(this); }
    ~TAnsweringPrompts() override { Prompts::SetInstance(nullptr); }
    TAnsweringPrompts(const TAnsweringPrompts &) = delete;
    TAnsweringPrompts &operator=(const TAnsweringPrompts &) = delete;

    PromptAnswer Ask(const PromptRequest &request) override
    {
        if (request.Kind != PromptKind::Message && request.Kind != PromptKind::CheckMessage) return m_windows.Ask(request);
        m_out << "prompt: " << QString(request.Text).replace(u'\n', u' ') << "\n";
        m_out.flush();
        PromptAnswer a;
        a.Result = request.Buttons == Btn(mbOK) ? int(mrOk) : m_answer;
        a.Checked = request.Checked;
        return a;
    }

private:
    QTextStream &m_out;
    int m_answer;
    TQtPromptService m_windows;
};

// The value of "--answer yes|no|all|cancel".
inline int AnswerArg(const QString &text)
{
    if (text == QLatin1String("yes")) return mrYes;
    if (text == QLatin1String("no")) return mrNo;
    if (text == QLatin1String("all")) return mrYesToAll;
    if (text == QLatin1String("cancel")) return mrCancel;
    throw EConvertError(QStringLiteral("--answer takes yes, no, all or cancel"));
}

}
