#pragma once
// The size box of the frame-size dialogs: an empty item for any other size,
// then the three standard frame sizes; and the sides a frame may have.
#include "Src/Common/ImageNodeData_QV.h"

#include <QSize>
#include <QString>

class QComboBox;
class TField;

namespace FrameSizeBox {
// The four items, in order.
void Fill(QComboBox &box);
// The item that shows size: 1..3 for a standard size, else 0.
int IndexOf(QSize size);
// The size of item 1..3; an invalid size for any other item.
QSize SizeOf(int index);

// A frame's width and height, in pixels: none is empty, and the largest
// frame stays within what a picture of the program may hold.
constexpr int MinSide = 1;
constexpr int MaxSide = TImageNodeData::kLargestFrameSide;
// A size as a dialog shows it: each side held within the range, then the
// height within what a slide of that width may have.
QSize ClampSize(QSize size);
// Refuses a size the record holds whose width ("Width") or height ("Height")
// is empty or outside the range, or that is more than a slide may be in all:
// the control of the field at fault (the height's for the size in all) takes
// the focus and the framework's database error says why, naming the field by
// its caption or, for the size in all, the largest slides. Checked when the
// dialog is confirmed, not while a number is being typed.
void CheckSize(TField &width, TField &height);
}
