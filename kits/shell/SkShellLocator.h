#pragma once
// Names one shell folder, as a special folder id or as an absolute item-id
// list, and tells its owner when the folder it names changes. The desktop is
// a list locator without a list.
#include "platform/system/ShellFolder.h"

#include <QByteArray>
#include <functional>

class TSkShellLocator {
public:
    enum TKind : uint8_t { lkIdList = 0, lkSpecialFolder = 1 };

    // Called with the locator when the folder it names changed.
    std::function<void(TSkShellLocator &)> OnChange;

    TKind Kind() const { return m_kind; }
    // nullptr clears the list (notifying when there was one); a locator
    // naming the same folder changes nothing; another is copied.
    void Assign(const TSkShellLocator *source);
    bool SameFolder(const TSkShellLocator &other) const;
    void Clear() { SetPidl(TItemIdList()); }

    // The list: its own, or for a special folder its location (fetched
    // once); nil for the desktop and for a special folder this system has not.
    TItemIdList GetPidl();
    // The path ('' for virtual folders; the desktop folder's for the desktop).
    QString GetPath();
    // The id of a special-folder locator, else 50.
    uint8_t GetSpecialFolder() const { return m_kind == lkSpecialFolder ? m_special : uint8_t(CSIDL_NONE); }
    void SetPidl(const TItemIdList &list);
    // A path that cannot be parsed names the desktop.
    void SetPath(const QString &path);
    void SetSpecialFolder(uint8_t id);

    // The stored form: the kind byte, then the id (special folder) or a
    // 32-bit length and the list's bytes; empty when there is nothing to
    // store (the desktop as a list locator).
    QByteArray Save() const;
    // Reads a stored form; false (the locator unchanged) when it is not one.
    // A list of length 0 reads as the desktop special folder.
    bool Load(const QByteArray &stored);

private:
    void Changed();

    TKind m_kind = lkIdList;
    TItemIdList m_list; // nil: the desktop; for a special folder its cached location
    uint8_t m_special = CSIDL_NONE;
    bool m_cached = false;
};
