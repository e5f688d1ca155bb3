/*
 * Turns Qt key events into virtual-key codes and shortcut values; ShortCutOf gets the code from
 * CodeOf and adds the modifier bits.
 */
#include "platform/ui/VirtualKeys.h"

int VirtualKeys::CodeOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (modifiers & Qt::KeypadModifier) ? 96 + (qtKey - Qt::Key_0) : qtKey;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
    // F1 gives 112, F12 gives 123.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

int VirtualKeys::ShortCutOf(const QKeyEvent &event)
{
    const int code = CodeOf(event.key(), event.modifiers());
    // A key without a code yields 0 whatever its modifiers, so no shortcut.
    if (code == 0) return 0;
    int sc = code;
    // Ctrl+Shift+A gives 65 | 0x2000 | 0x4000 = 0x6041.
    if (event.modifiers() & Qt::ShiftModifier) sc |= scShift;
    if (event.modifiers() & Qt::ControlModifier) sc |= scCtrl;
    if (event.modifiers() & Qt::AltModifier) sc |= scAlt;
    return sc;
}
