#pragma once
// The editor's test hook: when PICTAVIO_TEST_SCRIPT names a file, its lines
// run one after the other once the main window has shown, so that a test can
// drive the real program on a real (virtual) screen:
//   wait MS             pause
//   screenshot FILE     the whole screen as a PNG picture
//   action NAME         trigger the command of that object name
//   message N           post window message WM_USER + N to the main window
//   state               log the title, the visible menus and the status panels
//   close               close the main window as the user would
// Each line done is appended to the file PICTAVIO_TEST_SCRIPT names with
// ".log" added. Off unless the variable is set.
class QWidget;

namespace TestScript {
void StartIfAsked(QWidget *mainWindow);
}
