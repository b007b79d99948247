/*
 * Builds circuits by type name through the rig and checks their output frames, blocks, parameters
 * and pins against values worked out by hand or by a small reference model. The usual path is to
 * make a circuit, connect sources to named input pins, prepare it, fetch its process function and
 * then step that one frame at a time. Order matters: a parameter stored before preparation is in
 * force from the first frame, while a change made afterwards may glide, fade or apply at once,
 * depending on the circuit. Noise is drawn from a generator whose state belongs to the thread, so
 * those tests run each circuit on a new thread.
 */
#include <gtest/gtest.h>
#include "tests/circuits/circuit_rig.h"
#include "tests/circuits/probe_circuit.h"
#include "common/circuits/basic_circuits.h"
#include <cmath>
#include <thread>

namespace
{
// Passed as the second argument of rig::make, where true selects the double version.
const bool precisions[] = { false, true };
const char* precisionName(bool d) { return d ? "double" : "float"; }
// The dB rows pair 8.656 with a gain of e and -8.656 with 1/e, which fixes the conversion as
// exp(dB / 8.656). The exact factor, 20 / ln 10 or about 8.686, would give roughly 2.709 instead
// of 2.718 and fail the comparisons.
const double e = std::exp(1.0);
} // namespace

// ---------------------------------------------------------------- gains

TEST(BasicGains, GlideLinearlyToTheTargetInTheirFrameCount)
{
    // The value is what gets stored, in the parameter's own unit; the target is the linear gain it
    // must lead to, and frames is the length of the glide.
    struct row { const char* type; const char* parameter; double value; double target; int frames; };
    const row rows[] = {
        { "simplegain", "m_fGainCoeff", 0.0, 0.0, 1024 },
        { "simplegain", "m_fGainCoeff", 3.0, 3.0, 1024 },
        { "simplegainDb", "m_fGainDb", jdb::lowestFloat, 0.0, 1024 },
        { "simplegainDb", "m_fGainDb", -8.656, 1.0 / e, 1024 },
        { "switchablegain", "m_fGainCoeff", 0.25, 0.25, 128 },
        { "switchablegainDb", "m_fGainDb", 8.656, e, 128 },
    };
    for (bool d : precisions)
        for (const auto& r : rows)
        {
            SCOPED_TRACE(juce::String(r.type) + " " + precisionName(d) + " -> " + juce::String(r.target));
            auto c = rig::make(r.type, d);
            // Preparation runs on the default parameters, so every row starts its glide from a
            // gain of 1. The step and the bounds below rely on that.
            rig::prepare(*c);
            rig::source in;
            in.feed(*c, "In");
            // With 1 on the left the output sample is the gain itself.
            in.set(1.0f, -1.0f);
            auto f = c->getProcessFunction(false);
            // False means the change needs no new processing order; compare the plain switch
            // below, which returns true.
            EXPECT_FALSE(rig::change(*c, r.parameter, r.value));

            // For the 0.25 row this is -0.75 / 128, so frame 64 must read 1 - 0.375 = 0.625.
            const double step = (r.target - 1.0) / r.frames;
            int arrival = -1;
            // Runs eight frames past the expected arrival, so that a gain drifting on after
            // reaching its target is caught too.
            for (int n = 1; n <= r.frames + 8; ++n)
            {
                const float* v = rig::step(f, *c);
                // The right input is the negated left, so exact equality shows that both channels
                // get the same gain on every frame of the glide.
                EXPECT_EQ(v[1], -v[0]);
                const double lo = std::min(1.0, r.target), hi = std::max(1.0, r.target);
                ASSERT_GE(v[0], lo - 1e-6) << n;   // never overshoots
                ASSERT_LE(v[0], hi + 1e-6) << n;
                // The midpoint tells a straight line from a curve: towards 3.0 over 1024 frames it
                // must read 2.0 at frame 512.
                if (n == r.frames / 2)
                {
                    EXPECT_NEAR(v[0], 1.0 + step * n, 1e-4);
                }
                // The comparison is exact, so the glide has to land on the target and not just
                // come near it. Only the first hit counts; a glide that never lands leaves -1 and
                // fails the range check, which accepts one frame either side, such as 127 to 129.
                if (arrival < 0 && v[0] == static_cast<float>(r.target))
                    arrival = n;
            }
            EXPECT_GE(arrival, r.frames - 1);
            EXPECT_LE(arrival, r.frames + 1);
            EXPECT_EQ(rig::out(*c).value[0], static_cast<float>(r.target));
        }
}

TEST(BasicGains, PreparationAppliesWithoutGlide)
{
    struct row { const char* type; const char* parameter; double value; double gain; };
    const row rows[] = {
        { "simplegain", "m_fGainCoeff", 0.0, 0.0 },
        { "simplegainDb", "m_fGainDb", jdb::lowestFloat, 0.0 },
        { "simplegainDb", "m_fGainDb", 0.0, 1.0 },
        { "switchablegain", "m_fGainCoeff", 0.5, 0.5 },
        { "switchablegainDb", "m_fGainDb", -8.656, 1.0 / e },
    };
    for (bool d : precisions)
        for (const auto& r : rows)
        {
            SCOPED_TRACE(juce::String(r.type) + " " + precisionName(d));
            auto c = rig::make(r.type, d);
            rig::source in;
            in.feed(*c, "In");
            in.set(0.75f, 0.5f);
            // Storing before preparation is the point of this test: the very first frame must
            // carry the full gain, for example 0.75 * 0.5 = 0.375, with no trace of a glide from
            // 1.
            c->storeParameter(r.parameter, r.value, true);
            rig::prepare(*c);
            const float* v = rig::step(c->getProcessFunction(true), *c);
            EXPECT_NEAR(v[0], 0.75 * r.gain, 1e-6);
            // The right input is 0.5, not 0.75, so equal outputs show that the mono call takes the
            // left input for both channels.
            EXPECT_EQ(v[0], v[1]);
            // The lowest dB value has to become a true zero; a tiny leftover gain would still pass
            // the tolerance above.
            if (r.gain == 0.0)
            {
                EXPECT_EQ(v[0], 0.0f);
            }
            if (r.gain == 1.0)
            {
                EXPECT_EQ(v[0], 0.75f);   // 0 dB passes unchanged
            }
        }
}

// A block at a steady gain is the per-sample call's frames, bit for bit, on either copy of the
// block code: lengths around the vectors' widths, mono and stereo, edge inputs.
TEST(BasicGains, ABlockAtASteadyGainIsThePerSampleFramesOnEitherCopy)
{
    struct row
    {
        const char* type;
        const char* parameter;
        double value;
    };
    const row rows[] = {
        { "simplegain", "m_fGainCoeff", 3.0 },   // the largest inputs overflow
        { "simplegain", "m_fGainCoeff", -0.5 },
        { "simplegainDb", "m_fGainDb", -8.656 },
        { "simplegainDb", "m_fGainDb", 0.0 },
    };
    // The lengths run up to 32 + 3, so whole groups of 4, 8, 16 or 32 samples occur both alone and
    // with leftovers.
    constexpr int longest = 35;
    rig::onEachCopy([&] {
        for (bool d : precisions)
            for (const auto& r : rows)
                for (bool mono : { true, false })
                    for (int count = 1; count <= longest; ++count)
                    {
                        SCOPED_TRACE(juce::String(r.type) + " " + precisionName(d) + " " + juce::String(r.value)
                                     + (mono ? " mono " : " stereo ") + juce::String(count));
                        // A new circuit for every length keeps one run's output pin values from
                        // satisfying the checks of the next. Within a run the same circuit serves
                        // the per-sample call and then the block, which works because the gain is
                        // steady and no glide position moves on between them.
                        auto c = rig::make(r.type, d);
                        rig::source in;
                        in.feed(*c, "In");
                        c->storeParameter(r.parameter, r.value, true);
                        rig::prepare(*c);
                        const auto f = c->getProcessFunction(mono);
                        float left[longest], right[longest], wantLeft[longest], wantRight[longest];
                        // The reference frames are made first, because the block call then
                        // overwrites left and right in place.
                        for (int i = 0; i < count; ++i)
                        {
                            left[i] = rig::edgeSample(i, 0);
                            right[i] = rig::edgeSample(i, 1);
                            in.set(left[i], right[i]);
                            const float* v = rig::step(f, *c);
                            wantLeft[i] = v[0];
                            wantRight[i] = v[1];
                        }
                        const auto block = c->getBlockFunction(mono);
                        ASSERT_TRUE(block.isValid());
                        // In mono there is no right buffer and the block gets a null pointer for
                        // it.
                        block(left, mono ? nullptr : right, count);
                        for (int i = 0; i < count; ++i)
                        {
                            // Bits are compared because == treats 0 and -0 as equal and never
                            // matches a NaN with itself.
                            ASSERT_TRUE(rig::sameBits(left[i], wantLeft[i]))
                                << i << ": " << left[i] << " " << wantLeft[i];
                            if (! mono)
                            {
                                ASSERT_TRUE(rig::sameBits(right[i], wantRight[i]))
                                    << i << ": " << right[i] << " " << wantRight[i];
                            }
                        }
                        // After a block the output pin must hold its last frame, as if the frames
                        // had been stepped singly. Both channels are checked even in mono, where
                        // the block received no right buffer.
                        EXPECT_TRUE(rig::sameBits(rig::out(*c).value[0], wantLeft[count - 1]));
                        EXPECT_TRUE(rig::sameBits(rig::out(*c).value[1], wantRight[count - 1]));
                    }
    });
}

TEST(BasicGains, SwitchableGainIsUnityUnlessSelectedIsOne)
{
    struct row { int selected; double gain; };
    // Only the value 1 switches the gain in. The rows 2 and -1 would fail if any nonzero value
    // counted as selected.
    const row rows[] = { { 1, 0.5 }, { 0, 1.0 }, { 2, 1.0 }, { -1, 1.0 } };
    for (const char* type : { "switchablegain", "switchablegainDb" })
        for (const auto& r : rows)
        {
            SCOPED_TRACE(juce::String(type) + " selected " + juce::String(r.selected));
            auto c = rig::make(type, false);
            rig::source in;
            in.feed(*c, "In");
            in.set(1.0f, 1.0f);
            // The dB variant gets 0.5 converted to dB, so both types share the same expected
            // gains.
            if (juce::String(type).endsWith("Db"))
                c->storeParameter("m_fGainDb", jdb::toDb(0.5), true);
            else
                c->storeParameter("m_fGainCoeff", 0.5, true);
            c->storeParameter("m_iGainIsSelected", r.selected, true);
            rig::prepare(*c);
            EXPECT_NEAR(rig::step(c->getProcessFunction(true), *c)[0], r.gain, 1e-6);
        }
}

TEST(BasicGains, TogglingTheSwitchableGainRampsOver128Frames)
{
    auto c = rig::make("switchablegain", true);
    // The gain is selected by default, so preparation settles at 0.5 and the toggle below has a
    // distance of 0.5 to cover.
    c->storeParameter("m_fGainCoeff", 0.5, true);
    rig::prepare(*c);
    rig::source in;
    in.feed(*c, "In");
    in.set(1.0f, 1.0f);
    auto f = c->getProcessFunction(true);
    EXPECT_FALSE(rig::change(*c, "m_iGainIsSelected", 0));
    // The first frame after the change already includes one step: 0.5 + 0.5 / 128 = 0.50390625.
    EXPECT_NEAR(rig::step(f, *c)[0], 0.5 + 0.5 / 128, 1e-6);
    // Frames 2 to 127 pass here, so the next step is frame 128 and must be exactly 1.
    for (int n = 2; n < 128; ++n)
        f();
    EXPECT_EQ(rig::step(f, *c)[0], 1.0f);

    // back again; an unrelated name restarts the glide towards the same target
    rig::change(*c, "m_iGainIsSelected", 1);
    // Halfway through the way back: 1 - 64 * 0.5 / 128 = 0.75.
    for (int n = 0; n < 64; ++n)
        f();
    EXPECT_NEAR(rig::out(*c).value[0], 0.75, 1e-6);
    // Any notification starts a fresh 128-frame glide from the current gain, even when the target
    // is unchanged. From 0.75 the next 64 frames reach only about 0.625, where the first glide
    // would have ended at 0.5; the 64 after that complete the new one.
    c->parameterChanged("something else", 0);
    for (int n = 0; n < 64; ++n)
        f();
    EXPECT_GT(rig::out(*c).value[0], 0.5f);   // the restarted glide has not arrived yet
    for (int n = 0; n < 64; ++n)
        f();
    EXPECT_EQ(rig::out(*c).value[0], 0.5f);
}

// ---------------------------------------------------------------- splitter and merger

TEST(Splitter, SelectRoutesToOneBothOrNoOutput)
{
    // The factors a and b are the share of the input expected on the first and second output, 1
    // for passed and 0 for silent.
    struct row { int select; float a; float b; };
    // Values outside 0 to 2 silence both outputs instead of falling back to one of them.
    const row rows[] = { { 0, 1, 0 }, { 1, 1, 1 }, { 2, 0, 1 }, { 3, 0, 0 }, { -1, 0, 0 } };
    for (bool d : precisions)
        for (const auto& r : rows)
        {
            SCOPED_TRACE(juce::String(precisionName(d)) + " iSelect " + juce::String(r.select));
            auto c = rig::make("splitter", d);
            rig::source in;
            in.feed(*c, "In");
            in.set(0.5f, -0.25f);
            c->storeParameter("iSelect", r.select, true);
            rig::prepare(*c);

            c->getProcessFunction(false)();
            EXPECT_EQ(rig::out(*c, 0).value[0], 0.5f * r.a);
            EXPECT_EQ(rig::out(*c, 0).value[1], -0.25f * r.a);
            EXPECT_EQ(rig::out(*c, 1).value[0], 0.5f * r.b);
            EXPECT_EQ(rig::out(*c, 1).value[1], -0.25f * r.b);

            // The mono call must overwrite the right channel of both outputs with the left input,
            // so the -0.25 left by the stereo call above may not survive.
            c->getProcessFunction(true)();
            EXPECT_EQ(rig::out(*c, 0).value[1], 0.5f * r.a);
            EXPECT_EQ(rig::out(*c, 1).value[1], 0.5f * r.b);
        }
    // a change applies at the next frame, whatever name carries it
    auto c = rig::make("splitter", false);
    rig::prepare(*c);
    rig::source in;
    in.feed(*c, "In");
    in.set(1.0f, 1.0f);
    rig::change(*c, "iSelect", 2);
    // Unlike the gains, the splitter does not glide: the first frame after the change is already
    // fully rerouted.
    c->getProcessFunction(true)();
    EXPECT_EQ(rig::out(*c, 0).value[0], 0.0f);
    EXPECT_EQ(rig::out(*c, 1).value[0], 1.0f);
}

namespace
{
// A merger with a source on each input. The process function is fetched anew for each run, so one
// test can alternate between mono and stereo on the same circuit.
struct mergerRig
{
    std::unique_ptr<II_circuit> c;
    rig::source a, b;

    explicit mergerRig(bool d) : c(rig::make("splittermerger", d))
    {
        a.feed(*c, "InA");
        b.feed(*c, "InB");
    }
    const float* run(bool mono) { return rig::step(c->getProcessFunction(mono), *c); }
};
} // namespace

TEST(SplitterMerger, BlendsAndPans)
{
    struct row
    {
        const char* what;
        double blend; int inverted; double panLeft; double panRight;
        float aL, aR, bL, bR;
        float monoOut, stereoL, stereoR;
    };
    // Stereo is A * (1 - blend) * panA + B * blend * panB, with B negated when inverted. The left
    // percentage pans A and the right one pans B: 50 gives both sides a gain of 1, 0 gives 2 on
    // the left and 0 on the right, and 100 the reverse. The defaults yield 0.5 * 0.5 + 0.5 * 0.25
    // = 0.375 on the left and 0.125 - 0.25 = -0.125 on the right.
    const row rows[] = {
        { "defaults", 0.5, 0, 50, 50, 0.5f, 0.25f, 0.25f, -0.5f, 0.375f, 0.375f, -0.125f },
        { "B inverted", 0.5, 1, 50, 50, 0.5f, 0.25f, 0.25f, -0.5f, 0.125f, 0.125f, 0.375f },
        { "A panned left", 0.0, 0, 0, 50, 0.5f, 0.25f, 0.25f, -0.5f, 0.5f, 1.0f, 0.0f },
        { "150 acts as 100", 0.0, 0, 150, 50, 0.5f, 0.25f, 0.25f, -0.5f, 0.5f, 0.0f, 0.5f },
        { "negative pan acts as 0", 1.0, 0, 50, -20, 0.5f, 0.25f, 0.25f, -0.5f, 0.25f, 0.5f, 0.0f },
    };
    for (bool d : precisions)
        for (const auto& r : rows)
        {
            SCOPED_TRACE(juce::String(r.what) + " " + precisionName(d));
            mergerRig m(d);
            m.c->storeParameter("m_fBlend", r.blend, true);
            m.c->storeParameter("m_isBInverted", r.inverted, true);
            m.c->storeParameter("fPanLeftPercent", r.panLeft, true);
            m.c->storeParameter("fPanRightPercent", r.panRight, true);
            rig::prepare(*m.c);
            m.a.set(r.aL, r.aR);
            m.b.set(r.bL, r.bR);
            // Mono blends the left inputs and leaves the panning out, which is why "A panned left"
            // expects 0.5 here but 1.0 on the stereo left.
            const float* mono = m.run(true);
            EXPECT_FLOAT_EQ(mono[0], r.monoOut);
            EXPECT_EQ(mono[0], mono[1]);
            const float* st = m.run(false);
            EXPECT_FLOAT_EQ(st[0], r.stereoL);
            EXPECT_FLOAT_EQ(st[1], r.stereoR);
        }
}

TEST(SplitterMerger, ChangesApplyAtOnceAndRecomputeFromStoredValues)
{
    mergerRig m(false);
    rig::prepare(*m.c);
    m.a.set(1.0f, 1.0f);
    m.b.set(0.0f, 0.0f);
    EXPECT_FALSE(rig::change(*m.c, "m_fBlend", 0.25));
    // With A at 1 and B at 0 the output is A's share alone, 1 - 0.25, and it is there on the first
    // frame after the change.
    EXPECT_EQ(m.run(true)[0], 0.75f);
    rig::change(*m.c, "fPanLeftPercent", 0.0);
    const float* st = m.run(false);
    // Panning A fully left doubles its share to 0.75 * 2 = 1.5 and empties the right side.
    EXPECT_EQ(st[0], 1.5f);
    EXPECT_EQ(st[1], 0.0f);
    m.c->parameterChanged("unknown", 1);   // gains recomputed from unchanged values
    EXPECT_EQ(m.run(true)[0], 0.75f);
}

TEST(SplitterMerger, TextReadOutsOfTheBlend)
{
    struct row { double blend; const char* left; const char* right; };
    // The texts are whole percentages held within 0 to 100, so a blend of 1.3 reads 0 and 100. The
    // 0.999 row shows that 99.9 reads as 100 and is not cut down to 99.
    const row rows[] = { { 0.25, "75", "25" }, { 1.3, "0", "100" }, { 0.5, "50", "50" }, { -0.5, "100", "0" },
                         { 0.999, "0", "100" } };
    for (bool d : precisions)
        for (const auto& r : rows)
        {
            auto c = rig::make("splittermerger", d);
            c->storeParameter("m_fBlend", r.blend, true);
            rig::prepare(*c);
            EXPECT_EQ(c->getParameter("textLeftPercent").toString(), r.left) << r.blend;
            EXPECT_EQ(c->getParameter("textRightPercent").toString(), r.right) << r.blend;
            EXPECT_EQ(static_cast<double>(c->getParameter("m_fBlend")), r.blend);   // others: the stored value
        }
}

// ---------------------------------------------------------------- switches

TEST(Switches, PinsFollowTheInputCountNotTheName)
{
    struct row { const char* type; int inputs; };
    // The types ending in 4 have eight inputs, both plain and smooth.
    const row rows[] = { { "switch_2", 2 }, { "switch_3", 3 }, { "switch_4", 8 },
                         { "switch_2_smooth_digital", 2 }, { "switch_3_smooth_digital", 3 },
                         { "switch_4_smooth_digital", 8 } };
    for (const auto& r : rows)
    {
        auto c = rig::make(r.type, false);
        ASSERT_NE(c, nullptr) << r.type;
        // Every possible pin number is tried, so a surplus pin fails the test just as a missing
        // one does.
        for (int i = 0; i < II_circuit::numPins; ++i)
            EXPECT_EQ(c->hasInputPin("In_" + juce::String(i)), i < r.inputs) << r.type << " " << i;
        EXPECT_EQ(c->indexOfOutputPin("Out"), 0) << r.type;
    }
}

TEST(Switches, PlainSwitchPassesTheSelectedInputOrSilence)
{
    // The expected input is the one heard, with -1 for silence, and walk is the value
    // getSelectedInput must report.
    struct row { const char* type; int index; int expectedInput; int walk; };
    // The reported index and the audible input are separate matters. Index 5 on a two-input switch
    // is silent but still reported as 5, being within 0 to 7; -1, 8 and 1000 are all reported as
    // 8.
    const row rows[] = {
        { "switch_2", 0, 0, 0 }, { "switch_2", 1, 1, 1 }, { "switch_2", 5, -1, 5 },
        { "switch_2", -1, -1, 8 }, { "switch_2", 8, -1, 8 }, { "switch_2", 1000, -1, 8 },
        { "switch_4", 7, 7, 7 }, { "switch_3", 2, 2, 2 },
    };
    for (bool d : precisions)
        for (const auto& r : rows)
        {
            SCOPED_TRACE(juce::String(r.type) + " " + precisionName(d) + " index " + juce::String(r.index));
            auto c = rig::make(r.type, d);
            rig::source src[8];
            for (int i = 0; i < 8; ++i)
                if (c->hasInputPin("In_" + juce::String(i)))
                {
                    src[i].feed(*c, "In_" + juce::String(i));
                    // Each input carries its own level, so the output shows which one was chosen:
                    // input 2 gives 0.375 and -0.375.
                    src[i].set(0.125f * (i + 1), -0.125f * (i + 1));
                }
            c->storeParameter("iSwitchIndex", r.index, true);
            rig::prepare(*c);
            const float wantL = r.expectedInput < 0 ? 0.0f : 0.125f * (r.expectedInput + 1);
            const float* st = rig::step(c->getProcessFunction(false), *c);
            EXPECT_EQ(st[0], wantL);
            EXPECT_EQ(st[1], -wantL);
            // Mono puts the left sample on both channels, hence a positive value on the right as
            // well.
            const float* mono = rig::step(c->getProcessFunction(true), *c);
            EXPECT_EQ(mono[0], wantL);
            EXPECT_EQ(mono[1], wantL);
            EXPECT_EQ(c->getSelectedInput(), r.walk);   // beyond the pins: the walk covers no input
        }
}

TEST(Switches, PlainSwitchChangeAsksForReorderAndTellsDownstream)
{
    auto sw = rig::make("switch_2", false);
    // The probe records the changes forwarded to it, which makes visible what the switch sends
    // downstream.
    probe_circuit<float> downstream("probe", 9, juce::ValueTree("circuit"), nullptr, nullptr);
    sw->setPinLabel("Out", "s");
    downstream.setPinLabel("In0", "s");
    // The switch's output and the probe's input carry the same label, and the connection is made
    // under it.
    downstream.connectInput(sw->getOutputPin(0), "s");
    rig::prepare(*sw);
    EXPECT_TRUE(downstream.changes.isEmpty());   // preparation forwards nothing

    // True asks for a new processing order, since another input is now the one in use. The
    // selection itself has already moved when the call returns.
    EXPECT_TRUE(rig::change(*sw, "iSwitchIndex", 1));
    EXPECT_EQ(sw->getSelectedInput(), 1);
    // Comparing the whole list also rules out a second, duplicate message.
    EXPECT_EQ(downstream.changes, juce::StringArray({ "<meta>=outz" }));

    // A name other than the index neither asks for a new order nor alters the selection; the 3
    // passed along is not taken as an index.
    EXPECT_FALSE(sw->parameterChanged("other", 3));
    EXPECT_EQ(sw->getSelectedInput(), 1);
}

namespace
{
// A smooth switch on two sources, run one frame at a time.
struct smoothRig
{
    std::unique_ptr<II_circuit> c;
    rig::source in0, in1;
    processFunction f;

    // The inputs play at 1 and 0.5, so the settled level tells which one is heard. The process
    // function is fetched last, after the connections and the preparation.
    smoothRig(bool d, bool mono) : c(rig::make("switch_2_smooth_digital", d))
    {
        in0.feed(*c, "In_0");
        in1.feed(*c, "In_1");
        in0.set(1.0f, -1.0f);
        in1.set(0.5f, -0.5f);
        rig::prepare(*c);
        f = c->getProcessFunction(mono);
    }
    float frame() { return rig::step(f, *c)[0]; }
};
} // namespace

TEST(Switches, SmoothSwitchFadesOutWaitsForTheWalkAndFadesIn)
{
    for (bool d : precisions)
        for (bool mono : { true, false })
        {
            SCOPED_TRACE(juce::String(precisionName(d)) + (mono ? " mono" : " stereo"));
            smoothRig s(d, mono);
            EXPECT_EQ(s.frame(), 1.0f);
            // The plain switch returns true here. The smooth one must not ask for a new order yet,
            // because the old input is still heard during the fade-out.
            EXPECT_FALSE(rig::change(*s.c, "iSwitchIndex", 1));

            int silentAt = -1;
            float last = 1.0f;
            // The fade takes about 100 frames, so 110 cover it with a few silent ones at the end.
            for (int n = 1; n <= 110; ++n)
            {
                const float v = s.frame();
                ASSERT_LE(v, last) << n;
                last = v;
                // Halfway through the fade-out the level is half of 1; the tolerance is just over
                // one step of 0.01.
                if (n == 50)
                {
                    EXPECT_NEAR(v, 0.5, 0.011);
                }
                if (v == 0.0f && silentAt < 0)
                    silentAt = n;
            }
            EXPECT_GE(silentAt, 99);
            EXPECT_LE(silentAt, 101);
            // This call is more than a query: made in the silence, it reports the new input and
            // releases the fade-in.
            EXPECT_EQ(s.c->getSelectedInput(), 1);   // the module's walk after the fade-out

            // the walk above started the fade-in of the new input
            last = 0.0f;
            int fullAt = -1;
            for (int n = 1; n <= 110; ++n)
            {
                const float v = s.frame();
                ASSERT_GE(v, last) << n;
                last = v;
                // The second input plays at 0.5, so that is its full level, and it must be reached
                // exactly.
                if (v == 0.5f && fullAt < 0)
                    fullAt = n;
            }
            EXPECT_GE(fullAt, 99);
            EXPECT_LE(fullAt, 101);
            if (! mono)
            {
                EXPECT_EQ(rig::out(*s.c).value[1], -0.5f);
            }
        }
}

TEST(Switches, SmoothSwitchStaysSilentUntilReordered)
{
    smoothRig s(false, true);
    rig::change(*s.c, "iSwitchIndex", 1);
    // Far longer than a fade, so the silence cannot end by a count of frames running out.
    for (int n = 0; n < 2000; ++n)
        s.frame();
    EXPECT_EQ(s.frame(), 0.0f);
    // Called only for its effect; the very next frame is already audible.
    s.c->getSelectedInput();
    EXPECT_GT(s.frame(), 0.0f);
}

TEST(Switches, SmoothSwitchRequestForThePlayingInputStillFades)
{
    smoothRig s(true, true);
    // Input 0 is already playing, yet the request runs the full cycle: fade out, wait in silence,
    // fade back in to the same input. The call to getSelectedInput is needed here as well, or the
    // output would stay silent.
    rig::change(*s.c, "iSwitchIndex", 0);
    for (int n = 0; n < 105; ++n)
        s.frame();
    EXPECT_EQ(s.frame(), 0.0f);
    EXPECT_EQ(s.c->getSelectedInput(), 0);
    for (int n = 0; n < 105; ++n)
        s.frame();
    EXPECT_EQ(s.frame(), 1.0f);
}

TEST(Switches, SmoothSwitchOutsideItsInputsIsSilent)
{
    for (int index : { 5, -3, 99 })
    {
        smoothRig s(false, false);
        s.c->storeParameter("iSwitchIndex", index, true);
        // The rig has already prepared the circuit once with its default index. Preparing again
        // takes over the stored index without a fade, so the first frame is silent, and the
        // function fetched earlier remains usable.
        rig::prepare(*s.c);
        EXPECT_EQ(s.frame(), 0.0f) << index;
        // Index 5 is reported unchanged, while -3 and 99 become 8.
        EXPECT_EQ(s.c->getSelectedInput(), index >= 0 && index < 8 ? index : 8) << index;
    }
}

// ---------------------------------------------------------------- generators

TEST(SineGenerator, DefaultsRunAt10HzWithAmplitude1)
{
    for (bool d : precisions)
    {
        SCOPED_TRACE(precisionName(d));
        auto c = rig::make("sine_generator", d);
        rig::prepare(*c, 48000.0);
        auto f = c->getProcessFunction(true);
        // The phase advances by about 0.001309 per frame, so a period lasts about 4800.14 frames
        // and ten of them end just after frame 48001.
        const double inc = 10.0 * 6.283 / 48000.0;
        int upCrossings = 0;
        float prev = 0.0f, peak = 0.0f;
        // one second and a little: the tenth period ends 0.003 % late (6.283, not 2 pi)
        for (int n = 0; n < 48010; ++n)
        {
            const float v = rig::step(f, *c)[0];
            // At n = 0 the expected value is sin(0), so a frame is output before the phase moves
            // on.
            ASSERT_NEAR(v, std::sin(n * inc), 1e-6) << n;
            // The first frame is not counted, since no negative sample precedes it. The ten
            // crossings are therefore the ends of ten full periods.
            if (prev < 0.0f && v >= 0.0f)
                ++upCrossings;
            prev = v;
            peak = std::max(peak, v);
        }
        EXPECT_EQ(upCrossings, 10);
        EXPECT_NEAR(peak, 1.0f, 1e-4f);
    }
}

TEST(SineGenerator, RightChannelCarriesThePhaseDifference)
{
    auto c = rig::make("sine_generator", true);
    c->storeParameter("m_fChannelPhaseDiff", juce::MathConstants<double>::halfPi, true);
    c->storeParameter("m_fFrequency", 1000.0, true);
    c->storeParameter("m_fOffset", 5.0, true);   // stored, no effect on the output
    rig::prepare(*c, 44100.0);
    auto f = c->getProcessFunction(false);
    for (int n = 0; n < 100; ++n)
    {
        const double phase = n * 1000.0 * 6.283 / 44100.0;
        const float* v = rig::step(f, *c);
        ASSERT_NEAR(v[0], std::sin(phase), 1e-6);
        // The right channel runs a quarter turn ahead, and sin(x + pi / 2) is cos(x).
        ASSERT_NEAR(v[1], std::cos(phase), 1e-6);
    }
}

TEST(SineGenerator, AmplitudeGlidesOverTwentiethOfASecond)
{
    auto c = rig::make("sine_generator", false);
    rig::prepare(*c, 48000.0);
    // The amplitude is read from the circuit itself because the output multiplies it by the moving
    // sine, which would hide the frame of arrival.
    auto* sine = dynamic_cast<sine_generator<float>*>(c.get());
    ASSERT_NE(sine, nullptr);
    auto f = c->getProcessFunction(true);
    rig::change(*c, "m_fAmplitude", 0.5);
    int arrival = -1;
    // Stops at the arrival or after 2500 frames; without an arrival the -1 fails the check below.
    for (int n = 1; n <= 2500 && arrival < 0; ++n)
    {
        f();
        if (sine->amplitude.current == 0.5f)
            arrival = n;
        else
            ASSERT_GT(sine->amplitude.current, 0.5f);
    }
    // A twentieth of a second at 48000 Hz is 2400 frames.
    EXPECT_NEAR(arrival, 2400, 2);

    // before the rate is known the new amplitude applies at once
    auto fresh = rig::make("sine_generator", false);
    // This circuit was never prepared, so there is no sample rate from which to work out a glide
    // length.
    rig::change(*fresh, "m_fAmplitude", 0.25);
    EXPECT_EQ(dynamic_cast<sine_generator<float>*>(fresh.get())->amplitude.current, 0.25f);
}

TEST(SineGenerator, FrequencyChangeKeepsThePhase)
{
    auto c = rig::make("sine_generator", false);
    rig::prepare(*c, 48000.0);
    auto f = c->getProcessFunction(true);
    for (int n = 0; n < 100; ++n)
        f();
    rig::change(*c, "m_fFrequency", 100.0);
    // After 100 frames at 10 Hz the phase is about 0.1309, and the new, ten times larger step must
    // continue from there. Deriving the phase from the frame count and the new frequency would
    // jump to about 1.309.
    const double phase0 = 100 * 10.0 * 6.283 / 48000.0;
    for (int n = 0; n < 10; ++n)
        EXPECT_NEAR(rig::step(f, *c)[0], std::sin(phase0 + n * 100.0 * 6.283 / 48000.0), 1e-6) << n;
}

namespace
{
// The generator as the models were tuned: first values from seed 1 are 41, 18467, 6334, ...
std::vector<float> expectedNoise(int count, double gain)
{
    std::uint32_t state = 1;
    std::vector<float> out;
    for (int i = 0; i < count; ++i)
    {
        // The unsigned arithmetic wraps at 32 bits, which is part of the sequence. From state 1 it
        // gives 2745024, and bits 16 to 30 of that are 41.
        state = state * 214013u + 2531011u;
        const int r = static_cast<int>((state >> 16) & 0x7fff);
        // The remainder lies in 0 to 1999, so a sample ranges from -gain to 0.999 * gain. The
        // product is formed in double and rounded to float once, since the tests compare exactly.
        out.push_back(static_cast<float>(gain * (r % 2000 - 1000) * 0.001));
    }
    return out;
}

// Runs a fresh noise circuit on a new thread, whose generator starts from its seed.
std::vector<std::pair<float, float>> noiseOnNewThread(bool d, bool mono, float inL, float inR, int count)
{
    // Filled by the new thread and read only after the join, so no lock is needed.
    std::vector<std::pair<float, float>> result;
    std::thread t([&] {
        auto c = rig::make("white_noise", d);
        rig::prepare(*c);
        rig::source in;
        in.feed(*c, "In");
        in.set(inL, inR);
        auto f = c->getProcessFunction(mono);
        for (int i = 0; i < count; ++i)
        {
            const float* v = rig::step(f, *c);
            result.emplace_back(v[0], v[1]);
        }
    });
    t.join();
    return result;
}
} // namespace

TEST(WhiteNoise, SequenceIsTheSeededGeneratorsOnEveryThread)
{
    const auto want = expectedNoise(2000, 0.125);
    // Checks the reference itself against hand-worked values before the circuits are measured by
    // it.
    EXPECT_FLOAT_EQ(want[0], -0.119875f);   // 41 -> -959
    EXPECT_FLOAT_EQ(want[1], -0.066625f);   // 18467 -> -533
    EXPECT_FLOAT_EQ(want[2], -0.08325f);    // 6334 -> -666
    for (bool d : precisions)
        for (bool mono : { true, false })
        {
            SCOPED_TRACE(juce::String(precisionName(d)) + (mono ? " mono" : " stereo"));
            const auto got = noiseOnNewThread(d, mono, 0.0f, 0.0f, 2000);
            for (int i = 0; i < 2000; ++i)
            {
                ASSERT_EQ(got[i].first, want[i]) << i;
                // One number is drawn per frame and shared by both channels. A draw for each
                // channel would put want[1] on the right of the first frame.
                ASSERT_EQ(got[i].second, want[i]) << i;
                ASSERT_LE(std::abs(got[i].first), 0.125f);
            }
            // Another new thread has to repeat the whole sequence, which fails if the generator's
            // state carries over from the run before.
            EXPECT_EQ(noiseOnNewThread(d, mono, 0.0f, 0.0f, 2000), got);   // same every run
        }
}

TEST(WhiteNoise, AddsTheSameNoiseToBothChannels)
{
    const auto want = expectedNoise(200, 0.125);
    const auto got = noiseOnNewThread(false, false, 0.5f, -0.25f, 200);
    for (int i = 0; i < 200; ++i)
    {
        EXPECT_EQ(got[i].first, 0.5f + want[i]) << i;
        EXPECT_EQ(got[i].second, -0.25f + want[i]) << i;
    }
    const auto mono = noiseOnNewThread(true, true, 0.5f, -0.25f, 200);
    // In mono the right output is built from the left input, 0.5, and not from -0.25.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(mono[i].second, 0.5f + want[i]) << i;
}

TEST(WhiteNoise, GainScalesTheNoise)
{
    std::thread t([] {
        auto c = rig::make("white_noise", false);
        rig::prepare(*c);
        // The gain applies at once: the very first sample must already be at full scale. With no
        // source connected, the output is the noise alone.
        rig::change(*c, "fGain", 1.0);
        auto f = c->getProcessFunction(true);
        const auto want = expectedNoise(100, 1.0);
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(rig::step(f, *c)[0], want[i]) << i;
    });
    t.join();
}

// ---------------------------------------------------------------- test circuits

TEST(Test5, NeverLeavesHalfScaleAndLowPassesSmallSignals)
{
    for (bool d : precisions)
        for (bool mono : { true, false })
        {
            SCOPED_TRACE(juce::String(precisionName(d)) + (mono ? " mono" : " stereo"));
            auto c = rig::make("test_5", d);
            rig::prepare(*c, 48000.0);
            rig::source in;
            in.feed(*c, "In0");
            auto f = c->getProcessFunction(mono);
            for (int n = 0; n < 4800; ++n)
            {
                const float x = ((n / 20) % 2) ? 4.0f : -4.0f;   // loud 1.2 kHz square
                in.set(x, mono ? 0.0f : x);
                const float* v = rig::step(f, *c);
                // The limits hold without tolerance, although the input is eight times as large.
                ASSERT_GE(v[0], -0.5f);
                ASSERT_LE(v[0], 0.5f);
                ASSERT_GE(v[1], -0.5f);
                ASSERT_LE(v[1], 0.5f);
            }
            // At 0.1 the signal stays well inside the limits, so only the filter acts, and 4800
            // frames give it a tenth of a second to settle.
            in.set(0.1f, 0.1f);
            for (int n = 0; n < 4800; ++n)
                f();
            EXPECT_NEAR(rig::out(*c).value[0], 0.1f, 1e-4f);   // DC passes the low-pass
            EXPECT_NEAR(rig::out(*c).value[1], 0.1f, 1e-4f);
        }
}

TEST(Test5, StereoCompareClipInsideAndAfterTheLoop)
{
    auto c = rig::make("test_5", false);
    rig::prepare(*c, 48000.0);
    rig::source in;
    in.feed(*c, "In0");
    auto f = c->getProcessFunction(false);
    bool differ = false;
    for (int n = 0; n < 2000; ++n)
    {
        const float x = ((n / 200) % 2) ? 3.0f : -3.0f;
        // Both channels get the same input, so any difference between the outputs must come from
        // how each one is processed.
        in.set(x, x);
        const float* v = rig::step(f, *c);
        // One differing frame is enough; the channels may agree on all the others.
        differ = differ || v[0] != v[1];
    }
    EXPECT_TRUE(differ);   // the loop clip recovers sooner than the clip after the filter
}

TEST(LevelIndicator, ReadsFloorOnSilenceAndFullScaleOnOne)
{
    for (bool d : precisions)
    {
        SCOPED_TRACE(precisionName(d));
        auto c = rig::make("simple_level_indicator", d);
        c->storeParameter("m_fNormalizationDb", 6.0, true);
        rig::prepare(*c, 48000.0);
        rig::source in;
        in.feed(*c, "In");
        // Before any frame has run, the reading is the floor of -128 dB plus the normalization,
        // which is added to it: -128 + 6 = -122.
        EXPECT_NEAR(static_cast<double>(c->getParameter("m_fLevelsLeft")), -128.0 + 6.0, 1e-3);
        EXPECT_NEAR(static_cast<double>(c->getParameter("m_fLevelsRight")), -122.0, 1e-3);

        auto stereo = c->getProcessFunction(false);
        in.set(1.0f, -1.0f);
        for (int n = 0; n < 48000; ++n)
        {
            const float* v = rig::step(stereo, *c);
            ASSERT_EQ(v[0], 1.0f);   // passthrough
            ASSERT_EQ(v[1], -1.0f);
        }
        // After a second at full scale the detector reads 0 dB, plus 6. The right input is -1 and
        // reads the same, so the level follows the magnitude.
        EXPECT_NEAR(static_cast<double>(c->getParameter("m_fLevelsLeft")), 6.0, 0.01);
        EXPECT_NEAR(static_cast<double>(c->getParameter("m_fLevelsRight")), 6.0, 0.01);

        // mono updates only the left level; the right keeps its last value
        const double rightBefore = c->getParameter("m_fLevelsRight");
        auto mono = c->getProcessFunction(true);
        in.set(0.0f, 0.0f);
        for (int n = 0; n < 48000; ++n)
            mono();
        // the float detector's guard quantises its decay, so it stops short of the floor
        EXPECT_LT(static_cast<double>(c->getParameter("m_fLevelsLeft")), -60.0);
        // Exact equality is meant: the mono call must leave the right detector alone, not merely
        // let it decay more slowly.
        EXPECT_EQ(static_cast<double>(c->getParameter("m_fLevelsRight")), rightBefore);

        // No frame runs between this change and the reading, so the normalization takes effect
        // when the level is read: the held 0 dB now shows as -3.
        rig::change(*c, "m_fNormalizationDb", -3.0);
        EXPECT_NEAR(static_cast<double>(c->getParameter("m_fLevelsRight")), -3.0, 0.01);
        EXPECT_EQ(static_cast<double>(c->getParameter("m_fLP")), 100.0);   // other names: the stored value
    }
}
