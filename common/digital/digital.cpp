#include "common/digital/digital.h"
#include "common/digital/chorus_circuits.h"
#include "common/digital/dynamics_circuits.h"

void registerDigitalCircuits(circuitRegistry& registry)
{
    registerChorusCircuits(registry);
    registerOptoCompressionCircuits(registry);
}
