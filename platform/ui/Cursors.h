#pragma once
// Cursor changes over Qt's override cursor, stacked so that nested busy
// sections restore what was there before them.
#include <Qt>

namespace Cursors {
void Push(Qt::CursorShape shape);
// Does nothing when nothing was pushed.
void Pop();
int Depth();
}
