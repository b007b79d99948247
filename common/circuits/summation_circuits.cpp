#include "common/circuits/registration.h"
void registerSummationCircuits(circuitRegistry&) {}
