/*
 * Shows the editor's messages and questions through the platform's Prompts or, when the options
 * carry moDSA, through DSAMessageDlg, and every text passes through Punctuated first. The global
 * NoToAllGiven carries a "No to all" answer from one ConfirmNoToAll call to the next, and
 * GetPrjMsgViewer hands out one shared viewer.
 */
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"

#include "Src/Editor/System/ExtraObjects/ConfirmF_Prj.h"
#include "Src/Pool/DSAMsg.h"
#include "Src/Pool/quorixUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Prompts.h"

bool NoToAllGiven = false;

namespace {
// Line breaks at the end of a text (texts made of paragraphs each ending in
// one) are left out: the box would show them as empty lines, and the full
// stop after them alone on a line of its own.
QString Punctuated(const QString &text)
{
    // Example: "Saved.\r\n" leaves end at 6, so "Saved." goes on to have its final punctuation
    // ensured; a text made only of line breaks becomes empty.
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == u'\r' || text[end - 1] == u'\n')) --end;
    return TqxUtils::EnsureFinalPunctuation(text.left(end));
}

QString MessageOf(const std::exception &e)
{
    // The platform's Exception gives its message as a QString; for any other exception, what() is
    // read as text in the local 8-bit encoding.
    if (const auto *ex = dynamic_cast<const Exception *>(&e)) return ex->Message();
    return QString::fromLocal8Bit(e.what());
}
}

void TPrjMsgViewer::ShowMessage(const QString &text, int options)
{
    if (options & moDSA) DSAMessageDlg(Punctuated(text), mtInformation, Btn(mbOK), 0, mrOk);
    else Prompts::MessageDlg(Punctuated(text), mtInformation, Btn(mbOK), mbOK);
}

void TPrjMsgViewer::ShowError(const QString &text)
{
    Prompts::MessageDlg(Punctuated(text), mtError, Btn(mbOK), mbOK);
}

void TPrjMsgViewer::ShowSystemError(const QString &text, const std::exception &error)
{
    Prompts::MessageDlg(Punctuated(text) + QStringLiteral(" (System message: \"") + MessageOf(error) +
                            QStringLiteral("\")"),
                        mtError, Btn(mbOK), mbOK);
}

bool TPrjMsgViewer::Confirm(const QString &text, int options, bool resetOnNo)
{
    const QString t = Punctuated(text);
    if (!(options & moDSA)) return Prompts::MessageDlg(t, mtConfirmation, mbYesNo, mbYes) == mrYes;
    const int answer = DSAMessageDlg(t, mtConfirmation, mbYesNo, 0, mrYes);
    // The reset gets the same punctuated text as the dialog, so both calls name the same message.
    if (answer != mrYes && resetOnNo) DSAResetDontShow(t);
    return answer == mrYes;
}

bool TPrjMsgViewer::ConfirmNoToAll(const QString &text, int options)
{
    PV_ASSERT(!(options & moDSA), "Src\\Editor\\System\\ExtraObjects\\MsgDlg_Prj", 438);
    if (NoToAllGiven) return false;
    PromptRequest r;
    r.Kind = PromptKind::Message;
    r.Caption = QStringLiteral("Confirm");
    r.Text = Punctuated(text);
    r.Type = mtConfirmation;
    r.Buttons = Btn(mbYes) | Btn(mbNo) | Btn(mbNoToAll);
    r.DefaultButton = mbYes;
    r.Run = [](const PromptRequest &request) { return TConfirmForm::Execute(request.Text); };
    const int result = Prompts::Instance().Ask(r).Result;
    // Every answer that is shown overwrites the flag, so a Yes or a No leaves it false.
    NoToAllGiven = result == mrNoToAll;
    return result == mrYes;
}

TPrjMsgViewer &GetPrjMsgViewer()
{
    static TPrjMsgViewer viewer;
    return viewer;
}
