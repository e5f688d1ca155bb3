/*
 * Finds the complex slide the show is on, renders it with its objects to a 24-bit bitmap, and
 * saves that through a file dialog. CurrentFrame feeds Render and Write; SaveAs puts the dialog in
 * front of Write.
 */
#include "Src/Replayer/UserInterface/SlideImage_QVV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Replayer/Players/QVPlayer_QVV.h"
#include "Src/Replayer/Players/RingL_QVV.h"
#include "Src/Replayer/UserInterface/ReplayerController.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Prompts.h"

TFrameNodeData *SlideImage::CurrentFrame(TReplayerController &controller)
{
    TRingList *ring = controller.Ring();
    // No ring, an empty ring, no current player, or a current node that is not a frame all give
    // nullptr.
    if (!ring || ring->Count() == 0) return nullptr;
    TQVPlayer *player = ring->Current();
    return player ? dynamic_cast<TFrameNodeData *>(player->GetNode()) : nullptr;
}

std::unique_ptr<TBitmap> SlideImage::Render(TFrameNodeData &frame)
{
    std::unique_ptr<TBitmap> bitmap = frame.RenderBitmap(false, nullptr);
    // Converted here, so callers always get 24 bits whatever RenderBitmap produced.
    bitmap->SetPixelFormat(pf24bit);
    return bitmap;
}

void SlideImage::Write(TFrameNodeData &frame, const QString &fileName)
{
    const std::unique_ptr<TBitmap> bitmap = Render(frame);
    // The whole file is built in memory first, so AtomicFile receives it in one piece.
    TMemoryStream bytes;
    bitmap->SaveToStream(bytes);
    AtomicFile::Write(fileName, bytes.Data(), TNameOwner::User);
}

bool SlideImage::SaveAs(TFrameNodeData &frame)
{
    QString fileName;
    // Cancelling writes nothing and returns false.
    if (!Prompts::SaveFile(fileName, QStringLiteral("Bitmaps (*.bmp);;All files (*)"), QString(), QStringLiteral("bmp")))
        return false;
    Write(frame, fileName);
    return true;
}
