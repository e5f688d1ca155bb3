#pragma once
// The process's shell namespace: the file system's (TLinuxNamespace) unless
// a test installed another.
#include "platform/system/ShellFolder.h"

namespace ShellNamespace {
IShellNamespace &Instance();
// Installs a namespace (the caller keeps ownership); nullptr restores the
// file system's.
void SetInstance(IShellNamespace *ns);
}
