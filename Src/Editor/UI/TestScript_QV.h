#pragma once
// The editor's test hook: when PICTAVIO_TEST_SCRIPT names a file, its lines
// run one after the other once the main window has shown, so that a test can
// drive the real program on a real (virtual) screen:
//   wait MS             pause
//   screenshot FILE     the whole screen as a PNG picture
//   action NAME         trigger the command of that object name
//   message N           post window message WM_USER + N to the main window
//   state               log the title, the visible menus and the status panels
//   open FILE           open that project as the Open command would
//   close               close the main window as the user would
// Each line done is appended to the file PICTAVIO_TEST_SCRIPT names with
// ".log" added. Off unless the variable is set.
//
// The script is the editor's own: once read, the variable leaves the
// environment, so that a program the editor starts (the replayer shares the
// variable's name) does not run it. PICTAVIO_CHILD_TEST_SCRIPT, when set,
// becomes the PICTAVIO_TEST_SCRIPT of those programs instead.
class QWidget;

namespace TestScript {
void StartIfAsked(QWidget *mainWindow);
}
