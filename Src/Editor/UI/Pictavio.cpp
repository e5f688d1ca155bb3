// The editor Pictavio: start-up in the order the program's services depend
// on, then the message loop. The editor takes no command-line arguments.
#include "Src/Editor/Globals_Prj.h"
#include "Src/Editor/Misc_Prj.h"
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/EditNodeProperties/NodeSettingsForms_QV.h"
#include "Src/Editor/Entities/Config_QV.h"
#include "Src/Editor/UI/FormFactory_Prj.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Editor/UI/Prefs_Prj.h"
#include "Src/Editor/UI/SplashF_Prj.h"
#include "Src/Editor/UI/StartDisplay_QV.h"
#include "Src/Editor/UI/TestScript_QV.h"
#include "kits/pictures/PictureKit.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Folders.h"
#include "platform/base/KeptCopy.h"
#include "platform/base/ProgramEnd.h"
#include "platform/ui/Application.h"
#include "platform/ui/EndSignals.h"
#include "platform/ui/PromptLog.h"
#include "platform/ui/Prompts.h"

#include <memory>

namespace {

// A signal that asks the editor to end (a logout, Ctrl+C) ends it as its
// close box does, asking nothing and saving nothing of the project: every
// event loop ends (a dialog's as by Cancel, a publishing run at its next
// step), then the main window closes as below.
void EndOnSignal(int)
{
    QCoreApplication::exit(0);
    // Before the message loop runs, the loop's start would forget it.
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

int RunEditor(int argc, char **argv)
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    TApplication app(argc, argv);
    EndSignals::Catch(EndOnSignal);
    const std::unique_ptr<TLoggingPromptService> boxLog = TLoggingPromptService::InstallFromEnvironment();
    if (!TopLevel::RequireTempDir()) return 1;
    PictureKit::Start();
    // Saved and converted copies get the project's logo through the image service.
    TQVMisc::InstallStamping();
    InitPrjGlobals();
    RegisterEditorForms(FormFactory());
    RegisterNodeSettingsForms(FormFactory());

    try {
        FileSystem::MakePath(GetDataDir());
        StartDisplay::Prepare();
    } catch (const std::exception &e) {
        // A failure while the editor starts ends it, its reason shown.
        TopLevel::ShowException(e);
        ClearPrjGlobals();
        PictureKit::Stop();
        return 1;
    }
    Prompts::SetApplicationTitle(QStringLiteral("Pictavio"));
    QGuiApplication::setApplicationDisplayName(QString());

    int rc = 0;
    {
        auto dm = std::make_unique<TMainDM>();
        if (GetPrjConfig().GetShowSplash()) {
            SplashScreen = new TSplashScreen;
            SplashScreen->show();
            SplashScreen->repaint();
            QCoreApplication::processEvents();
        }
        GetOptionsForm();
        auto mainForm = std::make_unique<TMainForm>();
        new TActionsDM(*mainForm);
        try {
            mainForm->show();
            if (mainForm->InitFailed()) {
                rc = 1;
            } else {
                // A write the editor or the probe left half-done when it was
                // stopped: the user learns where the file's earlier bytes lie.
                if (const QString notice = KeptCopy::LeftOverNotice(); !notice.isEmpty())
                    Prompts::MessageDlg(notice, mtWarning, Btn(mbOK));
                TestScript::StartIfAsked(mainForm.get());
                rc = QApplication::exec();
                if (EndSignals::Received() && mainForm->isVisible()) mainForm->close();
            }
        } catch (const std::exception &e) {
            TopLevel::ShowException(e);
            rc = 1;
        }
        if (SplashScreen) delete SplashScreen.data();
        mainForm.reset();
        dm.reset();
    }
    // Their owners stopped them; one whose owner outlives this point would
    // use what goes from here on.
    ProgramEnd::StopWorkers();
    FreeOptionsForm();
    // The data module freed the configuration; anything that made it again
    // after that is a fault worth reporting.
    try {
        CheckPrjConfigFreed();
    } catch (const std::exception &e) {
        TopLevel::ShowException(e);
        rc = 1;
    }
    ClearPrjGlobals();
    PictureKit::Stop();
    return rc;
}

}

int main(int argc, char **argv)
{
    // The application object and what it frees at its end are gone here.
    return EndSignals::Finish(RunEditor(argc, argv));
}
