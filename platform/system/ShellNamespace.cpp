/*
 * Returns the namespace a test installed through SetInstance, else one file-system namespace built
 * on first use and kept for the rest of the process.
 */
#include "platform/system/ShellNamespace.h"

#include "platform/system/LinuxNamespace.h"

#include <memory>

namespace {
IShellNamespace *g_installed = nullptr;
}

IShellNamespace &ShellNamespace::Instance()
{
    if (g_installed) return *g_installed;
    static TLinuxNamespace fileSystem(TLinuxPlaces::System());
    return fileSystem;
}

void ShellNamespace::SetInstance(IShellNamespace *ns) { g_installed = ns; }
