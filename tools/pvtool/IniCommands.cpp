/*
 * Loads an INI file into TFastMemIniFile and writes the text it would save to stdout as raw bytes,
 * past the text stream so that no encoding alters them. A missing file is reported on stderr and
 * returns 1.
 */
#include "tools/pvtool/Commands.h"

#include "Src/Pool/FastIniFile.h"
#include "platform/base/FileSystem.h"

#include <cstdio>

PV_COMMAND("ini-normalize", "FILE   the file as the in-memory INI file writes it back (UpdateFile's bytes)")
{
    if (args.size() != 1) return 2;
    if (!FileSystem::Exists(args[0])) {
        std::fprintf(stderr, "no such file: %s\n", qPrintable(args[0]));
        return 1;
    }
    const QByteArray bytes = TFastMemIniFile(args[0]).Text();
    // The text stream is flushed first, so any earlier output comes before the raw bytes.
    out.flush();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
    return 0;
}
