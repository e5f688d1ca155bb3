#pragma once
// The signals that ask a program to end (SIGTERM: a logout, a shutdown, a
// kill; SIGHUP: the terminal or session gone; SIGINT: Ctrl+C in its
// terminal) end it as its own close does: the program is told on its
// user-interface thread, from the event loop, ends its work and its windows
// and returns from main; only then does the signal end the process, so that
// whoever started it still learns which signal ended it.
#include <functional>

namespace EndSignals {

// From now on the three signals call onSignal on the user-interface thread
// (once; the application object must exist), once every open dialog was
// cancelled as its Cancel does, the innermost first. The same signal again
// while the program is ending ends it at once, as it would have without
// this, once the programs it waits for were asked to end and the folders of
// its runs removed (AbruptEnd).
void Catch(std::function<void(int signal)> onSignal);
// The signal that asked the program to end, 0 while none did.
int Received();
// The end of main, after the application object went: when a signal asked
// the program to end, the process ends by that signal now (its standard
// action); otherwise returns rc.
int Finish(int rc);

}
