/*
 * Turns each catalogue row into a registered circuit type with a float and a double creator.
 * registerMoldavenAmpCircuits passes one index per row to registerAll, which instantiates create
 * for each index; create later builds the circuit and selects that row's model before handing it
 * out.
 */
#include "common/amps/moldaven/MoldavenCircuit.h"
#include "common/amps/moldaven/MoldavenCatalogue.h"
#include "common/circuits/circuitRegistry.h"
#include <utility>

namespace moldaven
{
template class MoldavenTarnwickBase<float>;
template class MoldavenTarnwickBase<double>;
template class moldavenAmpCircuit<float>;
template class moldavenAmpCircuit<double>;

namespace
{
// The row index is a template argument because the creator's signature has no place for it. The
// caller receives the bare pointer from new.
template <typename T, int Index>
II_circuit* create(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                   jcModule* module)
{
    auto* c = new moldavenAmpCircuit<T>(typeName, id, parameters, archive, module);
    c->core.selectModel(catalogue[Index].modelId);
    return c;
}

template <int... I>
void registerAll(circuitRegistry& registry, std::integer_sequence<int, I...>)
{
    const circuitCreateFunction floats[] = { &create<float, I>... };
    const circuitCreateFunction doubles[] = { &create<double, I>... };
    for (int i = 0; i < catalogueSize; ++i)
    {
        const auto& e = catalogue[i];
        auto r = makeCircuitRegistration(e.typeName, floats[i], doubles[i], nullptr);
        r.searchText = juce::String(e.typeName) + " " + e.displayName;
        r.categories = juce::StringArray("MoldavenAmpModels");
        r.description = e.description;
        r.version = e.version;
        registry.add(r);
    }
}
}   // namespace
}   // namespace moldaven

void registerMoldavenAmpCircuits(circuitRegistry& registry)
{
    moldaven::registerAll(registry, std::make_integer_sequence<int, moldaven::catalogueSize>());
}
