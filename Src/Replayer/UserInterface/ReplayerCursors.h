#pragma once
// The replayer's own pointer shapes: the forward arrow over a slide and the
// pause sign while the show is paused (the blank pointer and the hand are
// the platform's).
#include <QCursor>

namespace ReplayerCursors {
QCursor Forward();
QCursor Pause();
}
