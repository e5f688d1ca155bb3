#pragma once
// The replayer's own pointer shapes, drawn here so that they look the same on
// every desktop: the forward arrow over a slide, the blank pointer while the
// pointer is hidden, the hand over whatever can be clicked (a linked object,
// the splash picture and its note) and the pause sign while the show is
// paused.
#include <QCursor>

namespace ReplayerCursors {
QCursor Forward();
QCursor Blank();
QCursor Hand();
QCursor Pause();
}
