/*
 * Adds three phaser circuits to a registry from one static table. Each row holds its texts and two
 * creation functions, one per precision, which the templates below derive from the core type
 * alone. Registration walks the table from top to bottom, so row order is registration order.
 */
#include "common/circuits/circuitRegistry.h"
#include "common/vork/VORK_CircuitWrapper.h"
#include "common/vork/VORK_ModPhasers.h"

// The circuits of the VORK modulation models: the shared wrapper around each float core,
// in both circuit precisions, registered in the order of the family.
template class VORK_CircuitWrapper<float, VORK_SmallStonePhaser>;
template class VORK_CircuitWrapper<double, VORK_SmallStonePhaser>;
template class VORK_CircuitWrapper<float, VORK_MuTronPhaser>;
template class VORK_CircuitWrapper<double, VORK_MuTronPhaser>;
template class VORK_CircuitWrapper<float, VORK_UniVibePhaser>;
template class VORK_CircuitWrapper<double, VORK_UniVibePhaser>;

namespace
{
// The texts are plain pointers, which suits the string literals used here; a temporary string's
// buffer would dangle in the static table.
struct modulationType
{
    const char* typeName;
    const char* displayName;
    const char* description;
    const char* version;
    circuitCreateFunction createFloat, createDouble;
};

// Picks the wrapper's sample type only; Core is the same in both cases, so the double circuit
// still computes in the core's own sample type.
template <typename Core>
constexpr circuitCreateFunction creatorOf(bool doublePrecision)
{
    return doublePrecision ? &createCircuitOf<VORK_CircuitWrapper<double, Core>>
                           : &createCircuitOf<VORK_CircuitWrapper<float, Core>>;
}

template <typename Core>
modulationType typeOf(const char* typeName, const char* displayName, const char* description, const char* version)
{
    return { typeName, displayName, description, version, creatorOf<Core>(false), creatorOf<Core>(true) };
}

// Built on the first call and shared afterwards. A new model needs a row here, plus its pair of
// instantiations above to follow the pattern.
const std::vector<modulationType>& modulationTypes()
{
    static const std::vector<modulationType> types = {
        typeOf<VORK_SmallStonePhaser>("stone_phaser_VORK_circuit", "Small Stone Phaser", "Small Stone Phaser Circuit",
                                      "220509"),
        typeOf<VORK_MuTronPhaser>("mutron_phaser_VORK_circuit", "MuTron Phaser", "Small Stone Phaser Circuit",
                                  "220620"),
        typeOf<VORK_UniVibePhaser>("univibe_phaser_VORK_circuit", "UniVibe Phaser", "UniVibe Phaser Circuit", "220620"),
    };
    return types;
}

} // namespace

void registerVorkModulationCircuits(circuitRegistry& registry)
{
    for (const auto& t : modulationTypes())
    {
        auto r = makeCircuitRegistration(t.typeName, t.createFloat, t.createDouble, nullptr);
        // Joins both names with a space, giving for the first row "stone_phaser_VORK_circuit Small
        // Stone Phaser", so the text contains the type name as well as the displayed one.
        r.searchText = juce::String(t.typeName) + " " + t.displayName;
        r.categories = juce::StringArray("VORKFXModels");
        r.description = t.description;
        r.version = t.version;
        registry.add(r);
    }
}
