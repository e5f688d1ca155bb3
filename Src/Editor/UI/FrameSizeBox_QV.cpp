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
    for (int i = 0; i < 3; ++i)
        if (kSizes[i] == size) return i + 1;
    return 0;
}

QSize FrameSizeBox::SizeOf(int index) { return index >= 1 && index <= 3 ? kSizes[index - 1] : QSize(); }

int FrameSizeBox::ClampSide(int side) { return std::clamp(side, MinSide, MaxSide); }

void FrameSizeBox::CheckSide(TField &field, const QString &caption)
{
    if (field.IsNull()) {
        field.FocusControl();
        DatabaseError(QString::fromLatin1(DbText::FieldRequired).arg(caption));
    }
    const int side = field.AsInteger();
    if (side < MinSide || side > MaxSide) {
        field.FocusControl();
        DatabaseError(QString::fromLatin1(DbText::FieldRangeError).arg(side).arg(caption).arg(MinSide).arg(MaxSide));
    }
}
