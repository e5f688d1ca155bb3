#pragma once
// The preview window as the editors of complex and template slides use it.
// Opened while an editor is modal, the viewer makes itself modal too, so it
// takes the user's input; it lets go of the slide before the editor takes
// the slide's objects back.
class QWidget;
class TFrameNodeData;

namespace ViewerAccess {
// The main window's focused tile in the viewer, not docked; the viewer's
// window while it shows, else none.
QWidget *ShowFocusedTile();
// node in the viewer.
void ShowFrame(TFrameNodeData *node);
// The viewer's page goes when it shows node, so that the node's objects
// belong to no view control.
void LetGoOf(TFrameNodeData *node);
// Closes and frees the viewer when there is one.
void Close();
}
