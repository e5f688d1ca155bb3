// The parts of a path as the programs take them, on a path of any bytes.
#include "tools/pvtool/Commands.h"

#include "platform/base/NativeNames.h"
#include "platform/base/Paths.h"

#include <cstdio>
#include <utility>

PV_COMMAND("path-parts", "PATH   the parts of a path as the programs take them, a line each and as the file "
                         "system's bytes: suffix=, folder=, absolute=, canonical= (empty: nothing there), "
                         "file-folder= (where names stored beside the file lie: for a link, the folder of its file)")
{
    if (args.size() != 1) return 2;
    const QString &path = args[0];
    // Every part is computed before anything is written.
    const std::pair<const char *, QString> parts[] = {
        {"suffix", Paths::Suffix(path)},       {"folder", Paths::FolderPart(path)},
        {"absolute", Paths::Absolute(path)},   {"canonical", Paths::Canonical(path)},
        {"file-folder", Paths::FolderOfFile(path)},
    };
    // The text stream is flushed before raw writes to stdout, so its earlier output comes first.
    // Each value is written as NativeNames bytes rather than through the text stream, so names
    // that are not valid text come out as they are stored.
    out.flush();
    for (const auto &[name, value] : parts) {
        const QByteArray line = QByteArray(name) + '=' + NativeNames::Encode(value) + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    std::fflush(stdout);
    return 0;
}
