// The single-file show's probe: a package read with the stub's own reader.
#include "tools/pvtool/Commands.h"

#include "Src/Extractor/PackageFormat.h"
#include "platform/base/NativeNames.h"

#include <QFile>

PV_COMMAND("package-list",
           "FILE   reads a single-file show as its stub does: prints stub=S, check=C (unsigned), "
           "\"entry SIZE NAME\" per entry in packed order (bytes outside printable ASCII as \\xNN), then ok; "
           "or error=REASON and exits 1")
{
    if (args.size() != 1) return 2;
    using namespace SingleFilePackage;
    try {
        // The path is passed as the file system's bytes, so a name that is not valid text can
        // still be opened.
        FileSource source(NativeNames::Encode(args[0]).toStdString());
        const Listing listing = Read(source);
        out << "stub=" << listing.stubSize << "\n";
        out << "check=" << listing.check << "\n";
        for (const Entry &e : listing.entries)
            out << "entry " << e.size << " " << QString::fromStdString(Printable(e.name)) << "\n";
        out << "ok\n";
        return 0;
    } catch (const PackageError &e) {
        out << "error=" << e.what() << "\n";
        return 1;
    }
}
