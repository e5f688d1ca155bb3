#pragma once
// The picture of the slide on the screen, for printing and for "Save Slide
// Image as...", which always writes a 24-bit Windows bitmap whatever
// extension the chosen name has.
#include <QString>
#include <memory>

class TBitmap;
class TFrameNodeData;
class TReplayerController;

namespace SlideImage {
// The complex slide the show is on (menus are complex slides too), or
// nullptr when the current slide is a sound or there is no show.
TFrameNodeData *CurrentFrame(TReplayerController &controller);
// The slide with all its objects as a 24-bit bitmap of the frame size. The
// objects keep their prepared pictures: the slide stays on the screen.
std::unique_ptr<TBitmap> Render(TFrameNodeData &frame);
// Writes the slide as a bitmap file; the old file, if any, is replaced only
// once the new one is complete.
void Write(TFrameNodeData &frame, const QString &fileName);
// The save dialog (default extension "bmp"), then Write; false when cancelled.
bool SaveAs(TFrameNodeData &frame);
}
