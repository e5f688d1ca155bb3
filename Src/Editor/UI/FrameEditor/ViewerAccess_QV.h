#pragma once
// The preview window as the editors of complex and template slides use it
// while they are modal: the viewer they open is modal itself until it hides,
// so that it takes the user's input although the editor is modal, and it
// lets go of the slide before the editor takes its objects back.
class QWidget;
class TFrameNodeData;

namespace ViewerAccess {
// The main window's focused tile in the viewer, not docked; the viewer's
// window while it shows, else none.
QWidget *ShowFocusedTile();
// node in the viewer; its window while it shows outside the main window,
// else none.
QWidget *ShowFrame(TFrameNodeData *node);
// The viewer's page goes when it shows node, so that the node's objects
// belong to no view control.
void LetGoOf(TFrameNodeData *node);
// Closes and frees the viewer when there is one.
void Close();
}
