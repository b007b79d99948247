#pragma once
#include "common/circuits/circuitRegistry.h"
#include <span>

struct VORK_TypeRow;

// One registry record of a drive pedal: search text "<type> <display name>",
// description "<display name> Circuit" unless given, category "VORKFXModels".
template <template <typename> class Circuit>
void vorkRegisterDrive(circuitRegistry& registry, const char* typeName, const char* displayName, const char* version,
                       const char* description = nullptr)
{
    circuitRegistration r;
    r.typeName = typeName;
    r.searchText = juce::String(typeName) + " " + displayName;
    r.description = description != nullptr ? juce::String(description) : juce::String(displayName) + " Circuit";
    r.categories.add("VORKFXModels");
    r.version = version;
    r.createFloat = &createCircuitOf<Circuit<float>>;
    r.createDouble = &createCircuitOf<Circuit<double>>;
    registry.add(r);
}

// Every drive, boost, fuzz and crusher pedal, in the order of their models: the family's
// registration rows, and their registration.
std::span<const VORK_TypeRow> vorkDriveTypes();
void registerVorkDriveCircuits(circuitRegistry& registry);
