/*
 * Maps the size box's items to three standard frame sizes and back, and holds a width and height
 * within the side limits and the image data's rule for the largest frame. IndexOf and SizeOf share
 * one table, offset by one for the leading empty item.
 */
#include "Src/Editor/UI/FrameSizeBox_QV.h"

#include "platform/data/DbTypes.h"
#include "platform/data/Fields.h"

#include <QComboBox>

#include <algorithm>

namespace {
const QSize kSizes[] = {{640, 480}, {800, 600}, {1024, 768}};
}

void FrameSizeBox::Fill(QComboBox &box)
{
    box.addItems({QString(), QStringLiteral("Small (640*480)"), QStringLiteral("Medium (800*600)"),
                  QStringLiteral("Large (1024*768)")});
}

int FrameSizeBox::IndexOf(QSize size)
{
    // Item i + 1 shows kSizes[i]. For example, 800 x 600 gives item 2, and a size that matches
    // none gives 0, the empty item.
    for (int i = 0; i < 3; ++i)
        if (kSizes[i] == size) return i + 1;
    return 0;
}

QSize FrameSizeBox::SizeOf(int index) { return index >= 1 && index <= 3 ? kSizes[index - 1] : QSize(); }

QSize FrameSizeBox::ClampSize(QSize size)
{
    const int width = std::clamp(size.width(), MinSide, MaxSide);
    // The width is clamped first because the height's upper bound, LargestFrameSide, depends on
    // it.
    return {width, std::clamp(size.height(), MinSide, TImageNodeData::LargestFrameSide(width))};
}

namespace {
void CheckSide(TField &field, const QString &caption)
{
    if (field.IsNull()) {
        field.FocusControl();
        DatabaseError(QString::fromLatin1(DbText::FieldRequired).arg(caption));
    }
    const int side = field.AsInteger();
    if (side < FrameSizeBox::MinSide || side > FrameSizeBox::MaxSide) {
        field.FocusControl();
        DatabaseError(QString::fromLatin1(DbText::FieldRangeError)
                          .arg(side)
                          .arg(caption)
                          .arg(FrameSizeBox::MinSide)
                          .arg(FrameSizeBox::MaxSide));
    }
}
}

void FrameSizeBox::CheckSize(TField &width, TField &height)
{
    CheckSide(width, QStringLiteral("Width"));
    CheckSide(height, QStringLiteral("Height"));
    // Each side has passed its own range check by now; an empty refusal means the pair as a whole
    // is accepted.
    const QString refusal = TImageNodeData::FrameSizeRefusal(width.AsInteger(), height.AsInteger());
    if (refusal.isEmpty()) return;
    height.FocusControl();
    DatabaseError(QStringLiteral("A frame of %1 x %2 pixels is too large: %3")
                      .arg(width.AsInteger())
                      .arg(height.AsInteger())
                      .arg(refusal));
}
