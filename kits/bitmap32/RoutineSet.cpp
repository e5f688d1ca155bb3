/*
 * Chooses which set of pixel routines fills the shared BlendSlots and ResampleSlots tables. Each
 * set is checked against the processor with the compiler's CPU feature builtins. Installing a set
 * copies its blend and resample tables into the slots and records it as active. A static
 * initialiser installs the best supported set once at start-up; until then the slots hold the
 * plain set.
 */
#include "kits/bitmap32/RoutineSet.h"

#include "kits/bitmap32/RoutineTables.h"
#include "platform/base/Exceptions.h"

namespace {
constexpr TBlendRoutines kPlainBlend = {PlainPixels::MixColors,   PlainPixels::MixColorsInPlace,     PlainPixels::BlendColors,
                                        PlainPixels::BlendPixel,  PlainPixels::BlendColorsWithAlpha, PlainPixels::BlendPixelWithAlpha,
                                        PlainPixels::BlendRow,    PlainPixels::BlendRowWithAlpha};
constexpr TResampleKernels kPlainResample = {PlainPixels::SumColumns, PlainPixels::SumRow};
}

// The slots start with the plain set (constant initialisation, so they are
// usable even from other start-up code) and get the best set below.
TBlendRoutines BlendSlots = kPlainBlend;
TResampleKernels ResampleSlots = kPlainResample;

namespace {

TRoutineSet g_active = TRoutineSet::Plain;

// Runs UseRoutineSet during dynamic initialisation; the stored value only exists so that the
// lambda is called.
const bool g_chosen = [] {
    UseRoutineSet(BestRoutineSet());
    return true;
}();

}

bool RoutineSetSupported(TRoutineSet set)
{
    switch (set) {
    case TRoutineSet::Plain:
        return true;
#ifdef PV_HAVE_X86_SIMD
    case TRoutineSet::Sse2:
        // Called before each __builtin_cpu_supports query so that the feature data is ready even
        // when this runs from a static initialiser.
        __builtin_cpu_init();
        return __builtin_cpu_supports("sse2");
    case TRoutineSet::Avx2:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
#else
    default:
        return false;
#endif
    }
    return false;
}

TRoutineSet BestRoutineSet()
{
    // Widest first: AVX2 if present, else SSE2, else plain.
    for (TRoutineSet set : {TRoutineSet::Avx2, TRoutineSet::Sse2})
        if (RoutineSetSupported(set)) return set;
    return TRoutineSet::Plain;
}

TRoutineSet ActiveRoutineSet() { return g_active; }

const char *RoutineSetName(TRoutineSet set)
{
    switch (set) {
    case TRoutineSet::Plain:
        return "plain";
    case TRoutineSet::Sse2:
        return "SSE2";
    case TRoutineSet::Avx2:
        return "AVX2";
    }
    return "?";
}

const TBlendRoutines &BlendRoutinesOf(TRoutineSet set)
{
#ifdef PV_HAVE_X86_SIMD
    if (set == TRoutineSet::Sse2) return Sse2BlendRoutines();
    if (set == TRoutineSet::Avx2) return Avx2BlendRoutines();
#endif
    (void)set;
    return kPlainBlend;
}

const TResampleKernels &ResampleKernelsOf(TRoutineSet set)
{
#ifdef PV_HAVE_X86_SIMD
    if (set == TRoutineSet::Sse2) return Sse2ResampleKernels();
    if (set == TRoutineSet::Avx2) return Avx2ResampleKernels();
#endif
    (void)set;
    return kPlainResample;
}

void UseRoutineSet(TRoutineSet set)
{
    // Checked before any slot is written, so a refused set leaves the previously installed set
    // whole and still active.
    if (!RoutineSetSupported(set))
        throw Exception(QStringLiteral("The processor does not support the %1 pixel routines").arg(QLatin1String(RoutineSetName(set))));
    BlendSlots = BlendRoutinesOf(set);
    ResampleSlots = ResampleKernelsOf(set);
    g_active = set;
}
