#pragma once
// Two commands on tiles: Edit Contents (the focused tile's contents editor;
// a complex slide of the strip stores an undo step first) and Add to
// Repository (the node of every selected tile of the focused list, browser
// view or strip, kept in the repository).
class TMainForm;
class TQVNodeIconView;
class TQV_ListViewScrollBox;

namespace TileCommands {
// The focused list: the active browser view or the strip, whichever has the
// keyboard focus; none otherwise.
TQV_ListViewScrollBox *ActiveListView(TMainForm &form);
TQVNodeIconView *FocusedTile(TMainForm &form);
void EditContents(TMainForm &form);
void AddToRepository(TMainForm &form);
}
