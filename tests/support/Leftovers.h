#pragma once
// What a test killed at its time-out leaves in its folder, which neither a
// plain removal nor `rm -rf build` can take away: a volume still mounted in it
// (ScratchVolume), a folder or file with the immutable flag, or a closed mode
// (ClosedFolder). The next run removes such a folder before it starts
// (tests/support/TestMain.cpp; the scripts' clear_folder in
// tests/support/leftovers.sh).
#include <QString>

namespace Leftovers {
// Unmounts what is mounted at or below folder, takes the immutable and
// append-only flags off and gives its owner every right on what lies in it,
// then removes it. True once it is gone.
bool Remove(const QString &folder);
}
