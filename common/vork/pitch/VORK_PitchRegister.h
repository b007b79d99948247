#pragma once
#include "common/circuits/circuitRegistry.h"
#include <span>

struct VORK_TypeRow;

// The pitch models (whammy, drop tune, capo, harmonist, octaves up, chord whammy, pitch
// delay), in the order of their models: the family's registration rows, and their
// registration.
std::span<const VORK_TypeRow> vorkPitchTypes();
void registerVorkPitchCircuits(circuitRegistry& registry);
