#include "tests/support/ci_prerequisite.h"
#include "netlistchecks.h"
#include "tests/support/simulator_helper.h"
#include "tests/support/ngspice_reference.h"
#include "common/netlists/ampstages/ampstagedata.h"
#include "common/netlists/pedaldata.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/spice/bridge/spicebridge.h"
#include <cmath>
#include <complex>
#include <cstdio>
#include <tuple>

// What the netlist models play at 96 kHz after preparation through the analyses, against
// the ngspice command-line program's AC analysis of the same small-signal deck.
namespace
{
constexpr double sampleRate = 96000.0;
constexpr double pi = juce::MathConstants<double>::pi;

double dB(std::complex<double> v)
{
    return 20.0 * std::log10(std::abs(v));
}

// Response of a path filter at hz, from its impulse response.
std::complex<double> playedResponse(const spicepathfilter& f, double hz)
{
    spicepathfilter copy = f;
    copy.clearState();
    std::complex<double> sum = 0.0;
    const double w = 2.0 * pi * hz / sampleRate;
    for (int n = 0; n < 1 << 18; ++n)
        sum += copy.process(n == 0 ? 1.0 : 0.0, 0) * std::polar(1.0, -w * n);
    return sum;
}

class SimulatorFixture
{
public:
    static void setUpSimulator()
    {
        useSimulatorHelper();
        installSpiceAnalyses();
    }
};

template <typename T>
void prepare(spicecircuit<T>& c)
{
    c.sampleRate = sampleRate;
    c.prepareStage1();
    c.analyse(0);
    c.prepareAtSampleRate();
}

// ---------------------------------------------------------------- linear networks

// The node a pin name stands for in a deck (through the model's aliases).
juce::String deckNode(const spicemodel<double>& model, const juce::StringArray& deck, const juce::String& pin)
{
    for (const auto& l : deck)
        if (juce::StringArray::fromTokens(l, " ", "").contains(pin, true))
            return pin;
    for (const auto& [a, b] : model.m_nodeAliases)
        if (a.equalsIgnoreCase(pin))
            return b;
    return pin;
}

class LinearNetworkFidelity : public ::testing::TestWithParam<const netlistModelData*>
{
protected:
    void SetUp() override
    {
        SimulatorFixture::setUpSimulator();
        if (! ngspiceReference::available())
        {
            TW_SKIP_UNLESS_CI("the ngspice command-line program is not installed");
        }
    }
};

// Up to 5 kHz the played filter follows the simulator within 0.25 dB; above, the matched
// transform departs towards half the rate, and the largest deviation up to rate/8 is
// reported as a figure.
void expectPathsFollowTheSimulator(const netlistModelData& m, const juce::String& pot, double position)
{
    const juce::String type = m.typeName;
    juce::ValueTree parameters("circuit");
    if (pot.isNotEmpty())
        parameters.setProperty(pot, position, nullptr);
    const juce::String setting =
        pot.isEmpty() ? juce::String(" at its defaults") : " with " + pot + " " + juce::String(position);
    auto c = makeNetlistCircuit<double>(type, parameters);
    ASSERT_NE(c, nullptr);
    prepare(*c);

    struct path
    {
        bool second;
        const char* out;
        int filter, slot;
    };
    std::vector<path> paths { { false, "OutA", SPICE_PATH_FILTER_INA_OUTA, SPICE_PATH_INA_OUTA } };
    if (c->m_model.m_hasOutB)
        paths.push_back({ false, "OutB", SPICE_PATH_FILTER_INA_OUTB, SPICE_PATH_INA_OUTB });
    if (c->m_model.m_hasInB)
        paths.push_back({ true, "OutA", SPICE_PATH_FILTER_INB_OUTA, SPICE_PATH_INB_OUTA });

    const std::vector<double> hz { 50, 100, 250, 500, 1000, 2000, 3000, 4000, 5000, 7000, 9000, 12000 };
    for (const auto& p : paths)
    {
        const auto& f = c->m_model.m_pathFilters[p.filter];
        ASSERT_TRUE(f.accepted) << type << setting << ", path " << p.filter;
        // the unjittered deck
        ASSERT_EQ(c->buildDeck(c->m_model, smallSignalDeck | (p.second ? NETLIST_SECOND_INPUT : 0), 0),
                  netlistBuild::changed);
        const auto& lines = p.second ? c->m_model.m_poleZeroLinesB : c->m_model.m_poleZeroLinesA;
        const auto reference = ngspiceReference::acResponses(lines, deckNode(c->m_model, lines, p.out), hz);
        ASSERT_EQ(reference.size(), hz.size()) << "no answer from ngspice";
        double largestReference = 0.0;
        for (const auto& r : reference)
            largestReference = std::max(largestReference, std::abs(r));
        if (largestReference < 1e-5)
        {
            // no signal on this path (below -100 dB): it plays none either
            for (double f0 : hz)
                EXPECT_LT(std::abs(playedResponse(f, f0)), 1e-3)
                    << type << setting << ", path " << p.filter << " at " << f0 << " Hz";
            continue;
        }
        // the filter the analyses published is the plain mapping of the simulator's roots of this deck
        spiceprobes probes;
        spicepolezero pz;
        probes.paths[p.slot].wanted = pz.paths[p.slot].wanted = true;
        const spicenodealiases aliases(c->m_model.m_nodeAliases.begin(), c->m_model.m_nodeAliases.end());
        ASSERT_EQ(runPoleZeroNetlist(lines, p.second ? "InB" : "InA", probes, pz, aliases), SPICE_RUN_OK)
            << type << setting << ": " << getSimulatorStats().lastProblem;
        spicepathfilter mapped;
        mapped.setFromPoleZero(sampleRate, spiceroots { pz.paths[p.slot].poles, pz.paths[p.slot].zeros },
                               probes.frequencies, probes.paths[p.slot].responses, 0);
        ASSERT_TRUE(mapped.accepted) << type << setting << ", path " << p.filter;
        mapped.commitDesign(0);
        for (double f0 : hz)
            if (f0 <= 5000.0)
            {
                EXPECT_NEAR(dB(playedResponse(f, f0)), dB(playedResponse(mapped, f0)), 0.01)
                    << type << setting << ", path " << p.filter << " at " << f0 << " Hz: not the mapping of the roots";
            }

        double upTo5k = 0.0, upToEighth = 0.0;
        for (size_t k = 0; k < hz.size(); ++k)
        {
            const double deviation = std::abs(dB(playedResponse(f, hz[k])) - dB(reference[k]));
            if (hz[k] <= 5000.0)
            {
                upTo5k = std::max(upTo5k, deviation);
                EXPECT_LT(deviation, 0.25) << type << setting << ", path " << p.filter << " at " << hz[k] << " Hz";
            }
            upToEighth = std::max(upToEighth, deviation);
        }
        std::printf("%s%s, path %d: largest deviation %.3f dB up to 5 kHz, %.3f dB up to %.0f Hz\n", type.toRawUTF8(),
                    setting.toRawUTF8(), p.filter, upTo5k, upToEighth, sampleRate / 8.0);
    }
}

TEST_P(LinearNetworkFidelity, PlayedPathsFollowTheSimulatorTo5kHz)
{
    expectPathsFollowTheSimulator(*GetParam(), {}, 0.0);
}

std::vector<const netlistModelData*> linearNetworks()
{
    std::vector<const netlistModelData*> list;
    for (auto models : { allNetlistModels(), ampStageNetlistModels(), allPedalNetlistModels() })
        for (const auto* m : models)
            if (m->kind == SPICE_KIND_LINEAR || m->kind == SPICE_KIND_DRIVER)
                list.push_back(m);
    return list;
}

INSTANTIATE_TEST_SUITE_P(AllFamilies, LinearNetworkFidelity, ::testing::ValuesIn(linearNetworks()),
                         [](const ::testing::TestParamInfo<const netlistModelData*>& info) {
                             return std::string(info.param->typeName);
                         });

// The tone-stack family's linear networks with each pot at either end of its track.
using potCase = std::tuple<const netlistModelData*, std::string, double>;

class PotExtremeFidelity : public ::testing::TestWithParam<potCase>
{
protected:
    void SetUp() override
    {
        SimulatorFixture::setUpSimulator();
        if (! ngspiceReference::available())
        {
            TW_SKIP_UNLESS_CI("the ngspice command-line program is not installed");
        }
    }
};

TEST_P(PotExtremeFidelity, PlayedPathsFollowTheSimulatorTo5kHz)
{
    const auto& [m, pot, position] = GetParam();
    expectPathsFollowTheSimulator(*m, pot, position);
}

std::vector<potCase> potExtremes()
{
    std::vector<potCase> cases;
    for (const auto* m : allNetlistModels())
        if (m->kind == SPICE_KIND_LINEAR || m->kind == SPICE_KIND_DRIVER)
            for (const auto& part : m->parts)
                if (juce::String(part.name).startsWith("POSITION_"))
                    for (double position : { 0.0, 1.0 })
                        cases.emplace_back(m, part.name, position);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ToneStackFamily, PotExtremeFidelity, ::testing::ValuesIn(potExtremes()),
                         [](const ::testing::TestParamInfo<potCase>& info) {
                             return std::string(std::get<0>(info.param)->typeName) + "_" + std::get<1>(info.param)
                                    + (std::get<2>(info.param) > 0.5 ? "_1" : "_0");
                         });

// ---------------------------------------------------------------- tube stages

// Gain at hz of what the circuit plays from InA to OutA for a small sine (1 mV), from
// the last half second of one second.
template <typename T>
double playedSmallSignalGain(spicecircuit<T>& c, double hz)
{
    float in[2] {};
    c.inputs[c.indexOfInputPin("InA")].value = in;
    const auto process = c.getProcessFunction(true);
    const int length = (int) sampleRate;
    std::complex<double> x = 0.0, y = 0.0;
    std::vector<double> out((size_t) length);
    for (int n = 0; n < length; ++n)
    {
        const double s = 1e-3 * std::sin(2.0 * pi * hz * n / sampleRate);
        in[0] = in[1] = (float) s;
        process();
        out[(size_t) n] = c.outputs[0].value[0];
        if (n >= length / 2)
        {
            const auto phasor = std::polar(1.0, -2.0 * pi * hz * n / sampleRate);
            x += (double) in[0] * phasor;
            y += out[(size_t) n] * phasor;
        }
    }
    return std::abs(y) / std::abs(x);
}

class TubeStageGain : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        SimulatorFixture::setUpSimulator();
        if (! ngspiceReference::available())
        {
            TW_SKIP_UNLESS_CI("the ngspice command-line program is not installed");
        }
    }
};

// The small-signal gain a stage plays at 1 kHz (its path filter and the slope of its
// fitted curve at the bias) is the simulator's AC gain of the same deck within 0.2 dB.
TEST_P(TubeStageGain, SmallSignalGainAt1kHzFollowsTheSimulator)
{
    const juce::String type = GetParam();
    for (bool precisionDouble : { true, false })
    {
        double played = 0.0;
        juce::StringArray deck;
        if (precisionDouble)
        {
            auto c = makeNetlistCircuit<double>(type);
            ASSERT_NE(c, nullptr);
            prepare(*c);
            played = playedSmallSignalGain(*c, 1000.0);
            ASSERT_EQ(c->buildDeck(c->m_model, smallSignalDeck, 0), netlistBuild::changed);
            deck = c->m_model.m_poleZeroLinesA;
        }
        else
        {
            auto c = makeNetlistCircuit<float>(type);
            ASSERT_NE(c, nullptr);
            prepare(*c);
            played = playedSmallSignalGain(*c, 1000.0);
            ASSERT_EQ(c->buildDeck(c->m_model, smallSignalDeck, 0), netlistBuild::changed);
            deck = c->m_model.m_poleZeroLinesA;
        }
        const auto reference = ngspiceReference::acResponses(deck, "OutA", { 1000.0 });
        ASSERT_EQ(reference.size(), 1u) << "no answer from ngspice";
        EXPECT_NEAR(20.0 * std::log10(played), dB(reference[0]), 0.2)
            << type << (precisionDouble ? " double" : " float");
    }
}

// The transfer curve a stage plays is the simulator's DC transfer of its stage deck at the
// sweep points, shifted to the bias, without its offset and with the grid axis divided by
// the curve's scale (the inverse of its slope at the bias).
class TubeStageCurve : public TubeStageGain
{
};

TEST_P(TubeStageCurve, TransferCurveIsTheSimulatorsDcSweepAtItsPoints)
{
    const juce::String type = GetParam();
    auto c = makeNetlistCircuit<double>(type);
    ASSERT_NE(c, nullptr);
    prepare(*c);
    auto& model = c->m_model;
    const double bias = netlistanalysis::findOperatingPointValue2(model.m_operatingPoint, "Vgridu2", "Vdcinput");

    // the sweep the preparation ran, again
    ASSERT_EQ(c->buildDeck(model, NETLIST_DC_SWEEP, 0), netlistBuild::changed);
    spicesweep sweep;
    sweep.maxPoints = 256;
    sweep.bias = bias;
    sweep.mode = model.m_kind == SPICE_KIND_DRIVER ? 4 : 2;
    sweep.start = model.m_kind == SPICE_KIND_DRIVER ? -300.0 : -250.0;
    ASSERT_EQ(runDcSweepNetlist(model.m_dcLines, sweep, model.m_nodeAliases), 0) << getSimulatorStats().lastProblem;
    ASSERT_GT(sweep.x.size(), 10u);

    const auto outNode = deckNode(model, model.m_dcLines, "OutA");
    const auto reference = ngspiceReference::dcValues(model.m_dcLines, "VDCINPUT", outNode, sweep.x);
    ASSERT_EQ(reference.size(), sweep.x.size()) << "no answer from ngspice";
    auto& curve = model.m_curveA;
    const double scale = curve.getInputScale();
    ASSERT_TRUE(std::isfinite(scale) && scale != 0.0);
    const double offset = curve.getValueAtZero();
    double largest = 0.0;
    for (size_t i = 0; i < sweep.x.size(); ++i)
    {
        const double played = curve.evaluate((sweep.x[i] - bias) / scale);
        const double expected = reference[i] - offset;
        largest = std::max(largest, std::abs(played - expected));
        EXPECT_NEAR(played, expected, 1e-4) << type << " at grid " << sweep.x[i] << " V";
    }
    // the scale is the inverse of the slope at the bias (the sweep visits its points out
    // of order: the nearest point on either side)
    int below = -1, above = -1;
    for (size_t i = 0; i < sweep.x.size(); ++i)
    {
        const double d = sweep.x[i] - bias;
        if (d < 0.0 && (below < 0 || d > sweep.x[(size_t) below] - bias))
            below = (int) i;
        if (d > 0.0 && (above < 0 || d < sweep.x[(size_t) above] - bias))
            above = (int) i;
    }
    ASSERT_TRUE(below >= 0 && above >= 0);
    const double slope =
        (reference[(size_t) above] - reference[(size_t) below]) / (sweep.x[(size_t) above] - sweep.x[(size_t) below]);
    EXPECT_NEAR(scale * slope, 1.0, 0.05) << type << ": slope " << slope << ", bias " << bias;
    std::printf("%s: %zu sweep points, largest difference %.2e V, scale %.4f\n", type.toRawUTF8(), sweep.x.size(),
                largest, scale);
}

// Generic stages 01, 13 and 25, and one stage of each amplifier design.
const char* const gainStages[] = {
    "tubecircuit_standard_01",
    "tubecircuit_standard_13",
    "tubecircuit_standard_25",
    "amp_KR77_v1a",            // KR77
    "amp_DN58_ltp",            // DN58
    "amp_orvund_qx14_v1",      // Orvund
    "amp_KR77plus_clean",      // KR77plus
    "amp_ordov_ltp",           // Ordo V
    "amp_f_ltp",               // F
    "amp_flathill_dual_ltp",   // Flathill
    "amp_h1",                  // H
    "amp_mp_ltp",              // MP
    "amp_ts25b",               // ts25
    "dorid_2",                 // Dorid
    "b100_ltp",                // B100
    "cindral_ltp",             // Cindral
    "os45_a",                  // Ostrel 45
    "jcm_a",                   // JCM
    "lh1000_tube1",            // LH1000
    "zob6_driver",             // the EL84 driver of the ZOB6 compressor
};

const char* const curveStages[] = { "tubecircuit_standard_01", "tubecircuit_standard_13", "tubecircuit_standard_25" };

INSTANTIATE_TEST_SUITE_P(TriodeStages, TubeStageCurve, ::testing::ValuesIn(curveStages),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

INSTANTIATE_TEST_SUITE_P(OnePerDesign, TubeStageGain, ::testing::ValuesIn(gainStages),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
}   // namespace
