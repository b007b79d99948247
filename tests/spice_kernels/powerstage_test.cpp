#include "tests/support/avx_copies.h"
#include "kerneltesthelpers.h"
#include "tests/support/ci_prerequisite.h"
#include "common/spice/kernels/kernelbodies.h"
#include "common/spice/kernels/kernelforms.h"
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>

namespace
{
auto powerDefinition = [](spicedefinition& d) {
    d.m_kind = SPICE_KIND_POWERSTAGE;
    d.m_hasInA = d.m_hasOutA = true;
    d.m_inputPins.addArray({ "InA", "HT", "HT2", "InA_neg" });
    d.m_outputPins.addArray({ "OutA", "Feedback" });
};

template <typename T>
std::unique_ptr<builtModel<T>> powerStage(int algorithm, bool longChain)
{
    juce::ValueTree state("circuit");
    state.setProperty("iImpedanceAlgorithm", algorithm, nullptr);
    auto c = makeModel<T>("standard_powerstage_01", powerDefinition, state);
    c->sampleRate = 48000.0;
    auto& m = c->m_model;
    // a path with a real pole so that the histories matter
    EXPECT_TRUE(m.m_pathFilters[0].setFromPoleZero(
        48000.0, { { pzComplex(-2.0 * std::numbers::pi * 3000.0, 0.0) }, {} }, { 100.0 }, { pzComplex(1.5, 0.0) }, 0));
    m.m_pathFilters[0].commitDesign(0);
    setSoftCurve(m.m_curveA);
    alut<T, 256> sagged;
    setLine(sagged, 0.5, 0.0);
    mergeSaggedCurve(m.m_curveA, sagged, nullptr);
    c->m_transformer.setup(48000.0, 1.0, 1.0);
    c->setSpeakerInteraction(
        longChain ? "t=eq f=200 q=1 db=6,t=eq f=1000 q=2 db=-4,t=hs f=3000 q=0.7 db=3,t=ls f=100 q=0.7 db=5"
                  : "t=eq f=200 q=1 db=6,t=hs f=3000 q=0.7 db=-4");
    c->m_postLowpass.setLowPass(48000.0, 5000.0, 0.5);
    c->m_transformerGain = (T) 0.5;
    c->m_feedbackGain = (T) 2.0;
    return c;
}

// Every power stage type (the four algorithms, both chains, the three curve variants, mono
// and stereo), each built fresh with its curve variant set; a fatal failure ends the walk.
template <typename T, typename F>
void forEachPowerStageType(F&& body)
{
    for (int alg = 0; alg < 4; ++alg)
        for (bool longChain : { false, true })
            for (int curveMode = 0; curveMode < 3; ++curveMode)
                for (bool mono : { true, false })
                {
                    auto c = powerStage<T>(alg, longChain);
                    c->acOnly = curveMode == POWER_NO_CURVE;
                    c->m_sagActive = curveMode == POWER_SAG_CURVE;
                    body(*c, alg, longChain, curveMode, mono);
                    if (::testing::Test::HasFatalFailure())
                        return;
                }
}

// The dataflow as the placement table states it, on copies of the circuit's objects.
template <typename T>
struct reference
{
    spicepathfilter path;
    alut<T, 256> curve;
    irontransformer<T> transformer;
    genfilter<T> speaker[2][4];
    genfilter<T> post;
    T tg, fg;

    explicit reference(spicecircuit<T>& c)
        : path(c.m_model.m_pathFilters[0]), curve(c.m_model.m_curveA), transformer(c.m_transformer),
          post(c.m_postLowpass), tg(c.m_transformerGain), fg(c.m_feedbackGain)
    {
        for (int b = 0; b < 2; ++b)
            for (int i = 0; i < 4; ++i)
                speaker[b][i] = c.m_speakerFilters[b][i];
    }

    void step(const float* inA, const float* inNeg, float w, bool mono, int alg, bool longChain, int curveMode,
              float out[2], float feedback[2])
    {
        const std::vector<int> F = longChain ? std::vector<int> { 2, 1, 0, 3 } : std::vector<int> { 0, 1 };
        std::vector<int> before, between, after;
        if (alg == 0)
            between = F;
        if (alg == 1)
        {
            before.assign(F.begin(), F.end() - 1);
            between = { F.back() };
        }
        if (alg == 2)
            before = F;
        if (alg == 3)
            after = F;
        T a[2], b[2];
        a[0] = (T) path.process(inA[0], 0);
        if (! mono)
            a[1] = (T) path.process(inA[1], 2);
        b[0] = (T) path.process(inNeg[0], 1);
        if (! mono)
            b[1] = (T) path.process(inNeg[1], 3);
        for (int c = 0; c < (mono ? 1 : 2); ++c)
        {
            for (int k : before)
            {
                a[c] = speaker[c][k].processSample(a[c], 0);
                b[c] = speaker[c][k].processSample(b[c], 1);
            }
            if (curveMode == POWER_CURVE)
            {
                a[c] = curve.evaluate(a[c]);
                b[c] = curve.evaluate(b[c]);
            }
            if (curveMode == POWER_SAG_CURVE)
            {
                a[c] = curve.evaluateBlend(a[c], (T) w);
                b[c] = curve.evaluateBlend(b[c], (T) w);
            }
            T t = transformer.process(b[c] - a[c], c);
            for (int k : between)
                t = speaker[0][k].processSample(t, c);
            const T y = post.processFirstOrder(t, c);
            T o = y;
            for (int k : after)
                o = speaker[0][k].processSample(o, c);
            out[c] = (float) o;
            feedback[c] = (float) (y * tg * fg);
        }
        if (mono)
        {
            out[1] = out[0];
            feedback[1] = feedback[0];
        }
    }
};

template <typename T>
void checkPlacement(double tolerance)
{
    forEachPowerStageType<T>([&](builtModel<T>& c, int alg, bool longChain, int curveMode, bool mono) {
        const auto choice = chooseKernel(readKernelKeys<T>(c, mono));
        ASSERT_EQ(choice.family, kernelFamily::powerStage);
        ASSERT_EQ(choice.algorithm, alg);
        ASSERT_EQ(choice.longChain, longChain);
        ASSERT_EQ(choice.variant, curveMode);
        reference<T> ref(c);
        testInputs in;
        in.wire(c);
        const auto f = c.getProcessFunction(mono);
        const auto what = choice.describe();
        for (int n = 0; n < 300; ++n)
        {
            const float s = 2.0f * (float) std::sin(n * 0.05);
            in.pins[0][0] = s;
            in.pins[0][1] = 0.5f * s;
            in.pins[3][0] = -s;
            in.pins[3][1] = -0.7f * s;
            in.pins[1][0] = 0.3f;   // HT left: not the weight
            in.pins[1][1] = 0.6f;
            f();
            float out[2], feedback[2];
            ref.step(in.pins[0], in.pins[3], in.pins[1][1], mono, alg, longChain, curveMode, out, feedback);
            for (int ch = 0; ch < 2; ++ch)
            {
                ASSERT_NEAR(c.outputs[0].value[ch], out[ch], tolerance) << what << " n " << n << " ch " << ch;
                ASSERT_NEAR(c.outputs[1].value[ch], feedback[ch], tolerance) << what << " n " << n << " ch " << ch;
            }
            if (alg < 3 && std::is_same_v<T, float>)
            {
                ASSERT_EQ(c.outputs[1].value[0],
                          c.outputs[0].value[0] * (float) c.m_transformerGain * (float) c.m_feedbackGain)
                    << what;
            }
        }
        if (alg == 3)
        {
            EXPECT_NE(c.outputs[1].value[0], c.outputs[0].value[0]) << "algorithm 3 filters OutA only";
        }
    });
}

// Bit for bit against the per-side steps, on signals that bring the speaker filters' outputs
// to the denormal floor (flushed to +0 on both sides), to exact zeros and signed zeros, and
// to large values.
struct speakerSignal
{
    const char* name;
    float (*inA)(int n);
    float (*inNeg)(int n);
    bool reachesFloor;   // the filters before the transformer (algorithms 1, 2) flush a tail
};

const speakerSignal speakerSignals[] = {
    { "sine with unequal halves", [](int n) { return 2.0f * (float) std::sin(n * 0.05); },
      [](int n) { return -1.3f * (float) std::sin(n * 0.05 + 0.4); }, false },
    { "impulse decaying through the floor", [](int n) { return n == 0 ? 1.0f : 0.0f; },
      [](int n) { return n == 3 ? -0.5f : 0.0f; }, true },
    { "steps at the floor", [](int n) { return (n % 7 < 3 ? 1.0f : -1.0f) * 2.0e-8f; },
      [](int n) { return (n % 5 < 2 ? -1.0f : 1.0f) * 1.0e-8f; }, false },
    { "signed zeros", [](int n) { return n % 2 == 0 ? 0.0f : -0.0f; }, [](int n) { return n % 3 == 0 ? -0.0f : 0.0f; },
      false },
    { "large steps", [](int n) { return n % 40 < 20 ? 9.0f : -9.0f; },
      [](int n) { return n % 60 < 30 ? -12.0f : 12.0f; }, false },
};

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// Both output pins of two circuits, each channel, the same to the bit; a failure names the
// first that differs.
template <typename C>
::testing::AssertionResult sameOutputs(const C& a, const C& b)
{
    for (int pin = 0; pin < 2; ++pin)
        for (int ch = 0; ch < 2; ++ch)
            if (! sameBits(a.outputs[pin].value[ch], b.outputs[pin].value[ch]))
                return ::testing::AssertionFailure() << "pin " << pin << " ch " << ch << ": "
                                                     << a.outputs[pin].value[ch] << " vs " << b.outputs[pin].value[ch];
    return ::testing::AssertionSuccess();
}
}   // namespace

// Step n of a signal on InA and InA_neg of each wiring, the supply's pin at 0.6.
void feedSignal(const speakerSignal& signal, int n, std::initializer_list<testInputs*> wirings)
{
    for (testInputs* p : wirings)
    {
        p->pins[0][0] = signal.inA(n);
        p->pins[0][1] = 0.5f * signal.inA(n);
        p->pins[3][0] = signal.inNeg(n);
        p->pins[3][1] = -0.7f * signal.inNeg(n);
        p->pins[1][1] = 0.6f;
    }
}

// What a power stage's step writes besides its outputs, the same to the bit in two circuits:
// the transformer's state, the path's histories, the speaker filters' and the post low-pass's.
template <typename C>
::testing::AssertionResult sameStageState(const C& a, const C& b)
{
    const auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    if (! same(a.m_transformer.flux, b.m_transformer.flux)
        || ! same(a.m_transformer.previous, b.m_transformer.previous))
        return ::testing::AssertionFailure() << "the transformer";
    if (! same(a.m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA].activeHistory,
               b.m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA].activeHistory))
        return ::testing::AssertionFailure() << "the path";
    for (int bank = 0; bank < 2; ++bank)
        for (int k = 0; k < 4; ++k)
        {
            const auto& f = a.m_speakerFilters[bank][k];
            const auto& g = b.m_speakerFilters[bank][k];
            if (! same(f.x1, g.x1) || ! same(f.x2, g.x2) || ! same(f.y1, g.y1) || ! same(f.y2, g.y2))
                return ::testing::AssertionFailure() << "bank " << bank << " filter " << k;
        }
    if (! same(a.m_postLowpass.x1, b.m_postLowpass.x1) || ! same(a.m_postLowpass.y1, b.m_postLowpass.y1))
        return ::testing::AssertionFailure() << "the post low-pass";
    return ::testing::AssertionSuccess();
}

TEST(PowerStageKernels, SpeakerFilterPairStepsAreTheSingleStepsBitForBit)
{
    for (const auto& signal : speakerSignals)
    {
        forEachPowerStageType<float>([&](builtModel<float>& c, int alg, bool longChain, int curveMode, bool mono) {
            reference<float> ref(c);
            testInputs in;
            in.wire(c);
            const auto f = c.getProcessFunction(mono);
            const auto what = chooseKernel(readKernelKeys<float>(c, mono)).describe() + " " + signal.name;
            bool flushed = false;
            for (int n = 0; n < 3000; ++n)
            {
                in.pins[0][0] = signal.inA(n);
                in.pins[0][1] = 0.5f * signal.inA(n);
                in.pins[3][0] = signal.inNeg(n);
                in.pins[3][1] = -0.7f * signal.inNeg(n);
                in.pins[1][1] = 0.6f;
                f();
                float out[2], feedback[2];
                ref.step(in.pins[0], in.pins[3], 0.6f, mono, alg, longChain, curveMode, out, feedback);
                for (int ch = 0; ch < 2; ++ch)
                {
                    ASSERT_TRUE(sameBits(c.outputs[0].value[ch], out[ch]))
                        << what << " n " << n << " ch " << ch << ": " << c.outputs[0].value[ch] << " vs " << out[ch];
                    ASSERT_TRUE(sameBits(c.outputs[1].value[ch], feedback[ch])) << what << " n " << n << " ch " << ch;
                }
                for (int bank = 0; bank < 2; ++bank)
                    for (int side = 0; side < 2; ++side)
                        for (int k = 0; k < 4; ++k)
                        {
                            const auto& a = c.m_speakerFilters[bank][k];
                            const auto& b = ref.speaker[bank][k];
                            ASSERT_TRUE(sameBits(a.x1[side], b.x1[side]) && sameBits(a.x2[side], b.x2[side])
                                        && sameBits(a.y1[side], b.y1[side]) && sameBits(a.y2[side], b.y2[side]))
                                << what << " n " << n << " bank " << bank << " filter " << k << " side " << side;
                            flushed = flushed || (a.y1[side] == 0.0f && a.y2[side] != 0.0f);
                        }
            }
            if (signal.reachesFloor && (alg == 1 || alg == 2))
            {
                EXPECT_TRUE(flushed) << what << ": a tail reached the floor";
            }
        });
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// A stage without a loop partner is fetched the form that holds nothing for the loop: against
// the form with the loop on a twin circuit (no partner either, so its loop is not entered),
// bit for bit in every output and every history it writes, on every type and signal.
template <typename T>
void checkFormWithoutTheLoop()
{
    for (const auto& signal : speakerSignals)
    {
        forEachPowerStageType<T>([&](builtModel<T>& c, int alg, bool longChain, int curveMode, bool mono) {
            auto twin = powerStage<T>(alg, longChain);
            twin->acOnly = c.acOnly;
            twin->m_sagActive = c.m_sagActive;
            const auto choice = chooseKernel(readKernelKeys<T>(c, mono));
            ASSERT_EQ(chooseKernel(readKernelKeys<T>(*twin, mono)), choice);
            const auto what = choice.describe() + " " + signal.name;
            testInputs in, twinIn;
            in.wire(c);
            twinIn.wire(*twin);
            const auto without = c.getProcessFunction(mono);
            // the form a stage with a partner is given, run with none
            twin->m_loopPartner = twin.get();
            const auto with = resolveKernel<T>(*twin, choice);
            twin->m_loopPartner = nullptr;
            ASSERT_NE(without.function, with.function) << what;
            for (int n = 0; n < 2000; ++n)
            {
                feedSignal(signal, n, { &in, &twinIn });
                without();
                with();
                ASSERT_TRUE(sameOutputs(c, *twin)) << what << " n " << n;
                ASSERT_TRUE(sameStageState(c, *twin)) << what << " n " << n;
            }
        });
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST(PowerStageKernels, TheFormWithoutTheLoopIsTheFormWithItBitForBitFloat)
{
    checkFormWithoutTheLoop<float>();
}
TEST(PowerStageKernels, TheFormWithoutTheLoopIsTheFormWithItBitForBitDouble)
{
    checkFormWithoutTheLoop<double>();
}

// A partner set after the fetch (the form without the loop fetched) is solved with all the
// same: against the form with the loop on a twin circuit and partner, bit for bit, and unlike
// the same circuit with no partner.
// A phase splitter to solve a power stage's loop with: its two InB paths with a real pole each.
template <typename T>
std::unique_ptr<builtModel<T>> loopSplitter()
{
    auto s = makeModel<T>("splitter", shapeDefinition(SPICE_KIND_TUBE, true, true, false, false, false));
    for (int k : { SPICE_PATH_FILTER_INB_OUTA, SPICE_PATH_FILTER_INB_OUTB })
    {
        auto& f = s->m_model.m_pathFilters[k];
        EXPECT_TRUE(f.setFromPoleZero(48000.0,
                                      { { pzComplex(-2.0 * std::numbers::pi * (2000.0 + 500.0 * k), 0.0) }, {} },
                                      { 100.0 }, { pzComplex(k == SPICE_PATH_FILTER_INB_OUTA ? 0.8 : -0.6, 0.0) }, 0));
        f.commitDesign(0);
    }
    setSoftCurve(s->m_model.m_curveA);
    setSoftCurve(s->m_model.m_curveB, 2.0);
    for (auto& args : s->m_loopArgs)
    {
        args[0] = (T) 0.3;
        args[1] = (T) -0.2;
        args[2] = (T) 0.1;
        args[3] = (T) -0.15;
    }
    return s;
}

TEST(PowerStageKernels, APartnerSetAfterTheFetchIsSolvedWith)
{
    const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    auto splitter = [] { return loopSplitter<float>(); };
    forEachPowerStageType<float>([&](builtModel<float>& c, int alg, bool longChain, int curveMode, bool mono) {
        auto twin = powerStage<float>(alg, longChain), alone = powerStage<float>(alg, longChain);
        for (auto* p : { twin.get(), alone.get() })
        {
            p->acOnly = c.acOnly;
            p->m_sagActive = c.m_sagActive;
        }
        auto partner = splitter(), twinPartner = splitter();
        const auto choice = chooseKernel(readKernelKeys<float>(c, mono));
        const auto what = choice.describe();
        testInputs in[3];
        in[0].wire(c);
        in[1].wire(*twin);
        in[2].wire(*alone);
        const auto fetched = c.getProcessFunction(mono);
        const auto plain = alone->getProcessFunction(mono);
        c.m_loopPartner = partner.get();
        twin->m_loopPartner = twinPartner.get();
        const auto with = resolveKernel<float>(*twin, choice);
        ASSERT_NE(fetched.function, with.function) << what;
        int solved = 0;
        for (int n = 0; n < 400; ++n)
        {
            for (auto& p : in)
            {
                p.pins[0][0] = 2.0f * (float) std::sin(n * 0.05);
                p.pins[0][1] = (float) std::sin(n * 0.03);
                p.pins[3][0] = -1.3f * (float) std::sin(n * 0.05 + 0.4);
                p.pins[3][1] = -0.7f * (float) std::sin(n * 0.03);
                p.pins[1][1] = 0.6f;
            }
            fetched();
            with();
            plain();
            ASSERT_TRUE(sameOutputs(c, *twin)) << what << " n " << n;
            ASSERT_TRUE(sameOutputs(*partner, *twinPartner)) << what << " n " << n << " splitter";
            ASSERT_TRUE(same(partner->m_model.m_pathFilters[SPICE_PATH_FILTER_INB_OUTA].activeHistory,
                             twinPartner->m_model.m_pathFilters[SPICE_PATH_FILTER_INB_OUTA].activeHistory))
                << what << " n " << n;
            solved += c.outputs[0].value[0] != alone->outputs[0].value[0];
        }
        EXPECT_GT(solved, 0) << what << ": the loop changed nothing";
    });
}

// The copy of every member compiled for AVX (taken where the processor has it) against the
// copy without, on twin circuits and partners: bit for bit in every output, the partner's
// and the transformer's state, on every type and signal, the loop solving.
template <typename T>
void checkAvxCopy()
{
    if (! dspCanRunAvx)
    {
        TW_SKIP_UNLESS_CI("this processor cannot run the AVX copy");
    }
    const bool hasAvx = dspHasAvx;
    for (const auto& signal : speakerSignals)
    {
        forEachPowerStageType<T>([&](builtModel<T>& c, int alg, bool longChain, int curveMode, bool mono) {
            auto twin = powerStage<T>(alg, longChain);
            twin->acOnly = c.acOnly;
            twin->m_sagActive = c.m_sagActive;
            auto partner = loopSplitter<T>(), twinPartner = loopSplitter<T>();
            c.m_loopPartner = partner.get();
            twin->m_loopPartner = twinPartner.get();
            const auto choice = chooseKernel(readKernelKeys<T>(c, mono));
            const auto what = choice.describe() + " " + signal.name;
            dspHasAvx = true;
            const auto avx = resolveKernel<T>(c, choice);
            dspHasAvx = false;
            const auto plain = resolveKernel<T>(*twin, choice);
            dspHasAvx = hasAvx;
            ASSERT_NE(avx.function, plain.function) << what;
            testInputs in, twinIn;
            in.wire(c);
            twinIn.wire(*twin);
            for (int n = 0; n < 1000; ++n)
            {
                feedSignal(signal, n, { &in, &twinIn });
                avx();
                plain();
                ASSERT_TRUE(sameOutputs(c, *twin)) << what << " n " << n;
                ASSERT_TRUE(sameOutputs(*partner, *twinPartner)) << what << " n " << n << " splitter";
                ASSERT_TRUE(sameStageState(c, *twin)) << what << " n " << n;
            }
        });
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST(PowerStageKernels, TheAvxCopyGivesTheBitsOfTheCopyWithoutFloat)
{
    checkAvxCopy<float>();
}
TEST(PowerStageKernels, TheAvxCopyGivesTheBitsOfTheCopyWithoutDouble)
{
    checkAvxCopy<double>();
}

// The loop's read of a path's direct gain against directGain itself, value for value, in
// each state a path can be in while the loop runs.
TEST(PowerStageKernels, TheLoopReadsEachPathsDirectGainInEveryState)
{
    const std::vector<pzComplex> onePole { pzComplex(-2.0 * std::numbers::pi * 3000.0, 0.0) };
    const std::vector<pzComplex> twoPoles { pzComplex(-2.0 * std::numbers::pi * 500.0, 0.0),
                                            pzComplex(-2.0 * std::numbers::pi * 9000.0, 0.0) };
    struct state
    {
        const char* name;
        const std::vector<pzComplex>* nextPoles;   // null: the design stays
        double nextGain;
        int rampSamples;
        int calls;   // beyond the transition's end
    };
    const state states[] = {
        { "steady", nullptr, 0.0, 0, 50 },
        { "in a glide", &onePole, 0.25, 400, 500 },
        { "in a crossfade", &twoPoles, -0.8, 400, 44000 },
        { "switched at once", &twoPoles, 3.0, 0, 50 },
    };
    for (const state& st : states)
    {
        spicepathfilter f;
        ASSERT_TRUE(f.setFromPoleZero(48000.0, { onePole, {} }, { 100.0 }, { pzComplex(1.5, 0.0) }, 0));
        f.commitDesign(0);
        if (st.nextPoles != nullptr)
        {
            ASSERT_TRUE(
                f.setFromPoleZero(48000.0, { *st.nextPoles, {} }, { 100.0 }, { pzComplex(st.nextGain, 0.0) }, 0));
            f.commitDesign(st.rampSamples);
        }
        bool sawTransition = false;
        for (int n = 0; n < st.calls; ++n)
        {
            sawTransition = sawTransition || ! f.isSteady();
            ASSERT_EQ(spicekernels::loopGain<double>(f), f.directGain()) << st.name << " call " << n;
            ASSERT_EQ(spicekernels::loopGain<float>(f), (float) f.directGain()) << st.name << " call " << n;
            f.process(std::sin(n * 0.01), 0);
            f.process(0.5, 1);
        }
        EXPECT_EQ(sawTransition, st.rampSamples > 0) << st.name;
        EXPECT_TRUE(f.isSteady()) << st.name;
    }

    // a pole count beyond the storage passes nothing
    spicepathfilter beyond;
    ASSERT_TRUE(beyond.setFromPoleZero(48000.0, { onePole, {} }, { 100.0 }, { pzComplex(1.5, 0.0) }, 0));
    beyond.commitDesign(0);
    beyond.blocks[spicepathfilter::activeBlock].numPoles = spicepathfilter::maxPoles + 1;
    beyond.refreshDispatch();
    EXPECT_EQ(spicekernels::loopGain<float>(beyond), 0.0f);
    EXPECT_EQ(spicekernels::loopGain<double>(beyond), beyond.directGain());
}

// The splitter's two paths revised together against each revised alone, node for node, in
// the pairings of pole counts and states the loop meets (the steps between alike for both).
TEST(PowerStageKernels, BothSplitterPathsReviseAsEachAloneDoes)
{
    const auto realPoles = [](int count, double hz) {
        std::vector<pzComplex> p;
        for (int i = 0; i < count; ++i)
            p.push_back(pzComplex(-2.0 * std::numbers::pi * hz * (1.0 + 0.7 * i), 0.0));
        return p;
    };
    struct pathState
    {
        int poles;
        int nextPoles;     // 0: the design stays
        int rampSamples;   // of the next design
    };
    struct pairing
    {
        const char* name;
        pathState a, b;
        bool shared;   // the two take the shared step at some call
    };
    const pairing pairings[] = {
        { "one pole each", { 1, 0, 0 }, { 1, 0, 0 }, true },
        { "two poles each", { 2, 0, 0 }, { 2, 0, 0 }, true },
        { "three poles each", { 3, 0, 0 }, { 3, 0, 0 }, true },
        { "four poles each", { 4, 0, 0 }, { 4, 0, 0 }, true },
        { "five poles each", { 5, 0, 0 }, { 5, 0, 0 }, true },
        { "six poles each", { 6, 0, 0 }, { 6, 0, 0 }, true },
        { "eight poles each", { 8, 0, 0 }, { 8, 0, 0 }, true },
        { "eleven poles each", { 11, 0, 0 }, { 11, 0, 0 }, true },
        { "one and two poles", { 1, 0, 0 }, { 2, 0, 0 }, false },
        { "three and one", { 3, 0, 0 }, { 1, 0, 0 }, false },
        { "a glide beside a steady path", { 2, 2, 300 }, { 2, 0, 0 }, true },
        { "a steady path beside a crossfade", { 1, 0, 0 }, { 1, 3, 300 }, false },
        { "both switched at once", { 2, 4, 0 }, { 2, 4, 0 }, true },
    };
    for (const pairing& p : pairings)
    {
        spicepathfilter together[2], alone[2];
        const pathState* states[2] = { &p.a, &p.b };
        for (int k = 0; k < 2; ++k)
        {
            spicepathfilter& f = together[k];
            ASSERT_TRUE(f.setFromPoleZero(48000.0, { realPoles(states[k]->poles, 400.0 + 900.0 * k), {} }, { 100.0 },
                                          { pzComplex(1.5 - k, 0.0) }, 0))
                << p.name;
            f.commitDesign(0);
            if (states[k]->nextPoles > 0)
            {
                ASSERT_TRUE(f.setFromPoleZero(48000.0, { realPoles(states[k]->nextPoles, 700.0), {} }, { 100.0 },
                                              { pzComplex(0.6, 0.0) }, 0))
                    << p.name;
                f.commitDesign(states[k]->rampSamples);
            }
            alone[k] = f;
        }
        bool sawTwins = false;
        for (int n = 0; n < 700; ++n)
        {
            sawTwins = sawTwins || spicepathfilter::steadyTwins(together[0], together[1]);
            const double dx = 0.3 * std::sin(n * 0.37) + (n % 5 == 0 ? 1e-3 : 0.0);
            for (int ch = 0; ch < 2; ++ch)
            {
                for (int k = 0; k < 2; ++k)
                {
                    const double x = std::sin(n * 0.05 * (k + 1) + ch);
                    together[k].process(x, ch);
                    alone[k].process(x, ch);
                }
                spicekernels::splitterTwins twins(together[0], together[1]);
                ASSERT_EQ(twins.gainA<double>(), alone[0].directGain()) << p.name << " n " << n;
                ASSERT_EQ(twins.gainB<double>(), alone[1].directGain()) << p.name << " n " << n;
                twins.revise(dx, ch);
                alone[0].reviseLastInput(dx, ch);
                alone[1].reviseLastInput(dx, ch);
                for (int k = 0; k < 2; ++k)
                {
                    ASSERT_EQ(std::memcmp(together[k].activeHistory, alone[k].activeHistory,
                                          sizeof together[k].activeHistory),
                              0)
                        << p.name << " path " << k << " n " << n << " ch " << ch;
                    ASSERT_EQ(std::memcmp(together[k].incomingHistory, alone[k].incomingHistory,
                                          sizeof together[k].incomingHistory),
                              0)
                        << p.name << " path " << k << " n " << n << " ch " << ch;
                }
            }
        }
        EXPECT_EQ(sawTwins, p.shared) << p.name;
    }
}

namespace
{
// A splitter (InA and InB to OutA and OutB) whose InB paths have `polesA` and `polesB` real
// poles and zeros, soft curves (sagged too for the sag member); its kernel for `mono` fetched before the
// paths are designed (the member for paths of any length) or after (the member the designs
// choose).
constexpr double splitterRate = 4800.0;   // a crossfade of 0.9 s then takes 4320 samples

std::vector<pzComplex> realRoots(int count, double hz, double spread)
{
    std::vector<pzComplex> p;
    for (int i = 0; i < count; ++i)
        p.push_back(pzComplex(-2.0 * std::numbers::pi * hz * (1.0 + spread * i), 0.0));
    return p;
}

// as many zeros as poles, so that every section (a first-order one too) weighs its input's past;
// `gain` at atHz (below the zeros each pole lifts the gain above them some threefold)
::testing::AssertionResult designPath(spicepathfilter& f, int poles, double hz, double gain, int rampSamples,
                                      double atHz = 10.0)
{
    if (! f.setFromPoleZero(splitterRate, { realRoots(poles, hz, 0.7), realRoots(poles, 0.3 * hz, 0.4) }, { atHz },
                            { pzComplex(gain, 0.0) }, 0))
        return ::testing::AssertionFailure() << "no design of " << poles << " poles";
    f.commitDesign(rampSamples);
    const int settled = f.inTransition() && ! f.rampFlag ? f.blocks[spicepathfilter::incomingBlock].numPoles
                                                         : f.blocks[spicepathfilter::activeBlock].numPoles;
    if (settled != poles)
        return ::testing::AssertionFailure() << settled << " poles designed for " << poles;
    return ::testing::AssertionSuccess();
}

// Every path's histories of two circuits' fixtures (taken from where a twin step holds them) the
// same, to the bit.
template <class Fixture>
::testing::AssertionResult samePathHistories(Fixture& a, Fixture& b)
{
    for (int p = 0; p < SPICE_PATH_FILTER_COUNT; ++p)
    {
        if (std::memcmp(a.path(p).history(), b.path(p).history(), sizeof a.path(p).activeHistory) != 0)
            return ::testing::AssertionFailure() << "path " << p << " history";
        if (std::memcmp(a.path(p).incomingHistory, b.path(p).incomingHistory, sizeof a.path(p).incomingHistory) != 0)
            return ::testing::AssertionFailure() << "path " << p << " incoming history";
    }
    return ::testing::AssertionSuccess();
}

template <typename T>
struct splitter
{
    std::unique_ptr<builtModel<T>> c;
    testInputs in;
    processFunction step;

    // polesInA: the chains of both InA paths (polesInAB >= 0: the one to OutB's)
    splitter(int polesA, int polesB, bool sag, bool mono, bool fetchFirst, int polesInA = 2, int polesInAB = -1)
        : c(makeModel<T>("splitter", shapeDefinition(SPICE_KIND_TUBE, true, true, false, false, false)))
    {
        in.wire(*c);
        auto& m = c->m_model;
        setSoftCurve(m.m_curveA, 3.0);
        setSoftCurve(m.m_curveB, 2.0);
        if (sag)
        {
            alut<T, 256> saggedA, saggedB;
            setLine(saggedA, 0.5, 0.0);
            setLine(saggedB, 0.7, 0.1);
            mergeSaggedCurve(m.m_curveA, saggedA, nullptr);
            mergeSaggedCurve(m.m_curveB, saggedB, nullptr);
            c->m_sagActive = true;
        }
        if (fetchFirst)
            step = c->getProcessFunction(mono);
        auto* f = m.m_pathFilters;
        EXPECT_TRUE(designPath(f[SPICE_PATH_FILTER_INA_OUTA], polesInA, 30.0, 1.5, 0));
        EXPECT_TRUE(designPath(f[SPICE_PATH_FILTER_INA_OUTB], polesInAB >= 0 ? polesInAB : polesInA, 50.0, -1.2, 0));
        EXPECT_TRUE(designPath(f[SPICE_PATH_FILTER_INB_OUTA], polesA, 40.0, 0.8, 0));
        EXPECT_TRUE(designPath(f[SPICE_PATH_FILTER_INB_OUTB], polesB, 90.0, -0.7, 0));
        if (! fetchFirst)
            step = c->getProcessFunction(mono);
    }
    spicepathfilter& path(int p) { return c->m_model.m_pathFilters[p]; }
    // the splitter tests' phrase at sample n on every input pin, both channels
    void drive(int n)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            in.pins[0][ch] = (float) (0.8 * std::sin(0.05 * n + ch));
            in.pins[1][ch] = (float) (0.6 * std::cos(0.03 * n * (ch + 1)) + (n % 23 == ch ? 0.5 : 0.0));
            in.pins[2][ch] = (float) (0.5 + 0.4 * std::sin(0.01 * n));
        }
    }
    // every path's histories (taken from where a twin step holds them) those of o, to the bit
    ::testing::AssertionResult sameHistoriesAs(splitter& o) { return samePathHistories(*this, o); }
};
}   // namespace

// The splitter's InB paths one section apart (2 and 3 poles, 4 and 5, 6 and 7, either path the
// longer) take a twin step of their own, chosen when the kernel is fetched, which holds them
// side by side: its outputs and every path's histories are those of the member fetched before
// the designs, whose twin step takes two single calls for them, to the last bit, through the
// power stage's loop revise after the steps, a glide, a crossfade to other lengths one section
// apart (the kernel fetched anew, as a published design does) and new coefficients at once;
// the loop's reads of the two paths' gains are their direct gains throughout.
template <typename T>
void checkSplitterPathsOneSectionApart()
{
    enum change
    {
        none,
        glide,
        crossfade,
        atOnce
    };
    const std::pair<change, const char*> changes[] = { { none, "nothing" },
                                                       { glide, "a glide" },
                                                       { crossfade, "a crossfade" },
                                                       { atOnce, "new coefficients at once" } };
    const std::pair<int, int> lengths[] = { { 2, 3 }, { 3, 2 }, { 4, 5 }, { 5, 4 }, { 6, 7 }, { 7, 6 } };
    for (const bool mono : { true, false })
        for (const bool sag : { false, true })
            for (const auto& [polesA, polesB] : lengths)
                for (const auto& [kind, name] : changes)
                {
                    SCOPED_TRACE(testing::Message() << polesA << " and " << polesB << " poles, " << name
                                                    << (mono ? ", mono" : ", stereo") << (sag ? ", sag" : ""));
                    splitter<T> apart(polesA, polesB, sag, mono, false), single(polesA, polesB, sag, mono, true);
                    ASSERT_NE(apart.step.function, single.step.function) << "the designs choose a member of their own";
                    const int channels = mono ? 1 : 2;
                    const int length = kind == crossfade ? 4700 : 700;
                    // the lengths after a crossfade: other ones one section apart
                    const int shift = std::max(polesA, polesB) <= 5 ? 2 : -4;
                    for (int n = 0; n < length; ++n)
                    {
                        if (n == 150 && kind != none)
                            for (splitter<T>* s : { &apart, &single })
                            {
                                const bool moved = kind == crossfade;
                                const int ramp = kind == atOnce ? 0 : 200;
                                ASSERT_TRUE(designPath(s->path(SPICE_PATH_FILTER_INB_OUTA),
                                                       polesA + (moved ? shift : 0), 45.0, 0.9, ramp));
                                ASSERT_TRUE(designPath(s->path(SPICE_PATH_FILTER_INB_OUTB),
                                                       polesB + (moved ? shift : 0), 80.0, -0.6, ramp));
                                if (s == &apart)
                                    s->step = s->c->getProcessFunction(mono);
                            }
                        for (splitter<T>* s : { &apart, &single })
                            s->drive(n);
                        apart.step();
                        single.step();
                        const bool held =
                            apart.path(SPICE_PATH_FILTER_INB_OUTA).steadyPoles == spicepathfilter::heldMarker;
                        if (n == length - 1)
                        {
                            EXPECT_TRUE(held) << "the step of their own holds them once every change has ended";
                        }
                        ASSERT_NE(single.path(SPICE_PATH_FILTER_INB_OUTA).steadyPoles, spicepathfilter::heldMarker)
                            << "the member fetched first takes single calls for these paths";
                        ASSERT_TRUE(sameOutputs(*apart.c, *single.c)) << "n " << n;
                        // the power stage's loop revise, now and then not at all
                        if (n % 4 != 3)
                            for (int ch = 0; ch < channels; ++ch)
                            {
                                const double dx = 0.3 * std::sin(0.37 * n + ch) + (n % 5 == 0 ? 1e-3 : 0.0);
                                spicekernels::splitterTwins twins(apart.path(SPICE_PATH_FILTER_INB_OUTA),
                                                                  apart.path(SPICE_PATH_FILTER_INB_OUTB));
                                ASSERT_EQ(twins.held, held) << "n " << n;
                                for (int k = 0; k < 2; ++k)
                                {
                                    const double gain =
                                        single.path(k == 0 ? SPICE_PATH_FILTER_INB_OUTA : SPICE_PATH_FILTER_INB_OUTB)
                                            .directGain();
                                    ASSERT_EQ(k == 0 ? twins.gainA<double>() : twins.gainB<double>(), gain)
                                        << "path " << k << " n " << n;
                                    ASSERT_EQ(k == 0 ? twins.gainA<float>() : twins.gainB<float>(), (float) gain)
                                        << "path " << k << " n " << n;
                                }
                                twins.revise(dx, ch);
                                single.path(SPICE_PATH_FILTER_INB_OUTA).reviseLastInput(dx, ch);
                                single.path(SPICE_PATH_FILTER_INB_OUTB).reviseLastInput(dx, ch);
                            }
                        // the histories (taken from where the twin step holds them) now and then
                        // and at the end
                        if (n % 97 != 96 && n != length - 1)
                            continue;
                        ASSERT_TRUE(apart.sameHistoriesAs(single)) << "n " << n;
                    }
                    EXPECT_FALSE(apart.path(SPICE_PATH_FILTER_INB_OUTA).inTransition()) << "the change has ended";
                    if (kind == crossfade)
                    {
                        EXPECT_EQ(apart.path(SPICE_PATH_FILTER_INB_OUTB).blocks[spicepathfilter::activeBlock].numPoles,
                                  polesB + shift);
                    }
                }
}

TEST(PowerStageKernels, SplitterPathsOneSectionApartStepAsSingleCallsFloat)
{
    checkSplitterPathsOneSectionApart<float>();
}
TEST(PowerStageKernels, SplitterPathsOneSectionApartStepAsSingleCallsDouble)
{
    checkSplitterPathsOneSectionApart<double>();
}

// A splitter whose paths settle at chains of a member's (InA paths of P poles each and InB paths
// of P and P + 1, P from 1 to 7, and the shipped amps' other chains: 4 poles on every path; InA's
// 2 and 1 with InB's 1 and 2; InA's 5 each with InB's 6 and 7, one section apart) takes a member
// for those chains, chosen when the kernel is fetched: its outputs and every path's histories are
// those of the member fetched before the designs (for chains of any counts) to the last bit,
// through the power stage's loop revise after the steps, a glide, new coefficients at once, a
// crossfade to other such chains (the kernel fetched anew, as a published design does) and one to
// chains the member does not expect (kept: its steps for any other state).
template <typename T>
void checkSplitterMembersForFixedChains()
{
    enum change
    {
        none,
        glide,
        atOnce,
        toFixed,
        toOther
    };
    const std::pair<change, const char*> changes[] = { { none, "nothing" },
                                                       { glide, "a glide" },
                                                       { atOnce, "new coefficients at once" },
                                                       { toFixed, "a crossfade to other fixed chains" },
                                                       { toOther, "a crossfade to chains not fixed" } };
    // InA to OutA, InA to OutB, InB to OutA, InB to OutB
    using chainLengths = std::array<int, 4>;
    struct fixedChains
    {
        chainLengths chains, to;   // to: the other fixed chains a crossfade takes
    };
    const auto poles = [](int p) { return chainLengths { p, p, p, p + 1 }; };
    const fixedChains table[] = {
        { poles(1), poles(3) },
        { poles(2), poles(4) },
        { poles(3), poles(5) },
        { poles(4), poles(6) },
        { poles(5), poles(7) },
        { poles(6), poles(2) },
        { poles(7), poles(3) },
        { { 4, 4, 4, 4 }, { 2, 1, 1, 2 } },
        { { 2, 1, 1, 2 }, { 5, 5, 6, 7 } },
        { { 5, 5, 6, 7 }, { 4, 4, 4, 4 } },
    };
    for (const bool mono : { true, false })
        for (const bool sag : { false, true })
            for (const auto& [chains, to] : table)
                for (const auto& [kind, name] : changes)
                {
                    const auto [inA, inAB, inB, inBB] = chains;
                    SCOPED_TRACE(testing::Message()
                                 << inA << ", " << inAB << ", " << inB << " and " << inBB << " poles, " << name
                                 << (mono ? ", mono" : ", stereo") << (sag ? ", sag" : ""));
                    splitter<T> fixed(inB, inBB, sag, mono, false, inA, inAB),
                        any(inB, inBB, sag, mono, true, inA, inAB);
                    ASSERT_NE(fixed.step.function, any.step.function) << "the designs choose a member of their own";
                    // chains no member expects (the InB paths the other way round, or the one to OutA
                    // longer where they are as long): a member for chains of any counts
                    const int otherA = inB == inBB ? inBB + 1 : inBB, otherB = inB;
                    splitter<T> swapped(otherA, otherB, sag, mono, false, inA, inAB);
                    ASSERT_NE(fixed.step.function, swapped.step.function);
                    const int channels = mono ? 1 : 2;
                    const bool crossfade = kind == toFixed || kind == toOther;
                    const int length = crossfade ? 4700 : 700;
                    for (int n = 0; n < length; ++n)
                    {
                        if (n == 150 && kind != none)
                            for (splitter<T>* s : { &fixed, &any })
                            {
                                const int ramp = kind == atOnce ? 0 : 200;
                                const chainLengths now = kind == toFixed   ? to
                                                         : kind == toOther ? chainLengths { inA, inAB, otherA, otherB }
                                                                           : chains;
                                ASSERT_TRUE(designPath(s->path(SPICE_PATH_FILTER_INA_OUTA), now[0], 35.0, 1.3, ramp));
                                ASSERT_TRUE(designPath(s->path(SPICE_PATH_FILTER_INA_OUTB), now[1], 55.0, -1.1, ramp));
                                ASSERT_TRUE(designPath(s->path(SPICE_PATH_FILTER_INB_OUTA), now[2], 45.0, 0.9, ramp));
                                ASSERT_TRUE(designPath(s->path(SPICE_PATH_FILTER_INB_OUTB), now[3], 80.0, -0.6, ramp));
                                if (s == &fixed && kind == toFixed)
                                    s->step = s->c->getProcessFunction(mono);
                            }
                        for (splitter<T>* s : { &fixed, &any })
                            s->drive(n);
                        fixed.step();
                        any.step();
                        ASSERT_TRUE(sameOutputs(*fixed.c, *any.c)) << "n " << n;
                        // the power stage's loop revise, now and then not at all
                        if (n % 4 != 3)
                            for (int ch = 0; ch < channels; ++ch)
                            {
                                const double dx = 0.3 * std::sin(0.37 * n + ch) + (n % 5 == 0 ? 1e-3 : 0.0);
                                for (splitter<T>* s : { &fixed, &any })
                                {
                                    spicekernels::splitterTwins twins(s->path(SPICE_PATH_FILTER_INB_OUTA),
                                                                      s->path(SPICE_PATH_FILTER_INB_OUTB));
                                    twins.revise(dx, ch);
                                }
                            }
                        if (n % 97 != 96 && n != length - 1)
                            continue;
                        ASSERT_TRUE(fixed.sameHistoriesAs(any)) << "n " << n;
                    }
                    EXPECT_FALSE(fixed.path(SPICE_PATH_FILTER_INB_OUTA).inTransition()) << "the change has ended";
                }
}

TEST(PowerStageKernels, TheSplittersMembersForFixedChainsStepAsTheMemberForAnyFloat)
{
    checkSplitterMembersForFixedChains<float>();
}
TEST(PowerStageKernels, TheSplittersMembersForFixedChainsStepAsTheMemberForAnyDouble)
{
    checkSplitterMembersForFixedChains<double>();
}

namespace
{
// The six paths of a stage of shape IB_A_B_C_D, in the order of fourOutputChains' counts.
constexpr int fourOutputPaths[] = {
    SPICE_PATH_FILTER_INA_OUTA, SPICE_PATH_FILTER_INA_OUTB,  SPICE_PATH_FILTER_INB_OUTA,
    SPICE_PATH_FILTER_INB_OUTB, SPICE_PATH_FILTER_OUTA_OUTC, SPICE_PATH_FILTER_OUTB_OUTD
};

std::array<int, 6> countsOf(const spicekernels::fourOutputChains& e)
{
    return { e.inA, e.inAB, e.inB, e.inBB, e.outC, e.outD };
}

// A stage with InA and InB to OutC and OutD through OutA and OutB (fourOutputs; else InA to OutA
// and OutB alone), soft curves, its paths of the given counts (the first two alone without
// fourOutputs); its kernel for `mono` fetched before the designs (the member for chains of any
// counts) or after (the member the designs choose). Design d moves the paths' corners.
template <typename T>
struct networkStage
{
    std::unique_ptr<builtModel<T>> c;
    testInputs in;
    processFunction step;
    int paths;

    networkStage(const std::array<int, 6>& counts, bool mono, bool fetchFirst, bool fourOutputs = true)
        : c(makeModel<T>("network",
                         shapeDefinition(SPICE_KIND_TUBE, fourOutputs, true, fourOutputs, fourOutputs, false))),
          paths(fourOutputs ? 6 : 2)
    {
        in.wire(*c);
        setSoftCurve(c->m_model.m_curveA, 3.0);
        setSoftCurve(c->m_model.m_curveB, 2.0);
        if (fetchFirst)
            step = c->getProcessFunction(mono);
        EXPECT_TRUE(design(counts, 0, 0));
        if (! fetchFirst)
            step = c->getProcessFunction(mono);
    }
    spicepathfilter& path(int p) { return c->m_model.m_pathFilters[p]; }
    ::testing::AssertionResult design(const std::array<int, 6>& counts, int d, int rampSamples)
    {
        for (int i = 0; i < paths; ++i)
        {
            const double hz = 30.0 + 17.0 * i + 9.0 * d, gain = (i % 2 == 0 ? 1.0 : -1.0) * (0.7 + 0.15 * i);
            if (auto r = designPath(path(fourOutputPaths[i]), counts[(size_t) i], hz, gain, rampSamples); ! r)
                return r << " (path " << i << ")";
        }
        return ::testing::AssertionSuccess();
    }
    // sample n on every input pin, both channels; the last samples of a run of `length` bring a
    // negative zero, an infinity and a NaN where `nonFinite`
    void drive(int n, int length, bool nonFinite)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            in.pins[0][ch] = (float) (0.8 * std::sin(0.05 * n + ch));
            in.pins[1][ch] = (float) (0.6 * std::cos(0.03 * n * (ch + 1)) + (n % 23 == ch ? 0.5 : 0.0));
            in.pins[2][ch] = 0.5f;
        }
        if (! nonFinite)
            return;
        if (n == length - 40 || n == length - 39)
            in.pins[0][0] = in.pins[1][1] = -0.0f;
        if (n == length - 30)
            in.pins[0][1] = std::numeric_limits<float>::infinity();
        if (n == length - 20)
            in.pins[1][0] = std::numeric_limits<float>::quiet_NaN();
    }
    ::testing::AssertionResult sameHistoriesAs(networkStage& o) { return samePathHistories(*this, o); }
};
}   // namespace

// A stage of shape IB_A_B_C_D whose six paths settle at chains the member table lists takes a
// member for them, chosen when the kernel is fetched: its outputs and every path's histories are
// those of the member fetched before the designs (for chains of any counts) to the last bit,
// through a glide, new coefficients at once, a crossfade to counts it does not expect (kept: its
// steps for any other state), a crossfade from such counts back to its own, and a negative zero,
// an infinity and a NaN on the inputs. Chains the table does not list take the member for any.
template <typename T>
void checkFourOutputMembersForFixedChains()
{
    enum change
    {
        none,
        glide,
        atOnce,
        toOther,
        backToFixed,
        nonFinite
    };
    const std::pair<change, const char*> changes[] = { { none, "nothing" },
                                                       { glide, "a glide" },
                                                       { atOnce, "new coefficients at once" },
                                                       { toOther, "a crossfade to counts not fixed" },
                                                       { backToFixed, "a crossfade away and back" },
                                                       { nonFinite, "non-finite inputs" } };
    for (const bool mono : { true, false })
    {
        for (const auto& entry : spicekernels::fixedFourOutputChains)
        {
            const std::array<int, 6> counts = countsOf(entry);
            // the InA paths the other way round, and the output paths a pole longer
            std::array<int, 6> other = counts;
            std::swap(other[0], other[1]);
            other[4] += 1;
            other[5] += 1;
            {
                networkStage<T> unlisted(other, mono, false), any(other, mono, true);
                EXPECT_EQ(unlisted.step.function, any.step.function) << "chains not listed take the member for any";
            }
            for (const auto& [kind, name] : changes)
            {
                SCOPED_TRACE(testing::Message()
                             << counts[0] << "/" << counts[1] << " " << counts[2] << "/" << counts[3] << " "
                             << counts[4] << "/" << counts[5] << " poles, " << name << (mono ? ", mono" : ", stereo"));
                networkStage<T> fixed(counts, mono, false), any(counts, mono, true);
                ASSERT_NE(fixed.step.function, any.step.function) << "the designs choose a member of their own";
                const bool crossfade = kind == toOther || kind == backToFixed;
                const int length = kind == backToFixed ? 9200 : crossfade ? 4700 : 700;
                for (int n = 0; n < length; ++n)
                {
                    for (networkStage<T>* s : { &fixed, &any })
                    {
                        const int ramp = kind == atOnce ? 0 : 200;
                        if (n == 150 && (kind == glide || kind == atOnce))
                        {
                            ASSERT_TRUE(s->design(counts, 1, ramp));
                        }
                        if (n == 150 && crossfade)
                        {
                            ASSERT_TRUE(s->design(other, 2, ramp));
                        }
                        if (n == 4600 && kind == backToFixed)
                        {
                            ASSERT_TRUE(s->design(counts, 3, ramp));
                        }
                        s->drive(n, length, kind == nonFinite);
                    }
                    fixed.step();
                    any.step();
                    ASSERT_TRUE(sameOutputs(*fixed.c, *any.c)) << "n " << n;
                    // the last step held its chains (before the histories are taken back)
                    if (n == length - 1 && kind != toOther)
                        for (const int p : { 0, 2, 4 })
                        {
                            auto& a = fixed.path(fourOutputPaths[p]);
                            EXPECT_TRUE(a.holdsTwin(fixed.path(fourOutputPaths[p + 1]))) << "path " << p;
                        }
                    if (n % 97 != 96 && n != length - 1)
                        continue;
                    ASSERT_TRUE(fixed.sameHistoriesAs(any)) << "n " << n;
                }
            }
        }
    }
}

TEST(PowerStageKernels, TheFourOutputStagesMembersForFixedChainsStepAsTheMemberForAnyFloat)
{
    checkFourOutputMembersForFixedChains<float>();
}
TEST(PowerStageKernels, TheFourOutputStagesMembersForFixedChainsStepAsTheMemberForAnyDouble)
{
    checkFourOutputMembersForFixedChains<double>();
}

// A splitter's steps compiled for AVX (taken where the processor has it) against the steps
// without, on twin splitters: bit for bit in every output and path history, with the InB paths
// one section apart (the twin step) and not, steady and through a glide.
template <typename T>
void checkSplitterAvxCopy()
{
    if (! dspCanRunAvx)
    {
        TW_SKIP_UNLESS_CI("this processor cannot run the AVX copy");
    }
    const bool hasAvx = dspHasAvx;
    const std::pair<int, int> lengths[] = { { 2, 3 }, { 5, 4 }, { 3, 3 }, { 1, 6 } };
    for (const bool mono : { true, false })
        for (const bool sag : { false, true })
            for (const auto& [polesA, polesB] : lengths)
            {
                SCOPED_TRACE(testing::Message() << polesA << " and " << polesB << " poles"
                                                << (mono ? ", mono" : ", stereo") << (sag ? ", sag" : ""));
                dspHasAvx = true;
                splitter<T> avx(polesA, polesB, sag, mono, false);
                dspHasAvx = false;
                splitter<T> plain(polesA, polesB, sag, mono, false);
                dspHasAvx = hasAvx;
                ASSERT_NE(avx.step.function, plain.step.function);
                for (int n = 0; n < 700; ++n)
                {
                    if (n == 150)
                        for (splitter<T>* s : { &avx, &plain })
                        {
                            ASSERT_TRUE(designPath(s->path(SPICE_PATH_FILTER_INB_OUTA), polesA, 45.0, 0.9, 200));
                            ASSERT_TRUE(designPath(s->path(SPICE_PATH_FILTER_INB_OUTB), polesB, 80.0, -0.6, 200));
                        }
                    for (splitter<T>* s : { &avx, &plain })
                        s->drive(n);
                    avx.step();
                    plain.step();
                    ASSERT_TRUE(sameOutputs(*avx.c, *plain.c)) << "n " << n;
                    for (int p = 0; p < SPICE_PATH_FILTER_COUNT; ++p)
                        ASSERT_EQ(std::memcmp(avx.path(p).history(), plain.path(p).history(),
                                              sizeof avx.path(p).activeHistory),
                                  0)
                            << "path " << p << " n " << n;
                }
            }
}

TEST(PowerStageKernels, TheSplittersAvxCopyGivesTheBitsOfTheCopyWithoutFloat)
{
    checkSplitterAvxCopy<float>();
}
TEST(PowerStageKernels, TheSplittersAvxCopyGivesTheBitsOfTheCopyWithoutDouble)
{
    checkSplitterAvxCopy<double>();
}

TEST(PowerStageKernels, PlacementOfTheSpeakerFiltersFloat)
{
    checkPlacement<float>(0.0);
}
TEST(PowerStageKernels, PlacementOfTheSpeakerFiltersDouble)
{
    checkPlacement<double>(1e-9);
}

TEST(PowerStageKernels, EqualHalvesGiveSilenceAndBadAlgorithmsPassThrough)
{
    auto c = powerStage<float>(1, true);
    testInputs in;
    in.wire(*c);
    const auto f = c->getProcessFunction(false);
    for (int n = 0; n < 100; ++n)
    {
        in.pins[0][0] = in.pins[3][0] = (float) std::sin(n * 0.1);
        f();
        EXPECT_EQ(c->outputs[0].value[0], 0.0f);
    }

    for (int alg : { 4, -1 })
    {
        auto p = powerStage<double>(alg, false);
        testInputs pin;
        pin.wire(*p);
        pin.pins[0][0] = 0.5f;
        pin.pins[0][1] = -0.5f;
        runOnce(*p, false);
        EXPECT_EQ(p->outputs[0].value[0], 0.5f);
        EXPECT_EQ(p->outputs[0].value[1], -0.5f);
    }
}

namespace
{
// What a loop in one function is played against its steps on.
struct loopSignal
{
    const char* name;
    float (*at)(int);
    bool finite = true;   // a loop as stable as a real amp's then stays finite
};
const loopSignal loopSignals[] = {
    { "a swept sine", [](int n) { return (float) (1.5 * std::sin(0.0003 * n * n)); } },
    { "large steps", [](int n) { return n % 90 < 45 ? 40.0f : -40.0f; } },
    { "the floor and signed zeros",
      [](int n) { return n % 3 == 0 ? (n % 2 == 0 ? 0.0f : -0.0f) : (n % 7 < 3 ? 3.0e-9f : -2.0e-9f); } },
    // the path filters' sections' sums often under their floor (1e-17 in double), both guarded and not
    { "around the path filters' floor", [](int n) { return (float) (3.0e-17 * std::sin(0.07 * n)); } },
    { "infinities, then NaN",
      [](int n) {
          return n == 700 ? std::numeric_limits<float>::infinity()
                          : (n > 1100 ? std::numeric_limits<float>::quiet_NaN() : 0.4f * (float) std::sin(0.1 * n));
      },
      false },
};
// the blocks' lengths, around the steps' turns
const int loopRuns[] = { 1, 2, 3, 7, 0, 64, 255, 256, 257, 5, 31, 129 };

// Every value two loops' rows keep or give (forEachValue) the same to the bit, where a value is a
// NaN any NaN: its sign and payload follow the order in which the compiler takes a commutative
// operation's operands.
template <typename R>
::testing::AssertionResult sameLoopState(R& one, R& two)
{
    struct span
    {
        const void* at;
        size_t bytes, element;
    };
    std::vector<span> a, b;
    one.forEachValue([&](const void* v, size_t bytes, size_t element) { a.push_back({ v, bytes, element }); });
    two.forEachValue([&](const void* v, size_t bytes, size_t element) { b.push_back({ v, bytes, element }); });
    for (size_t k = 0; k < a.size(); ++k)
    {
        if (std::memcmp(a[k].at, b[k].at, a[k].bytes) == 0)
            continue;
        const size_t step = a[k].element;
        const bool wide = step == sizeof(double);
        for (size_t at = 0; at < a[k].bytes; at += step)
        {
            const char* u = static_cast<const char*>(a[k].at) + at;
            const char* w = static_cast<const char*>(b[k].at) + at;
            if (std::memcmp(u, w, step) == 0)
                continue;
            double du, dw;
            if (wide)
            {
                std::memcpy(&du, u, step);
                std::memcpy(&dw, w, step);
            }
            else
            {
                float fu, fw;
                std::memcpy(&fu, u, step);
                std::memcpy(&fw, w, step);
                du = fu;
                dw = fw;
            }
            if (! (std::isnan(du) && std::isnan(dw)))
                return ::testing::AssertionFailure() << "value " << k << " at " << at << ": " << du << " vs " << dw;
        }
    }
    return ::testing::AssertionSuccess();
}

// A power stage's values that its step keeps or gives, for forEachValue.
template <typename T, typename S>
void powerStageValues(builtModel<T>& p, S&& span)
{
    span(p.outputs[0].value);
    span(p.outputs[1].value);
    span(p.m_transformer.flux);
    span(p.m_transformer.previous);
    span(p.m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA].activeHistory, sizeof(double));
    for (auto& bank : p.m_speakerFilters)
        for (auto& g : bank)
            for (auto* v : { &g.x1, &g.x2, &g.y1, &g.y2 })
                span(*v);
    span(p.m_postLowpass.x1);
    span(p.m_postLowpass.y1);
    span(p.m_loopSlope);
}
}   // namespace

namespace
{
// f(address, bytes, element size) as a span of a value: floats, T or (the paths' histories) doubles
template <typename F>
auto valueSpan(F& f)
{
    return [&f](auto& a, size_t element = sizeof(std::remove_all_extents_t<std::remove_reference_t<decltype(a)>>)) {
        f(&a, sizeof a, element);
    };
}

// a stage fixture's values for span: its circuit's two outputs and every path's histories
template <class Stage, class Span>
void stageValues(Stage& t, const Span& span)
{
    span(t.c->outputs[0].value);
    span(t.c->outputs[1].value);
    for (int k = 0; k < SPICE_PATH_FILTER_COUNT; ++k)
    {
        t.path(k).history();
        span(t.path(k).activeHistory, sizeof(double));
    }
}

// the circuit's one function for the module's mono loop of these rows (none where it has no form)
template <typename C>
fedLoopFunction fedLoopOf(C& circuit, std::initializer_list<processFunction> rows)
{
    return circuit.getFedLoop(rows.begin(), (int) rows.size());
}

// a fed loop as the module runs it without a form in one function: each sample fed, the rows
// called in turn, the last row's output read back into its place
void rowsPerSample(circuitOutputPort& feed, const processFunction* rows, int rowCount, const float* out, float* x,
                   int count)
{
    for (int i = 0; i < count; ++i)
    {
        feed.set(x[i], x[i]);
        for (int k = 0; k < rowCount; ++k)
            rows[k]();
        x[i] = out[0];
    }
}

// A loop's first row of any circuit: the supply pair a power stage reads its sag from (and a
// four-output stage its InB), both moving every sample and with the value it watches (so that the
// rows after read this sample's, and it reads what they left a sample before). It folds what it
// watches (and watchedToo, where set) into seen each sample (a NaN as any NaN), so that a check
// after a run covers every sample's values, not only the last one's.
struct leadRow
{
    float out[2] { 0.6f, 0.5f };
    const float* watched = nullptr;
    const float* watchedToo = nullptr;
    std::uint32_t seen = 0;
    int n = 0;
    void fold(const float* v)
    {
        if (v != nullptr)
            seen = (seen ^ std::bit_cast<std::uint32_t>(std::isnan(*v) ? std::numeric_limits<float>::quiet_NaN() : *v))
                   * 16777619u;
    }
    static void step(void* self)
    {
        auto& r = *static_cast<leadRow*>(self);
        r.fold(r.watched);
        r.fold(r.watchedToo);
        const float w = std::isfinite(*r.watched) ? std::clamp(*r.watched, -1.0f, 1.0f) : 0.0f;
        r.out[0] = (float) (0.4 * std::sin(0.029 * r.n) + 0.1 * w);
        r.out[1] = (float) (0.5 + 0.3 * std::sin(0.013 * r.n++) + 0.05 * w);
    }
};

// A module's loop feeder as a loop's first row in the lead row's place: it sets the pair the lead
// row sets (without watching anything), from the stretch refeed makes for each run.
struct stretchFeeder
{
    loopFeeder feeder;
    circuitOutputPort pin;
    std::vector<float> fedL, fedR;
    processFunction row()
    {
        feeder.port = &pin;
        return { &feeder, &loopFeeder::feed };
    }
    void refeed(int n, int count)
    {
        fedL.resize((size_t) count);
        fedR.resize((size_t) count);
        for (int i = 0; i < count; ++i)
        {
            fedL[(size_t) i] = (float) (0.4 * std::sin(0.029 * (n + i)));
            fedR[(size_t) i] = (float) (0.5 + 0.3 * std::sin(0.013 * (n + i)));
        }
        feeder.l = fedL.data();
        feeder.r = fedR.data();
        feeder.at = 0;
    }
};

// A splitter and the power stage that solves its loop over it, wired as a module's loop wires
// them: the splitter's InA from the loop's feed, its InB from the stage's Feedback, the stage's
// two drives from the splitter's outputs, the loop's output the stage's; or else the drives the
// other way round (the loop's side A then the splitter's OutB), the splitter's InB from a steady
// pair of its own, or the loop's output the splitter's OutA. Both steps the
// AVX copies, the stage's the form with the loop. The stage solves its loop over that splitter,
// over another one (with sag) that does not run, or over none (its partner cleared after the fetch).
// With a lead, the loop has a first row ahead of the two (leadRow, watching the splitter's OutA),
// whose pair the stage reads its sag from (sag: the stage's sag curve).
enum class loopOver
{
    theSplitter,
    another,
    none
};

enum class loopWiring
{
    asAModule,
    drivesSwapped,
    feedbackElsewhere,
    splitterCaptured
};

template <typename T>
struct splitterAndStage
{
    splitter<T> s, other;
    std::unique_ptr<builtModel<T>> p = powerStage<T>(2, false);
    testInputs supply;
    circuitOutputPort feed, elsewhere;
    leadRow lead;
    processFunction rows[3];
    int rowCount;
    const float* captured;   // the loop's output

    // polesInA, polesInAB: the chains of the InA paths to OutA and OutB (with the chains of a
    // member for fixed chains the splitter takes that member)
    splitterAndStage(int polesA, int polesB, loopOver partner, int polesInA, int polesInAB,
                     loopWiring wiring = loopWiring::asAModule, bool led = false, bool sag = false)
        : s(polesA, polesB, false, true, false, polesInA, polesInAB),
          other(polesA, polesB, true, true, false, polesInA, polesInAB), rowCount(led ? 3 : 2)
    {
        other.c->m_loopWeight = (T) 0.4;   // what its step (the member with sag) left
        for (auto* t : { &s, &other })
        {
            EXPECT_TRUE(designPath(t->path(SPICE_PATH_FILTER_INA_OUTA), polesInA, 30.0, 1.5, 0, feedbackAtHz));
            EXPECT_TRUE(designPath(t->path(SPICE_PATH_FILTER_INA_OUTB), polesInAB, 50.0, -1.2, 0, feedbackAtHz));
            EXPECT_TRUE(designFeedbackPaths(*t, polesA, polesB, 40.0, 90.0, 0));
        }
        s.c->inputs[0].value = feed.value;
        elsewhere.set(0.05f, 0.05f);
        s.c->inputs[1].value = (wiring == loopWiring::feedbackElsewhere ? elsewhere : p->outputs[1]).value;
        supply.wire(*p);
        supply.pins[1][1] = 0.6f;
        if (sag)
            p->m_sagActive = true;
        lead.watched = s.c->outputs[0].value;
        lead.watchedToo = s.c->outputs[1].value;
        if (led)
            p->inputs[1].value = lead.out;
        const bool swapped = wiring == loopWiring::drivesSwapped;
        p->inputs[0].value = s.c->outputs[swapped ? 1 : 0].value;
        p->inputs[3].value = s.c->outputs[swapped ? 0 : 1].value;
        p->m_loopSideA = swapped ? 1 : 0;
        captured = (wiring == loopWiring::splitterCaptured ? s.c->outputs[0] : p->outputs[0]).value;
        // the form with the loop fetched, the partner cleared after for none
        p->m_loopPartner = partner == loopOver::another ? other.c.get() : s.c.get();
        const int at = led ? 1 : 0;
        rows[0] = { &lead, &leadRow::step };
        rows[at] = s.step;
        rows[at + 1] = resolveKernel<T>(*p, chooseKernel(readKernelKeys<T>(*p, true)));
        if (partner == loopOver::none)
            p->m_loopPartner = nullptr;
    }
    // The InB paths as a real amp's loop has them: their gain where it is highest (above their
    // corners, where the chains turn the phase most) well under the stage's, so that the loop
    // stays stable; from the splitter's own gains (set below the zeros) a chain of n poles lifts
    // the loop's gain some 3^n times and the loop runs off to NaN within a few dozen samples.
    static ::testing::AssertionResult designFeedbackPaths(splitter<T>& t, int polesA, int polesB, double hzA,
                                                          double hzB, int ramp)
    {
        if (auto r = designPath(t.path(SPICE_PATH_FILTER_INB_OUTA), polesA, hzA, 0.3, ramp, feedbackAtHz); ! r)
            return r;
        return designPath(t.path(SPICE_PATH_FILTER_INB_OUTB), polesB, hzB, -0.25, ramp, feedbackAtHz);
    }
    static constexpr double feedbackAtHz = 1500.0;
    // every value the two steps keep or give: the stage's outputs, transformer, path, speaker
    // filters and post low-pass, the splitter's outputs and paths, in the order a sample reads them,
    // and the weight the splitter leaves the stage, the first row's values and the feeder's place
    template <typename F>
    void forEachValue(F&& f)
    {
        const auto span = valueSpan(f);
        powerStageValues(*p, span);
        for (auto* t : { &s, &other })
            stageValues(*t, span);
        span(s.c->m_loopWeight);
        span(lead.out);
        span(lead.n);
        span(fed.pin.value);
        span(fed.feeder.at);
    }
    // the loop as the module runs it without the pair's form
    void perSample(float* x, int count) { rowsPerSample(feed, rows, rowCount, captured, x, count); }
    // the first row a module's loop feeder instead (refeed: the stretch of each run)
    stretchFeeder fed;
    void feedFromStretch()
    {
        p->inputs[1].value = fed.pin.value;
        rows[0] = fed.row();
    }
    void refeed(int n, int count) { fed.refeed(n, count); }
};
}   // namespace

// The loop of a splitter and its power stage in one function against the two steps called in
// turn a sample at a time: bit for bit in the stream, every output and every state (the
// splitter's outputs every sample, where a first row watches them), over runs
// of every length around the steps' turns, through glides of the paths (the stage's deferred
// revise then takes its slow path) and new coefficients at once (the speaker filters' with
// them), the InA and the InB paths each changed while the others stay held, and to chains other
// than the splitter's member expects, the loop's gains changed between runs, on signals that
// reach the curves' ends, the floor, signed zeros, infinities and NaN, the speaker filters' last
// inputs off the outputs of the ones before them at a run's start; the InB paths one section
// apart (the splitter's twin step of its own) and not; the stage solving its loop over that
// splitter (wired as a module wires them, its drives swapped, its Feedback not the splitter's
// InB or the splitter's output captured), over another (the function then calls the rows) or over none. Any other pair
// of steps has no such form. The same for the pairs the shipped amps play behind a first row: the
// member for any chains apart and the one for the Dorid Lead's chains (the first row through its
// pointer, and a module's loop feeder there, its body inline), and those for chains of 3 and 4 poles before a stage
// with the sag curve (the first row's body inline, the form a supply takes).
template <typename T>
void checkLoopWithItsSplitter()
{
    if (! dspCanRunAvx)
    {
        TW_SKIP_UNLESS_CI("this processor cannot run the AVX copy");
    }
    const avxTaken avx;
    using chainLengths = std::array<int, 4>;
    struct loopShape
    {
        const char* name;
        bool led, leadInline, sag;
        // InA to OutA, InA to OutB, InB to OutA, InB to OutB
        std::vector<chainLengths> lengths;
        bool feeder = false;   // the first row a module's loop feeder
    };
    const loopShape shapes[] = {
        // the members for any chains, not apart ({ 2, 2, 2, 2 }, { 2, 2, 3, 4 }) and apart
        // ({ 3, 3, 2, 3 }), those for InA's chains of 2, 3, 4, 5 and 7 poles, and the ACM 900's
        // and the LH1000's
        { "two rows",
          false,
          false,
          false,
          { { 2, 2, 2, 2 },
            { 2, 2, 3, 4 },
            { 3, 3, 2, 3 },
            { 2, 2, 2, 3 },
            { 3, 3, 3, 4 },
            { 4, 4, 4, 5 },
            { 5, 5, 5, 6 },
            { 7, 7, 7, 8 },
            { 4, 4, 4, 4 },
            { 2, 1, 1, 2 } } },
        // the member for any chains apart and the Dorid Lead's
        { "behind a first row through its pointer", true, false, false, { { 3, 3, 2, 3 }, { 5, 5, 6, 7 } } },
        { "behind a first row inline, the stage with sag", true, true, true, { { 3, 3, 3, 4 }, { 4, 4, 4, 5 } } },
        { "behind a loop feeder", true, false, false, { { 3, 3, 2, 3 }, { 5, 5, 6, 7 } }, true },
    };
    // the InA paths' new designs before a block (its chains' poles beyond InA's, a ramp's
    // samples): in a glide while the InB paths are held, at once (new numbers), and of chains
    // other than the member expects and back
    struct inADesign
    {
        int block, poles, ramp;
    };
    const inADesign inANewDesigns[] = { { 9, 0, 100 }, { 12, 0, 0 }, { 18, 1, 0 }, { 21, 0, 0 } };
    // the stage's path's chains: from the start (0: the stage's own pole), through the glide and
    // at once; the shipped amps' chains of 3, 4 and 7 poles and from each to another
    struct pathChains
    {
        int first, glide, atOnce;
    };
    const pathChains pathPoles[] = { { 0, 2, 2 }, { 4, 4, 3 }, { 7, 7, 6 }, { 3, 3, 4 } };
    const auto designStagePath = [](builtModel<T>& stage, int poles, int ramp) {
        auto& path = stage.m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA];
        const bool made =
            path.setFromPoleZero(48000.0, { realRoots(poles, 2000.0, 0.5), {} }, { 100.0 }, { pzComplex(1.2, 0.0) }, 0);
        path.commitDesign(ramp);
        return made;
    };
    struct partnerCase
    {
        loopOver partner;
        loopWiring wiring;
        const char* over;
    };
    const partnerCase partners[] = {
        { loopOver::theSplitter, loopWiring::asAModule, "over the splitter" },
        { loopOver::theSplitter, loopWiring::drivesSwapped, "over the splitter, its drives swapped" },
        { loopOver::theSplitter, loopWiring::feedbackElsewhere, "over the splitter, its InB not the Feedback" },
        { loopOver::theSplitter, loopWiring::splitterCaptured, "over the splitter, the splitter's output captured" },
        { loopOver::another, loopWiring::asAModule, "over another splitter" },
        { loopOver::none, loopWiring::asAModule, "with no partner" }
    };
    for (const auto& [shapeName, led, leadInline, sag, lengths, feeder] : shapes)
        for (const auto& [partner, wiring, over] : partners)
        {
            int solved = 0;   // samples after which the loop took a secant step
            for (const auto& [polesInA, polesInAB, polesA, polesB] : lengths)
                for (const auto& chains : pathPoles)
                    for (const auto& sig : loopSignals)
                    {
                        SCOPED_TRACE(testing::Message()
                                     << shapeName << ", " << polesInA << ", " << polesInAB << ", " << polesA << " and "
                                     << polesB << " poles, " << sig.name << ", " << over << ", the stage's path of "
                                     << chains.first << ", " << chains.glide << " and " << chains.atOnce);
                        splitterAndStage<T> one(polesA, polesB, partner, polesInA, polesInAB, wiring, led, sag),
                            two(polesA, polesB, partner, polesInA, polesInAB, wiring, led, sag);
                        if (chains.first > 0)
                        {
                            for (splitterAndStage<T>* r : { &one, &two })
                                ASSERT_TRUE(designStagePath(*r->p, chains.first, 0));
                        }
                        if (feeder)
                            for (splitterAndStage<T>* r : { &one, &two })
                                r->feedFromStretch();
                        const fedLoopFunction loop =
                            leadInline ? spicekernels::fedLeadPairLoopAfter<T, &leadRow::step>(one.rows[1].function,
                                                                                               one.rows[2].function)
                            : led      ? fedLoopOf(*one.p, { one.rows[0], one.rows[1], one.rows[2] })
                                       : fedLoopOf(*one.p, { one.rows[0], one.rows[1] });
                        ASSERT_NE(loop, nullptr);
                        if (feeder && std::is_same_v<T, float>)
                        {
                            EXPECT_NE(loop,
                                      spicekernels::fedLeadPairLoop<T>(one.rows[1].function, one.rows[2].function))
                                << "the feeder's body not inline";
                        }
                        if (led)
                        {
                            ASSERT_EQ(fedLoopOf(*two.p, { two.rows[0], two.rows[2], two.rows[1] }), nullptr)
                                << "the last two rows the other way round";
                            ASSERT_EQ(fedLoopOf(*two.p, { two.rows[1], two.rows[0], two.rows[2] }), nullptr)
                                << "the splitter's row first";
                        }
                        else
                        {
                            ASSERT_EQ(fedLoopOf(*two.p, { two.rows[1], two.rows[0] }), nullptr)
                                << "the rows the other way round";
                            ASSERT_EQ(fedLoopOf(*two.p, { two.rows[0], two.rows[0] }), nullptr)
                                << "another circuit's row second";
                        }
                        std::vector<float> x(300), y(300);
                        int n = 0;
                        for (int block = 0; block < 24; ++block)
                        {
                            for (const auto& [at, poles, ramp] : inANewDesigns)
                                if (block == at)
                                    for (splitterAndStage<T>* r : { &one, &two })
                                    {
                                        ASSERT_TRUE(designPath(r->s.path(SPICE_PATH_FILTER_INA_OUTA), polesInA + poles,
                                                               35.0, 1.1, ramp, r->feedbackAtHz));
                                        ASSERT_TRUE(designPath(r->s.path(SPICE_PATH_FILTER_INA_OUTB), polesInAB + poles,
                                                               55.0, -0.9, ramp, r->feedbackAtHz));
                                    }
                            if (block == 10 || block == 20)
                                for (splitterAndStage<T>* r : { &one, &two })
                                {
                                    // the loop's gains new between runs (the fused loop reads them once a run)
                                    r->p->m_transformerGain *= (T) 1.3;
                                    r->p->m_feedbackGain *= (T) 0.8;
                                    r->p->m_postLowpass.fb0 *= (T) 0.9;
                                }
                            if (block == 6 || block == 15)
                                for (splitterAndStage<T>* r : { &one, &two })
                                {
                                    const int ramp = block == 6 ? 150 : 0;
                                    ASSERT_TRUE(splitterAndStage<T>::designFeedbackPaths(r->s, polesA, polesB, 45.0,
                                                                                         80.0, ramp));
                                    ASSERT_TRUE(
                                        designStagePath(*r->p, block == 6 ? chains.glide : chains.atOnce, ramp));
                                    // the speaker filters' coefficients new too (the fused form reads them every step)
                                    r->p->setSpeakerInteraction(block == 6
                                                                    ? "t=eq f=300 q=0.8 db=4,t=hs f=2500 q=0.7 db=-6"
                                                                    : "t=eq f=150 q=1.5 db=-3,t=ls f=400 q=0.7 db=5");
                                }
                            // the splitter's curve B a table of one knot for two blocks (read with no
                            // segment), then its own again
                            if (block == 3 || block == 5)
                                for (splitterAndStage<T>* r : { &one, &two })
                                {
                                    auto& curve = r->s.c->m_model.m_curveB;
                                    if (block == 5)
                                    {
                                        setSoftCurve(curve, 2.0);
                                        continue;
                                    }
                                    curve.clear();
                                    curve.addPoint(0.0, 0.25);
                                    curve.buildSpline(0, 0.0f);
                                    ASSERT_LT(curve.getKnotCount(), 2);
                                }
                            const int count = loopRuns[block % std::size(loopRuns)];
                            for (int i = 0; i < count; ++i)
                                x[(size_t) i] = y[(size_t) i] = sig.at(n + i);
                            // a weight as a member with sag would leave it before each run: the
                            // splitter's steps leave theirs
                            for (splitterAndStage<T>* r : { &one, &two })
                                r->s.c->m_loopWeight = (T) 0.3;
                            // in two runs: the state's check below gives the paths' histories back, so
                            // the second run is the one that starts with them held as the first left them
                            const int split = std::min(count, block % 4 + 1);
                            if (feeder)
                                for (splitterAndStage<T>* r : { &one, &two })
                                    r->refeed(n, count);
                            loop(x.data(), nullptr, split, one.feed, one.captured, one.rows);
                            two.perSample(y.data(), split);
                            if (count > split)
                                one.s.c->m_loopWeight = (T) 0.3;
                            if (block == 3 || block == 17)
                                for (splitterAndStage<T>* r : { &one, &two })
                                    // the speaker filters' last inputs off the last outputs of the ones
                                    // before them, as no step leaves them, ahead of a run that starts held
                                    for (int k = 1; k < 4; ++k)
                                    {
                                        auto& f = r->p->m_speakerFilters[0][k];
                                        f.x1[block == 3 ? 0 : 1] += (T) 0.125;
                                        f.x2[block == 3 ? 1 : 0] -= (T) 0.0625;
                                    }
                            loop(x.data() + split, nullptr, count - split, one.feed, one.captured, one.rows);
                            two.perSample(y.data() + split, count - split);
                            for (int i = 0; i < count; ++i)
                            {
                                ASSERT_TRUE(sameBits(x[(size_t) i], y[(size_t) i])
                                            || (std::isnan(x[(size_t) i]) && std::isnan(y[(size_t) i])))
                                    << "sample " << n + i;
                                // a NaN against a NaN compares nothing
                                if (sig.finite)
                                    ASSERT_TRUE(std::isfinite(x[(size_t) i])) << "sample " << n + i << " not finite";
                                solved += one.p->m_loopSlope != 0;
                            }
                            n += count;
                            ASSERT_TRUE(sameLoopState(one, two)) << "n " << n;
                            ASSERT_EQ(one.lead.seen, two.lead.seen) << "the splitter's outputs before n " << n;
                            for (int ch = 0; ch < 2; ++ch)
                                ASSERT_TRUE(sameBits(one.feed.value[ch], two.feed.value[ch]))
                                    << "the feed as the run left it, n " << n << " ch " << ch;
                        }
                    }
            if (partner != loopOver::none)
            {
                EXPECT_GT(solved, 0) << over << ": the loop never solved";
            }
        }
}

TEST(PowerStageKernels, TheLoopWithItsSplitterInOneFunctionIsTheTwoStepsBitForBitFloat)
{
    checkLoopWithItsSplitter<float>();
}
TEST(PowerStageKernels, TheLoopWithItsSplitterInOneFunctionIsTheTwoStepsBitForBitDouble)
{
    checkLoopWithItsSplitter<double>();
}

namespace
{
// A loop of three rows as a module wires them: a lead row, a stage with its InA from the loop's
// feed (and, with four outputs, its InB from the lead row: the power stage's Feedback there turns
// the fixture's loop into an oscillator that ends in NaN within a few samples), and a power stage
// (algorithm 2, no loop partner, a path of pathPoles poles; sag curve where asked) driven from the
// stage's two outputs and sagged by the lead row; every step the AVX copy. counts: the stage's
// chains (its member for them where listed).
template <typename T>
struct stageAndPowerStage
{
    networkStage<T> s;
    std::unique_ptr<builtModel<T>> p = powerStage<T>(2, false);
    leadRow lead;
    testInputs pins;
    circuitOutputPort feed;
    processFunction rows[3];

    stageAndPowerStage(const std::array<int, 6>& counts, bool fourOutputs, bool sag, int pathPoles)
        : s(counts, true, false, fourOutputs)
    {
        p->m_sagActive = sag;
        EXPECT_TRUE(designPowerPath(pathPoles, 1.5, 0));
        s.c->inputs[0].value = feed.value;
        if (fourOutputs)
            s.c->inputs[1].value = lead.out;
        pins.wire(*p);
        p->inputs[0].value = s.c->outputs[0].value;
        p->inputs[1].value = lead.out;
        lead.watched = s.c->outputs[0].value;
        p->inputs[3].value = s.c->outputs[1].value;
        rows[0] = { &lead, &leadRow::step };
        rows[1] = s.step;
        rows[2] = resolveKernel<T>(*p, chooseKernel(readKernelKeys<T>(*p, true)));
    }
    // the first row a module's loop feeder instead (refeed: the stretch of each run)
    stretchFeeder fed;
    void feedFromStretch()
    {
        for (auto* in : { &s.c->inputs[1], &p->inputs[1] })
            if (in->value == lead.out)
                in->value = fed.pin.value;
        rows[0] = fed.row();
    }
    void refeed(int n, int count) { fed.refeed(n, count); }
    // what the power stage reads its sag from
    float* leadPair() { return rows[0].object == &fed.feeder ? fed.pin.value : lead.out; }
    ::testing::AssertionResult designPowerPath(int poles, double gain, int rampSamples)
    {
        auto& path = p->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA];
        if (! path.setFromPoleZero(48000.0, { realRoots(poles, 2000.0, 0.5), realRoots(poles, 600.0, 0.3) }, { 100.0 },
                                   { pzComplex(gain, 0.0) }, 0))
            return ::testing::AssertionFailure() << "no design of " << poles << " poles";
        path.commitDesign(rampSamples);
        return ::testing::AssertionSuccess();
    }
    template <typename F>
    void forEachValue(F&& f)
    {
        const auto span = valueSpan(f);
        powerStageValues(*p, span);
        stageValues(s, span);
        span(lead.out);
        span(fed.pin.value);
        span(fed.feeder.at);
    }
    // the loop as the module runs it without the form in one function
    void perSample(float* x, int count) { rowsPerSample(feed, rows, 3, p->outputs[0].value, x, count); }
};
}   // namespace

// The loop of three rows whose last two are a stage and a power stage without the loop, in one
// function, for the pairs the shipped amps play (a four-output stage's member for the shipped
// chains before a power stage with the sag curve and a path of 4 poles; a stage to OutA and OutB
// before one with the curve and a path of 2), against the three steps called in turn a sample at
// a time: bit for bit in the stream, every output and every state, over runs of every length
// around the steps' turns (most starting on the chains the steps expect, which the loop then
// takes without asking each sample), through glides of the paths and new coefficients at once, a
// crossfade of the stage's paths to other chains and back (for the four-output stage's member,
// each of its three pairs of paths alone to ones of more sections than it expects, so that a run
// asks of each pair whether it holds its chains) and of the power stage's path to another pole
// count and back (each crossfade followed by a run past its end, so that the weights move off the
// old filter and a run starts on the chains it left), a loop partner set on the power stage after
// the fetch (its step hands over to the form with the loop) and one cleared again, the power
// stage's InA or InA_neg moved off the stage's output and back (the stage's step hands its outputs
// to the power stage's only where they are its inputs), on signals that
// reach the curves' ends, the floor, signed zeros, infinities and NaN, the stream finite but for
// NaN's. The four-output stage's member for any chains, a power stage of another curve, or the
// rows in another order, have no such form. With the first row through its pointer, with its body
// inline (the form its owner may take), and with a module's loop feeder first (its body inline).
template <typename T>
void checkLoopOfAStageAndAPowerStage()
{
    if (! dspCanRunAvx)
    {
        TW_SKIP_UNLESS_CI("this processor cannot run the AVX copy");
    }
    const avxTaken avx;
    struct otherChains
    {
        const char* name;
        std::array<int, 6> counts;
    };
    struct pairing
    {
        const char* name;
        bool fourOutputs, sag;
        int pathPoles;
        std::array<int, 6> counts;
        std::vector<otherChains> others;   // the crossfades' chains, one run each
    };
    const std::array<int, 6> fixed = countsOf(spicekernels::fixedFourOutputChains[0]);
    std::array<int, 6> swapped = fixed;
    std::swap(swapped[0], swapped[1]);
    // a pair's chains a section longer (chains of as many sections as the expected ones run the
    // same steps, whichever lane has the odd pole)
    const auto longer = [&fixed](int pair) {
        std::array<int, 6> c = fixed;
        c[(size_t) (2 * pair)] += 2;
        c[(size_t) (2 * pair + 1)] += 2;
        return c;
    };
    const pairing pairings[] = {
        { "a four-output stage",
          true,
          true,
          4,
          fixed,
          { { "the InA paths", longer(0) }, { "the InB paths", longer(1) }, { "the output paths", longer(2) } } },
        { "a stage to OutA and OutB", false, false, 2, { 2, 2 }, { { "both paths", { 3, 4 } } } },
        // the chains whose runs take the stage's twin step untested
        { "a stage to OutA and OutB of its expected chains",
          false,
          false,
          2,
          countsOf(spicekernels::fixedTwoOutputChains[0]),
          { { "both paths", { 2, 2 } }, { "one path", { 1, 2 } } } },
    };
    {
        stageAndPowerStage<T> any(swapped, true, true, 4);
        EXPECT_EQ(fedLoopOf(*any.p, { any.rows[0], any.rows[1], any.rows[2] }), nullptr) << "the member for any chains";
        stageAndPowerStage<T> plain(fixed, true, false, 4);
        EXPECT_EQ(fedLoopOf(*plain.p, { plain.rows[0], plain.rows[1], plain.rows[2] }), nullptr)
            << "the curve without sag";
    }
    for (const auto& [pairName, fourOutputs, sag, pathPoles, counts, others] : pairings)
    {
        enum change
        {
            coefficients,
            crossfade,
            powerPath,
            partnerAfter,
            partnerCleared,
            rewired
        };
        struct changeCase
        {
            change kind;
            const char* name;
            std::array<int, 6> other {};   // a crossfade's chains
            int input = 0;                 // a rewiring's input of the power stage
        };
        std::vector<changeCase> changes = { { coefficients, "a glide and new coefficients at once" },
                                            { powerPath, "a crossfade of the power stage's path and back" },
                                            { partnerAfter, "a partner set after the fetch" },
                                            { partnerCleared, "a partner set and cleared" },
                                            { rewired, "the power stage's InA on the lead row and back", {}, 0 },
                                            { rewired, "the power stage's InA_neg on the lead row and back", {}, 3 } };
        for (const auto& o : others)
            changes.push_back({ crossfade, o.name, o.counts });
        struct firstRow
        {
            bool leadInline, feeder;
            const char* name;
        };
        const firstRow firstRows[] = { { false, false, "" },
                                       { true, false, ", the lead row's body inline" },
                                       { false, true, ", the first row a loop feeder" } };
        for (const auto& [leadInline, feeder, firstName] : firstRows)
            for (const auto& [kind, name, other, input] : changes)
                for (const auto& sig : loopSignals)
                {
                    SCOPED_TRACE(testing::Message()
                                 << pairName << ", " << sig.name << ", " << name
                                 << (kind == crossfade ? " to chains not expected" : "") << firstName);
                    stageAndPowerStage<T> one(counts, fourOutputs, sag, pathPoles),
                        two(counts, fourOutputs, sag, pathPoles);
                    if (feeder)
                        for (stageAndPowerStage<T>* r : { &one, &two })
                            r->feedFromStretch();
                    // the form a first row's owner takes with its body inline (as a supply does)
                    const fedLoopFunction loop =
                        leadInline ? spicekernels::fedTailPairLoopAfter<T, &leadRow::step>(one.rows[1].function,
                                                                                           one.rows[2].function)
                                   : fedLoopOf(*one.p, { one.rows[0], one.rows[1], one.rows[2] });
                    ASSERT_NE(loop, nullptr);
                    if (feeder && std::is_same_v<T, float>)
                    {
                        EXPECT_NE(loop, spicekernels::fedTailPairLoop<T>(one.rows[1].function, one.rows[2].function))
                            << "the feeder's body not inline";
                    }
                    EXPECT_EQ(fedLoopOf(*two.p, { two.rows[0], two.rows[2], two.rows[1] }), nullptr)
                        << "the rows the other way round";
                    EXPECT_EQ(fedLoopOf(*two.p, { two.rows[0], two.rows[1], one.rows[2] }), nullptr)
                        << "another circuit's row last";
                    EXPECT_EQ(fedLoopOf(*two.p, { two.rows[1], two.rows[2] }), nullptr) << "no loop of two rows";
                    // past a crossfade's end (0.9 s: at the power stage's 48 kHz the longest)
                    const int pastCrossfade = 43200 + 57;
                    std::vector<float> x(pastCrossfade), y(pastCrossfade);
                    int n = 0, nonFinite = 0;
                    for (int block = 0; block < 24; ++block)
                    {
                        for (stageAndPowerStage<T>* r : { &one, &two })
                        {
                            if (kind == coefficients && (block == 6 || block == 15))
                            {
                                const int ramp = block == 6 ? 150 : 0;
                                ASSERT_TRUE(r->s.design(counts, block, ramp));
                                ASSERT_TRUE(r->designPowerPath(pathPoles, 1.2, ramp));
                            }
                            if (kind == crossfade && (block == 4 || block == 12))
                            {
                                ASSERT_TRUE(r->s.design(block == 4 ? other : counts, block / 4, 300));
                            }
                            if (kind == powerPath && (block == 4 || block == 12))
                            {
                                ASSERT_TRUE(r->designPowerPath(block == 4 ? 6 - pathPoles : pathPoles, 0.9, 300));
                            }
                            if ((kind == partnerAfter || kind == partnerCleared) && block == 9)
                                r->p->m_loopPartner = r->s.c.get();
                            if (kind == partnerCleared && block == 14)
                                r->p->m_loopPartner = nullptr;
                            // the stage's output no longer the power stage's input, then again
                            if (kind == rewired && (block == 9 || block == 14))
                                r->p->inputs[input].value =
                                    block == 9 ? r->leadPair() : r->s.c->outputs[input == 0 ? 0 : 1].value;
                        }
                        const bool afterCrossfade =
                            (kind == crossfade || kind == powerPath) && (block == 5 || block == 13);
                        const int count = afterCrossfade ? pastCrossfade : loopRuns[block % std::size(loopRuns)];
                        for (int i = 0; i < count; ++i)
                            x[(size_t) i] = y[(size_t) i] = sig.at(n + i);
                        if (feeder)
                            for (stageAndPowerStage<T>* r : { &one, &two })
                                r->refeed(n, count);
                        loop(x.data(), nullptr, count, one.feed, one.p->outputs[0].value, one.rows);
                        two.perSample(y.data(), count);
                        for (int i = 0; i < count; ++i)
                        {
                            ASSERT_TRUE(sameBits(x[(size_t) i], y[(size_t) i])
                                        || (std::isnan(x[(size_t) i]) && std::isnan(y[(size_t) i])))
                                << "sample " << n + i;
                            nonFinite += ! std::isfinite(x[(size_t) i]);
                        }
                        n += count;
                        // the state every fourth block: taking the histories back ends the twin steps'
                        // hold, and the blocks between start on held chains, as a module's do
                        if (block % 4 == 3)
                        {
                            ASSERT_TRUE(sameLoopState(one, two)) << "n " << n;
                        }
                    }
                    // a stream gone to NaN would compare equal whatever the steps did
                    if (sig.name != loopSignals[std::size(loopSignals) - 1].name)
                    {
                        EXPECT_EQ(nonFinite, 0) << "the loop's stream left the finite numbers";
                    }
                }
    }
}

TEST(PowerStageKernels, TheLoopOfAStageAndAPowerStageInOneFunctionIsTheThreeStepsBitForBitFloat)
{
    checkLoopOfAStageAndAPowerStage<float>();
}
TEST(PowerStageKernels, TheLoopOfAStageAndAPowerStageInOneFunctionIsTheThreeStepsBitForBitDouble)
{
    checkLoopOfAStageAndAPowerStage<double>();
}
