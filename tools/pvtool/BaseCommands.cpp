#include "tools/pvtool/Commands.h"

#include "platform/base/Numbers.h"
#include "platform/base/TextCodec.h"

PV_COMMAND("random", "SEED N COUNT   COUNT draws of Random(N) from SEED")
{
    if (args.size() != 3) return 2;
    Rng::SetSeed(static_cast<uint32_t>(args[0].toLongLong()));
    const int n = args[1].toInt();
    const int count = args[2].toInt();
    for (int i = 0; i < count; ++i) out << Rng::Random(n) << "\n";
    return 0;
}

PV_COMMAND("text-decode", "FILE   the file's text as the system decodes it")
{
    if (args.size() != 1) return 2;
    out << TextCodec::ReadFile(args[0]);
    return 0;
}
