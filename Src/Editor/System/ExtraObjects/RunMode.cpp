#include "Src/Editor/System/ExtraObjects/RunMode.h"

namespace RunMode {

namespace {
TRunMode g_mode = TRunMode::Editor;
}

TRunMode Current() { return g_mode; }
void Set(TRunMode mode) { g_mode = mode; }

}
