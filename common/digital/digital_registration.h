/*
 * Turns a constant table of circuit records into calls that add them to a registry. A source file
 * fills an array of circuitRecord through the macros, which pair the float and double creators of
 * one class template, and hands it to addRecords. That expands the table by index and gives each
 * row its own describeRecord function.
 */
#pragma once
#include "common/circuits/circuitRegistry.h"
#include <utility>

// The registry records of a source file as one table: type, creators and texts
// (category "Misc" unless the record names another).
namespace digital
{
struct circuitRecord
{
    const char* typeName;
    circuitCreateFunction createFloat;
    circuitCreateFunction createDouble;
    const char* keywords;
    const char* description;
    const char* version;
    // Last and defaulted, so a record written without a category still initialises.
    const char* category = "Misc";
};

// The caller takes ownership of the returned object.
template <class C>
II_circuit* createCircuit(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                          jcModule* module)
{
    return new C(typeName, id, parameters, archive, module);
}

// The callback has no record argument, so table and row are template parameters and each row gets
// a plain function address.
template <const auto& Table, std::size_t I>
void describeRecord(juce::String& keywords, juce::String& category, juce::String& description, juce::String& version)
{
    keywords = Table[I].keywords;
    category = Table[I].category;
    description = Table[I].description;
    version = Table[I].version;
}

// The comma fold runs left to right, so rows are added in table order.
template <const auto& Table, std::size_t... I>
void addRecords(circuitRegistry& registry, std::index_sequence<I...>)
{
    (registry.add(makeCircuitRegistration(Table[I].typeName, Table[I].createFloat, Table[I].createDouble,
                                          &describeRecord<Table, I>)),
     ...);
}

// The table is a reference template argument and therefore needs static storage duration.
template <const auto& Table>
void addRecords(circuitRegistry& registry)
{
    addRecords<Table>(registry, std::make_index_sequence<std::size(Table)>());
}
}   // namespace digital

#define TW_DIGITAL_RECORD(name, cls, keywords, description, version)                                                   \
    digital::circuitRecord                                                                                             \
    {                                                                                                                  \
        name, &digital::createCircuit<cls<float>>, &digital::createCircuit<cls<double>>, keywords, description,        \
            version                                                                                                    \
    }

#define TW_DIGITAL_RECORD_IN(category, name, cls, keywords, description, version)                                      \
    digital::circuitRecord                                                                                             \
    {                                                                                                                  \
        name, &digital::createCircuit<cls<float>>, &digital::createCircuit<cls<double>>, keywords, description,        \
            version, category                                                                                          \
    }
