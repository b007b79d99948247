#pragma once
#include "common/circuits/circuitRegistry.h"
#include <span>

struct VORK_TypeRow;

// Every drive, boost, fuzz and crusher pedal, in the order of their models: the family's
// registration rows, and their registration.
std::span<const VORK_TypeRow> vorkDriveTypes();
void registerVorkDriveCircuits(circuitRegistry& registry);
