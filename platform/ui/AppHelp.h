#pragma once
// The application's help chain: one help handler for the whole program (a
// help router installs itself there), the application's help file, a help
// file of a window of its own, help context numbers on controls, and the F1
// key, which asks for the help of the control that has the focus.
//
// A request is a help command with its data: a context number, a keyword
// (HELP_KEY) or nothing. The handler answers whether it was handled and
// clears callHelp once nothing further should be asked.
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

constexpr unsigned HELP_CONTEXT = 1;
constexpr unsigned HELP_QUIT = 2;
constexpr unsigned HELP_CONTENTS = 3;
constexpr unsigned HELP_CONTEXTPOPUP = 8;
constexpr unsigned HELP_FINDER = 11;
constexpr unsigned HELP_SETPOPUP_POS = 13;
constexpr unsigned HELP_KEY = 257;

using THelpEvent = std::function<bool(unsigned command, const QVariant &data, bool &callHelp)>;

namespace AppHelp {

// Installs the application's help handler (an empty one removes it) and
// returns the one it replaces.
THelpEvent SetHelpHandler(THelpEvent handler);

// Asks the help handler; false when there is none or it did not handle it.
bool HelpCommand(unsigned command, const QVariant &data = QVariant());

void SetHelpFile(const QString &file);
QString HelpFile();

// A window's own help file (set on its top-level widget; empty: none).
void SetWindowHelpFile(QWidget *window, const QString &file);
QString WindowHelpFile(const QWidget *window);

// A control's help context number; one without a number of its own takes
// its parent's, and a window without one the number of the window it was
// opened from (its parent, else the window that had the input when it
// showed, as F1 has recorded since InstallF1); 0 when none has one.
void SetHelpContext(QWidget *control, int context);
int HelpContext(const QWidget *control);

// The application's main window: the one set, else the first top-level
// main window shown, else the active window.
void SetMainWindow(QWidget *window);
QWidget *MainWindow();

// F1 (without modifiers) anywhere in the program asks for the help of the
// control that has the focus: HELP_CONTEXT with its context number, or the
// contents when it has none. Keys go on to the controls while no help
// handler is installed. From then on every window shown without a parent
// remembers the window it was opened from. Installing twice changes nothing.
void InstallF1();
// What F1 does for a control.
bool HelpForControl(QWidget *control);

}
