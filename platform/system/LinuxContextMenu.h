#pragma once
// The commands of file-system items: "open" (the default, with the desktop's
// program for the item). Further verbs join as new offsets after it.
#include "platform/system/ShellFolder.h"

#include <QStringList>

class TLinuxContextMenu : public IContextMenu {
public:
    explicit TLinuxContextMenu(QStringList paths) : m_paths(std::move(paths)) {}
    HRESULT QueryContextMenu(QMenu *menu, int firstId, int lastId, uint32_t flags) override;
    HRESULT GetCommandString(int offset, uint32_t kind, QString &text) override;
    HRESULT InvokeCommand(int offset) override;

private:
    QStringList m_paths;
};
