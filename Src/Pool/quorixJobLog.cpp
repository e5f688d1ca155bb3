#include "Src/Pool/quorixJobLog.h"

#include "platform/base/Clock.h"
#include "platform/base/Exceptions.h"
#include "platform/base/TextCodec.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

TqxJobLog::TqxJobLog(QObject *owner) : QObject(owner) {}

TqxJobLog::~TqxJobLog()
{
    if (m_fd >= 0) ::close(m_fd);
}

void TqxJobLog::WriteLine(const QString &text)
{
    if (!m_enabled) return;
    if (m_fd < 0 && !m_fileName.isEmpty()) {
        m_fd = ::open(QFile::encodeName(m_fileName).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (m_fd < 0) {
            // No log this run; the program goes on without one.
            m_fileName.clear();
            return;
        }
    }
    if (m_fd < 0) return;
    // Written straight to the file, unbuffered, so every line is there at
    // once even if the program dies right after it.
    const QByteArray line = TextCodec::Encode(text) + "\r\n";
    for (qsizetype done = 0; done < line.size();) {
        const ssize_t n = ::write(m_fd, line.constData() + done, static_cast<size_t>(line.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            throw EInOutError(QString::fromLocal8Bit(std::strerror(code)), code);
        }
        done += n;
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
