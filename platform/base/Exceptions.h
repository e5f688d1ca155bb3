#pragma once
// The exception hierarchy of the whole system. Every failure the programs
// report is an Exception carrying the text the user sees.
#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}
    const QString &Message() const { return m_message; }
    void SetMessage(const QString &m) { m_message = m; m_utf8 = m.toStdString(); }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

#define PV_DECLARE_EXCEPTION(Name, Base)                      \
    class Name : public Base {                                \
    public:                                                   \
        using Base::Base;                                     \
    }

// Silent abort: top-level handlers swallow it without a message.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
    using Exception::Exception;
};

PV_DECLARE_EXCEPTION(EAssertionFailed, Exception);
PV_DECLARE_EXCEPTION(EConvertError, Exception);
PV_DECLARE_EXCEPTION(EListError, Exception);
PV_DECLARE_EXCEPTION(EStreamError, Exception);
PV_DECLARE_EXCEPTION(EFCreateError, EStreamError);
PV_DECLARE_EXCEPTION(EFOpenError, EStreamError);
PV_DECLARE_EXCEPTION(EReadError, EStreamError);
PV_DECLARE_EXCEPTION(EWriteError, EStreamError);
// An input/output failure; the code is the framework's I/O error number
// (101 = disk write error) or errno, 0 when none applies.
class EInOutError : public Exception {
public:
    explicit EInOutError(QString message, int code = 0) : Exception(std::move(message)), m_code(code) {}
    int ErrorCode() const { return m_code; }

private:
    int m_code;
};
PV_DECLARE_EXCEPTION(EInvalidOperation, Exception);
PV_DECLARE_EXCEPTION(EInvalidGraphic, Exception);
PV_DECLARE_EXCEPTION(EOutOfResources, Exception);
// Memory that cannot be had (the text is "Out of memory").
PV_DECLARE_EXCEPTION(EOutOfMemory, Exception);
PV_DECLARE_EXCEPTION(EDivByZero, Exception);
// The system's own kinds, raised through the error reporter.
PV_DECLARE_EXCEPTION(EProgError, Exception);
PV_DECLARE_EXCEPTION(ERuntimeError, Exception);

// An operating-system failure with its error number (errno on this platform).
class EOSError : public Exception {
public:
    EOSError(QString message, int code) : Exception(std::move(message)), m_code(code) {}
    int ErrorCode() const { return m_code; }

private:
    int m_code;
};

// Raises EOSError for errno `code` with the system's text for it.
[[noreturn]] void RaiseLastOSError(int code);
// The system's text for the error number.
QString SysErrorMessage(int code);

// Builds the text of a failed assertion: the message (or "Assertion failure"),
// then the unit in the system's own spelling and the line, as
// "Assertion failure (Src\Editor\Globals_Prj, line 58)".
QString AssertionText(const QString &message, const char *unit, int line);
[[noreturn]] void RaiseAssertion(const QString &message, const char *unit, int line);

// Assertions stay enabled in every build. The unit and line are the ones the
// system documents for the check, not this file's.
#define PV_ASSERT(cond, unit, line)                                   \
    do {                                                             \
        if (!(cond)) ::RaiseAssertion(QString(), unit, line);         \
    } while (0)
#define PV_ASSERT_MSG(cond, msg, unit, line)                          \
    do {                                                             \
        if (!(cond)) ::RaiseAssertion(msg, unit, line);               \
    } while (0)
