/*
 * Builds the texts for operating-system and assertion failures and throws them as EOSError or
 * EAssertionFailed, which carry those texts as their messages.
 */
#include "platform/base/Exceptions.h"

#include <cstring>

// The text from strerror is in the locale's own encoding, so it is read as local 8-bit rather than
// UTF-8.
QString SysErrorMessage(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

void RaiseLastOSError(int code)
{
    // The error number goes both into the text and into the exception, where ErrorCode returns it.
    throw EOSError(QStringLiteral("System Error.  Code: %1.\n%2").arg(code).arg(SysErrorMessage(code)), code);
}

QString AssertionText(const QString &message, const char *unit, int line)
{
    const QString text = message.isEmpty() ? QStringLiteral("Assertion failure") : message;
    return QStringLiteral("%1 (%2, line %3)").arg(text, QString::fromUtf8(unit)).arg(line);
}

void RaiseAssertion(const QString &message, const char *unit, int line)
{
    throw EAssertionFailed(AssertionText(message, unit, line));
}
