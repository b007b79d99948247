// The battery every VORK circuit type passes. A model joins by one line in vorkModels:
// its type name, the ranges of the parameters that are not 0..1, and how long its
// tail may ring after a burst.
#include "common/amps/moldaven/MoldavenAmp.h"
#include "common/amps/moldaven/MoldavenCatalogue.h"
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "tests/support/alloc_counter.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace
{
struct sweepRange
{
    const char* name;
    double lo, hi;
    int steps;          // intervals between lo and hi (integers: hi - lo)
};

struct vorkModelRow
{
    const char* typeName;
    std::vector<sweepRange> ranges;   // parameters not listed sweep 0..1 in 4 steps
    double tailSeconds;               // silence after a burst until below -120 dBFS
};

// Ranges several models share, joined to a row's own.
std::vector<sweepRange> join(std::vector<sweepRange> own, std::initializer_list<std::vector<sweepRange>> shared)
{
    for (const auto& group : shared)
        own.insert(own.end(), group.begin(), group.end());
    return own;
}

// Parameters that all sweep the same range.
std::vector<sweepRange> alike(std::initializer_list<const char*> names, double lo, double hi, int steps)
{
    std::vector<sweepRange> v;
    for (const char* n : names)
        v.push_back({ n, lo, hi, steps });
    return v;
}

std::vector<sweepRange> onOff(std::initializer_list<const char*> names)
{
    return alike(names, 0, 1, 1);
}

// The tempo sync of the modulation models.
const std::vector<sweepRange> lfoSync = { { "iSync", 0, 1, 1 }, { "fTempo", 40, 240, 4 }, { "iSyncIndex", 0, 16, 16 } };

// The tempo sync and tails of the delays, by the name of their sync index.
std::vector<sweepRange> delaySync(const char* indexName)
{
    return { { "iSync", 0, 1, 1 }, { "iTails", 0, 1, 1 }, { indexName, 0, 16, 16 }, { "fTempo", 40, 240, 4 } };
}

const std::vector<sweepRange> phaserRanges = join({ { "fLFORate", 0.1, 10, 4 } }, { onOff({ "iStereo" }), lfoSync });

const std::vector<sweepRange> compressorRanges = { { "fThreshold", -60, 0, 4 }, { "fAttack", 0.1, 500, 4 },
                                                   { "fRelease", 1, 3000, 4 },  { "fRatio", 1, 20, 4 },
                                                   { "fKnee", 0, 30, 3 },       { "fGain", -20, 20, 4 } };

// One band of the parametric EQ: gain, frequency and Q.
std::vector<sweepRange> eqBand(const char* gain, const char* frequency, const char* q)
{
    return { { gain, -12, 12, 4 }, { frequency, 20, 20000, 4 }, { q, 0.3, 10, 4 } };
}

const vorkModelRow vorkModels[] = {
    { "zylReverbVORK_circuit", join({ { "fColor", 20, 20000, 6 }, { "iMode", 0, 7, 7 } }, { onOff({ "iTails" }) }),
      12.0 },
    { "octaviaVORK_circuit", { { "fRelease_time", 1, 1000, 4 }, { "fAttack_time", 0.1, 100, 4 } }, 4.0 },
    { "DOD250VORK_circuit", {}, 4.0 },
    { "darkDistVORK_circuit",
      join(alike({ "fLoMid_Freq", "fHiMid_Freq" }, 0, 2, 4), { alike({ "iBite", "iGrowl" }, 0, 2, 2) }), 4.0 },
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
      join({ { "fDrive", 0, 4, 4 }, { "fFreq", 20, 20000, 6 }, { "iBitModePreset", 0, 11, 11 } },
           { alike({ "iBit_1_Mode", "iBit_2_Mode", "iBit_3_Mode", "iBit_4_Mode", "iBit_5_Mode", "iBit_6_Mode",
                     "iBit_7_Mode", "iBit_8_Mode" },
                   0, 3, 3) }),
      2.0 },
    // the modulation models
    { "stone_phaser_VORK_circuit", phaserRanges, 1.0 },
    { "mutron_phaser_VORK_circuit", phaserRanges, 1.0 },
    { "univibe_phaser_VORK_circuit",
      join({ { "fVolume", 0, 2, 4 }, { "fLFORate", 1, 8.6, 4 }, { "iMode", 0, 4, 4 } }, { lfoSync }), 1.0 },
    { "zyl_modfilter_VORK_circuit",
      join({ { "fFrequency", 20, 20000, 4 },
             { "fGain_dB", -200, 12, 4 },
             { "fLFORate", 0.1, 10, 4 },
             { "iMode", 0, 6, 6 } },
           { lfoSync }),
      1.0 },
    { "zyl_autowah_VORK_circuit",
      { { "fFrequency", 20, 20000, 4 }, { "fGain_dB", -200, 12, 4 }, { "iMode", 0, 6, 6 } },
      1.0 },
    { "rotary_VORK_circuit",
      join({ { "fBalance", -100, 100, 4 }, { "iCabinet", 0, 12, 12 } }, { onOff({ "iSpeedKind", "iMove" }) }), 1.0 },
    { "MorleyWah_circuit", {}, 1.0 },
    { "VoxWah_circuit", { { "fOutputGain", -200, 12, 4 } }, 1.0 },
    { "GonkRingmod_circuit", { { "fRate", 0, 2000, 4 } }, 1.0 },
    { "vibratoVORK_circuit", join({ { "fLFORate", 0, 24, 4 } }, { lfoSync }), 1.0 },
    { "StDoubler_circuit", { { "fSeparation", 1, 200, 4 } }, 1.0 },
    // modulation II
    { "pannerVORK_circuit",
      join({ { "fPan", -100, 100, 4 }, { "fRate", 0, 12, 4 }, { "fDelay", -200000, 200000, 4 } }, { lfoSync }), 1.0 },
    { "zylVibratoVORK_circuit", join({ { "fRate", 0, 12, 4 }, { "fShape", 0, 4, 4 } }, { lfoSync }), 1.0 },
    { "zylFlangerVORK_circuit", join({ { "fLFORate", 0, 10, 4 } }, { lfoSync }), 2.0 },
    { "flangerVORK_circuit", join({ { "fLFORate", 0, 10, 4 } }, { lfoSync }), 2.0 },
    { "MultiChorusVORK_circuit",
      join({ { "fLFORate", 0, 10, 4 }, { "fLoCut", 0, 20000, 4 }, { "iVoices", 0, 2, 2 } }, { lfoSync }), 1.0 },
    { "Octaves_circuit", {}, 1.0 },
    { "SmartHarmVORK_circuit",
      join({ { "fPitch2Vol", -60, 12, 4 },
             { "fDelay1", 0, 2000, 4 },
             { "fDelay2", 0, 2000, 4 },
             { "iKey", 0, 11, 11 },
             { "iScale", 0, 14, 14 },
             { "iPitch1", 0, 13, 13 },
             { "iPitch2", 0, 13, 13 },
             { "iSyncIndex_1", 0, 16, 16 },
             { "iSyncIndex_2", 0, 16, 16 } },
           { onOff({ "iLearn", "iSync" }), { { "fTempo", 40, 240, 4 } } }),
      3.0 },
    { "dim_chorus_VORK_circuit", onOff({ "iButton1", "iButton2", "iButton3", "iButton4", "iModel" }), 1.0 },
    { "DetuneVORK_circuit",
      { { "fDelay1", 0, 1000, 4 },
        { "fDelay2", 0, 1000, 4 },
        { "fLowCut", 0, 2000, 4 },
        { "fHighCut", 0, 20000, 4 },
        { "iVoices", 0, 1, 1 } },
      3.0 },
    // the VORK delays and reverbs
    { "springReverbVORK_circuit",
      { { "fDampingFreq", 200, 20000, 4 }, { "iDiffusion", 0, 1, 1 }, { "fWidth", 0, 2, 4 } },
      12.0 },
    { "warpDelayVORK_circuit", join({ { "fDelay", 0, 2600, 4 } }, { delaySync("iSyncIndex") }), 10.0 },
    { "bbdDelayVORK_circuit",
      join({ { "fDelay", 32, 1520, 4 }, { "fLFOSpeed", 0, 10, 4 } }, { onOff({ "iHiss" }), delaySync("iSyncIndex") }),
      10.0 },
    { "TapeDelayVORK_circuit",
      join({ { "fDelay", 20, 2400, 4 }, { "fWow", 0, 1, 4 } }, { onOff({ "iHiss" }), delaySync("iSyncIndex_1") }),
      10.0 },
    { "ZylDelayVORK_circuit",
      join({ { "fDelay", 1, 5000, 4 },
             { "fFeedbackLPF", 20, 20000, 4 },
             { "fFdbkResFreq", 20, 20000, 4 },
             { "fLowCuth", 20, 2000, 4 },
             { "fFdbkComp", -40, 0, 2 },
             { "fLFORate", 0, 10, 2 } },
           { onOff({ "iLowCutFB", "iFBClip" }), delaySync("iSyncIndex_1") }),
      8.0 },
    { "hold_VORK_circuit",
      { { "iSwitchOn", 0, 1, 1 }, { "fLevel", -200, 12, 4 }, { "iAttack", 0, 2, 2 }, { "iRelease", 0, 3, 3 } },
      4.0 },
    { "reso_delay_VORK_circuit",
      { { "iAttack", 0, 1000, 4 }, { "iScale", 0, 15, 15 }, { "iKey", 0, 11, 11 }, { "iRange", 0, 7, 7 } },
      12.0 },
    { "shimmerVORK_circuit",
      { { "fDelay", 0, 5000, 4 },
        { "fHighCut", 200, 20000, 4 },
        { "iInterval", 0, 3, 3 },
        { "iSync", 0, 1, 1 },
        { "iTails", 0, 1, 1 },
        { "iSyncIndex", 0, 16, 16 },
        { "fTempo", 40, 240, 4 } },
      12.0 },
    { "reverseVORK_circuit",
      join({ { "fDelay", 0, 5000, 4 }, { "fLowCut", 20, 2000, 4 }, { "fHighCut", 200, 20000, 4 } },
           { delaySync("iSyncIndex") }),
      10.0 },
    { "DynDelayVORK_circuit",
      join(
          { { "fDelay", 1, 5000, 4 }, { "fLowCut", 20, 2000, 4 }, { "fHighCut", 200, 20000, 4 }, { "iMode", 0, 3, 3 } },
          { alike({ "fEnvFbk", "fEnvMix" }, -1, 1, 4), delaySync("iSyncIndex") }),
      10.0 },
    { "reverb11VORK_circuit",
      { { "fPreDelay", 0, 300, 4 }, { "iMode", 0, 24, 24 }, { "iTails", 0, 1, 1 }, { "iReverbList", 0, 1, 1 } },
      4.0 },
    // dynamics, EQ and utility effects
    { "DynIIICOMP_circuit", compressorRanges, 1.0 },
    { "SideComp_circuit", join(compressorRanges, { onOff({ "iSwitchIndex" }) }), 1.0 },
    { "AutoSwell_circuit", { { "fThreshold", 0, 1, 4 }, { "fAttack", 0, 1000, 4 }, { "iMode", 0, 1, 1 } }, 1.0 },
    { "Gate_circuit", join({ { "fRelease", 0, 3000, 4 } }, { alike({ "fThreshold", "fFilterThreshold" }, -120, 0, 4) }),
      1.0 },
    { "GraphicEQ_circuit", alike({ "fLoGain", "fLoMidGain", "fMidGain", "fHiMidGain", "fHiGain", "fGain" }, -12, 12, 4),
      1.0 },
    { "ParaEQVORK_circuit",
      join(eqBand("fGain1", "fFreq1", "fQ1"),
           { eqBand("fGain2", "fFreq2", "fQ2"), eqBand("fGain3", "fFreq3", "fQ3"), eqBand("fGain4", "fFreq4", "fQ4"),
             alike({ "iType1", "iType4" }, 0, 5, 5) }),
      1.0 },
    // the utility effects, the Ross compressor, the noise and envelope filters
    { "FeedbackGen_circuit",
      { { "fRange", 20, 2000, 4 }, { "fAttack", 0, 5000, 4 }, { "fRelease", 0, 5000, 4 }, { "iMode", 0, 3, 3 } },
      6.0 },
    { "Volume_circuit", { { "fVolume", 0, 1.2, 4 }, { "iLinear", 0, 1, 1 } }, 1.0 },
    { "AcousticSimulator_circuit", { { "fLevel", 0, 2, 4 }, { "iMode", 0, 3, 3 } }, 2.0 },
    { "BassEQ_circuit", { { "fFrequency", 0, 10, 4 }, { "iKind", 0, 1, 1 } }, 1.0 },
    { "CrybabyWah_circuit", { { "fOutputGain", -200, 12, 4 } }, 1.0 },
    { "RossComp_circuit", { { "fLevel", 0, 2, 4 } }, 2.0 },
    { "NoiseFilter_circuit",
      join({ { "fAttack", 0, 100, 4 }, { "fRelease", 0, 3000, 4 } },
           { alike({ "fHiThreshold", "fLoThreshold" }, -90, 0, 3) }),
      3.0 },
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
        { "fFdbkHighCut", 200, 20000, 4 },
        { "iMode", 0, 10, 10 },
        { "iSync", 0, 1, 1 },
        { "iTails", 0, 1, 1 },
        { "iSyncIndex", 0, 17, 17 },
        { "fTempo", 40, 240, 4 } },
      3.0 },
    { "PitchDelaycircuit",
      { { "fDelay", 0, 2500, 4 },
        { "fFdbk", 0, 0.9, 3 },
        { "fLoCut", 20, 2000, 4 },
        { "fHiCut", 200, 20000, 4 },
        { "fWidth", -1, 1, 4 },
        { "iMode", 0, 27, 27 },
        { "iSync", 0, 1, 1 },
        { "iTails", 0, 1, 1 },
        { "iSyncIndex", 0, 17, 17 },
        { "fTempo", 40, 240, 4 } },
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

// The Moldaven amplifiers: one row per type of their catalogue; the reverb models ring
// as long as the spring reverb.
std::vector<vorkModelRow> moldavenRows()
{
    const std::vector<sweepRange> ranges = {
        { "fMidFrequency", 100, 3000, 4 },  { "fTremoloSpeed", 0.5, 12, 4 }, { "iTremoloSyncIndex", 0, 16, 16 },
        { "fTempo", 40, 240, 4 },           { "iChannelSwitch", 0, 3, 3 },   { "fQEVReverbDamping", 1000, 16000, 4 },
        { "fQEVOutputLevelTweak", 0, 1, 2 }
    };
    std::vector<vorkModelRow> rows;
    for (const auto& e : moldaven::catalogue)
    {
        auto probe = std::make_unique<moldaven::MoldavenAmp<float>>();
        probe->selectModel(e.modelId);
        rows.push_back({ e.typeName, ranges, probe->springReverbOn ? 12.0 : 2.0 });
    }
    return rows;
}

void PrintTo(const vorkModelRow& row, std::ostream* os) { *os << row.typeName; }

constexpr double rate = 48000.0;
constexpr float belowMinus120dB = 1.0e-6f;

struct battery : ::testing::TestWithParam<std::tuple<vorkModelRow, bool>>
{
    const vorkModelRow& row() const { return std::get<0>(GetParam()); }
    bool doublePrecision() const { return std::get<1>(GetParam()); }

    std::unique_ptr<II_circuit> make() const
    {
        auto c = rig::make(row().typeName, doublePrecision());
        EXPECT_NE(c, nullptr) << row().typeName;
        return c;
    }

    std::vector<ParameterInfo> coreList(II_circuit& c) const
    {
        auto* w = dynamic_cast<VORK_WrappedCore*>(&c);
        EXPECT_NE(w, nullptr);
        return w != nullptr ? w->getCoreParameters() : std::vector<ParameterInfo> {};
    }

    sweepRange rangeOf(const juce::String& name) const
    {
        for (const auto& r : row().ranges)
            if (name == r.name)
                return r;
        return { nullptr, 0.0, 1.0, 4 };
    }

    // Every value of the range, then the values beyond it.
    std::vector<double> sweepValues(const juce::String& name) const
    {
        const auto r = rangeOf(name);
        std::vector<double> v;
        for (int i = 0; i <= r.steps; ++i)
            v.push_back(r.lo + (r.hi - r.lo) * i / r.steps);
        for (double x : { -1.0, 0.0, 1.0, 1.0e6, std::numeric_limits<double>::quiet_NaN() })
            v.push_back(x);
        return v;
    }

    // A value a fraction of the way through a parameter's range.
    juce::var within(const ParameterInfo& p, double fraction) const
    {
        const auto r = rangeOf(p.name);
        const double v = r.lo + (r.hi - r.lo) * fraction;
        if (p.name.startsWith("i") || p.name.startsWith("b"))
            return juce::var(static_cast<int>(std::round(v)));
        return juce::var(v);
    }

    void setAll(II_circuit& c, double fraction) const
    {
        for (const auto& p : coreList(c))
            rig::change(c, p.name, within(p, fraction));
    }
};

void expectSane(const vt::stereo& out, const char* what)
{
    for (std::size_t i = 0; i < out.left.size(); ++i)
        for (float y : { out.left[i], out.right[i] })
        {
            ASSERT_TRUE(std::isfinite(y)) << what << " sample " << i;
            ASSERT_LT(std::fabs(y), 32.0f) << what << " sample " << i;
            ASSERT_NE(std::fpclassify(y), FP_SUBNORMAL) << what << " sample " << i;
        }
}

bool identical(const vt::stereo& a, const vt::stereo& b)
{
    return a.left == b.left && a.right == b.right;
}
} // namespace

TEST_P(battery, IsCreatedByNameInItsPrecisionWithPinsInAndOut)
{
    auto c = make();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getTypeName(), row().typeName);
    EXPECT_EQ(c->doublePrecision, doublePrecision());
    EXPECT_EQ(c->getInputPinName(0), "In");
    EXPECT_EQ(c->getOutputPinName(0), "Out");
    EXPECT_TRUE(c->needsParameterReapply());
}

TEST_P(battery, DeclaresExactlyTheCoresParametersWithTheirDefaults)
{
    auto c = make();
    ASSERT_NE(c, nullptr);
    const auto list = coreList(*c);
    ASSERT_FALSE(list.empty());
    const auto tree = c->getParameters();
    EXPECT_EQ(tree.getNumProperties(), static_cast<int>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ(tree.getPropertyName(static_cast<int>(i)).toString(), list[i].name);
        EXPECT_EQ(tree.getProperty(juce::Identifier(list[i].name)), list[i].defaultValue) << list[i].name;
    }
}

TEST_P(battery, SilenceGivesSilenceAndABurstDecaysBelowMinus120dB)
{
    auto c = make();
    ASSERT_NE(c, nullptr);
    vt::prepareLikeModule(*c, rate);
    vt::runner r(*c);
    const auto quiet = r.run(vt::constant(static_cast<int>(rate), 0.0f));
    EXPECT_LT(vt::peak(quiet.left), belowMinus120dB);
    EXPECT_LT(vt::peak(quiet.right), belowMinus120dB);

    r.run(vt::noise(static_cast<int>(rate / 2)), vt::noise(static_cast<int>(rate / 2), 777u));
    const auto tail = r.run(vt::constant(static_cast<int>(rate * row().tailSeconds), 0.0f));
    const auto lastTenth = tail.left.size() - static_cast<std::size_t>(rate / 10);
    EXPECT_LT(vt::peak(tail.left, lastTenth), belowMinus120dB);
    EXPECT_LT(vt::peak(tail.right, lastTenth), belowMinus120dB);
}

TEST_P(battery, ImpulseDcFullScaleAndNoiseStayFiniteBoundedAndFreeOfSubnormals)
{
    const int n = static_cast<int>(rate * 2);
    const std::pair<const char*, std::vector<float>> inputs[] = {
        { "impulse", vt::impulse(n) }, { "dc", vt::constant(n, 1.0f) }, { "full scale", vt::square(n) },
        { "noise", vt::noise(n) },
    };
    for (bool mono : { false, true })
        for (const auto& [what, x] : inputs)
        {
            auto c = make();
            ASSERT_NE(c, nullptr);
            vt::prepareLikeModule(*c, rate);
            vt::runner r(*c);
            expectSane(r.run(x, mono), what);
            // and the silence after it
            expectSane(r.run(vt::constant(n, 0.0f), mono), what);
        }
}

// A plucked low string: decaying harmonics of 82.4 Hz, peaking near the given level.
std::vector<float> pluck(int n, float peakLevel)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        double x = 0.0;
        for (int h = 1; h <= 8; ++h)
            x += std::sin(2.0 * M_PI * 82.4 * h * t) * std::exp(-t * (1.5 + h)) / h;
        v[static_cast<std::size_t>(i)] = static_cast<float>(peakLevel * 0.6 * x);
    }
    return v;
}

TEST_P(battery, AGuitarSignalAtNominalAndEightTimesNominalLevelStaysFiniteAndBounded)
{
    for (float level : { 0.25f, 2.0f })
    {
        auto c = make();
        ASSERT_NE(c, nullptr);
        vt::prepareLikeModule(*c, rate);
        vt::runner r(*c);
        const auto x = pluck(static_cast<int>(rate), level);
        expectSane(r.run(x), level > 1.0f ? "8x nominal" : "nominal");
    }
}

TEST_P(battery, EveryParameterSweptOverItsRangeAndBeyondKeepsTheOutputFinite)
{
    auto c = make();
    ASSERT_NE(c, nullptr);
    vt::prepareLikeModule(*c, rate);
    vt::runner r(*c);
    const auto x = vt::noise(1024);
    for (const auto& p : coreList(*c))
    {
        for (double v : sweepValues(p.name))
        {
            rig::change(*c, p.name, v);
            const auto out = r.run(x, p.name.hashCode() % 2 == 0);
            for (std::size_t i = 0; i < out.left.size(); ++i)
                ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i]))
                    << p.name << " = " << v << " sample " << i;
        }
        rig::change(*c, p.name, p.defaultValue);
    }
    // back at the defaults after a prepare the circuit plays as a new one
    vt::prepareLikeModule(*c, rate);
    auto fresh = make();
    vt::prepareLikeModule(*fresh, rate);
    vt::runner rf(*fresh);
    EXPECT_TRUE(identical(r.run(x), rf.run(x)));
}

TEST_P(battery, ResendingTheValuesAfterPrepareLeavesTheOutputBitIdentical)
{
    auto a = make();
    auto b = make();
    ASSERT_TRUE(a != nullptr && b != nullptr);
    setAll(*a, 0.37);
    setAll(*b, 0.37);
    vt::prepareLikeModule(*a, rate);
    vt::prepareLikeModule(*b, rate);
    b->applyAllParameters();
    setAll(*b, 0.37);
    vt::runner ra(*a), rb(*b);
    const auto x = vt::noise(static_cast<int>(rate / 2));
    EXPECT_TRUE(identical(ra.run(x), rb.run(x)));
    // and while it plays
    b->applyAllParameters();
    EXPECT_TRUE(identical(ra.run(x), rb.run(x)));
}

TEST_P(battery, AUsedInstancePreparedWithTheSameValuesPlaysAsANewOne)
{
    const auto x = vt::noise(static_cast<int>(rate / 2), 99u);
    for (double firstRate : { rate, 44100.0 })
    {
        auto used = make();
        ASSERT_NE(used, nullptr);
        setAll(*used, 0.37);
        vt::prepareLikeModule(*used, firstRate);
        vt::runner ru(*used);
        ru.run(x);
        setAll(*used, 0.81);
        ru.run(vt::noise(4000, 5u));   // in the middle of its glides
        setAll(*used, 0.37);
        vt::prepareLikeModule(*used, rate);

        auto fresh = make();
        setAll(*fresh, 0.37);
        vt::prepareLikeModule(*fresh, rate);
        vt::runner rf(*fresh);
        EXPECT_TRUE(identical(ru.run(x), rf.run(x))) << "first prepared at " << firstRate;
    }
}

TEST_P(battery, NothingAllocatesOnTheProcessingThreadAfterPrepare)
{
    auto c = make();
    ASSERT_NE(c, nullptr);
    vt::prepareLikeModule(*c, rate);
    vt::runner r(*c);
    const auto x = vt::noise(2048);
    auto stereoFn = c->getProcessFunction(false);
    auto monoFn = c->getProcessFunction(true);
    auto play = [&](int n) {
        allocCounter::scope count;
        for (int i = 0; i < n; ++i)
        {
            r.src.set(x[static_cast<std::size_t>(i) % x.size()], -x[static_cast<std::size_t>(i) % x.size()]);
            (i % 3 == 0 ? monoFn : stereoFn)();
        }
        return count.allocations();
    };
    EXPECT_EQ(play(static_cast<int>(rate)), 0);
    for (const auto& p : coreList(*c))
        for (double v : sweepValues(p.name))
        {
            rig::change(*c, p.name, v);   // the control thread's part
            EXPECT_EQ(play(512), 0) << p.name << " = " << v;
        }
    for (double other : { 96000.0, 44100.0, 22050.0 })
    {
        vt::prepareLikeModule(*c, other);
        EXPECT_EQ(play(4096), 0) << other;
    }
}

INSTANTIATE_TEST_SUITE_P(vorkCircuits, battery,
                         ::testing::Combine(::testing::ValuesIn(vorkModels), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).typeName)
                                    + (std::get<1>(info.param) ? "_double" : "_float");
                         });

INSTANTIATE_TEST_SUITE_P(moldavenCircuits, battery,
                         ::testing::Combine(::testing::ValuesIn(moldavenRows()), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).typeName)
                                    + (std::get<1>(info.param) ? "_double" : "_float");
                         });
