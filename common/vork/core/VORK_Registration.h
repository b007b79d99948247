#pragma once
#include "common/circuits/circuitRegistry.h"
#include "common/vork/core/VORK_CircuitWrapper.h"
#include <span>

// How a VORK family registers its circuit types: one table of rows per family, handed to
// vorkRegisterTypes by the family's registration function, which the catalogue calls.

struct VORK_TypeRow
{
    const char* typeName;
    const char* keywords;   // searched beside the type name
    const char* description;
    const char* version;
    circuitCreateFunction createFloat;
    circuitCreateFunction createDouble;
    const char* category = "VORKFXModels";
};

// A core run by the shared wrapper: a float-only core serves both precisions, a core
// template has one per precision.
template <typename FloatCore, typename DoubleCore = FloatCore>
VORK_TypeRow vorkCoreType(const char* typeName, const char* keywords, const char* description, const char* version)
{
    return { typeName,
             keywords,
             description,
             version,
             &createCircuitOf<VORK_CircuitWrapper<float, FloatCore>>,
             &createCircuitOf<VORK_CircuitWrapper<double, DoubleCore>> };
}

// A circuit class template of its own, in both precisions.
template <template <typename> class Circuit>
VORK_TypeRow vorkCircuitType(const char* typeName, const char* keywords, const char* description, const char* version)
{
    return {
        typeName, keywords, description, version, &createCircuitOf<Circuit<float>>, &createCircuitOf<Circuit<double>>
    };
}

// Registers the rows in table order.
void vorkRegisterTypes(circuitRegistry& registry, std::span<const VORK_TypeRow> rows);
