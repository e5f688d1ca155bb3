#pragma once
// The catalogue of wipes: the fixed list of every transition a slide or frame
// object can use. Projects store wipes by position, so the order is fixed.
#include "kits/transitions/TransKitEffect.h"

#include <QString>
#include <cstdint>

enum TWipeEffectKind : uint8_t {
    wkFlickerFree, wkCenteredBlinds, wkPlaitBlinds, wkRandomMosaic, wkSideBlinds, wkWipe, wkSlide, wkRadial,
    wkPush, wkFuse, wkDrip, wkDiagonal, wkCircle, wkBlock, wkBlend
};

enum TWipeRestriction : uint8_t { wrAny, wrBackgroundsOnly, wrObjectsOnly };

struct TWipeDef {
    int32_t Id = 0;
    TWipeEffectKind EffectKind = wkFlickerFree;
    int32_t Unused = 0;
    TTEEffectDirection Direction = tedNone;
    int32_t DurationFactor = 0;  // in 6 ms units before size reduction
    int32_t SizeReduction = 0;   // percent
    int32_t P1 = -1, P2 = -1, P3 = -1, P4 = -1;
    TWipeRestriction Restriction = wrAny;
    QString Name;
    QString Note;
};

// One row of the generated definitions table.
struct TWipeDefRow {
    int32_t id;
    int kind;
    TTEEffectDirection direction;
    int32_t durationFactor;
    int32_t sizeReduction;
    int32_t p[4];
    int restriction;
    const char *name;
    const char *note;
};

namespace WipeTables {
extern const TWipeDefRow Defs[];
extern const int DefCount;
}

class TWipeDefs {
public:
    static int Count();
    // An index of Count or more is an assertion failure ("99456456").
    static void GetDef(int index, TWipeDef &def);
    static TWipeDef GetDef(int index);
    // The last definition with that id; "Wipe not found" when none has it.
    static int IndexOfId(int32_t id);
};
