#pragma once
// A trace file of what the program does: procedure entries and exits and
// named actions, each followed by the time of day. The file is rewritten from
// the start by the first line of a run, so a run that logs nothing leaves an
// old log alone. Lines end with CRLF.
//
//   kind 0  "Proc entry: " + class + "." + method
//   kind 1  "Proc exit: " + class + "." + method
//   kind 2  "Action: " + text
//   kind 3  the text as it is (the time line "Current time is: hh:mm:ss")
#include <QObject>
#include <QString>

#include <memory>

class TFileStream;

class TqxJobLog : public QObject {
    Q_OBJECT
public:
    explicit TqxJobLog(QObject *owner = nullptr);
    ~TqxJobLog() override;

    bool Enabled() const { return m_enabled; }
    // Stops or resumes writing; the file stays open.
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &fileName) { m_fileName = fileName; }

    // Appends one line. The first line opens the file, creating or emptying
    // it; when that fails the file name is cleared and the log stays silent
    // for the rest of the run. A failed write raises EInOutError.
    void WriteLine(const QString &text);

    // Kinds 0-3 as above; nothing when not Enabled.
    virtual void WriteEntry(int kind, const QString &text);
    // Each: an empty line, the entry line, the time line.
    virtual void ProcEntry(const QString &className, const QString &methodName);
    virtual void ProcExit(const QString &className, const QString &methodName);
    virtual void Action(const QString &text);
    // "Current time is: " + the clock's time of day as hh:mm:ss.
    virtual void WriteTime();

private:
    bool m_enabled = true;
    QString m_fileName = QStringLiteral("JobLog.txt");
    std::unique_ptr<TFileStream> m_file;
};
