// Item-id lists and folder locators read from any bytes (a stored "Pidl",
// the clipboard, a drag): either refused or a well-formed list whose
// arithmetic agrees with itself, and which the file system's namespace
// names, binds and compares without leading outside the places it holds.
#include "kits/shell/SkShellLocator.h"
#include "kits/shell/USkShellUtils.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const TItemIdList list = TItemIdList::FromBytes(bytes);
    if (!list.IsNil()) {
        if (list.Bytes() != bytes) __builtin_trap();
        const int n = list.Count();
        if (list.First(n) != list || !list.Item(n).IsNil()) __builtin_trap();
        for (int i = 0; i <= n; ++i)
            if (list.First(i) + list.Skip(i) != list) __builtin_trap();
        // The namespace only reads: names, a path, a folder, an order.
        const QString path = IdListToPath(list);
        if (!path.isEmpty() && !path.startsWith('/')) __builtin_trap();
        DisplayName(nullptr, list, 0);
        BindFolder(list);
        CompareAbsoluteIdLists(list, list.ParentList());
    }
    TSkShellLocator locator;
    if (locator.Load(bytes) && locator.Kind() == TSkShellLocator::lkIdList) {
        TSkShellLocator copy;
        if (!copy.Load(locator.Save()) && !locator.Save().isEmpty()) __builtin_trap();
    }
    return 0;
}
