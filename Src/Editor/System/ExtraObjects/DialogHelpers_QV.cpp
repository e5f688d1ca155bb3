// Small helpers of the settings dialogs: checked input and the folder and
// picture dialogs.
#include "Src/Editor/System/ExtraObjects/EditorHooks.h"
#include "Src/Editor/System/ExtraObjects/ExtCollection_Prj.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Pool/quorixUtils.h"
#include "kits/shell/FSkFolderBrowseDlg.h"
#include "platform/base/Paths.h"
#include "platform/ui/Prompts.h"


bool TQVUtils::CheckInput(bool condition, const QString &message, QWidget *control)
{
    if (condition) return true;
    GetPrjMsgViewer().ShowMessage(message);
    TqxUtils::ShowAndFocusControl(control);
    return false;
}

namespace {
TSkFolderBrowseDlg *g_folderDialog = nullptr;
}

std::unique_ptr<TSkFolderBrowseDlg> TQVUtils::NewFolderDialog()
{
    auto dialog = std::make_unique<TSkFolderBrowseDlg>();
    dialog->Options = Opt(ptfbCreateDeleteButtons) | Opt(ptfbContextMenus) | Opt(ptfbCreateFolderIcon) |
                      Opt(ptfbDeleteFolderIcon) | Opt(ptfbShowHidden);
    return dialog;
}

void TQVUtils::SetFolderDialog(TSkFolderBrowseDlg *dialog) { g_folderDialog = dialog; }

void TQVUtils::BrowseForFolder(const QString &startPath, QString &result)
{
    std::unique_ptr<TSkFolderBrowseDlg> own;
    TSkFolderBrowseDlg *dialog = g_folderDialog;
    if (!dialog) {
        own = NewFolderDialog();
        dialog = own.get();
    }
    dialog->SetSelectedPath(startPath);
    // A start folder that no longer exists opens the dialog on the desktop;
    // a cancel must still leave the caller's folder as it was.
    result = dialog->Execute() ? dialog->GetSelectedPath() : startPath;
}

void TQVUtils::BrowseForPicture(const QString &preset, QString &result)
{
    QString file = preset;
    const QString folder =
        preset.contains(u'/') ? Paths::AbsoluteFolder(preset) : EditorHooks::Instance().BrowserFolder();
    Prompts::OpenFile(file, TExtCollection::ToQtFilter(TExtCollection::Instance().GetPictureFilter()), folder);
    result = file;
}
