/*
 * Builds the report texts and decides, kind by kind, whether the user is asked or an exception is
 * thrown. ReportText joins the header, headline, message and location for every kind. Violation
 * serves Precondition and Check with a Yes/No box. RaiseError, ProgramError and FatalError throw
 * without a box, and ShowInfo and NotImplemented only inform. The virtual parts let a subclass
 * change the wording or hook BeforeReport.
 */
#include "Src/Pool/quorixError.h"

#include "platform/ui/Prompts.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>

namespace {
const QString kBreak = QStringLiteral("\r\n");
const QString kTwoBreaks = QStringLiteral("\r\n\r\n");
const QString kContinue = QStringLiteral("Continue?");
}

QString ClassNameOf(const std::type_info &type)
{
    int status = 0;
    // __cxa_demangle allocates with malloc, so the unique_ptr frees it with std::free. When
    // demangling fails, the raw type name is used instead.
    std::unique_ptr<char, void (*)(void *)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                      std::free);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : type.name());
    const qsizetype colons = name.lastIndexOf(QStringLiteral("::"));
    // Keeps only the part after the last "::". For "ns::TPrjData", lastIndexOf gives 2 and mid(4)
    // gives "TPrjData".
    if (colons >= 0) name = name.mid(colons + 2);
    return name;
}

QString TqxError::GetHeader() { return Prompts::ApplicationTitle() + kTwoBreaks; }

QString TqxError::FormatMessageText(const QString &message)
{
    return message.isEmpty() ? QString() : QStringLiteral("Message: ") + message;
}

QString TqxError::FormatLocation(const QString &location)
{
    return location.isEmpty() ? QString() : QStringLiteral("(It happened at ") + location + u')';
}

void TqxError::BeforeReport() {}

QString TqxError::MakeContext(const std::type_info &type, const QString &method)
{
    // For example, MakeContext on a TPrjData object with "Load" gives "TPrjData.Load".
    return ClassNameOf(type) + u'.' + method;
}

QString TqxError::ReportText(const QString &headline, const QString &message, const QString &location)
{
    // The parts are joined even when empty, so the layout of every report is
    // the same.
    return GetHeader() + headline + kTwoBreaks + FormatMessageText(message) + kTwoBreaks + FormatLocation(location);
}

void TqxError::Violation(const QString &headline, const QString &ending, const QString &message,
                         const QString &location)
{
    BeforeReport();
    const QString text = ReportText(headline, message, location) + kTwoBreaks + kContinue;
    // Yes returns to the caller, who carries on past the broken condition. No throws Exception.
    if (Prompts::MessageDlg(text, mtInformation, mbYesNo, mbYes) == mrYes) return;
    // The exception text repeats the message and location, followed by ending, which says whether
    // a precondition or a check failed.
    throw Exception(QStringLiteral("Terminating program in ") + location + QStringLiteral(". Message was: ") + message +
                    ending);
}

void TqxError::Precondition(bool condition, const QString &message, const QString &location)
{
    if (condition) return;
    Violation(QStringLiteral("Precondition violated. An unexpected condition has been found."),
              QStringLiteral(" - precondition violation."), message, location);
}

void TqxError::Check(bool condition, const QString &message, const QString &location)
{
    if (condition) return;
    Violation(QStringLiteral("Check violated. An unexpected condition has been found."),
              QStringLiteral(" - check violated."), message, location);
}

void TqxError::RaiseError(TExceptionClass cls, const QString &message, const QString &location)
{
    BeforeReport();
    const QString text = ReportText(QStringLiteral("Possible program error detected!"), message, location);
    // A non-null cls throws its own class from inside. The throw below runs only for a null cls,
    // or for one that returns.
    if (cls) cls(text);
    throw Exception(text);
}

void TqxError::ProgramError(const QString &message, const QString &location)
{
    RaiseError(&RaiseAs<EProgError>, message, location);
    // Only an override that breaks its promise gets here: still leave.
    throw EAbort();
}

void TqxError::FatalError(const QString &message, const QString &location)
{
    BeforeReport();
    // No box is shown. The full text, ending in "Terminating program." and a line break, travels
    // with ERuntimeError to whoever catches it.
    throw ERuntimeError(ReportText(QStringLiteral("Error during execution - invalid state found in runtime data!"),
                                   message, location) +
                        kTwoBreaks + QStringLiteral("Terminating program.") + kBreak);
}

void TqxError::Warning(const QString &message, const QString &location)
{
    const QString text = ReportText(QStringLiteral("Warning!"), message, location) + kTwoBreaks + kContinue;
    // This box comes before any BeforeReport call; BeforeReport runs only on the No path, inside
    // FatalError.
    if (Prompts::MessageDlg(text, mtWarning, mbYesNo, mbYes) == mrYes) throw EAbort();
    FatalError(message, location);
    throw EAbort(); // see ProgramError
}

void TqxError::ShowInfo(const QString &message, const QString &location)
{
    Precondition(!message.isEmpty(), QString(), QStringLiteral("MyMsg"));
    // The location follows one line break, not the two that ReportText puts between parts.
    Prompts::MessageDlg(message + kBreak + FormatLocation(location), mtInformation, Btn(mbOK), mbOK);
}

void TqxError::NotImplemented(const QString &name, const QString &location)
{
    // With an empty name and location "TPrjData.Load", this shows "TPrjData.Load is not
    // implemented!" followed by "(It happened at TPrjData.Load)".
    ShowInfo((name.isEmpty() ? location : name) + QStringLiteral(" is not implemented!"), location);
}

TqxError &GetQxError()
{
    // A function-local static is built on the first call, its initialization is thread-safe in
    // C++11, and it is destroyed at program exit.
    static TqxError reporter;
    return reporter;
}
