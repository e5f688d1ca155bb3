#pragma once
// The shell controls' default keys: a table of key texts (translatable, see
// USkShConsts.h) turned into shortcuts once, the first time a control asks.
#include <QKeyEvent>
#include <QString>

enum TSkShellKey { skkSelectAll, skkDelete, skkCopy, skkCut, skkPaste, skkRefresh, skkRename, skkCount };

namespace SkShellKeys {
// A key text ("Ctrl+C", "Shift+Del", "^X", "F5") to a shortcut value (code
// plus modifier bits, VirtualKeys.h); 0 when it names no key.
int TextToShortCut(const QString &text);
// The name of a virtual-key code as key texts spell it ("Del", "F5", "A", "#186").
QString KeyName(int code);
// The shortcut of a table entry (0: the key is disabled).
int ShortCut(TSkShellKey key);
// The table entry a key event stands for; skkCount when none. The delete
// entry also takes the key with Shift held.
TSkShellKey KeyOf(const QKeyEvent &event);
TSkShellKey KeyOf(int shortCut);
// Forgets the shortcuts made, so the next question reads the texts again.
void Reset();
}
