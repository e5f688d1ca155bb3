/*
 * Holds the texts of a tip-of-the-day box. LoadTips turns a text file into one tip per line, and
 * TipAt walks that list as a ring.
 */
#include "kits/controls/uTipOfTheDay.h"

#include "platform/base/TextCodec.h"

#include <QRegularExpression>

TTipOfTheDay::TTipOfTheDay() : TipColor(clInfoBk) {}

void TTipOfTheDay::LoadTips(const QString &fileName)
{
    const QString text = TextCodec::ReadFile(fileName);
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineEnd);
    // A final line end closes the last line; it opens no empty one.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // Each "|" becomes a CR LF pair inside the tip.
    for (QString &line : lines) line.replace(u'|', QStringLiteral("\r\n"));
    Tips = lines;
}

QString TTipOfTheDay::TipAt(int index, int *next) const
{
    if (Tips.isEmpty()) {
        if (next) *next = 0;
        return QString();
    }
    const int n = static_cast<int>(Tips.size());
    // Any index maps into the list. With 3 tips, index -1 gives ((-1 % 3) + 3) % 3 = 2, and index
    // 5 also gives 2 with next 0.
    const int i = ((index % n) + n) % n;
    if (next) *next = (i + 1) % n;
    return Tips[i];
}
