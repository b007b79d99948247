#pragma once
// The battery's rows: every VORK circuit type (and the other models the battery runs) by
// type name, the ranges of the parameters that are not 0..1, and how long its tail may
// ring after a burst. A model joins by one line in vorkModels.
#include <initializer_list>
#include <vector>

namespace vorkBattery
{
struct sweepRange
{
    const char* name;
    double lo, hi;
    int steps;   // intervals between lo and hi (integers: hi - lo)
};

struct vorkModelRow
{
    const char* typeName;
    // parameters not listed sweep the range their core declares (its knob row) in 4 steps
    std::vector<sweepRange> ranges;
    double tailSeconds;   // silence after a burst until below -120 dBFS
    // a switch that brings in noise seeded from the random device, so that two instances
    // never play alike while it is on: held off where renderings are compared
    const char* randomSwitch = nullptr;
};

// Ranges several models share, joined to a row's own.
inline std::vector<sweepRange> join(std::vector<sweepRange> own, std::initializer_list<std::vector<sweepRange>> shared)
{
    for (const auto& group : shared)
        own.insert(own.end(), group.begin(), group.end());
    return own;
}

// Parameters that all sweep the same range.
inline std::vector<sweepRange> alike(std::initializer_list<const char*> names, double lo, double hi, int steps)
{
    std::vector<sweepRange> v;
    for (const char* n : names)
        v.push_back({ n, lo, hi, steps });
    return v;
}

inline std::vector<sweepRange> onOff(std::initializer_list<const char*> names)
{
    return alike(names, 0, 1, 1);
}

// The tempo sync of the modulation models (the tempo sweeps its declared range).
inline const std::vector<sweepRange> lfoSync = { { "iSync", 0, 1, 1 }, { "iSyncIndex", 0, 16, 16 } };

// The tempo sync and tails of the delays, by the name of their sync index (the tempo sweeps its
// declared range).
inline std::vector<sweepRange> delaySync(const char* indexName)
{
    return { { "iSync", 0, 1, 1 }, { "iTails", 0, 1, 1 }, { indexName, 0, 16, 16 } };
}

inline const std::vector<sweepRange> phaserRanges = join(onOff({ "iStereo" }), { lfoSync });

inline const std::vector<sweepRange> compressorRanges = { { "fKnee", 0, 30, 3 } };

inline const vorkModelRow vorkModels[] = {
    { "zylReverbVORK_circuit", join({ { "fColor", 20, 20000, 6 }, { "iMode", 0, 7, 7 } }, { onOff({ "iTails" }) }),
      12.0 },
    { "octaviaVORK_circuit", { { "fRelease_time", 1, 1000, 4 }, { "fAttack_time", 0.1, 100, 4 } }, 4.0 },
    { "DOD250VORK_circuit", {}, 4.0 },
    { "darkDistVORK_circuit", alike({ "iBite", "iGrowl" }, 0, 2, 2), 4.0 },
    { "BossSD1_circuit", {}, 4.0 },
    { "BossDS1_circuit", {}, 4.0 },
    { "KlonCentaur_circuit", {}, 4.0 },
    { "MXRDistPlus_circuit", {}, 4.0 },
    { "WhiteBoost_circuit", {}, 2.0 },
    { "DcDistortion_circuit", {}, 4.0 },
    { "TriFuzz_circuit", {}, 4.0 },
    { "RoundFuzz_circuit", {}, 2.0 },
    { "FulltoneOCD_circuit", {}, 2.0 },
    { "FulltoneOCDV2_circuit", {}, 2.0 },
    { "eightBitCrushVORK_circuit",
      join({ { "fFreq", 20, 20000, 6 }, { "iBitModePreset", 0, 11, 11 } },
           { alike({ "iBit_1_Mode", "iBit_2_Mode", "iBit_3_Mode", "iBit_4_Mode", "iBit_5_Mode", "iBit_6_Mode",
                     "iBit_7_Mode", "iBit_8_Mode" },
                   0, 3, 3) }),
      2.0 },
    // the modulation models
    { "stone_phaser_VORK_circuit", phaserRanges, 1.0 },
    { "mutron_phaser_VORK_circuit", phaserRanges, 1.0 },
    { "univibe_phaser_VORK_circuit", lfoSync, 1.0 },
    { "zyl_modfilter_VORK_circuit", join({ { "iMode", 0, 6, 6 } }, { lfoSync }), 1.0 },
    { "zyl_autowah_VORK_circuit", { { "fFrequency", 20, 20000, 4 }, { "iMode", 0, 6, 6 } }, 1.0 },
    { "rotary_VORK_circuit", join({ { "iCabinet", 0, 12, 12 } }, { onOff({ "iSpeedKind", "iMove" }) }), 1.0 },
    { "MorleyWah_circuit", {}, 1.0 },
    { "VoxWah_circuit", { { "fOutputGain", -200, 12, 4 } }, 1.0 },
    { "GonkRingmod_circuit", {}, 1.0 },
    { "vibratoVORK_circuit", lfoSync, 1.0 },
    { "StDoubler_circuit", {}, 1.0 },
    // modulation II
    { "pannerVORK_circuit", lfoSync, 1.0 },
    { "zylVibratoVORK_circuit", lfoSync, 1.0 },
    { "zylFlangerVORK_circuit", lfoSync, 2.0 },
    { "flangerVORK_circuit", lfoSync, 2.0 },
    { "MultiChorusVORK_circuit", join({ { "iVoices", 0, 2, 2 } }, { lfoSync }), 1.0 },
    { "Octaves_circuit", {}, 1.0 },
    { "SmartHarmVORK_circuit",
      join({ { "iKey", 0, 11, 11 },
             { "iScale", 0, 14, 14 },
             { "iPitch1", 0, 13, 13 },
             { "iPitch2", 0, 13, 13 },
             { "iSyncIndex_1", 0, 16, 16 },
             { "iSyncIndex_2", 0, 16, 16 } },
           { onOff({ "iLearn", "iSync" }) }),
      3.0 },
    { "dim_chorus_VORK_circuit", onOff({ "iButton1", "iButton2", "iButton3", "iButton4", "iModel" }), 1.0 },
    { "DetuneVORK_circuit", { { "iVoices", 0, 1, 1 } }, 3.0 },
    // the VORK delays and reverbs
    { "springReverbVORK_circuit", { { "iDiffusion", 0, 1, 1 } }, 12.0 },
    { "warpDelayVORK_circuit", join({ { "fDelay", 0, 2600, 4 } }, { delaySync("iSyncIndex") }), 10.0 },
    { "bbdDelayVORK_circuit", join(onOff({ "iHiss" }), { delaySync("iSyncIndex") }), 10.0, "iHiss" },
    { "TapeDelayVORK_circuit", join(onOff({ "iHiss" }), { delaySync("iSyncIndex_1") }), 10.0, "iHiss" },
    { "ZylDelayVORK_circuit",
      join({ { "fDelay", 1, 5000, 4 }, { "fFdbkComp", -40, 0, 2 }, { "fLFORate", 0, 10, 2 } },
           { onOff({ "iLowCutFB", "iFBClip" }), delaySync("iSyncIndex_1") }),
      8.0 },
    { "hold_VORK_circuit", { { "iSwitchOn", 0, 1, 1 }, { "iAttack", 0, 2, 2 }, { "iRelease", 0, 3, 3 } }, 4.0 },
    { "reso_delay_VORK_circuit", { { "iScale", 0, 15, 15 }, { "iKey", 0, 11, 11 }, { "iRange", 0, 7, 7 } }, 12.0 },
    { "shimmerVORK_circuit",
      { { "fDelay", 0, 5000, 4 },
        { "iInterval", 0, 3, 3 },
        { "iSync", 0, 1, 1 },
        { "iTails", 0, 1, 1 },
        { "iSyncIndex", 0, 16, 16 } },
      12.0 },
    { "reverseVORK_circuit", join({ { "fDelay", 0, 5000, 4 } }, { delaySync("iSyncIndex") }), 10.0 },
    { "DynDelayVORK_circuit",
      join({ { "fDelay", 1, 5000, 4 }, { "iMode", 0, 3, 3 } },
           { alike({ "fEnvFbk", "fEnvMix" }, -1, 1, 4), delaySync("iSyncIndex") }),
      10.0 },
    { "reverb11VORK_circuit", { { "iMode", 0, 24, 24 }, { "iTails", 0, 1, 1 }, { "iReverbList", 0, 1, 1 } }, 4.0 },
    // dynamics, EQ and utility effects
    { "DynIIICOMP_circuit", compressorRanges, 1.0 },
    { "SideComp_circuit", join(compressorRanges, { onOff({ "iSwitchIndex" }) }), 1.0 },
    { "AutoSwell_circuit", { { "iMode", 0, 1, 1 } }, 1.0 },
    { "Gate_circuit", {}, 1.0 },
    { "GraphicEQ_circuit", {}, 1.0 },
    { "ParaEQVORK_circuit", alike({ "iType1", "iType4" }, 0, 5, 5), 1.0 },
    // the utility effects, the Ross compressor, the noise and envelope filters
    { "FeedbackGen_circuit", { { "iMode", 0, 3, 3 } }, 6.0 },
    { "Volume_circuit", { { "iLinear", 0, 1, 1 } }, 1.0 },
    { "AcousticSimulator_circuit", { { "iMode", 0, 3, 3 } }, 2.0 },
    { "BassEQ_circuit", { { "iKind", 0, 1, 1 } }, 1.0 },
    { "CrybabyWah_circuit", {}, 1.0 },
    { "RossComp_circuit", {}, 2.0 },
    { "NoiseFilter_circuit", alike({ "fHiThreshold", "fLoThreshold" }, -90, 0, 3), 3.0 },
    { "DODEnvFilter_circuit", {}, 1.0 },
    // the pitch models
    { "whammyVORK_circuit", { { "iWhammyKind", 0, 10, 10 } }, 1.0 },
    { "dropTuneVORK_circuit", { { "iDropTuneKind", 0, 8, 8 } }, 1.0 },
    { "capoVORK_circuit", { { "iCapoKind", 0, 12, 12 } }, 1.0 },
    { "Harmony_circuit", { { "iMode", 0, 9, 9 } }, 1.0 },
    { "OctavesUp_circuit", {}, 1.0 },
    { "ChordWhammycircuit",
      { { "fDelay", 0, 2500, 4 },
        { "fFdbk", 0, 0.9, 3 },
        { "iMode", 0, 10, 10 },
        { "iSync", 0, 1, 1 },
        { "iTails", 0, 1, 1 },
        { "iSyncIndex", 0, 17, 17 } },
      3.0 },
    { "PitchDelaycircuit",
      { { "fDelay", 0, 2500, 4 },
        { "fFdbk", 0, 0.9, 3 },
        { "iMode", 0, 27, 27 },
        { "iSync", 0, 1, 1 },
        { "iTails", 0, 1, 1 },
        { "iSyncIndex", 0, 17, 17 } },
      3.0 },
    // the qevRD amplifiers and the combo's chorus
    { "gk400rb_circuit",
      join({ { "iPreampGain", 0, 4, 4 },
             { "fInputGain_dB", -60, 0, 4 },
             { "fMasterOutput_dB", -40, 6, 4 },
             { "fBoostLevel", 1, 10, 4 } },
           { onOff({ "iEnableLowCut", "iEnableMidContour", "iEnableHighBoost" }),
             alike({ "fBassGain_dB", "fTrebleGain_dB", "fLoMidGain_dB", "fHiMidGain_dB" }, -15, 15, 4) }),
      2.0 },
    { "jc120h_circuit", { { "iChorusMode", 0, 3, 3 }, { "iChorusMonoMode", 0, 1, 1 } }, 4.0 },
    { "jc120chorus_circuit", onOff({ "iFixedChorusMode", "iJCVoicingMode" }), 1.0 },
    { "varnix_mote_circuit",
      { { "fVolume", -60, 12, 4 },
        { "fBassEQ", -12, 12, 4 },
        { "fMidEQ", -11, 11, 4 },
        { "fTrebleEQ", -13.8, 13.8, 4 },
        { "iDistOn", 0, 1, 1 } },
      2.0 },
};
}   // namespace vorkBattery
