#pragma once
// A shell namespace for tests: a tree from a table of paths ("Pictures/",
// a trailing slash for a folder, "Pictures/a.jpg"), which a test changes
// under a control (Add, Remove, Rename) and watches (how often each folder
// was enumerated, which commands ran). Items are named by their row's last
// part; the desktop parses row paths ("Pictures/a.jpg") and, with a
// file-system root, the paths of the rows below it. The table may be read
// from another thread (a control's worker) while the test changes it.
#include "platform/system/ShellFolder.h"
#include "platform/system/ShellNamespace.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class FakeNamespace : public IShellNamespace {
public:
    struct TColumn {
        QString Heading;
        bool OnByDefault = true;
    };

    explicit FakeNamespace(const QStringList &rows);

    PShellFolder Desktop() override;
    HRESULT SpecialFolderLocation(int csidl, TItemIdList &list) override;

    // Row paths: "" is the desktop.
    void Add(const QString &row);
    void Remove(const QString &path); // with everything below it
    void Rename(const QString &from, const QString &toName);
    bool Exists(const QString &path) const;
    bool IsFolder(const QString &path) const;
    QStringList Children(const QString &folder) const; // in table order
    // The absolute list of a row; nil when there is none.
    TItemIdList ListOf(const QString &path) const;
    // The row path of an absolute list; false when it names no row.
    bool PathOf(const TItemIdList &list, QString &path) const;

    void SetSpecial(int csidl, const QString &path) { m_specials[csidl] = path; }
    // Rows are file-system items below this folder (their parsing names are
    // paths in it); without a root no row is.
    void SetFileSystemRoot(const QString &dir)
    {
        std::lock_guard<std::recursive_mutex> guard(*m_lock);
        m_root = dir;
    }
    QString FileSystemRoot() const
    {
        std::lock_guard<std::recursive_mutex> guard(*m_lock);
        return m_root;
    }
    // A folder row outside the file system even with a root (as Computer is).
    void SetVirtual(const QString &path)
    {
        std::lock_guard<std::recursive_mutex> guard(*m_lock);
        m_virtual << path;
    }
    bool IsVirtual(const QString &path) const
    {
        std::lock_guard<std::recursive_mutex> guard(*m_lock);
        return m_virtual.contains(path);
    }
    // Called with the row path whenever a folder was asked whether an item
    // holds subfolders (SFGAO_HASSUBFOLDER), on the asking thread, after the
    // answer was found and before it is returned; set it before a control asks.
    std::function<void(const QString &path)> OnSubfolderQuestion;
    // A folder's own detail columns; item texts are "HEADING:NAME".
    void SetColumns(const QString &folder, const QList<TColumn> &columns) { m_columns[folder] = columns; }
    QList<TColumn> Columns(const QString &folder) const { return m_columns.value(folder); }
    // A folder whose enumeration fails with this code.
    void SetEnumFailure(const QString &folder, HRESULT hr) { m_enumFailures[folder] = hr; }
    HRESULT EnumFailure(const QString &folder) const { return m_enumFailures.value(folder, S_OK); }

    int Enumerations(const QString &folder) const { return m_enumerations.value(folder); }
    void CountEnumeration(const QString &folder) { ++m_enumerations[folder]; }
    // Commands run, as "VERB PATH[,PATH...]".
    QStringList Invoked;
    // The commands every item offers, by offset.
    QStringList Verbs{QStringLiteral("open"), QStringLiteral("cut"), QStringLiteral("copy"),
                      QStringLiteral("paste"), QStringLiteral("rename"), QStringLiteral("delete")};

private:
    // The rows, the root and the virtual rows (held apart so the table moves).
    std::unique_ptr<std::recursive_mutex> m_lock = std::make_unique<std::recursive_mutex>();
    std::vector<std::pair<QString, bool>> m_rows; // path, folder; in table order
    std::map<int, QString> m_specials;
    QString m_root;
    QStringList m_virtual;
    QHash<QString, QList<TColumn>> m_columns;
    QHash<QString, HRESULT> m_enumFailures;
    QHash<QString, int> m_enumerations;
};

// Makes a namespace the process's for a scope.
class InstalledNamespace {
public:
    explicit InstalledNamespace(IShellNamespace &ns) { ShellNamespace::SetInstance(&ns); }
    ~InstalledNamespace() { ShellNamespace::SetInstance(nullptr); }
    InstalledNamespace(const InstalledNamespace &) = delete;
    InstalledNamespace &operator=(const InstalledNamespace &) = delete;
};
