// A single-file show is read by its stub from the stub's own file, which may
// have been cut short or tampered with: any bytes must be refused or listed
// without a crash or a hang, and what is listed must keep the stub's
// promises (entries inside the package, filling it, plain unique names).
#include "Src/Extractor/PackageFormat.h"

#include <cstdint>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace SingleFilePackage;
    MemorySource source(data, size);
    Listing listing;
    try {
        listing = Read(source);
    } catch (const PackageError &) {
        return 0;
    }
    uint64_t pos = listing.stubSize;
    uint32_t check = 0;
    std::set<std::string> names;
    for (const Entry &e : listing.entries) {
        if (!IsPlainName(e.name) || !names.insert(e.name).second) __builtin_trap();
        if (e.dataOffset != pos + kEntryHeadBytes + e.name.size()) __builtin_trap();
        pos = e.dataOffset + e.size;
        check = Mix(Mix(check, e.name.size()), e.size);
    }
    if (pos != size - kTrailerBytes || check != listing.check) __builtin_trap();
    return 0;
}
