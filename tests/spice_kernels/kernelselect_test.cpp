/*
 * Checks how a circuit's keys become a kernel choice, and that the functions fetched for a choice
 * agree with one another. Keys built by hand or read with readKernelKeys go to chooseKernel; the
 * resulting choice goes to resolveKernel for a per-sample step, to resolveBlockKernel for a run
 * over a stretch, or to resolveSideBlockKernel for a run with a second input or output. A table
 * fixes the mapping, and allMembers feeds the tests that run one circuit, step its twin on the
 * same signal and demand equal samples. Twins have to be built and driven alike, because filters
 * and slew limiters carry state from sample to sample. The AVX comparison also flips the global
 * dspHasAvx, which matters at the moment a function is fetched.
 */
#include "kerneltesthelpers.h"
#include "tests/support/ci_prerequisite.h"
#include "tests/support/avx_copies.h"
#include <cstring>
#include <set>

namespace
{
// Keys of a definition that has InA and the given outputs.
kernelKeys keysOf(int kind, const char* pins, bool mono = true)
{
    // Fields not set below (slew, sag, acOnly and so on) keep their defaults, so a row that needs
    // one of them adds it through with().
    kernelKeys k;
    k.kind = kind;
    k.mono = mono;
    const juce::String p(pins);
    // The letters are matched case-sensitively: "iAB" sets inB, outA and outB. Only the exact text
    // "-A" clears inA, and it also keeps outA off although the string holds an A.
    k.inA = ! p.contains("-A");
    k.inB = p.contains("i");
    k.outA = p.contains("A") && ! p.contains("-A");
    k.outB = p.contains("B");
    k.outC = p.contains("C");
    k.outD = p.contains("D");
    k.outE = p.contains("E");
    return k;
}

kernelChoice expect(kernelFamily f, bool mono)
{
    // Starts from a default choice, so the fields a family does not use stay at their defaults.
    // The tests compare whole choices, hence a stray value in an unrelated field would fail them
    // too.
    kernelChoice c;
    c.family = f;
    c.mono = mono;
    return c;
}

kernelChoice stage(int shape, int variant, bool mono, bool direct = false)
{
    // The direct flag defaults to false because the table expects it for one shape only,
    // SHAPE_IB_A_B_E; on other shapes directInputs is ignored.
    auto c = expect(kernelFamily::stage, mono);
    c.shape = shape;
    c.variant = variant;
    c.direct = direct;
    return c;
}

kernelChoice network(int shape, bool mono)
{
    // For networks the shape is a two-bit number: OutB adds 1 and InB adds 2. A alone is 0, AB is
    // 1, InB with A is 2, and InB with A and B is 3.
    auto c = expect(kernelFamily::network, mono);
    c.shape = shape;
    return c;
}

kernelChoice power(int alg, bool longChain, int curve, bool mono)
{
    // The curve goes into variant, the same field stage() uses for its own set of variants; the
    // family tells which set the number belongs to.
    auto c = expect(kernelFamily::powerStage, mono);
    c.algorithm = alg;
    c.longChain = longChain;
    c.variant = curve;
    return c;
}

template <typename F>
kernelKeys with(kernelKeys k, F&& f)
{
    // k is a copy, so f edits it freely and the edited keys are returned, which lets a table row
    // set flags inside its initializer.
    f(k);
    return k;
}
}   // namespace

TEST(KernelSelection, OneTableOverTheKeys)
{
    // Keys that fit no family are expected to end in the pass-through choice, which still carries
    // the channel count; hence one constant for mono and one for stereo.
    const auto none = expect(kernelFamily::passThrough, true);
    const auto noneStereo = expect(kernelFamily::passThrough, false);
    auto clipper = [](bool slew, bool mono) {
        auto c = expect(kernelFamily::clipper, mono);
        c.slew = slew;
        return c;
    };
    auto clamped = [](bool inB, bool ac, bool slew, bool mono) {
        auto c = expect(kernelFamily::clampedStage, mono);
        // The table sets acOnly here only together with inB: with a single input and acOnly, kind
        // 5 is expected to become singlePath, and with both inputs acOnly turns slew off.
        c.inB = inB;
        c.acOnly = ac;
        c.slew = slew;
        return c;
    };
    auto phaser = [](bool sine, bool mono) {
        auto c = expect(kernelFamily::phaser, mono);
        c.sine = sine;
        return c;
    };

    struct row
    {
        const char* what;
        kernelKeys keys;
        kernelChoice expected;
    };
    // The rows also fix which flag wins. acOnly beats slew and sag on path networks
    // (STAGE_PATH_ONLY, or singlePath when OutA is the only output and there is no InB) and beats
    // sag on power stages, while a clipper ignores acOnly and sag but keeps slew. Output sets with
    // no matching shape, such as OutE without OutB, fall back to pass-through, as do impedance
    // algorithms outside 0 to 3.
    const row rows[] = {
        // kinds without a family
        { "kind 0", keysOf(0, "A"), none },
        { "kind 6", keysOf(6, "AB", false), noneStereo },
        { "kind 9", keysOf(9, "A"), none },
        { "kind 13", keysOf(13, "A"), none },
        { "kind -1", keysOf(-1, "A", false), noneStereo },
        // linear networks, kinds 1 and 7
        { "kind 1 A mono: single path", keysOf(1, "A"), expect(kernelFamily::singlePath, true) },
        { "kind 1 A stereo", keysOf(1, "A", false), network(0, false) },
        { "kind 7 AB", keysOf(7, "AB"), network(1, true) },
        { "kind 1 iB A", keysOf(1, "iA", false), network(2, false) },
        { "kind 1 iB A B", keysOf(1, "iAB"), network(3, true) },
        { "kind 1 with OutC", keysOf(1, "iAC"), none },
        { "kind 7 without InA", keysOf(7, "-"), none },
        { "kind 1 slew and sag do not matter", with(keysOf(1, "AB"), [](auto& k) { k.slew = k.sag = k.acOnly = true; }),
          network(1, true) },
        // path networks, kinds 2, 4, 12
        { "kind 2 A curve", keysOf(2, "A"), stage(SHAPE_A, STAGE_CURVE, true) },
        { "kind 2 A acOnly: single path", with(keysOf(2, "A"), [](auto& k) { k.acOnly = k.slew = k.sag = true; }),
          expect(kernelFamily::singlePath, true) },
        { "kind 2 AC slew", with(keysOf(2, "AC", false), [](auto& k) { k.slew = true; }),
          stage(SHAPE_A_C, STAGE_SLEW_CURVE, false) },
        { "kind 2 AB sag", with(keysOf(2, "AB"), [](auto& k) { k.sag = true; }),
          stage(SHAPE_A_B, STAGE_SAG_CURVE, true) },
        { "kind 4 ABD slew sag", with(keysOf(4, "ABD"), [](auto& k) { k.slew = k.sag = true; }),
          stage(SHAPE_A_B_D, STAGE_SLEW_SAG_CURVE, true) },
        { "kind 12 ABCD acOnly overrides", with(keysOf(12, "ABCD"), [](auto& k) { k.acOnly = k.slew = k.sag = true; }),
          stage(SHAPE_A_B_C_D, STAGE_PATH_ONLY, true) },
        { "kind 2 iB A", keysOf(2, "iA"), stage(SHAPE_IB_A, STAGE_CURVE, true) },
        { "kind 2 iB AC", keysOf(2, "iAC"), stage(SHAPE_IB_A_C, STAGE_CURVE, true) },
        { "kind 2 iB AB", keysOf(2, "iAB"), stage(SHAPE_IB_A_B, STAGE_CURVE, true) },
        { "kind 2 iB ABCD", keysOf(2, "iABCD"), stage(SHAPE_IB_A_B_C_D, STAGE_CURVE, true) },
        { "kind 2 iB ABE", keysOf(2, "iABE"), stage(SHAPE_IB_A_B_E, STAGE_CURVE, true) },
        { "kind 2 iB ABE direct", with(keysOf(2, "iABE", false), [](auto& k) { k.directInputs = true; }),
          stage(SHAPE_IB_A_B_E, STAGE_CURVE, false, true) },
        { "kind 2 direct elsewhere ignored", with(keysOf(2, "iAB"), [](auto& k) { k.directInputs = true; }),
          stage(SHAPE_IB_A_B, STAGE_CURVE, true) },
        { "kind 2 OutC without OutA", keysOf(2, "C"), none },
        { "kind 2 OutE without OutB", keysOf(2, "iAE"), none },
        { "kind 2 iB with OutD but no OutC", keysOf(2, "iABD", false), noneStereo },
        { "kind 2 without InA", keysOf(2, "-"), none },
        // clippers, kind 3: flags not consulted
        { "kind 3", keysOf(3, "iABC"), clipper(false, true) },
        { "kind 3 slew stereo", with(keysOf(3, "-", false), [](auto& k) { k.slew = k.acOnly = k.sag = true; }),
          clipper(true, false) },
        // op-amp stages, kind 5
        { "kind 5", keysOf(5, "A"), clamped(false, false, false, true) },
        { "kind 5 slew", with(keysOf(5, "A"), [](auto& k) { k.slew = true; }), clamped(false, false, true, true) },
        { "kind 5 InB slew", with(keysOf(5, "iA", false), [](auto& k) { k.slew = true; }),
          clamped(true, false, true, false) },
        { "kind 5 acOnly InB", with(keysOf(5, "iA"), [](auto& k) { k.acOnly = k.slew = true; }),
          clamped(true, true, false, true) },
        { "kind 5 acOnly", with(keysOf(5, "A", false), [](auto& k) { k.acOnly = true; }),
          expect(kernelFamily::singlePath, false) },
        // power stages, kind 8
        { "kind 8 alg 2", with(keysOf(8, "A"), [](auto& k) { k.impedanceAlgorithm = 2; }),
          power(2, false, POWER_CURVE, true) },
        { "kind 8 alg 0 sag long", with(keysOf(8, "-", false), [](auto& k) { k.sag = k.longSpeakerFilter = true; }),
          power(0, true, POWER_SAG_CURVE, false) },
        { "kind 8 alg 3 acOnly",
          with(keysOf(8, "A"),
               [](auto& k) {
                   k.impedanceAlgorithm = 3;
                   // sag is set as well to show that acOnly wins: the expected curve is
                   // POWER_NO_CURVE and not POWER_SAG_CURVE.
                   k.acOnly = k.sag = true;
               }),
          power(3, false, POWER_NO_CURVE, true) },
        { "kind 8 alg 4", with(keysOf(8, "A"), [](auto& k) { k.impedanceAlgorithm = 4; }), none },
        { "kind 8 alg -1", with(keysOf(8, "A", false), [](auto& k) { k.impedanceAlgorithm = -1; }), noneStereo },
        // gate and phaser
        { "kind 10", keysOf(10, "A", false), expect(kernelFamily::diodeGate, false) },
        { "kind 11 triangle", keysOf(11, "A"), phaser(false, true) },
        { "kind 11 sine", with(keysOf(11, "A", false), [](auto& k) { k.oscillatorType = 1; }), phaser(true, false) },
        { "kind 11 type 2", with(keysOf(11, "A"), [](auto& k) { k.oscillatorType = 2; }), phaser(false, true) },
        { "kind 11 type -1", with(keysOf(11, "A"), [](auto& k) { k.oscillatorType = -1; }), phaser(false, true) },
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ(chooseKernel(r.keys), r.expected)
            << r.what << ": got " << chooseKernel(r.keys).describe() << ", want " << r.expected.describe();
        auto simplified = r.keys;
        // The simplified key must have no influence, so each row is chosen a second time with it
        // inverted and has to give the same choice.
        simplified.simplified = ! simplified.simplified;
        EXPECT_EQ(chooseKernel(simplified), r.expected) << r.what << " with bSimplified toggled";
    }
}

namespace
{
// Every member of a family as choices.
std::vector<kernelChoice> allMembers()
{
    // Lists the choices once for mono and once for stereo, leaving out combinations that
    // chooseKernel is not expected to produce. That gives 93 mono and 94 stereo choices, 187 in
    // all. The antiAliased flag stays off here; checkEveryRun appends such members itself. A new
    // family, shape or variant changes the size, and the total in the uniqueness test has to
    // follow.
    std::vector<kernelChoice> out;
    for (bool mono : { true, false })
    {
        for (int shape = 0; shape < SHAPE_COUNT; ++shape)
            for (bool direct : { false, true })
            {
                // Direct inputs exist for this one shape, so it counts twice. With 10 shapes and 5
                // variants that makes (10 + 1) * 5 = 55 stage members for each channel count.
                if (direct && shape != SHAPE_IB_A_B_E)
                    continue;
                for (int v = 0; v < STAGE_VARIANTS; ++v)
                    out.push_back(stage(shape, v, mono, direct));
            }
        for (int alg = 0; alg < 4; ++alg)
            for (bool longChain : { false, true })
                for (int curve = 0; curve < 3; ++curve)
                    out.push_back(power(alg, longChain, curve, mono));
        // Mono starts at shape 1, because a mono network with InA and OutA alone is chosen as
        // singlePath; listing shape 0 would add a member the table never expects.
        for (int shape = mono ? 1 : 0; shape < 4; ++shape)
            out.push_back(network(shape, mono));
        out.push_back(expect(kernelFamily::singlePath, mono));
        for (bool slew : { false, true })
        {
            auto c = expect(kernelFamily::clipper, mono);
            c.slew = slew;
            out.push_back(c);
        }
        for (bool sine : { false, true })
        {
            auto c = expect(kernelFamily::phaser, mono);
            c.sine = sine;
            out.push_back(c);
        }
        out.push_back(expect(kernelFamily::diodeGate, mono));
        for (bool inB : { false, true })
            for (bool ac : { false, true })
                for (bool slew : { false, true })
                {
                    // Drops acOnly without InB, which becomes singlePath, and acOnly with slew,
                    // because acOnly switches slew off. Of the eight combinations five remain, so
                    // ten over both channel counts.
                    if ((ac && ! inB) || (ac && slew))
                        continue;
                    auto c = expect(kernelFamily::clampedStage, mono);
                    c.inB = inB;
                    c.acOnly = ac;
                    c.slew = slew;
                    out.push_back(c);
                }
    }
    return out;
}

template <typename T>
std::unique_ptr<builtModel<T>> phaserCircuit()
{
    // The definition needs just one input and one output here, since the tests using this circuit
    // only fetch functions and read keys from it; none of them processes a sample.
    return makeModel<T>("phaseshift", [](spicedefinition& d) {
        d.m_kind = SPICE_KIND_PHASER;
        d.m_hasInA = d.m_hasOutA = true;
        d.m_inputPins.add("InA");
        d.m_outputPins.add("OutA");
    });
}
}   // namespace

TEST(KernelSelection, EveryMemberIsItsOwnFunctionInEachPrecision)
{
    // One circuit per precision is enough for every member: the function follows from the choice
    // passed in, not from the kind of the circuit it is resolved on.
    auto f = phaserCircuit<float>();
    auto d = phaserCircuit<double>();
    std::set<void (*)(void*)> floats, doubles;
    const auto members = allMembers();
    for (const auto& m : members)
    {
        const auto pf = resolveKernel<float>(*f, m);
        const auto pd = resolveKernel<double>(*d, m);
        EXPECT_NE(pf.function, &monoPassThroughKernel) << m.describe();
        // insert() reports false in second when the pointer is already in the set, so two choices
        // that lead to one function fail at the later of the two. Each precision has its own set.
        EXPECT_TRUE(floats.insert(pf.function).second) << "float member shared: " << m.describe();
        EXPECT_TRUE(doubles.insert(pd.function).second) << "double member shared: " << m.describe();
        EXPECT_EQ(pf.object, f.get());
    }
    // 110 path-network members, 48 power stages, 7 networks, 2 single paths, 4 clippers,
    // 4 phasers, 2 gate entries, 10 clamped stages
    EXPECT_EQ(members.size(), 110u + 48u + 7u + 2u + 4u + 4u + 2u + 10u);
}

TEST(KernelSelection, CircuitsOfBothPrecisionsPickTheSameMember)
{
    juce::ValueTree state("circuit");
    state.setProperty("iImpedanceAlgorithm", 3, nullptr);
    auto powerDef = [](spicedefinition& d) {
        d.m_kind = SPICE_KIND_POWERSTAGE;
        d.m_hasInA = d.m_hasOutA = true;
        d.m_inputPins.addArray({ "InA", "HT", "HT2", "InA_neg" });
        d.m_outputPins.addArray({ "OutA", "Feedback" });
    };
    // A ValueTree is a handle to shared data, so each circuit gets a deep copy; otherwise a
    // property written through one model would show up in the other.
    auto pf = makeModel<float>("standard_powerstage_01", powerDef, state.createCopy());
    auto pd = makeModel<double>("standard_powerstage_01", powerDef, state.createCopy());
    pf->m_sagActive = pd->m_sagActive = true;
    for (bool mono : { true, false })
    {
        const auto kf = readKernelKeys<float>(*pf, mono);
        const auto kd = readKernelKeys<double>(*pd, mono);
        EXPECT_EQ(chooseKernel(kf), chooseKernel(kd));
        EXPECT_EQ(chooseKernel(kf), power(3, false, POWER_SAG_CURVE, mono));
        // getProcessFunction has to arrive at the same function as the explicit chain of reading
        // keys, choosing and resolving, so the other tests may use that chain in its place.
        EXPECT_EQ(pf->getProcessFunction(mono).function, resolveKernel<float>(*pf, chooseKernel(kf)).function);
    }
    // sag needs "bIsSaggy" too
    pf->saggy = false;
    // m_sagActive is still true from above. Clearing saggy alone brings the variant back from
    // POWER_SAG_CURVE to POWER_CURVE, so both are needed for sag.
    EXPECT_EQ(chooseKernel(readKernelKeys<float>(*pf, true)).variant, POWER_CURVE);

    // the defaults: one mono function for both precisions, a stereo bypass each
    auto kf = makeModel<float>("k0", shapeDefinition(0, false, false, false, false, false));
    auto kd = makeModel<double>("k0", shapeDefinition(0, false, false, false, false, false));
    EXPECT_EQ(kf->getProcessFunction(true).function, &monoPassThroughKernel);
    EXPECT_EQ(kd->getProcessFunction(true).function, &monoPassThroughKernel);
    EXPECT_NE(kf->getProcessFunction(false).function, &monoPassThroughKernel);
    EXPECT_NE((void*) kf->getProcessFunction(false).function, (void*) kd->getProcessFunction(false).function);
}

TEST(KernelSelection, KeysComeFromTheAnalysedState)
{
    auto c = makeModel<float>("tube", shapeDefinition(SPICE_KIND_TUBE, false, true, false, false, false));
    // The same circuit is changed step by step below and the changes add up: plain curve, then
    // slew, then slew with sag, and finally acOnly, which overrides the two still switched on. The
    // order of the blocks therefore matters.
    EXPECT_EQ(chooseKernel(readKernelKeys<float>(*c, true)), stage(SHAPE_A_B, STAGE_CURVE, true));
    c->m_model.m_slewB.setRate(48000.0, 1e6, false);   // only limiter B: slew is on
    EXPECT_EQ(chooseKernel(readKernelKeys<float>(*c, true)), stage(SHAPE_A_B, STAGE_SLEW_CURVE, true));
    c->m_sagActive = true;
    EXPECT_EQ(chooseKernel(readKernelKeys<float>(*c, false)), stage(SHAPE_A_B, STAGE_SLEW_SAG_CURVE, false));
    c->acOnly = true;
    EXPECT_EQ(chooseKernel(readKernelKeys<float>(*c, false)), stage(SHAPE_A_B, STAGE_PATH_ONLY, false));

    // oscillator type read through the parameters; a text reads as 0
    auto p = phaserCircuit<double>();
    EXPECT_FALSE(chooseKernel(readKernelKeys<double>(*p, true)).sine);
    p->storeParameter("iOscillatorType", 1, true);
    EXPECT_TRUE(chooseKernel(readKernelKeys<double>(*p, true)).sine);
    p->storeParameter("iOscillatorType", "sine", true);
    EXPECT_FALSE(chooseKernel(readKernelKeys<double>(*p, true)).sine);
}

TEST(KernelSelection, PassThroughDefaultsCopyInputPinZero)
{
    auto c = makeModel<double>("k9", shapeDefinition(SPICE_KIND_SUPPLY, false, false, false, false, false));
    testInputs in;
    in.wire(*c);
    // Both values are exact in binary floating point, so they survive the way through the double
    // model and can be compared with ==. Their different signs show which input channel each
    // output came from.
    in.pins[0][0] = 0.25f;
    in.pins[0][1] = -0.75f;
    runOnce(*c, true);
    // In mono the left input goes to both output channels, so the right output is 0.25 although
    // the right pin holds -0.75.
    EXPECT_EQ(c->outputs[0].value[0], 0.25f);
    EXPECT_EQ(c->outputs[0].value[1], 0.25f);
    runOnce(*c, false);
    EXPECT_EQ(c->outputs[0].value[0], 0.25f);
    EXPECT_EQ(c->outputs[0].value[1], -0.75f);

    // an unwired input reads silence
    auto u = makeModel<float>("k0", shapeDefinition(0, false, false, false, false, false));
    // Presets the outputs to something other than silence, so the zeros expected below prove that
    // the kernel wrote them.
    u->outputs[0].set(1.0f, 1.0f);
    runOnce(*u, false);
    EXPECT_EQ(u->outputs[0].value[0], 0.0f);
    EXPECT_EQ(u->outputs[0].value[1], 0.0f);
}

namespace
{
constexpr double everyMemberRate = 96000.0;

// A path with state: a resonant pole pair and a real pole.
void setStatefulPath(spicepathfilter& f, double hz, double gain)
{
    constexpr double pi = 3.14159265358979323846;
    spiceroots roots;
    // With hz = 900 the pair lies at -2*pi*270 with imaginary parts of plus and minus 2*pi*900,
    // and the real pole at -2*pi*1800. All real parts are negative, so the response rings but dies
    // away.
    roots.poles.push_back(pzComplex(-2.0 * pi * 0.3 * hz, 2.0 * pi * hz));
    roots.poles.push_back(pzComplex(-2.0 * pi * 0.3 * hz, -2.0 * pi * hz));
    roots.poles.push_back(pzComplex(-2.0 * pi * 2.0 * hz, 0.0));
    // A fatal assertion in a helper returns from the helper only. If the design fails,
    // commitDesign is skipped and the test is marked failed, but the caller carries on.
    ASSERT_TRUE(f.setFromPoleZero(everyMemberRate, roots, { 1000.0 }, { pzComplex(gain, 0.0) }, 0));
    f.commitDesign(0);
}

// A circuit any member can step: every path of both models with state, both curves and
// slew limiters, the gate's smoother and a phaser's modulation.
std::unique_ptr<builtModel<float>> everyMemberCircuit()
{
    auto c = makeModel<float>("phaseshift", [](spicedefinition& d) {
        // The kind matters little here, because the tests pass the member in explicitly. Both
        // inputs and both outputs, the supply and the direct inputs are declared so that members
        // of other families find their pins. The order fixes the indices: InA is 0, InB is 1 and
        // VPP is 2.
        d.m_kind = SPICE_KIND_PHASER;
        d.m_hasInA = d.m_hasInB = d.m_hasOutA = d.m_hasOutB = true;
        d.m_inputPins.addArray({ "InA", "InB", "VPP", "DirectInA", "DirectInB" });
        d.m_outputPins.addArray({ "OutA", "OutB" });
    });
    for (int i = 0; i < SPICE_PATH_FILTER_COUNT; ++i)
    {
        // Each path gets its own frequency and gain, and the two models differ as well: path 0
        // uses 900 and 0.6 here against 1300 and 1.7 in m_altModel. A kernel that picks the wrong
        // path or model then gives other values.
        setStatefulPath(c->m_model.m_pathFilters[i], 900.0 + 450.0 * i, 0.6 + 0.3 * i);
        setStatefulPath(c->m_altModel.m_pathFilters[i], 1300.0 + 350.0 * i, 1.7 - 0.15 * i);
    }
    setSoftCurve(c->m_model.m_curveA);
    setSoftCurve(c->m_model.m_curveB);
    c->m_model.m_slewA.setRate(everyMemberRate, 2e4, false);
    c->m_model.m_slewB.setRate(everyMemberRate, 3e4, false);
    c->m_gateLowpass.setLowPass(everyMemberRate, 100.0, 0.7);
    return c;
}

// Two circuits of every member, one run as a block and one stepped per sample, on pins of
// their own; InB on its own pin (0), undriven (1) or on input 0's pair (2).
struct runAndSteps
{
    // Both circuits come from the same factory and so start in the same state. They are wired to
    // pin storage inside this object, so the object has to stay in place while they are used.
    std::unique_ptr<builtModel<float>> byRun = everyMemberCircuit();
    std::unique_ptr<builtModel<float>> bySample = everyMemberCircuit();
    testInputs runPins, samplePins;
    int inB;

    explicit runAndSteps(int inBWiring) : inB(inBWiring)
    {
        // wire() has to come first, since the loop below redirects InB's value pointer. After
        // that, writes to pins[1] no longer reach InB in wirings 1 and 2; in wiring 2 it follows
        // whatever is put on input 0.
        runPins.wire(*byRun);
        samplePins.wire(*bySample);
        for (auto* c : { byRun.get(), bySample.get() })
            if (inB == 1)
                c->inputs[1].value = c->inputs[1].zero;
            else if (inB == 2)
                c->inputs[1].value = c->inputs[0].value;
    }
    const char* wiring() const { return inB == 1 ? " InB open" : (inB == 2 ? " InB on InA" : ""); }
};

// A member has a run where it reads input 0 alone (or an InB that nothing drives or that
// reads input 0's pair) and writes output 0 alone.
bool expectsRun(const kernelChoice& m, bool inBUndrivenOrOnInA)
{
    switch (m.family)
    {
        case kernelFamily::stage:
        {
            // The antiAliased stages tested are the plain curve on SHAPE_A and SHAPE_A_C, which
            // both have one input and one output, so the wiring of InB does not matter.
            if (m.antiAliased)
                return true;
            // the merging shape writes its one output, OutE, on output 0
            const bool oneOutput =
                m.shape == SHAPE_A || m.shape == SHAPE_A_C
                || (inBUndrivenOrOnInA
                    && (m.shape == SHAPE_IB_A || m.shape == SHAPE_IB_A_C || (m.shape == SHAPE_IB_A_B_E && ! m.direct)));
            // The sagging variants also read the supply, a further input that a run over input 0
            // alone has no data for, so they have to be stepped.
            return oneOutput && m.variant != STAGE_SAG_CURVE && m.variant != STAGE_SLEW_SAG_CURVE;
        }
        case kernelFamily::singlePath:
        case kernelFamily::clipper:
        case kernelFamily::diodeGate:
        case kernelFamily::phaser: return true;
        // Shape 0 is the only network with neither InB nor OutB. The other three need a side
        // stretch and are covered by expectedSideForm.
        case kernelFamily::network: return m.shape == 0;
        case kernelFamily::clampedStage: return ! m.inB && ! m.acOnly;
        case kernelFamily::passThrough:
        case kernelFamily::powerStage: return false;
    }
    return false;
}

float everyMemberDrive(int n, int ch)
{
    // A slowly decaying sine at 220 Hz on the left and 330 Hz on the right, so swapped channels
    // are noticed. A jump of 2.0 every 211 samples, the first at n = 0, gives the curves and slew
    // limiters something abrupt to work on.
    const double t = (double) n / everyMemberRate;
    return (float) (3.0 * std::exp(-4.0 * t) * std::sin(2.0 * 3.14159265358979 * (ch == 0 ? 220.0 : 330.0) * t)
                    + ((n % 211) == 0 ? 2.0 : 0.0));
}
}   // namespace

// The runs, and the steps they are checked against, in the copies the processor takes, and
// where it has AVX in the copies without as well.
void checkEveryRun(bool avx);

TEST(KernelSelection, EveryRunGivesTheValuesOfItsOwnMembersSteps)
{
    // checkEveryRun uses its flag only to label failures; which copies get fetched is up to
    // forEachAvxCopy around it.
    forEachAvxCopy(checkEveryRun);
}

void checkEveryRun(bool avx)
{
    // allMembers has no antiAliased choices, so they are added here: for each channel count and
    // slew setting one clipper, two clamped stages and one stage, 16 in total. For the stage, slew
    // merely picks between the shapes SHAPE_A_C and SHAPE_A.
    auto members = allMembers();
    for (bool mono : { true, false })
        for (bool slew : { false, true })
        {
            auto clipper = expect(kernelFamily::clipper, mono);
            clipper.slew = slew;
            clipper.antiAliased = true;
            members.push_back(clipper);
            for (bool inB : { false, true })
            {
                auto clamped = expect(kernelFamily::clampedStage, mono);
                clamped.inB = inB, clamped.slew = slew, clamped.antiAliased = true;
                members.push_back(clamped);
            }
            auto curve = stage(slew ? SHAPE_A_C : SHAPE_A, STAGE_CURVE, mono);
            curve.antiAliased = true;
            members.push_back(curve);
        }
    // Uneven lengths make the runs end at odd places, including a run of a single sample, so state
    // that is not carried over from one call to the next shows up. Twelve calls go through the
    // list twice, 620 samples in all, and the jump at sample 211 falls inside the 128-sample run
    // that starts at 107.
    const int lengths[] = { 64, 1, 37, 5, 128, 75 };
    // InB on its own pin, undriven, or on input 0's pair
    for (int inB : { 0, 1, 2 })
        for (const auto& m : members)
        {
            runAndSteps pair(inB);
            auto& byRun = pair.byRun;
            auto& bySample = pair.bySample;
            auto& samplePins = pair.samplePins;
            const auto run = resolveBlockKernel<float>(*byRun, m);
            const auto what = m.describe() + pair.wiring() + (avx ? " (AVX)" : "");
            // Checked in both directions: a missing run fails, and so does a run for a member that
            // should have none. Being fatal, a mismatch ends the whole sweep.
            ASSERT_EQ(run.isValid(), expectsRun(m, inB != 0)) << what;
            if (! run.isValid())
                continue;
            EXPECT_EQ(run.object, byRun.get()) << what;
            const auto step = resolveKernel<float>(*bySample, m);
            // Counts samples over all runs, so the drive signal continues across run boundaries
            // and does not restart with each one.
            int at = 0;
            for (int k = 0; k < 12; ++k)
            {
                const int n = lengths[k % std::size(lengths)];
                std::vector<float> l((size_t) n), r((size_t) n);
                for (int i = 0; i < n; ++i)
                {
                    l[(size_t) i] = everyMemberDrive(at + i, 0);
                    r[(size_t) i] = everyMemberDrive(at + i, 1);
                }
                // The run overwrites its buffers in place, so the input is copied beforehand to
                // feed the stepped circuit.
                const auto wantL = l, wantR = r;
                run(l.data(), m.mono ? nullptr : r.data(), n);
                for (int i = 0; i < n; ++i)
                {
                    samplePins.pins[0][0] = wantL[(size_t) i];
                    samplePins.pins[0][1] = m.mono ? wantL[(size_t) i] : wantR[(size_t) i];
                    step();
                    // Compares for exact equality, without a tolerance: a run has to do the same
                    // arithmetic as the steps, because any rounding difference would feed back
                    // through the filter state.
                    ASSERT_EQ(l[(size_t) i], bySample->outputs[0].value[0]) << what << " at " << at + i;
                    if (! m.mono)
                    {
                        ASSERT_EQ(r[(size_t) i], bySample->outputs[0].value[1]) << what << " at " << at + i;
                    }
                }
                at += n;
            }
            // A run must also leave its last sample in the circuit's output pins, as stepping
            // does, for whatever reads them afterwards. Both channels are compared even for mono
            // members.
            EXPECT_EQ(byRun->outputs[0].value[0], bySample->outputs[0].value[0]) << what;
            EXPECT_EQ(byRun->outputs[0].value[1], bySample->outputs[0].value[1]) << what;
        }
}

// Every member's step and run fetched where the processor has AVX against the same fetched
// without, on twin circuits: both outputs to the bit, sample by sample and run by run.
TEST(KernelSelection, EveryMembersAvxCopyGivesTheBitsOfTheCopyWithout)
{
    if (! dspCanRunAvx)
    {
        TW_SKIP_UNLESS_CI("this processor cannot run the AVX copies");
    }
    // The flag is global, so its value is saved here and put back straight after the four fetches,
    // before any fatal assertion can leave the test with it changed.
    const bool hasAvx = dspHasAvx;
    // Compares bytes because == would accept 0.0 against -0.0 and would reject two identical NaNs.
    const auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    int differentCopies = 0;
    for (int inB : { 0, 1, 2 })
        for (const auto& m : allMembers())
        {
            runAndSteps avx(inB), plain(inB);   // byRun: the run and the step; bySample unused
            const auto what = m.describe() + avx.wiring();
            dspHasAvx = true;
            const auto avxStep = resolveKernel<float>(*avx.byRun, m);
            // The step is bound to byRun and the run to bySample, so the 600 steps below do not
            // disturb the state from which the runs start.
            const auto avxRun = resolveBlockKernel<float>(*avx.bySample, m);
            dspHasAvx = false;
            const auto plainStep = resolveKernel<float>(*plain.byRun, m);
            const auto plainRun = resolveBlockKernel<float>(*plain.bySample, m);
            dspHasAvx = hasAvx;
            // Counts members whose two step functions differ. If the count stayed at zero, the
            // whole test would have compared functions with themselves, which the last expectation
            // rules out.
            differentCopies += avxStep.function != plainStep.function;
            for (int n = 0; n < 600; ++n)
            {
                for (auto* pins : { &avx.runPins, &plain.runPins })
                    for (int ch = 0; ch < 2; ++ch)
                    {
                        pins->pins[0][ch] = everyMemberDrive(n, ch);
                        // InB gets the channels swapped, scaled and shifted by 17 samples, so its
                        // jumps do not coincide with those of InA: the first comes at n = 194. The
                        // supply on pin 2 moves slowly between 0.2 and 0.8 for the members that
                        // read it.
                        pins->pins[1][ch] = 0.7f * everyMemberDrive(n + 17, 1 - ch);
                        pins->pins[2][ch] = 0.5f + 0.3f * (float) std::sin(0.01 * n);
                    }
                avxStep();
                plainStep();
                // Looks at both pins and both channels whatever the member writes; an output it
                // leaves alone has to stay equal in the twins too.
                for (int pin = 0; pin < 2; ++pin)
                    for (int ch = 0; ch < 2; ++ch)
                        ASSERT_TRUE(same(avx.byRun->outputs[pin].value[ch], plain.byRun->outputs[pin].value[ch]))
                            << what << " step " << n << " pin " << pin << " ch " << ch;
            }
            ASSERT_EQ(avxRun.isValid(), plainRun.isValid()) << what;
            if (! avxRun.isValid())
                continue;
            for (int k = 0, at = 0; k < 8; ++k)
            {
                // 64 is a multiple of the eight floats in an AVX register while 37 leaves five
                // over, so full vectors and remainders alternate and state has to pass between
                // them.
                const int n = k % 2 == 0 ? 64 : 37;
                std::vector<float> l((size_t) n), r((size_t) n);
                for (int i = 0; i < n; ++i)
                {
                    l[(size_t) i] = everyMemberDrive(at + i, 0);
                    r[(size_t) i] = everyMemberDrive(at + i, 1);
                }
                auto pl = l, pr = r;
                avxRun(l.data(), m.mono ? nullptr : r.data(), n);
                plainRun(pl.data(), m.mono ? nullptr : pr.data(), n);
                for (int i = 0; i < n; ++i)
                    ASSERT_TRUE(same(l[(size_t) i], pl[(size_t) i]) && same(r[(size_t) i], pr[(size_t) i]))
                        << what << " run at " << at + i;
                at += n;
            }
        }
    EXPECT_GT(differentCopies, 0) << "no member has a copy of its own for AVX";
}

namespace
{
// A member's side form: the input its run reads from the side stretch (-1 none) and the
// output it writes to the side output (-1 none). A stage with InB and one output has one when
// InB is driven from elsewhere; a network with OutB always, and with InB driven reads it.
struct sideForm
{
    bool valid = false;
    int input = -1;
    int output = -1;
};

sideForm expectedSideForm(const kernelChoice& m, bool inBDriven)
{
    switch (m.family)
    {
        case kernelFamily::stage:
        {
            // SHAPE_IB_A_B_E is left out although it also has a single output: it has a run when
            // InB is undriven or on InA, but no side form.
            const bool oneOutput = m.shape == SHAPE_IB_A || m.shape == SHAPE_IB_A_C;
            const bool readsNoSupply = m.variant != STAGE_SAG_CURVE && m.variant != STAGE_SLEW_SAG_CURVE;
            if (oneOutput && readsNoSupply && inBDriven && ! m.antiAliased)
                return { true, 1, -1 };
            return {};
        }
        case kernelFamily::network:
            if (m.shape == 1)
                return { true, -1, 1 };
            if (m.shape == 2 && inBDriven)
                return { true, 1, -1 };
            // Shape 3 has InB and OutB. The side output is there in every wiring, but the side
            // input only when InB has its own source; otherwise the run is expected to report
            // input -1.
            if (m.shape == 3)
                return { true, inBDriven ? 1 : -1, 1 };
            return {};
        default: return {};
    }
}
}   // namespace

// In the copies the processor takes, and where it has AVX in the copies without as well.
void checkEverySideRun(bool avx);

TEST(KernelSelection, EverySideRunGivesTheValuesOfItsOwnMembersSteps)
{
    forEachAvxCopy(checkEverySideRun);
}

void checkEverySideRun(bool avx)
{
    const auto members = allMembers();
    const int lengths[] = { 64, 1, 37, 5, 128, 65 };
    // InB on its own pin (driven), undriven, or on input 0's pair
    for (int inB : { 0, 1, 2 })
        for (const auto& m : members)
        {
            runAndSteps pair(inB);
            auto& byRun = pair.byRun;
            auto& bySample = pair.bySample;
            auto& samplePins = pair.samplePins;
            const auto run = resolveSideBlockKernel<float>(*byRun, m);
            const auto what = m.describe() + pair.wiring() + (avx ? " (AVX)" : "");
            // Only wiring 0 counts as driven. Undriven or on input 0's pair, InB needs no separate
            // stretch.
            const auto want = expectedSideForm(m, inB == 0);
            ASSERT_EQ(run.isValid(), want.valid) << what;
            if (! run.isValid())
                continue;
            EXPECT_EQ(run.sideInput, want.input) << what;
            EXPECT_EQ(run.sideOutput, want.output) << what;
            EXPECT_EQ(run.object, byRun.get()) << what;
            const auto step = resolveKernel<float>(*bySample, m);
            int at = 0;
            for (int k = 0; k < 12; ++k)
            {
                const int n = lengths[k % std::size(lengths)];
                std::vector<float> l((size_t) n), r((size_t) n), bl((size_t) n), br((size_t) n);
                std::vector<float> ol((size_t) n), orr((size_t) n);
                for (int i = 0; i < n; ++i)
                {
                    l[(size_t) i] = everyMemberDrive(at + i, 0);
                    r[(size_t) i] = everyMemberDrive(at + i, 1);
                    // The side signal is half as loud, has the channels swapped and is shifted by
                    // 1777 samples. As 1777 = 8 * 211 + 89, its first jump comes at sample 122,
                    // away from those of the main input.
                    bl[(size_t) i] = 0.5f * everyMemberDrive(at + i + 1777, 1);
                    br[(size_t) i] = 0.5f * everyMemberDrive(at + i + 1777, 0);
                }
                const auto wantL = l, wantR = r;
                const bool sideIn = run.sideInput >= 0, sideOut = run.sideOutput >= 0;
                // Stretches the member does not use are passed as null, as are the right channels
                // in mono, so a run that touches one it did not report would not go unnoticed.
                run(l.data(), m.mono ? nullptr : r.data(), sideIn ? bl.data() : nullptr,
                    sideIn && ! m.mono ? br.data() : nullptr, sideOut ? ol.data() : nullptr,
                    sideOut && ! m.mono ? orr.data() : nullptr, n);
                for (int i = 0; i < n; ++i)
                {
                    samplePins.pins[0][0] = wantL[(size_t) i];
                    samplePins.pins[0][1] = m.mono ? wantL[(size_t) i] : wantR[(size_t) i];
                    // Written in every wiring, but it reaches the step only in wiring 0; in the
                    // others InB points elsewhere, which matches the null side input given to the
                    // run.
                    samplePins.pins[1][0] = bl[(size_t) i];
                    samplePins.pins[1][1] = m.mono ? bl[(size_t) i] : br[(size_t) i];
                    step();
                    ASSERT_EQ(l[(size_t) i], bySample->outputs[0].value[0]) << what << " at " << at + i;
                    if (! m.mono)
                    {
                        ASSERT_EQ(r[(size_t) i], bySample->outputs[0].value[1]) << what << " at " << at + i;
                    }
                    if (sideOut)
                    {
                        ASSERT_EQ(ol[(size_t) i], bySample->outputs[1].value[0]) << what << " OutB at " << at + i;
                        if (! m.mono)
                        {
                            ASSERT_EQ(orr[(size_t) i], bySample->outputs[1].value[1]) << what << " OutB at " << at + i;
                        }
                    }
                }
                at += n;
            }
            for (int o = 0; o < 2; ++o)
            {
                // Compares both output pins after the last run, so the side output must leave its
                // final value in output 1 just as a step does.
                EXPECT_EQ(byRun->outputs[o].value[0], bySample->outputs[o].value[0]) << what << " output " << o;
                EXPECT_EQ(byRun->outputs[o].value[1], bySample->outputs[o].value[1]) << what << " output " << o;
            }
        }
}

namespace
{
// A stage's run (fetch: a block or a side block function) follows the member getProcessFunction
// last chose for that channel count, not the keys: a sagging supply's member has none. sideInput
// is what the run must report (-1 for a plain block function).
template <typename Resolve, typename Fetch>
void expectTheRunOfTheMemberLastFetched(bool inB, int shape, Resolve resolveRun, Fetch fetch, int sideInput)
{
    for (bool mono : { true, false })
    {
        auto c = makeModel<float>("tube", shapeDefinition(SPICE_KIND_TUBE, inB, false, false, false, false));
        setSoftCurve(c->m_model.m_curveA);
        testInputs pins;
        // Wiring gives InB a source of its own, which the side run needs in order to exist;
        // without it the assertion below would fail for the variant with inB set.
        pins.wire(*c);
        const auto curve = stage(shape, STAGE_CURVE, mono);
        const auto curveRun = resolveRun(*c, curve);
        ASSERT_TRUE(curveRun.isValid());

        // nothing fetched: the member the keys choose now (on a sagging supply: none)
        c->m_sagActive = true;
        // Asking for a run does not fix the member: this call finds none, yet the next one, with
        // sag off again, finds the curve's run. Only getProcessFunction makes the choice stick.
        EXPECT_FALSE(fetch(*c, mono).isValid());
        c->m_sagActive = false;
        EXPECT_EQ(fetch(*c, mono).function, curveRun.function);

        // fetched on a sagging supply, the run stays that member's (none) until the next fetch
        c->m_sagActive = true;
        EXPECT_EQ(c->getProcessFunction(mono).function,
                  resolveKernel<float>(*c, stage(shape, STAGE_SAG_CURVE, mono)).function);
        c->m_sagActive = false;
        // The keys would choose the plain curve again by now, but the last step fetched was the
        // sagging one. Returning the curve's run here would mix two members on one circuit.
        EXPECT_FALSE(fetch(*c, mono).isValid());
        EXPECT_EQ(c->getProcessFunction(mono).function, resolveKernel<float>(*c, curve).function);
        c->m_sagActive = true;
        // The reverse case: sag is on, but the last step fetched was the plain curve, so its run
        // must still be returned.
        const auto run = fetch(*c, mono);
        EXPECT_EQ(run.function, curveRun.function);
        EXPECT_EQ(run.object, c.get());
        // Plain block functions have no sideInput member, so the check is compiled only for the
        // type that has one, and both tests can share this template.
        if constexpr (requires { run.sideInput; })
        {
            EXPECT_EQ(run.sideInput, sideInput);
            EXPECT_EQ(run.sideOutput, -1);
        }

        // the other channel count keeps its own: fetched neither way, it follows the keys
        EXPECT_FALSE(fetch(*c, ! mono).isValid());
    }
}
}   // namespace

TEST(KernelSelection, TheRunIsOfTheMemberLastFetchedPerSample)
{
    // The -1 only fills the parameter here, since a plain block function has no side fields to
    // compare.
    expectTheRunOfTheMemberLastFetched(
        false, SHAPE_A, [](auto& c, const auto& choice) { return resolveBlockKernel<float>(c, choice); },
        [](auto& c, bool mono) { return c.getBlockFunction(mono); }, -1);
}

TEST(KernelSelection, TheSideRunIsOfTheMemberLastFetchedPerSample)
{
    // Uses the shape with InB and one output, whose run takes input 1 from the side stretch and
    // writes no side output, hence the expected 1.
    expectTheRunOfTheMemberLastFetched(
        true, SHAPE_IB_A, [](auto& c, const auto& choice) { return resolveSideBlockKernel<float>(c, choice); },
        [](auto& c, bool mono) { return c.getSideBlockFunction(mono); }, 1);
}
