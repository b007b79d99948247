/*
 * Solves each circuit twice, by the bridge and by the ngspice program, and compares operating
 * points and complex responses at five frequencies. The bridge gets the deck as it stands; the
 * program gets it with the function definitions added and a control script that prints named
 * values. SetUp checks that the program is installed before a comparison starts.
 */
#include "tests/support/ci_prerequisite.h"
#include "bridgefixture.h"
#include "tests/support/ngspice_reference.h"
#include <map>

// The same decks through the bridge and through the ngspice command-line program in batch
// mode: the re-expressed analyses must give the stock program's numbers.
namespace
{
// triodeStage calls limit and pwr without defining them, so the program needs them in its deck.
const char* const globalFunctions[] = {
    ".func limit(x,a,b) {min(max(x, a), b)}",
    ".func pwr(x,a) {abs(x) ** a}",
    ".func pwrs(x,a) {sgn(x) * pwr(x,a)}",
};

// The circuit with the bridge's global functions after its title line, through the
// command-line program; the printed "name = value" pairs.
std::map<std::string, double> runCommandLine(const juce::StringArray& circuit, const juce::StringArray& control)
{
    juce::StringArray deck(circuit);
    // Index 0 is the title and must stay first; inserting at 1, 2, 3 keeps the definitions in
    // order.
    for (int i = 0; i < (int) std::size(globalFunctions); ++i)
        deck.insert(1 + i, globalFunctions[i]);
    return ngspiceReference::run(deck, control);
}

// pwr() takes the absolute value, so limit() has to cut negative drive to 0 first. With -3 V at
// the grid and 192 V across the tube the sum is -1, and the current is 0, not 1.2e-4 A.
const juce::StringArray triodeStage {
    "* Circuit name: triode_reference",
    "VB vpp 0 250",
    "RP vpp OutA 100k",
    "RK cathode 0 1.5k",
    "CK cathode 0 22u",
    "RG grid 0 1meg",
    "VA InA 0 DC 0 AC 1",
    "CIN InA grid 22n",
    "BT OutA cathode I=1.2e-4*pwr(limit(v(grid,cathode) + v(OutA,cathode)/96, 0, 1000), 1.4)",
    ".op",
    ".ac lin 3 250 750",
};

// A treble/bass/middle tone stack with its pots at fixed positions.
const juce::StringArray toneStack {
    "* Circuit name: tonestack_reference",
    "VA InA 0 AC 1",
    "C1 InA t1 250p",
    "RT1 t1 OutA 125k",
    "RT2 OutA x 125k",
    "R1 InA y 100k",
    "C2 y x 100n",
    "RB x m 500k",
    "C3 y m 47n",
    "RM m 0 5k",
    "RL OutA 0 1meg",
    ".ac lin 3 250 750",
};

// Responses are matched by index, so this order must be that of the bridge's results.
constexpr double probeHz[] = { 20, 40, 250, 500, 750 };

juce::StringArray acControl()
{
    juce::StringArray c;
    for (int i = 0; i < 5; ++i)
    {
        // Each sweep opens a new plot and "let" stores into the current one, so the values are
        // printed before the next sweep.
        c.add("ac lin 1 " + juce::String(probeHz[i]) + " " + juce::String(probeHz[i]));
        c.add("let re" + juce::String(i) + " = real(v(outa)/v(ina))");
        c.add("let im" + juce::String(i) + " = imag(v(outa)/v(ina))");
        c.add("print re" + juce::String(i) + " im" + juce::String(i));
    }
    return c;
}

class SpiceReferenceTest : public SpiceBridgeTest
{
protected:
    void SetUp() override
    {
        SpiceBridgeTest::SetUp();
        if (! ngspiceReference::available())
        {
            TW_SKIP_UNLESS_CI("the ngspice command-line program is not installed");
        }
    }

    void expectResponsesMatch(const juce::StringArray& lines)
    {
        spiceprobes probes;
        spicepolezero pz;
        probes.paths[SPICE_PATH_INA_OUTA].wanted = true;
        ASSERT_EQ(runPoleZeroNetlist(lines, "InA", probes, pz, {}), 0) << getSimulatorStats().lastProblem;
        const auto ref = runCommandLine(lines, acControl());
        const auto& got = probes.paths[SPICE_PATH_INA_OUTA].responses;
        ASSERT_EQ(got.size(), 5u);
        for (int i = 0; i < 5; ++i)
        {
            const auto re = ref.find("re" + std::to_string(i)), im = ref.find("im" + std::to_string(i));
            ASSERT_TRUE(re != ref.end() && im != ref.end()) << "no reference at " << probeHz[i] << " Hz";
            const std::complex<double> want(re->second, im->second);
            // The complex difference catches phase errors too; the tolerance scales with the
            // reference.
            EXPECT_LE(std::abs(got[static_cast<size_t>(i)] - want), 1e-9 * std::abs(want)) << probeHz[i] << " Hz";
        }
    }
};
}   // namespace

TEST_F(SpiceReferenceTest, TriodeOperatingPointMatchesCommandLineProgram)
{
    spiceoperatingpoint op;
    ASSERT_EQ(runOperatingPointNetlist(triodeStage, op, {}), 0) << getSimulatorStats().lastProblem;
    const auto ref = runCommandLine(triodeStage, { "op", "print v(outa) v(cathode) v(grid)" });
    ASSERT_EQ(ref.count("v(outa)"), 1u);
    EXPECT_NEAR(valueOf(op, "Vouta"), ref.at("v(outa)"), 1e-9 * ref.at("v(outa)"));
    EXPECT_NEAR(valueOf(op, "Vcathode"), ref.at("v(cathode)"), 1e-9 * ref.at("v(cathode)"));
    // The grid carries no DC current and sits at 0 V, where a relative tolerance would shrink to
    // nothing.
    EXPECT_NEAR(valueOf(op, "Vgrid"), ref.at("v(grid)"), 1e-12);
}

TEST_F(SpiceReferenceTest, TriodeSmallSignalGainMatchesCommandLineProgram)
{
    expectResponsesMatch(triodeStage);
}

TEST_F(SpiceReferenceTest, ToneStackResponseMatchesCommandLineProgram)
{
    expectResponsesMatch(toneStack);
}
