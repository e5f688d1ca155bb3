#pragma once
// Message boxes with a "Don't show this message again" check box, and the
// marks that remember the choice per message in the user settings store:
// one key per message, "<storage>\<identifier>" (both filtered by
// MakeDSAIdent), holding the integer value "DontShow" (1 = do not show).
//
// Next to the mark the box stores the answer the user gave ("Answer"), and a
// suppressed box returns that answer: a question answered No with the box
// ticked keeps answering No. A mark without an answer returns the caller's
// default result.
#include "platform/ui/Prompts.h"

#include <QString>

// The storage used when a caller gives none: "Software\" + the editor's
// title at start-up + "\DSADialogs", which the filter makes one key name,
// "SoftwarePictavioDSADialogs".
QString DSADefaultStorage();

// Keeps only A-Z, a-z and 0-9, trims, and cuts to 150 characters.
QString MakeDSAIdent(const QString &text);
// The settings key that holds the mark of identifier in storage (the
// default storage when empty). Raises Exception with blankError when either
// is blank after filtering.
QString DSAKey(const QString &storage, const QString &identifier, const QString &blankError);

// False when the identifier's "DontShow" value is set; a missing key or value,
// or a value that is not an integer, means "show".
bool DSAShouldShow(const QString &storage, const QString &identifier);
// Writes "DontShow" = not show (and drops a remembered answer when show);
// a failure to write is ignored.
void DSASetShowState(const QString &storage, const QString &identifier, bool show);
// DSASetShowState with the default storage and show = true.
void DSAResetDontShow(const QString &identifier);

int DSAMessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext,
                  int defaultResult);
// The button the user pressed; when the message is suppressed, the answer
// stored with its mark, else defaultResult. An empty identifier means the
// text itself.
int DSAMessageDlgEx(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext,
                    const QString &storage, const QString &identifier, int defaultResult);
