#include "tools/pvtool/Commands.h"

#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Pool/DSAMsg.h"
#include "platform/ui/Prompts.h"

PV_COMMAND("dsa-ident", "TEXT   the settings key of TEXT's \"don't show again\" mark")
{
    if (args.size() != 1) return 2;
    out << DSAKey(QString(), args[0], QStringLiteral("DSAIdentsGetState storage specifier blank")) << "\n";
    return 0;
}

namespace {
// Answers every box with No (box unticked) and prints what it was asked, so
// that a check from the shell sees whether the viewer asked at all.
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
}

PV_COMMAND("msg-confirm", "TEXT   asks TEXT as the viewer's Yes/No question with \"don't show again\"; prints the box (answered No) if shown and the result")
{
    if (args.size() != 1) return 2;
    TPrintingPromptService prompts(out);
    Prompts::SetInstance(&prompts);
    bool yes = false;
    try {
        yes = GetPrjMsgViewer().Confirm(args[0], moDSA);
    } catch (...) {
        Prompts::SetInstance(nullptr);
        throw;
    }
    Prompts::SetInstance(nullptr);
    out << (yes ? "Yes" : "No") << "\n";
    return 0;
}
