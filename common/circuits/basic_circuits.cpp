#include "common/circuits/registration.h"
void registerBasicCircuits(circuitRegistry&) {}
