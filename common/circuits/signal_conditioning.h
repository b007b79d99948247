#pragma once
#include "common/circuits/circuitRegistry.h"

// Registration records of the signal-conditioning circuits (driver compensators,
// solid-state power amp, IR denoiser). registerBasicCircuits appends them in its
// table order; each record creates the class in either precision.
circuitRegistration makeAtanCompensatorRegistration();
circuitRegistration makeLogCompensatorRegistration();
circuitRegistration makeVppCompensatorRegistration();
circuitRegistration makePickupCompensatorRegistration();
circuitRegistration makeJCompensatorRegistration();
circuitRegistration makeSolidstatePowerampRegistration();
circuitRegistration makeIrDenoiserRegistration();
