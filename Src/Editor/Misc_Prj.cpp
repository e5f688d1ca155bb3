/*
 * Stamps a picture onto a bitmap by building a temporary frame, with the target as its background
 * image, four border strips marking the margins, and the picture as an image object anchored
 * between them. The frame lays itself out and renders. The rendering's colour channels are then
 * copied back over the target pixel by pixel. InstallStamping hands StampImage to the graphics
 * machine as its stamp routine.
 */
#include "Src/Editor/Misc_Prj.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"
#include "kits/bitmap32/Defs_Prj.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"

#include <QImage>

#include <algorithm>

namespace {
// Unit name reported by this file's assertions.
constexpr const char *kMiscPrjUnit = "Src\\Editor\\Misc_Prj";

// A strip along one side of the border, anchored to it on that side and the
// two sides next to it.
TQVObject *AddStrip(TFrameNodeData &frame, TQVObject *border, TQVObject::TSide side, int size)
{
    TQVObject *strip = frame.AddObject(otBorder, border);
    // For the left side, the strip is anchored left, top and bottom and gets the margin as its
    // width, so its right edge falls margin pixels inside the border.
    const bool vertical = side == TQVObject::sdLeft || side == TQVObject::sdRight;
    if (side != TQVObject::sdRight) strip->SetAnchorLeft(border, false);
    if (side != TQVObject::sdLeft) strip->SetAnchorRight(border, false);
    if (side != TQVObject::sdBottom) strip->SetAnchorTop(border, false);
    if (side != TQVObject::sdTop) strip->SetAnchorBottom(border, false);
    if (vertical)
        strip->SetWidth(size);
    else
        strip->SetHeight(size);
    return strip;
}
}

void TQVMisc::StampImage(TInBitmap &target, const TInBitmap *picture, const TInBitmap *mask, int transparency,
                         int vertAlign, int horzAlign, int topMargin, int bottomMargin, int leftMargin,
                         int rightMargin)
{
    if (!picture) return;
    TFrameNodeData frame(&TGlobalPrjProperties::Instance());
    auto *background = dynamic_cast<TQVMediaObject *>(frame.GetObject(0));
    // A new frame's first object must be its background image; anything else is a program error.
    PV_ASSERT(background != nullptr && background->GetObjectType() == otImage, kMiscPrjUnit, 130);
    background->AssignContentBitmap(*TGfxMachine::InBitmapToBitmap(target));
    frame.SetFrameWidth(target.Width());
    frame.SetFrameHeight(target.Height());

    // The border is taken as the frame's last object before any strip is added.
    TQVObject *border = frame.GetObject(frame.GetObjectCount() - 1);
    TQVObject *left = AddStrip(frame, border, TQVObject::sdLeft, leftMargin);
    TQVObject *right = AddStrip(frame, border, TQVObject::sdRight, rightMargin);
    TQVObject *top = AddStrip(frame, border, TQVObject::sdTop, topMargin);
    TQVObject *bottom = AddStrip(frame, border, TQVObject::sdBottom, bottomMargin);

    auto *stamp = static_cast<TQVMediaObject *>(frame.AddObject(otImage, border));
    stamp->setObjectName(QStringLiteral("StampImage"));
    stamp->SetEnlargeToFit(false);
    stamp->SetHorzAutoSize(true);
    stamp->AssignContentBitmap(*TGfxMachine::InBitmapToBitmap(*picture));
    stamp->SetTransparency(transparency);
    stamp->SetShrinkToFit(false);
    stamp->SetVertAutoSize(true);
    // Runs after the content and both fit options are set, so the size it applies comes from the
    // picture itself.
    stamp->ApplyAutoSize();
    if (mask) stamp->SetMaskBitmap(*TGfxMachine::InBitmapToBitmap(*mask));
    stamp->SetVertAlign(vertAlign);
    stamp->SetHorzAlign(horzAlign);
    // The object spans the area inside the margins; the picture keeps its
    // size and the alignments place it there.
    stamp->SetAnchorLeft(left, true);
    stamp->SetAnchorRight(right, true);
    stamp->SetAnchorTop(top, true);
    stamp->SetAnchorBottom(bottom, true);

    // Auto-sizing comes before layout, so the anchors are resolved against the final object sizes.
    frame.Objects().AutoSizeObjects();
    frame.LayoutObjects();
    const std::unique_ptr<TBitmap> rendered = frame.RenderBitmap(true, nullptr);
    // The rendering is opaque; the target's own alpha bytes stay as they were.
    const QImage pixels = rendered->ToImage().convertToFormat(QImage::Format_RGB32);
    // Only the overlap is copied: for a 100x80 target and a 120x80 rendering, columns 100 to 119
    // are ignored.
    const int w = std::min(target.Width(), pixels.width());
    const int h = std::min(target.Height(), pixels.height());
    for (int y = 0; y < h; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < w; ++x)
            target.SetPixel(x, y, TColor32((uint32_t(target.GetPixel(x, y)) & 0xFF000000u) | (row[x] & 0x00FFFFFFu)));
    }
}

void TQVMisc::InstallStamping() { TGfxMachine::SetStampRoutine(&TQVMisc::StampImage); }
