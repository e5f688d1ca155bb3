/*
 * Keeps the wipe selection's random state in one variable, zero until set.
 */
#include "Src/Editor/Entities/WipeRandomState.h"

namespace WipeRandomState {

namespace {
uint32_t g_state = 0;
}

uint32_t Get() { return g_state; }
void Set(uint32_t state) { g_state = state; }

}
