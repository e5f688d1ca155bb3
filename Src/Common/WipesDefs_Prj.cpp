/*
 * Reads wipe definitions from the generated Defs table. A row's integer kind and restriction
 * become enums, and its UTF-8 strings become QStrings.
 */
#include "Src/Common/WipesDefs_Prj.h"

#include "platform/base/Exceptions.h"

namespace {
const char *const kWipesDefsPrjUnit = "Src\\Common\\WipesDefs_Prj";
}

int TWipeDefs::Count() { return WipeTables::DefCount; }

void TWipeDefs::GetDef(int index, TWipeDef &def)
{
    PV_ASSERT_MSG(index >= 0 && index < Count(), QStringLiteral("99456456"), kWipesDefsPrjUnit, __LINE__);
    const TWipeDefRow &r = WipeTables::Defs[index];
    def.Id = r.id;
    def.EffectKind = TWipeEffectKind(r.kind);
    // Unused is always written as 0, whatever the caller's def held before.
    def.Unused = 0;
    def.Direction = r.direction;
    def.DurationFactor = r.durationFactor;
    def.SizeReduction = r.sizeReduction;
    def.P1 = r.p[0];
    def.P2 = r.p[1];
    def.P3 = r.p[2];
    def.P4 = r.p[3];
    def.Restriction = TWipeRestriction(r.restriction);
    def.Name = QString::fromUtf8(r.name);
    def.Note = QString::fromUtf8(r.note);
}

TWipeDef TWipeDefs::GetDef(int index)
{
    TWipeDef def;
    GetDef(index, def);
    return def;
}

int TWipeDefs::IndexOfId(int32_t id)
{
    int found = -1;
    // The scan runs to the end instead of stopping at the first match, so a repeated id resolves
    // to its last row.
    for (int i = 0; i < Count(); ++i)
        if (WipeTables::Defs[i].id == id)
            found = i;
    PV_ASSERT_MSG(found >= 0, QStringLiteral("Wipe not found"), kWipesDefsPrjUnit, __LINE__);
    return found;
}
