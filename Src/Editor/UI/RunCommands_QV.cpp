// Run and Run Folder: the project (or the selected run of slides), or the
// pictures of the Files view, published into a folder of the run's own and
// played in the replayer, which the editor waits for; the folder goes when
// the show ends.
#include "Src/Editor/UI/Actions_QV.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/ImageNodeData_QV.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/System/ExtraObjects/OutputFolder_QV.h"
#include "Src/Editor/System/ExtraObjects/PrjVisitorOutput_QV.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "Src/Pool/quorixBusy.h"
#include "kits/controls/quorixProgress.h"
#include "platform/base/RunFolder.h"
#include "platform/ui/Screen.h"

#include <QListWidget>
#include <algorithm>

namespace {
// The replayer's switch that skips its splash and closing screens.
const QString kReplayerSwitch = QStringLiteral("55061ScKyibgi");
}

const QString TActionsDM::RunFolderName = QStringLiteral("PictavioRunDir");

std::pair<int, int> TActionsDM::RunRange(const QList<int> &selected)
{
    QList<int> sorted = selected;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (sorted.size() < 2) return {-1, -1};
    for (qsizetype i = 1; i < sorted.size(); ++i)
        if (sorted[i] != sorted[i - 1] + 1) return {-1, -1};
    return {sorted.first(), sorted.last()};
}

bool TActionsDM::StartReplayer(const QString &projectFile)
{
    TExecFile &launcher = MainDM()->ReplayerLauncher();
    launcher.CommandLine = TMainDM::ReplayerPath();
    launcher.Parameters = {projectFile, kReplayerSwitch};
    return launcher.Execute();
}

void TActionsDM::PlayInReplayer(TPrjDataSaved &show, const QString &actionName, int fileFormat, bool noText,
                                std::pair<int, int> range)
{
    // The replayer plays sound of its own: a preview stops first.
    MainDM()->StopMedia();
    // Another editor may play a show of its own at the same time.
    const TRunFolder run(RunFolderName);
    const QString &folder = run.Path();
    bool written = false;
    {
        const TBusySection busy;
        // The window at once, with Cancel: a run stops after the slide it
        // is at, and nothing is played.
        TqxProgress progress;
        progress.Options = poCancelButton | poShowImmediately;
        progress.SeperateSubJobUnits = true;
        const std::unique_ptr<TPrjVisitorOutput> visitor = ProduceVisitor(opPreview);
        visitor->Progress = &progress;
        visitor->MainJobName = QStringLiteral("Preparing \"%1\"").arg(CleanedCaption(actionName));
        TOutputSetup setup;
        setup.SourceProject = &show;
        setup.Purpose = opPreview;
        setup.Destination = folder;
        setup.FileFormat = fileFormat;
        setup.ColorDepth = 2;
        setup.PaletteMode = 3;
        setup.JpegQuality = 70;
        setup.NoTextInImageSlides = noText;
        setup.MinDigits = 3;
        visitor->Setup(setup);
        visitor->RangeFirst = range.first;
        visitor->RangeLast = range.second;
        // The visitor publishes a copy: the user's project and its file
        // stay as they are.
        written = visitor->Run(range.first >= 0);
    }
    if (written) StartReplayer(folder + u'/' + OutputFolder::ShowFile);
}

void TActionsDM::RunPrj()
{
    TPrjDataSaved &project = GetProject();
    if (project.GetNodeCount() == 0) {
        GetPrjMsgViewer().ShowMessage(QStringLiteral("There are no slides in the project"), moDSA);
        return;
    }
    PlayInReplayer(project, QStringLiteral("RunPrjAction"), gfBmp, false, RunRange(GetPrjView().SelectedIndexes()));
}

void TActionsDM::RunFolder()
{
    QListWidget *files = m_form.FileListBox();
    if (files->count() == 0) {
        GetPrjMsgViewer().ShowMessage(QStringLiteral("There are no slides to view"), moDSA);
        return;
    }
    GetPrjMsgViewer().ShowMessage(
        QStringLiteral("Using the \"%1\" option will automatically show the files in the currently selected files "
                       "folder as a slide show.")
            .arg(CleanedCaption(QStringLiteral("ViewBrowserSlideShowAction"))),
        moDSA);
    // The screen's size, or on a screen larger than a slide may be the
    // largest slide of its proportions, which the replayer enlarges to it.
    const QSize frame = TImageNodeData::LargestFrameLike(QSize(Screen::Width(), Screen::Height()));
    TPrjDataSaved show;
    show.Properties().ValueByName(QStringLiteral("FrameWidth"))->SetInt(frame.width());
    show.Properties().ValueByName(QStringLiteral("FrameHeight"))->SetInt(frame.height());
    for (int i = 0; i < files->count(); ++i) {
        std::unique_ptr<TQVNodeData> node =
            TQVNodeData::CreateFromFile(files->item(i)->text(), &show.Properties(), &show);
        if (!node) continue;
        if (auto *image = dynamic_cast<TImageNodeData *>(node.get())) {
            // The folder show's own timing, at the screen's size.
            if (TPropValue *timeOut = image->Properties().ValueByName(QStringLiteral("UseTimeOut")))
                timeOut->ResetToInherited(true);
            image->SetFrameWidth(frame.width());
            image->SetFrameHeight(frame.height());
        }
        node->SetShortCut(true);
        show.AddNode(std::move(node));
    }
    // Pictures of a folder show without their names.
    PlayInReplayer(show, QStringLiteral("ViewBrowserSlideShowAction"), gfJpeg, true);
    m_form.repaint();
}
