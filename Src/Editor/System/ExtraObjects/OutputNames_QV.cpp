/*
 * Builds the base names of published files and keeps them unique within one run. Generated joins a
 * kind word to the padded slide number, and TUsedNames hands out each name once, comparing names
 * in lower case.
 */
#include "Src/Editor/System/ExtraObjects/OutputNames_QV.h"

#include "platform/base/Exceptions.h"
#include "platform/base/NativeNames.h"

namespace OutputNames {

QString NumberPart(int nodeIndex, int minDigits)
{
    QString number = QStringLiteral("%1").arg(nodeIndex + 1, minDigits, 10, QLatin1Char(' '));
    number.replace(u' ', u'0');
    return number;
}

QString KindWord(int kind)
{
    switch (kind) {
    case 4:
    case 6:
    case 10:
        return QStringLiteral("Slide");
    case 5:
        return QStringLiteral("?");
    case 8:
        return QStringLiteral("Sound");
    case 9:
        return QStringLiteral("Music");
    case 13:
        return QStringLiteral("Audio_");
    default:
        PV_ASSERT_MSG(false, QStringLiteral("345345"), "Src\\Editor\\System\\ExtraObjects\\PrjVisitorOutput_QV",
                      __LINE__);
        return QString();
    }
}

QString Generated(int kind, int nodeIndex, int minDigits) { return KindWord(kind) + NumberPart(nodeIndex, minDigits); }

bool TUsedNames::Contains(const QString &name) const { return m_taken.contains(NativeNames::Lower(name)); }

QString TUsedNames::Take(const QString &name)
{
    QString result = name;
    // The number is added to the name asked for, not to the last try: with "Slide001" and
    // "Slide001_2" taken, "Slide001_3" is returned, and "slide001" counts as taken too.
    for (int n = 2; Contains(result); ++n) result = QStringLiteral("%1_%2").arg(name).arg(n);
    m_names << result;
    m_taken.insert(NativeNames::Lower(result));
    return result;
}

void TUsedNames::Clear()
{
    m_names.clear();
    m_taken.clear();
}

}
