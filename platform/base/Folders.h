#pragma once
// Where the programs find and keep their files.
#include <QString>

namespace Folders {

// The executable's folder, or PICTAVIO_PROGRAM_DIR when that is set (tests).
QString ProgramDir();
// The program's own file, the one the system runs.
QString ProgramFile();

// True when the program may write files beside itself.
bool ProgramDirWritable();

// The folder for what the system writes beside the program (Data folder, job
// log, global defaults): the program folder when writable, else
// $XDG_DATA_HOME/Pictavio (created on demand).
QString WritableDataDir();

// Path of a fixed-name file the system writes beside the program: in the
// program folder when that is writable, else in the writable data folder.
QString WritableFile(const QString &name);

// Path of a fixed-name file the system keeps beside the program, for
// reading: found in any letter case, in the writable data folder first (what
// the program wrote last), else in the program folder (what was installed
// with it); empty when neither holds it.
QString ReadableFile(const QString &name);

// The user's own folder for what the system keeps between runs and must
// outlive a crash: $XDG_STATE_HOME/Pictavio (default ~/.local/state/Pictavio).
// Not created here.
QString StateDir();

// The folder an environment variable names ($XDG_CONFIG_HOME and its
// kind), by the variable's bytes, so that a folder whose name is no text is
// the folder named; empty when the variable is unset or empty.
QString EnvironmentFolder(const char *variable);
// The user's home folder, by the bytes of $HOME when it is an absolute path,
// else of the user's entry in the system's list of users.
QString HomeDir();

// The private per-user temp folder: created at first use with mode 0700 in
// the first place of TempPlaces::InOrder that takes a new file in it, and
// checked to be a real folder owned by this user and closed to others. Every
// fixed temp name of the system lives inside it. Raises EOSError naming every
// place and why it failed when none can be used (and tries again at the next
// call).
QString TempDir();

// A new empty folder, mode 0700, named prefix (a path) followed by six
// random characters; raises EOSError when none can be made.
QString MakeUniqueFolder(const QString &prefix);

// The folder of the system's shared libraries, where the system's own
// programs and their version data live.
QString SystemDir();

}
