/*
 * Keeps its own function-static TqxError, a different object from GetQxError's.
 */
#include "Src/Pool/quorixErrorReporter.h"

TqxError &GetErrorReporter()
{
    static TqxError reporter;
    return reporter;
}
