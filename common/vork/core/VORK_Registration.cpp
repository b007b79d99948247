/*
 * Copies each table row into a fresh circuitRegistration, joining type name and keywords into one
 * search text, and adds it to the registry passed in.
 */
#include "common/vork/core/VORK_Registration.h"

void vorkRegisterTypes(circuitRegistry& registry, std::span<const VORK_TypeRow> rows)
{
    for (const auto& t : rows)
    {
        circuitRegistration r;
        r.typeName = t.typeName;
        r.createFloat = t.createFloat;
        r.createDouble = t.createDouble;
        r.searchText = juce::String(t.typeName) + " " + t.keywords;
        r.categories = juce::StringArray(t.category);
        r.description = t.description;
        r.version = t.version;
        registry.add(r);
    }
}
