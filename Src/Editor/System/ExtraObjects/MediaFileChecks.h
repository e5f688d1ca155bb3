#pragma once
// The file system's answers to the questions a load asks about media files.
// Every node of a project asks them: the project's folder, whether the path
// it stores is a file, which names a folder holds when a file is looked for in
// any letter case. While a Scope lives (a project loading), each answer is
// asked for once on this thread and then given again; without one, every
// question goes to the file system.
//
// Many nodes keep their files in one folder: once a folder has been asked
// about often enough to pay for it, it is listed, and a name it lists as a
// regular file is one without a check of its own. Whatever the listing does
// not settle (a name it lacks, a link, another kind) is still checked one by
// one, so a missing file is found missing exactly as before, and a file
// system that finds names in any letter case still does so.
//
// The answers are forgotten whenever the user has been asked for a file: the
// file dialog can rename, delete and create files. So a load finds what it
// would find asking every time; only what another program changes during the
// load itself may be seen later than it would have been.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <unordered_map>

class MediaFileChecks {
public:
    // Keeps answers for its lifetime on this thread; a scope opened inside
    // another one shares the outer one's answers.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        MediaFileChecks *m_own = nullptr;
    };

    // The checks of the scope open on this thread, or nullptr.
    static MediaFileChecks *Current();

    // Paths::FoldersOfFile.
    QStringList FoldersOf(const QString &file);
    // True for a regular file (through links); false for an empty path.
    bool IsFile(const QString &nativePath);
    // Paths::FindFixedName.
    QString FindFixedName(const QString &dir, const QString &name);
    // Drops every answer.
    void Forget();
    // About how many more paths the load will ask about (one per node, say):
    // a folder that every question so far has been about is then listed as
    // soon as listing it costs less than checking what is still to come.
    void Expect(int questions) { m_expected = m_asked + std::max(questions, 0); }
    // The user picked a file in place of a missing one: what the load read
    // is no longer what its file holds. Forget keeps it.
    void NotePicked() { m_picked = true; }
    bool Picked() const { return m_picked; }

private:
    struct Kind {
        bool exists = false;
        bool isFile = false;
    };
    // What is known of a folder that paths were asked about.
    struct Folder {
        int questions = 0;
        // Listed once questions reach this; -1: never (not yet sized, or
        // not to be listed).
        qint64 listAt = -1;
        bool listed = false;
        QSet<QString> regularFiles;
    };
    struct Hash {
        size_t operator()(const QString &s) const { return qHash(s); }
    };
    const Kind &KindOf(const QString &nativePath);
    // True when the folder's listing shows path's name as a regular file.
    bool ListedAsFile(const QString &nativePath);

    QHash<QString, QStringList> m_folders;
    QHash<QString, Kind> m_kinds;
    QHash<QString, QStringList> m_entries;
    // Node-based: the folder asked about last stays where it is.
    std::unordered_map<QString, Folder, Hash> m_listings;
    QString m_lastDir;
    Folder *m_lastFolder = nullptr;
    bool m_picked = false;
    // Paths asked about through ListedAsFile, and how many are expected.
    qint64 m_asked = 0;
    qint64 m_expected = 0;
};
