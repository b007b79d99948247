#include "netlistchecks.h"
#include "tests/support/simulator_helper.h"
#include "common/netlists/pedaldata.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/spice/bridge/spicebridge.h"
#include <cmath>
#include <complex>

// The filters the linear pedal stages play at 96 kHz against the simulator's own AC
// response of the same decks.
namespace
{
// Response of the playing filter at hz, from its impulse response.
std::complex<double> playedResponse(const spicepathfilter& f, double hz, double fs)
{
    spicepathfilter copy = f;
    copy.clearState();
    std::complex<double> sum = 0.0;
    const double w = 2.0 * juce::MathConstants<double>::pi * hz / fs;
    for (int n = 0; n < 1 << 17; ++n)
        sum += copy.process(n == 0 ? 1.0 : 0.0, 0) * std::polar(1.0, -w * n);
    return sum;
}

double dB(std::complex<double> v)
{
    return 20.0 * std::log10(std::abs(v));
}

class PedalPlayback : public ::testing::TestWithParam<const netlistModelData*>
{
protected:
    void SetUp() override
    {
        useSimulatorHelper();
        installSpiceAnalyses();
    }
};

TEST_P(PedalPlayback, PathFiltersMatchTheSimulator)
{
    const auto& m = *GetParam();
    auto c = makeNetlistCircuit<double>(m.typeName);
    ASSERT_NE(c, nullptr);
    c->sampleRate = 96000.0;
    c->prepareStage1();
    c->analyse(0);
    c->prepareAtSampleRate();

    const spicenodealiases aliases(c->m_model.m_nodeAliases.begin(), c->m_model.m_nodeAliases.end());
    struct path
    {
        bool second;
        int probe, filter;
    };
    for (const auto& p : { path { false, SPICE_PATH_INA_OUTA, SPICE_PATH_FILTER_INA_OUTA },
                           path { true, SPICE_PATH_INB_OUTA, SPICE_PATH_FILTER_INB_OUTA } })
    {
        if (p.second && ! c->m_model.m_hasInB)
            continue;
        spiceprobes probes;
        spicepolezero pz;
        probes.paths[p.probe].wanted = true;
        ASSERT_EQ(c->buildDeck(c->m_model, smallSignalDeck | (p.second ? NETLIST_SECOND_INPUT : 0), 0),
                  netlistBuild::changed);
        const auto& lines = p.second ? c->m_model.m_poleZeroLinesB : c->m_model.m_poleZeroLinesA;
        ASSERT_EQ(runPoleZeroNetlist(lines, p.second ? "InB" : "InA", probes, pz, aliases), 0)
            << getSimulatorStats().lastProblem;
        const auto& f = c->m_model.m_pathFilters[p.filter];
        ASSERT_TRUE(f.accepted) << p.filter;
        const auto& r = probes.paths[p.probe].responses;
        int compared = 0;
        for (size_t k = 0; k < r.size(); ++k)
        {
            // above the slow coupling corners, whose impulse tails outlast the window
            if (probes.frequencies[k] < 200.0)
                continue;
            ++compared;
            EXPECT_NEAR(dB(playedResponse(f, probes.frequencies[k], 96000.0)), dB(r[k]), 0.25)
                << probes.frequencies[k] << " Hz, input " << (p.second ? "B" : "A");
        }
        EXPECT_GE(compared, 3);
    }
}

std::vector<const netlistModelData*> linearPedalModels()
{
    std::vector<const netlistModelData*> list;
    // the wah is left out: ngspice's pole/zero search gives up on its deck and lists a
    // single pole, so no design fits it (see the preparation table's known failures)
    for (const auto* m : allPedalNetlistModels())
        if (m->kind == SPICE_KIND_LINEAR && juce::String(m->typeName) != "orvwah_wah")
            list.push_back(m);
    return list;
}

INSTANTIATE_TEST_SUITE_P(LinearPedalModels, PedalPlayback, ::testing::ValuesIn(linearPedalModels()),
                         [](const ::testing::TestParamInfo<const netlistModelData*>& info) {
                             return std::string(info.param->typeName);
                         });
}   // namespace
