#pragma once
// The desktop of a test names one program for some MIME types (HTML pages
// unless told otherwise): a script that records the arguments it was started
// with. The entry and the MIME defaults go into the test's own XDG folders.
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTest>

#include <memory>

class TRecordingDesktopProgram {
public:
    // execArgs: the entry's Exec line after the program.
    explicit TRecordingDesktopProgram(const QStringList &mimeTypes = {"text/html"}, const QByteArray &execArgs = "%u")
    {
        dir = TestEnv::MakeTempDir();
        m_record = dir + "/args.txt";
        // The entry names the recorder by its name alone, found on PATH, as
        // entries name a browser: the desktop's look-up of its default program
        // (xdg-mime) takes the first word of the Exec line as it stands, and a
        // path with a blank in it (a temp folder under "My Projects") would
        // name no program.
        const QString bin = dir + "/bin";
        m_path = std::make_unique<EnvironmentVariable>("PATH", bin.toUtf8() + ':' + qgetenv("PATH"));
        const QString script = TestEnv::WriteFile(bin + "/pvtest-recorder",
                                                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + m_record.toUtf8() + ".part\"\n"
                                                  "mv \"" + m_record.toUtf8() + ".part\" \"" + m_record.toUtf8() + "\"\n");
        QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
        TestEnv::WriteFile(qEnvironmentVariable("XDG_DATA_HOME") + "/applications/pvtest-recorder.desktop",
                           "[Desktop Entry]\nType=Application\nName=Recorder\nExec=pvtest-recorder " + execArgs + "\n");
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
    std::unique_ptr<EnvironmentVariable> m_path;
};
