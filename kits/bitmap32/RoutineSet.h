#pragma once
// Which implementation of the pixel routines runs. At start-up the best the
// processor offers is installed: AVX2 where present, else SSE2 (every x86-64
// processor has it), else plain C++. All give identical results, so the choice
// only changes speed; tests and benchmarks switch sets to compare them.
#include "kits/bitmap32/Blend.h"
#include "kits/bitmap32/ResampleKernels.h"

enum class TRoutineSet { Plain, Sse2, Avx2 };

bool RoutineSetSupported(TRoutineSet set);
TRoutineSet BestRoutineSet();
TRoutineSet ActiveRoutineSet();
// Fills the slots with the given set; an unsupported set raises Exception.
// Only for start-up, tests and benchmarks: the slots are read without locks.
void UseRoutineSet(TRoutineSet set);
const char *RoutineSetName(TRoutineSet set);

const TBlendRoutines &BlendRoutinesOf(TRoutineSet set);
const TResampleKernels &ResampleKernelsOf(TRoutineSet set);
