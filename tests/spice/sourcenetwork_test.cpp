// A driving stage as a one-port in the deck of the stage it drives.
#include "common/spice/polezerofilter.h"
#include "common/spice/sourcenetwork.h"
#include "tests/support/ci_prerequisite.h"
#include "tests/support/ngspice_reference.h"
#include <gtest/gtest.h>

namespace
{
// A driver's output-impedance deck: a triode-like stage with a behavioural plate current.
const juce::StringArray driverDeck {
    "VA InA 0 0 AC 1 0",
    "VHT VPP 0 300",
    "R5 N001 InA 25000",
    "R1 N001 0 1e+06",
    "R4 VPP OutA 110000",
    "R3 cathode 0 1000",
    "Bp.V1a OutA cathode I=1m*uramp(V(N001,cathode)+2)*V(OutA,cathode)/200",
    ".model D D(IS=1e-14)",
    ".ac lin 3 250 750",
    "Rout_OUTZ 0 OutA 100meg",
};

sourcenetwork parsed(const juce::StringArray& deck, double volts)
{
    sourcenetwork n;
    EXPECT_TRUE(parseSourceNetwork(describeSourceNetwork(deck, "OutA", volts), n));
    return n;
}
}   // namespace

TEST(SourceNetwork, DescribesTheDriverWithItsInputAtZeroAndWithoutItsAnalyses)
{
    const auto n = parsed(driverDeck, 180.25);
    EXPECT_EQ(n.outputNode, "OutA");
    EXPECT_DOUBLE_EQ(n.dcVolts, 180.25);
    EXPECT_TRUE(n.lines.contains("VA InA 0 0"));   // a short: the input source at zero
    EXPECT_TRUE(n.lines.contains("VHT VPP 0 300"));
    EXPECT_TRUE(n.lines.contains(".model D D(IS=1e-14)"));
    for (const auto& l : n.lines)
    {
        EXPECT_FALSE(l.startsWithIgnoreCase("Rout_OUTZ")) << l;
        EXPECT_FALSE(l.startsWithIgnoreCase(".ac")) << l;
        EXPECT_FALSE(l.containsIgnoreCase(" AC ")) << l;
    }
}

TEST(SourceNetwork, RefusesWhatIsNoNetwork)
{
    sourcenetwork n;
    // an output node the deck does not have
    EXPECT_TRUE(describeSourceNetwork(driverDeck, "OutB", 0.0).isEmpty());
    EXPECT_TRUE(describeSourceNetwork(driverDeck, "OutA", std::numeric_limits<double>::quiet_NaN()).isEmpty());
    EXPECT_FALSE(parseSourceNetwork("", n));
    EXPECT_FALSE(parseSourceNetwork("R1 a b 1000", n));
    EXPECT_FALSE(parseSourceNetwork("* sourcenetwork OutA", n));
    // an element the renaming does not know: the stage keeps its resistor
    sourcenetwork odd;
    odd.outputNode = "OutA";
    odd.lines = { "R1 OutA 0 1000", "Q1 OutA b 0 npn" };
    EXPECT_TRUE(placeSourceNetwork(odd, "src_", "InA", "N002").isEmpty());
}

TEST(SourceNetwork, PlacesTheDriverFloatingOnTheInputWithItsOutputOnTheInnerNode)
{
    const auto lines = placeSourceNetwork(parsed(driverDeck, 180.0), "srcInA_", "InA", "N002");
    EXPECT_TRUE(lines.contains("VsrcInA_HT srcInA_VPP InA 300"));   // the driver's ground is the input
    EXPECT_TRUE(lines.contains("RsrcInA_4 srcInA_VPP srcInA_out 110000"));
    EXPECT_TRUE(lines.contains("VsrcInA_A srcInA_InA InA 0"));
    EXPECT_TRUE(
        lines.contains("BsrcInA_p.V1a srcInA_out srcInA_cathode "
                       "I=1m*uramp(V(srcInA_N001,srcInA_cathode)+2)*V(srcInA_out,srcInA_cathode)/200"));
    EXPECT_TRUE(lines.contains(".model D D(IS=1e-14)"));
    // the output's operating-point voltage stays on the driver's side
    EXPECT_EQ(lines[lines.size() - 1], "VsrcInA_dc srcInA_out N002 180.000000000");
}

TEST(SourceNetwork, RenamesControllingSourcesAndKeepsGround)
{
    auto node = [](const juce::String& n) { return n == "0" ? n : "x_" + n; };
    EXPECT_EQ(renameNetlistElement("F1 a 0 VA 2", node, "p_"), "Fp_1 x_a 0 Vp_A 2");
    EXPECT_EQ(renameNetlistElement("G1 K P G K 0.001", node, "p_"), "Gp_1 x_K x_P x_G x_K 0.001");
    EXPECT_EQ(renameNetlistElement("Bx a 0 V=V(a)*2", node, "p_"), "Bp_x x_a 0 V=V(x_a)*2");
    EXPECT_EQ(renameNetlistElement("E2 a 0 value={V(a,b)*2}", node, "p_"), "Ep_2 x_a 0 value={V(x_a,x_b)*2}");
    EXPECT_TRUE(renameNetlistElement("M1 d g s b nmos", node, "p_").isEmpty());
}

// The point of the form: the driver's open-circuit voltage times the response of the stage
// with the driver placed in its deck is the response of the two wired together.
TEST(SourceNetwork, OpenCircuitVoltageTimesTheLoadedStageIsTheWiredCircuit)
{
    if (! ngspiceReference::available())
    {
        TW_SKIP_UNLESS_CI("the ngspice command-line program is not installed");
    }
    // a driver with a frequency-dependent output impedance, and a load that draws from it
    // (the first line of a deck is its title)
    const juce::StringArray driver { "* driver",         "VA InA 0 0 AC 1", "R1 InA OutA 47000",      "C1 OutA 0 2.2n",
                                     "R2 OutA N1 10000", "C2 N1 0 100n",    "Rout_OUTZ 0 OutA 100meg" };
    const std::vector<double> hz { 40.0, 300.0, 2000.0, 8000.0 };

    juce::StringArray open(driver);
    open.removeString("Rout_OUTZ 0 OutA 100meg");
    const auto openVoltage = ngspiceReference::acResponses(open, "OutA", hz);

    juce::StringArray loaded { "* loaded stage", "VA InA 0 0 AC 1", "C3 N002 LoadOut 22n", "R3 LoadOut 0 15000" };
    loaded.addArray(placeSourceNetwork(parsed(driver, 0.0), "srcInA_", "InA", "N002"));
    const auto stage = ngspiceReference::acResponses(loaded, "LoadOut", hz);

    juce::StringArray wired(open);
    wired.addArray({ "C3 OutA LoadOut 22n", "R3 LoadOut 0 15000" });
    const auto reference = ngspiceReference::acResponses(wired, "LoadOut", hz);

    juce::StringArray unloaded { "* stage alone", "VA InA 0 0 AC 1", "C3 InA LoadOut 22n", "R3 LoadOut 0 15000" };
    const auto alone = ngspiceReference::acResponses(unloaded, "LoadOut", hz);
    ASSERT_EQ(openVoltage.size(), hz.size());
    ASSERT_EQ(stage.size(), hz.size());
    ASSERT_EQ(reference.size(), hz.size());
    ASSERT_EQ(alone.size(), hz.size());
    double loading = 0.0;
    for (size_t k = 0; k < hz.size(); ++k)
    {
        EXPECT_LT(std::abs(openVoltage[k] * stage[k] - reference[k]), 1e-6 * std::abs(reference[k])) << hz[k];
        loading = std::max(loading, std::abs(std::abs(openVoltage[k] * alone[k]) / std::abs(reference[k]) - 1.0));
    }
    EXPECT_GT(loading, 0.2);   // the load matters here: into no load the chain is far off
}

// A driver's inner modes come back from the simulator as a pole and a zero at the same place:
// they go, the rest stays as it was.
TEST(SourceNetwork, CoincidentPolesAndZerosCancel)
{
    spiceroots roots;
    roots.poles = { { -651479.0, 0.0 }, { -566.921, 0.0 }, { -7.5435, 0.0 }, { -300.0, 2000.0 } };
    roots.zeros = { { -651476.0, 0.0 }, { -565.273, 0.0 }, { 0.0, 0.0 }, { -7.54350, 0.0 }, { -300.01, 2000.0 } };
    const auto r = withoutCommonRoots(roots);
    ASSERT_EQ(r.poles.size(), 1u);
    EXPECT_EQ(r.poles[0], pzComplex(-566.921, 0.0));   // 0.3 % apart: both stay
    ASSERT_EQ(r.zeros.size(), 2u);
    EXPECT_EQ(r.zeros[0], pzComplex(-565.273, 0.0));
    EXPECT_EQ(r.zeros[1], pzComplex(0.0, 0.0));   // a zero at DC is never a match
}
