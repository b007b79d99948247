#include "tests/support/ci_prerequisite.h"
#include "tests/netlist_modules/netlist_module_harness.h"

// The KR77 preamp stages and its phase splitter in one module at 96 kHz.
using namespace netlistmodules;

namespace
{
const char* const v1bSwitches =
    "SWITCH_CHANNEL=\"Channel\" SWITCH_CRUNCH_PATH=\"Crunch\" SWITCH_CRUNCH_BLEED=\"Bleed\" "
    "SWITCH_BRIGHT=\"Bright\" SWITCH_K1A=\"Cathode\"";
}   // namespace

// Every preamp stage in signal order, then the long-tailed pair, plays a sine: finite, not
// silent, bounded by the plate supply.
TEST(KR77Module, PreampStagesAndPhaseSplitterPlay)
{
    harness h;
    ASSERT_NE(h.insertChain({ { "amp_KR77_v1a" },
                              { "amp_KR77_v1b" },
                              { "amp_KR77_v2a" },
                              { "amp_KR77_v2b" },
                              { "amp_KR77_v5b" },
                              { "amp_KR77_v5a", "", "OutC" },
                              { "amp_KR77_v3b" },
                              { "amp_KR77_v3a" },
                              { "amp_KR77_ltp" } }),
              nullptr);
    EXPECT_TRUE(testAttention::messages().isEmpty()) << testAttention::messages().joinIntoString("\n");
    for (double amplitude : { 1e-4, 0.1 })
    {
        const auto y = h.play(sine(440.0, amplitude), (int) rate, 2);
        float peak = 0.0f;
        bool finite = true;
        for (float v : y)
        {
            finite = finite && std::isfinite(v);
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_TRUE(finite) << amplitude;
        EXPECT_GT(peak, 1e-3f) << amplitude;
        EXPECT_LT(peak, 410.0f) << amplitude;
    }
    EXPECT_LT(h.channelGap, 1e-6f);
}

// The long-tailed pair's plates: OutB carries the signal of OutA in opposite phase, with the
// magnitude and phase relation the simulator gives for the same deck.
TEST(KR77Module, PhaseSplitterOutputsAreInOppositePhase)
{
    if (! haveCommandLineSimulator())
    {
        TW_SKIP_UNLESS_CI("the ngspice command-line program is not installed");
    }
    constexpr double hz = 1000.0, amplitude = 1e-3;
    std::complex<double> played[2], sim[2];
    for (int out = 0; out < 2; ++out)
    {
        harness h;
        ASSERT_NE(h.insertChain({ { "amp_KR77_v1a" }, { "amp_KR77_ltp", "", out == 0 ? "OutA" : "OutB" } }), nullptr);
        const auto y = h.play(sine(hz, amplitude), (int) rate);
        played[out] = phasorAt(y, hz) / amplitude;
        const auto first = simulatorResponse(*h.stage(0), { hz });
        const auto second = simulatorResponse(*h.stage(1), { hz }, out == 0 ? "outa" : "outb");
        ASSERT_TRUE(first.size() == 1 && second.size() == 1) << out;
        sim[out] = first[0] * second[0];
    }
    const auto playedRatio = played[1] / played[0], simRatio = sim[1] / sim[0];
    EXPECT_NEAR(std::abs(std::arg(playedRatio)), juce::MathConstants<double>::pi, 0.2);
    EXPECT_NEAR(std::arg(playedRatio / simRatio), 0.0, 0.02);
    EXPECT_NEAR(dB(std::abs(playedRatio)), dB(std::abs(simRatio)), 0.25);
    for (int out = 0; out < 2; ++out)
        EXPECT_NEAR(dB(std::abs(played[out])), dB(std::abs(sim[out])), 0.25) << out;
}

// The second stage's channel, crunch, bright and cathode switches, changed while the module
// plays: each takes out the parts the stage's switch lists name, and the module then plays
// what the simulator answers for the changed decks.
TEST(KR77Module, SwitchesChangeTheResponseAsTheSimulatorSays)
{
    if (! haveCommandLineSimulator())
    {
        TW_SKIP_UNLESS_CI("the ngspice command-line program is not installed");
    }
    harness h;
    ASSERT_NE(
        h.insertChain({ { "amp_KR77_v1a" }, { "amp_KR77_v1b", v1bSwitches }, { "amp_KR77_v2a" }, { "amp_KR77_ltp" } }),
        nullptr);
    EXPECT_TRUE(testAttention::messages().isEmpty()) << testAttention::messages().joinIntoString("\n");
    const std::vector<double> hz = { 100.0, 1000.0, 4000.0 };
    constexpr double settleAmplitude = 1e-4;
    constexpr int stages = 4;

    auto measure = [&](const juce::String& label) {
        const auto sim = chainResponse(h, stages, hz);
        EXPECT_EQ(sim.size(), hz.size()) << label;
        std::vector<double> played(hz.size(), std::nan(""));   // NaN fails every comparison
        for (size_t k = 0; k < hz.size() && k < sim.size(); ++k)
        {
            // about 0.3 V out: every stage well above the float kernels' resolution, none clipping
            const double amplitude = juce::jlimit(1e-5, 1e-2, 0.3 / std::abs(sim[k]));
            played[k] = dB(playedGain(h, hz[k], amplitude));
            EXPECT_NEAR(played[k], dB(std::abs(sim[k])), 0.25) << label << " at " << hz[k] << " Hz";
        }
        return played;
    };
    auto flip = [&](const char* name, int value) {
        EXPECT_TRUE(h.change(name, value, sine(1000.0, settleAmplitude))) << name;
        playUntilSettled(h, stages, sine(1000.0, settleAmplitude));
        return h.onStage(1, [](auto& c) { return smallSignalDeck(c); });
    };
    auto largestChange = [](const std::vector<double>& a, const std::vector<double>& b) {
        double m = 0.0;
        for (size_t k = 0; k < a.size() && k < b.size(); ++k)
            m = std::max(m, std::abs(a[k] - b[k]));
        return m;
    };

    const auto lead = measure("lead channel");
    auto deck = h.onStage(1, [](auto& c) { return smallSignalDeck(c); });
    EXPECT_TRUE(deckHasElement(deck, "R11"));
    EXPECT_FALSE(deckHasElement(deck, "R9"));

    deck = flip("Channel", 0);
    EXPECT_FALSE(deckHasElement(deck, "R11"));
    EXPECT_FALSE(deckHasElement(deck, "R1.XU7"));
    EXPECT_TRUE(deckHasElement(deck, "R9"));
    EXPECT_TRUE(deckHasElement(deck, "RBRIGHT"));
    const auto rhythm = measure("rhythm channel");
    EXPECT_GT(largestChange(lead, rhythm), 1.0);

    deck = flip("Bright", 0);
    EXPECT_FALSE(deckHasElement(deck, "RBRIGHT"));
    const auto dull = measure("rhythm, bright off");
    EXPECT_LT(dull[2], rhythm[2] - 1.0);   // without RBRIGHT across R10 the treble drops
    flip("Bright", 1);

    deck = flip("Crunch", 0);
    EXPECT_FALSE(deckHasElement(deck, "R7"));
    EXPECT_FALSE(deckHasElement(deck, "C6"));
    EXPECT_TRUE(deckHasElement(deck, "R8"));
    EXPECT_GT(largestChange(rhythm, measure("rhythm, crunch path 0")), 1.0);
    flip("Crunch", 1);

    deck = flip("Bleed", 0);
    EXPECT_FALSE(deckHasElement(deck, "R18"));
    EXPECT_FALSE(deckHasElement(deck, "C12"));
    EXPECT_GT(largestChange(rhythm, measure("rhythm, no crunch bleed")), 1.0);
    flip("Bleed", 1);

    deck = flip("Cathode", 0);
    EXPECT_FALSE(deckHasElement(deck, "C15"));
    EXPECT_TRUE(deckHasElement(deck, "C1"));
    const auto thin = measure("rhythm, cathode bypass C1 only");
    EXPECT_LT(thin[0], rhythm[0] - 1.0);   // the smaller bypass lets the lows fall
}

// The preamp into its phase splitter, the splitter's two outputs into the KR77 power stage,
// which the KR77 supply feeds: the amplifier's signal path plays a sine.
TEST(KR77Module, PreampSplitterAndPowerStageOnTheirSupplyPlay)
{
    registerAllCircuitTypes();
    if (circuitRegistry::instance().find("standard_powerstage_KR77") == nullptr
        || circuitRegistry::instance().find("powersupply_KR77") == nullptr)
    {
        TW_SKIP_UNLESS_CI("the KR77 power stage or supply is not registered");
    }
    harness h;
    const juce::String network =
        circuitXml("moduleinput", 1, "MODULEINPUT=\"in\"") + circuitXml("amp_KR77_v1a", 2, "InA=\"in\" OutA=\"a\"")
        + circuitXml("amp_KR77_ltp", 3, "InA=\"a\" OutA=\"p\" OutB=\"n\"")
        + circuitXml("standard_powerstage_KR77", 4, "InA=\"p\" InA_neg=\"n\" HT=\"ht\" HT2=\"ht2\" OutA=\"out\"")
        + circuitXml("powersupply_KR77", 5, "VHT=\"ht\" VHT2=\"ht2\"")
        + circuitXml("moduleoutput", 6, "MODULEOUTPUT=\"out\"")
        + circuitXml("netlist_module_sentinel", 99, "In=\"in\" Out=\"unused\"", {}, "<parametermap iMark=\"Mark\"/>");
    ASSERT_NE(h.insert(network), nullptr);
    EXPECT_TRUE(testAttention::messages().isEmpty()) << testAttention::messages().joinIntoString("\n");
    for (double amplitude : { 1e-3, 0.1 })
    {
        const auto y = h.play(sine(440.0, amplitude), (int) rate, 2);
        float peak = 0.0f;
        bool finite = true;
        for (float v : y)
        {
            finite = finite && std::isfinite(v);
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_TRUE(finite) << amplitude;
        EXPECT_GT(peak, 1e-3f) << amplitude;
    }
}
