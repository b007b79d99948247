#pragma once
class circuitRegistry;

// Registers every circuit type of the digital utility, modulation and dynamics
// modules, in the order of their source files.
void registerDigitalCircuits(circuitRegistry& registry);
