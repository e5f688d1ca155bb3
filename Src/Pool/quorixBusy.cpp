/*
 * Two counters back the nested busy cursor: g_saved counts the cursors pushed on the cursor stack,
 * and g_unsaved counts calls made past the limit of ten, so that each UndoBusy undoes just what
 * its own MakeBusy did.
 */
#include "Src/Pool/quorixBusy.h"

#include "Src/Pool/quorixError.h"
#include "platform/ui/Cursors.h"

#include <QCursor>

namespace {
constexpr int kMaxSaved = 10;
int g_saved = 0;
// MakeBusy calls beyond the ten that saved nothing, still owed an UndoBusy.
int g_unsaved = 0;
}

void MakeBusy()
{
    GetQxError().Precondition(g_saved < kMaxSaved, QString(), QStringLiteral("MakeBusy"));
    if (g_saved >= kMaxSaved) {
        ++g_unsaved;
        return;
    }
    Cursors::Push(Qt::WaitCursor);
    ++g_saved;
    RefreshMouseCursor();
}

void UndoBusy()
{
    // Calls past the limit are paid off first, because in nested pairs their UndoBusy calls come
    // before those of the ten that pushed a cursor.
    if (g_unsaved > 0) {
        --g_unsaved;
        return;
    }
    if (g_saved == 0) return;
    --g_saved;
    Cursors::Pop();
}

int BusyDepth() { return g_saved; }

void RefreshMouseCursor() { QCursor::setPos(QCursor::pos()); }
