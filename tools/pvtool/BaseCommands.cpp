/*
 * Registers two probes. One reseeds the shared random generator and prints COUNT draws of
 * Random(N). The other prints a file's text as TextCodec::ReadFile decodes it. Both return 2 on a
 * wrong argument count.
 */
#include "tools/pvtool/Commands.h"

#include "platform/base/Numbers.h"
#include "platform/base/TextCodec.h"

PV_COMMAND("random", "SEED N COUNT   COUNT draws of Random(N) from SEED")
{
    if (args.size() != 3) return 2;
    // Seeds are 32 bits, given signed or unsigned.
    Rng::SetSeed(static_cast<uint32_t>(PvTool::NumberArg(args[0], std::numeric_limits<int32_t>::min(),
                                                         std::numeric_limits<uint32_t>::max())));
    const int n = PvTool::IntArg(args[1]);
    // A negative count raises EConvertError instead of running, and a count of 0 prints nothing.
    const int count = static_cast<int>(PvTool::NumberArg(args[2], 0, std::numeric_limits<int>::max()));
    for (int i = 0; i < count; ++i) out << Rng::Random(n) << "\n";
    return 0;
}

PV_COMMAND("text-decode", "FILE   the file's text as the system decodes it")
{
    if (args.size() != 1) return 2;
    out << TextCodec::ReadFile(args[0]);
    return 0;
}
