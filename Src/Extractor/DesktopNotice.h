#pragma once
// Telling a user who started the show from the desktop (no terminal to read
// stderr) why it cannot play: a window or a notification through a program
// of the desktop that is installed.
#include <string>

namespace DesktopNotice {

// Shows text under title through the first of zenity, xmessage and
// notify-send found in PATH (its absolute folders only) that starts, on the
// display of $DISPLAY or $WAYLAND_DISPLAY; each is started with an argument
// list, never through a shell, and not waited for. False when there is no
// display or none of them could be started.
bool Show(const std::string &title, const std::string &text);

}
