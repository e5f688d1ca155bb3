#pragma once
// The temp files a writer makes beside the file it replaces. Each one's name
// carries its writer's process number, "NAME.~PID.XXXXXX", and the writer
// holds it locked while it writes, so that a temp file a killed writer left
// is told from one a running writer still fills: a process's first write to
// the same folder removes it.
#include <QByteArray>
#include <QByteArrayView>

#include <sys/types.h>

namespace WriterTemps {
// A new file beside the target (native bytes, its folder real), named after
// it and made with the mode (less the umask), locked by this process; the
// folder's temp files of writers that no longer run are removed first, the
// first time this process writes into the folder.
// Returns the descriptor (the lock goes when it is closed) and the name, or
// -1 and errno on failure.
int Create(const QByteArray &target, mode_t mode, QByteArray &name);
// Removes the folder's temp files of writers that no longer run: only
// regular files of this user, with the name of a temp file, whose writer's
// process is gone and which no one holds locked.
void SweepDead(const QByteArray &folder);
// True when the name (without folder) is one a writer gives its temp files;
// the writer's process number in pid.
bool IsTempName(QByteArrayView name, pid_t &pid);
}
