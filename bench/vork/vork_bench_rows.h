#pragma once
// The rows of the VORK benchmarks (tw_bench_vork), in one place so that the completeness
// test sees them: every VORK circuit type has one.
#include "common/vork/core/VORK_Registration.h"
#include "common/vork/drive/VORK_DriveRegistration.h"
#include <utility>
#include <vector>

namespace vorkBench
{
// Run whole blocks and per sample against the framework's reverb (bench_vork.cpp).
inline constexpr const char* zylReverbType = "zylReverbVORK_circuit";

// Run per sample at their defaults against the framework's reverb (bench_vork_delays.cpp).
inline constexpr const char* delayTypes[] = {
    "springReverbVORK_circuit", "warpDelayVORK_circuit", "bbdDelayVORK_circuit", "TapeDelayVORK_circuit",
    "ZylDelayVORK_circuit",     "reverseVORK_circuit",   "DynDelayVORK_circuit", "hold_VORK_circuit",
    "reso_delay_VORK_circuit",  "reverb11VORK_circuit",  "shimmerVORK_circuit",
};

// The modulation types, run as the delays are (and in stereo by bench_vork.cpp).
inline constexpr const char* modulationTypes[] = {
    "stone_phaser_VORK_circuit",
    "mutron_phaser_VORK_circuit",
    "univibe_phaser_VORK_circuit",
    "zyl_modfilter_VORK_circuit",
    "zyl_autowah_VORK_circuit",
    "rotary_VORK_circuit",
    "MorleyWah_circuit",
    "VoxWah_circuit",
    "GonkRingmod_circuit",
    "vibratoVORK_circuit",
    "StDoubler_circuit",
    "pannerVORK_circuit",
    "zylVibratoVORK_circuit",
    "zylFlangerVORK_circuit",
    "flangerVORK_circuit",
    "MultiChorusVORK_circuit",
    "Octaves_circuit",
    "SmartHarmVORK_circuit",
    "DetuneVORK_circuit",
    "dim_chorus_VORK_circuit",
};

// The dynamics, EQ and utility types, run as the delays are.
inline constexpr const char* dynamicsTypes[] = {
    "FeedbackGen_circuit", "Volume_circuit",       "AcousticSimulator_circuit", "BassEQ_circuit",
    "CrybabyWah_circuit",  "RossComp_circuit",     "DynIIICOMP_circuit",        "SideComp_circuit",
    "AutoSwell_circuit",   "Gate_circuit",         "NoiseFilter_circuit",       "GraphicEQ_circuit",
    "ParaEQVORK_circuit",  "DODEnvFilter_circuit",
};

// Every type the per-sample benchmark runs: the delays, the effects, and every drive pedal
// of the drive family's registration table (a new pedal is benchmarked without a row here).
inline std::vector<const char*> perSampleTypes()
{
    std::vector<const char*> v(std::begin(delayTypes), std::end(delayTypes));
    v.insert(v.end(), std::begin(modulationTypes), std::end(modulationTypes));
    v.insert(v.end(), std::begin(dynamicsTypes), std::end(dynamicsTypes));
    for (const auto& row : vorkDriveTypes())
        v.push_back(row.typeName);
    return v;
}

// The pitch models, each under settings that make it shift (bench_vork_pitch.cpp).
struct pitchSetting
{
    const char* type;
    const char* label;
    std::vector<std::pair<const char*, double>> values;
};

inline const pitchSetting pitchSettings[] = {
    { "whammyVORK_circuit", "whammy +12 (jump search)", { { "iWhammyKind", 1 }, { "fPitchShift", 1 } } },
    { "whammyVORK_circuit", "whammy -12 (jump search)", { { "iWhammyKind", 7 }, { "fPitchShift", 1 } } },
    { "capoVORK_circuit", "capo +12 (596-lag correlation)", { { "iCapoKind", 11 } } },
    { "dropTuneVORK_circuit", "drop-tune -7 (596-lag correlation)", { { "iDropTuneKind", 6 } } },
    { "ChordWhammycircuit", "chord whammy +12 (596-lag correlation)", { { "iMode", 1 }, { "fMix", 0.5 } } },
    { "PitchDelaycircuit", "pitch delay +7 (596-lag correlation)", { { "iMode", 6 }, { "fPitch", 0.5 } } },
    { "Harmony_circuit", "harmonist", { { "iMode", 5 }, { "fPitch", 1 } } },
    { "OctavesUp_circuit", "octaves up", {} },
};
}   // namespace vorkBench
