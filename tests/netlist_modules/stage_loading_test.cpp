// Netlist stages in a module load the stage that drives them: a stage driven by another
// netlist stage carries its driver's output network in its small-signal deck, in place of
// the resistor that stands for the driver's output impedance.
#include "tests/support/ci_prerequisite.h"
#include "tests/netlist_modules/netlist_module_harness.h"

using namespace netlistmodules;

namespace
{
bool hasDriverNetwork(const juce::StringArray& deck)
{
    for (const auto& l : deck)
        if (l.upToFirstOccurrenceOf(" ", false, false).containsIgnoreCase("srcInA_"))
            return true;
    return false;
}

// The value of the network line that renames the driver's element.
juce::String lineOf(const juce::StringArray& deck, const juce::String& element)
{
    for (const auto& l : deck)
        if (l.upToFirstOccurrenceOf(" ", false, false).equalsIgnoreCase(element))
            return l;
    return {};
}
}   // namespace

TEST(StageLoading, StagesDrivenByNetlistStagesCarryTheirDriversAndFollowItsKnobs)
{
    if (! haveCommandLineSimulator())
    {
        TW_SKIP_UNLESS_CI("the ngspice command-line program is not installed");
    }
    harness h;
    ASSERT_NE(h.insertChain({ { "tubecircuit_standard_01" },
                              { "tonestack_passive_british", "POSITION_RPOT_TREBLE=\"Treble\"" },
                              { "cindral_ltp" } }),
              nullptr);
    EXPECT_TRUE(testAttention::messages().isEmpty()) << testAttention::messages().joinIntoString("\n");
    // the first stage hangs on the module's input: its resistor, as alone
    const auto first = h.onStage(0, [](auto& c) { return smallSignalDeck(c); });
    EXPECT_TRUE(deckHasElement(first, h.onStage(0, [](auto& c) { return sourceResistorOf(c.m_model); })));
    EXPECT_FALSE(hasDriverNetwork(first));
    for (int s : { 1, 2 })
    {
        const auto deck = h.onStage(s, [](auto& c) { return smallSignalDeck(c); });
        EXPECT_TRUE(hasDriverNetwork(deck)) << "stage " << s;
        EXPECT_FALSE(deckHasElement(deck, h.onStage(s, [](auto& c) { return sourceResistorOf(c.m_model); })))
            << "stage " << s;
    }

    // a turn of the tone stack's treble reaches the splitter's copy of it, and the module
    // plays what the loaded decks give
    const std::vector<double> hz = { 100.0, 4000.0 };
    constexpr double amplitude = 1e-4;
    std::vector<double> treble;
    juce::String pot[2];
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(h.change("Treble", i == 0 ? 0.1 : 0.9, sine(1000.0, amplitude)));
        playUntilSettled(h, 3, sine(1000.0, amplitude));
        pot[i] = lineOf(h.onStage(2, [](auto& c) { return smallSignalDeck(c); }), "RsrcInA_1.XU1");
        EXPECT_TRUE(pot[i].isNotEmpty());
        const auto sim = chainResponse(h, 3, hz);
        ASSERT_EQ(sim.size(), hz.size());
        for (size_t k = 0; k < hz.size(); ++k)
            EXPECT_NEAR(dB(playedGain(h, hz[k], amplitude)), dB(std::abs(sim[k])), 0.25)
                << "treble " << i << " at " << hz[k];
        treble.push_back(dB(std::abs(sim[1])));
    }
    EXPECT_NE(pot[0], pot[1]);
    EXPECT_GT(treble[1], treble[0] + 3.0);
}

// A driven stage at a high gain in single precision: the driver's network adds no poles in
// the megahertz that the float kernel would resolve poorly (this pair played 3.6 dB off at
// 1 kHz). Not 100 Hz: there this stage's float kernel is 0.3 to 0.6 dB off with or without a
// driver, its cathode and coupling poles lie close together near 30 Hz.
TEST(StageLoading, AHighGainStageBehindItsDriverPlaysItsLoadedDeckInSinglePrecision)
{
    if (! haveCommandLineSimulator())
    {
        TW_SKIP_UNLESS_CI("the ngspice command-line program is not installed");
    }
    harness h;
    ASSERT_NE(h.insertChain({ { "amp_h1", "", "OutC" }, { "amp_h3", "POSITION_RPOT_GAIN=\"Gain\"", "OutC" } }),
              nullptr);
    const std::vector<double> hz = { 1000.0, 4000.0 };
    constexpr double amplitude = 1e-4;
    for (double gain : { 0.6, 0.9 })
    {
        ASSERT_TRUE(h.change("Gain", gain, sine(1000.0, amplitude)));
        playUntilSettled(h, 2, sine(1000.0, amplitude));
        EXPECT_TRUE(hasDriverNetwork(h.onStage(1, [](auto& c) { return smallSignalDeck(c); })));
        const auto sim = chainResponse(h, 2, hz);
        ASSERT_EQ(sim.size(), hz.size());
        for (size_t k = 0; k < hz.size(); ++k)
            EXPECT_NEAR(dB(playedGain(h, hz[k], amplitude)), dB(std::abs(sim[k])), 0.25)
                << "gain " << gain << " at " << hz[k];
    }
}
