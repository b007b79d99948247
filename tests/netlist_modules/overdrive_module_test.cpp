#include "tests/support/ci_prerequisite.h"
#include "tests/netlist_modules/netlist_module_harness.h"

// The four stages of the op-amp overdrive pedal in modules, as the engine prepares and plays
// them at 96 kHz.
using namespace netlistmodules;

namespace
{
const std::vector<double> probeHz = { 250.0, 1000.0, 3000.0 };

// The gain the stage's kernel plays for a simulator response h: the clipping
// stage adds its input to the curve of its filtered input.
double expectedGain(const juce::String& type, std::complex<double> h)
{
    return type == "ts_clipping" ? std::abs(1.0 + h) : std::abs(h);
}

struct potRow
{
    const char* type;
    double position;
    double tolerance = 0.2;   // dB
};
}   // namespace

TEST(OverdriveModule, PedalChainPlaysBoundedByTheClamp)
{
    registerAllCircuitTypes();
    harness h;
    ASSERT_NE(h.insertChain({ { "ts_input" }, { "ts_clipping" }, { "ts_filter" }, { "ts_output" } }), nullptr);
    EXPECT_TRUE(testAttention::messages().isEmpty()) << testAttention::messages().joinIntoString("\n");
    for (double amplitude : { 0.05, 0.5, 4.0 })
    {
        const auto y = h.play(sine(500.0, amplitude), (int) rate, 2);
        float peak = 0.0f;
        bool finite = true;
        for (float v : y)
        {
            finite = finite && std::isfinite(v);
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_TRUE(finite) << amplitude;
        EXPECT_GT(peak, 0.01f * (float) amplitude) << amplitude;
        EXPECT_LE(peak, 4.5f) << amplitude;   // the clipping and tone stages clamp at half of 9 V
    }
    EXPECT_LT(h.channelGap, 1e-6f);
}

// Each stage alone, its pot set in the module state: the module's small-signal gain is the
// simulator's .ac answer for the same deck.
TEST(OverdriveModule, StagesPlayTheSimulatorsGainAtEachPotPosition)
{
    registerAllCircuitTypes();
    if (! haveCommandLineSimulator())
    {
        TW_SKIP_UNLESS_CI("the ngspice command-line program is not installed");
    }
    // At full drive the clipping curve is linear over only a few millivolts at its input; the
    // table's slope at zero, taken between -1 and +1 mV, is then already 6 % below the
    // small-signal slope, and normalising by it plays about 0.57 dB more than the simulator.
    const potRow rows[] = {
        { "ts_input", 0.0 },  { "ts_clipping", 0.1 }, { "ts_clipping", 0.5 }, { "ts_clipping", 1.0, 0.75 },
        { "ts_filter", 0.1 }, { "ts_filter", 0.9 },   { "ts_output", 0.3 },   { "ts_output", 1.0 },
    };
    for (bool doublePrecision : { false, true })
        for (const auto& r : rows)
        {
            const juce::String label = juce::String(r.type) + (doublePrecision ? " (double)" : " (float)")
                                       + " at position " + juce::String(r.position);
            harness h;
            h.doublePrecision = doublePrecision;
            auto state = juce::ValueTree("module");
            if (juce::String(r.type) != "ts_input")
                state = withStageValues(state, 0, { { "POSITION_RPOT", r.position } });
            ASSERT_NE(h.insertChain({ { r.type } }, state), nullptr) << label;
            EXPECT_TRUE(h.pathFilter(0).accepted) << label;
            const auto sim = h.onStage(0, [&](auto& c) { return simulatorResponse(c, probeHz); });
            ASSERT_EQ(sim.size(), probeHz.size()) << label;
            for (size_t k = 0; k < probeHz.size(); ++k)
                EXPECT_NEAR(dB(playedGain(h, probeHz[k], 1e-4)), dB(expectedGain(r.type, sim[k])), r.tolerance)
                    << label << ", " << probeHz[k] << " Hz";
        }
}

namespace
{
struct knobTurn
{
    std::vector<float> out;
    int requestFrame = 0, startFrame = -1, endFrame = -1;
};

// Plays a sine, turns a knob after settling and keeps playing until the turn is applied and
// the path filter's transition has run out.
knobTurn turnKnob(harness& h, const juce::String& knob, double value, double hz, double amp, int channels)
{
    knobTurn t;
    const auto& f = h.pathFilter(0);
    h.frame = 0;
    t.out = h.play(sine(hz, amp), 48000, channels);
    t.requestFrame = h.frame;
    auto watch = [&] {
        const bool moving = f.inTransition();
        if (moving && t.startFrame < 0)
            t.startFrame = h.frame - blockSize;
        if (! moving && t.startFrame >= 0 && t.endFrame < 0)
            t.endFrame = h.frame;
    };
    h.onBlock = watch;
    EXPECT_TRUE(h.change(knob, value, sine(hz, amp), channels, &t.out));
    h.onBlock = {};
    // the transition may outlast the parameter thread's wait for it
    for (int n = 0; n < 2 * (int) rate / blockSize && t.endFrame < 0; ++n)
    {
        auto y = h.play(sine(hz, amp), blockSize, channels);
        t.out.insert(t.out.end(), y.begin(), y.end());
        watch();
    }
    auto tail = h.play(sine(hz, amp), window, channels);
    t.out.insert(t.out.end(), tail.begin(), tail.end());
    return t;
}

float largestStep(const std::vector<float>& y, size_t from, size_t to)
{
    float m = 0.0f;
    for (size_t i = std::max<size_t>(from, 1); i < to && i < y.size(); ++i)
        m = std::max(m, std::abs(y[i] - y[i - 1]));
    return m;
}

struct turnRow
{
    const char* type;
    double from, to, hz;
    int channels;
    bool doublePrecision = false;
};
}   // namespace

// A knob turn goes to the parameter thread, which re-analyses while the audio keeps playing;
// the new design then comes in by a glide or a cross-fade of 0.9 s, counted in sample frames
// (a stereo module takes as long as a mono one), with no step beyond what the old and the new
// sine have, and ends at the level a module prepared at the new position plays.
TEST(OverdriveModule, KnobTurnReanalysesWithoutAClick)
{
    registerAllCircuitTypes();
    const turnRow rows[] = {
        { "ts_filter", 0.1, 0.9, 3000.0, 1 },       { "ts_filter", 0.1, 0.9, 3000.0, 2 },
        { "ts_output", 1.0, 0.3, 500.0, 2 },        { "ts_clipping", 0.1, 0.5, 500.0, 2 },
        { "ts_filter", 0.1, 0.9, 3000.0, 2, true }, { "ts_output", 1.0, 0.3, 500.0, 1, true },
    };
    for (const auto& r : rows)
    {
        const juce::String label = juce::String(r.type) + " " + juce::String(r.channels) + " channel(s)"
                                   + (r.doublePrecision ? ", double" : ", float");
        harness h;
        h.doublePrecision = r.doublePrecision;
        const auto state = withStageValues(juce::ValueTree("module"), 0, { { "POSITION_RPOT", r.from } });
        ASSERT_NE(h.insertChain({ { r.type, "POSITION_RPOT=\"Knob\"" } }, state), nullptr);
        const auto t = turnKnob(h, "Knob", r.to, r.hz, 1e-3, r.channels);
        ASSERT_GE(t.startFrame, 0) << label << ": the turn started no transition";
        ASSERT_GE(t.endFrame, 0) << label << ": the transition did not end";
        // deferred to the parameter thread: the transition starts no earlier than the block of the
        // request (on a loaded machine the analysis may be done by then)
        EXPECT_GE(t.startFrame, t.requestFrame) << label;
        const int ramp = (int) (0.9 * rate);
        EXPECT_NEAR(t.endFrame - t.startFrame, ramp, 2 * blockSize) << label;

        const size_t settled = 24000;
        const float before = largestStep(t.out, settled, (size_t) t.requestFrame);
        const float after = largestStep(t.out, t.out.size() - (size_t) window, t.out.size());
        const float during = largestStep(t.out, (size_t) t.requestFrame, t.out.size() - (size_t) window);
        EXPECT_LE(during, 1.05f * std::max(before, after) + 1e-6f) << label;

        harness fresh;
        fresh.doublePrecision = r.doublePrecision;
        const auto freshState = withStageValues(juce::ValueTree("module"), 0, { { "POSITION_RPOT", r.to } });
        ASSERT_NE(fresh.insertChain({ { r.type } }, freshState), nullptr);
        EXPECT_NEAR(dB(amplitudeAt(t.out, r.hz)), dB(playedGain(fresh, r.hz, 1e-3) * 1e-3), 0.05) << label;
        EXPECT_LT(h.channelGap, 1e-6f) << label;   // the right channel may run one glide step ahead
    }
}
