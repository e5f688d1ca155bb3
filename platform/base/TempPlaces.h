#pragma once
// The folders a program of the system may keep its temporary files under, in
// the order to try them. Plain C++ without Qt: the single-file stub, which
// runs before any library of the system is there, shares it with the
// programs, so that the packed replayer looks where the stub unpacked it.
#include <string>
#include <vector>

namespace TempPlaces {

// $TMPDIR when set, else the system's temp folder; then $XDG_RUNTIME_DIR
// when set; then the user's cache folder ($XDG_CACHE_HOME, else ~/.cache).
// Each once, each an absolute path: a relative $TMPDIR is taken from the
// current folder (left out when that cannot be found), the desktop's folders
// count only when absolute.
std::vector<std::string> InOrder();

}
