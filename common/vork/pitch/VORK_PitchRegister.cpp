/*
 * Ties the VORK pitch cores to the circuit registry. The explicit instantiations build the shared
 * wrapper around each core once for float and once for double. A function-local table then pairs
 * the same two precisions in one row per model, and the registering function hands that table on
 * as a span. A new model therefore needs both a pair of instantiations and a row.
 */
#include "common/vork/pitch/VORK_PitchRegister.h"
#include "common/vork/core/VORK_Registration.h"
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/pitch/VORK_CapoDropTune.h"
#include "common/vork/pitch/VORK_ChordWhammy.h"
#include "common/vork/pitch/VORK_Harmonist.h"
#include "common/vork/pitch/VORK_OctaveVoice.h"
#include "common/vork/pitch/VORK_PitchDelay.h"
#include "common/vork/pitch/VORK_Whammy.h"

// The circuits of the VORK pitch models: each core in the shared wrapper, in its own
// precision.
template class VORK_CircuitWrapper<float, VORK_Whammy<float>>;
template class VORK_CircuitWrapper<double, VORK_Whammy<double>>;
// An explicit instantiation compiles every non-template member of the wrapper, called or not, so a
// core that lacks something the wrapper uses fails to build here. The order of these lines has no
// effect.
template class VORK_CircuitWrapper<float, VORK_DropTune<float>>;
template class VORK_CircuitWrapper<double, VORK_DropTune<double>>;
template class VORK_CircuitWrapper<float, VORK_Capo<float>>;
template class VORK_CircuitWrapper<double, VORK_Capo<double>>;
template class VORK_CircuitWrapper<float, VORK_Harmonist<float>>;
template class VORK_CircuitWrapper<double, VORK_Harmonist<double>>;
template class VORK_CircuitWrapper<float, VORK_ChordWhammy<float>>;
template class VORK_CircuitWrapper<double, VORK_ChordWhammy<double>>;
// The core's header declares its own instantiations extern, so this line generates the wrapper's
// code but not the core's non-inline members.
template class VORK_CircuitWrapper<float, VORK_PitchDelay<float>>;
template class VORK_CircuitWrapper<double, VORK_PitchDelay<double>>;
template class VORK_CircuitWrapper<float, VORK_OctavesUp<float>>;
template class VORK_CircuitWrapper<double, VORK_OctavesUp<double>>;

// One row per pitch model, in the order of their models: search keywords, description,
// version; the tuning pedals sit in "Misc".
std::span<const VORK_TypeRow> vorkPitchTypes()
{
    // Takes the row by value and changes only its category; rows not passed through here keep the
    // one vorkCoreType gave them.
    auto misc = [](VORK_TypeRow r) {
        r.category = "Misc";
        return r;
    };
    // Built once, on the first call; later calls return the same rows.
    static const VORK_TypeRow types[] = {
        misc(vorkCoreType<VORK_Whammy<float>, VORK_Whammy<double>>("whammyVORK_circuit", "Digital Whammy Pedal",
                                                                   "Digital Whammy circuit", "220926")),
        misc(vorkCoreType<VORK_DropTune<float>, VORK_DropTune<double>>("dropTuneVORK_circuit", "DropTune Pedal",
                                                                       "DropTune Pedal circuit", "210729")),
        misc(vorkCoreType<VORK_Capo<float>, VORK_Capo<double>>("capoVORK_circuit", "Capo Pedal", "Capo Pedal circuit",
                                                               "210730")),
        vorkCoreType<VORK_Harmonist<float>, VORK_Harmonist<double>>("Harmony_circuit", "Harmonist", "Harmony Circuit",
                                                                    "220503"),
        vorkCoreType<VORK_OctavesUp<float>, VORK_OctavesUp<double>>("OctavesUp_circuit", "Octaves Up",
                                                                    "Octaves Up Circuit", "220816"),
        vorkCoreType<VORK_ChordWhammy<float>, VORK_ChordWhammy<double>>("ChordWhammycircuit", "Chord Whammy",
                                                                        "Chord Whammy Circuit", "220607"),
        vorkCoreType<VORK_PitchDelay<float>, VORK_PitchDelay<double>>("PitchDelaycircuit", "PitchDelay",
                                                                      "Pitch Delay Circuit", "220608"),
    };
    // The span takes its length from the array, so added rows need no count, and static storage
    // keeps it valid after the return.
    return types;
}

void registerVorkPitchCircuits(circuitRegistry& registry)
{
    vorkRegisterTypes(registry, vorkPitchTypes());
}
