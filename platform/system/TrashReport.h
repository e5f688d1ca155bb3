#pragma once
// Entries moved to the trash for one command: each one that stays is kept
// with its reason, and one error box names them all at the end, so a delete
// the trash refuses is never taken for one that happened.
#include "platform/system/ShellResults.h"

#include <QString>
#include <QStringList>

class TTrashReport {
public:
    // Moves the entry at exactly that path to the trash (Trash::MoveToTrash);
    // S_OK, or the failure, and the entry is then named with its reason.
    HRESULT Move(const QString &path);
    // S_OK while every entry went, else the first failure.
    HRESULT FirstFailure() const { return m_first; }
    // "PATH: reason", one for each entry that stayed.
    const QStringList &Stayed() const { return m_stayed; }
    // The error box naming each entry that stayed; nothing when all went.
    // The report then starts anew.
    void Show();

private:
    QStringList m_stayed;
    HRESULT m_first = S_OK;
};
