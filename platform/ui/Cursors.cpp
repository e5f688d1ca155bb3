/*
 * Keeps a count of pushed override cursors; the count moves even without a GUI application, where
 * no cursor is set, so Push and Pop stay paired.
 */
#include "platform/ui/Cursors.h"

#include <QGuiApplication>

namespace {
int g_depth = 0;
}

namespace Cursors {

void Push(Qt::CursorShape shape)
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) QGuiApplication::setOverrideCursor(QCursor(shape));
    ++g_depth;
}

void Pop()
{
    if (g_depth == 0) return;
    --g_depth;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) QGuiApplication::restoreOverrideCursor();
}

int Depth() { return g_depth; }

}
