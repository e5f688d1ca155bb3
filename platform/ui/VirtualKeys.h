#pragma once
// Keys by the virtual-key codes the system's key tables were written with
// (8 backspace, 46 delete, 65 "A", 112 F1, ...), and shortcuts as a code
// plus modifier bits (0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt).
#include <QKeyEvent>

namespace VirtualKeys {
constexpr int scShift = 0x2000;
constexpr int scCtrl = 0x4000;
constexpr int scAlt = 0x8000;

// The virtual-key code of a Qt key (keypad digits with the keypad
// modifier); 0 for keys without one.
int CodeOf(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The shortcut value of a key event: its code plus the modifier bits.
int ShortCutOf(const QKeyEvent &event);
}
