#pragma once
// The desktop of a test names one program for HTML pages: a script that
// records the arguments it was started with. The entry and the MIME default
// go into the test's own XDG folders.
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTest>

class TFakeHtmlProgram {
public:
    TFakeHtmlProgram()
    {
        const QString dir = TestEnv::MakeTempDir();
        m_record = dir + "/args.txt";
        const QString script = TestEnv::WriteFile(dir + "/browser.sh",
                                                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + m_record.toUtf8() + ".part\"\n"
                                                  "mv \"" + m_record.toUtf8() + ".part\" \"" + m_record.toUtf8() + "\"\n");
        QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
        TestEnv::WriteFile(qEnvironmentVariable("XDG_DATA_HOME") + "/applications/pvtest-browser.desktop",
                           "[Desktop Entry]\nType=Application\nName=Browser\nExec=" + script.toUtf8() + " %u\n");
        TestEnv::WriteFile(qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list",
                           "[Default Applications]\ntext/html=pvtest-browser.desktop\n");
    }

    // The arguments of the next start, waiting for it up to 20 s; "(not started)" without one.
    QStringList Recorded()
    {
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(m_record); }, 20000)) return {"(not started)"};
        QString text = QString::fromUtf8(TestEnv::ReadFile(m_record));
        QFile::remove(m_record);
        text.chop(1);
        return text.split(u'\n');
    }
    bool Started() const { return QFileInfo::exists(m_record); }

private:
    QString m_record;
};
