#pragma once
#include "common/circuits/circuitRegistry.h"
#include <span>

struct VORK_TypeRow;

// The delays: the family's registration rows, in catalogue order, and their registration.
std::span<const VORK_TypeRow> vorkDelayTypes();
void registerVorkDelayCircuits(circuitRegistry& registry);
