#pragma once
// One run of the editor inside the test process: a fresh program folder with
// the given "Config.dat", the main data module, the preferences and the main
// window, shown; End closes the window as the user would and frees what the
// program frees when it ends, so that a second session is a second start.
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/Entities/Config_QV.h"
#include "Src/Editor/JobLog_Prj.h"
#include "Src/Editor/Registry_Prj.h"
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/FormFactory_Prj.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Editor/UI/Prefs_Prj.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

// The dialogs a test registers by class name are taken out again by it.
inline const bool g_formFactoryWatched =
    (TestEnv::WatchProcessState("form factory", [] { return FormFactory().Names(); }), true);

class EditorSession {
public:
    static QString FreshProgramDir(const QByteArray &config = "[Div]\r\nShowSplash=0\r\n[Settings]\r\nLogLevel=2\r\n")
    {
        const QString dir = TestEnv::MakeTempDir();
        TestEnv::WriteFile(dir + "/Config.dat", config);
        return dir;
    }

    explicit EditorSession(const QString &programDir) : m_oldProgramDir(qgetenv("PICTAVIO_PROGRAM_DIR"))
    {
        qputenv("PICTAVIO_PROGRAM_DIR", programDir.toLocal8Bit());
        Prompts::SetApplicationTitle("Pictavio");
        FreePrjConfig();
        dm = std::make_unique<TMainDM>();
        GetOptionsForm();
        form = std::make_unique<TMainForm>();
        actions = new TActionsDM(*form);
        form->show();
        Settle();
    }
    ~EditorSession()
    {
        if (form) End();
        qputenv("PICTAVIO_PROGRAM_DIR", m_oldProgramDir);
    }

    // Lets posted messages and idle work run, the Files scan of the start-up
    // folder included.
    static void Settle()
    {
        TestEnv::RunPosted();
        EXPECT_TRUE(QTest::qWaitFor([] { return !MainDM() || !MainDM()->Scanning; }, TestEnv::kHangMs));
    }

    // Closes the window; true when it closed.
    bool Close()
    {
        form->close();
        Settle();
        return !form->isVisible();
    }
    void End()
    {
        if (form->isVisible()) form->close();
        form.reset();
        dm.reset();
        FreeOptionsForm();
        FreePrjRegistry();
        FreePrjJobLog();
    }
    TPrjView *View() const { return dm->GetPrjView(); }

    std::unique_ptr<TMainDM> dm;
    std::unique_ptr<TMainForm> form;
    TActionsDM *actions = nullptr; // owned by the window

private:
    QByteArray m_oldProgramDir;
};
