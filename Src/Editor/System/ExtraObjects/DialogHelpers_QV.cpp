// Small helpers of the settings dialogs: checked input and the folder and
// picture dialogs.
#include "Src/Editor/System/ExtraObjects/EditorHooks.h"
#include "Src/Editor/System/ExtraObjects/ExtCollection_Prj.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Pool/quorixUtils.h"
#include "platform/ui/Prompts.h"

#include <QFileInfo>

bool TQVUtils::CheckInput(bool condition, const QString &message, QWidget *control)
{
    if (condition) return true;
    GetPrjMsgViewer().ShowMessage(message);
    TqxUtils::ShowAndFocusControl(control);
    return false;
}

void TQVUtils::BrowseForFolder(const QString &startPath, QString &result)
{
    // The prompt service's folder dialog stands in for the kit's folder-browse
    // window; like that window, a cancel hands back the folder it started in.
    QString folder = startPath;
    Prompts::ChooseFolder(folder);
    result = folder;
}

void TQVUtils::BrowseForPicture(const QString &preset, QString &result)
{
    QString file = preset;
    const QString folder =
        preset.contains(u'/') ? QFileInfo(preset).absolutePath() : EditorHooks::Instance().BrowserFolder();
    Prompts::OpenFile(file, TExtCollection::ToQtFilter(TExtCollection::Instance().GetPictureFilter()), folder);
    result = file;
}
