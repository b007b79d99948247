#pragma once
#include "common/circuits/circuitRegistry.h"
#include <span>

struct VORK_TypeRow;

// The modulation models: the family's registration rows, in the order of the family, and
// their registration.
std::span<const VORK_TypeRow> vorkModulationTypes();
void registerVorkModulationCircuits(circuitRegistry& registry);
