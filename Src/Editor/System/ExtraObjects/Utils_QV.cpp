#include "Src/Editor/System/ExtraObjects/Utils_QV.h"

#include "Src/Editor/System/ExtraObjects/EditorHooks.h"
#include "platform/base/Exceptions.h"

namespace {
constexpr const char *kUnit = "Src\\Editor\\System\\ExtraObjects\\Utils_QV";
bool g_modifiedNoticeSending = false;
}

void TQVUtils::NotifyModified()
{
    if (g_modifiedNoticeSending) return;
    // The guard ends when the synchronous notice returns, also when it fails:
    // a guard left set would silence every later notice of the run.
    struct Guard {
        Guard() { g_modifiedNoticeSending = true; }
        ~Guard() { g_modifiedNoticeSending = false; }
    } guard;
    EditorHooks::Instance().ShowModified();
}

bool TQVUtils::ModifiedNoticeSending() { return g_modifiedNoticeSending; }

int TQVUtils::PercentToAlpha(int percent)
{
    PV_ASSERT(percent >= 0, kUnit, __LINE__);
    PV_ASSERT(percent <= 100, kUnit, __LINE__);
    return percent * 256 / 100;
}
