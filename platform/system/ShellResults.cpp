/*
 * Turns a result code into the text a user is shown: a fixed phrase for each named code, the
 * system's message for a code carrying an errno, else the code itself in hex.
 */
#include "platform/system/ShellResults.h"

#include "platform/base/Exceptions.h"

QString ResultText(HRESULT hr)
{
    // The named codes first: some share their low half with an errno.
    switch (hr) {
    case S_OK: return QStringLiteral("The operation completed successfully");
    case E_NOTIMPL: return QStringLiteral("Not implemented");
    case E_NOINTERFACE: return QStringLiteral("No such interface supported");
    case E_FAIL: return QStringLiteral("Unspecified error");
    case E_OUTOFMEMORY: return QStringLiteral("Out of memory");
    case E_INVALIDARG: return QStringLiteral("The parameter is incorrect");
    case E_NO_MORE_ITEMS: return QStringLiteral("No more data is available");
    default: break;
    }
    if (const int e = ErrnoOfHResult(hr)) return SysErrorMessage(e);
    // Any other code prints as eight hex digits: S_FALSE (1) has no errno inside, so it gives
    // "Error 0x00000001".
    return QStringLiteral("Error 0x%1").arg(quint32(hr), 8, 16, QLatin1Char('0'));
}
