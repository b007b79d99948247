/*
 * Tests the behaviour circuits share, using probe circuits that count their process calls and
 * record parameter changes. Most tests label input pins, wire an output to them with wire(), set
 * values on the source's port and then call a process function by hand. The wrapper tests also
 * need the sample rate and mode set before prepareOversampling, and fetch the wrapped function
 * after it. No probe has a module behind it, so whatever a test needs from one is set directly on
 * the probe.
 */
#include <gtest/gtest.h>
#include "tests/circuits/probe_circuit.h"
#include "common/circuits/dsp/alignedbuffer.h"
#include <cmath>
#include <memory>

namespace
{
// The null pointers leave the probe without a module. wire() takes float probes only, which is the
// default here.
template <typename T = float>
std::unique_ptr<probe_circuit<T>> makeProbe(const juce::String& type = "probe", int id = 1)
{
    return std::make_unique<probe_circuit<T>>(type, id, juce::ValueTree("circuit"), nullptr, nullptr);
}

// Labels an output and wires it into every circuit, as the module does.
void wire(probe_circuit<float>& source, int outIndex, const juce::String& label,
          std::initializer_list<probe_circuit<float>*> sinks)
{
    // Sets the label directly on the port, then offers that port to each sink. The tests label the
    // sinks' input pins beforehand, since connectInput picks the inputs by label at the moment of
    // the call.
    source.outputs[outIndex].label = label;
    for (auto* s : sinks)
        s->connectInput(&source.outputs[outIndex], label);
}
} // namespace

TEST(CircuitWiring, OneLabelConnectsEveryInputCarryingIt)
{
    auto src = makeProbe(), dst = makeProbe();
    // Two inputs with the same label, so the single connectInput call in wire() has to connect
    // both.
    ASSERT_TRUE(dst->setPinLabel("In0", "net"));
    ASSERT_TRUE(dst->setPinLabel("In1", "net"));
    EXPECT_FALSE(dst->setPinLabel("NoSuchPin", "net"));
    wire(*src, 0, "net", { dst.get() });

    // Set after wiring and read with no process call between: a connected input sees the source's
    // current value, not one copied when it was connected.
    src->outputs[0].set(0.25f, -0.5f);
    EXPECT_EQ(dst->inputs[0].left(), 0.25f);
    EXPECT_EQ(dst->inputs[1].right(), -0.5f);
    // Counts connections, not circuits: one sink wired through two inputs appears twice.
    EXPECT_EQ(src->outputs[0].consumers.size(), 2);
    EXPECT_TRUE(dst->isPinConnected("In0"));
    EXPECT_TRUE(src->isPinConnected("Out"));
    // The second argument chooses the side: true asks about an output, false about an input.
    EXPECT_FALSE(src->isPinOpen(0, true));
    EXPECT_TRUE(src->isPinOpen(1, true));   // "Aux" named, no consumer

    II_circuit* owner = nullptr;
    juce::String pin;
    // The way back from an input: given its index, it reports the circuit that feeds it and the
    // name of that circuit's output pin.
    ASSERT_TRUE(dst->getInputConnection(1, owner, pin));
    EXPECT_EQ(owner, src.get());
    EXPECT_EQ(pin, "Out");
}

TEST(CircuitWiring, OpenAndUnnamedPortsReadSilence)
{
    auto src = makeProbe(), dst = makeProbe();
    // A nonzero level, so that an input connected by mistake would read 1 instead of silence.
    src->outputs[0].set(1.0f, 1.0f);
    wire(*src, 0, "", { dst.get() });      // unnamed ports (empty labels) must not be wired
    for (int i = 0; i < II_circuit::numPins; ++i)
    {
        EXPECT_EQ(dst->inputs[i].left(), 0.0f) << i;
        EXPECT_EQ(dst->inputs[i].right(), 0.0f) << i;
    }
    EXPECT_TRUE(dst->isPinOpen(2, false));    // "Side": named, no source
    EXPECT_FALSE(dst->isPinOpen(5, false));   // no name: the pin does not exist
    EXPECT_FALSE(dst->hasInputPin(""));
    EXPECT_EQ(dst->indexOfInputPin("Side"), 2);
    EXPECT_EQ(dst->indexOfOutputPin("side"), -1);   // exact names
}

TEST(UpstreamWalk, FollowsOnlyTheSelectedInput)
{
    auto in = makeProbe("moduleinput"), a = makeProbe("probe", 2), b = makeProbe("probe", 3), sw = makeProbe("probe", 4);
    a->setPinLabel("In0", "src");
    b->setPinLabel("In0", "src");
    sw->setPinLabel("In0", "fromA");
    sw->setPinLabel("In1", "fromB");
    // The switch has no pin labelled "src", so being offered this port must leave it unconnected.
    wire(*in, 0, "src", { a.get(), b.get(), sw.get() });
    wire(*a, 0, "fromA", { sw.get() });
    wire(*b, 0, "fromB", { sw.get() });

    struct row { int selected; std::vector<II_circuit*> expected; };
    // A selection of -1 follows all inputs, in pin order. Input 2 exists but has no source, and 9
    // leads nowhere either; both must give an empty list rather than fall back to all inputs.
    const row rows[] = { { -1, { a.get(), b.get() } }, { 0, { a.get() } }, { 1, { b.get() } }, { 2, {} }, { 9, {} } };
    for (const auto& r : rows)
    {
        // The flags outlast a walk, so they are cleared before each one, or an earlier row could
        // affect the next.
        for (auto* c : { in.get(), a.get(), b.get(), sw.get() })
            c->visited = false;
        sw->selectedInput = r.selected;
        juce::Array<II_circuit*> list;
        sw->collectUpstream(list);
        EXPECT_EQ(std::vector<II_circuit*>(list.begin(), list.end()), r.expected) << "selected " << r.selected;
    }
}

TEST(UpstreamWalk, ReachingOnlyModuleInputsReturnsTrue)
{
    auto in = makeProbe("moduleinput secondary"), a = makeProbe();
    a->setPinLabel("In0", "n");
    wire(*in, 0, "n", { a.get() });
    juce::Array<II_circuit*> list;
    // The walk reports that it arrived at a module input but neither lists nor marks it. The rig's
    // ordering relies on this, as it adds the module input itself at the very end.
    EXPECT_TRUE(a->collectUpstream(list));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(in->visited);

    auto open = makeProbe();
    // With nothing wired the walk reaches no module input, which tells this empty list apart from
    // the one above.
    EXPECT_FALSE(open->collectUpstream(list));
}

TEST(OutputImpedance, ModuleInputsAnswerAndDigitalCircuitsPassItOn)
{
    auto in = makeProbe("moduleinput fifth"), a = makeProbe();
    // The key is matched without regard to case; the lines below ask for the same value in lower
    // case.
    EXPECT_EQ(static_cast<double>(in->getOutputPinInfo(0, "OUTZ")), 25000.0);
    EXPECT_TRUE(a->getOutputPinInfo(0, "outz").isVoid());   // input 0 open
    a->setPinLabel("In0", "n");
    wire(*in, 0, "n", { a.get() });
    // The probe has no figure of its own and answers with that of the source at its input 0.
    EXPECT_EQ(static_cast<double>(a->getOutputPinInfo(0, "outz")), 25000.0);
    // Lookup by name accepts "out" for "Out" here, whereas indexOfOutputPin wants the exact name.
    EXPECT_EQ(static_cast<double>(a->getOutputPinInfoByName("out", "outz")), 25000.0);
    EXPECT_TRUE(a->getOutputPinInfo(0, "other").isVoid());
}

TEST(OutputImpedance, MetaChangeReachesEachConnectionDownstream)
{
    auto a = makeProbe(), b = makeProbe(), c = makeProbe();
    b->setPinLabel("In0", "n");
    b->setPinLabel("In1", "n");
    c->setPinLabel("In0", "m");
    wire(*a, 0, "n", { b.get() });
    wire(*b, 0, "m", { c.get() });

    a->forwardMetaDownstream("outz");
    EXPECT_EQ(b->changes, juce::StringArray({ "<meta>=outz", "<meta>=outz" }));   // wired twice, told twice
    // the digital base forwards "outz" on, so it travels the whole chain
    EXPECT_EQ(c->changes.size(), 2);
}

namespace
{
struct wrapperCase
{
    bool oversampled;
    int postLpKHz;
    // The rate before any doubling; the test doubles it for the oversampled rows.
    double moduleRate;
    double expectedFc;
};
} // namespace

TEST(OversamplingWrapper, DesignsAtTheCutOffOfItsMode)
{
    // The expected cut-off is the post low-pass setting, or 20 kHz where that is 0, limited to
    // half the module rate. With 30 kHz at 48000 the limit gives 24000; with 0 at 32000 it gives
    // 16000.
    const wrapperCase cases[] = {
        { true, 0, 44100.0, 20000.0 },
        { false, 10, 48000.0, 10000.0 },
        { false, 20, 32000.0, 16000.0 },
        { true, 30, 48000.0, 24000.0 },
        { true, 0, 32000.0, 16000.0 },
    };
    for (const auto& tc : cases)
    {
        auto src = makeProbe(), c = makeProbe();
        c->oversampled = tc.oversampled;
        c->postLowpassKHz = tc.postLpKHz;
        c->setPinLabel("In0", "n");
        wire(*src, 0, "n", { c.get() });
        // Filters are applied only when an input is redirected through them, so the rest of the
        // test would mean nothing without this.
        ASSERT_EQ(c->redirectedCount, 1);
        c->sampleRate = tc.moduleRate * (tc.oversampled ? 2.0 : 1.0);
        c->prepareOversampling();

        iirCascadeFilter<1> reference;
        ellipticLowPassSetup(reference, 6, c->sampleRate, tc.expectedFc, 0.05, 0.0);
        // Compares the responses well below, just below, at and above the cut-off, so a design at
        // the wrong frequency shows without comparing coefficients.
        for (double f : { 100.0, 0.9 * tc.expectedFc, tc.expectedFc, 1.2 * tc.expectedFc })
        {
            // response takes the frequency as a fraction of the sampling rate.
            const double x = f / c->sampleRate;
            EXPECT_NEAR(std::abs(c->upFilterMono.response(x)), std::abs(reference.response(x)), 1e-9)
                << "fc " << tc.expectedFc << " at " << f;
            EXPECT_NEAR(std::abs(c->downFilterStereo.response(x)), std::abs(reference.response(x)), 1e-9);
        }
    }
}

TEST(OversamplingWrapper, ConstantSettlesToItselfThroughTheWrapper)
{
    for (bool oversampled : { true, false })
    {
        auto src = makeProbe(), c = makeProbe();
        c->oversampled = oversampled;
        c->postLowpassKHz = oversampled ? 0 : 10;
        c->setPinLabel("In0", "n");
        wire(*src, 0, "n", { c.get() });
        c->sampleRate = oversampled ? 96000.0 : 48000.0;
        c->prepareOversampling();

        // up and down filter each sit at the bottom of their 0.05 dB ripple at DC
        const float tolerance = 1.0f - std::pow(10.0f, -0.1f / 20.0f) + 1e-4f;
        const auto mono = c->getWrappedProcessFunction(true);
        src->outputs[0].set(0.5f, 0.5f);
        for (int i = 0; i < 4000; ++i)
            mono();
        // The relative tolerance comes to about 0.0116, so a level of 0.5 may be off by about
        // 0.0058.
        EXPECT_NEAR(c->outputs[0].value[0], 0.5f, 0.5f * tolerance) << "oversampled " << oversampled;

        const auto stereo = c->getWrappedProcessFunction(false);
        // Different levels and signs per channel, so swapped or mixed channels cannot pass.
        src->outputs[0].set(0.25f, -0.75f);
        for (int i = 0; i < 4000; ++i)
            stereo();
        EXPECT_NEAR(c->outputs[0].value[0], 0.25f, 0.25f * tolerance);
        EXPECT_NEAR(c->outputs[0].value[1], -0.75f, 0.75f * tolerance);
        // two inner calls per module sample when oversampled
        EXPECT_EQ(c->calls, oversampled ? 16000 : 8000);
    }
}

// A probe fed from a source probe through its In0, prepared oversampled at 96 kHz.
struct oversampledProbe
{
    // The source is kept with the circuit because the circuit's input reads the source's port; it
    // has to live as long as the circuit runs.
    std::unique_ptr<probe_circuit<float>> source, circuit;
};
// Both probes are on the heap, so returning the struct moves only the pointers and the wired ports
// keep their addresses.
oversampledProbe makeOversampledProbe()
{
    oversampledProbe p { makeProbe(), makeProbe() };
    p.circuit->oversampled = true;
    p.circuit->setPinLabel("In0", "n");
    wire(*p.source, 0, "n", { p.circuit.get() });
    p.circuit->sampleRate = 96000.0;
    p.circuit->prepareOversampling();
    return p;
}

TEST(OversamplingWrapper, MonoAndStereoWrappersKeepTheirOwnInnerFunction)
{
    // the module fetches the mono pair and then the stereo pair
    const auto p = makeOversampledProbe();
    auto& c = p.circuit;
    // Both functions are fetched before either runs. If the second fetch replaced an inner
    // function shared by both, the mono call would run the stereo code and monoCalls would stay at
    // 0.
    const auto mono = c->getWrappedProcessFunction(true);
    const auto stereo = c->getWrappedProcessFunction(false);
    mono();
    EXPECT_EQ(c->monoCalls, 2);
    stereo();
    EXPECT_EQ(c->monoCalls, 2);
    EXPECT_EQ(c->calls, 4);
}

TEST(OversamplingWrapper, CircuitWithoutRedirectedInputRunsPlain)
{
    auto c = makeProbe();
    c->oversampled = true;
    c->sampleRate = 96000.0;
    c->prepareOversampling();
    const auto f = c->getWrappedProcessFunction(true);
    f();
    // One call instead of two, although oversampling is switched on.
    EXPECT_EQ(c->calls, 1);
}

// The mono wrapper keeps its filters' histories in its own layout: its samples must still be
// exactly those of the four single-sample cascade passes, through a reset and across a change
// of wrapper (the circuit editor's oversampled switch), where the running histories move along.
TEST(OversamplingWrapper, MonoSamplesAreExactlyThoseOfTheFourCascadePasses)
{
    const auto p = makeOversampledProbe();
    auto &src = p.source, &c = p.circuit;
    // The reference has its own filters with the same design as the probe's. The down filter
    // serves both modes, so its history has to run on when the mode changes.
    iirCascadeFilter<1> up, down;
    ellipticLowPassSetup(up, 6, 96000.0, 20000.0, 0.05, 0.0);
    ellipticLowPassSetup(down, 6, 96000.0, 20000.0, 0.05, 0.0);
    // the probe's inner step copies its input, so the reference's inner call is the identity
    const auto oversampledStep = [&](float x) {
        // Each module sample becomes two at the doubled rate: the sample times two, then a zero.
        // An input of 0.5 goes in as 1.0 and 0.0, which keeps the average level.
        float s0 = 2.0f * x, s1 = 0.0f;
        up.processBlock(1, &s0, 0);
        // This result is dropped, but the pass is needed: it advances the filter's history for the
        // second sample, the one that is returned.
        down.processBlock(1, &s0, 0);
        up.processBlock(1, &s1, 0);
        down.processBlock(1, &s1, 0);
        return s1;
    };
    const auto postStep = [&](float x) {
        down.processBlock(1, &x, 0);
        return x;
    };
    // a chirp with a step in it: every section's history moves
    int n = 0;
    // The counter is captured by reference, so the signal runs on from one phase to the next
    // instead of starting again.
    const auto input = [&n] {
        const double t = n++ / 48000.0;
        return static_cast<float>(0.6 * std::sin(2.0 * juce::MathConstants<double>::pi * (50.0 + 4000.0 * t) * t)
                                  + (n % 700 < 350 ? 0.3 : -0.3));
    };
    const auto play = [&](const char* phase, bool oversampled, int count) {
        c->oversampled = oversampled;
        // Fetched again in each phase, because the mode is taken into account when the function is
        // fetched.
        const auto mono = c->getWrappedProcessFunction(true);
        for (int i = 0; i < count; ++i)
        {
            const float x = input();
            src->outputs[0].set(x, x);
            mono();
            const float expected = oversampled ? oversampledStep(x) : postStep(x);
            // Exact equality, not a tolerance. A failure leaves only this lambda, so the later
            // phases still run.
            ASSERT_EQ(c->outputs[0].value[0], expected) << phase << " sample " << i;
        }
    };
    play("oversampled", true, 2000);
    // The reference must be cleared along with the probe, or the two histories would differ from
    // the next sample on.
    c->resetWrapperState();
    up.clearState();
    down.clearState();
    play("after a reset", true, 2000);
    // There is no reset before this phase or the next, so both pass only if the histories move
    // between the wrappers.
    play("post low-pass", false, 500);
    play("oversampled again", true, 500);
}

TEST(TestSignals, TablePlaysOnceThenZeros)
{
    auto c = makeProbe();
    alignedbuffer<double> table(3);
    table[0] = 1.0; table[1] = 2.0; table[2] = -3.0;
    c->monoProcess = c->getProcessFunction(true);
    c->setTestSignalPin(1);
    // The table is passed by address and scaled by the last argument: 1, 2 and -3 come out as 0.5,
    // 1 and -1.5.
    c->setTestTable(1, &table, 0.5);
    const float expected[] = { 0.5f, 1.0f, -1.5f, 0.0f, 0.0f };
    for (float e : expected)
    {
        c->processWithTestTable();
        EXPECT_EQ(c->outputs[1].value[0], e);
        EXPECT_EQ(c->outputs[1].value[1], e);
    }
    // The circuit's own process function still runs on every step, including the two after the
    // table has ended.
    EXPECT_EQ(c->calls, 5);
}

TEST(TestSignals, SweepRestartsEveryLengthSamplesAndReachesNyquist)
{
    auto c = makeProbe();
    c->monoProcess = c->getProcessFunction(true);
    c->setTestSignalPin(0);
    const int length = 64;
    c->configureTestSweep(0, 0.8, length, 1000.0, 48000.0);
    std::vector<float> out;
    for (int i = 0; i < 3 * length; ++i)
    {
        c->processWithTestSweep();
        out.push_back(c->outputs[0].value[0]);
    }
    EXPECT_EQ(out[0], 0.0f);
    // Exact equality with the first pass: phase and step must both return to their starting
    // values, with no rounding carried over.
    for (int i = 0; i < length; ++i)
    {
        EXPECT_EQ(out[i], out[i + length]) << i;
        EXPECT_EQ(out[i], out[i + 2 * length]) << i;
    }
    // The second sample is one starting step on: 2 pi * 1000 / 48000 is about 0.131 radians, which
    // gives about 0.104 at this amplitude.
    EXPECT_NEAR(out[1], 0.8 * std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 / 48000.0), 1e-6);
    // Three whole passes have been played, so the generator is at the start of a pass and the loop
    // takes it to the last sample.
    auto& t = c->outputs[0].test;
    for (int i = 0; i < length - 1; ++i)
        t.nextSweepSample();
    // after length - 1 samples of the pass the step is a factor short of pi
    EXPECT_NEAR(t.step * t.factor, juce::MathConstants<double>::pi, 1e-9);

    // An amplitude of zero switches the signal off.
    c->configureTestSweep(0, 0.0, length, 1000.0, 48000.0);
    EXPECT_FALSE(t.active);
}

TEST(RealtimeGui, ProgressForwardsEveryNthCallToTheHost)
{
    struct row { int everyN; std::vector<int> forwarded; };
    // With 4, calls 4, 8 and 12 get through. An interval of 0 acts like 1 and forwards every call.
    const row rows[] = { { 4, { 4, 8, 12 } }, { 1, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 } }, { 0, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 } } };
    for (const auto& r : rows)
    {
        auto c = makeProbe();
        juce::Component host;
        c->rtguiHost = &host;
        std::vector<int> seen;
        for (int call = 1; call <= 12; ++call)
        {
            // Zero marks "not forwarded". It cannot be confused with a forwarded value, as the
            // calls count from 1.
            c->rtguiProgress = 0.0;
            c->setRtguiProgress("p", call, r.everyN);
            if (c->rtguiProgress != 0.0)
                seen.push_back(static_cast<int>(c->rtguiProgress));
        }
        EXPECT_EQ(seen, r.forwarded) << "everyN " << r.everyN;
    }
}

TEST(RealtimeGui, PendingTextIsHandedOverOnce)
{
    auto c = makeProbe();
    juce::Component host;
    c->rtguiHost = &host;
    juce::String name, text;
    EXPECT_FALSE(c->takePendingRtguiText(name, text));
    c->setRtguiText("status", "hello");
    ASSERT_TRUE(c->takePendingRtguiText(name, text));
    EXPECT_EQ(name, "status");
    EXPECT_EQ(text, "hello");
    // Taking the text also clears it, so a second request finds nothing.
    EXPECT_FALSE(c->takePendingRtguiText(name, text));
}

TEST(Forwarding, WithoutModuleEveryOperationIsInert)
{
    auto c = makeProbe();
    EXPECT_EQ(c->getViewParent(), nullptr);
    EXPECT_EQ(c->getEngineListener(), nullptr);
    EXPECT_TRUE(c->getEngineValue("chain_mix").isVoid());
    EXPECT_TRUE(c->getModuleValue("MODULE_ENABLE").isVoid());
    EXPECT_FALSE(c->saveModulePresetFile("x"));
    EXPECT_EQ(c->getLock(), nullptr);
    // These calls return nothing to compare; the test passes if each comes back without a module
    // to act on.
    c->setEngineValue("chain_mix", 1.0);
    c->requestModulePrepare();
    c->requestFreeRunning();
    c->setAuditionTarget(true);
    c->sendModuleCommand("a", 1, false, true);
    SUCCEED();
}

TEST(Parameters, ApplyAllSkipsIdentityPropertiesInOrder)
{
    juce::ValueTree tree("circuit");
    tree.setProperty("circuitname", "probe", nullptr);
    tree.setProperty("b", 2, nullptr);
    tree.setProperty("SUID", 7, nullptr);
    tree.setProperty("a", 1, nullptr);
    // The properties of a child tree must not be applied to the circuit, so neither "instname" nor
    // "inner" may show up among the changes.
    tree.appendChild(juce::ValueTree("chicken").setProperty("instname", "g", nullptr).setProperty("inner", 1, nullptr), nullptr);
    probe_circuit<double> c("probe", 7, tree, nullptr, nullptr);
    c.applyAllParameters();
    // The order is that of the tree, "b" before "a", not alphabetical; "circuitname" and "SUID"
    // are left out.
    EXPECT_EQ(c.changes, juce::StringArray({ "b=2", "a=1" }));
    EXPECT_TRUE(c.doublePrecision);
}
