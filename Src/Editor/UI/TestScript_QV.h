#pragma once
// The editor's test hooks, off unless their variables are set: the box log
// (PICTAVIO_MSGBOX_LOG, with PICTAVIO_OPEN_FILE, PICTAVIO_SAVE_FILE and
// PICTAVIO_FOLDER for the file and folder dialogs; platform/ui/PromptLog.h)
// and the test script (PICTAVIO_TEST_SCRIPT; platform/ui/TestScript.h) that
// both programs share, with the editor's own commands:
//   message N     posts window message WM_USER + N to the main window
//   status TEXT   waits until a panel of the status bar reads TEXT, then logs
//                 the panels as "state" does
//   state         logs the title, the visible menus, the status panels, the
//                 display's bits per pixel with the program palette's size,
//                 and the items of File > Reopen (a project with its full
//                 name, which the menu may shorten)
//   open FILE     opens that project as the Open command would
//   close         closes the main window as the user would
//   folder PATH   the folder tree goes there and the Files scan starts (also
//                 when the tree showed PATH already); without a path, logs
//                 "folder=" and the tree's folder
//   scanned [MS]  waits for the Files scan (kHangMs unless given) and logs
//                 "scanned N tiles in T ms"
//   tiles VIEW    logs the tiles of Files, Templates, Repository or Strip:
//                 INDEX<TAB>PAINTED CAPTION<TAB>FLAGS<TAB>X Y W H (on the
//                 screen); flags S selected, F focused, U used, K shortcut,
//                 R subfolder, 1 one-to-one, T thumbnail
//   select VIEW I,J,...  clicks tile I, then Ctrl-clicks the others; the
//                 line ends once the list has the keyboard focus (its window
//                 active) and the commands follow the selection
//   focus FILE    the Files view goes to FILE's folder and, once scanned,
//                 FILE's tile is clicked: the focused tile,
//                 the keyboard focus and the commands as after "select"
//   clipboard     logs formats=TYPE|TYPE... of the clipboard and, when it
//                 holds copied slides, sections=NAME|NAME... (in the text's
//                 order) and count=N
//   viewer        logs the preview window: "mode=0..3 page=image|frame|none
//                 zoom=Z.ZZZZ checked=NAME|NAME... display=X Y W H" (its
//                 checked commands; the picture's rectangle on the screen)
//   pref NAME V   sets a control of the preferences by object name (a check
//                 box 0/1, a combo box's index) without showing them
//   designer      logs the open complex-slide editor: "state=S selected=I"
//                 (the designer's state 0..3, the selected object's index or
//                 -1), then per object INDEX<TAB>CLASS<TAB>PARENT<TAB>L T W H
//                 (bounds in its parent)<TAB>X Y (top-left on the screen)
// "action" looks up the command set after the active modal window, with its
// enabling brought up to date first, then the preview window's commands,
// then the main window's own items (the
// recent projects are MRUItem1, MRUItem2, ...); "quiet" waits for the Files
// scan and the strip's thumbnails.
//
// The script is the editor's own: once read, the variable leaves the
// environment, so that a program the editor starts (the replayer shares the
// variable's name) does not run it. PICTAVIO_CHILD_TEST_SCRIPT, when set,
// becomes the PICTAVIO_TEST_SCRIPT of those programs instead.
#include "platform/ui/TestScript.h"

class QWidget;

class TEditorScript : public TTestScript {
    Q_OBJECT
public:
    using TTestScript::TTestScript;

protected:
    std::optional<Step> OwnCommand(const QString &command, const QStringList &args, const QString &line) override;
    QAction *CommandAction(const QString &name) override;
    bool Busy() override;

private:
    static QString ViewerLine();
    QStringList StatusPanels();
    // After a click on a tile of list: the list takes the keyboard focus and
    // its window the input, as a real click gives them. Again until they
    // have come (a window manager activates a window in its own time), then
    // the commands are brought up to date with the selection at once (not
    // when the program is next idle).
    Step FocusClickedList(QWidget &list);
    int m_scansBefore = 0;
    // The file of the "focus" line in progress.
    QString m_focusFile;
    // The list a "select" or "focus" line clicked, while it waits for the
    // keyboard focus.
    QPointer<QWidget> m_clicked;
};

namespace TestScript {
// Starts the script of PICTAVIO_TEST_SCRIPT against the main window, which
// owns it.
void StartIfAsked(QWidget *mainWindow);
}
