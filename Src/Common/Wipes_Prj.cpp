/*
 * Turns a group entry into a wipe id, and that id into a ready transition object. SelectWipe
 * resolves fixed, sub-group, random and next entries and recurses through sub-groups. The random
 * choice carries its seed through WipeRandomState, and the next choice advances the group's cursor
 * in TWipeGroups. CreateTransition builds the registered class for the effect kind, sets its
 * parameters and a duration scaled by object size and slow motion.
 */
#include "Src/Common/Wipes_Prj.h"

#include "Src/Common/WipeGroups_Prj.h"
#include "Src/Common/WipesDefs_Prj.h"
#include "Src/Editor/Entities/WipeRandomState.h"
#include "kits/transitions/TransKitRegistry.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Numbers.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace {
const char *const kWipesPrjUnit = "Src\\Editor\\Entities\\Wipes_Prj";

// The transition class each effect kind builds.
const char *const ClassNames[] = {
    "TFlickerFreeTransition", "TCenteredBlindsWipeTransition", "TPlaitBlindsWipeTransition",
    "TRandomMosaicTransition", "TSideBlindsWipeTransition", "TWipeTransition", "TSlideTransition",
    "TRadialTransition", "TPushTransition", "TFuseTransition", "TDripTransition", "TDiagonalTransition",
    "TCircleTransition", "TBlockTransition", "TBlendTransition",
};

bool Fits(const TWipeDef &def, bool isBackground)
{
    return def.Restriction == wrAny || (def.Restriction == wrBackgroundsOnly && isBackground)
        || (def.Restriction == wrObjectsOnly && !isBackground);
}

// One candidate of a random or next choice: its wipe, and whether it is taken.
bool Accept(const TWipeGroupEntry &c, bool isBackground, int32_t &result)
{
    // A fixed candidate sets result even when its restriction rejects it; the caller's loop then
    // draws again and overwrites it.
    if (c.Kind == weFixed) {
        result = c.Value;
        return Fits(TWipeDefs::GetDef(TWipeDefs::IndexOfId(c.Value)), isBackground);
    }
    if (c.Kind == weSubGroup) {
        // A sub-group is always taken, even when the nested choice comes back as 0. Random and
        // next candidates are never taken.
        result = TWipeUtils::SelectWipe(c.SubGroup, c.Value, isBackground);
        return true;
    }
    return false;
}

void SetProperty(TTransitionEffect &t, const char *name, const QVariant &value)
{
    // Every class publishes its parameters under these names: a missing one
    // is a programming error, never silently a different transition.
    PV_ASSERT_MSG(t.setProperty(name, value),
                  QStringLiteral("%1 has no property %2").arg(QString::fromLatin1(t.metaObject()->className()),
                                                              QString::fromLatin1(name)),
                  kWipesPrjUnit, __LINE__);
}

// Computed in double so that squaring a large side cannot overflow int; for example, 1920×1080
// gives 2203.
int RoundedDiagonal(int w, int h) { return int(std::nearbyint(std::sqrt(double(w) * w + double(h) * h))); }
} // namespace

int32_t TWipeUtils::LastWipeId = 0;
bool TWipeUtils::SlowMotion = false;
int32_t TWipeUtils::SlowMotionFactor = 3;

int32_t TWipeUtils::SelectWipe(int group, int entry, bool isBackground)
{
    if (!TWipeGroups::IsValidEntry(group, entry)) {
        LastWipeId = 0;
        return 0;
    }
    // -1 survives only if the entry's kind matches no case, and the assertion below reports that.
    int32_t result = -1;
    const TWipeGroupEntry e = TWipeGroups::GetEntry(group, entry);
    switch (e.Kind) {
    case weFixed:
        result = e.Value;
        break;
    case weSubGroup:
        result = TWipeGroups::HasUsableWipe(e.SubGroup, isBackground) ? SelectWipe(e.SubGroup, e.Value, isBackground) : 0;
        break;
    case weRandom:
        if (!TWipeGroups::HasUsableWipe(group, isBackground)) {
            result = 0;
            break;
        }
        for (;;) {
            // The seed is loaded before each draw and saved after it, so successive picks continue
            // one stored random sequence.
            Rng::SetSeed(WipeRandomState::Get());
            const int n = Rng::Random(TWipeGroups::EntryCount(group));
            WipeRandomState::Set(Rng::Seed());
            // The loop ends only on an accepted candidate; the HasUsableWipe test above is what
            // makes one exist.
            if (Accept(TWipeGroups::GetEntry(group, n), isBackground, result))
                break;
        }
        break;
    case weNext:
        if (!TWipeGroups::HasUsableWipe(group, isBackground)) {
            result = 0;
            break;
        }
        for (;;) {
            // The cursor moves before the test and wraps to 0: with 4 entries and the cursor at 3,
            // entry 0 comes next. With more than one entry, a fresh cursor of 0 makes entry 1 the
            // first one tried.
            int n = TWipeGroups::GetNextCursor(group) + 1;
            if (n >= TWipeGroups::EntryCount(group))
                n = 0;
            TWipeGroups::SetNextCursor(group, n);
            if (Accept(TWipeGroups::GetEntry(group, n), isBackground, result))
                break;
        }
        break;
    }
    // Each nested call sets this too, and the outer call overwrites it with the same result.
    LastWipeId = result;
    PV_ASSERT_MSG(result != -1, QStringLiteral("Wipe group not found"), kWipesPrjUnit, __LINE__);
    return result;
}

int32_t TWipeUtils::DurationFor(int index, int width, int height, int screenWidth, int screenHeight)
{
    const TWipeDef d = TWipeDefs::GetDef(index);
    const int s = RoundedDiagonal(screenWidth, screenHeight);
    const int e = RoundedDiagonal(width, height);
    // The factor is in 6 ms units: a factor of 100 gives 600 ms.
    int32_t ms = d.DurationFactor * 600 / 100;
    if (s > 0) {
        // The cut grows as the object's diagonal shrinks against the screen's. For 960×540 on
        // 1920×1080, the diagonals are 1101 and 2203, so a 50 percent reduction gives r of about
        // 0.25 and turns 600 ms into 450. An object larger than the screen makes r negative and
        // lengthens the wipe.
        const double r = d.SizeReduction * (1.0 - double(e) / s) / 100.0;
        ms -= int32_t(std::nearbyint(ms * r));
    }
    // Slow motion multiplies after the reduction: 450 ms becomes 1350 with the default factor of
    // 3.
    if (SlowMotion)
        ms *= SlowMotionFactor;
    return ms;
}

std::unique_ptr<TTransitionEffect> TWipeUtils::CreateTransition(int index, int width, int height)
{
    const TWipeDef d = TWipeDefs::GetDef(index);
    // ClassNames lists the effect kinds in enum order, so the kind indexes it directly; this bound
    // keeps that index inside the array.
    PV_ASSERT(d.EffectKind <= wkBlend, kWipesPrjUnit, __LINE__);
    const TTransitionClass *cls = FindTransitionClass(QString::fromLatin1(ClassNames[d.EffectKind]));
    PV_ASSERT_MSG(cls, QStringLiteral("Transition class %1 is not registered").arg(QString::fromLatin1(ClassNames[d.EffectKind])),
                  kWipesPrjUnit, __LINE__);
    std::unique_ptr<TTransitionEffect> t = cls->Create();
    switch (d.EffectKind) {
    case wkCenteredBlinds: case wkPlaitBlinds: case wkSideBlinds:
        SetProperty(*t, "CellSize", d.P1);
        t->SetDirection(d.Direction);
        break;
    case wkRandomMosaic:
        SetProperty(*t, "CellSize", d.P1);
        break;
    case wkWipe:
        SetProperty(*t, "BandWidth", d.P1);
        t->SetDirection(d.Direction);
        break;
    case wkSlide:
        SetProperty(*t, "ElasticSrc", d.P1 == 1);
        SetProperty(*t, "ElasticDst", d.P2 == 1);
        t->SetDirection(d.Direction);
        break;
    case wkRadial:
        // For radial and fuse wipes, only the low 16 bits of P1 give the style.
        SetProperty(*t, "Style", d.P1 & 0xFFFF);
        SetProperty(*t, "SubStyle", d.P2);
        break;
    case wkPush: case wkDrip:
        t->SetDirection(d.Direction);
        break;
    case wkFuse:
        SetProperty(*t, "Style", d.P1 & 0xFFFF);
        break;
    case wkDiagonal: case wkCircle:
        SetProperty(*t, "Style", d.P1);
        SetProperty(*t, "SubStyle", d.P2);
        break;
    case wkBlock:
        SetProperty(*t, "Style", d.P1);
        SetProperty(*t, "SubStyle", d.P2);
        SetProperty(*t, "BlockHeight", d.P4);
        SetProperty(*t, "BlockWidth", d.P3);
        break;
    case wkFlickerFree: case wkBlend:
        break;
    }
    t->SetMilliseconds(DurationFor(index, width, height, Screen::Width(), Screen::Height()));
    t->SetPassSetting(teOnePass);
    return t;
}

std::unique_ptr<TTransitionEffect> TWipeUtils::CreateEntryTransition(int group, int entry, int width, int height,
                                                                     bool isBackground)
{
    // The selected id is turned back into a catalogue position, that of the last definition
    // carrying it.
    return CreateTransition(TWipeDefs::IndexOfId(SelectWipe(group, entry, isBackground)), width, height);
}
