#pragma once
// The new file a writer makes beside the file it replaces. It has no name
// while it is written (O_TMPFILE): a writer killed on its way leaves nothing
// behind. Complete, it gets a temp name beside the target for a moment and is
// renamed over the target. Where the file system makes no unnamed file it is
// written under that temp name from the start.
//
// A temp name is "NAME.~PID.XXXXXX", the writer's process number in it, and
// the file carries a mark only the writer gives it: an extended attribute
// holding the temp name and the file's inode, which a copy or a file renamed
// there does not match. A process's first write into a folder removes the
// temp files that writers which no longer run left there, and only those that
// carry their own mark: a user's file that merely looks like one stays. Plain
// C++ without Qt: the single-file stub's package writer, built without the
// system's libraries, shares it.
#include <string>
#include <string_view>

#include <sys/types.h>

namespace WriterTemps {
// A name beside the target (native bytes): its folder, the prefix, the
// target's name and the suffix, the name cut short (between characters,
// never inside one's bytes) where the whole would not fit in the folder's
// longest name.
std::string NameBeside(const std::string &target, std::string_view prefix, std::string_view suffix);

// The extended attribute that marks a temp file as a writer's own.
inline constexpr const char *kMark = "user.pictavio.writer-temp";

// A new file that is to take the place of a target (native bytes), locked by
// this process while it lives.
class TNewFile {
public:
    TNewFile() = default;
    // A file not placed is dropped: an unnamed one goes with its descriptor,
    // a named one is removed (when the name still holds it).
    ~TNewFile();
    TNewFile(const TNewFile &) = delete;
    TNewFile &operator=(const TNewFile &) = delete;

    // Makes the file in the target's folder with the mode (less the umask):
    // unnamed where the file system can, else as OpenNamed. The folder's temp
    // files of writers that no longer run are removed first, the first time
    // this process writes into the folder. 0 or the errno of the failure.
    int Open(const std::string &target, mode_t mode);
    // Makes the file under a marked temp name beside the target, the way of
    // a file system without unnamed files.
    int OpenNamed(const std::string &target, mode_t mode);
    int Fd() const { return m_fd; }

    // Closes the complete file (written and synced by the caller) and gives
    // it the target's name, replacing what has that name in one step: a link
    // there is replaced, never followed. 0 or the errno of the failure, after
    // which the file is dropped and the target is as it was.
    int Place(const std::string &target);
    void Drop();

private:
    // Names an unnamed file beside the target; 0 or errno.
    int LinkIn(const std::string &target);

    int m_fd = -1;
    // The temp name once the file has one, and the file it names.
    std::string m_name;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

// Removes the folder's temp files of writers that no longer run: only
// regular files of this user, with the name of a temp file and the mark of
// that name and file, whose writer's process is gone and which no one holds
// locked.
void SweepDead(const std::string &folder);
// True when the name (without folder) is one a writer gives its temp files;
// the writer's process number in pid.
bool IsTempName(std::string_view name, pid_t &pid);
}
