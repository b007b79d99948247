#include "common/netlists/power/powersupply.h"

// The nine power-supply models: a source behind its internal resistance into a reservoir
// capacitor at HT, then resistor (or choke) and capacitor sections to HT2, A, B ... each
// node loaded by a resistor to ground. The loads are placeholders until the supply has
// asked the stages wired to it; the formula parts give the corners of the ladder.
// Their records are generated from decks/supplies.

std::span<const netlistModelData* const> powerSupplyNetlistModels()
{
#define TW_SUPPLY_DATA_ADDRESS(key, n, m) &netlistdata::key,
    static const netlistModelData* const models[] = { TW_POWERSUPPLY_MODELS(TW_SUPPLY_DATA_ADDRESS) };
#undef TW_SUPPLY_DATA_ADDRESS
    return models;
}
