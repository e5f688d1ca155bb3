#pragma once
// The folder commands of the command set: Refresh (the tree is read again
// and the Files view filled again, so files made meanwhile show), Goto Sub
// Folder (the tree goes to the folder of the focused Files tile) and Include
// Sub Folders (the Files scan also searches the subfolders).
class TMainForm;
class TQVNodeIconView;
class TQV_BrowseViewScrollBox;

namespace FolderCommands {
void Refresh(TMainForm &form);
void GotoSubFolder(TMainForm &form);
void IncludeSubFolders(TMainForm &form, bool checked);
// The focused tile of the active browser view when that view has the focus
// (none otherwise).
TQVNodeIconView *FocusedBrowserTile(TMainForm &form);
// The active browser view when it has the focus (none otherwise).
TQV_BrowseViewScrollBox *FocusedBrowserList(TMainForm &form);
}
