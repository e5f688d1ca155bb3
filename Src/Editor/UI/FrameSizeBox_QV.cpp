#include "Src/Editor/UI/FrameSizeBox_QV.h"

#include <QComboBox>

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
