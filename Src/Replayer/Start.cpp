// The replayer Start: plays a published show full screen.
//   Start [PROJECT.QVP [55061ScKyibgi]]
// The switch suppresses the splash and the outro. Without arguments the
// program looks for AUTOSHOW.QVP in ReplayerTestData beside its folder, then
// in its own folder.
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"
#include "Src/Replayer/UserInterface/ReplayerShow_QVV.h"
#include "Src/Replayer/UserInterface/Global_QVV.h"
#include "Src/Replayer/UserInterface/MainF_QVV.h"
#include "Src/Replayer/UserInterface/ReplayerModelPolicy_QVV.h"
#include "Src/Replayer/UserInterface/Startup_QVV.h"
#include "Src/Replayer/UserInterface/TestHooks_QVV.h"
#include "platform/base/Folders.h"
#include "platform/base/NativeNames.h"
#include "platform/base/ProgramEnd.h"
#include "platform/ui/Application.h"
#include "platform/ui/EndSignals.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Screen.h"

#include <cstdio>
#include <memory>

using Replayer::TMainForm;

namespace {

// A signal that asks the replayer to end (a logout, the single-file stub
// passing one on) ends the show as Escape's "Exit" does; the process then
// ends by the signal, which the stub reports.
void EndOnSignal(int)
{
    QCoreApplication::exit(0);
    // Before the message loop runs, the loop's start would forget it.
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

int RunReplayer(int argc, char **argv)
{
    // The application object takes options such as -style out of argv: the
    // project path must be read before it exists.
    const QStringList args = NativeNames::Arguments(argc, argv);
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING")) qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");

    ReplayerModelPolicy::Apply();
    // Test hooks: slower transitions, so that a test can look at the screen
    // and click while one runs, and their reports.
    ReplayerTestHooks::InstallFromEnvironment();
    TApplication app(argc, argv);
    EndSignals::Catch(EndOnSignal);
    const QString title = QStringLiteral("Pictavio Replayer");
    Prompts::SetApplicationTitle(title);
    QApplication::setApplicationName(title);
    QApplication::setQuitOnLastWindowClosed(false);

    const std::unique_ptr<TLoggingPromptService> boxLog = TLoggingPromptService::InstallFromEnvironment();

    // A show refused at start ends the program with 1, so that whoever
    // started it (the single-file stub, a script) learns that nothing played.
    int rc = 1;
    if (!TopLevel::RequireTempDir()) {
        // Its reason was shown.
    } else if (Screen::BitsPerPixel() <= 7) {
        Prompts::MessageDlg(ReplayerStartup::ColourMessage(), mtError, Btn(mbOK));
    } else if (!Screen::Drawable()) {
        // Said on the terminal too: the box itself cannot be drawn there.
        const QString text = ReplayerStartup::ColourTableMessage();
        std::fputs(qPrintable(text), stderr);
        Prompts::MessageDlg(text, mtError, Btn(mbOK));
    } else if (const auto choice = ReplayerStartup::ChooseProjectFile(args, Folders::ProgramDir(), ReplayerStartup::WorkingFolder());
               !choice.Exists) {
        Prompts::MessageDlg(choice.FromArgument ? ReplayerStartup::MissingProjectMessage()
                                                : ReplayerStartup::NoProjectMessage(),
                            mtError, Btn(mbOK));
    } else {
        ReplayerGlobals::ProjectFileName() = choice.File;
        TReplayerShow show;
        TMainForm form(ReplayerStartup::SplashEnabled(args), show.Maker(), show.Audio());
        show.SetView(&form);
        std::unique_ptr<TReplayerScript> script;
        if (const QString file = NativeNames::Decode(qgetenv("PICTAVIO_TEST_SCRIPT")); !file.isEmpty()) {
            script = std::make_unique<TReplayerScript>(file, form);
            script->setParent(nullptr);
            script->Start();
        }
        form.show();
        rc = app.exec();
        script.reset();
    }
    // The players stopped their preparations as they went.
    ProgramEnd::StopWorkers();
    ReplayerGlobals::ProjectFileName().clear();
    TGlobalPrjProperties::ReleaseInstance();
    Prompts::SetInstance(nullptr);
    return rc;
}

}

int main(int argc, char **argv)
{
    // The application object and what it frees at its end are gone here.
    return EndSignals::Finish(RunReplayer(argc, argv));
}
