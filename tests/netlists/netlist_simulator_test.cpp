/*
 * Runs each model's decks through the simulator and checks the numbers that come back. Linear
 * models get one pole-zero run per driven input, the others a single operating-point run.
 * buildDeck writes its lines into the circuit's m_model and the run call reads them from there, so
 * each build has to come before its run.
 */
#include "netlistchecks.h"
#include "tests/support/simulator_helper.h"
#include "common/spice/bridge/spicebridge.h"
#include "common/netlists/ampstages/ampstagedata.h"
#include <cmath>

// Every model's decks as the simulator takes them: the networks' small-signal decks solve
// to finite, non-zero responses on each of their paths, and every stage's operating point
// puts each triode's plate between ground and its supply.
namespace
{
class NetlistSimulator : public ::testing::TestWithParam<const netlistModelData*>
{
protected:
    void SetUp() override { useSimulatorHelper(); }
};

// A failed ASSERT leaves this function only, so the caller still goes on to its next path.
void expectResponses(const spiceprobes& probes, int slot, const juce::String& what)
{
    const auto& r = probes.paths[slot].responses;
    ASSERT_EQ(r.size(), probes.frequencies.size()) << what;
    // Two empty lists would pass the size check and leave the loop nothing to test.
    ASSERT_FALSE(r.empty()) << what;
    for (const auto& h : r)
    {
        EXPECT_TRUE(std::isfinite(std::abs(h))) << what;
        // As gains, the two bounds on the magnitude are -140 dB (1e-7) and +20 dB (10).
        EXPECT_GT(std::abs(h), 1e-7) << what;
        EXPECT_LT(std::abs(h), 10.0) << what;
    }
}

// Takes the first name that matches, ignoring case. A missing name records a failure and returns
// 0, which then fails the caller's lower bound as well.
double valueOf(const spiceoperatingpoint& op, const juce::String& name)
{
    for (const auto& [n, v] : op)
        if (n.equalsIgnoreCase(name))
            return v;
    ADD_FAILURE() << "no value " << name;
    return 0.0;
}

TEST_P(NetlistSimulator, DecksSolve)
{
    const auto& m = *GetParam();
    auto c = makeNetlistCircuit<double>(m.typeName);
    ASSERT_NE(c, nullptr);
    const auto& d = c->m_model;
    const spicenodealiases aliases(d.m_nodeAliases.begin(), d.m_nodeAliases.end());

    if (m.kind == SPICE_KIND_LINEAR)
    {
        spiceprobes probes;
        spicepolezero pz;
        for (int i = 0; i < SPICE_PATH_COUNT; ++i)
            probes.paths[i].wanted = true;
        ASSERT_EQ(c->buildDeck(c->m_model, smallSignalDeck, 0), netlistBuild::changed);
        ASSERT_EQ(runPoleZeroNetlist(c->m_model.m_poleZeroLinesA, "InA", probes, pz, aliases), 0)
            << getSimulatorStats().lastProblem;
        expectResponses(probes, SPICE_PATH_INA_OUTA, "InA_OutA");
        if (d.m_hasOutB)
            expectResponses(probes, SPICE_PATH_INA_OUTB, "InA_OutB");
        if (d.m_hasInB)
        {
            // The same probes collect both runs, since the InB paths have slots of their own.
            ASSERT_EQ(c->buildDeck(c->m_model, smallSignalDeck | NETLIST_SECOND_INPUT, 0), netlistBuild::changed);
            ASSERT_EQ(runPoleZeroNetlist(c->m_model.m_poleZeroLinesB, "InB", probes, pz, aliases), 0)
                << getSimulatorStats().lastProblem;
            expectResponses(probes, SPICE_PATH_INB_OUTA, "InB_OutA");
            if (d.m_hasOutB)
                expectResponses(probes, SPICE_PATH_INB_OUTB, "InB_OutB");
        }
        return;
    }

    spiceoperatingpoint op;
    ASSERT_EQ(c->buildDeck(c->m_model, NETLIST_OPERATING_POINT, 0), netlistBuild::changed);
    ASSERT_EQ(runOperatingPointNetlist(c->m_model.m_opLines, op, aliases), 0) << getSimulatorStats().lastProblem;
    // the diode and op-amp networks have no supply pin and no triode
    if (! d.m_inputPins.contains("VPP"))
        return;
    const double supply = valueOf(op, "Vvpp");
    EXPECT_GT(supply, 200.0);
    // Triodes are found from the X lines. The second word is the plate node, so a line starting
    // "XU1 N003" is looked up as "VN003".
    for (const auto& line : textLines(m.smallSignalText))
    {
        if (! line.startsWith("X") || line.endsWith(" ideal_opamp"))
            continue;
        juce::StringArray tokens;
        tokens.addTokens(line, " ", "");
        // a cathode follower's plate is the supply node itself
        if (tokens[1] == "VPP")
            continue;
        const double plate = valueOf(op, "V" + tokens[1]);
        // A cut-off triode would sit at the supply and fail the upper bound: with 300 V the plate
        // must lie between 1 V and 299 V.
        EXPECT_GT(plate, 1.0) << line;
        EXPECT_LT(plate, supply - 1.0) << line;
    }
}

std::vector<const netlistModelData*> models()
{
    const auto all = allNetlistModels();
    std::vector<const netlistModelData*> list(all.begin(), all.end());
    for (const auto* m : ampStageNetlistModels())
        list.push_back(m);
    return list;
}

// The type name becomes the test name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(AllModels, NetlistSimulator, ::testing::ValuesIn(models()),
                         [](const ::testing::TestParamInfo<const netlistModelData*>& info) {
                             return std::string(info.param->typeName);
                         });
}   // namespace
