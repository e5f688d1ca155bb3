#pragma once
// The random state from which the wipe selection draws its random wipes.
//
// It is kept apart from the process-wide generator so that a show repeats its
// random choices: the project sets it from its RandSeed when the project
// descriptors are first built and at the end of every load; each random draw
// of the wipe selection loads it into the process-wide generator, draws, and
// stores the advanced state back. The editor's transitions preview saves it
// before its own runs and restores it afterwards.
#include <cstdint>

namespace WipeRandomState {
uint32_t Get();
void Set(uint32_t state);
}
