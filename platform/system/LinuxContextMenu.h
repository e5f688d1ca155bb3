#pragma once
// The commands of file-system items, at fixed offsets: 0 "open" (the default,
// with the desktop's program for the item), 15 "cut", 16 "copy", 17 "paste"
// (into one folder), 18 "rename" (the control edits the name: invoking it
// here does nothing), 19 "delete" (to the trash, after one question).
// Places that are no entry of a folder (home, pictures, a volume) offer
// neither cut, rename nor delete.
#include "platform/system/ShellFolder.h"

#include <QStringList>

class TLinuxContextMenu : public IContextMenu {
public:
    enum : int { kOpen = 0, kCut = 15, kCopy = 16, kPaste = 17, kRename = 18, kDelete = 19 };

    // The items' paths, their folder's absolute list and their lists in it;
    // entries: every item is an entry of its folder; folder: the one item
    // is a folder (paste goes into it).
    TLinuxContextMenu(QStringList paths, TItemIdList folder, std::vector<TItemIdList> items, bool entries,
                      bool oneFolder);
    HRESULT QueryContextMenu(QMenu *menu, int firstId, int lastId, uint32_t flags) override;
    HRESULT GetCommandString(int offset, uint32_t kind, QString &text) override;
    HRESULT InvokeCommand(int offset) override;

private:
    bool Offers(int offset, uint32_t flags) const;
    HRESULT ToClipboard(bool cut);
    HRESULT Paste();
    HRESULT Delete();

    QStringList m_paths;
    TItemIdList m_folder;
    std::vector<TItemIdList> m_items;
    bool m_entries, m_oneFolder;
};
