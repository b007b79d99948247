#pragma once
// The rows of the VORK benchmarks (tw_bench_vork), in one place so that the completeness
// test sees them: every VORK circuit type has one, most read from their family's
// registration table.
#include "common/vork/core/VORK_Registration.h"
#include "common/vork/delay/VORK_DelayRegister.h"
#include "common/vork/drive/VORK_DriveRegistration.h"
#include "common/vork/dyn/VORK_DynRegister.h"
#include "common/vork/mod/VORK_ModRegister.h"
#include "common/vork/reverb/VORK_ReverbRegister.h"
#include <string_view>
#include <utility>
#include <vector>

namespace vorkBench
{
// Run whole blocks and per sample against the framework's reverb (bench_vork.cpp).
inline constexpr const char* zylReverbType = "zylReverbVORK_circuit";

// Every type the per-sample benchmark runs at its defaults against the framework's reverb
// (bench_vork_delays.cpp): each row of the delay, reverb, modulation, dynamics and drive
// families' registration tables, so that a new circuit is benchmarked without a row here,
// but the ZYL reverb, which has benchmarks of its own.
inline std::vector<const char*> perSampleTypes()
{
    std::vector<const char*> v;
    for (const auto& table :
         { vorkDelayTypes(), vorkReverbTypes(), vorkModulationTypes(), vorkDynamicsTypes(), vorkDriveTypes() })
        for (const auto& row : table)
            if (std::string_view(row.typeName) != zylReverbType)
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
