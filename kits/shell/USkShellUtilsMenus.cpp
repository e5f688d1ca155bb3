/*
 * Gets a shell folder's context menu for a set of items and fills a QMenu with its commands. It
 * also finds and runs a command, either by its offset or by its verb name.
 */
#include "kits/shell/USkShellUtils.h"

#include <QMenu>

std::unique_ptr<IContextMenu> BuildContextMenu(const PShellFolder &folder, const std::vector<TItemIdList> &items,
                                               QMenu *menu, int firstId, int lastId, uint32_t flags)
{
    std::unique_ptr<IContextMenu> commands;
    // A null folder fails as E_INVALIDARG, and a failure of either step raises a system error
    // instead of returning.
    HRESULT hr = folder ? folder->GetContextMenu(items, commands) : E_INVALIDARG;
    if (SUCCEEDED(hr)) hr = commands->QueryContextMenu(menu, firstId, lastId, flags);
    if (FAILED(hr)) RaiseSystemError(hr);
    return commands;
}

int FindVerbCommand(IContextMenu &menu, const QString &verb)
{
    QMenu scratch;
    constexpr int kFirst = 1000;
    // Commands go into a throwaway menu with ids from 1000, so an action's id minus 1000 is its
    // command offset: id 1003 is offset 3. Actions whose data gives an id below 1000 are skipped.
    if (FAILED(menu.QueryContextMenu(&scratch, kFirst, 0x7FFF, CMF_EXPLORE))) return -1;
    for (QAction *a : scratch.actions()) {
        const int id = a->data().toInt();
        if (id < kFirst) continue;
        QString text;
        if (SUCCEEDED(menu.GetCommandString(id - kFirst, GCS_VERB, text)) && text.compare(verb, Qt::CaseInsensitive) == 0)
            return id - kFirst;
    }
    return -1;
}

HRESULT InvokeContextCommand(IContextMenu &menu, int offset) { return menu.InvokeCommand(offset); }

HRESULT InvokeContextCommand(IContextMenu &menu, const QString &verb)
{
    const int offset = FindVerbCommand(menu, verb);
    return offset < 0 ? E_INVALIDARG : menu.InvokeCommand(offset);
}
