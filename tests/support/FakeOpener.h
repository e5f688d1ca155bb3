#pragma once
// A desktop that names no program for any document, whose own opener
// xdg-open is a script: it notes its arguments, waits while a given file
// exists (a program it started in the foreground) and exits with a given
// code (3 is xdg-open's "no method available"). The environment is as it
// was afterwards.
#include "tests/support/TestEnv.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTest>

class TFakeOpener {
public:
    explicit TFakeOpener(int exitCode)
        : m_path(qgetenv("PATH")), m_dataDirs(qgetenv("XDG_DATA_DIRS")), m_configDirs(qgetenv("XDG_CONFIG_DIRS")),
          m_hadDataDirs(qEnvironmentVariableIsSet("XDG_DATA_DIRS")),
          m_hadConfigDirs(qEnvironmentVariableIsSet("XDG_CONFIG_DIRS"))
    {
        dir = TestEnv::MakeTempDir();
        m_record = dir + "/args.txt";
        Hold = dir + "/hold";
        const QString script = TestEnv::WriteFile(
            dir + "/bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + m_record.toUtf8() + ".part\" && mv \"" +
                                       m_record.toUtf8() + ".part\" \"" + m_record.toUtf8() +
                                       "\"\nwhile [ -e \"" + Hold.toUtf8() + "\" ]; do sleep 0.05; done\nexit " +
                                       QByteArray::number(exitCode) + "\n");
        QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
        // The machine's own MIME defaults stay out: nothing names a program.
        const QString none = TestEnv::MakeTempDir();
        qputenv("XDG_DATA_DIRS", none.toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", none.toLocal8Bit());
        qputenv("PATH", (dir + "/bin:").toLocal8Bit() + m_path);
    }
    ~TFakeOpener()
    {
        QFile::remove(Hold);
        qputenv("PATH", m_path);
        Restore("XDG_DATA_DIRS", m_hadDataDirs, m_dataDirs);
        Restore("XDG_CONFIG_DIRS", m_hadConfigDirs, m_configDirs);
    }
    TFakeOpener(const TFakeOpener &) = delete;
    TFakeOpener &operator=(const TFakeOpener &) = delete;

    // The arguments it was started with (waiting up to 20 s for them);
    // "(not started)" without a start.
    QStringList Recorded() const
    {
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(m_record); }, TestEnv::kHangMs)) return {"(not started)"};
        QString text = QString::fromUtf8(TestEnv::ReadFile(m_record));
        text.chop(1);
        return text.split(u'\n');
    }

    QString dir;
    // While this file exists the opener keeps running.
    QString Hold;

private:
    static void Restore(const char *name, bool had, const QByteArray &value)
    {
        if (had) qputenv(name, value);
        else qunsetenv(name);
    }
    QByteArray m_path, m_dataDirs, m_configDirs;
    bool m_hadDataDirs, m_hadConfigDirs;
    QString m_record;
};
