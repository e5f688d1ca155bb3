#pragma once
// The image slide (kind 6): one picture shown full frame, with the frame
// size, wipe and timing settings every visual slide has. It is the base of
// the frame node, and through it of the menu and slide nodes.
//
// Properties added to the node's (INI keys equal the names), each governed by
// an inherit flag that is on in a new node, so the node follows its parent
// list (the project's) until a value is set on it:
//   InheritFrameSize        FrameWidth, FrameHeight
//   InheritWipeIdx          WipeIdx, WipeGroupIdx
//   InheritUseTimeOut       UseTimeOut
//   InheritWaitForNarration WaitForNarration
//   InheritTimeOutSecs      TimeOutSecs
//
// A picture pasted from the clipboard has no file: SetPicture writes it to
// the program's private temp folder, in a folder of this process, so that two
// editors never overwrite each other's pictures; saving the project later
// copies it beside the project file.
#include "Src/Common/NodeData_QV.h"
#include "platform/graphics/PictureLimits.h"

#include <QSize>

#include <cstdint>

class TImageNodeData : public TQVNodeData {
public:
    // On the built-in defaults themselves the node holds FrameWidth and
    // FrameHeight of those defaults, UseTimeOut false and WaitForNarration
    // true as its own values.
    explicit TImageNodeData(TPropValueList *parentProps);

    static TPropDescrList &ImageNodeDescriptors();

    // The largest side of a slide, in pixels, as the frame-size dialogs
    // offer it: a slide's pictures stay within what a picture of the program
    // may hold. A file or a paste whose slide or show claims more is refused
    // (CheckFrameSides), as a frame of a million pixels a side would take
    // gigabytes to draw.
    static constexpr int kLargestFrameSide = 8192;
    // The most pixels a slide may have. A slide's size is a claim with no
    // data behind it, as a picture's screen around its image is, and is held
    // to the same budget: the replayer keeps its background's picture and
    // the composed slide at full size, the next slide's beside them, so a
    // slide of 8192 x 8192 would take half a gigabyte. A panorama of 8192 x
    // 2048 stays possible.
    static constexpr int64_t kLargestFrameArea = PictureLimits::UnbackedBytes / 4;
    // Why a slide may not be width x height pixels, in the users' words ("a
    // slide is at most 8192 pixels on a side."), or an empty text when it
    // may. Sides below 1 count as no size: they are refused elsewhere or
    // read as inherited.
    static QString FrameSizeRefusal(int64_t width, int64_t height);
    // The largest a side may be beside the other side given.
    static int LargestFrameSide(int otherSide);
    // A size of at least a pixel a side made as large as a slide may be,
    // keeping its proportions: a screen of 7680 x 4320 gives 5461 x 3072.
    static QSize LargestFrameLike(QSize size);
    // Raises EReadError naming what (e.g. "Slide 3"), its size and the reason
    // when the list's own frame size is one FrameSizeRefusal refuses.
    static void CheckFrameSides(TPropValueList &props, const QString &what);

    int GetFrameWidth();
    int GetFrameHeight();
    int GetTimeOutSecs();
    bool GetUseTimeOut();
    bool GetWaitForNarration();
    int GetWipeIdx();
    int GetWipeGroupIdx();
    void SetFrameWidth(int value);
    void SetFrameHeight(int value);
    void SetUseTimeOut(bool value);
    void SetWaitForNarration(bool value);
    void SetTimeOutSecs(int value);
    void SetWipeIdx(int value);
    void SetWipeGroupIdx(int value);

    // The picture file through the image service (an unreadable file gives
    // its message picture); without a file an empty 32 x 32 bitmap.
    std::unique_ptr<TBitmap> CreateBitmap() override;
    // The node load; a frame side of 0 or -1 reads as inherited, a size
    // CheckFrameSides refuses is refused; with
    // convertVersion, the single wipe number of format versions 1 and 2
    // becomes a group and an entry.
    void LoadFromIni(TFastMemIniFile &ini, int nodeIdx, bool convertVersion, int objIdx) override;
    // The node copy; a picture held only in memory gets a file of its own.
    void CopyFrom(TQVNodeData &source, TCopyValues how = TCopyValues::Effective) override;
    // Keeps a pasted picture (not 0 x 0: assertions lines 306, 307) in a file
    // of the in-memory folder.
    void SetPicture(const TBitmap &bitmap);
    // The folder of this process's in-memory pictures.
    static QString InMemoryFolder();

protected:
    TImageNodeData(TPropValueList *parentProps, TPropDescrList *descrs);
    // The wipe number of versions 1 and 2 in the node's own terms.
    void ConvertOldWipe();

private:
    void InitImageNode();
};

// The template slide (kind 5): a frame node whose text elements follow the
// element styles.
class TFrameNodeData;
class TQVObject;
class TQVTextObject;

// A text object linked to element kind 1 (headline), 2 (main text) or 3
// (footer), inside parentObject but not in the node's list; any other kind
// is the program error "A64781".
TQVTextObject *CreateLinkedObject(TFrameNodeData &frameNode, TQVObject *parentObject, int kind);
