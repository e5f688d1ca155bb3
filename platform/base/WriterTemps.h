#pragma once
// The temp files a writer makes beside the file it replaces. Each one's name
// carries its writer's process number, "NAME.~PID.XXXXXX", and the writer
// holds it locked while it writes, so that a temp file a killed writer left
// is told from one a running writer still fills: a process's first write to
// the same folder removes it. Plain C++ without Qt: the single-file stub's
// package writer, built without the system's libraries, shares it.
#include <string>
#include <string_view>

#include <sys/types.h>

namespace WriterTemps {
// A name beside the target (native bytes): its folder, the prefix, the
// target's name and the suffix, the name cut short (between characters,
// never inside one's bytes) where the whole would not fit in the folder's
// longest name.
std::string NameBeside(const std::string &target, std::string_view prefix, std::string_view suffix);
// A new file beside the target (native bytes), named after it and made with
// the mode (less the umask), locked by this process; the folder's temp files
// of writers that no longer run are removed first, the first time this
// process writes into the folder. Returns the descriptor (the lock goes when
// it is closed) and the name, or -1 and errno on failure.
int Create(const std::string &target, mode_t mode, std::string &name);
// Removes the folder's temp files of writers that no longer run: only
// regular files of this user, with the name of a temp file, whose writer's
// process is gone and which no one holds locked.
void SweepDead(const std::string &folder);
// True when the name (without folder) is one a writer gives its temp files;
// the writer's process number in pid.
bool IsTempName(std::string_view name, pid_t &pid);
}
