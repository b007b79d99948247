// The battery every digital utility, modulation and dynamics circuit type passes. A type
// joins by one row: its pins, its declared parameters with their defaults, the ranges
// of the parameters and what its reset gives.
#include "common/circuiteditor/builtinprograms.h"
#include "common/circuiteditor/programcircuit.h"
#include "tests/cloneplayer/fixture_clones.h"
#include "tests/digital/digital_test_support.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/text_archive.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace
{
// The values a sweep sends to one parameter, both ends included. A parameter without an entry is
// swept from 0 to 1, which suits switches.
struct sweepRange
{
    const char* name;
    double lo, hi;
};

// How closely a circuit after resetState has to match one that was only prepared: sample for
// sample, or within 1e-6.
enum class resetKind
{
    fresh,        // reset plays as a freshly prepared instance
    guardOffset   // as fresh within the cascade's sign-alternating guard (1e-6)
};

// Rows are filled by position and may stop early, leaving the rest at their defaults. One that
// needs a late member must spell out those before it: a gate with a readout also states its reset
// kind, "Out" and a null maker.
struct digitalRow
{
    const char* typeName;
    const char* mainPin;
    const char* sidePin;      // the driving input, or null
    // Order counts, because it is compared with the order of the circuit's properties. An empty
    // value, as in "cCloneName=", reads as 0.
    const char* parameters;   // the declared "name=default" words, in order ("i" and "b" names
                              // and a default ending ":int" are integers)
    std::vector<sweepRange> ranges;
    resetKind reset = resetKind::fresh;
    const char* outputPin = "Out";
    // makes an instance ready to play where creating it by name is not enough
    std::unique_ptr<II_circuit> (*maker)(bool doublePrecision) = nullptr;
    const char* readout = nullptr;   // a level the type reports while it plays, or null
};

// The C soft clipper the built-in module ships, compiled as the tweak page's "Compile..."
// does (the circuit passes its input until then).
std::unique_ptr<II_circuit> compiledSoftClipper(bool doublePrecision)
{
    // Static, so that the archive outlives the circuits that were given its address.
    static textEntryArchive archive(softClipProgramName, softClipProgram);
    juce::ValueTree parameters("circuit");
    // The program's name and its own parameter are in the tree before the circuit is created from
    // it.
    parameters.setProperty("m_cProgramName", softClipProgramName, nullptr);
    parameters.setProperty("fDrive", 0.5, nullptr);
    registerAllCircuitTypes();
    // The new circuit is owned from here on. A null result skips the compilation and is reported
    // by battery::make.
    std::unique_ptr<II_circuit> c(doublePrecision ? createCircuitDouble("c_program", 1, parameters, &archive, nullptr)
                                                  : createCircuitFloat("c_program", 1, parameters, &archive, nullptr));
    if (c != nullptr)
    {
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(compileCircuitProgram(*c), "Compilation successful!");
    }
    return c;
}

// both generations of the KYP profiler declare the same parameters
const char* const kypProfilerParameters =
    "fZpeakHz=115 fZpeakDb=12 fZpeakQ=2 iPrimaryGainEngaged=0 iSecondaryGainEngaged=0 iMasterEngaged=0 "
    "iNoisegateEngaged=0 iBassEngaged=0 iMidEngaged=0 iTrebleEngaged=0 cGuitarProfile= bUsesGuitarProfile=0";
// Must stay above digitalTypes, which copies it: globals of one file are initialised in the order
// they are written. The switches have no entry and so are sent 0 and 1.
const std::vector<sweepRange> kypProfilerRanges = { { "fZpeakHz", 20, 1000 },
                                                    { "fZpeakDb", -24, 24 },
                                                    { "fZpeakQ", 0.1, 10 } };

// Each row goes through every test of the battery twice, once in float and once in double. An "f"
// name that holds an integer needs ":int", as in "fBassHz=80:int"; without it the type check of
// the first test fails.
const digitalRow digitalTypes[] = {
    // value codes of 68k, 1k, 4.7k and of 100k pots with taper 7
    { "opto_compression_circuit",
      "InAudio",
      "InControl",
      "R1=267266:int R2=196610:int R3=200706:int RPOT_REDUCE_LEFT=30065098754:int RPOT_GAIN_LEFT=30065098754:int "
      "RPOT_REDUCE_RIGHT=30065098754:int RPOT_GAIN_RIGHT=30065098754:int iIsCompressor_left=1 iIsCompressor_right=1",
      {},
      resetKind::fresh,
      "OutAudio" },
    { "reverb_ambience_a",
      "In",
      nullptr,
      "fAmountDB=-6 fSizeMS=150 bEnable=0 iEnablementForcesChannelUsage=1",
      { { "fAmountDB", -60, 6 }, { "fSizeMS", -10, 400 } } },
    { "exciter_circuit", "In", nullptr, "fAmount=1", { { "fAmount", 0, 2 } } },
    { "envelopematcher",
      "In",
      "InSideChain",
      "fEnvelopeMatchingAttackMs=1 fEnvelopeMatchingReleaseMs=10",
      { { "fEnvelopeMatchingAttackMs", 0, 1000 }, { "fEnvelopeMatchingReleaseMs", 0, 10000 } },
      resetKind::fresh },
    { "envelopematcher_stereo",
      "In",
      "InSideChain",
      "fEnvelopeMatchingAttackMs=1 fEnvelopeMatchingReleaseMs=10",
      { { "fEnvelopeMatchingAttackMs", 0, 1000 }, { "fEnvelopeMatchingReleaseMs", 0, 10000 } },
      resetKind::fresh },
    { "anti_aliasing",
      "In",
      nullptr,
      "iExternalEnable=0 iOrder=6 fRippleDB=0.05 fW=-0.8 fCutoffHz=20000",
      { { "iOrder", 0, 20 }, { "fRippleDB", -1, 5 }, { "fW", -20, 20 }, { "fCutoffHz", 1000, 50000 } },
      resetKind::guardOffset },
    { "stft_pitchshifter",
      "In",
      nullptr,
      "fPitchFactor=1 iNominalFFTlength=1024 fNominalOversampling=8 iEnvelopeMatching=1 fEnvelopeMatchingAttackMs=1 "
      "fEnvelopeMatchingReleaseMs=10 iTargetMaxSampleRate=14700",
      { { "fPitchFactor", 0.25, 4 },
        { "iNominalFFTlength", 0, 65536 },
        { "fNominalOversampling", 1, 10 },
        { "fEnvelopeMatchingAttackMs", 0, 1000 },
        { "fEnvelopeMatchingReleaseMs", 0, 10000 },
        { "iTargetMaxSampleRate", 0, 96000 } },
      resetKind::fresh },
    { "simplified_optical_compressor",
      "In",
      nullptr,
      "fThresholdLin01=0.08 fGainDb=4 fAmountLin01=0 fBassHz=80:int fAttackMs=20",
      { { "fGainDb", -40, 12 }, { "fAmountLin01", 0, 4 }, { "fBassHz", 10, 1000 }, { "fAttackMs", 1, 1000 } },
      resetKind::fresh },
    { "simplified_optical_compressor2",
      "In",
      nullptr,
      "fThresholdLin01=0.08 fGainDb=4 fAmountLin01=0 fBassHz=80:int fAttackMs=20",
      { { "fGainDb", -40, 12 }, { "fAmountLin01", 0, 4 }, { "fBassHz", 10, 1000 }, { "fAttackMs", 1, 1000 } },
      resetKind::fresh },
    { "simplified_optical_compressor3",
      "In",
      nullptr,
      "fThresholdLin01=0.08 fGainDb=4 fAmountLin01=0.25 fBassHz=10:int fAttackMs=15",
      { { "fGainDb", -40, 12 }, { "fAmountLin01", 0, 4 }, { "fBassHz", 10, 1000 }, { "fAttackMs", 1, 1000 } },
      resetKind::fresh },
    { "simplified_optical_compressor4",
      "InAudio",
      "InControl",
      "fCompressorLin01=0.5 fGainLin01=0.5 fLDRSpeedCoeff=1 fLDROhmCoeff=10 fLDRLuminosityCoeff=1 fOpampGainOhm=500000 "
      "fOpampCompressorOhm=110000",
      { { "fLDRSpeedCoeff", 0, 10 },
        { "fLDROhmCoeff", 0.1, 100 },
        { "fLDRLuminosityCoeff", 0, 100 },
        { "fOpampGainOhm", 1000, 1e6 },
        { "fOpampCompressorOhm", 1000, 1e6 } },
      resetKind::fresh },
    { "chorus_circuit",
      "In",
      "InModulation",
      "fChorusRate=0.5 fChorusDepth=0.5 fDelayDepth=0.5 fChorusAllowance=0.01 fDelayLineMS=1000 fChorusRateHz=3.5 "
      "fSlewRateLimit=0.5 iTapTempo=0 fStereoDiffRadians=0 iModulationMode=0 iSync=0 iSyncIndex=5",
      { { "fChorusAllowance", 0, 0.5 },
        { "fDelayLineMS", 1, 5000 },
        { "fChorusRateHz", 0.01, 200 },
        { "fSlewRateLimit", 0, 4 },
        { "fStereoDiffRadians", -3.2, 3.2 },
        { "iModulationMode", 0, 2 },
        { "iSync", 0, 1 },
        { "iSyncIndex", 0, 17 } },
      resetKind::fresh },
    { "wah_circuit", "In", nullptr, "iToeOnOff=1 POT_POSITION=0 POT_CURVE=0.5", { { "iToeOnOff", 0, 1 } } },
    { "true_bypass", "InDry", "InEffect", "iMode=1 fWetGain=1", { { "fWetGain", 0, 2 } } },
    { "delay_circuit",
      "In",
      nullptr,
      "fDelayLineAllocateMS=100 fDelayLineCurrentMS=0 iPhaseInvert=0 iSync=0 iSyncIndex=0",
      { { "fDelayLineAllocateMS", 1, 5000 }, { "fDelayLineCurrentMS", 0, 5000 }, { "iSyncIndex", 0, 17 } } },
    { "super_pan",
      "In",
      nullptr,
      "fPanVolume=0 fPanHaas=0 fPanFilter=0 iPhaseInvert=0",
      { { "fPanVolume", -1, 1 }, { "fPanHaas", -1, 1 }, { "fPanFilter", -1, 1 } } },
    { "envelope_follower",
      "In",
      nullptr,
      "f4thOrderLowpassHz=50",
      { { "f4thOrderLowpassHz", 1, 20000 } },
      resetKind::guardOffset },
    { "envelope_follower2", "In", nullptr, "fLowpassHz=50", { { "fLowpassHz", 1, 20000 } } },
    { "envelope_follower_3",
      "In",
      nullptr,
      "fAttackMs=5 fReleaseMs=100 fHighpassHz=1 fSpeedCoeff=1",
      { { "fAttackMs", 0, 1000 },
        { "fReleaseMs", 0, 10000 },
        { "fHighpassHz", 1, 10000 },
        { "fSpeedCoeff", 0.01, 100 } } },
    { "envelope_follower4", "In", nullptr, "fLowpassHz=33", { { "fLowpassHz", 1, 20000 } } },
    { "noisegate_1",
      "In",
      "InEnvelope",
      "fThresoldDB=-71 bLink=0",
      { { "fThresoldDB", -120, 16 } },
      resetKind::fresh,
      "Out",
      nullptr,
      "fOutGateLin01" },
    { "noisegate_lp",
      "In",
      "InEnvelope",
      "fThresoldDB=-71 bLink=0 iSteps=512 fFreqHigh=15000 fFreqLow=1000",
      { { "fThresoldDB", -120, 16 }, { "iSteps", 2, 1024 }, { "fFreqHigh", 1, 20000 }, { "fFreqLow", 1, 20000 } },
      resetKind::fresh,
      "Out",
      nullptr,
      "fOutGateLin01" },
    { "frequencymodulator",
      "In",
      nullptr,
      "fFrequency=10 fAmplitude=1 fOffset=0 iSync=0 iSyncIndex=5",
      { { "fFrequency", 0, 2000 },
        { "fAmplitude", -2, 2 },
        { "fOffset", -1, 1 },
        { "iSync", 0, 1 },
        { "iSyncIndex", 0, 17 } } },
    { "noisegate_nine",
      "In",
      "InControl",
      "fThresoldDB=-71 bLink=0 iSteps=512 fFreqHigh=15000 fFreqLow=1000 fDiffComponent=1",
      { { "fThresoldDB", -120, 16 },
        { "iSteps", 2, 1024 },
        { "fFreqHigh", 1, 20000 },
        { "fFreqLow", 1, 20000 },
        { "fDiffComponent", 0, 10 } },
      resetKind::fresh,
      "Out",
      nullptr,
      "fOutGateLin01" },
    { "compander",
      "InAudio",
      "InControl",
      "fThresholdDB=-80 fRatio=2",
      { { "fThresholdDB", -128, 128 }, { "fRatio", 0.01, 100 } },
      resetKind::fresh,
      "Out",
      nullptr,
      "fCurrentCompansionDb" },
    { "limiter",
      "In",
      nullptr,
      "fThresholdDb=-20 fAttackHz=5000 fReleaseHz=1 fRatio=100 iEnable=1",
      { { "fThresholdDb", -128, 128 },
        { "fAttackHz", 0, 48000 },
        { "fReleaseHz", 0, 1000 },
        { "fRatio", 0.01, 1000 },
        { "iEnable", 0, 1 } },
      resetKind::fresh,
      "Out",
      nullptr,
      "iIsLimiting" },
    // the KYP amp profiler's circuits (common/profiler); the profile choice is text
    { "kyp_profiler", "In", nullptr, kypProfilerParameters, kypProfilerRanges },
    { "kyp_profiler_v3", "In", nullptr, kypProfilerParameters, kypProfilerRanges },
    { "kyp_profiler_v2",
      "In",
      nullptr,
      "iMode=1 fSmoothingLin01=0 fAmountLin01=1 fGainWhenEnabledDb=0",
      { { "iMode", 0, 2 }, { "fGainWhenEnabledDb", -60, 24 } } },
    // the clone player plays the fixture clone that the battery's library serves for every
    // reference; its text controls (clone file and name) are compared as numbers, i.e. 0
    { "belvotrix_player",
      "In",
      nullptr,
      "iCanMorph=0 fMorph=0 fGain=0 fSag=0 fChug=0 fBass=5 fMid=5 fTreble=5 fPresence=5 fMaster=0 iCab4way=0 "
      "cCloneFile= cCloneName= iCloneHasCab=0 iUsesCloneCab=0 iEnableCabOff=0 iEnableRIR=0 iEnableCabKnob=0",
      { { "fGain", -15, 15 },
        { "fSag", 0, 1 },
        { "fChug", 0, 1 },
        { "fBass", 0, 10 },
        { "fMid", 0, 10 },
        { "fTreble", 0, 10 },
        { "fPresence", 0, 10 },
        { "fMaster", -24, 12 },
        { "iCab4way", 0, 3 } },
      resetKind::fresh },
    { "fft_analyzer",
      "In",
      nullptr,
      "iFFTSIZE=4096 iDisplayMode=0 iAccumulate=0",
      { { "iFFTSIZE", 1, 65536 }, { "iDisplayMode", 0, 1 }, { "iAccumulate", 0, 1 } } },
    // a circuit program written in C: the shipped soft clipper, compiled; its program's
    // parameter is stored beside the source's name
    { "c_program",
      "In",
      nullptr,
      "m_cProgramName=softclip.c fDrive=0.5",
      { { "fDrive", 0, 1 } },
      resetKind::fresh,
      "Out",
      &compiledSoftClipper },
};

// Found by GoogleTest through the argument's namespace, so a failure names the circuit type and
// does not dump the row's bytes.
void PrintTo(const digitalRow& row, std::ostream* os)
{
    *os << row.typeName;
}

// The sample rate in Hz of the tests that do not vary it.
constexpr double rate = 48000.0;

// The initialiser is what counts, not the value: it installs the fixture clones along with the
// file's other globals, so that they are in place when a test creates the clone player.
const bool fixtureClonesServed = [] {
    fixtureclones::add("*", {}, "Fixture");
    fixtureclones::install();
    return true;
}();

// One word of a row's parameter list, taken apart.
struct declared
{
    juce::String name;
    // A double holds whole numbers exactly up to 2^53, so even the value code 30065098754 can be
    // compared without loss.
    double value;
    bool integer;

    juce::var defaultValue() const { return integer ? juce::var(static_cast<int>(value)) : juce::var(value); }
};

// Goes by the first letter alone and heeds case: "bLink" and "iSteps" are integers, "fBassHz" is
// not.
bool isIntegerName(const juce::String& name)
{
    return name.startsWith("i") || name.startsWith("b");
}

// Splits at spaces, then at the first "=". "R1=267266:int" becomes the name R1, the value 267266
// and integer by its suffix; the number ends at the colon. Text such as "softclip.c" yields 0.
std::vector<declared> declaredOf(const digitalRow& row)
{
    std::vector<declared> v;
    for (const auto& w : juce::StringArray::fromTokens(row.parameters, " ", ""))
    {
        const auto name = w.upToFirstOccurrenceOf("=", false, false);
        const auto value = w.fromFirstOccurrenceOf("=", false, false);
        v.push_back({ name, value.getDoubleValue(), isIntegerName(name) || value.endsWith(":int") });
    }
    return v;
}

// The parameter pairs a row with a precision, true for double. The row is held by value, but its
// names are pointers to literals.
struct battery : ::testing::TestWithParam<std::tuple<digitalRow, bool>>
{
    const digitalRow& row() const { return std::get<0>(GetParam()); }
    bool doublePrecision() const { return std::get<1>(GetParam()); }

    std::unique_ptr<II_circuit> make() const
    {
        auto c = row().maker != nullptr ? row().maker(doublePrecision()) : rig::make(row().typeName, doublePrecision());
        // A failed creation is reported here and null is still returned, since a function with a
        // result cannot use ASSERT. Tests that want to stop check the pointer themselves.
        EXPECT_NE(c, nullptr) << row().typeName;
        return c;
    }

    // The runner drives the row's main pin and, where there is one, its side pin; a null side pin
    // means there is none to drive.
    dt::runner runnerFor(II_circuit& c) const { return dt::runner(c, row().mainPin, row().sidePin); }

    sweepRange rangeOf(const juce::String& name) const
    {
        for (const auto& r : row().ranges)
            if (name == r.name)
                return r;
        // No entry in the row: the fallback from 0 to 1 gives an integer the values 0 and 1 and a
        // real parameter nine values in steps of 0.125.
        return { nullptr, 0.0, 1.0 };
    }

    // Minimum to maximum in steps (every integer), then values beyond and not numbers.
    std::vector<juce::var> sweepValues(const declared& p) const
    {
        const auto r = rangeOf(p.name);
        std::vector<juce::var> v;
        const bool integer = p.integer;
        // Integers are walked one by one only up to a span of 16. A wider one gets 16 rounded
        // steps: iOrder from 0 to 20 moves by 1.25 and sends 0, 1, 3, 4, 5 and so on.
        const int steps = integer ? std::min(16, static_cast<int>(r.hi - r.lo)) : 8;
        for (int i = 0; i <= steps; ++i)
        {
            // The max keeps the division defined when an integer's range holds a single value and
            // steps is 0.
            const double x = r.lo + (r.hi - r.lo) * i / std::max(1, steps);
            v.push_back(integer ? juce::var(static_cast<int>(std::round(x))) : juce::var(x));
        }
        // Sent as doubles to integer parameters as well, so a circuit also meets values of the
        // wrong type. They come last, after the valid range has played.
        for (double x : { -1.0e6, 1.0e6, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() })
            v.push_back(x);
        return v;
    }
};

// Stops at the first bad sample, so a failure is one message and not thousands. The ASSERT leaves
// only this helper; a caller that has to stop too must ask HasFatalFailure.
void expectFinite(const dt::stereo& out, const juce::String& what)
{
    for (std::size_t i = 0; i < out.left.size(); ++i)
        ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << what << " sample " << i;
}

// The peak of each channel must stay strictly below the bound.
void expectBounded(const dt::stereo& out, float bound, const juce::String& what)
{
    expectFinite(out, what);
    EXPECT_LT(dt::peak(out.left), bound) << what;
    EXPECT_LT(dt::peak(out.right), bound) << what;
}

// The largest absolute difference at any sample of either channel. It is taken over the length of
// a, so b must be at least as long. The casts make the subtraction run in double.
double worstDifference(const dt::stereo& a, const dt::stereo& b)
{
    double d = 0.0;
    for (std::size_t i = 0; i < a.left.size(); ++i)
        d = std::max({ d, std::fabs(static_cast<double>(a.left[i]) - b.left[i]),
                       std::fabs(static_cast<double>(a.right[i]) - b.right[i]) });
    return d;
}

// Exact equality with no tolerance, lengths included. A NaN equals nothing, not even itself, so a
// rendering that contains one counts as different.
bool identical(const dt::stereo& a, const dt::stereo& b)
{
    return a.left == b.left && a.right == b.right;
}

// Where two renderings part, for a failure's message.
std::string partingOf(const dt::stereo& a, const dt::stereo& b)
{
    // Names the first differing sample but the largest difference of the whole rendering. Six
    // decimals are printed, so a difference below 0.0000005 reads as 0.000000.
    for (std::size_t i = 0; i < a.left.size(); ++i)
        if (a.left[i] != b.left[i] || a.right[i] != b.right[i])
            return "differs from sample " + std::to_string(i) + " on, by up to "
                   + std::to_string(worstDifference(a, b));
    return "identical";
}
}   // namespace

TEST_P(battery, IsCreatedByNameInItsPrecisionAndDeclaresItsParametersWithTheirDefaults)
{
    auto c = make();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getTypeName(), row().typeName);
    EXPECT_EQ(c->doublePrecision, doublePrecision());
    EXPECT_TRUE(c->hasInputPin(row().mainPin));
    if (row().sidePin != nullptr)
    {
        EXPECT_TRUE(c->hasInputPin(row().sidePin));
    }
    EXPECT_TRUE(c->hasOutputPin(row().outputPin));
    const auto expected = declaredOf(row());
    const auto tree = c->getParameters();
    // Fails when the type has a parameter that the row lacks, or the other way round, and stops
    // before the loop pairs them up by index.
    ASSERT_EQ(tree.getNumProperties(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(tree.getPropertyName(static_cast<int>(i)).toString(), expected[i].name);
        const auto v = tree.getProperty(juce::Identifier(expected[i].name));
        // Text properties are read as numbers too, so for "softclip.c" or an empty name this
        // compares 0 with 0.
        EXPECT_EQ(static_cast<double>(v), expected[i].value) << expected[i].name;
        // Both widths count as integer, because value codes such as 30065098754 do not fit into 32
        // bits.
        EXPECT_EQ(v.isInt() || v.isInt64(), expected[i].integer) << expected[i].name;
    }
}

TEST_P(battery, PlaysAGuitarAtNominalAndEightfoldLevelFiniteAndBoundedAtEveryRateAndBlockSize)
{
    // 3 rates x 3 block sizes x 2 levels x mono and stereo make 36 runs, each on a new circuit so
    // that no state carries over. A run is one second long, its sample count following the rate.
    for (double r : { 44100.0, 48000.0, 96000.0 })
        for (int block : { 1, 64, 4096 })
            for (float level : { 0.25f, 2.0f })
                for (bool mono : { false, true })
                {
                    auto c = make();
                    ASSERT_NE(c, nullptr);
                    rig::prepare(*c, r);
                    auto run = runnerFor(*c);
                    const auto what = juce::String(r) + " Hz, block " + juce::String(block) + ", level "
                                      + juce::String(level) + (mono ? " mono" : " stereo");
                    expectBounded(run.run(dt::pluck(static_cast<int>(r), r, level), mono, block), 64.0f, what);
                }
}

TEST_P(battery, BlocksOf64And512GiveTheSameOutput)
{
    // 48000 samples are exactly 750 blocks of 64, but 93 blocks of 512 with 384 samples over.
    // State that moved once per block and not per sample would make the two outputs part.
    const auto x = dt::pluck(static_cast<int>(rate), rate);
    for (bool mono : { false, true })
    {
        auto a = make();
        auto b = make();
        rig::prepare(*a, rate);
        rig::prepare(*b, rate);
        auto ra = runnerFor(*a);
        auto rb = runnerFor(*b);
        EXPECT_TRUE(identical(ra.run(x, mono, 64), rb.run(x, mono, 512))) << (mono ? "mono" : "stereo");
    }
}

TEST_P(battery, EveryParameterSweptWhilePlayingKeepsTheOutputFiniteAndNonNumbersAreRefused)
{
    // One circuit lives through all the sweeps, so what a bad value leaves behind is heard in the
    // runs that follow.
    auto c = make();
    ASSERT_NE(c, nullptr);
    rig::prepare(*c, rate);
    auto run = runnerFor(*c);
    const auto x = dt::pluck(2048, rate, 2.0f);
    for (const auto& p : declaredOf(row()))
    {
        for (const auto& v : sweepValues(p))
        {
            rig::change(*c, p.name, v);
            // The hash of the name picks mono or stereo: a parameter is swept in one of the two,
            // the same one on every run of the test.
            expectFinite(run.run(x, p.name.hashCode() % 2 == 0), p.name + " = " + v.toString());
            // Without this the sweep would go on after a bad sample, since the ASSERT in
            // expectFinite returns only from that function.
            if (HasFatalFailure())
                return;
        }
        // Back to the default before the next parameter, so that a failure can be laid to the one
        // being swept.
        rig::change(*c, p.name, p.defaultValue());
    }
    // a value that is not a number leaves nothing behind: back at the defaults, prepared
    // again, the circuit plays as a new one
    for (const auto& p : declaredOf(row()))
    {
        rig::change(*c, p.name, std::numeric_limits<double>::quiet_NaN());
        // Written straight into the tree and not through rig::change, so it is the prepare below
        // that has to take the defaults up again.
        c->getParameters().setProperty(juce::Identifier(p.name), p.defaultValue(), nullptr);
    }
    rig::prepare(*c, rate);
    c->resetState();
    auto fresh = make();
    rig::prepare(*fresh, rate);
    // The new circuit is reset as well: with the same steps behind both, an exact match can be
    // asked even of the guardOffset rows.
    fresh->resetState();
    auto rf = runnerFor(*fresh);
    auto rc = runnerFor(*c);
    EXPECT_TRUE(identical(rc.run(x), rf.run(x)));
}

// Unlike the sweep, this gives every parameter the bad value at once, with no return to a default
// in between.
TEST_P(battery, NaNAndInfiniteValuesWhilePlayingNeverReachTheOutput)
{
    for (double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        auto c = make();
        ASSERT_NE(c, nullptr);
        rig::prepare(*c, rate);
        auto run = runnerFor(*c);
        const auto x = dt::pluck(4096, rate);
        // Plays first, so that the values arrive in the middle of a phrase with filters and
        // envelopes already filled.
        run.run(x);
        for (const auto& p : declaredOf(row()))
            rig::change(*c, p.name, bad);
        expectFinite(run.run(x), "after " + juce::String(bad));
        // The same circuit goes on in mono with the bad values already sent.
        expectFinite(run.run(x, true), "mono after " + juce::String(bad));
    }
}

// Subnormals are nonzero values too small for the normal format, and many processors handle them
// slowly. Decaying filters and envelopes drift into that range once the input stops. An exact zero
// passes.
TEST_P(battery, OneSecondOfSilenceAfterSignalHasNoSubnormalOutput)
{
    for (bool mono : { false, true })
    {
        auto c = make();
        ASSERT_NE(c, nullptr);
        rig::prepare(*c, rate);
        auto run = runnerFor(*c);
        run.run(dt::pluck(static_cast<int>(rate), rate), mono);
        // The same runner goes on, so the silence follows the tail of the signal and not a fresh
        // start.
        const auto quiet = run.run(dt::constant(static_cast<int>(rate), 0.0f), mono);
        for (std::size_t i = 0; i < quiet.left.size(); ++i)
        {
            ASSERT_NE(std::fpclassify(quiet.left[i]), FP_SUBNORMAL) << "sample " << i;
            ASSERT_NE(std::fpclassify(quiet.right[i]), FP_SUBNORMAL) << "sample " << i;
        }
    }
}

// Uses three instances. used and fresh play the same phrases until used is sent its own values
// again; used then hears a loud phrase and is reset, and is compared with again, which was only
// prepared.
TEST_P(battery, ResetAndResendingTheSameValuesBehaveAsTheTypeDefines)
{
    const auto x = dt::pluck(static_cast<int>(rate / 2), rate);
    auto used = make();
    auto fresh = make();
    rig::prepare(*used, rate);
    rig::prepare(*fresh, rate);
    auto ru = runnerFor(*used);
    auto rf = runnerFor(*fresh);
    const auto a = ru.run(x);
    const auto b = rf.run(x);
    // the same value again changes nothing (a clone reference sent again reloads the
    // clone behind a fade, as choosing it again asks)
    for (const auto& p : declaredOf(row()))
        if (p.name != "iTapTempo" && p.name != "cCloneFile")
            rig::change(*used, p.name, used->getParameters().getProperty(juce::Identifier(p.name)));
    // Both play the phrase for the second time with the same history, so a difference can only
    // come from the values sent again.
    EXPECT_TRUE(identical(ru.run(x), rf.run(x)));

    // a louder phrase, its side input apart from the audio and silent at the end, leaves
    // every envelope, cell and meter away from where a load starts
    const int n = static_cast<int>(rate / 2);
    // A rectified 3 Hz sine with a peak of 4 over the first 18000 of 24000 samples; the last 6000
    // stay at zero.
    std::vector<float> apart(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < 3 * n / 4; ++i)
        apart[static_cast<std::size_t>(i)] = static_cast<float>(4.0 * std::fabs(std::sin(2.0 * M_PI * 3.0 * i / rate)));
    ru.run(dt::pluck(n, rate, 2.0f), false, 64, 0, &apart);
    used->resetState();
    // Prepared but not reset, since the point is that a reset leaves a circuit where a prepare
    // does.
    auto again = make();
    rig::prepare(*again, rate);
    // a meter reads as on a new instance, before and after the next phrase
    auto readoutsAgree = [&](const char* when) {
        // Rows without a readout skip the comparison.
        if (row().readout != nullptr)
        {
            EXPECT_EQ(used->getParameter(row().readout), again->getParameter(row().readout))
                << row().readout << " " << when << ": " << used->getParameter(row().readout).toString() << " against "
                << again->getParameter(row().readout).toString();
        }
    };
    // Has to come before the next phrase, because playing moves the meter on.
    readoutsAgree("after the reset");
    auto ra = runnerFor(*again);
    const auto afterReset = ru.run(x);
    const auto asNew = ra.run(x);
    readoutsAgree("after the next phrase");
    // An exact match reports where the renderings part; a guardOffset row may differ by less than
    // 1e-6 at any sample.
    switch (row().reset)
    {
        case resetKind::fresh: EXPECT_TRUE(identical(afterReset, asNew)) << partingOf(afterReset, asNew); break;
        case resetKind::guardOffset: EXPECT_LT(worstDifference(afterReset, asNew), 1.0e-6); break;
    }
    // Holds for the first phrase, before anything was sent again: two new circuits must play
    // alike, or the comparisons above would mean little.
    EXPECT_TRUE(identical(a, b));
}

TEST_P(battery, NothingAllocatesOnTheProcessingThreadAfterPrepare)
{
    auto c = make();
    ASSERT_NE(c, nullptr);
    rig::prepare(*c, rate);
    // The runner, the signal and the process functions are all made before counting starts, so
    // their own allocations are left out.
    auto run = runnerFor(*c);
    const auto x = dt::pluck(2048, rate);
    auto stereoFn = c->getProcessFunction(false);
    auto monoFn = c->getProcessFunction(true);
    // Adding a property to the tree can allocate, so it is there before the counted part; the
    // String below is built ahead for the same reason.
    c->getParameters().setProperty("fTempo", 120.0, nullptr);
    const juce::String tempo("fTempo");
    // Looks for the text "iSync" in the row's list, which also matches a name such as iSyncIndex.
    const bool usesTempo = juce::String(row().parameters).contains("iSync");
    // Captures by reference, so process functions fetched again later are the ones it calls. It
    // returns the number of allocations made while n samples play.
    auto play = [&](int n) {
        allocCounter::scope count;
        // the tempo arrives on the processing thread at the start of a block
        if (usesTempo)
            c->parameterChanged(tempo, 120.0);
        for (int i = 0; i < n; ++i)
        {
            // One sample per pass. The signal of 2048 samples wraps round, and the right channel
            // is the left one inverted.
            run.main.set(x[static_cast<std::size_t>(i) % x.size()], -x[static_cast<std::size_t>(i) % x.size()]);
            // The side pin gets a level that is never negative on the left and a steady 0.1 on the
            // right. Every third sample then takes the mono function, so one run covers both paths
            // and the changes between them.
            run.side.set(std::fabs(x[static_cast<std::size_t>(i) % x.size()]), 0.1f);
            (i % 3 == 0 ? monoFn : stereoFn)();
        }
        return count.allocations();
    };
    EXPECT_EQ(play(static_cast<int>(rate)), 0);
    {
        // an export resets every circuit on the processing thread
        allocCounter::scope count;
        // Counted in a scope of its own, so that a failure here is told apart from one in playing.
        c->resetState();
        EXPECT_EQ(count.allocations(), 0) << "reset";
    }
    // Whatever the reset cleared must not be allocated again by the first samples after it.
    EXPECT_EQ(play(512), 0) << "after the reset";
    // Values are not put back to their defaults here, so later parameters are swept on top of the
    // last ones sent to the earlier.
    for (const auto& p : declaredOf(row()))
        for (const auto& v : sweepValues(p))
        {
            rig::change(*c, p.name, v);   // the control thread's part
            // Fetched again after each change, since the circuit may hand out another function for
            // the new value.
            stereoFn = c->getProcessFunction(false);
            monoFn = c->getProcessFunction(true);
            EXPECT_EQ(play(512), 0) << p.name << " = " << v.toString();
        }
    // Prepare itself may allocate and lies outside the count; playing at the higher and then at a
    // lower rate may not.
    for (double other : { 96000.0, 44100.0 })
    {
        rig::prepare(*c, other);
        EXPECT_EQ(play(4096), 0) << other;
    }
}

// Pairs each row with false and true. A new row in digitalTypes joins the whole battery with
// nothing to add here.
INSTANTIATE_TEST_SUITE_P(digitalCircuits, battery,
                         ::testing::Combine(::testing::ValuesIn(digitalTypes), ::testing::Bool()),
                         [](const auto& info) {
                             // Gives names such as limiter_float and limiter_double. GoogleTest
                             // wants them unique and made of letters, digits and underscores,
                             // which binds the type names in the table too.
                             return std::string(std::get<0>(info.param).typeName)
                                    + (std::get<1>(info.param) ? "_double" : "_float");
                         });
