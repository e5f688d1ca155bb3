#pragma once
// The replayer's process-wide values. "A transition is running" is the
// platform's own flag (platform/ui/Idle.h), shared with the transition engine;
// "the rest of the slide appears without transitions" is the model's
// (TQVMediaObject::SkipTransitions), read where the objects appear.
#include <QString>

namespace ReplayerGlobals {
// The project file chosen at start, absolute; cleared when the program ends.
QString &ProjectFileName();
// The pointer is hidden after a time without mouse movement.
bool &CursorHidden();
// The last known pointer position in screen coordinates.
int &LastMouseX();
int &LastMouseY();
}
