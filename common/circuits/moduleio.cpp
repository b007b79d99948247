#include "common/circuits/registration.h"
void registerIOCircuits(circuitRegistry&) {}
