#include "tests/support/ci_prerequisite.h"
#include "tests/netlist_modules/netlist_module_harness.h"

// Tube stages and a passive tone stack in modules at 96 kHz against the simulator's .ac
// answer for the same expanded decks.
using namespace netlistmodules;

// Issue fidelity item: a triode stage's small-signal gain at 1 kHz, as the module plays it,
// within 0.2 dB of ngspice .ac on the same deck.
TEST(TubeModules, TriodeStageGainAt1kHzMatchesTheSimulator)
{
    if (! haveCommandLineSimulator())
    {
        TW_SKIP_UNLESS_CI("the ngspice command-line program is not installed");
    }
    for (bool doublePrecision : { false, true })
        for (const char* type : { "tubecircuit_standard_01", "tubecircuit_standard_13", "tubecircuit_standard_25" })
        {
            const juce::String label = juce::String(type) + (doublePrecision ? " (double)" : " (float)");
            harness h;
            h.doublePrecision = doublePrecision;
            ASSERT_NE(h.insertChain({ { type } }), nullptr) << label;
            EXPECT_TRUE(testAttention::messages().isEmpty())
                << label << ": " << testAttention::messages().joinIntoString("\n");
            const auto sim = h.onStage(0, [](auto& c) { return simulatorResponse(c, { 1000.0 }); });
            ASSERT_EQ(sim.size(), 1u) << label;
            // well above the float stage's resolution (its output is exact to about 1e-5 V)
            const double played = dB(playedGain(h, 1000.0, 1e-4));
            EXPECT_NEAR(played, dB(std::abs(sim[0])), 0.2) << label;
            EXPECT_GT(played, 20.0) << label;   // a 12AX7 stage gains; not a pass-through
        }
}

// A triode stage followed by a passive tone stack plays a sine, and each of its treble,
// bass and middle pots, turned while it plays, moves the response the way the simulator
// says (and the way a tone stack should: treble at 4 kHz, bass at 100 Hz, middle at 1 kHz).
TEST(TubeModules, TubeStageAndToneStackFollowTheirPots)
{
    if (! haveCommandLineSimulator())
    {
        TW_SKIP_UNLESS_CI("the ngspice command-line program is not installed");
    }
    for (bool doublePrecision : { false, true })
    {
        const juce::String precision = doublePrecision ? " (double)" : " (float)";
        harness h;
        h.doublePrecision = doublePrecision;
        ASSERT_NE(h.insertChain(
                      { { "tubecircuit_standard_01" },
                        { "tonestack_passive_british",
                          "POSITION_RPOT_TREBLE=\"Treble\" POSITION_RPOT_BASS=\"Bass\" POSITION_RPOT_MID=\"Mid\"" } }),
                  nullptr);
        EXPECT_TRUE(testAttention::messages().isEmpty()) << testAttention::messages().joinIntoString("\n");
        const std::vector<double> hz = { 100.0, 1000.0, 4000.0 };
        constexpr double amplitude = 1e-4;

        auto measure = [&](const juce::String& label) {
            const auto sim = chainResponse(h, 2, hz);
            EXPECT_EQ(sim.size(), hz.size()) << label;
            std::vector<double> played(hz.size(), std::nan(""));   // NaN fails every comparison
            for (size_t k = 0; k < hz.size() && k < sim.size(); ++k)
            {
                played[k] = dB(playedGain(h, hz[k], amplitude));
                EXPECT_NEAR(played[k], dB(std::abs(sim[k])), 0.25) << label << " at " << hz[k] << " Hz";
            }
            return played;
        };

        measure("default settings" + precision);
        struct row
        {
            const char* knob;
            size_t band;
        };
        for (const auto& r : { row { "Treble", 2 }, row { "Bass", 0 }, row { "Mid", 1 } })
        {
            std::vector<double> at[2];
            for (int i = 0; i < 2; ++i)
            {
                const double position = i == 0 ? 0.1 : 0.9;
                const juce::String label = juce::String(r.knob) + " at " + juce::String(position) + precision;
                ASSERT_TRUE(h.change(r.knob, position, sine(1000.0, amplitude))) << label;
                playUntilSettled(h, 2, sine(1000.0, amplitude));
                at[i] = measure(label);
            }
            EXPECT_GT(at[1][r.band], at[0][r.band] + 3.0) << r.knob << " turned up lifts its band" << precision;
            h.change(r.knob, 0.5, sine(1000.0, amplitude));
            playUntilSettled(h, 2, sine(1000.0, amplitude));
        }
    }
}

// A stage driven far beyond the range its transfer curve was swept over (as the next stage of
// a high-gain chain is) stays within its plate supply: the curve is extended flat.
TEST(TubeModules, OverdrivenStageStaysWithinItsSupply)
{
    struct row
    {
        const char* type;
        double supply;
    };
    for (const auto& r : { row { "tubecircuit_standard_01", 300.0 }, row { "amp_KR77_v2b", 410.0 } })
    {
        harness h;
        ASSERT_NE(h.insertChain({ { r.type } }), nullptr) << r.type;
        for (double amplitude : { 10.0, 100.0 })
        {
            const auto y = h.play(sine(440.0, amplitude), 48000);
            float peak = 0.0f;
            for (size_t i = 24000; i < y.size(); ++i)
                peak = std::max(peak, std::abs(y[i]));
            EXPECT_LE(peak, r.supply) << r.type << " driven with " << amplitude << " V";
        }
    }
}
