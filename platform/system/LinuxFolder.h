#pragma once
// One folder of the Linux namespace: the desktop, Computer, or a folder of
// the file system (home, pictures, a volume or an entry below them).
#include "platform/system/LinuxLocations.h"
#include "platform/system/ShellFolder.h"

#include <memory>
#include <optional>

class TLinuxFolder : public IShellFolder {
public:
    // The folder of an absolute list; a failure when the list names no
    // folder (or a folder that is gone).
    static HRESULT Make(std::shared_ptr<const TLinuxLocations> locations, const TItemIdList &absolute, PShellFolder &folder);

    HRESULT ParseDisplayName(const QString &name, TItemIdList &list, uint32_t *attributes) override;
    HRESULT EnumObjects(uint32_t flags, std::unique_ptr<IEnumIdList> &items) override;
    HRESULT BindToObject(const TItemIdList &relative, PShellFolder &folder) override;
    HRESULT CompareIDs(int column, const TItemIdList &a, const TItemIdList &b) override;
    HRESULT GetAttributesOf(const std::vector<TItemIdList> &items, uint32_t &mask) override;
    HRESULT GetDisplayNameOf(const TItemIdList &relative, uint32_t flags, QString &name) override;
    HRESULT SetNameOf(const TItemIdList &relative, const QString &name, uint32_t flags, TItemIdList *renamed) override;
    HRESULT GetContextMenu(const std::vector<TItemIdList> &items, std::unique_ptr<IContextMenu> &menu) override;
    HRESULT GetDropTarget(const TItemIdList &relative, std::unique_ptr<IDropTarget> &target) override;
    HRESULT GetIconOf(const TItemIdList &relative, uint32_t flags, int &index) override;
    HRESULT GetDetailsOf(const TItemIdList &relative, int column, TShellDetails &details) override;
    HRESULT GetDefaultColumnState(int column, uint32_t &state) override;

    enum class TPlace { Desktop, Computer, Directory };

private:
    TLinuxFolder(std::shared_ptr<const TLinuxLocations> locations, TItemIdList absolute, TPlace place, QByteArray path);
    // Whether a one-item list is a child this folder can hold.
    bool Holds(const TItemIdList &item) const;
    // The path of a child; empty for Computer and for what is no child.
    QByteArray ChildPath(const TItemIdList &item) const;
    HRESULT ChildAttributes(const TItemIdList &item, uint32_t mask, uint32_t &attributes) const;
    QString ChildName(const TItemIdList &item, uint32_t flags) const;
    int CompareItems(int column, const TItemIdList &a, const TItemIdList &b) const;
    // On a local volume, subfolders are looked for, not assumed (asked once).
    bool IsLocal() const;
    // A call about a list of more than one item goes to the folder below.
    HRESULT Below(const TItemIdList &relative, PShellFolder &folder);

    std::shared_ptr<const TLinuxLocations> m_locations;
    TItemIdList m_absolute;
    TPlace m_place;
    QByteArray m_path; // empty for Computer and a virtual desktop
    mutable std::optional<bool> m_local;
};
