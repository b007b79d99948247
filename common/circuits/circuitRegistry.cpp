/*
 * Builds the records that describe circuit types, keeps them in one process-wide list and creates
 * circuits from them by type name. A catalogue function has to be installed first;
 * registerAllCircuitTypes then runs it once to fill the list. After that, a creation call looks up
 * the name and uses the record's float or double creator.
 */
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/II_circuit.h"
#include <atomic>

circuitRegistration makeCircuitRegistration(const juce::String& typeName, circuitCreateFunction createFloat,
                                            circuitCreateFunction createDouble, circuitDescribeFunction describe)
{
    circuitRegistration r;
    r.typeName = typeName;
    r.createFloat = createFloat;
    r.createDouble = createDouble;
    juce::String keywords, categoryText;
    if (describe != nullptr)
        describe(keywords, categoryText, r.description, r.version);
    r.searchText = typeName + " " + keywords;
    r.categories = juce::StringArray::fromLines(categoryText);
    // fromLines gives one empty line for an empty text: that text names no category
    if (categoryText.isEmpty())
        r.categories.clear();
    // Reached with a null describe function or an empty category text, so a finished record has at
    // least one category.
    if (r.categories.isEmpty())
        r.categories.add("Test");
    return r;
}

circuitRegistry& circuitRegistry::instance()
{
    static circuitRegistry registry;
    return registry;
}

bool circuitRegistry::add(const circuitRegistration& record)
{
    if (find(record.typeName) != nullptr)
    {
        refused.add(record.typeName);
        return false;
    }
    records.push_back(record);
    return true;
}

// The pointer leads into the records vector: a later add may reallocate it and leave the pointer
// dangling.
const circuitRegistration* circuitRegistry::find(const juce::String& typeName) const
{
    for (const auto& r : records)
        if (r.typeName == typeName)
            return &r;
    return nullptr;
}

static II_circuit* createWith(bool wantDouble, const juce::String& typeName, int id, juce::ValueTree parameters,
                              jSimpleArchive* archive, jcModule* module)
{
    const auto* r = circuitRegistry::instance().find(typeName);
    if (r == nullptr)
        return nullptr;
    auto create = wantDouble ? r->createDouble : r->createFloat;
    // A known name still gives null when its record has no creator for the wanted precision.
    if (create == nullptr)
        return nullptr;
    auto* c = create(typeName, id, parameters, archive, module);
    if (c != nullptr)
    {
        // Both calls wait for the finished object, since a virtual call from a base constructor
        // would not reach the derived class's declareParameters.
        c->defineModel();
        c->declareParameters();
    }
    return c;
}

II_circuit* createCircuitFloat(const juce::String& typeName, int id, juce::ValueTree parameters,
                               jSimpleArchive* archive, jcModule* module)
{
    return createWith(false, typeName, id, parameters, archive, module);
}

II_circuit* createCircuitDouble(const juce::String& typeName, int id, juce::ValueTree parameters,
                                jSimpleArchive* archive, jcModule* module)
{
    return createWith(true, typeName, id, parameters, archive, module);
}

juce::String getCircuitVersion(const juce::String& typeName)
{
    // Case is ignored here but not in find: "LOG_COMPENSATOR" yields a version, yet creating a
    // circuit by that spelling gives null.
    for (const auto& r : circuitRegistry::instance().getRecords())
        if (r.typeName.equalsIgnoreCase(typeName))
            return r.version;
    return "000000";
}

namespace
{
std::atomic<circuitCatalogueFunction> installedCatalogue { nullptr };
}

void installCircuitCatalogue(circuitCatalogueFunction catalogue)
{
    installedCatalogue.store(catalogue, std::memory_order_release);
}

void registerAllCircuitTypes()
{
    static bool registered = false;
    if (registered)
        return;
    const auto catalogue = installedCatalogue.load(std::memory_order_acquire);
    // without a catalogue in the program there is nothing to register yet
    if (catalogue == nullptr)
        return;
    catalogue(circuitRegistry::instance());
    // Set only after the catalogue has run, so a call that came too early can be repeated with
    // effect.
    registered = true;
}
