#pragma once
#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <vector>

class II_circuit;
class jSimpleArchive;
class jcModule;

using circuitCreateFunction = II_circuit* (*)(const juce::String& typeName, int id, juce::ValueTree parameters,
                                              jSimpleArchive* archive, jcModule* module);

// Fills keywords, category text, description and version (YYMMDD).
using circuitDescribeFunction = void (*)(juce::String& keywords, juce::String& categoryText,
                                         juce::String& description, juce::String& version);

struct circuitRegistration
{
    juce::String typeName;
    juce::String searchText;
    juce::String description;
    juce::StringArray categories;
    juce::String version;
    circuitCreateFunction createFloat = nullptr;
    circuitCreateFunction createDouble = nullptr;
};

circuitRegistration makeCircuitRegistration(const juce::String& typeName, circuitCreateFunction createFloat,
                                            circuitCreateFunction createDouble, circuitDescribeFunction describe);

// The process-wide list of circuit types, in registration order; filled once, never shrinks.
class circuitRegistry
{
public:
    static circuitRegistry& instance();

    // Appends the record; a type name already registered is refused (false, the first record
    // stays) and kept in getRefusedNames, so a clash of two families shows in the tests.
    bool add(const circuitRegistration& record);
    const std::vector<circuitRegistration>& getRecords() const noexcept { return records; }
    const juce::StringArray& getRefusedNames() const noexcept { return refused; }

    // First record whose type name equals the name exactly; null when none.
    const circuitRegistration* find(const juce::String& typeName) const;

private:
    std::vector<circuitRegistration> records;
    juce::StringArray refused;
};

// Creates a circuit by its exact type name, then runs defineModel and declareParameters.
// Null when no record has the name.
II_circuit* createCircuitFloat(const juce::String& typeName, int id, juce::ValueTree parameters,
                               jSimpleArchive* archive, jcModule* module);
II_circuit* createCircuitDouble(const juce::String& typeName, int id, juce::ValueTree parameters,
                                jSimpleArchive* archive, jcModule* module);

// The version of the first record whose name equals typeName ignoring case; "000000" when none.
juce::String getCircuitVersion(const juce::String& typeName);

// The registration of every circuit family, in order. The families sit above the
// framework, so the catalogue above them (common/catalogue) installs it.
using circuitCatalogueFunction = void (*)(circuitRegistry& registry);
void installCircuitCatalogue(circuitCatalogueFunction catalogue);

// Fills the registry with every circuit type once, through the installed catalogue;
// later calls return at once. Does nothing while no catalogue is installed.
void registerAllCircuitTypes();

// Helper for the registration functions: the creator of class C<T>.
template <typename C>
II_circuit* createCircuitOf(const juce::String& typeName, int id, juce::ValueTree parameters,
                            jSimpleArchive* archive, jcModule* module)
{
    return new C(typeName, id, parameters, archive, module);
}
