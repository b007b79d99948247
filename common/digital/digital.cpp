/*
 * Passes one registry through the registration functions of four modules in a fixed order, giving
 * callers a single entry point for all of them.
 */
#include "common/digital/digital.h"
#include "common/digital/ambience_reverb.h"
#include "common/digital/chorus_circuits.h"
#include "common/digital/dynamics_circuits.h"
#include "common/digital/stft_pitchshifter.h"

void registerDigitalCircuits(circuitRegistry& registry)
{
    registerStftPitchshifterCircuits(registry);
    registerReverbAmbienceACircuits(registry);
    registerChorusCircuits(registry);
    registerOptoCompressionCircuits(registry);
}
