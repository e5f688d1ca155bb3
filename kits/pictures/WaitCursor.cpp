/*
 * A file-wide nesting count: the wait cursor is pushed entering level one, popped returning to
 * zero.
 */
#include "kits/pictures/WaitCursor.h"

#include "platform/ui/Cursors.h"

namespace {
int g_level = 0;
}

namespace KitHelpers {

void BeginWait()
{
    if (g_level == 0) Cursors::Push(Qt::WaitCursor);
    ++g_level;
}

void EndWait()
{
    --g_level;
    if (g_level == 0) Cursors::Pop();
}

int WaitLevel() { return g_level; }

}
