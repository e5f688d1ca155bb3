#pragma once
// TqxError: the program's one way of reporting a broken precondition, a
// failed check, a program error, a fatal inconsistency, a warning or a plain
// information. Every report text is built the same way (application title, a
// headline, the message, the place), shown through the prompt service where
// the user is asked, and raised where not. The reporter never ends the
// program: the words "Terminating program" in its texts only precede an
// exception that travels to the caller like any other.
#include "platform/base/Exceptions.h"

#include <QString>
#include <typeinfo>

// The exception class a caller hands to RaiseError: RaiseAs<EProgError>.
using TExceptionClass = void (*)(const QString &text);
template <class E>
void RaiseAs(const QString &text)
{
    throw E(text);
}

// The class name of an object's dynamic type, without namespaces, as the
// system's location texts spell it ("TPrjData").
QString ClassNameOf(const std::type_info &type);

class TqxError {
public:
    virtual ~TqxError() = default;

    // The application's title followed by two line breaks.
    virtual QString GetHeader();
    // "Message: " + message, or empty for an empty message.
    virtual QString FormatMessageText(const QString &message);
    // "(It happened at " + location + ")", or empty for an empty location.
    virtual QString FormatLocation(const QString &location);
    // Called first by Precondition and Check (only when they report),
    // RaiseError and FatalError. Does nothing here.
    virtual void BeforeReport();
    // Class name, ".", method: the location text most callers pass.
    virtual QString MakeContext(const std::type_info &type, const QString &method);
    template <class T>
    QString MakeContext(const T &object, const QString &method)
    {
        return MakeContext(typeid(object), method);
    }
    // Information box saying that the named thing (or, without a name, the
    // location) is not implemented.
    virtual void NotImplemented(const QString &name, const QString &location);
    // Information box with an OK button; an empty message first reports a
    // violated precondition at "MyMsg".
    virtual void ShowInfo(const QString &message, const QString &location);
    // Nothing when the condition holds; else asks "Continue?": Yes returns,
    // No raises Exception "Terminating program in ...".
    virtual void Precondition(bool condition, const QString &message, const QString &location);
    virtual void Check(bool condition, const QString &message, const QString &location);
    // RaiseError with EProgError.
    [[noreturn]] virtual void ProgramError(const QString &message, const QString &location);
    // Raises the given class with the program-error text; no box. A null
    // class raises the base Exception.
    [[noreturn]] virtual void RaiseError(TExceptionClass cls, const QString &message, const QString &location);
    // Raises ERuntimeError with the fatal text; no box.
    [[noreturn]] virtual void FatalError(const QString &message, const QString &location);
    // Asks "Continue?": Yes abandons the operation silently (EAbort), No ends
    // in FatalError.
    [[noreturn]] virtual void Warning(const QString &message, const QString &location);

protected:
    // Header + headline, message and location, each part after two line breaks.
    QString ReportText(const QString &headline, const QString &message, const QString &location);

private:
    void Violation(const QString &headline, const QString &ending, const QString &message, const QString &location);
};

// The process-wide reporter, created on first use and freed when the program
// ends; callers never free it.
TqxError &GetQxError();
