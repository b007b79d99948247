#include "netlistchecks.h"
#include "tests/support/simulator_helper.h"
#include "common/netlists/ampstages/ampstagedata.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/spice/bridge/spicebridge.h"
#include <cmath>
#include <complex>

// The linear networks among the amplifier stages, analysed as a module prepares them at
// 96 kHz: the filters they play match the simulator's own AC response of the same deck.
namespace
{
constexpr double sampleRate = 96000.0;

std::complex<double> playedResponse(const spicepathfilter& f, double hz)
{
    spicepathfilter copy = f;
    copy.clearState();
    std::complex<double> sum = 0.0;
    const double w = 2.0 * juce::MathConstants<double>::pi * hz / sampleRate;
    for (int n = 0; n < 1 << 17; ++n)
        sum += copy.process(n == 0 ? 1.0 : 0.0, 0) * std::polar(1.0, -w * n);
    return sum;
}

double dB(std::complex<double> v)
{
    return 20.0 * std::log10(std::abs(v));
}

// The simulator's poles and zeros (rad/s) as an analog response up to a constant; a complex
// root stands for its conjugate pair.
std::complex<double> analogShape(const spicepolezero::slot& pz, double hz)
{
    const std::complex<double> s(0.0, 2.0 * juce::MathConstants<double>::pi * hz);
    std::complex<double> h = 1.0;
    const auto apply = [&](const std::vector<std::complex<double>>& roots, bool zeros) {
        for (const auto& r : roots)
        {
            auto term = s - r;
            if (r.imag() != 0.0)
                term *= s - std::conj(r);
            h = zeros ? h * term : h / term;
        }
    };
    apply(pz.zeros, true);
    apply(pz.poles, false);
    return h;
}

class AmpStageNetworks : public ::testing::TestWithParam<const netlistModelData*>
{
protected:
    void SetUp() override
    {
        useSimulatorHelper();
        installSpiceAnalyses();
    }
};

TEST_P(AmpStageNetworks, PlayedFilterFollowsTheSimulator)
{
    const auto& m = *GetParam();
    auto c = makeNetlistCircuit<double>(m.typeName);
    ASSERT_NE(c, nullptr);
    c->sampleRate = sampleRate;
    c->prepareStage1();
    c->analyse(0);
    c->prepareAtSampleRate();
    const auto& f = c->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA];
    ASSERT_TRUE(f.accepted) << m.typeName;

    spiceprobes probes;
    spicepolezero pz;
    probes.paths[SPICE_PATH_INA_OUTA].wanted = pz.paths[SPICE_PATH_INA_OUTA].wanted = true;
    ASSERT_EQ(c->buildDeck(c->m_model, smallSignalDeck, 0), netlistBuild::changed);
    ASSERT_EQ(runPoleZeroNetlist(c->m_model.m_poleZeroLinesA, "InA", probes, pz, c->m_model.m_nodeAliases), 0)
        << getSimulatorStats().lastProblem;
    const auto& responses = probes.paths[SPICE_PATH_INA_OUTA].responses;
    ASSERT_EQ(responses.size(), probes.frequencies.size());
    ASSERT_FALSE(responses.empty());
    double largest = 0.0;
    for (size_t k = 0; k < responses.size(); ++k)
    {
        const double deviation = std::abs(dB(playedResponse(f, probes.frequencies[k])) - dB(responses[k]));
        largest = std::max(largest, deviation);
        EXPECT_LT(deviation, 0.25) << m.typeName << " at " << probes.frequencies[k] << " Hz";
    }
    // above the probes: the simulator's poles and zeros, scaled to its response at the
    // probe nearest 250 Hz, up to 5 kHz within the bound, the rest reported up to rate/8
    const auto& roots = pz.paths[SPICE_PATH_INA_OUTA];
    size_t reference = 0;
    for (size_t k = 0; k < probes.frequencies.size(); ++k)
        if (std::abs(probes.frequencies[k] - 250.0) < std::abs(probes.frequencies[reference] - 250.0))
            reference = k;
    const double scale = std::abs(responses[reference]) / std::abs(analogShape(roots, probes.frequencies[reference]));
    bool described = true;
    for (size_t k = 0; k < responses.size(); ++k)
        described =
            described && std::abs(dB(scale * analogShape(roots, probes.frequencies[k])) - dB(responses[k])) < 0.01;
    if (! described)
    {
        // the simulator's roots of this deck leave out part of its response: no reference above the probes
        std::printf("%s: largest deviation %.4f dB up to %.0f Hz (no pole/zero reference above)\n", m.typeName, largest,
                    probes.frequencies.back());
        return;
    }
    double largestHigh = 0.0;
    for (double hz = 1000.0; hz <= sampleRate / 8.0; hz *= 1.25)
    {
        const double deviation = std::abs(dB(playedResponse(f, hz)) - dB(scale * analogShape(roots, hz)));
        if (hz <= 5000.0)
        {
            largest = std::max(largest, deviation);
            EXPECT_LT(deviation, 0.25) << m.typeName << " at " << hz << " Hz";
        }
        largestHigh = std::max(largestHigh, deviation);
    }
    std::printf("%s: largest deviation %.4f dB up to 5 kHz, %.4f dB up to %.0f Hz\n", m.typeName, largest, largestHigh,
                sampleRate / 8.0);
}

std::vector<const netlistModelData*> linearNetworks()
{
    std::vector<const netlistModelData*> list;
    for (const auto* m : ampStageNetlistModels())
        if (m->kind == SPICE_KIND_LINEAR)
            list.push_back(m);
    return list;
}

INSTANTIATE_TEST_SUITE_P(AmpStages, AmpStageNetworks, ::testing::ValuesIn(linearNetworks()),
                         [](const ::testing::TestParamInfo<const netlistModelData*>& info) {
                             return std::string(info.param->typeName);
                         });
}   // namespace
