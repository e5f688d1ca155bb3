/*
 * dsa-ident prints the settings key under which a text's "don't show again" mark is stored.
 * msg-confirm asks the viewer's Yes/No question with that mark, through a printing prompt service
 * that is installed only for the call.
 */
#include "tools/pvtool/Commands.h"

#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Pool/DSAMsg.h"
#include "tools/pvtool/PrintingPrompts.h"

PV_COMMAND("dsa-ident", "TEXT   the settings key of TEXT's \"don't show again\" mark")
{
    if (args.size() != 1) return 2;
    out << DSAKey(QString(), args[0], QStringLiteral("DSAIdentsGetState storage specifier blank")) << "\n";
    return 0;
}


PV_COMMAND("msg-confirm", "TEXT   asks TEXT as the viewer's Yes/No question with \"don't show again\"; prints the box (answered No) if shown and the result")
{
    if (args.size() != 1) return 2;
    TPrintingPromptService prompts(out);
    Prompts::SetInstance(&prompts);
    bool yes = false;
    try {
        // The service lives on this stack frame, so it is uninstalled on both the normal and the
        // exception path.
        yes = GetPrjMsgViewer().Confirm(args[0], moDSA);
    } catch (...) {
        Prompts::SetInstance(nullptr);
        throw;
    }
    Prompts::SetInstance(nullptr);
    out << (yes ? "Yes" : "No") << "\n";
    return 0;
}
