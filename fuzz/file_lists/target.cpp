// File lists as other programs hand them over by drag and drop or the
// clipboard: every reader stays inside the bytes, and what it reads survives
// being written and read again.
#include "platform/system/FileListFormats.h"

#include <QMimeData>
#include <cstdint>

using namespace FileListFormats;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    const QStringList paths = DecodeUriList(bytes);
    for (const QString &p : paths)
        if (!p.startsWith('/')) __builtin_trap();
    if (DecodeUriList(EncodeUriList(paths)) != paths) __builtin_trap();
    QStringList gnome;
    DecodeGnomeCopiedFiles(bytes, gnome);

    const QStringList names = DecodeNameMap(bytes);
    for (const QString &n : names)
        if (n.isEmpty()) __builtin_trap();
    const QStringList wide = DecodeNameMapW(bytes);
    if (DecodeNameMapW(EncodeNameMapW(wide)) != wide) __builtin_trap();

    TItemIdList folder;
    std::vector<TItemIdList> items;
    if (DecodeIdListArray(bytes, folder, items)) {
        TItemIdList again;
        std::vector<TItemIdList> againItems;
        if (!DecodeIdListArray(EncodeIdListArray(folder, items), again, againItems) || again != folder ||
            againItems != items)
            __builtin_trap();
    }

    QMimeData mime;
    mime.setData(PreferredDropEffect(), bytes);
    mime.setData(GnomeCopiedFiles(), bytes);
    mime.setData(KdeCutSelection(), bytes);
    ClipboardDropEffect(mime);
    ClipboardFiles(mime);
    return 0;
}
