#pragma once
#include "common/circuits/circuitRegistry.h"
#include <span>

struct VORK_TypeRow;

// The dynamics, EQ and utility effects: the family's registration rows, in catalogue order, and their registration.
std::span<const VORK_TypeRow> vorkDynamicsTypes();
void registerVorkDynamicsCircuits(circuitRegistry& registry);
