/*
 * Passes each fuzz input to GbmFuzz::Run as "File.pcx", with the option strings "" and "trunc".
 */
#include "fuzz/GbmFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return GbmFuzz::Run(data, size, "File.pcx", {"", "trunc"});
}
