#pragma once
// What lies at a name kept, without reading a byte of it, while a writer
// replaces it and may still have to take its file back: a second name of the
// same file beside it (a hard link), which puts the file back in one step (a
// rename over what the writer left there, so the name is never without a
// file) or goes once the replacement stands. The file comes back as it was:
// the same file, its bytes, mode, owner and attributes, whatever its size.
//
// The second name is ".NAME.~kept.PID.N" in the same folder, made only by
// this process and removed only while it still names the file it was made
// for. A file system that makes no second names (or a folder that takes no
// new name) keeps nothing: Keep says so, and the caller then must not let the
// file be replaced while it may still want it back.
#include <QByteArray>
#include <QString>

#include <sys/types.h>

class TKeptName {
public:
    enum TKept {
        // Nothing a writer replaces lies at the name (no entry, a folder).
        kNothingThere,
        kKept,
        // The file system made no second name; nothing was made.
        kNotKept,
    };

    TKeptName() = default;
    // Lets the second name go.
    ~TKeptName();
    TKeptName(TKeptName &&other) noexcept;
    TKeptName &operator=(TKeptName &&other) noexcept;
    TKeptName(const TKeptName &) = delete;
    TKeptName &operator=(const TKeptName &) = delete;

    // Gives what lies at path (a file, or a link, never followed) a second
    // name beside it; what was kept before is let go first.
    TKept Keep(const QString &path);
    bool Holds() const { return !m_aside.isEmpty(); }
    // The kept file takes its name back, replacing what lies there now.
    // False when it cannot, or the second name leads elsewhere now: the
    // second name then stays where it is (the user's earlier file is not
    // lost) and this object forgets it.
    bool PutBack();
    // The second name goes, while it still names the kept file.
    void LetGo();

private:
    QByteArray m_path;
    QByteArray m_aside;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};
