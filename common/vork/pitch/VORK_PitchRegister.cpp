#include "common/circuits/circuitRegistry.h"
#include "common/circuits/registration.h"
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
template class VORK_CircuitWrapper<float, VORK_DropTune<float>>;
template class VORK_CircuitWrapper<double, VORK_DropTune<double>>;
template class VORK_CircuitWrapper<float, VORK_Capo<float>>;
template class VORK_CircuitWrapper<double, VORK_Capo<double>>;
template class VORK_CircuitWrapper<float, VORK_Harmonist<float>>;
template class VORK_CircuitWrapper<double, VORK_Harmonist<double>>;
template class VORK_CircuitWrapper<float, VORK_ChordWhammy<float>>;
template class VORK_CircuitWrapper<double, VORK_ChordWhammy<double>>;
template class VORK_CircuitWrapper<float, VORK_PitchDelay<float>>;
template class VORK_CircuitWrapper<double, VORK_PitchDelay<double>>;
template class VORK_CircuitWrapper<float, VORK_OctavesUp<float>>;
template class VORK_CircuitWrapper<double, VORK_OctavesUp<double>>;

namespace
{
template <template <typename> class Core>
void addPitchType(circuitRegistry& registry, const char* typeName, const char* displayName, const char* category,
                  const char* description, const char* version)
{
    auto r = makeCircuitRegistration(typeName, &createCircuitOf<VORK_CircuitWrapper<float, Core<float>>>,
                                     &createCircuitOf<VORK_CircuitWrapper<double, Core<double>>>, nullptr);
    r.searchText = juce::String(typeName) + " " + displayName;
    r.categories = juce::StringArray(category);
    r.description = description;
    r.version = version;
    registry.add(r);
}
}   // namespace

void registerWhammyVORKCircuits(circuitRegistry& registry)
{
    addPitchType<VORK_Whammy>(registry, "whammyVORK_circuit", "Digital Whammy Pedal", "Misc", "Digital Whammy circuit",
                              "220926");
    addPitchType<VORK_DropTune>(registry, "dropTuneVORK_circuit", "DropTune Pedal", "Misc", "DropTune Pedal circuit",
                                "210729");
    addPitchType<VORK_Capo>(registry, "capoVORK_circuit", "Capo Pedal", "Misc", "Capo Pedal circuit", "210730");
}

void registerHarmonyCircuit(circuitRegistry& registry)
{
    addPitchType<VORK_Harmonist>(registry, "Harmony_circuit", "Harmonist", "VORKFXModels", "Harmony Circuit", "220503");
}

void registerOctavesUpCircuit(circuitRegistry& registry)
{
    addPitchType<VORK_OctavesUp>(registry, "OctavesUp_circuit", "Octaves Up", "VORKFXModels", "Octaves Up Circuit",
                                 "220816");
}

void registerChordWhammyCircuit(circuitRegistry& registry)
{
    addPitchType<VORK_ChordWhammy>(registry, "ChordWhammycircuit", "Chord Whammy", "VORKFXModels",
                                   "Chord Whammy Circuit", "220607");
}

void registerPitchDelayCircuit(circuitRegistry& registry)
{
    addPitchType<VORK_PitchDelay>(registry, "PitchDelaycircuit", "PitchDelay", "VORKFXModels", "Pitch Delay Circuit",
                                  "220608");
}
