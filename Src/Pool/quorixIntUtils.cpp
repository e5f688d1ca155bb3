/*
 * Centres and divides ints.
 */
#include "Src/Pool/quorixIntUtils.h"

#include "platform/base/Exceptions.h"

int CenterOffset(int length, int space) { return space / 2 - length / 2; }

int DivRoundUp(int a, int b)
{
    if (b == 0) throw EDivByZero(QStringLiteral("Division by zero"));
    if (a < 0 || a % b == 0) return a / b;
    // For 7 and 2, not divisible: (7 - 1) / 2 + 1 = 4.
    return (a - 1) / b + 1;
}
