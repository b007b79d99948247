#pragma once
class circuitRegistry;

// The catalogue of every circuit family: calls each family's registration function,
// in the order the registry keeps. It sits above all families and below the processor.
void registerCatalogueCircuits(circuitRegistry& registry);

// A program that links the catalogue has it installed for registerAllCircuitTypes
// before main; installCircuitCatalogue(&registerCatalogueCircuits) does the same by hand.
