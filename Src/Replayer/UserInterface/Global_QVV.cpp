/*
 * Each value is a function-local static handed out by reference: made on first call, shared
 * process-wide; the pointer position starts at -1.
 */
#include "Src/Replayer/UserInterface/Global_QVV.h"

namespace ReplayerGlobals {

QString &ProjectFileName()
{
    static QString name;
    return name;
}

bool &CursorHidden()
{
    static bool hidden = false;
    return hidden;
}

int &LastMouseX()
{
    static int x = -1;
    return x;
}

int &LastMouseY()
{
    static int y = -1;
    return y;
}

}
