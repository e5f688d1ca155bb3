#pragma once
// The replayer's process-wide values. "A transition is running" is the
// platform's own flag (platform/ui/Idle.h), shared with the transition engine.
#include <QString>

namespace ReplayerGlobals {
// The project file chosen at start, absolute; cleared when the program ends.
QString &ProjectFileName();
// When set, the next frame's objects appear without their transitions.
bool &SkipTransitions();
// The pointer is hidden after a time without mouse movement.
bool &CursorHidden();
// The last known pointer position in screen coordinates.
int &LastMouseX();
int &LastMouseY();
}
