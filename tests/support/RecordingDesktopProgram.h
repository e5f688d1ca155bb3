#pragma once
// The desktop of a test names one program for some MIME types (HTML pages
// unless told otherwise): a script that records the arguments it was started
// with. The entry and the MIME defaults go into the test's own XDG folders.
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTest>

// A path as one argument of a desktop entry's Exec line: the line splits at
// blanks (a program in a folder such as "My Projects"), so the path goes in
// double quotes, " ` $ and \ in it behind a backslash, and then every
// backslash doubled, as the entry's values escape it.
inline QByteArray ExecArgument(const QString &path)
{
    QByteArray quoted = "\"";
    for (const char c : path.toUtf8()) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += "\\\\";
        quoted += c == '\\' ? QByteArray("\\\\") : QByteArray(1, c);
    }
    return quoted + "\"";
}

class TRecordingDesktopProgram {
public:
    // execArgs: the entry's Exec line after the program.
    explicit TRecordingDesktopProgram(const QStringList &mimeTypes = {"text/html"}, const QByteArray &execArgs = "%u")
    {
        dir = TestEnv::MakeTempDir();
        m_record = dir + "/args.txt";
        const QString script = TestEnv::WriteFile(dir + "/recorder.sh",
                                                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + m_record.toUtf8() + ".part\"\n"
                                                  "mv \"" + m_record.toUtf8() + ".part\" \"" + m_record.toUtf8() + "\"\n");
        QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
        TestEnv::WriteFile(qEnvironmentVariable("XDG_DATA_HOME") + "/applications/pvtest-recorder.desktop",
                           "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + ExecArgument(script) + " " + execArgs + "\n");
        QByteArray defaults = "[Default Applications]\n";
        for (const QString &type : mimeTypes) defaults += type.toUtf8() + "=pvtest-recorder.desktop\n";
        TestEnv::WriteFile(qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list", defaults);
    }

    // The arguments of the next start, waiting for it up to 20 s; "(not started)" without one.
    QStringList Recorded()
    {
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(m_record); }, TestEnv::kHangMs)) return {"(not started)"};
        QString text = QString::fromUtf8(TestEnv::ReadFile(m_record));
        QFile::remove(m_record);
        text.chop(1);
        return text.split(u'\n');
    }
    // The same as the bytes the program got: each argument and a line end.
    QByteArray RecordedBytes()
    {
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(m_record); }, TestEnv::kHangMs)) return "(not started)";
        const QByteArray bytes = TestEnv::ReadFile(m_record);
        QFile::remove(m_record);
        return bytes;
    }
    bool Started() const { return QFileInfo::exists(m_record); }

    // A folder of the test's own, beside the recorder.
    QString dir;

private:
    QString m_record;
};
