#pragma once
// The size box of the frame-size dialogs: an empty item for any other size,
// then the three standard frame sizes.
#include <QSize>

class QComboBox;

namespace FrameSizeBox {
// The four items, in order.
void Fill(QComboBox &box);
// The item that shows size: 1..3 for a standard size, else 0.
int IndexOf(QSize size);
// The size of item 1..3; an invalid size for any other item.
QSize SizeOf(int index);
}
