#pragma once
// TPrjMsgViewer: every message the editor shows its user (the error reports go
// through TqxError). Each text first gets its final full stop
// (TqxUtils::EnsureFinalPunctuation). Bit 0 of the options offers the
// "don't show again" check box (DSAMsg).
#include <QString>
#include <exception>

constexpr int moDSA = 1; // options bit 0: offer "Don't show this message again"

// Set when the user answered "No to all"; every later ConfirmNoToAll then
// answers No without asking. The editor clears it when it opens a project.
extern bool NoToAllGiven;

class TPrjMsgViewer {
public:
    // Information with OK.
    void ShowMessage(const QString &text, int options = 0);
    // Error with OK.
    void ShowError(const QString &text);
    // Error with OK: '<text> (System message: "<the exception's message>")'.
    void ShowSystemError(const QString &text, const std::exception &error);
    // Yes/No question; true for Yes. With moDSA and resetOnNo, an answer other
    // than Yes clears the "don't show again" mark, so the question comes again.
    bool Confirm(const QString &text, int options = 0, bool resetOnNo = false);
    // Yes / No / No to all (TConfirmForm); true for Yes. moDSA is not
    // supported (an assertion).
    bool ConfirmNoToAll(const QString &text, int options = 0);
};

// The single viewer, created on first use and freed when the program ends;
// callers never free it.
TPrjMsgViewer &GetPrjMsgViewer();
