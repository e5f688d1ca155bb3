#include "Src/Pool/quorixJobLog.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/Clock.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/base/TextCodec.h"

TqxJobLog::TqxJobLog(QObject *owner) : QObject(owner) {}

TqxJobLog::~TqxJobLog() = default;

void TqxJobLog::WriteLine(const QString &text)
{
    if (!m_enabled) return;
    if (!m_file && !m_fileName.isEmpty()) {
        try {
            // The log's name is the program's: a file that is also another
            // name's (the user's notes hard linked there) keeps its bytes.
            m_file = std::make_unique<TFileStream>(AtomicFile::OpenNew(m_fileName), m_fileName);
        } catch (const EFCreateError &) {
            // No log this run; the program goes on without one.
            m_fileName.clear();
            return;
        }
    }
    if (!m_file) return;
    // Written straight to the file, unbuffered, so every line is there at
    // once even if the program dies right after it.
    const QByteArray line = TextCodec::Encode(text) + "\r\n";
    if (m_file->Write(line.constData(), line.size()) != line.size()) {
        const int code = m_file->LastError();
        throw EInOutError(SysErrorMessage(code), code);
    }
}

void TqxJobLog::WriteEntry(int kind, const QString &text)
{
    if (!m_enabled) return;
    static const char *const prefixes[] = {"Proc entry: ", "Proc exit: ", "Action: ", ""};
    WriteLine(QString::fromLatin1(kind >= 0 && kind <= 3 ? prefixes[kind] : "") + text);
}

void TqxJobLog::ProcEntry(const QString &className, const QString &methodName)
{
    WriteLine(QString());
    WriteEntry(0, className + u'.' + methodName);
    WriteTime();
}

void TqxJobLog::ProcExit(const QString &className, const QString &methodName)
{
    WriteLine(QString());
    WriteEntry(1, className + u'.' + methodName);
    WriteTime();
}

void TqxJobLog::Action(const QString &text)
{
    WriteLine(QString());
    WriteEntry(2, text);
    WriteTime();
}

void TqxJobLog::WriteTime()
{
    WriteEntry(3, QStringLiteral("Current time is: ") + Clock::Instance().Now().time().toString(QStringLiteral("hh:mm:ss")));
}
