#pragma once
// The lookups declared in kernelparts.h: every member of a family with its two forms.
// Included by the units that compile the members (kernels_<part>_<precision>.cpp) alone.
#include "common/spice/kernels/kernelbodies.h"
#include "common/spice/kernels/kernelparts.h"
#include <array>
#include <utility>

namespace spicekernels
{
// A member's step compiled for AVX: the same operations in three-operand form, so the same
// values. The step runs once a sample wherever its circuit is oversampled or fed sample by
// sample, so it is taken where the processor has AVX.
template <kernelFn Step>
__attribute__((noinline, target("avx"))) void stepAvx(void* self)
{
    Step(self);
}

template <kernelFn Step>
kernelFn stepFor()
{
    return dspHasAvx ? &stepAvx<Step> : Step;
}

// A member's run over a stretch, plain and compiled for AVX (the same operations, so the same
// values), taken where the processor has AVX.
template <runFn Body>
void runPlain(void* self, float* left, float* right, int count)
{
    Body(self, left, right, count);
}

template <runFn Body>
__attribute__((target("avx"))) void runAvx(void* self, float* left, float* right, int count)
{
    Body(self, left, right, count);
}

template <runFn Body>
runFn runFor()
{
    return dspHasAvx ? &runAvx<Body> : &runPlain<Body>;
}

// A member with a run: both forms of the one pair of steps.
template <typename T, kernelFn MonoStep, kernelFn StereoStep>
memberForms withRun(spicecircuit<T>& c, bool mono)
{
    return { mono ? stepFor<MonoStep>() : stepFor<StereoStep>(), runOf<T, MonoStep, StereoStep>(c, mono), {} };
}

// A member that reads more than input 0 or writes more than output 0.
template <kernelFn MonoStep, kernelFn StereoStep>
memberForms stepOnly(bool mono)
{
    return { mono ? stepFor<MonoStep>() : stepFor<StereoStep>(), {}, {} };
}

// The same for steps that are already the copy for the processor (the power stages').
template <kernelFn MonoStep, kernelFn StereoStep>
memberForms stepOnlyAsGiven(bool mono)
{
    return { mono ? MonoStep : StereoStep, {}, {} };
}

// An InB that nothing drives reads its port's own zeros, the same at every sample, and one
// wired to InA's pair reads InA's samples, so a member reading either still takes a run.
template <typename T>
bool inBUndriven(const spicecircuit<T>& c)
{
    return c.inputs[1].source == nullptr && c.inputs[1].value == c.inputs[1].zero;
}

template <typename T>
bool inBFollowsInA(const spicecircuit<T>& c)
{
    return c.inputs[1].value == c.inputs[0].value;
}

// Driven from elsewhere: a side form reads InB's samples from a stretch.
template <typename T>
bool inBDriven(const spicecircuit<T>& c)
{
    return ! inBUndriven(c) && ! inBFollowsInA(c);
}

template <typename T>
kernelFn bypassStep()
{
    return &processBypass<T>;
}

// ---------------------------------------------------------------- phaser

template <typename T>
memberForms phaserForms(spicecircuit<T>& c, const kernelChoice& k)
{
    if (c.m_modulation == nullptr)
        return {};
    return k.sine ? withRun<T, &phaserKernel<T, true, true>, &phaserKernel<T, true, false>>(c, k.mono)
                  : withRun<T, &phaserKernel<T, false, true>, &phaserKernel<T, false, false>>(c, k.mono);
}

// ---------------------------------------------------------------- power stages

// No run: a power stage reads the supply and its negative input and writes Feedback. The
// form without the loop where the stage has no partner to solve it with.
template <typename T, int Algorithm, bool Long, int Curve, bool Mono, bool Loop, bool Avx>
constexpr kernelFn powerStep()
{
    if constexpr (Avx)
        return &powerStageKernelAvx<T, Algorithm, Long, Curve, Mono, Loop>;
    else
        return &powerStageKernel<T, Algorithm, Long, Curve, Mono, Loop>;
}

template <typename T, int Algorithm, bool Long, int Curve, bool Avx>
memberForms powerLoopForms(bool loop, bool mono)
{
    return loop ? stepOnlyAsGiven<powerStep<T, Algorithm, Long, Curve, true, true, Avx>(),
                                  powerStep<T, Algorithm, Long, Curve, false, true, Avx>()>(mono)
                : stepOnlyAsGiven<powerStep<T, Algorithm, Long, Curve, true, false, Avx>(),
                                  powerStep<T, Algorithm, Long, Curve, false, false, Avx>()>(mono);
}

template <typename T, int Algorithm, bool Long, bool Avx>
memberForms powerCurveForms(int curve, bool loop, bool mono)
{
    switch (curve)
    {
        case POWER_NO_CURVE: return powerLoopForms<T, Algorithm, Long, POWER_NO_CURVE, Avx>(loop, mono);
        case POWER_CURVE: return powerLoopForms<T, Algorithm, Long, POWER_CURVE, Avx>(loop, mono);
        case POWER_SAG_CURVE: return powerLoopForms<T, Algorithm, Long, POWER_SAG_CURVE, Avx>(loop, mono);
        default: return {};
    }
}

template <typename T, int Algorithm, bool Avx>
memberForms powerForms(spicecircuit<T>& c, const kernelChoice& k)
{
    const bool loop = c.m_loopPartner != nullptr;
    return k.longChain ? powerCurveForms<T, Algorithm, true, Avx>(k.variant, loop, k.mono)
                       : powerCurveForms<T, Algorithm, false, Avx>(k.variant, loop, k.mono);
}

// A loop's last two rows' AVX steps and the one function of the loop.
struct fedLoopForm
{
    kernelFn before, last;
    fedLoopFunction loop;
};

// The loop of forms whose last two rows' functions are before and last, else null.
template <size_t N>
fedLoopFunction fedLoopIn(const fedLoopForm (&forms)[N], kernelFn before, kernelFn last) noexcept
{
    for (const auto& f : forms)
        if (f.before == before && f.last == last)
            return f.loop;
    return nullptr;
}

// A splitter (shape IB_A_B with the curves the loop retries) and a power stage with the loop.
// Poles: the splitter's member for the fixed chains splitterChainsOf(Poles) (splitterFixedMember,
// apart as fixedChainsApart makes them), 0 for any; a member's runs that find the paths held as it expects
// (the power stage's a chain of the shipped amps' PathPoles) take them so, untested.
// Lead: the row ahead of the two in a loop of three (fedPairAvx), noLoopLead for none.
template <typename T, int Variant, bool Apart, int Algorithm, bool Long, int Curve, int Poles = 0, int PathPoles = 4,
          auto Lead = noLoopLead {}>
constexpr fedLoopForm fedPair()
{
    // none, or a lead that is one of these objects (not a function, nor any row through its
    // pointer), reads no second lane of the two circuits' outputs; none or a module's loop
    // feeder reads neither circuit's outputs
    using lead = std::remove_cv_t<decltype(Lead)>;
    using held = std::conditional_t<
        (Poles > 0),
        heldLoopRun<T, Algorithm, Long, Curve, Variant, Apart, Poles, PathPoles, std::is_class_v<lead>,
                    std::is_same_v<lead, noLoopLead> || std::is_same_v<lead, feederLoopLead>>,
        void>;
    return { &stageKernelAvx<T, SHAPE_IB_A_B, false, true, Variant, Apart, Poles>,
             &powerStageKernelAvx<T, Algorithm, Long, Curve, true, true>,
             &fedPairAvx<&stageKernel<T, SHAPE_IB_A_B, false, true, Variant, Apart, Poles>,
                         &powerStageStepOver<T, Algorithm, Long, Curve, true, true, true, Variant == STAGE_CURVE>,
                         &solvesOver<T>, held, Lead> };
}

// The splitters' members for fixed chains of the shipped amps' loops beyond (P, P, P, P + 1).
constexpr int acm900Chains = splitterMemberFor(4, 4, 4, 4);
constexpr int lh1000Chains = splitterMemberFor(2, 1, 1, 2);
constexpr int doridLeadChains = splitterMemberFor(5, 5, 6, 7);
static_assert(acm900Chains > 0 && lh1000Chains > 0 && doridLeadChains > 0, "members for these chains");

// The pairs the netlist amps play (each an instantiation of both bodies, so few).
template <typename T>
fedLoopFunction fedPairLoop(kernelFn first, kernelFn second)
{
    static constexpr fedLoopForm forms[] = {
        fedPair<T, STAGE_CURVE, false, 2, false, POWER_CURVE>(),
        fedPair<T, STAGE_CURVE, true, 2, false, POWER_CURVE>(),
        // the members for the shipped amps' splitters' chains (InA of 2, 3, 4, 5 and 7 poles; the
        // Demon's power stage's path of 7)
        fedPair<T, STAGE_CURVE, fixedChainsApart(2), 2, false, POWER_CURVE, 2>(),
        fedPair<T, STAGE_CURVE, fixedChainsApart(3), 2, false, POWER_CURVE, 3>(),
        fedPair<T, STAGE_CURVE, fixedChainsApart(4), 2, false, POWER_CURVE, 4>(),
        fedPair<T, STAGE_CURVE, fixedChainsApart(5), 2, false, POWER_CURVE, 5>(),
        fedPair<T, STAGE_CURVE, fixedChainsApart(7), 2, false, POWER_CURVE, 7, 7>(),
        // and for the ACM 900's chains and the LH1000's
        fedPair<T, STAGE_CURVE, fixedChainsApart(acm900Chains), 2, false, POWER_CURVE, acm900Chains>(),
        fedPair<T, STAGE_CURVE, fixedChainsApart(lh1000Chains), 2, false, POWER_CURVE, lh1000Chains>(),
    };
    return fedLoopIn(forms, first, second);
}

// The pairs the netlist amps play as the last two rows of a loop of three, after a first row
// whose body is Lead (nullptr: any first row, through its pointer; feederLoopLead: a module's
// loop feeder; see fedPairAvx). A circuit whose step heads such loops (a supply) instantiates
// this with its body where that is visible.
template <typename T, auto Lead>
fedLoopFunction fedLeadPairLoopAfter(kernelFn second, kernelFn third)
{
    if constexpr (std::is_null_pointer_v<
                      decltype(Lead)> || std::is_same_v<std::remove_cv_t<decltype(Lead)>, feederLoopLead>)
    {
        static constexpr fedLoopForm forms[] = {
            fedPair<T, STAGE_CURVE, true, 2, false, POWER_CURVE, 0, 4, Lead>(),
            // the member for the Dorid Lead's chains, its power stage's path of 3 poles
            fedPair<T, STAGE_CURVE, fixedChainsApart(doridLeadChains), 2, false, POWER_CURVE, doridLeadChains, 3,
                    Lead>(),
        };
        return fedLoopIn(forms, second, third);
    }
    else
    {
        // behind a supply: the splitters' members for chains of 3 and 4 poles, the power stages with sag
        static constexpr fedLoopForm forms[] = {
            fedPair<T, STAGE_CURVE, fixedChainsApart(3), 2, false, POWER_SAG_CURVE, 3, 4, Lead>(),
            fedPair<T, STAGE_CURVE, fixedChainsApart(4), 2, false, POWER_SAG_CURVE, 4, 4, Lead>(),
        };
        return fedLoopIn(forms, second, third);
    }
}

template <typename T>
fedLoopFunction fedLeadPairLoop(kernelFn second, kernelFn third)
{
    return fedLeadPairLoopAfter<T, nullptr>(second, third);
}

// Whether the stage (second) and the power stage (third) of a tail pair have the filters their
// steps expect: a four-output stage's chains of entry Chains - 1 (any stage for 0), the power
// stage no partner and a path of PathPoles poles; and the power stage's InA and InA_neg the
// stage's outputs 0 and 1, which its step may hand on.
template <typename T, int Chains, int PathPoles>
bool tailPairHolds(void* second, void* third) noexcept
{
    auto& s = *static_cast<spicecircuit<T>*>(second);
    auto& p = *static_cast<spicecircuit<T>*>(third);
    if constexpr (Chains > 0)
        if (! fourOutputChainsHold<Chains>(s))
            return false;
    return drivesAreOutputs(s, p) && powerStageHolds<PathPoles>(p);
}

// Whether a stage of shape A_B has the chains of entry Chains - 1 of fixedTwoOutputChains.
template <typename T, int Chains>
bool twoOutputStageHolds(void* second) noexcept
{
    return twoOutputChainsHold<Chains>(*static_cast<spicecircuit<T>*>(second));
}

// A stage (the curve variant) and a power stage without the loop, the last two rows of a loop of
// three. Chains: the four-output stage's member for entry Chains - 1 of fixedFourOutputChains (0
// for a stage of another shape); PathPoles: the power stage's path expected of that many poles
// (its step for any other state). RunChains (a stage of shape A_B, whose member is any chains'):
// its held step for entry RunChains - 1 of fixedTwoOutputChains in the runs that start on them.
template <typename T, int Shape, int Chains, int Algorithm, bool Long, int Curve, int PathPoles, auto First = nullptr,
          int RunChains = 0>
constexpr fedLoopForm fedTailPair()
{
    static_assert(RunChains == 0 || (Shape == SHAPE_A_B && Chains == 0), "an A_B stage's chains found by the run");
    constexpr auto fixed = [] {
        if constexpr (RunChains > 0)
            return &stageHanding<T, Shape, STAGE_CURVE, RunChains, true>;
        else
            return nullptr;
    }();
    constexpr auto fixedHold = [] {
        if constexpr (RunChains > 0)
            return &twoOutputStageHolds<T, RunChains>;
        else
            return nullptr;
    }();
    return { &stageKernelAvx<T, Shape, false, true, STAGE_CURVE, false, 0, Chains>,
             &powerStageKernelAvx<T, Algorithm, Long, Curve, true, false>,
             &fedTailPairAvx<&stageKernel<T, Shape, false, true, STAGE_CURVE, false, 0, Chains>,
                             &powerStageStep<T, Algorithm, Long, Curve, true, false, true, PathPoles>,
                             &stageHanding<T, Shape, STAGE_CURVE, Chains, (Chains > 0)>,
                             &powerStageStepHanded<T, Algorithm, Long, Curve, PathPoles, PathPoles>,
                             &tailPairHolds<T, Chains, PathPoles>, First, fixed, fixedHold> };
}

// The pairs the netlist amps play, with their power stages' path lengths, after a first row whose
// body is First (null: any first row, through its pointer). A circuit whose step heads such loops
// (a supply) instantiates this with its body where that is visible.
template <typename T, auto First>
fedLoopFunction fedTailPairLoopAfter(kernelFn second, kernelFn third)
{
    static constexpr fedLoopForm forms[] = {
        fedTailPair<T, SHAPE_IB_A_B_C_D, 1, 2, false, POWER_SAG_CURVE, 4, First>(),
        fedTailPair<T, SHAPE_A_B, 0, 2, false, POWER_CURVE, 2, First, 1>(),
    };
    return fedLoopIn(forms, second, third);
}

template <typename T>
fedLoopFunction fedTailPairLoop(kernelFn second, kernelFn third)
{
    return fedTailPairLoopAfter<T, nullptr>(second, third);
}

template <typename T>
fedLoopFunction fedFeederLoop(kernelFn second, kernelFn third)
{
    // in float, as the plug-in plays them (each form a copy of the loop's bodies)
    if constexpr (std::is_same_v<T, float>)
    {
        if (const auto tail = fedTailPairLoopAfter<T, feederLoopLead {}>(second, third))
            return tail;
        return fedLeadPairLoopAfter<T, feederLoopLead {}>(second, third);
    }
    return nullptr;
}

// ---------------------------------------------------------------- path networks

// A stage's step, compiled for AVX or not.
template <typename T, int Shape, bool Direct, bool Mono, int Variant, bool Apart, bool Avx, int Poles = 0,
          int Chains = 0>
constexpr kernelFn stageStep()
{
    if constexpr (Avx)
        return &stageKernelAvx<T, Shape, Direct, Mono, Variant, Apart, Poles, Chains>;
    else
        return &stageKernel<T, Shape, Direct, Mono, Variant, Apart, Poles, Chains>;
}

template <typename T, int Shape, bool Direct, bool Mono, bool Avx, int... V>
constexpr std::array<kernelFn, sizeof...(V)> stageRow(std::integer_sequence<int, V...>)
{
    return { { stageStep<T, Shape, Direct, Mono, V, false, Avx>()... } };
}

template <typename T, int Shape, bool Direct, bool Avx = false>
kernelFn stageMember(bool mono, int variant)
{
    static constexpr auto seq = std::make_integer_sequence<int, STAGE_VARIANTS>();
    static constexpr auto monoRow = stageRow<T, Shape, Direct, true, Avx>(seq);
    static constexpr auto stereoRow = stageRow<T, Shape, Direct, false, Avx>(seq);
    if (variant < 0 || variant >= STAGE_VARIANTS)
        return nullptr;
    return mono ? monoRow[(size_t) variant] : stereoRow[(size_t) variant];
}

// The InB paths to OutA and OutB one section apart once any crossfade has ended.
template <typename T>
bool inBPathsApart(const spicecircuit<T>& c)
{
    const auto* f = c.m_model.m_pathFilters;
    return f[SPICE_PATH_FILTER_INB_OUTA].settleOneSectionApart(f[SPICE_PATH_FILTER_INB_OUTB]);
}

// A splitter's member (the variants a power stage solves its loop over) with the twin step of
// its own for InB paths one section apart; none for the other variants.
template <typename T, bool Avx>
kernelFn splitterApartMember(bool mono, int variant)
{
    switch (variant)
    {
        case STAGE_CURVE:
            return mono ? stageStep<T, SHAPE_IB_A_B, false, true, STAGE_CURVE, true, Avx>()
                        : stageStep<T, SHAPE_IB_A_B, false, false, STAGE_CURVE, true, Avx>();
        case STAGE_SAG_CURVE:
            return mono ? stageStep<T, SHAPE_IB_A_B, false, true, STAGE_SAG_CURVE, true, Avx>()
                        : stageStep<T, SHAPE_IB_A_B, false, false, STAGE_SAG_CURVE, true, Avx>();
        default: return nullptr;
    }
}

// A stage's step, compiled for AVX where the processor has it: it runs every sample where the
// stage has no run (OutB), is oversampled or is fed sample by sample.
template <typename T, int Shape>
kernelFn steppedStageMember(bool mono, int variant)
{
    return dspHasAvx ? stageMember<T, Shape, false, true>(mono, variant) : stageMember<T, Shape, false>(mono, variant);
}

// The splitter's member for fixed chains (1 to splitterFixedMembers, see splitterChainsOf) that
// its paths settle at, else 0.
template <typename T>
int splitterPoles(const spicecircuit<T>& c)
{
    const auto* f = c.m_model.m_pathFilters;
    return splitterMemberFor(
        f[SPICE_PATH_FILTER_INA_OUTA].settledPoleCount(), f[SPICE_PATH_FILTER_INA_OUTB].settledPoleCount(),
        f[SPICE_PATH_FILTER_INB_OUTA].settledPoleCount(), f[SPICE_PATH_FILTER_INB_OUTB].settledPoleCount());
}

template <typename T, bool Mono, int Variant, bool Avx, int... P>
constexpr std::array<kernelFn, sizeof...(P)> splitterPolesRow(std::integer_sequence<int, P...>)
{
    return { { stageStep<T, SHAPE_IB_A_B, false, Mono, Variant, fixedChainsApart(P + 1), Avx, P + 1>()... } };
}

// A splitter's member (the variants a power stage solves its loop over) for fixed chains `poles`
// (splitterPoles); none for the other variants.
template <typename T, bool Avx>
kernelFn splitterFixedMember(bool mono, int variant, int poles)
{
    static constexpr auto seq = std::make_integer_sequence<int, splitterFixedMembers>();
    static constexpr auto curveMono = splitterPolesRow<T, true, STAGE_CURVE, Avx>(seq);
    static constexpr auto curveStereo = splitterPolesRow<T, false, STAGE_CURVE, Avx>(seq);
    static constexpr auto sagMono = splitterPolesRow<T, true, STAGE_SAG_CURVE, Avx>(seq);
    static constexpr auto sagStereo = splitterPolesRow<T, false, STAGE_SAG_CURVE, Avx>(seq);
    if (poles < 1 || poles > splitterFixedMembers)
        return nullptr;
    const auto at = (size_t) (poles - 1);
    switch (variant)
    {
        case STAGE_CURVE: return mono ? curveMono[at] : curveStereo[at];
        case STAGE_SAG_CURVE: return mono ? sagMono[at] : sagStereo[at];
        default: return nullptr;
    }
}

template <typename T>
kernelFn splitterMember(spicecircuit<T>& c, bool mono, int variant)
{
    if (const int poles = splitterPoles(c))
        if (const kernelFn fixed = dspHasAvx ? splitterFixedMember<T, true>(mono, variant, poles)
                                             : splitterFixedMember<T, false>(mono, variant, poles))
            return fixed;
    if (inBPathsApart(c))
        if (const kernelFn apart =
                dspHasAvx ? splitterApartMember<T, true>(mono, variant) : splitterApartMember<T, false>(mono, variant))
            return apart;
    return steppedStageMember<T, SHAPE_IB_A_B>(mono, variant);
}

// The entry of fixedFourOutputChains + 1 that a four-output stage's paths settle at, else 0.
template <typename T>
int fourOutputChainsOf(const spicecircuit<T>& c)
{
    const auto* f = c.m_model.m_pathFilters;
    const auto settled = [&](int p) { return f[p].settledPoleCount(); };
    for (size_t i = 0; i < std::size(fixedFourOutputChains); ++i)
    {
        const fourOutputChains& e = fixedFourOutputChains[i];
        if (settled(SPICE_PATH_FILTER_INA_OUTA) == e.inA && settled(SPICE_PATH_FILTER_INA_OUTB) == e.inAB
            && settled(SPICE_PATH_FILTER_INB_OUTA) == e.inB && settled(SPICE_PATH_FILTER_INB_OUTB) == e.inBB
            && settled(SPICE_PATH_FILTER_OUTA_OUTC) == e.outC && settled(SPICE_PATH_FILTER_OUTB_OUTD) == e.outD)
            return (int) i + 1;
    }
    return 0;
}

template <typename T, bool Mono, bool Avx, int... E>
constexpr std::array<kernelFn, sizeof...(E)> fourOutputChainsRow(std::integer_sequence<int, E...>)
{
    return { { stageStep<T, SHAPE_IB_A_B_C_D, false, Mono, STAGE_CURVE, false, Avx, 0, E + 1>()... } };
}

// A four-output stage's member (the curve variant) for the chains its paths settle at
// (fourOutputChainsOf); none for the other variants and chains.
template <typename T, bool Avx>
kernelFn fourOutputFixedMember(bool mono, int variant, int chains)
{
    static constexpr auto seq = std::make_integer_sequence<int, (int) std::size(fixedFourOutputChains)>();
    static constexpr auto monoRow = fourOutputChainsRow<T, true, Avx>(seq);
    static constexpr auto stereoRow = fourOutputChainsRow<T, false, Avx>(seq);
    if (variant != STAGE_CURVE || chains < 1 || chains > (int) monoRow.size())
        return nullptr;
    return (mono ? monoRow : stereoRow)[(size_t) (chains - 1)];
}

template <typename T, int Shape>
memberForms stageForms(spicecircuit<T>& c, const kernelChoice& k)
{
    constexpr shapeInfo s = shapeInfos[Shape];
    memberForms forms { steppedStageMember<T, Shape>(k.mono, k.variant), {}, {} };
    if constexpr (Shape == SHAPE_IB_A_B)
        forms.step = splitterMember<T>(c, k.mono, k.variant);
    if constexpr (Shape == SHAPE_IB_A_B_C_D)
        if (const int chains = fourOutputChainsOf(c))
            if (const kernelFn fixed = dspHasAvx ? fourOutputFixedMember<T, true>(k.mono, k.variant, chains)
                                                 : fourOutputFixedMember<T, false>(k.mono, k.variant, chains))
                forms.step = fixed;
    // output 0 alone (OutE is written there alone); stageRunOf gives none for the members
    // that read the supply's pin
    if constexpr (! s.outB || s.outE)
        if (! s.inB || inBUndriven(c) || inBFollowsInA(c))
            forms.run = stageRunOf<T, Shape>(c, k.mono, k.variant);
    if constexpr (s.inB && ! s.outB)
        if (inBDriven(c))
            forms.side = stageSideRunOf<T, Shape>(c, k.mono, k.variant);
    return forms;
}

template <typename T>
memberForms directStageForms(spicecircuit<T>&, const kernelChoice& k)
{
    return { dspHasAvx ? stageMember<T, SHAPE_IB_A_B_E, true, true>(k.mono, k.variant)
                       : stageMember<T, SHAPE_IB_A_B_E, true>(k.mono, k.variant),
             {},
             {} };
}

// The anti-aliased curve stage over a run, bit for bit its Step per sample: with its paths
// steady, InA's path steps a stretch of the run on one channel with its state in locals, the
// curve's means follow (the input before in a local; four at a time while the inputs stay in
// the segment held, each lane the same operations as one), then OutC's path steps
// the stretch. The channels are independent but for the primed flag, which each reads as the
// run found it for its first sample. A path in a glide or crossfade takes the per-sample run.
template <typename T, bool OutC, bool Mono, kernelFn Step, bool Avx>
__attribute__((always_inline)) inline void antiAliasedCurveRunBody(void* self, float* left, float* right, int count)
{
    constexpr int channels = Mono ? 1 : 2;
    auto& c = *static_cast<spicecircuit<T>*>(self);
    auto& m = c.m_model;
    auto& fA = m.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA];
    auto& fC = m.m_pathFilters[SPICE_PATH_FILTER_OUTA_OUTC];
    if (! fA.isSteady() || (OutC && ! fC.isSteady())) [[unlikely]]
        return runOver<T, Step, Mono>(self, left, right, count);
    if (count <= 0)
        return;
    float* const io[2] = { left, right };
    const bool primedBefore = c.m_antiAliasPrimed;
    // the stretch's inputs after the input before them, and eight NaNs after them
    double inputs[1 + runStretch + 8];
    double* const v = inputs + 1;
    // OutC: the curve's values (and room for the four a last four store puts past them: at
    // the stretch's end it stores the four that meet the NaNs), the inputs kept in v
    double w[OutC ? runStretch + 4 : 1];
    for (int ch = 0; ch < channels; ++ch)
    {
        float* x = io[ch];
        double* memory = c.m_antiAliasMemory[ch];
        double before = memory[0];
        bool primed = primedBefore;
        heldSegment<T, Avx> held;   // the segment of before, where one is held
        // the curve the leaves read through an address made once for the channel: else the
        // compiler makes it (and spills it) where each run of leaves starts
        auto* curve = &m.m_curveA;
        asm("" : "+r"(curve));
        for (int from = 0; from < count; from += runStretch)
        {
            const int n = std::min(runStretch, count - from);
            v[-1] = before;
            fA.processRun(x + from, v, n, ch);
            // the means' constants hidden after the call and before read back as it was stored:
            // held in registers across it, they were spilled and loaded again
            held.hideConstants();
            before = v[-1];
            // the inputs read and written through an address in a register of its own: else the
            // compiler rebuilds addresses for the leaves each time the four-step loop breaks out
            double* in0 = v;
            asm("" : "+r"(in0));
            // primed, the run starts in the segment of the input before it (a finite number)
            if (from == 0 && primed)
                held.takeAt(*curve, before);
            float* const y = x + from;
            auto put = [&](std::ptrdiff_t i, T A) __attribute__((always_inline))
            {
                if constexpr (OutC)
                    w[i] = (double) A;
                else
                    y[i] = (float) A;
            };
            // not primed, or a value that is not a finite number: the curve's value; input i
            // then reads as before does
            auto restart = [&](std::ptrdiff_t i, T a) __attribute__((always_inline))
            {
                before = std::isfinite((double) a) ? (double) a : 0.0;
                if (! std::isfinite((double) a)) [[unlikely]]
                    in0[i] = 0.0;
                held.empty();
                primed = true;
                return m.m_curveA.evaluate(a);
            };
            // primed, input i (a) not held: the mean a leave found, else the restart
            auto left = [&](std::ptrdiff_t i, T a, bool found, double mean) __attribute__((always_inline))
            {
                if (found) [[likely]]
                {
                    before = (double) a;
                    return (T) mean;
                }
                return restart(i, a);
            };
            std::ptrdiff_t i = 0;   // as wide as an address: no widening per step
            if (! primed)
            {
                put(0, restart(0, (T) in0[0]));
                i = 1;
            }
            // eight steps at a time while all eight inputs lie in the held segment (one test of
            // the eight), their means four at once, the inputs before them read from one sample
            // earlier (the input before a step reads as before, which the steps taken alone keep
            // so). The first step that leaves the segment is taken alone and the steps after it
            // again, so only the values before it stand; where the four it lies in (or the four
            // before it, the eight's first four, whole) lie in the stretch, all four are stored
            // whatever the lanes held. The NaNs after the stretch are never held: the eight that
            // reach them leave there, so the loop needs no test of the count.
            using held4 = heldSegment<T, Avx>;
            using four = typename held4::four;
            using fourT = typename held4::fourT;
            const four none = held4::splat(std::numeric_limits<double>::quiet_NaN());
            __builtin_memcpy(in0 + n, &none, sizeof none);
            __builtin_memcpy(in0 + n + 4, &none, sizeof none);
            // OutC: the stretch's place and length kept in memory across the means and read
            // again after them (in registers, they were stored and loaded again each time the
            // steps left the segment)
            // the last step from which four lie in the stretch, read from memory where the steps
            // break out (i + 4 <= n made i + 3 of its own, and in a register it was stored there)
            std::ptrdiff_t lastFour = n - 4;
            asm("" : "+m"(lastFour));
            int afterN = n;
            float* afterY = y;
            if constexpr (OutC)
                asm("" : "+m"(afterN), "+m"(afterY));
            for (;;)
            {
                four in, inUp, prior;
                __builtin_memcpy(&in, in0 + i, sizeof in);
                __builtin_memcpy(&inUp, in0 + i + 4, sizeof inUp);
                __builtin_memcpy(&prior, in0 + i - 1, sizeof prior);
                const auto aT = __builtin_convertvector(in, fourT), upT = __builtin_convertvector(inUp, fourT);
                const auto holding = held.lanesHeld8(held4::joined(aT, upT));
                // the inputs less the knot: the last four's inputs before them are the three
                // before them and the first four's last
                const four ak = held.lessKnot(held4::widened(aT));
                four mean =
                    held.heldMeanFromKnot(held.lessKnot(held4::widened(__builtin_convertvector(prior, fourT))), ak);
                // the eight's last four
                const auto meanUp = [&]() __attribute__((always_inline))
                {
                    const four upk = held.lessKnot(held4::widened(upT));
                    return held.heldMeanFromKnot(__builtin_shufflevector(ak, upk, 3, 4, 5, 6), upk);
                };
                // four values as put stores them
                using outputs = std::conditional_t<OutC, double, float>;
                const auto store = [&](outputs * to, four values) __attribute__((always_inline))
                {
                    if constexpr (OutC)
                    {
                        const auto out = held4::widened(__builtin_convertvector(values, fourT));
                        __builtin_memcpy(to, &out, sizeof out);
                    }
                    else
                    {
                        typedef float fourFloats __attribute__((vector_size(16)));
                        const auto out = __builtin_convertvector(values, fourFloats);
                        __builtin_memcpy(to, &out, sizeof out);
                    }
                };
                outputs* const out = [&]() __attribute__((always_inline))
                {
                    if constexpr (OutC)
                    {
                        // w in a register of its own: known as an offset from the stack, the
                        // stores would take an index of their own beside i's
                        double* to = w;
                        asm("" : "+r"(to));
                        return to;
                    }
                    else
                        return y;
                }
                ();
                if (held4::allHeld8(holding)) [[likely]]
                {
                    store(out + i, mean);
                    store(out + i + 4, meanUp());
                    i += 8;
                    continue;
                }
                std::ptrdiff_t stand = held4::heldBefore8(holding);
                // the first four held (so in the stretch): the step that leaves is in the last four
                if (stand >= 4)
                {
                    store(out + i, mean);
                    mean = meanUp();
                    i += 4;
                    stand -= 4;
                }
                // OutC: i as the four steps left it, else an address of the stores here is made
                // from it in each of them
                if constexpr (OutC)
                    asm("" : "+r"(i));
                // w has room for four from any step of the stretch
                const bool inStretch = i <= lastFour;
                if (OutC || inStretch)
                {
                    store(out + i, mean);
                    // i moved on after the store: else the compiler makes the new i and the
                    // input's address from it beside the old one, and moves it over
                    if constexpr (! OutC)
                        asm("" : "+r"(i));
                    i += stand;
                }
                else
                {
                    // past the stretch: the values before the step that leaves alone
                    outputs values[4];
                    store(values, mean);
                    for (int k = 0; k < stand; ++k)
                        out[i + k] = values[k];
                    i += stand;
                }
                before = (double) (T) in0[i - 1];
                // four in the stretch, one of them not held: the step that leaves is in it
                if ((OutC || ! inStretch) && i >= n)
                    break;
                // the steps that leave in a row one by one (the next four would leave at once),
                // each input read once, and its bounds tested once for whether it leaves and
                // which way (the first is not held; not below the lower bound, so not a NaN and
                // something held, and not above, a later one is held; neither below nor not
                // below, it is a NaN or nothing is held)
                for (T a = (T) in0[i];;)
                {
                    double mean;
                    bool found;
                    const auto side = held.sideOfFrom(a);
                    if (side == held4::side::notBelow)
                    {
                        if (! held.above(a))
                            break;
                        found = held.leaveUp(*curve, before, a, mean);
                    }
                    else if (side == held4::side::below)
                        found = held.leaveDown(*curve, before, a, mean);
                    else
                        found = held.leaveOther(*curve, before, a, mean);
                    put(i, left(i, a, found, mean));
                    if (++i >= n)
                        break;
                    a = (T) in0[i];
                }
            }
            if constexpr (OutC)
            {
                asm("" : "+m"(afterN), "+m"(afterY));
                fC.processRun(w, afterN, ch);
                narrowStretch(w, afterY, afterN);   // (float) (T) w: one rounding either way
            }
        }
        memory[0] = before;
        held.cacheIn(*curve);
        writeOut(c.outputs[0], ch, Mono, x[count - 1]);
    }
    c.m_antiAliasPrimed = true;
}

// runFor of the run, whose AVX copy knows it is one
template <typename T, bool OutC, bool Mono, kernelFn Step>
runFn antiAliasedCurveRun()
{
    return dspHasAvx ? &runAvx<&antiAliasedCurveRunBody<T, OutC, Mono, Step, true>>
                     : &runPlain<&antiAliasedCurveRunBody<T, OutC, Mono, Step, false>>;
}

// The mono step knows the path's pole count as it stands (1 to 8; the general step for the
// others): the oversampled stage runs it twice a host sample.
template <typename T, bool OutC, int... P>
memberForms antiAliasedCurveForms(spicecircuit<T>& c, bool mono, std::integer_sequence<int, P...>)
{
    using table = std::array<kernelFn, sizeof...(P) + 1>;
    static constexpr table monoSteps { &antiAliasedCurveStageKernel<T, OutC, true>,
                                       &antiAliasedCurveStageKernel<T, OutC, true, P + 1>... };
    static constexpr table monoStepsAvx { &stepAvx<&antiAliasedCurveStageKernel<T, OutC, true>>,
                                          &stepAvx<&antiAliasedCurveStageKernel<T, OutC, true, P + 1>>... };
    constexpr kernelFn monoStep = &antiAliasedCurveStageKernel<T, OutC, true>;
    constexpr kernelFn stereoStep = &antiAliasedCurveStageKernel<T, OutC, false>;
    memberForms forms { mono ? stepFor<monoStep>() : stepFor<stereoStep>(),
                        { static_cast<void*>(&c), mono ? antiAliasedCurveRun<T, OutC, true, monoStep>()
                                                       : antiAliasedCurveRun<T, OutC, false, stereoStep>() },
                        {} };
    const int poles = c.m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA].steadyPoleCount();
    if (mono && poles >= 1 && poles <= (int) sizeof...(P))
        forms.step = (dspHasAvx ? monoStepsAvx : monoSteps)[(size_t) poles];
    return forms;
}

template <typename T>
memberForms antiAliasedStageForms(spicecircuit<T>& c, const kernelChoice& k)
{
    return k.shape == SHAPE_A_C ? antiAliasedCurveForms<T, true>(c, k.mono, std::make_integer_sequence<int, 8>())
                                : antiAliasedCurveForms<T, false>(c, k.mono, std::make_integer_sequence<int, 8>());
}

// ---------------------------------------------------------------- single paths, linear networks

template <typename T>
memberForms pathForms(spicecircuit<T>& c, const kernelChoice& k)
{
    if (k.family == kernelFamily::singlePath)
        return withRun<T, &singlePathKernel<T, true>, &singlePathKernel<T, false>>(c, k.mono);
    // a network's shape: 0 OutA, 1 OutA+OutB, 2 InB+OutA, 3 InB+OutA+OutB; in mono OutA
    // alone is the single path. The side forms write OutB to the side output and read a
    // driven InB from the side stretch (shape 2 has none with InB undriven or on InA's pair).
    memberForms forms;
    switch (k.shape)
    {
        case 0: return withRun<T, &singlePathKernel<T, true>, &networkKernel<T, false, false, false>>(c, k.mono);
        case 1:
            forms = stepOnly<&networkKernel<T, false, true, true>, &networkKernel<T, false, true, false>>(k.mono);
            forms.side = networkSideRunFor<T, false, true, false>(c, k.mono);
            return forms;
        case 2:
            forms = stepOnly<&networkKernel<T, true, false, true>, &networkKernel<T, true, false, false>>(k.mono);
            if (inBDriven(c))
                forms.side = networkSideRunFor<T, true, false, true>(c, k.mono);
            return forms;
        case 3:
            forms = stepOnly<&networkKernel<T, true, true, true>, &networkKernel<T, true, true, false>>(k.mono);
            forms.side = inBDriven(c) ? networkSideRunFor<T, true, true, true>(c, k.mono)
                                      : networkSideRunFor<T, true, true, false>(c, k.mono);
            return forms;
        default: return {};
    }
}

// ---------------------------------------------------------------- clippers, clamped stages, diode gate

template <typename T, bool AntiAliased>
memberForms clipperMember(spicecircuit<T>& c, bool slew, bool mono)
{
    return slew ? withRun<T, &clipperKernel<T, true, true, AntiAliased>, &clipperKernel<T, true, false, AntiAliased>>(
               c, mono)
                : withRun<T, &clipperKernel<T, false, true, AntiAliased>, &clipperKernel<T, false, false, AntiAliased>>(
                    c, mono);
}

// The clamped stage without InB or slew over a run, bit for bit its Step per sample: with its
// path steady, the path steps a stretch of the run on one channel (widening its floats as it
// reads them), then the clamp takes the stretch. The channels are independent but for the
// primed flag, which each reads as the run found it for its first sample. A path in a glide
// or crossfade takes the per-sample run.
template <typename T, bool Mono, bool AntiAliased, kernelFn Step, bool Avx>
__attribute__((always_inline)) inline void clampedStageRunBody(void* self, float* left, float* right, int count)
{
    constexpr int channels = Mono ? 1 : 2;
    auto& c = *static_cast<spicecircuit<T>*>(self);
    auto& m = c.m_model;
    auto& path = m.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA];
    if (! path.isSteady()) [[unlikely]]
        return runOver<T, Step, Mono>(self, left, right, count);
    if (count <= 0)
        return;
    float* const io[2] = { left, right };
    const bool primedBefore = c.m_antiAliasPrimed;
    const T limit = m.m_outputClamp.clampLimit;
    // two of the runs' stretches: an oversampled host block of 512 in one, so that the path's
    // and the clamp's set-up come once
    constexpr int stretch = 2 * runStretch;
    double v[stretch];
    for (int ch = 0; ch < channels; ++ch)
    {
        float* x = io[ch];
        if constexpr (AntiAliased)
            c.m_antiAliasPrimed = primedBefore;
        for (int from = 0; from < count; from += stretch)
        {
            const int n = std::min(stretch, count - from);
            path.processRun(x + from, v, n, ch);
            if constexpr (AntiAliased)
                antiAliasedClampRun<T, Avx>(c, ch, v, x + from, n, limit);
            else
                for (int i = 0; i < n; ++i)
                    x[from + i] = (float) clampTo((T) v[i], limit);
        }
        writeOut(c.outputs[0], ch, Mono, x[count - 1]);
    }
}

// runFor of the run, whose AVX copy knows it is one
template <typename T, bool Mono, bool AntiAliased, kernelFn Step>
runFn clampedStageRun()
{
    return dspHasAvx ? &runAvx<&clampedStageRunBody<T, Mono, AntiAliased, Step, true>>
                     : &runPlain<&clampedStageRunBody<T, Mono, AntiAliased, Step, false>>;
}

template <typename T, bool AntiAliased>
memberForms clampedStageWithRun(spicecircuit<T>& c, bool mono)
{
    constexpr kernelFn monoStep = &clampedStageKernel<T, false, false, false, true, AntiAliased>;
    constexpr kernelFn stereoStep = &clampedStageKernel<T, false, false, false, false, AntiAliased>;
    const runFn run =
        mono ? clampedStageRun<T, true, AntiAliased, monoStep>() : clampedStageRun<T, false, AntiAliased, stereoStep>();
    return { mono ? stepFor<monoStep>() : stepFor<stereoStep>(), { static_cast<void*>(&c), run }, {} };
}

template <typename T, bool AntiAliased>
memberForms clampingMember(spicecircuit<T>& c, bool inB, bool slew, bool mono)
{
    if (inB)
        return slew ? stepOnly<&clampedStageKernel<T, true, false, true, true, AntiAliased>,
                               &clampedStageKernel<T, true, false, true, false, AntiAliased>>(mono)
                    : stepOnly<&clampedStageKernel<T, true, false, false, true, AntiAliased>,
                               &clampedStageKernel<T, true, false, false, false, AntiAliased>>(mono);
    return slew ? withRun<T, &clampedStageKernel<T, false, false, true, true, AntiAliased>,
                          &clampedStageKernel<T, false, false, true, false, AntiAliased>>(c, mono)
                : clampedStageWithRun<T, AntiAliased>(c, mono);
}

template <typename T>
memberForms clipperForms(spicecircuit<T>& c, const kernelChoice& k)
{
    switch (k.family)
    {
        case kernelFamily::clipper:
            return k.antiAliased ? clipperMember<T, true>(c, k.slew, k.mono)
                                 : clipperMember<T, false>(c, k.slew, k.mono);
        case kernelFamily::clampedStage:
            // the small-signal member: the sum of the two paths, none without InB
            if (k.acOnly)
                return k.inB ? stepOnly<&clampedStageKernel<T, true, true, false, true, false>,
                                        &clampedStageKernel<T, true, true, false, false, false>>(k.mono)
                             : memberForms {};
            return k.antiAliased ? clampingMember<T, true>(c, k.inB, k.slew, k.mono)
                                 : clampingMember<T, false>(c, k.inB, k.slew, k.mono);
        case kernelFamily::diodeGate:
            return withRun<T, &diodeGateKernel<T, true>, &diodeGateKernel<T, false>>(c, k.mono);
        default: return {};
    }
}
}   // namespace spicekernels
