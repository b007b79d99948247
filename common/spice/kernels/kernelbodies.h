#pragma once
// The per-sample kernels of the netlist circuits. Every member is one instantiation of a
// template over its keys, so its sample step is straight-line code: the loops below run
// over compile-time bounds and every `if constexpr` is resolved when the member is built.
// Included through kernelforms.h only.
#include "common/spice/kernels/kernelselect.h"
#include "common/spice/spicecircuit.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <immintrin.h>
#include <limits>
#include <type_traits>
#include <utility>

namespace spicekernels
{
using kernelFn = void (*)(void*);

// Flushes an input too small to hear to exactly zero, so the path filters it feeds never
// run on subnormal numbers (many times slower on x86): adding and removing 0.1 rounds
// away everything below half a step of 0.1's last digit (about 4e-9 in float, 7e-18 in
// double). It works only with IEEE arithmetic in T's own precision: fast-math folds it
// to v and x87 excess precision keeps the small part, hence -fno-fast-math and
// -mfpmath=sse in cmake/TarnwickFlags.cmake.
template <typename T>
inline T guard(T v) noexcept
{
    const T offset = static_cast<T>(0.1);
    v = v + offset;
    return v - offset;
}

template <typename T>
inline T clampTo(T v, T limit) noexcept
{
    if (v < -limit || v != v)
        return -limit;
    return limit < v ? limit : v;
}

inline void writeOut(circuitOutputPort& o, int ch, bool mono, float v) noexcept
{
    if (mono)
        o.set(v, v);
    else
        o.value[ch] = v;
}

// writeOut, or for a mono step in a run that fills the second lanes at its end (LaneZero:
// heldLoopRun::leave), the first lane alone
template <bool LaneZero>
__attribute__((always_inline)) inline void writeOutLanes(circuitOutputPort& o, int ch, bool mono, float v) noexcept
{
    if constexpr (LaneZero)
        o.value[ch] = v;
    else
        writeOut(o, ch, mono, v);
}

// ---------------------------------------------------------------- defaults

// The members below are inlined into their runs (runOver); the per-sample table takes
// their addresses, which gives each its own out-of-line body as well.

template <typename T>
void processBypass(void* self)
{
    auto& c = *static_cast<spicecircuit<T>*>(self);
    const float* in = c.inputs[0].value;
    c.outputs[0].set(in[0], in[1]);
}

// ---------------------------------------------------------------- phaser

template <typename T, bool Sine, bool Mono>
__attribute__((always_inline)) inline void phaserKernel(void* self)
{
    auto& c = *static_cast<spicecircuit<T>*>(self);
    const float* in = c.inputs[0].value;
    T l = (T) in[0];
    T r = Mono ? T(0) : (T) in[1];
    c.m_modulation->process(l, r, Sine, Mono ? 1 : 2);
    if constexpr (Mono)
        c.outputs[0].set((float) l, (float) l);
    else
        c.outputs[0].set((float) l, (float) r);
}

// ---------------------------------------------------------------- single path

template <typename T, bool Mono>
__attribute__((always_inline)) inline void singlePathKernel(void* self)
{
    auto& c = *static_cast<spicecircuit<T>*>(self);
    auto& f = c.m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA];
    const float* in = c.inputs[0].value;
    for (int ch = 0; ch < (Mono ? 1 : 2); ++ch)
    {
        const T a = (T) f.process((double) in[ch], ch);
        writeOut(c.outputs[0], ch, Mono, (float) a);
    }
}

// ---------------------------------------------------------------- path networks

struct shapeInfo
{
    bool inB, outB, outC, outD, outE;
};

constexpr shapeInfo shapeInfos[SHAPE_COUNT] = {
    { false, false, false, false, false }, { false, false, true, false, false }, { false, true, false, false, false },
    { false, true, false, true, false },   { false, true, true, true, false },   { true, false, false, false, false },
    { true, false, true, false, false },   { true, true, false, false, false },  { true, true, true, true, false },
    { true, true, false, false, true },
};

// Apart: the InB paths' twin step for chains one section apart (chosen where they settle so
// when the kernel is fetched). Poles > 0 (a splitter's member for fixed chains): the twin steps
// expect the chains splitterChainsOf(Poles) gives (Apart where the InB pair's are one section
// apart), taken without the dispatch on the counts while they hold.

// The chains a stage of shape IB_A_B_C_D expects on its three twin steps, each pair as (the path
// on the OutA side, the one on the OutB side): InA's, InB's, and OutA to OutC with OutB to OutD.
struct fourOutputChains
{
    int inA, inAB, inB, inBB, outC, outD;
};

// The chains the shipped amps' stages of that shape settle at.
constexpr fourOutputChains fixedFourOutputChains[] = { { 3, 4, 3, 4, 1, 1 } };
// and the InA paths' chains of the shipped amps' stages of shape A_B (the others unused)
constexpr fourOutputChains fixedTwoOutputChains[] = { { 1, 1, -1, -1, -1, -1 } };

// The splitters' members for fixed chains: 1 to splitterFixedPoles for P poles on each InA path
// and P and P + 1 on the InB paths (every such pairing the twin steps hold), then one for each
// entry of otherSplitterChains (the shipped amps' splitters' other chains, InA's and InB's pairs).
constexpr int splitterFixedPoles = 7;
constexpr fourOutputChains otherSplitterChains[] = { { 4, 4, 4, 4, -1, -1 },
                                                     { 2, 1, 1, 2, -1, -1 },
                                                     { 5, 5, 6, 7, -1, -1 } };
constexpr int splitterFixedMembers = splitterFixedPoles + (int) std::size(otherSplitterChains);

// The chains the splitter's member for fixed chains `member` (1 to splitterFixedMembers) expects.
constexpr fourOutputChains splitterChainsOf(int member)
{
    return member <= splitterFixedPoles ? fourOutputChains { member, member, member, member + 1, -1, -1 }
                                        : otherSplitterChains[member - splitterFixedPoles - 1];
}

// The member for fixed chains (inA, inAB) on the InA paths and (inB, inBB) on the InB paths, else 0.
constexpr int splitterMemberFor(int inA, int inAB, int inB, int inBB)
{
    for (int member = 1; member <= splitterFixedMembers; ++member)
    {
        const fourOutputChains e = splitterChainsOf(member);
        if (e.inA == inA && e.inAB == inAB && e.inB == inB && e.inBB == inBB)
            return member;
    }
    return 0;
}

// Whether the InB paths of that member's chains are one section apart (the apart twin step's).
constexpr bool fixedChainsApart(int member)
{
    const fourOutputChains e = splitterChainsOf(member);
    const int shorter = std::min(e.inB, e.inBB);
    return shorter >= 2 && shorter % 2 == 0 && std::max(e.inB, e.inBB) == shorter + 1;
}

// Whether the fused loop's held run (Leaves) takes a splitter member's InA and InB twin steps as
// one (processQuadTwinsHeldDeferred): where both pairings begin with a pole pair (the shared
// pairs' guards then off the loop's chain), or where both are one section, first order in one
// lane only (all four lanes' sections at once).
template <bool Leaves, bool Apart, int Poles>
constexpr bool heldQuadTwins = [] {
    if constexpr (! Leaves || Poles <= 0)
        return false;
    else
    {
        constexpr fourOutputChains e = splitterChainsOf(Poles);
        constexpr int shared = spicepathfilter::quadTwinPairs<e.inA, e.inAB, false, e.inB, e.inBB, Apart>;
        return shared > 0 || spicepathfilter::quadUnevenSections<e.inA, e.inAB, false, e.inB, e.inBB, Apart>;
    }
}();

// The segments of a splitter's two curves that the fused loop's held run last found its steps'
// inputs on, curve A's in lane 0 and B's in lane 1, so that a step reads both curves in one
// vector's operations (each lane evaluate's). A value depends only on the segment holding its
// input, so these copies serve while the power stage's trials move the tables' own caches.
struct heldCurveLanes
{
    typedef float four __attribute__((vector_size(16)));
    static constexpr float none = std::numeric_limits<float>::quiet_NaN();
    // each lane's bounds as a pair, lower then upper (NaN: always a miss), so that one comparison
    // tests both lanes against both and a move copies a segment's
    four bounds { none, none, none, none };
    four lo {}, c[4] {};
    int segment[2] {};
    // segment s of `table` in `lane`
    template <typename Table>
    __attribute__((always_inline)) void holdAt(const Table& table, int lane, int s) noexcept
    {
        const float* const k = table.coefficientsAt(s);
        static_assert(offsetof(alutHeldLanes<float>, hi) == offsetof(alutHeldLanes<float>, from) + sizeof(float));
        __builtin_memcpy(reinterpret_cast<float*>(&bounds) + 2 * lane, &table.heldLanesAt(s).from, 2 * sizeof(float));
        segment[lane] = s;
        lo[lane] = table.knotAt(s);
        for (int j = 0; j < 4; ++j)
            c[j][lane] = k[j];
    }
    // whether x lies on segment s of `table`
    template <typename Table>
    __attribute__((always_inline)) static bool holds(const Table& table, int s, float x) noexcept
    {
        const auto& b = table.heldLanesAt(s);
        return b.from <= x && x < b.hi;
    }
    // the segment of `table` holding x, in `lane`: one or two beside the held one where it lies
    // there (as most misses move), else the table's search; false (the bounds NaN) for a table of
    // fewer than two knots, which evaluate reads uncached
    template <typename Table>
    __attribute__((always_inline)) bool hold(Table& table, int lane, float x) noexcept
    {
        const int last = table.getKnotCount() - 2;
        const int held = segment[lane];
        // below the held segment's upper bound (or NaN) the search goes down, else up
        const int side = x >= bounds[2 * lane + 1] ? 1 : -1;
        int next = held + side;
        if (next >= 0 && next <= last
            && (holds(table, next, x) || (next += side, next >= 0 && next <= last && holds(table, next, x))))
        {
            holdAt(table, lane, next);
            return true;
        }
        if (last < 0) [[unlikely]]
        {
            bounds[2 * lane] = bounds[2 * lane + 1] = none;
            return false;
        }
        holdAt(table, lane, table.findSegment(x));
        return true;
    }
    // the cubics of the segments held, on x (the operations of evaluate's on each lane)
    __attribute__((always_inline)) four at(four x) const noexcept
    {
        const four u = x - lo;
        return ((c[3] * u + c[2]) * u + c[1]) * u + c[0];
    }
};

// the lanes whose input is off its held segment (in `missed`) given the segment holding it, and
// both curves' values (out of line and of internal linkage: inline, its calls took registers and
// stack on every step; so, the caller keeps what the call leaves)
template <typename Table>
__attribute__((noinline)) static heldCurveLanes::four heldCurvesMissed(Table& a, Table& b, heldCurveLanes& h,
                                                                       heldCurveLanes::four x, int missed) noexcept
{
    const bool heldA = (missed & 0x3) == 0 || h.hold(a, 0, x[0]);
    const bool heldB = (missed & 0xc) == 0 || h.hold(b, 1, x[1]);
    heldCurveLanes::four y = h.at(x);
    if (! heldA) [[unlikely]]
        y[0] = a.evaluate(x[0]);
    if (! heldB) [[unlikely]]
        y[1] = b.evaluate(x[1]);
    return y;
}

// The splitter members for fixed chains whose held runs take their curves side by side: those
// whose amps' inputs leave the held segments seldom enough to pay for the misses (the Demon's,
// the LH1000's); the Dorid Lead's and the Cindral Plexi's missed on more than a third of their
// steps (24 and 22 instructions a sample more), the ACM 900's on a tenth (2 more). Flathill
// Dual's and KR77 Lead's chain (4) took 16 more on Flathill beside its sag step's registers
// for 4 fewer on KR77 Lead.
constexpr bool heldCurvesSideBySide(int member)
{
    return member == 7 || member == 9;
}

// curve a on lane 0 of x and b on lane 1, as their evaluate gives them
template <typename Table>
__attribute__((always_inline)) inline heldCurveLanes::four heldCurvesAt(Table& a, Table& b, heldCurveLanes& h,
                                                                        heldCurveLanes::four x) noexcept
{
    // evaluate's test, (from <= x) && ! (x >= hi), on both lanes' pairs at once: x at or above
    // the lower bound and not at or above the upper (hi is NaN only where from is)
    const heldCurveLanes::four xx = __builtin_shufflevector(x, x, 0, 0, 1, 1);
    const int above = __builtin_ia32_movmskps((heldCurveLanes::four)(xx >= h.bounds));
    if (above != 0x5) [[unlikely]]
        return heldCurvesMissed(a, b, h, x, above ^ 0x5);
    return h.at(x);
}

// The twin step on x (through f) and y (through other), the two apart where Apart: where Poles >= 0
// it expects chains of Poles and Theirs, without the dispatch on the counts while they hold (Held:
// they hold, as the caller asked before the run).
template <int Poles, int Theirs, bool Held = false, bool Apart = false, typename F>
__attribute__((always_inline)) inline void twinStepFor(F& f, F& other, double& x, double& y, int ch) noexcept
{
    static_assert(! Held || Poles >= 0, "an expectation that holds");
    if constexpr (Held)
        f.template processTwinHeld<Poles, Theirs, Apart>(other, x, y, ch);
    else if constexpr (Poles >= 0)
        f.template processTwinExpecting<Poles, Theirs, Apart>(other, x, y, ch);
    else if constexpr (Apart)
        f.processTwinApart(other, x, y, ch);
    else
        f.processTwin(other, x, y, ch);
}

// Whether a stage of shape IB_A_B_C_D's twin steps take the expected chains of entry Chains - 1
// of fixedFourOutputChains (stageKernel with Held may then run for as long as none commits).
template <int Chains, typename T>
bool fourOutputChainsHold(spicecircuit<T>& c) noexcept
{
    constexpr fourOutputChains e = fixedFourOutputChains[Chains - 1];
    auto* f = c.m_model.m_pathFilters;
    return f[SPICE_PATH_FILTER_INA_OUTA].template holdsTwinAs<e.inA, e.inAB, false>(f[SPICE_PATH_FILTER_INA_OUTB])
           && f[SPICE_PATH_FILTER_INB_OUTA].template holdsTwinAs<e.inB, e.inBB, false>(f[SPICE_PATH_FILTER_INB_OUTB])
           && f[SPICE_PATH_FILTER_OUTA_OUTC].template holdsTwinAs<e.outC, e.outD, false>(
               f[SPICE_PATH_FILTER_OUTB_OUTD]);
}

// Whether a stage of shape A_B's twin step takes the expected chains of entry Chains - 1 of
// fixedTwoOutputChains (as fourOutputChainsHold).
template <int Chains, typename T>
bool twoOutputChainsHold(spicecircuit<T>& c) noexcept
{
    constexpr fourOutputChains e = fixedTwoOutputChains[Chains - 1];
    auto* f = c.m_model.m_pathFilters;
    return f[SPICE_PATH_FILTER_INA_OUTA].template holdsTwinAs<e.inA, e.inAB, false>(f[SPICE_PATH_FILTER_INA_OUTB]);
}

// Chains > 0 (a stage of shape IB_A_B_C_D's, or A_B's): the twin steps expect entry Chains - 1
// of fixedFourOutputChains (A_B: of fixedTwoOutputChains). Held (with Poles or Chains): the caller
// has found the twin steps holding the expected chains (a splitter's: loopHoldsFixed; a stage's:
// fourOutputChainsHold, twoOutputChainsHold), so they take their held steps untested.
// Hands (mono): the values written to outputs 0 and 1 also left in handed[0] and [1], for a step
// that reads them next in the same function (stageHanding). Leaves (a splitter's held member in
// the fused loop's held run): its two outputs are left to the power stage that follows, which has
// them from its loop's arguments (heldLoopRun), and InB's pair comes guarded (the run guards the
// Feedback once for this step and the power stage's loop). inB: InB's pair (its port's, or a copy of it).
// inA (with Leaves): InA's pair, its port's as the run found it once (read through the port each
// sample, its pointer was loaded again after every vector store). quads (with Leaves, where the
// InA and InB pairings begin with pole pairs in common): both pairings' coefficients side by
// side, made by the run (heldLoopRun::quads), for their steps taken as one; quadNodes: the first
// nodes only that step takes, held by the run over its steps (put back by its leave).
template <typename T, int Shape, bool Direct, bool Mono, int Variant, bool Apart = false, int Poles = 0, int Chains = 0,
          bool Held = false, bool Hands = false, bool Leaves = false>
__attribute__((always_inline)) inline void
stageBody(void* self, const float* inB, [[maybe_unused]] float* handed,
          [[maybe_unused]] const float* inAFound = nullptr,
          [[maybe_unused]] const spicepathfilter::quadTwinCopy* quads = nullptr,
          [[maybe_unused]] spicepathfilter::quadTwinNodes* quadNodes = nullptr,
          [[maybe_unused]] heldCurveLanes* curves = nullptr)
{
    static_assert(! Hands || Mono, "a mono step hands its outputs on");
    static_assert(! Leaves || (Held && Poles > 0), "outputs left only by the fused loop's held run");
    static_assert(Poles == 0 || (Shape == SHAPE_IB_A_B && Apart == fixedChainsApart(Poles)),
                  "a splitter's expected chains");
    static_assert(! Held || Poles > 0 || Chains > 0, "held steps only for the expected chains");
    static_assert(Chains == 0
                      || ((Shape == SHAPE_IB_A_B_C_D || Shape == SHAPE_A_B) && ! Direct && ! Apart && Poles == 0),
                  "a four-output (or A_B) stage's expected chains");
    // the chains the twin steps expect (-1: any): a four-output (or A_B) stage's entry, a
    // splitter's member's
    constexpr fourOutputChains fixed =
        Chains > 0  ? (Shape == SHAPE_A_B ? fixedTwoOutputChains[Chains - 1] : fixedFourOutputChains[Chains - 1])
        : Poles > 0 ? splitterChainsOf(Poles)
                    : fourOutputChains { -1, -1, -1, -1, -1, -1 };
    constexpr shapeInfo s = shapeInfos[Shape];
    static_assert(! Hands || (s.outB && ! s.outE), "a step hands on only outputs 0 and 1 it writes");
    constexpr bool pathOnly = Variant == STAGE_PATH_ONLY;
    constexpr bool slew = Variant == STAGE_SLEW_CURVE || Variant == STAGE_SLEW_SAG_CURVE;
    constexpr bool sag = Variant == STAGE_SAG_CURVE || Variant == STAGE_SLEW_SAG_CURVE;
    constexpr bool guarded = s.inB && s.outB;

    auto& c = *static_cast<spicecircuit<T>*>(self);
    auto& m = c.m_model;
    auto* f = m.m_pathFilters;
    auto handOut = [&](int k, int ch, float v) __attribute__((always_inline))
    {
        if constexpr (Hands)
        {
            // passed through a register the compiler cannot see into: without it GCC 12 gave the
            // reader's conversion back to double the value before its rounding to float
            float r = v;
            asm("" : "+x"(r));
            handed[k] = r;
        }
        writeOut(c.outputs[k], ch, Mono, v);
    };
    const float* inA = Leaves ? inAFound : c.inputs[0].value;
    T w = 0;
    if constexpr (sag)
        w = (T) c.inputs[s.inB ? 2 : 1].value[1];

    for (int ch = 0; ch < (Mono ? 1 : 2); ++ch)
    {
        const double a = (double) inA[ch];
        double b = 0.0;
        if constexpr (s.inB)
        {
            if constexpr (guarded && ! Leaves)
                b = (double) guard<T>((T) inB[ch]);
            else
                b = (double) inB[ch];
        }

        // the paths to OutA and OutB two at a time (their poles are the network's, so mostly as many)
        double aA = a, bA = b, aB = a, bB = b;
        if constexpr (heldQuadTwins<Leaves, Apart, Poles>)
        {
            // the InA and InB steps at once, their common pole pairs four lanes wide (slot 0's nodes
            // the run's: the held run is mono)
            static_assert(Mono, "the run's nodes are slot 0's");
            f[SPICE_PATH_FILTER_INA_OUTA]
                .template processQuadTwinsHeldDeferred<fixed.inA, fixed.inAB, false, fixed.inB, fixed.inBB, Apart>(
                    f[SPICE_PATH_FILTER_INB_OUTA], *quads, *quadNodes, inA[ch], inB[ch], aA, aB, bA, bB);
        }
        else if constexpr (s.outB)
            twinStepFor<fixed.inA, fixed.inAB, Held>(f[SPICE_PATH_FILTER_INA_OUTA], f[SPICE_PATH_FILTER_INA_OUTB], aA,
                                                     aB, ch);
        else
        {
            aA = f[SPICE_PATH_FILTER_INA_OUTA].process(a, ch);
            if constexpr (s.inB)
                bA = f[SPICE_PATH_FILTER_INB_OUTA].process(b, ch);
        }
        if constexpr (Leaves)
        {
            // the fused loop's held run defers the loop's revise of these two (heldLoopDefersTwin)
            if constexpr (! heldQuadTwins<Leaves, Apart, Poles>)
                f[SPICE_PATH_FILTER_INB_OUTA].template processTwinHeldDeferred<fixed.inB, fixed.inBB, Apart>(
                    f[SPICE_PATH_FILTER_INB_OUTB], bA, bB, ch);
        }
        else if constexpr (s.inB && s.outB)
            twinStepFor<fixed.inB, fixed.inBB, Held, Apart>(f[SPICE_PATH_FILTER_INB_OUTA],
                                                            f[SPICE_PATH_FILTER_INB_OUTB], bA, bB, ch);

        // the held run's curves side by side (curves): the sums in one vector's operations too
        constexpr bool curveLanes =
            Leaves && std::is_same_v<T, float> && Variant == STAGE_CURVE && heldCurvesSideBySide(Poles);
        if constexpr (curveLanes)
        {
            typedef double two __attribute__((vector_size(16)));
            const heldCurveLanes::four x = __builtin_ia32_cvtpd2ps(two { aA, aB } + two { bA, bB });
            c.m_loopArgs[ch][0] = x[0];
            c.m_loopArgs[ch][1] = x[1];
            const heldCurveLanes::four y = heldCurvesAt(m.m_curveA, m.m_curveB, *curves, x);
            c.m_loopArgs[ch][2] = y[0];
            c.m_loopArgs[ch][3] = y[1];
            continue;
        }

        T A;
        if constexpr (! s.inB)
            A = (T) aA;
        else if constexpr (! s.outB)
            A = (T) aA + (T) bA;
        else
            A = (T) (aA + bA);
        if constexpr (Direct)
            A = A + (T) c.inputs[3].value[ch];

        T B = 0;
        if constexpr (s.outB)
        {
            if constexpr (s.inB)
                B = (T) (aB + bB);
            else
                B = (T) aB;
            if constexpr (Direct)
                B = B + (T) c.inputs[4].value[ch];
        }

        if constexpr (! pathOnly)
        {
            // a power stage may solve its feedback loop over this splitter
            if constexpr (Shape == SHAPE_IB_A_B && ! Direct && ! slew)
            {
                c.m_loopArgs[ch][0] = A;
                c.m_loopArgs[ch][1] = B;
                if constexpr (! Leaves)   // else the run writes it once (heldLoopRun::known)
                    c.m_loopWeight = sag ? w : T(-1);
            }
            if constexpr (slew)
            {
                A = m.m_slewA.process(A, ch);
                if constexpr (s.outB)
                    B = m.m_slewB.process(B, ch);
            }
            if constexpr (sag)
            {
                A = m.m_curveA.evaluateBlend(A, w);
                if constexpr (s.outB)
                    B = m.m_curveB.evaluateBlend(B, w);
            }
            else
            {
                A = m.m_curveA.evaluate(A);
                if constexpr (s.outB)
                    B = m.m_curveB.evaluate(B);
            }
            if constexpr (Shape == SHAPE_IB_A_B && ! Direct && ! slew)
            {
                c.m_loopArgs[ch][2] = A;
                c.m_loopArgs[ch][3] = B;
            }
        }

        if constexpr (s.outE)
        {
            double eA = (double) A, eB = (double) B;
            if constexpr (pathOnly && ! Direct)
            {
                // the sums unrounded: GCC 12 at -O2 and above folds the paired roundings to T
                // away here, so that is what this member has always given; written out so that
                // every optimisation level and the run form give it too
                eA = aA + bA;
                eB = aB + bB;
            }
            f[SPICE_PATH_FILTER_OUTA_OUTE].processTwin(f[SPICE_PATH_FILTER_OUTB_OUTE], eA, eB, ch);
            const double E = eA + eB;
            handOut(0, ch, (float) E);
        }
        else if constexpr (s.outC && s.outD)
        {
            // the two output paths one lane each of the twin step (the same values as two steps)
            double C = (double) A, D = (double) B;
            twinStepFor<fixed.outC, fixed.outD, Held>(f[SPICE_PATH_FILTER_OUTA_OUTC], f[SPICE_PATH_FILTER_OUTB_OUTD], C,
                                                      D, ch);
            handOut(0, ch, (float) (T) C);
            handOut(1, ch, (float) (T) D);
        }
        else if constexpr (! Leaves)
        {
            if constexpr (s.outC)
            {
                const T C = (T) f[SPICE_PATH_FILTER_OUTA_OUTC].process((double) A, ch);
                handOut(0, ch, (float) C);
            }
            else
                handOut(0, ch, (float) A);
            if constexpr (s.outB)
            {
                if constexpr (s.outD)
                {
                    const T D = (T) f[SPICE_PATH_FILTER_OUTB_OUTD].process((double) B, ch);
                    handOut(1, ch, (float) D);
                }
                else
                    handOut(1, ch, (float) B);
            }
        }
    }
}

template <typename T, int Shape, bool Direct, bool Mono, int Variant, bool Apart = false, int Poles = 0, int Chains = 0,
          bool Held = false>
__attribute__((always_inline)) inline void stageKernel(void* self)
{
    stageBody<T, Shape, Direct, Mono, Variant, Apart, Poles, Chains, Held>(
        self, static_cast<spicecircuit<T>*>(self)->inputs[1].value, nullptr);
}

// The mono step handing its outputs 0 and 1 on in handed.
template <typename T, int Shape, int Variant, int Chains = 0, bool Held = false>
__attribute__((always_inline)) inline void stageHanding(void* self, float* handed)
{
    stageBody<T, Shape, false, true, Variant, false, 0, Chains, Held, true>(
        self, static_cast<spicecircuit<T>*>(self)->inputs[1].value, handed);
}

// A stage step compiled for AVX: the same operations in three-operand form, so the same values
// (every stage's step, where the processor has AVX).
template <typename T, int Shape, bool Direct, bool Mono, int Variant, bool Apart = false, int Poles = 0, int Chains = 0>
__attribute__((noinline, target("avx"))) void stageKernelAvx(void* self)
{
    stageKernel<T, Shape, Direct, Mono, Variant, Apart, Poles, Chains>(self);
}

// ---------------------------------------------------------------- power stages

// The speaker chain: filters 2, 1, 0, 3 (long) or 0, 1.
template <bool Long>
constexpr int chainLength = Long ? 4 : 2;

constexpr int chainFilter(bool longChain, int i) { return longChain ? (i == 0 ? 2 : (i == 1 ? 1 : (i == 2 ? 0 : 3))) : i; }

// A speaker filter's biquad step on its channels 0 and 1 (the two sides of the push-pull
// pair) at once, the same operations per side as processSample.
template <typename T>
__attribute__((always_inline)) inline void biquadPair(genfilter<T>& f, T& x, T& y) noexcept
{
    using pair = typename lanePair<T>::type;
    static_assert(sizeof(f.x1) == sizeof(pair), "the two channels side by side");
    const pair in { x, y };
    pair x1, x2, y1, y2, b0, b1, b2, a1, a2;
    __builtin_memcpy(&x1, f.x1, sizeof(pair));
    __builtin_memcpy(&x2, f.x2, sizeof(pair));
    __builtin_memcpy(&y1, f.y1, sizeof(pair));
    __builtin_memcpy(&y2, f.y2, sizeof(pair));
    // in vector registers: copied on to x2 and y2 as they were, through general registers
    // and moved across for the arithmetic (two more instructions a step)
    asm("" : "+x"(x1), "+x"(y1));
    static_assert(sizeof(f.pairWide[0]) == sizeof(pair), "each coefficient twice");
    __builtin_memcpy(&b0, f.pairWide[0], sizeof(pair));
    __builtin_memcpy(&b1, f.pairWide[1], sizeof(pair));
    __builtin_memcpy(&b2, f.pairWide[2], sizeof(pair));
    __builtin_memcpy(&a1, f.pairWide[3], sizeof(pair));
    __builtin_memcpy(&a2, f.pairWide[4], sizeof(pair));
    pair out = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // genfilter::denormalGuard per side: the magnitude is the value without its sign bit
    using bits = decltype(out < out);
    constexpr T tiny = genfilter<T>::denormalTiny;
    bits magnitude;
    __builtin_memcpy(&magnitude, &out, sizeof(pair));
    magnitude &= std::numeric_limits<std::remove_reference_t<decltype(magnitude[0])>>::max();
    pair size;
    __builtin_memcpy(&size, &magnitude, sizeof(pair));
    out = size < tiny ? pair {} : out;
    __builtin_memcpy(f.x2, &x1, sizeof(pair));
    __builtin_memcpy(f.x1, &in, sizeof(pair));
    __builtin_memcpy(f.y2, &y1, sizeof(pair));
    __builtin_memcpy(f.y1, &out, sizeof(pair));
    x = out[0];
    y = out[1];
}

// genfilter::processFirstOrder on float, its guard the value masked by its comparison: the same
// bits (NaN passes, below the floor +0), where the select was a blend against a zero register
// made again each sample.
__attribute__((always_inline)) inline float firstOrderMasked(genfilter<float>& f, float x, int ch) noexcept
{
    const float y = f.fb0 * x + f.fb1 * f.x1[ch] + f.p * f.y1[ch];
    __m128 v;
    asm("" : "=x"(v) : "0"(y));   // lane 0 only: the others as they are
    const __m128 size = _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
    const __m128 keep = _mm_cmpnlt_ss(size, _mm_set_ss(genfilter<float>::denormalTiny));
    const float out = _mm_cvtss_f32(_mm_and_ps(v, keep));
    f.x1[ch] = x;
    f.y1[ch] = out;
    return out;
}

// A filter's pair of values loaded into lanes 0 and 1 (2 and 3 zeros), and lanes 0 and 1 stored to one.
__attribute__((always_inline)) inline __m128 pairLanes(const float* v) noexcept
{
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v)));
}
__attribute__((always_inline)) inline void storePairLanes(float* to, __m128 v) noexcept
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_castps_si128(v));
}

// biquadPairFolded's guard: the mask of a float's magnitude and genfilter::denormalTiny, four
// lanes each (objects of this file's own, addressed from the instruction)
struct foldedGuardLanes
{
    alignas(16) std::int32_t magnitude[4];
    alignas(16) float tiny[4];
};
constexpr foldedGuardLanes foldedGuard { { std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                                           std::numeric_limits<int>::max(), std::numeric_limits<int>::max() },
                                         { genfilter<float>::denormalTiny, genfilter<float>::denormalTiny,
                                           genfilter<float>::denormalTiny, genfilter<float>::denormalTiny } };

// The folded pair forms' arithmetic on their state's lanes, each coefficient pair read as four
// lanes, and its guard; the outputs shifted along.
__attribute__((always_inline)) inline __m128 biquadPairOutputs(genfilter<float>& f, __m128 in, __m128 x1, __m128 x2,
                                                               __m128 y1, __m128 y2) noexcept
{
    auto coefficient = [&](int k) __attribute__((always_inline))
    {
        return _mm_loadu_ps(f.pairWide[k]);
    };
    __m128 out =
        coefficient(0) * in + coefficient(1) * x1 + coefficient(2) * x2 - coefficient(3) * y1 - coefficient(4) * y2;
    // genfilter::denormalGuard per side, its two constants read from memory by the instructions
    // that take them: held in registers across the fused loop, they were read back from the
    // stack every step (the folded forms are compiled for AVX)
    __m128 size, tiny;
    asm("vandps %2, %1, %0" : "=x"(size) : "x"(out), "m"(foldedGuard.magnitude));
    asm("vcmpltps %2, %1, %0" : "=x"(tiny) : "x"(size), "m"(foldedGuard.tiny));
    out = _mm_andnot_ps(tiny, out);
    storePairLanes(f.y2, y1);
    storePairLanes(f.y1, out);
    return out;
}

// biquadPair on the two sides in lanes 0 and 1 of `in` (lanes 2 and 3 zeros, as in what it
// returns), each coefficient pair read as four lanes (the pair and the next one's, within the
// filter: the ramp's arrays follow the last), so that its load folds into the multiply, and the
// state's pairs loaded into zeroed lanes. The same values. Its state may pass through general
// registers: held in vector ones as biquadPair holds it, the step measured slower.
__attribute__((always_inline)) inline __m128 biquadPairFolded(genfilter<float>& f, __m128 in) noexcept
{
    static_assert(sizeof(f.rampCurrent) >= 2 * sizeof(float), "the last pair's upper lanes read within the filter");
    __m128 x1 = pairLanes(f.x1), y1 = pairLanes(f.y1);
    const __m128 x2 = pairLanes(f.x2), y2 = pairLanes(f.y2);
    // in vector registers: else the compiler moves the two that shift along through general ones,
    // an instruction more each
    asm("" : "+x"(x1), "+x"(y1));
    // the inputs shifted along before the arithmetic, so that the input is stored before its
    // register is taken (else it is copied to a general one to be stored after)
    storePairLanes(f.x2, x1);
    storePairLanes(f.x1, in);
    return biquadPairOutputs(f, in, x1, x2, y1, y2);
}

// biquadPairFolded on a filter of a chain whose last inputs x1 and x2 are the filter before's last
// outputs, as their bits stand at a held run's start (speakersChained): taken from its registers,
// not stored (the run's end stores them, heldLoopRun::leave), x1 and x2 then this filter's for the
// next. The same values.
__attribute__((always_inline)) inline __m128 biquadPairChained(genfilter<float>& f, __m128 in, __m128& x1,
                                                               __m128& x2) noexcept
{
    __m128 y1 = pairLanes(f.y1);
    const __m128 y2 = pairLanes(f.y2);
    asm("" : "+x"(y1));
    const __m128 out = biquadPairOutputs(f, in, x1, x2, y1, y2);
    x1 = y1;
    x2 = y2;
    return out;
}

// genfilter::reviseLastInput on the two sides in lanes 0 and 1 of d (lanes 2 and 3 zeros, as in
// what it returns), the direct coefficient read as its pair and the next (pairWide), so that its
// load folds into the multiply instead of a load and a spread. The same values. Chained (a filter
// after the first stepped by biquadPairChained): its last inputs left, the filter before's outputs.
__attribute__((always_inline)) inline __m128 reviseLastPairFolded(genfilter<float>& f, __m128 d,
                                                                  bool chained = false) noexcept
{
    if (! chained)
        storePairLanes(f.x1, _mm_add_ps(pairLanes(f.x1), d));
    const __m128 dy = _mm_mul_ps(_mm_loadu_ps(f.pairWide[0]), d);
    storePairLanes(f.y1, _mm_add_ps(pairLanes(f.y1), dy));
    return dy;
}

// Each side of the push-pull pair reads the curve with its own segment cache (reader):
// the two sit on opposite halves of it.
template <int Curve, typename T>
__attribute__((always_inline)) inline T powerCurve(alut<T, 256>& curve, T x, T w, int reader) noexcept
{
    if constexpr (Curve == POWER_CURVE)
        return curve.evaluate(x, reader);
    else if constexpr (Curve == POWER_SAG_CURVE)
        return curve.evaluateBlend(x, w, reader);
    else
        return x;
}

// A path's gain from this step's input to its output, as directGain gives it: a steady
// filter's is its block's gain, read without directGain's tests for a transition.
template <typename T>
__attribute__((always_inline)) inline T loopGain(const spicepathfilter& f) noexcept
{
    if (f.isSteady()) [[likely]]
        return (T) f.blocks[spicepathfilter::activeBlock].gain;
    return (T) f.directGain();
}

// Tells the compiler an object may have changed (it has not), so its fields' next uses read
// them from memory, folded into the arithmetic, instead of holding earlier reads in
// registers across the trial, where they were spilled to the stack and read back. No
// instruction of its own.
template <typename V>
__attribute__((always_inline)) inline void readAgainAtUse(V& v) noexcept
{
    asm volatile("" : "+m"(v));
}

// The splitter's two paths the loop reads and revises, and whether its twin step holds them
// side by side: tested once for the reads and the revise.
struct splitterTwins
{
    spicepathfilter& a;
    spicepathfilter& b;
    bool held;
    splitterTwins(spicepathfilter& pathA, spicepathfilter& pathB) noexcept
        : a(pathA), b(pathB), held(pathA.holdsTwin(pathB))
    {
    }
    // found's paths, the holding taken as isHeld: for code compiled for one case
    splitterTwins(const splitterTwins& found, bool isHeld) noexcept : a(found.a), b(found.b), held(isHeld) {}
    // each path's gain as loopGain reads it: held, the twin step's copy of the two
    template <typename T>
    __attribute__((always_inline)) T gainA() const noexcept
    {
        return held ? (T) a.heldTwinGain(0) : loopGain<T>(a);
    }
    template <typename T>
    __attribute__((always_inline)) T gainB() const noexcept
    {
        return held ? (T) a.heldTwinGain(1) : loopGain<T>(b);
    }
    // both paths revised as if their last input on slot ch had been dx larger, the same
    // operations per path as reviseLastInput
    // HeldPoles > 0: held as the splitter's member for fixed chains HeldPoles holds them (Defers:
    // the revise deferred, heldLoopDefersTwin)
    template <int HeldPoles = 0, bool Defers = false>
    __attribute__((always_inline)) void revise(double dx, int ch) noexcept
    {
        if constexpr (HeldPoles > 0)
        {
            constexpr fourOutputChains e = splitterChainsOf(HeldPoles);
            if constexpr (Defers)
                return a.template reviseHeldTwinDeferredAs<e.inB, e.inBB, fixedChainsApart(HeldPoles)>(dx);
            else
                return a.template reviseHeldTwinAs<e.inB, e.inBB, fixedChainsApart(HeldPoles)>(dx, ch);
        }
        if (held) [[likely]]
            return a.reviseHeldTwin(dx, ch);
        a.reviseLastInput(dx, ch);
        b.reviseLastInput(dx, ch);
    }
};

// Whether a power stage's InA and InA_neg read the outputs 0 and 1 of the stage before it, so
// that a run of the two may hand those on instead of writing and reading them back.
template <typename T>
bool drivesAreOutputs(const spicecircuit<T>& stage, const spicecircuit<T>& power) noexcept
{
    return power.inputs[0].value == stage.outputs[0].value && power.inputs[3].value == stage.outputs[1].value;
}

// Whether a splitter's four InA and InB paths are held as its member for fixed chains Poles
// expects (see stageKernel's Held), and its power stage's path is a steady chain of PathPoles
// poles for the loop's deferred revise (defersPairAs): nothing their steps or the loop's revise
// do changes either, so a run that finds both at its start holds them throughout.
template <typename T, int Poles, int PathPoles>
bool loopHoldsFixed(void* splitter, void* stage) noexcept
{
    constexpr fourOutputChains e = splitterChainsOf(Poles);
    auto* f = static_cast<spicecircuit<T>*>(splitter)->m_model.m_pathFilters;
    return f[SPICE_PATH_FILTER_INA_OUTA].template holdsTwinAs<e.inA, e.inAB, false>(f[SPICE_PATH_FILTER_INA_OUTB])
           && f[SPICE_PATH_FILTER_INB_OUTA].template holdsTwinAs<e.inB, e.inBB, fixedChainsApart(Poles)>(
               f[SPICE_PATH_FILTER_INB_OUTB])
           && static_cast<spicecircuit<T>*>(stage)
                  ->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA]
                  .template defersPairAs<PathPoles>();
}

// Whether a held run of the fused loop (HeldPoles > 0) hands the splitter's outputs on: the
// splitter's step leaves them unwritten and the power stage takes its drives from the splitter's
// loop arguments, in registers (float, the form the shipped amps play).
template <typename T, int HeldPoles>
constexpr bool heldLoopHands = HeldPoles > 0 && std::is_same_v<T, float>;
// Whether such a run defers the loop's revise of the splitter's InB paths to their next step
// (processTwinHeldDeferred): where it hands the outputs on.
template <typename T, int HeldPoles>
constexpr bool heldLoopDefersTwin = heldLoopHands<T, HeldPoles>;

// Whether such a run's step leaves the transformer's state as it was until its loop knows it
// final, so that the trials read it from there: its own kept in irontransformer::stepFlux, or
// with sag (heldLoopKeepsStep) in the step's registers for the loop, which stores it only where
// no trial is made (kept in the transformer too, the sag step spilled more and ran slower). With
// sag, only for the splitter's chains of 4 poles: with those of 3 the step measured slower.
template <typename T, int HeldPoles, int Curve>
constexpr bool heldLoopCommits = heldLoopHands<T, HeldPoles> && (Curve != POWER_SAG_CURVE || HeldPoles == 4);
template <typename T, int HeldPoles, int Curve>
constexpr bool heldLoopKeepsStep = heldLoopCommits<T, HeldPoles, Curve> && (Curve == POWER_SAG_CURVE);

// the 1e-9 floor of the loop's tolerance, for the held run's integer max (one lane read)
alignas(16) constexpr float toleranceFloor[4] = { (float) 1e-9, 0.0f, 0.0f, 0.0f };

// guard's offset for the fused loop's held run, which reads it from here at each use (an object
// of this file's own, so addressed from the instruction, not through a register loaded once)
constexpr float heldGuardOffset = 0.1f;

// The power stage's feedback loop over the splitter that drives it, solved within the
// sample. Both ran with the Feedback of the sample before; the splitter's curves and the
// stage's own are tried again for a change d of the Feedback the splitter took (the paths
// between are linear, their gain to this sample's output is their direct gain) until the
// Feedback that comes out is the one that went in; then every step is revised to it. Held
// a sample late, the loop rings at half the sample rate wherever its gain there passes 1.
// What the loop's trials read that a run of the fused loop keeps constant while its paths are
// held (loopHoldsFixed): the splitter's InB gains and the stage's drive gain as the trials take
// them, the gain from the transformer to the output, the Feedback's gain and their product's size;
// and the first secant step's divisor from the loop's last gain, which the trials keep as they
// move that gain (tested and computed each sample, it held only between such moves).
template <typename T>
struct loopConstants
{
    T a, b, drive, after, k, afterK, firstDivisor;
    // 0, for the transformer's sign tests to read from memory (irontransformer::respond)
    T zero;
};

template <typename T>
__attribute__((always_inline)) inline T loopFirstDivisor(T loopSlope) noexcept
{
    // std::min(loopSlope, 0.5), its bound the rare case (laid out as such)
    return T(1) - (__builtin_expect(T(0.5) < loopSlope, 0) ? T(0.5) : loopSlope);
}

template <typename T>
struct powerLoopStep
{
    spicecircuit<T>& c;
    spicecircuit<T>& s;
    int ch;
    T xArg, yArg, w, fluxBefore, previousBefore, transformed, out;
    // the step's transformer state where it keeps it (heldLoopKeepsStep)
    T stepFlux = 0, stepCurve = 0;

    // the gain from the transformer's output to the stage's: the filters after it to the post low-pass
    template <bool Long>
    __attribute__((always_inline)) static T afterGain(spicecircuit<T>& c, int betweenFrom, int n) noexcept
    {
        T after = c.m_postLowpass.fb0;
        for (int i = betweenFrom; i < n; ++i)
            after *= c.m_speakerFilters[0][chainFilter(Long, i)].nb0;
        return after;
    }
    // the path's gain through the filters ahead of the curves
    template <bool Long>
    __attribute__((always_inline)) static T driveGain(spicecircuit<T>& c, T pathGain, int ch, int before) noexcept
    {
        for (int i = 0; i < before; ++i)
            pathGain *= c.m_speakerFilters[ch][chainFilter(Long, i)].nb0;
        return pathGain;
    }

    struct trial
    {
        T d = 0, residual = 0, plus = 0, minus = 0, sideA = 0, sideB = 0, flux = 0, curve = 0, transformed = 0, out = 0;
    };

    // PlainPartner: the partner's step has just run (the loop of the two in one function) and is
    // the member without sag, which leaves no weight; else the weight it left is read.
    template <bool PlainPartner>
    T splitterCurve(alut<T, 256>& curve, T x) noexcept
    {
        if constexpr (PlainPartner)
            return curve.evaluate(x);
        else
            return s.m_loopWeight >= 0 ? curve.evaluateBlend(x, s.m_loopWeight) : curve.evaluate(x);
    }

    // inlined into its kernel: out of line its call and spills cost more than the loop it solves.
    // HeldPoles > 0: the partner's InB paths and this stage's path are held as
    // loopHoldsFixed<T, HeldPoles, PathPoles> finds.
    // known (with HeldPoles): those values as loopConstantsOf gives them at the run's start.
    // guardedBack (where the held run hands the outputs on): the Feedback the stage took, guarded
    // as this step would guard it (heldLoopRun::guarded).
    // LaneZero (held): no row of the run reads the second lanes of the splitter's outputs, which
    // the run's end fills (heldLoopRun::leave), so each sample writes their first alone
    template <bool Long, int Curve, bool Mono, bool PlainPartner, int HeldPoles = 0, int PathPoles = 0,
              bool LaneZero = false>
    __attribute__((always_inline)) T solve(int before, int betweenFrom, int n,
                                           [[maybe_unused]] loopConstants<T>* known = nullptr,
                                           [[maybe_unused]] T guardedBack = 0) noexcept
    {
        auto& sm = s.m_model;
        auto& path = c.m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA];
        T after, k;
        if constexpr (HeldPoles > 0)
        {
            after = known->after;
            k = known->k;
        }
        else
        {
            after = afterGain<Long>(c, betweenFrom, n);
            k = c.m_transformerGain * c.m_feedbackGain;
        }
        const T taken = heldLoopHands<T, HeldPoles> ? guardedBack : guard<T>((T) c.outputs[1].value[ch]);
        const T residual0 = out * k - taken;
        // what rounding leaves of the residual: the transformer's output is a difference of
        // two curve values scaled up by its output gain
        const T rounding = T(8) * std::numeric_limits<T>::epsilon()
                           * (T(2) * std::abs(previousBefore) * c.m_transformer.outputGain
                                  * (HeldPoles > 0 ? known->afterK : std::abs(after * k))
                              + std::abs(out * k) + std::abs(taken));
        T tolerance = rounding;
        if constexpr (heldLoopHands<T, HeldPoles>)
            // std::max(rounding, 1e-9) on the bits as unsigned integers, the floor read from memory
            // by the instruction (held in a register, it was read back from the stack every step):
            // rounding is a sum of sizes, +0 or more or a NaN, whose bits order as the values do,
            // a NaN's above the floor's as max keeps the NaN (the held run is compiled for AVX)
            asm("vpmaxud %1, %0, %0" : "+x"(tolerance) : "m"(toleranceFloor));
        else
            tolerance = std::max(rounding, (T) 1e-9);
        auto handOut = [&](circuitOutputPort & o, float v) __attribute__((always_inline))
        {
            writeOutLanes<LaneZero>(o, ch, Mono, v);
        };
        // held, the splitter's step left its outputs to this step: as it would have written
        // them where no trial revises them
        auto unrevised = [&]() __attribute__((always_inline))
        {
            if constexpr (heldLoopHands<T, HeldPoles>)
            {
                handOut(s.outputs[0], (float) s.m_loopArgs[ch][2]);
                handOut(s.outputs[1], (float) s.m_loopArgs[ch][3]);
            }
            if constexpr (Mono && HeldPoles > 0)
                path.clearHeldDeferred();
            if constexpr (heldLoopDefersTwin<T, HeldPoles>)
                sm.m_pathFilters[SPICE_PATH_FILTER_INB_OUTA].clearHeldTwinRevise();
            if constexpr (heldLoopKeepsStep<T, HeldPoles, Curve>)
            {
                c.m_transformer.flux[ch] = stepFlux;
                c.m_transformer.previous[ch] = stepCurve;
            }
            else if constexpr (heldLoopCommits<T, HeldPoles, Curve>)
            {
                c.m_transformer.flux[ch] = c.m_transformer.stepFlux;
                c.m_transformer.previous[ch] = c.m_transformer.stepCurve;
            }
            return out;
        };
        if (! (std::abs(residual0) > tolerance))
            return unrevised();
        // the paths' gains only once a trial is to be made; the steps after the first read
        // them again, so they are not held (spilled) across the first
        struct gains
        {
            T a, b, drive;
        };
        const splitterTwins found { sm.m_pathFilters[SPICE_PATH_FILTER_INB_OUTA],
                                    sm.m_pathFilters[SPICE_PATH_FILTER_INB_OUTB] };
        // the trials and the revise after them compiled for each case of the holding, so that
        // it is tested once, not kept across the trials and tested again
        auto trialsAndRevise = [&](auto held) __attribute__((always_inline))
        {
            splitterTwins twins { found, decltype(held)::value };
            auto loopGains = [&]() __attribute__((always_inline))
            {
                if constexpr (HeldPoles > 0)
                    return gains { known->a, known->b, known->drive };
                else
                    return gains { twins.template gainA<T>(), twins.template gainB<T>(),
                                   driveGain<Long>(c, loopGain<T>(path), ch, before) };
            };
            // the splitter's arguments and sides are read where each trial uses them: held in
            // locals they were spilled to the stack and read back
            const T* args = s.m_loopArgs[ch];
            // held, the run has found side A first (heldLoopRun::holds)
            const bool aFirst = HeldPoles > 0 || c.m_loopSideA == 0;

            // the step's drives of the curves: where its filters ahead of them ran folded, the last
            // one's outputs, read there (held in registers, the two were spilled ahead of the secant;
            // with sag, the run took more instructions, so there the later trials alone read them
            // where the splitter's chains are longer than three poles: held from the first, the two
            // were spilled at the secant's entry; with three, the run took more)
            constexpr bool fromFilter = (PlainPartner || HeldPoles > 0) && Mono && std::is_same_v<T, float>;
            constexpr bool laterFromFilter = heldLoopHands<T, HeldPoles> && HeldPoles > 3;
            auto argOf = [&](int side, T fromStep, auto writes) __attribute__((always_inline))
            {
                if constexpr (fromFilter
                              && (Curve != POWER_SAG_CURVE || (laterFromFilter && ! decltype(writes)::value)))
                    if (before > 0)
                        return (T) c.m_speakerFilters[0][chainFilter(Long, before - 1)].y1[side];
                return fromStep;
            };
            // inlined at both of its calls: out of line, the call and its spills cost as much as the trial.
            // writes (held): whether the trial writes the splitter's outputs (see below)
            auto attemptWith = [&](T d, gains g, auto writes) __attribute__((always_inline))
            {
                // its gains and leak read here, not held from the main step's reads
                readAgainAtUse(c.m_transformer);
                if constexpr (HeldPoles > 0)
                {
                    // the run's constants too: held from the step's start, each sample copied them
                    // from one place on the stack to another to read them back here
                    readAgainAtUse(*known);
                    g = { known->a, known->b, known->drive };
                }
                // read at their use, after the trial's stores: read ahead of them, each trial
                // copied them to another place on the stack to read them back here
                auto afterNow = [&]() __attribute__((always_inline))
                {
                    return HeldPoles > 0 ? known->after : after;
                };
                auto kNow = [&]() __attribute__((always_inline))
                {
                    return HeldPoles > 0 ? known->k : k;
                };
                trial r;
                r.d = d;
                r.sideA = splitterCurve<PlainPartner>(sm.m_curveA, args[0] + g.a * d);
                T bd = g.b * d;
                if constexpr (HeldPoles > 0 && std::is_same_v<T, float>)
                    // held, the trial's InB gain read by the multiply that takes it (the operands
                    // in the order the compiler gives InA's): read ahead of it into a register, it
                    // cost a load of its own (the held run is compiled for AVX)
                    asm("vmulss %2, %1, %0" : "=x"(bd) : "x"(d), "m"(known->b));
                r.sideB = splitterCurve<PlainPartner>(sm.m_curveB, args[1] + bd);
                if constexpr (heldLoopHands<T, HeldPoles> && decltype(writes)::value)
                {
                    // held, the first trial writes the splitter's outputs at once: kept until the
                    // revise, the two passed through general registers on the loop's chain
                    handOut(s.outputs[0], (float) r.sideA);
                    handOut(s.outputs[1], (float) r.sideB);
                }
                T drivePlus, driveMinus;
                if constexpr (heldLoopHands<T, HeldPoles> && ! decltype(writes)::value)
                {
                    // held (side A first), a later trial's move of side B and the two drives each
                    // in an instruction of its own that reads the arg or the gain (side A's, left
                    // alone, then so too): as a pair, the moves were made in one register and
                    // copied apart, and the gain loaded ahead
                    r.plus = r.sideA - args[2];
                    asm("vsubss %2, %1, %0" : "=x"(r.minus) : "x"(r.sideB), "m"(args[3]));
                    asm("vmulss %2, %1, %0" : "=x"(driveMinus) : "x"(r.minus), "m"(known->drive));
                    asm("vmulss %2, %1, %0" : "=x"(drivePlus) : "x"(r.plus), "m"(known->drive));
                }
                else
                {
                    r.plus = aFirst ? r.sideA - args[2] : r.sideB - args[3];
                    r.minus = aFirst ? r.sideB - args[3] : r.sideA - args[2];
                    driveMinus = g.drive * r.minus;
                    drivePlus = g.drive * r.plus;
                    if constexpr (HeldPoles > 0 && std::is_same_v<T, float>)
                    {
                        // held, the drive gain read by each multiply that takes it, as InB's: read
                        // into a register ahead of them, it held one across the trial (with sag, a
                        // side was spilled for it and read back on the trial's chain)
                        asm("vmulss %2, %1, %0" : "=x"(driveMinus) : "x"(r.minus), "m"(known->drive));
                        asm("vmulss %2, %1, %0" : "=x"(drivePlus) : "x"(r.plus), "m"(known->drive));
                    }
                }
                // readers of their own: driven, a trial's inputs sit on other segments than the
                // step's, and on the step's readers each evicted the other's segment
                const T y = powerCurve<Curve>(c.m_model.m_curveA, argOf(1, yArg, writes) + driveMinus, w, 5 + 2 * ch);
                const T x = powerCurve<Curve>(c.m_model.m_curveA, argOf(0, xArg, writes) + drivePlus, w, 4 + 2 * ch);
                // the state before the step from the transformer itself where the step left it
                // (heldLoopCommits): kept in registers, it was spilled to the stack and read back
                constexpr bool commits = heldLoopCommits<T, HeldPoles, Curve>;
                const T fluxFrom = commits ? c.m_transformer.flux[ch] : fluxBefore;
                const T previousFrom = commits ? c.m_transformer.previous[ch] : previousBefore;
                r.transformed = c.m_transformer.respond(y - x, fluxFrom, previousFrom, r.flux, r.curve,
                                                        HeldPoles > 0 ? &known->zero : nullptr);
                r.out = out + afterNow() * (r.transformed - transformed);
                r.residual = r.out * kNow() - (taken + d);
                return r;
            };
            auto attempt = [&](T d, gains g) __attribute__((always_inline))
            {
                return attemptWith(d, g, std::true_type {});
            };

            // every step of both circuits as if it had taken trial best's Feedback. Held without
            // sag, the first trial within the tolerance takes a copy of its own: one copy for it and
            // the secant's, its two sides and its curve went through the stack (with sag, the copy
            // of its own ran slower)
            auto reviseTo = [&](const trial& best) __attribute__((always_inline))
            {
                twins.template revise<HeldPoles, heldLoopDefersTwin<T, HeldPoles>>((double) best.d, ch);
                if constexpr (! heldLoopHands<T, HeldPoles>)
                {
                    writeOut(s.outputs[0], ch, Mono, (float) best.sideA);
                    writeOut(s.outputs[1], ch, Mono, (float) best.sideB);
                }
                double px = (double) best.plus, py = (double) best.minus;
                if constexpr (Mono && HeldPoles > 0)
                    path.reviseLastInputPairHeldDeferred(px, py);
                else if constexpr (Mono)
                    path.reviseLastInputPairDeferred(px, py);
                else
                    path.reviseLastInputPair(px, py, 2 * ch);
                if constexpr (Mono && heldLoopHands<T, HeldPoles>)
                {
                    // the two sides in one register, as the step's filters ahead of the curves run
                    __m128 d = _mm_cvtpd_ps(_mm_setr_pd(px, py));
                    for (int i = 0; i < before; ++i)
                        d = reviseLastPairFolded(c.m_speakerFilters[0][chainFilter(Long, i)], d,
                                                 heldLoopHands<T, HeldPoles> && i > 0);
                }
                else
                {
                    T dx = (T) px, dy = (T) py;
                    for (int i = 0; i < before; ++i)
                    {
                        auto& flt = c.m_speakerFilters[ch][chainFilter(Long, i)];
                        dx = flt.reviseLastInput(dx, 0);
                        dy = flt.reviseLastInput(dy, 1);
                    }
                }
                c.m_transformer.flux[ch] = best.flux;
                c.m_transformer.previous[ch] = best.curve;
                T dt = best.transformed - transformed;
                for (int i = betweenFrom; i < n; ++i)
                    dt = c.m_speakerFilters[0][chainFilter(Long, i)].reviseLastInput(dt, ch);
                c.m_postLowpass.reviseLastFirstOrderInput(dt, ch);
                return best.out;
            };

            // secant steps from the last sample's loop gain; the residual falls with d at a
            // slope of the loop gain less 1, so two or three steps reach the rounding. The first
            // mostly does, so it runs ahead of the loop.
            T d1 = residual0 / (HeldPoles > 0 ? known->firstDivisor : loopFirstDivisor(c.m_loopSlope));
            trial best = attempt(d1, loopGains());
            if (! (std::abs(best.residual) <= tolerance)) [[unlikely]]
            {
                const gains g = loopGains();
                trial r = best;
                T d0 = 0, r0 = residual0;
                if constexpr (HeldPoles > 0)
                {
                    // held: the best trial so far, d 0 where none is better than the step (which
                    // stays unrevised; its other values then unread), copied from r only as the next
                    // trial is to overwrite it, not filled at the start nor copied for the last. A
                    // residual not finite is none better and makes the slope not finite. The
                    // splitter's outputs hold the kept trial's sides (the first's as it wrote them):
                    // the later trials leave them, a kept one writes its own, so the first's are not
                    // read back and copied and a trial over the tolerance writes none. Without sag,
                    // its residual's size is kept instead of the residual, what the trials are compared
                    // with (with sag, the run took more instructions)
                    constexpr bool keepsSize = Curve != POWER_SAG_CURVE;
                    // with sag, the first residual made again as the step made it, from its output
                    // and the Feedback taken: kept from the step, it and its size were stored every
                    // step (without sag, the run took more instructions); the gain read again, so
                    // that the product is made anew
                    T first = residual0;
                    if constexpr (Curve == POWER_SAG_CURVE)
                    {
                        readAgainAtUse(*known);
                        first = out * known->k - taken;
                        r0 = first;
                    }
                    trial kept = r;
                    T keptSize = std::abs(r.residual);
                    if (! (std::abs(r.residual) < std::abs(first)))
                    {
                        kept.d = 0;
                        if constexpr (keepsSize)
                            keptSize = std::abs(first);
                        else
                            kept.residual = first;
                    }
                    for (int i = 1;; ++i)
                    {
                        const T slope = (r.residual - r0) / (d1 - d0);
                        if (! (slope < 0 && slope >= -std::numeric_limits<T>::max()))
                        {
                            best = kept;
                            break;
                        }
                        // std::max((T) -100, T(1) + slope), its bound the rare case (laid out as such)
                        const T moved = T(1) + slope;
                        c.m_loopSlope = __builtin_expect(T(-100) < moved, 1) ? moved : T(-100);
                        known->firstDivisor = loopFirstDivisor(c.m_loopSlope);
                        if (i == 3)
                        {
                            best = kept;
                            break;
                        }
                        d0 = d1;
                        r0 = r.residual;
                        d1 = d1 - r.residual / slope;
                        r = attemptWith(d1, g, std::bool_constant<! heldLoopHands<T, HeldPoles>> {});
                        auto written = [&]() __attribute__((always_inline))
                        {
                            if constexpr (heldLoopHands<T, HeldPoles>)
                            {
                                handOut(s.outputs[0], (float) r.sideA);
                                handOut(s.outputs[1], (float) r.sideB);
                            }
                        };
                        // within the tolerance, r is the best (every trial before it was over)
                        if (std::abs(r.residual) <= tolerance)
                        {
                            written();
                            // without sag, revised through a copy of its own: moved into best's
                            // places, its values went through general registers and the stack
                            if constexpr (Curve != POWER_SAG_CURVE)
                            {
                                if (r.d == 0)
                                    return unrevised();
                                // its output rebuilt as the trial made it: kept from the trial,
                                // it passed through a general register on each trial's chain
                                readAgainAtUse(*known);
                                r.out = out + known->after * (r.transformed - transformed);
                                return reviseTo(r);
                            }
                            best = r;
                            break;
                        }
                        if (std::abs(r.residual) < (keepsSize ? keptSize : std::abs(kept.residual)))
                        {
                            written();
                            kept = r;
                            keptSize = std::abs(r.residual);
                        }
                    }
                }
                else
                {
                    // the step without the held run keeps the plain search the held run's is
                    // checked against
                    best = trial {};
                    best.residual = residual0;
                    for (int i = 1;; ++i)
                    {
                        if (! std::isfinite(r.residual))
                            break;
                        if (std::abs(r.residual) < std::abs(best.residual))
                            best = r;
                        if (std::abs(r.residual) <= tolerance)
                            break;
                        const T slope = (r.residual - r0) / (d1 - d0);
                        if (! (slope < 0) || ! std::isfinite(slope))
                            break;
                        c.m_loopSlope = std::max((T) -100, T(1) + slope);
                        if (i == 3)
                            break;
                        d0 = d1;
                        r0 = r.residual;
                        d1 = d1 - r.residual / slope;
                        r = attempt(d1, g);
                    }
                }
                if (best.d == 0)
                    return unrevised();
                if constexpr (HeldPoles > 0)
                {
                    // the kept trial's output from its transformer's, as the trial made it: kept
                    // with the rest, it was stored for each trial kept and rarely read
                    if constexpr (heldLoopHands<T, HeldPoles>)
                    {
                        // and so its two sides' moves from the sides it wrote, its transformer's
                        // from the curve value and the state before, which no trial moves (with
                        // sag too: carried from the trial, they went through the stack)
                        constexpr bool commits = heldLoopCommits<T, HeldPoles, Curve>;
                        best.plus = (T) s.outputs[0].value[ch] - args[2];
                        best.minus = (T) s.outputs[1].value[ch] - args[3];
                        best.transformed = (best.curve - (commits ? c.m_transformer.previous[ch] : previousBefore))
                                           * c.m_transformer.outputGain;
                    }
                    best.out = out + known->after * (best.transformed - transformed);
                    return reviseTo(best);
                }
            }

            return reviseTo(best);
        };
        if (HeldPoles > 0 || found.held) [[likely]]
            return trialsAndRevise(std::true_type {});
        return trialsAndRevise(std::false_type {});
    }
};

// A stage of algorithm Alg's speaker filters ahead of the curves, F[0 .. before), and its first
// one after the transformer, F[betweenFrom .. n).
template <int Alg, bool Long>
constexpr int filtersBefore = Alg == 1 ? chainLength<Long> - 1 : (Alg == 2 ? chainLength<Long> : 0);
template <int Alg, bool Long>
constexpr int filtersBetweenFrom = Alg == 0 ? 0 : (Alg == 1 ? chainLength<Long> - 1 : chainLength<Long>);

// Whether each of the stage's speaker filters ahead of its curves after the first has as its last
// inputs (the pair of the mono step's two sides) the last outputs of the one before, bit for bit,
// as every step and revise leaves them: a held run may then step them chained (biquadPairChained).
template <int Alg, bool Long, typename T>
bool speakersChained(const spicecircuit<T>& c) noexcept
{
    for (int i = 1; i < filtersBefore<Alg, Long>; ++i)
    {
        const auto& f = c.m_speakerFilters[0][chainFilter(Long, i)];
        const auto& g = c.m_speakerFilters[0][chainFilter(Long, i - 1)];
        if (std::memcmp(f.x1, g.y1, sizeof(f.x1)) != 0 || std::memcmp(f.x2, g.y2, sizeof(f.x2)) != 0)
            return false;
    }
    return true;
}

template <typename T, int Alg, bool Long, int Curve, bool Mono, bool Loop>
void powerStageKernel(void* self);
template <typename T, int Alg, bool Long, int Curve, bool Mono, bool Loop>
__attribute__((target("avx"))) void powerStageKernelAvx(void* self);

// Loop: the form for a stage with a loop partner. The one without (chosen where the stage
// has none when its kernel is fetched) holds nothing for the loop's trials; should a partner
// be set after, it hands the call to the form with the loop. Avx: the body of the copy
// compiled for AVX, which hands over to its own kind. PlainPartner: the loop's partner is
// `partner` (the stage's own, as the caller knows), see powerLoopStep; else it is read; mono,
// its speaker filters then take biquadPairFolded. PathPoles > 0: the path's step expects a steady
// chain of that many poles, taken without the dispatch on the count while it holds (the form
// without the loop). HeldPoles > 0: the run has found held what the step would test: with the
// loop, the partner's paths and this stage's path as loopHoldsFixed<T, HeldPoles, PathPoles>
// finds (the fused loop's run); without it, no partner and the path the steady chain of PathPoles
// poles, HeldPoles = PathPoles (powerStageHolds).
// handed (mono, with Handed): the values of its inputs InA and InA_neg, handed on by the step that
// wrote them (stageHanding), read there instead. weight (the fused loop's run): its input 1's
// values, which the run found once: read through the port each sample, its pointer was loaded
// again after every vector store. guardedBack: see powerLoopStep::solve. LaneZero (the held run):
// this stage's outputs 0 and 1 written in their first lanes alone too (heldLoopRun::leave).
// KeepsBack (the held run): the Feedback left in kept instead of written to output 1, which the
// run writes at its end (heldLoopRun::keepsBack).
template <typename T, int Alg, bool Long, int Curve, bool Mono, bool Loop, bool Avx, bool PlainPartner = false,
          int PathPoles = 0, int HeldPoles = 0, bool Handed = false, bool LaneZero = false, bool KeepsBack = false>
__attribute__((always_inline)) inline void
powerStageStepWith(void* self, void* partner, [[maybe_unused]] loopConstants<T>* known,
                   [[maybe_unused]] const float* handed = nullptr, [[maybe_unused]] const float* weight = nullptr,
                   [[maybe_unused]] T guardedBack = 0, [[maybe_unused]] float* kept = nullptr)
{
    static_assert(! KeepsBack || (Loop && HeldPoles > 0 && Mono), "the held run keeps the Feedback");
    static_assert(! Handed || Mono, "a mono step's inputs handed on");
    static_assert(PathPoles == 0 || ! Loop || HeldPoles > 0, "the form without the loop, or the held one");
    static_assert(HeldPoles == 0 || (Loop ? PlainPartner && Mono && PathPoles > 0 : HeldPoles == PathPoles),
                  "a partner and a path the caller knows");
    constexpr int n = chainLength<Long>;
    constexpr int before = filtersBefore<Alg, Long>;
    constexpr int betweenFrom = filtersBetweenFrom<Alg, Long>;
    constexpr bool after = Alg == 3;

    auto& c = *static_cast<spicecircuit<T>*>(self);
    if constexpr (! Loop && HeldPoles == 0)
        if (c.m_loopPartner != nullptr) [[unlikely]]
        {
            if constexpr (Avx)
                return powerStageKernelAvx<T, Alg, Long, Curve, Mono, true>(self);
            else
                return powerStageKernel<T, Alg, Long, Curve, Mono, true>(self);
        }
    auto& m = c.m_model;
    auto& path = m.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA];
    const float* inA = c.inputs[0].value;
    const float* inNeg = c.inputs[3].value;
    T w = 0;
    if constexpr (Curve == POWER_SAG_CURVE)
        w = (T) (Loop && HeldPoles > 0 ? weight : c.inputs[1].value)[1];

    // the fused forms' speaker filters ahead of the curves (the loop's, and the held run's of the
    // three-row loop): the two sides in one register from the path to the curves (biquadPairFolded)
    constexpr bool folded = (PlainPartner || HeldPoles > 0) && Mono && before > 0 && std::is_same_v<T, float>;
    [[maybe_unused]] __m128 sides {};
    // path slots: 2 ch for a channel's input, 2 ch + 1 for its negative input, so each
    // channel's two sides run as one pair (slot 0 still goes first, which steps a glide)
    T a[2], b[2];
    constexpr bool fromArgs = heldLoopHands < T, Loop ? HeldPoles : 0 > ;
    for (int ch = 0; ch < (Mono ? 1 : 2); ++ch)
    {
        double p, q;
        if constexpr (fromArgs)
        {
            // the splitter's two curve values, the drives as it left them (heldLoopRun): from
            // registers, not stored and read back on the loop's chain
            const T* args = static_cast<spicecircuit<T>*>(partner)->m_loopArgs[ch];
            p = (double) (float) args[2];
            q = (double) (float) args[3];
        }
        else
        {
            p = (double) (Handed ? handed[0] : inA[ch]);
            q = (double) (Handed ? handed[1] : inNeg[ch]);
        }
        // the loop revises this step whenever it solves; mono, the revise waits for the next step
        if constexpr (Loop && Mono && HeldPoles > 0)
            path.template processPairHeldDeferredAs<PathPoles>(p, q);
        else if constexpr (Loop && Mono)
            path.processPairDeferring(p, q);
        else if constexpr (HeldPoles > 0)
            path.template processPairHeld<PathPoles>(p, q, 2 * ch);
        else if constexpr (PathPoles > 0)
            path.template processPairExpecting<PathPoles>(p, q, 2 * ch);
        else
            path.processPair(p, q, 2 * ch);
        if constexpr (folded)
            sides = _mm_cvtpd_ps(_mm_setr_pd(p, q));
        else
        {
            a[ch] = (T) p;
            b[ch] = (T) q;
        }
    }

    for (int ch = 0; ch < (Mono ? 1 : 2); ++ch)
    {
        T x, y;
        auto* bank = c.m_speakerFilters[ch];
        if constexpr (folded && Loop && heldLoopHands<T, HeldPoles>)
        {
            // the held run's: the filters after the first chained (speakersChained)
            __m128 x1 = pairLanes(bank[chainFilter(Long, 0)].x1), x2 = pairLanes(bank[chainFilter(Long, 0)].x2);
            storePairLanes(bank[chainFilter(Long, 0)].x2, x1);
            storePairLanes(bank[chainFilter(Long, 0)].x1, sides);
            for (int i = 0; i < before; ++i)
                sides = biquadPairChained(bank[chainFilter(Long, i)], sides, x1, x2);
            x = _mm_cvtss_f32(sides);
            y = _mm_cvtss_f32(_mm_shuffle_ps(sides, sides, 1));
        }
        else if constexpr (folded)
        {
            for (int i = 0; i < before; ++i)
                sides = biquadPairFolded(bank[chainFilter(Long, i)], sides);
            x = _mm_cvtss_f32(sides);
            y = _mm_cvtss_f32(_mm_shuffle_ps(sides, sides, 1));
        }
        else
        {
            x = a[ch];
            y = b[ch];
            for (int i = 0; i < before; ++i)
                biquadPair(bank[chainFilter(Long, i)], x, y);
        }
        const T xArg = x, yArg = y;
        x = powerCurve<Curve>(m.m_curveA, x, w, 2 * ch);
        y = powerCurve<Curve>(m.m_curveA, y, w, 2 * ch + 1);
        const T fluxBefore = c.m_transformer.flux[ch], previousBefore = c.m_transformer.previous[ch];
        // the held run's loop commits the transformer's state once it knows it (powerLoopStep::solve)
        constexpr bool commits = Loop && heldLoopCommits<T, HeldPoles, Curve>;
        constexpr bool keeps = Loop && heldLoopKeepsStep<T, HeldPoles, Curve>;
        T stepFlux = 0, stepCurve = 0;
        T t = commits ? c.m_transformer.respond(
                  y - x, fluxBefore, previousBefore, keeps ? stepFlux : c.m_transformer.stepFlux,
                  keeps ? stepCurve : c.m_transformer.stepCurve, HeldPoles > 0 && ! keeps ? &known->zero : nullptr)
                      : c.m_transformer.process(y - x, ch);
        const T transformed = t;
        for (int i = betweenFrom; i < n; ++i)
            t = c.m_speakerFilters[0][chainFilter(Long, i)].processSample(t, ch);
        T out;
        if constexpr (Loop && HeldPoles > 0 && std::is_same_v<T, float>)
            out = firstOrderMasked(c.m_postLowpass, t, ch);
        else
            out = c.m_postLowpass.processFirstOrder(t, ch);
        if constexpr (Loop)
        {
            auto* s = PlainPartner ? static_cast<spicecircuit<T>*>(partner) : c.m_loopPartner;
            if (PlainPartner || s != nullptr)
            {
                powerLoopStep<T> step { c,           *s,  ch,       xArg,     yArg, w, fluxBefore, previousBefore,
                                        transformed, out, stepFlux, stepCurve };
                out = step.template solve<Long, Curve, Mono, PlainPartner, HeldPoles, PathPoles, LaneZero>(
                    before, betweenFrom, n, known, guardedBack);
            }
        }
        const T feedback = out * c.m_transformerGain * c.m_feedbackGain;
        T first = out;
        if constexpr (after)
            for (int i = 0; i < n; ++i)
                first = c.m_speakerFilters[0][chainFilter(Long, i)].processSample(first, ch);
        writeOutLanes<LaneZero>(c.outputs[0], ch, Mono, (float) first);
        if constexpr (KeepsBack)
            *kept = (float) feedback;
        else
            writeOutLanes<LaneZero>(c.outputs[1], ch, Mono, (float) feedback);
    }
}

template <typename T, int Alg, bool Long, int Curve, bool Mono, bool Loop, bool Avx, bool PlainPartner = false,
          int PathPoles = 0>
__attribute__((always_inline)) inline void powerStageStepOver(void* self, void* partner)
{
    powerStageStepWith<T, Alg, Long, Curve, Mono, Loop, Avx, PlainPartner, PathPoles>(self, partner, nullptr);
}

// A run of the fused loop whose rows' paths loopHoldsFixed<T, Poles, PathPoles> finds held: the
// splitter's step with its twin steps untested, the stage's with what the run keeps constant
// (loopConstants) read once. LaneZero: the loop's rows (a lead among them) read no second lane of
// the splitter's outputs (see powerLoopStep::solve). Unread (with LaneZero): the lead reads none of
// the two circuits' outputs.
template <typename T, int Alg, bool Long, int Curve, int Variant, bool Apart, int Poles, int PathPoles,
          bool LaneZero = false, bool Unread = false>
struct heldLoopRun
{
    static_assert(! Unread || LaneZero, "a lead that reads no output reads no second lane");
    // the stage's Feedback, which of the rows only the splitter's InB reads, and that from a
    // register where the run hands the outputs on, written once at the run's end instead of every
    // sample
    static constexpr bool keepsBack = Unread && heldLoopHands<T, Poles>;
    // and the stage's drives the splitter's outputs in order (its loop's side A first), so that
    // the stage may take them from the splitter's loop arguments, and the splitter's InB the
    // stage's Feedback, so that the splitter may take it as the sample before left it (fedBack)
    static bool holds(void* splitter, void* stage) noexcept
    {
        const auto& s = *static_cast<spicecircuit<T>*>(splitter);
        const auto& c = *static_cast<spicecircuit<T>*>(stage);
        return c.m_loopSideA == 0 && drivesAreOutputs(s, c) && s.inputs[1].value == c.outputs[1].value
               && (! LaneZero || ! (readsOutputs(s, s, c, 1, 1) || readsOutputs(c, s, c, 0, 3)))
               && loopHoldsFixed<T, Poles, PathPoles>(splitter, stage)
               && (! heldLoopHands<T, Poles> || speakersChained<Alg, Long>(c));
    }
    // the stage's output, which the run reads back from its own register where it is the capture
    static const float* captured(void* stage) noexcept
    {
        return static_cast<spicecircuit<T>*>(stage)->outputs[0].value;
    }
    // the stage's Feedback as its step left it (mono: both lanes the same)
    __attribute__((always_inline)) static float fedBack(void* stage) noexcept
    {
        return static_cast<spicecircuit<T>*>(stage)->outputs[1].value[0];
    }
    // (and the splitter's weight as its steps leave it, once for the run: its member has no sag;
    // the stage's path's revise deferred throughout: holdDeferredAs)
    static loopConstants<T> known(void* splitter, void* stage) noexcept
    {
        static_assert(Variant == STAGE_CURVE, "a member without sag");
        static_cast<spicecircuit<T>*>(splitter)->m_loopWeight = T(-1);
        auto& c = *static_cast<spicecircuit<T>*>(stage);
        const auto& twin = static_cast<spicecircuit<T>*>(splitter)->m_model.m_pathFilters[SPICE_PATH_FILTER_INB_OUTA];
        auto& path = c.m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA];
        path.template holdDeferredAs<PathPoles>();
        if constexpr (heldLoopDefersTwin<T, Poles>)
            static_cast<spicecircuit<T>*>(splitter)
                ->m_model.m_pathFilters[SPICE_PATH_FILTER_INB_OUTA]
                .clearHeldTwinRevise();
        using step = powerLoopStep<T>;
        const T after = step::template afterGain<Long>(c, filtersBetweenFrom<Alg, Long>, chainLength<Long>);
        const T k = c.m_transformerGain * c.m_feedbackGain;
        return { (T) twin.heldTwinGain(0),
                 (T) twin.heldTwinGain(1),
                 step::template driveGain<Long>(c, (T) path.blocks[spicepathfilter::activeBlock].gain, 0,
                                                filtersBefore<Alg, Long>),
                 after,
                 k,
                 std::abs(after * k),
                 loopFirstDivisor(c.m_loopSlope),
                 T(0) };
    }
    // whether an input of row, other than its inputs i and j (those the run hands on in registers:
    // the stage's drives, the splitter's InB), is output 0 or 1 of the splitter or the stage
    static bool readsOutputs(const spicecircuit<T>& row, const spicecircuit<T>& splitter, const spicecircuit<T>& stage,
                             int i, int j) noexcept
    {
        int at = 0;
        for (const auto& in : row.inputs)
        {
            const bool handed = at == i || at == j;
            ++at;
            if (! handed)
                for (const spicecircuit<T>* c : { &splitter, &stage })
                    for (int k = 0; k < 2; ++k)
                        if (in.value == c->outputs[k].value || in.value == c->outputs[k].value + 1)
                            return true;
        }
        return false;
    }
    // the splitter's InB paths' revise, deferred through the run, made on their nodes; stepped
    // (LaneZero), both circuits' outputs 0 and 1 given the second lanes the mono steps write, the
    // stage's Feedback back as the last sample left it (keepsBack)
    static void leave(void* splitter, void* stage, bool stepped, [[maybe_unused]] float back,
                      [[maybe_unused]] const spicepathfilter::quadTwinNodes& nodes) noexcept
    {
        constexpr fourOutputChains e = splitterChainsOf(Poles);
        if constexpr (heldQuadTwins<heldLoopHands<T, Poles>, Apart, Poles>)
        {
            auto* f = static_cast<spicecircuit<T>*>(splitter)->m_model.m_pathFilters;
            f[SPICE_PATH_FILTER_INA_OUTA].template leaveQuadTwinNodes<e.inA, e.inAB, false, e.inB, e.inBB, Apart>(
                f[SPICE_PATH_FILTER_INB_OUTA], nodes);
        }
        if constexpr (heldLoopHands<T, Poles>)
        {
            // the chained filters' last inputs, the filter before's last outputs (biquadPairChained)
            auto* bank = static_cast<spicecircuit<T>*>(stage)->m_speakerFilters[0];
            for (int i = 1; i < filtersBefore<Alg, Long>; ++i)
            {
                auto& f = bank[chainFilter(Long, i)];
                const auto& g = bank[chainFilter(Long, i - 1)];
                std::memcpy(f.x1, g.y1, sizeof(f.x1));
                std::memcpy(f.x2, g.y2, sizeof(f.x2));
            }
        }
        if constexpr (keepsBack)
            if (stepped)
                static_cast<spicecircuit<T>*>(stage)->outputs[1].value[0] = back;
        if constexpr (LaneZero)
            if (stepped)
                for (void* c : { splitter, stage })
                    for (int k = 0; k < 2; ++k)
                    {
                        auto& o = static_cast<spicecircuit<T>*>(c)->outputs[k];
                        o.value[1] = o.value[0];
                    }
        if constexpr (heldLoopDefersTwin<T, Poles>)
            static_cast<spicecircuit<T>*>(splitter)
                ->m_model.m_pathFilters[SPICE_PATH_FILTER_INB_OUTA]
                .template settleHeldTwinRevise<e.inB, e.inBB, Apart>(0);
    }
    // the splitter's input InA, which no step of the run moves
    static const float* inputOf(void* splitter) noexcept
    {
        return static_cast<spicecircuit<T>*>(splitter)->inputs[0].value;
    }
    // whether the loop's feed is the splitter's InA, no other input of the two circuits and none
    // of their outputs, so that a run without a lead may hand each sample's to the splitter in a
    // register and set the feed once at its end (where the splitter's step takes InA as the run
    // hands it: where it hands the outputs on)
    static bool handsFeed(void* splitter, void* stage, const float* feed) noexcept
    {
        if constexpr (! heldLoopHands<T, Poles>)
            return false;
        const auto& s = *static_cast<spicecircuit<T>*>(splitter);
        const auto& c = *static_cast<spicecircuit<T>*>(stage);
        auto touches = [&](const spicecircuit<T>& row) {
            int at = 0;
            for (const auto& in : row.inputs)
                if (at++ > 0 || &row != &s)
                    if (in.value == feed || in.value == feed + 1)
                        return true;
            for (const auto& out : row.outputs)
                if (out.value == feed || out.value + 1 == feed)
                    return true;
            return false;
        };
        return s.inputs[0].value == feed && ! touches(s) && ! touches(c);
    }
    // fedBack as the splitter's step and the stage's loop each guard it, once for both where the
    // run hands the outputs on (the loop read it back from its port and guarded it again)
    __attribute__((always_inline)) static float guarded(float back) noexcept
    {
        if constexpr (! heldLoopHands<T, Poles>)
            return back;
        // guard's two operations with its offset read from memory by each: held in a register
        // across the loop, it was spilled and read back from the stack every step (the run is
        // fedPairAvx's, compiled for AVX)
        asm("vaddss %1, %0, %0" : "+x"(back) : "m"(heldGuardOffset));
        asm("vsubss %1, %0, %0" : "+x"(back) : "m"(heldGuardOffset));
        return back;
    }
    // back: fedBack as the sample before left it (guarded), in a register instead of stored and
    // read back on the loop's chain
    __attribute__((always_inline)) static void first(void* splitter, float back, const float* inA,
                                                     const spicepathfilter::quadTwinCopy& quads,
                                                     spicepathfilter::quadTwinNodes& nodes,
                                                     heldCurveLanes& curves) noexcept
    {
        const float pair[2] = { back, back };
        stageBody<T, SHAPE_IB_A_B, false, true, Variant, Apart, Poles, 0, true, false, heldLoopHands<T, Poles>>(
            splitter, pair, nullptr, inA, &quads, &nodes, &curves);
    }
    // the coefficients of the splitter's InA and InB twin steps side by side, where its step takes
    // the two as one (heldQuadTwins), for the run (no step of it changes them), and the nodes only
    // that step takes, the run's until leave puts them back
    static void quads(void* splitter, spicepathfilter::quadTwinCopy& q, spicepathfilter::quadTwinNodes& nodes) noexcept
    {
        if constexpr (heldQuadTwins<heldLoopHands<T, Poles>, Apart, Poles>)
        {
            constexpr fourOutputChains e = splitterChainsOf(Poles);
            const auto* f = static_cast<spicecircuit<T>*>(splitter)->m_model.m_pathFilters;
            f[SPICE_PATH_FILTER_INA_OUTA].copyQuadTwins(f[SPICE_PATH_FILTER_INB_OUTA], q);
            f[SPICE_PATH_FILTER_INA_OUTA].template takeQuadTwinNodes<e.inA, e.inAB, false, e.inB, e.inBB, Apart>(
                f[SPICE_PATH_FILTER_INB_OUTA], nodes);
        }
    }
    // the stage's input 1 (its sag weight), which no step of the run moves
    static const float* weightOf(void* stage) noexcept { return static_cast<spicecircuit<T>*>(stage)->inputs[1].value; }
    // the stage's step, its Feedback returned (fedBack as it leaves it)
    __attribute__((always_inline)) static float second(void* stage, void* splitter, loopConstants<T>& k,
                                                       const float* weight, float back) noexcept
    {
        float kept = 0;
        powerStageStepWith<T, Alg, Long, Curve, true, true, true, true, PathPoles, Poles, false, LaneZero, keepsBack>(
            stage, splitter, &k, nullptr, weight, (T) back, &kept);
        return keepsBack ? kept : fedBack(stage);
    }
};

// HeldPoles: PathPoles where the run has found the path held and no partner (powerStageHolds).
template <typename T, int Alg, bool Long, int Curve, bool Mono, bool Loop, bool Avx, int PathPoles = 0,
          int HeldPoles = 0>
__attribute__((always_inline)) inline void powerStageStep(void* self)
{
    powerStageStepWith<T, Alg, Long, Curve, Mono, Loop, Avx, false, PathPoles, HeldPoles>(self, nullptr, nullptr);
}

// The mono step without the loop whose InA and InA_neg are handed (see powerStageStepWith).
template <typename T, int Alg, bool Long, int Curve, int PathPoles = 0, int HeldPoles = 0>
__attribute__((always_inline)) inline void powerStageStepHanded(void* self, const float* handed)
{
    powerStageStepWith<T, Alg, Long, Curve, true, false, true, false, PathPoles, HeldPoles, true>(self, nullptr,
                                                                                                  nullptr, handed);
}

// Whether a power stage without the loop has no partner and its path the steady chain of
// PathPoles poles (powerStageStep with HeldPoles may then run for as long as neither changes).
template <int PathPoles, typename T>
bool powerStageHolds(spicecircuit<T>& c) noexcept
{
    return c.m_loopPartner == nullptr
           && c.m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA].template holdsPairAs<PathPoles>();
}

template <typename T, int Alg, bool Long, int Curve, bool Mono, bool Loop>
__attribute__((noinline)) void powerStageKernel(void* self)
{
    powerStageStep<T, Alg, Long, Curve, Mono, Loop, false>(self);
}

// The same operations in three-operand form, without SSE2's register copies (a third of the
// step's instructions), so the same values; taken where the processor has AVX.
template <typename T, int Alg, bool Long, int Curve, bool Mono, bool Loop>
__attribute__((noinline, target("avx"))) void powerStageKernelAvx(void* self)
{
    powerStageStep<T, Alg, Long, Curve, Mono, Loop, true>(self);
}

// ---------------------------------------------------------------- a splitter and its power stage

// The module's fed loop (runFedSamples) around `rows`: before every sample feed takes it, then
// the rows run, and capture's value is read back into its place.
template <typename Rows>
__attribute__((always_inline)) inline void runFed(float* left, int count, circuitOutputPort& feed, const float* capture,
                                                  Rows rows) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        feed.set(left[i], left[i]);
        rows();
        left[i] = capture[0];
    }
}

// The lead of a fed loop whose last two rows are a splitter and its power stage: none, the loop
// of those two alone.
struct noLoopLead
{
};

// Whether a loop's Lead is an object with a step and a run (see fedPairAvx).
template <auto Lead>
constexpr bool leadRuns =
    std::is_class_v<std::remove_cv_t<decltype(Lead)>> && ! std::is_same_v<std::remove_cv_t<decltype(Lead)>, noLoopLead>;

// The lead of a fed loop whose first row is a module's loop feeder: its body inline.
struct feederLoopLead
{
    __attribute__((always_inline)) static void step(void* feeder) noexcept { loopFeeder::feed(feeder); }
    // the feeder's port, pairs and place in the run's registers, its place moved once at the end
    // (read through the feeder each sample, every one was loaded again after the rows' stores)
    template <typename Held>
    __attribute__((always_inline)) static void run(void* feeder, void*, void*, const float*, const float*, int count,
                                                   Held&& held) noexcept
    {
        auto& f = *static_cast<loopFeeder*>(feeder);
        circuitOutputPort* const port = f.port;
        const float* l = f.l + f.at;
        const float* r = f.r + f.at;
        held([&]() __attribute__((always_inline)) { port->set(*l++, *r++); });
        f.at += count;
    }
};

// A lead's step as its row would take it, told apart by type: where a function's address may be
// interposed (the sanitizer build), its comparison with null is no constant.
template <auto Lead>
__attribute__((always_inline)) inline void stepLoopLead(const processFunction& head) noexcept
{
    if constexpr (std::is_null_pointer_v<decltype(Lead)>)
        head();
    else if constexpr (leadRuns<Lead>)
        Lead.step(head.object);
    else if constexpr (! std::is_same_v<std::remove_cv_t<decltype(Lead)>, noLoopLead>)
        Lead(head.object);
}

// The module's mono loop of two rows (runFedSamples) where they are a splitter's step and then
// the step of the power stage that solves its loop over it: the same calls in the same order,
// the two bodies inline in one loop compiled for AVX, so that neither pays a call, its set-up
// and its spills a sample. Taken only where the rows' functions are these steps' AVX copies;
// Fits tells whether the two bodies are the calls for these two objects (else the run makes the
// calls through the rows). Second is given the first row's object too. Where Held (if any)
// holds for the rows at the run's start and the capture is the second row's output, the run
// takes its steps instead: the same steps, with what it tested and what it read once known (both
// hold for the whole run), and the Feedback and the output from registers.
// Lead (other than noLoopLead): the loop has a row ahead of the two, stepped first each sample:
// nullptr, any circuit's through its pointer; a function, its row's body inline; or an object
// whose step is that body and whose run(lead, splitter, stage, feed, capture, count, held) has
// held run the loop with the body it passes (a step as std::integral_constant, or a callable), as
// fedTailPairAvx's First.
template <kernelFn First, void (*Second)(void*, void*), bool (*Fits)(void*, void*), typename Held = void,
          auto Lead = noLoopLead {}>
__attribute__((target("avx"))) void fedPairAvx(float* left, float*, int count, circuitOutputPort& feed,
                                               const float* capture, const processFunction* rows) noexcept
{
    constexpr bool led = ! std::is_same_v<std::remove_cv_t<decltype(Lead)>, noLoopLead>;
    constexpr int at = led ? 1 : 0;
    const processFunction head = rows[0];
    void* const first = rows[at].object;
    void* const second = rows[at + 1].object;
    auto lead = [&]() __attribute__((always_inline))
    {
        stepLoopLead<Lead>(head);
    };
    if (! Fits(first, second)) [[unlikely]]
        return runFed(
            left, count, feed, capture, [&]() __attribute__((always_inline)) {
                lead();
                rows[at]();
                rows[at + 1]();
            });
    if constexpr (! std::is_void_v<Held>)
        if (Held::holds(first, second) && capture == Held::captured(second)) [[likely]]
        {
            auto known = Held::known(first, second);
            float back = Held::fedBack(second);
            const float* const weight = Held::weightOf(second);
            const float* const inA = Held::inputOf(first);
            spicepathfilter::quadTwinCopy quads;
            spicepathfilter::quadTwinNodes nodes;
            Held::quads(first, quads, nodes);
            heldCurveLanes curves;
            // step: the lead's body for the run (a std::integral_constant, or a callable keeping its
            // own state), or noLoopLead for its step through lead
            auto held = [&](auto step) __attribute__((always_inline))
            {
                runFed(
                    left, count, feed, Held::captured(second), [&]() __attribute__((always_inline)) {
                        if constexpr (std::is_same_v<std::remove_cv_t<decltype(step)>, noLoopLead>)
                            lead();
                        else if constexpr (requires { decltype(step)::value; })
                            decltype(step)::value(head.object);
                        else
                            step();
                        const float guarded = Held::guarded(back);
                        Held::first(first, guarded, inA, quads, nodes, curves);
                        back = Held::second(second, first, known, weight, guarded);
                    });
                Held::leave(first, second, count > 0, back, nodes);
            };
            if constexpr (! led)
                if (Held::handsFeed(first, second, feed.value)) [[likely]]
                {
                    // the feed handed to the splitter in a register: stored and read back, it
                    // cost its pointer's load from the stack, the pair's spread and the store;
                    // the last sample's read before the run (no step writes the block), not kept
                    // from every sample (a store to the stack each)
                    const float last = count > 0 ? left[count - 1] : 0;
                    for (int i = 0; i < count; ++i)
                    {
                        const float pair[2] = { left[i], left[i] };
                        const float guarded = Held::guarded(back);
                        Held::first(first, guarded, pair, quads, nodes, curves);
                        back = Held::second(second, first, known, weight, guarded);
                        left[i] = Held::captured(second)[0];
                    }
                    if (count > 0)
                        feed.set(last, last);
                    return Held::leave(first, second, count > 0, back, nodes);
                }
            if constexpr (leadRuns<Lead>)
                return Lead.run(head.object, first, second, feed.value, capture, count, held);
            else
                return held(noLoopLead {});
        }
    runFed(
        left, count, feed, capture, [&]() __attribute__((always_inline)) {
            lead();
            First(first);
            Second(second, first);
        });
}

// The module's mono loop of three rows (runFedSamples) whose last two are a stage's step and then
// a power stage's step without the loop: the same calls in the same order, the first row (any
// circuit's) through its pointer, the two bodies inline in one loop compiled for AVX, so that
// neither pays a call, its set-up and its spills a sample. Taken only where the last two rows'
// functions are these steps' AVX copies. Where Hold tells that the two steps' expectations of
// their filters hold and that the third reads its inputs from the second's outputs, the run takes
// SecondHeld and ThirdHeld, the same steps without asking each sample (nothing in the run commits
// a filter, sets a partner or moves a pin, so they hold to its end), the second handing the
// values it writes to the third. First
// (a function, not nullptr): the first row's body inline too, taken by its owner where its row's
// function is First's copy; or an object whose step is that body and whose run(first, second,
// third, feed, capture, count, held) has held run the loop with the body it passes (a step as
// std::integral_constant, or a callable), so that the owner may take a step for the run it finds.
// SecondFixed (a function, not nullptr): the second row's held step with its chains taken as
// expected, untested, for a run whose start finds FixedHold true of the second row (nothing in
// the run changes it); SecondHeld, which tests them each step, for any other.
template <kernelFn Second, kernelFn Third, void (*SecondHeld)(void*, float*), void (*ThirdHeld)(void*, const float*),
          bool (*Hold)(void*, void*), auto First = nullptr, auto SecondFixed = nullptr, auto FixedHold = nullptr>
__attribute__((target("avx"))) void fedTailPairAvx(float* left, float*, int count, circuitOutputPort& feed,
                                                   const float* capture, const processFunction* rows) noexcept
{
    const processFunction first = rows[0];
    void* const second = rows[1].object;
    void* const third = rows[2].object;
    auto lead = [&]() __attribute__((always_inline))
    {
        stepLoopLead<First>(first);
    };
    if (Hold(second, third)) [[likely]]
    {
        // the run with the second row's step secondStep (a std::integral_constant)
        auto heldWith = [&](auto secondStep) __attribute__((always_inline))
        {
            // step: the first row's body for the run (as fedPairAvx's), or noLoopLead for its step
            // through lead
            auto held = [&](auto step) __attribute__((always_inline))
            {
                runFed(
                    left, count, feed, capture, [&]() __attribute__((always_inline)) {
                        float handed[2];
                        if constexpr (std::is_same_v<decltype(step), noLoopLead>)
                            lead();
                        else if constexpr (requires { decltype(step)::value; })
                            decltype(step)::value(first.object);
                        else
                            step();
                        decltype(secondStep)::value(second, handed);
                        ThirdHeld(third, handed);
                    });
            };
            if constexpr (leadRuns<First>)
                return First.run(first.object, second, third, feed.value, capture, count, held);
            else
                return held(noLoopLead {});
        };
        using handing = void (*)(void*, float*);
        if constexpr (! std::is_null_pointer_v<decltype(SecondFixed)>)
            if (FixedHold(second)) [[likely]]
                return heldWith(std::integral_constant<handing, SecondFixed> {});
        return heldWith(std::integral_constant<handing, SecondHeld> {});
    }
    runFed(
        left, count, feed, capture, [&]() __attribute__((always_inline)) {
            lead();
            Second(second);
            Third(third);
        });
}

// Whether a power stage (second) solves its loop over the splitter (first): then the splitter's
// step has just left the stage what it reads of it.
template <typename T>
bool solvesOver(void* first, void* second) noexcept
{
    return static_cast<spicecircuit<T>*>(second)->m_loopPartner == static_cast<spicecircuit<T>*>(first);
}

// ---------------------------------------------------------------- clippers

// The mean of a transfer curve over [lo, hi] (lo <= hi), lo on segment first and hi on
// segment last: over each segment the path crosses, that segment's mean weighted by the
// length it covers (the table's area for a segment crossed whole).
template <typename T, int N>
__attribute__((always_inline)) inline double curveMeanOver(alut<T, N>& curve, double lo, double hi, int first,
                                                           int last) noexcept
{
    auto coefficients = [&](int k, double* c) {
        const T* a = curve.coefficientsAt(k);
        for (int i = 0; i < 4; ++i)
            c[i] = (double) a[i];
    };
    double c[4];
    coefficients(first, c);
    const double k0 = (double) curve.knotAt(first);
    if (first >= last)
        return segmentMean(c, lo - k0, hi - k0);
    const double end = (double) curve.knotAt(first + 1);
    double sum = (end - lo) * segmentMean(c, lo - k0, end - k0);
    for (int k = first + 1; k < last; ++k)
        sum += curve.segmentArea(k);
    coefficients(last, c);
    const double start = (double) curve.knotAt(last);
    sum += (hi - start) * segmentMean(c, 0.0, hi - start);
    return sum / (hi - lo);
}

// The mean of a transfer curve along the straight path between two inputs. Inlined into
// its kernels, so their AVX copies compile it so too.
template <typename T, int N>
__attribute__((always_inline)) inline double curveMeanAlong(alut<T, N>& curve, double from, double to) noexcept
{
    const double lo = std::min(from, to), hi = std::max(from, to);
    if (curve.getKnotCount() < 2)
        return (double) curve.evaluate((T) lo);
    return curveMeanOver(curve, lo, hi, curve.findSegment((T) lo), curve.findSegment((T) hi));
}

// segmentMean(c, halfC1, 0, b) for b a finite number from +0 up (a path from the segment's
// knot): the products with that 0 are +0s that add nothing to the sums they join, so the same
// mean without them.
template <typename V>
__attribute__((always_inline)) inline V segmentMeanFromKnot(const V* c, V halfC1, V b, double three = 3.0,
                                                            double quarter = 0.25) noexcept
{
    const V bb = b * b;
    return c[0] + halfC1 * b + c[2] * bb / three + c[3] * b * bb * quarter;
}

// Comparisons of four lanes and tests of their masks, one AVX instruction each, on double or
// float lanes alike (Avx; else the generic vector forms). BInMemory: b may be an operand from
// memory (a constant beside a loop); else it is taken in a register, as the curve run's
// register use was tuned around.
namespace avxLanes
{
// the lanes where x is not below b (for lanes that are numbers: at or above it)
template <bool Avx, bool BInMemory, typename V>
__attribute__((always_inline)) inline auto notBelow(V x, V b) noexcept
{
    using mask = decltype(x < b);
    if constexpr (Avx)
    {
        mask m;
        if constexpr (sizeof(x[0]) == 4 && BInMemory)
            asm("vcmpnltps %2, %1, %0" : "=x"(m) : "x"(x), "xm"(b));
        else if constexpr (sizeof(x[0]) == 4)
            asm("vcmpnltps %2, %1, %0" : "=x"(m) : "x"(x), "x"(b));
        else if constexpr (BInMemory)
            asm("vcmpnltpd %2, %1, %0" : "=x"(m) : "x"(x), "xm"(b));
        else
            asm("vcmpnltpd %2, %1, %0" : "=x"(m) : "x"(x), "x"(b));
        return m;
    }
    else
        return ~(x < b);
}
// whether any lane of a comparison's mask holds
template <bool Avx, typename M>
__attribute__((always_inline)) inline bool anyLane(M m) noexcept
{
    if constexpr (Avx)
    {
        bool none;
        if constexpr (sizeof(m[0]) == 4)
            asm("vtestps %1, %1" : "=@ccz"(none) : "x"(m));
        else
            asm("vtestpd %1, %1" : "=@ccz"(none) : "x"(m));
        return ! none;
    }
    else
        return (m[0] | m[1] | m[2] | m[3]) != 0;
}
// m's lanes set ? a : b, for a mask whose lanes are all ones or all zeros: one blend by their
// sign bits, where a mask that is no comparison's (as one the forms above give) would otherwise
// be tested lane by lane
template <bool Avx, typename M, typename V>
__attribute__((always_inline)) inline V pick(M m, V a, V b) noexcept
{
    if constexpr (Avx)
    {
        V r;
        if constexpr (sizeof(a[0]) == 4)
            asm("vblendvps %3, %2, %1, %0" : "=x"(r) : "x"(b), "xm"(a), "x"(m));
        else
            asm("vblendvpd %3, %2, %1, %0" : "=x"(r) : "x"(b), "xm"(a), "x"(m));
        return r;
    }
    else
        return m ? a : b;
}
}   // namespace avxLanes

// The segment a run's last curve input lies in, as findSegment bounds it (open beyond the end
// knots), with its knot and coefficients in double, each on four lanes alike: lane 0 for one
// mean, all four for means on four steps at once (each lane the same operations on the same
// values, so the same means). A step from that input to one inside the same bounds is
// curveMeanAlong's one-segment mean, taken here without its two searches and loads, and a
// step out of them finds its far end by walking from the held segment (the segments between
// are summed anyway) instead of two searches from the top. Empty (segment -1, NaN bounds,
// holding nothing) until taken, and for a table of fewer than two knots. The open bounds stop
// short of the infinities, so that an input held is a finite number. A take moves to a
// segment, whose values the means read from the curve's lanes of it (those on four steps as
// operands from memory, so a take puts nothing on lanes). Avx: compiled for AVX alone.
template <typename T, bool Avx = false>
struct heldSegment
{
    typedef double four __attribute__((vector_size(32)));
    typedef T fourT __attribute__((vector_size(4 * sizeof(T))));

    // eight float lanes in one AVX register
    static constexpr bool avxFloats = Avx && sizeof(T) == 4;

    int s = -1;
    // 3.0 and 0.25 of the means to and from a segment's end, in registers once the run has
    // hidden them (as constants the compiler loaded them again in some of the leaves)
    double three = 3.0, quarter = 0.25;
    // the curve's lanes of segment s, which the means read (as operands from memory: read from
    // the lanes, the values were loaded alone and each put on the lanes in two steps, as AVX
    // without AVX2 does from a register); none's, holding nothing, if empty
    static constexpr alutHeldLanes<T> none {};
    const alutHeldLanes<T>* at = &none;

    // The lanes of x held, as a mask that allHeld and heldBefore read: for AVX the lanes not
    // held (below from, or not below hi: a NaN, or nothing held), one comparison each way and
    // their or, which one test finds empty with no constant beside it; else the lanes held
    // (not below from, below hi), whose bits a move and a compare read.
    using mask = decltype(fourT {} < fourT {});
    __attribute__((always_inline)) mask lanesHeld(fourT x) const noexcept
    {
        const fourT from = lanesOf<fourT>(at->fromLanes), hi = lanesOf<fourT>(at->hiLanes);
        if constexpr (Avx)
            return (x < from) | avxLanes::notBelow<true, true>(x, hi);
        else
            return ~(x < from) & (x < hi);
    }

    // lanesHeld on eight inputs at once, the bounds on eight lanes: for AVX one comparison of
    // eight floats each way
    typedef T eightT __attribute__((vector_size(8 * sizeof(T))));
    using mask8 = decltype(eightT {} < eightT {});
    __attribute__((always_inline)) mask8 lanesHeld8(eightT x) const noexcept
    {
        const eightT from = lanesOf<eightT>(at->fromLanes), hi = lanesOf<eightT>(at->hiLanes);
        if constexpr (avxFloats)
        {
            // their or as one instruction (as C++ the compiler made it two)
            mask8 m;
            asm("vorps %2, %1, %0" : "=x"(m) : "x"(x < from), "x"(avxLanes::notBelow<true, true>(x, hi)));
            return m;
        }
        else
            return ~(x < from) & (x < hi);
    }
    __attribute__((always_inline)) static bool allHeld8(mask8 m) noexcept
    {
        if constexpr (avxFloats)
            return ! avxLanes::anyLane<true>(m);
        else
            return laneBits8(m) == 255;
    }
    // heldBefore of eight lanes
    __attribute__((always_inline)) static std::ptrdiff_t heldBefore8(mask8 m) noexcept
    {
        std::ptrdiff_t bits = laneBits8(m);
        if constexpr (! avxFloats)
            bits = ~bits;
        asm("tzcnt %0, %0" : "+r"(bits));
        return bits;
    }

    __attribute__((always_inline)) static bool allHeld(mask m) noexcept
    {
        if constexpr (Avx)
            return ! avxLanes::anyLane<true>(m);
        else
            return laneBits(m) == 15;
    }

    // the lanes before the first not held, for a mask of lanes not all held; as wide as an
    // address (no widening of a count): tzcnt, or bsf where it runs without BMI, alike for a
    // value that is not 0
    __attribute__((always_inline)) static std::ptrdiff_t heldBefore(mask m) noexcept
    {
        std::ptrdiff_t bits = laneBits(m);
        if constexpr (! Avx)
            bits = ~bits;   // the bits above the lanes' set, so a clear lane among them
        asm("tzcnt %0, %0" : "+r"(bits));
        return bits;
    }

    // curveMeanAlong(curve, before, x) for before and x in the held segment
    __attribute__((always_inline)) double heldMean(double before, double x) const noexcept
    {
        return meanOn0(std::min(before, x) - at->knot, std::max(before, x) - at->knot);
    }

    // heldMean on four steps at once
    __attribute__((always_inline)) four heldMean(four before, four x) const noexcept
    {
        return heldMeanFromKnot(lessKnot(before), lessKnot(x));
    }
    // heldMean on four steps at once, from before and x less the knot: the subtraction keeps
    // their order (it rounds monotonically, and a tie takes before either way, as std::min and
    // std::max do), so the lesser less the knot is the lesser of the two less it
    __attribute__((always_inline)) four heldMeanFromKnot(four before, four x) const noexcept
    {
        // std::min(before, x) and std::max(before, x), as heldMean takes them
        const four lo = x < before ? x : before, up = before < x ? x : before;
        // c[1] is not read: its half is halfC1
        const four c[4] { lanesOf<four>(at->c0Lanes), four {}, lanesOf<four>(at->c2Lanes), lanesOf<four>(at->c3Lanes) };
        return segmentMean(c, lanesOf<four>(at->halfC1Lanes), lo, up);
    }

    // four lanes and four more as one vector of eight: for AVX one insert (as C++ the compiler
    // moved both halves first)
    __attribute__((always_inline)) static eightT joined(fourT lo, fourT up) noexcept
    {
        if constexpr (avxFloats)
        {
            eightT r;
            asm("vinsertf128 $1, %2, %t1, %0" : "=x"(r) : "x"(lo), "x"(up));
            return r;
        }
        else
            return __builtin_shufflevector(lo, up, 0, 1, 2, 3, 4, 5, 6, 7);
    }

    // a comparison of eightT lanes as bits 0 to 7
    __attribute__((always_inline)) static std::ptrdiff_t laneBits8(mask8 m) noexcept
    {
        if constexpr (avxFloats)
        {
            std::ptrdiff_t bits;   // as wide as an address: no widening of it
            asm("vmovmskps %1, %0" : "=r"(bits) : "x"(m));
            return bits;
        }
        else
        {
            typedef decltype(fourT {} < fourT {}) half;
            return laneBits(half { m[0], m[1], m[2], m[3] }) | laneBits(half { m[4], m[5], m[6], m[7] }) << 4;
        }
    }

    // a comparison of fourT lanes as bits 0 to 3
    template <typename M>
    __attribute__((always_inline)) static int laneBits(M m) noexcept
    {
        if constexpr (sizeof m == 16)
            return _mm_movemask_ps((__m128) m);
        else
        {
            typedef long long two __attribute__((vector_size(16)));
            return _mm_movemask_pd((__m128d) two { m[0], m[1] }) | _mm_movemask_pd((__m128d) two { m[2], m[3] }) << 2;
        }
    }

    // every lane of a value its own copy (no arithmetic, so -0 stays -0)
    template <typename V>
    __attribute__((always_inline)) static auto splat(V v) noexcept
    {
        typedef V lanesOf __attribute__((vector_size(4 * sizeof(V))));
        return lanesOf { v, v, v, v };
    }

    // a vector's lanes widened to double, lane by lane (the form GCC makes one conversion of)
    __attribute__((always_inline)) static four widened(fourT v) noexcept { return four { v[0], v[1], v[2], v[3] }; }

    // x at or above the upper bound (false for NaN bounds: nothing held), and where x lies
    // against the lower bound: each from one comparison with the bound of the segment taken
    // read as its operand, branched on at once (for AVX: as
    // C++ the compiler loads the bound for a comparison of its own, and keeps the bound's
    // address or the flags beside the branch)
    __attribute__((always_inline)) bool above(T x) const noexcept
    {
        if constexpr (Avx && sizeof(T) == 4)
        {
            // the branch to not above (below, or unordered), so that the leave up follows it
            // and the way back to the held loop is that one branch
            asm goto("vcomiss %c1(%0), %2\n\tjb %l[notAbove]"
                     :
                     : "r"(at), "i"(offsetof(alutHeldLanes<T>, hi)), "x"(x), "m"(*at)
                     : "cc"
                     : notAbove);
            return true;
        notAbove:
            return false;
        }
        else
            return x >= at->hi;
    }
    // x below the upper bound of the segment D above the one held, for x a number: for AVX a
    // comparison with the bound as its operand, branched on at once (the bounds there are
    // numbers, so an unordered comparison is none of theirs); what it reads named as the entries
    // from the one held, whose address is in a register (the entry D on took an address made of
    // its own)
    template <int D>
    __attribute__((always_inline)) bool belowHiOf(T x) const noexcept
    {
        if constexpr (Avx && sizeof(T) == 4)
        {
            asm goto("vcomiss %c1(%0), %2\n\tjb %l[below]"
                     :
                     : "r"(at), "i"(D * sizeof(alutHeldLanes<T>) + offsetof(alutHeldLanes<T>, hi)), "x"(x),
                       "m"(*reinterpret_cast<const alutHeldLanes<T>(*)[D + 1]>(at))
                     : "cc"
                     : below);
            return false;
        below:
            return true;
        }
        else
            return x < at[D].hi;
    }
    // unordered: x a NaN, or nothing held
    enum class side
    {
        below,
        notBelow,
        unordered
    };
    __attribute__((always_inline)) side sideOfFrom(T x) const noexcept
    {
        if constexpr (Avx && sizeof(T) == 4)
        {
            asm goto("vcomiss %c1(%0), %2\n\tjae %l[notBelow]\n\tjp %l[unordered]"
                     :
                     : "r"(at), "i"(offsetof(alutHeldLanes<T>, from)), "x"(x), "m"(*at)
                     : "cc"
                     : notBelow, unordered);
            return side::below;
        notBelow:
            return side::notBelow;
        unordered:
            return side::unordered;
        }
        else
            return x >= at->from ? side::notBelow : (x < at->from ? side::below : side::unordered);
    }

    // curveMeanAlong(curve, before, x) where before lies in the held segment and x does not; the
    // segment of x held after it. False, with nothing changed, for x not a finite number: the
    // bounds tell those apart where x leaves for an end segment, or nothing is held. In three
    // parts, for x above, below, and neither (a NaN, or nothing held), so that a caller that
    // has tested the bounds tests them once.
    template <int N>
    __attribute__((always_inline)) bool leaveUp(alut<T, N>& curve, double before, T x, double& mean) noexcept
    {
        const double xd = (double) x;
        // below the upper bound of the next segment or the one after: that segment, with no
        // walk (x a number). Held in the last segment or the one below, an x above those
        // bounds is +inf, below no bound, so the entries after the last are never taken.
        auto upBy = [&](int d) __attribute__((always_inline))
        {
            const double end = (double) at->hi;
            double sum = (end - before) * meanOn0ToEnd(before - at->knot);
            for (int r = s + 1; r < s + d; ++r)
                sum += curve.segmentArea(r);
            take(at + d, s + d);
            const double b = xd - at->knot;
            sum += b * meanOn0FromKnot(b);
            mean = sum / (xd - before);
            return true;
        };
        if (belowHiOf<1>(x)) [[likely]]
            return upBy(1);
        if (belowHiOf<2>(x))
            return upBy(2);
        // the walk's reads of the table through a copy of its address that the compiler cannot
        // move: else it takes them from before the leaves in a row, and holds them there
        auto& far = walked(curve);
        const T* const knots = far.knotRow();
        // findSegment's segment for x, the last knot at or below it (past the end segment's
        // knot, that segment), then the mean from before to the held segment's end, the
        // segments between whole (summed in the walk's steps of four, and after them), and
        // from x's knot to x
        const int last = far.getKnotCount() - 2;
        const bool toLast = x >= knots[last];
        if (toLast && ! (x <= std::numeric_limits<T>::max()))
            return false;
        const double end = (double) at->hi;   // not the last segment: its knot above
        double sum = (end - before) * meanOn0ToEnd(before - at->knot);
        // where the eighth knot on is at or below x (the knots rise, so the eight segments from
        // r are crossed whole), a step of eight, steps of sixteen so and one of eight; then one
        // of four, of two and of one: the sum's additions in the same order, fewer tests and
        // steps between them on a long walk, and on a short one the one test of eight
        int r = s + 1;
        auto areas = [&](std::ptrdiff_t from, int count) __attribute__((always_inline))
        {
            for (int j = 0; j < count; ++j)
                sum += far.segmentArea(from + j);
        };
        if (r <= last - 8 && knots[r + 8] <= x)
        {
            areas(r, 8);
            // the steps of sixteen on an index as wide as an address, which reads the knots and
            // the areas alike (on an int, the compiler kept an address of the areas beside it,
            // and the next index beside that)
            std::ptrdiff_t w = r + 8;
            for (const std::ptrdiff_t stop = last - 16; w <= stop && knots[w + 16] <= x; w += 16)
                areas(w, 16);
            r = (int) w;
            if (r <= last - 8 && knots[r + 8] <= x)
            {
                areas(r, 8);
                r += 8;
            }
        }
        if (r <= last - 4 && knots[r + 4] <= x)
        {
            areas(r, 4);
            r += 4;
        }
        const int k = toLast ? last : steppedUp(knots, r, x);
        for (; r < k; ++r)
            sum += far.segmentArea(r);
        take(&far.heldLanesAt(k), k);
        const double b = xd - at->knot;
        sum += b * meanOn0FromKnot(b);
        mean = sum / (xd - before);
        return true;
    }

    template <int N>
    __attribute__((always_inline)) bool leaveDown(alut<T, N>& curve, double before, T x, double& mean) noexcept
    {
        static_assert(N > 8, "the walk down's step of eight from knot 0 reads knot 8");
        const double xd = (double) x;
        // as above, from x to its segment's end, the segments between, and from the held
        // segment's knot to before (taken first, while it is held)
        const int q = s;
        const double b = before - at->knot;
        const double upper = b * meanOn0FromKnot(b);
        auto across = [&](const alutHeldLanes<T>* lanes, int k) __attribute__((always_inline))
        {
            take(lanes, k);
            const double end = (double) at->hi;
            double sum = (end - xd) * meanOn0ToEnd(xd - at->knot);
            // where eight remain, eight, sixteen at a time while sixteen remain and eight so;
            // then four so: the same additions in turn, fewer steps and tests on a long walk,
            // and on a short one the one test of eight
            int j = k + 1;
            auto areas = [&](int count) __attribute__((always_inline))
            {
                for (int e = 0; e < count; ++e)
                    sum += curve.segmentArea(j + e);
                j += count;
            };
            if (j <= q - 8)
            {
                areas(8);
                while (j <= q - 16)
                    areas(16);
                if (j <= q - 8)
                    areas(8);
            }
            if (j <= q - 4)
                areas(4);
            for (; j < q; ++j)
                sum += curve.segmentArea(j);
            sum += upper;
            mean = sum / (before - xd);
        };
        // at or above the lower bound of the segment below or the one below it: that segment,
        // no walk (x a number; below the first segment, the table's entries there hold NaN
        // bounds)
        if (x >= at[-1].from) [[likely]]
            across(at - 1, q - 1);
        else if (x >= at[-2].from)
            across(at - 2, q - 2);
        else
        {
            // as leaveUp's walk reads the table
            auto& far = walked(curve);
            const T* const knots = far.knotRow();
            if (x < knots[1])
            {
                if (! (x >= std::numeric_limits<T>::lowest()))
                    return false;
                across(&far.heldLanesAt(0), 0);
            }
            else
            {
                const int k = walkDown(knots, q, x);
                across(&far.heldLanesAt(k), k);
            }
        }
        return true;
    }

    template <int N>
    __attribute__((always_inline)) bool leaveOther(alut<T, N>& curve, double before, T x, double& mean) noexcept
    {
        const double xd = (double) x;
        if (! std::isfinite(xd))
            return false;
        auto& far = walked(curve);   // as leaveUp's walk reads the table
        mean = curveMeanAlong(far, before, xd);
        if (far.getKnotCount() >= 2)
        {
            const int k = far.findSegment(x);
            take(&far.heldLanesAt(k), k);
        }
        return true;
    }

    // three and quarter as values the compiler cannot tell, so it holds them (set again first:
    // from a constant, a call before leaves nothing to keep)
    __attribute__((always_inline)) void hideConstants() noexcept
    {
        three = 3.0;
        quarter = 0.25;
        asm("" : "+x"(three), "+x"(quarter));
    }
    // nothing held, the constants kept hidden
    __attribute__((always_inline)) void empty() noexcept { take(&none, -1); }

    // the segment held cached for the table's searches, once a run is done: the next run's
    // takeAt for the input before it (in that segment) finds it so
    template <int N>
    __attribute__((always_inline)) void cacheIn(alut<T, N>& curve) const noexcept
    {
        if (s >= 0)
            curve.cacheSegment(s);
    }

    // the segment of before (a finite number) taken, as the leave to it took it: a run's
    // first step then reads it with no searches from the top
    template <int N>
    __attribute__((always_inline)) void takeAt(alut<T, N>& curve, double before) noexcept
    {
        if (curve.getKnotCount() < 2)
            return;
        const int k = curve.findSegment((T) before);
        take(&curve.heldLanesAt(k), k);
    }

private:
    // the table at an address the compiler cannot tell is curve's, here and not before
    template <int N>
    __attribute__((always_inline)) static alut<T, N>& walked(alut<T, N>& curve) noexcept
    {
        // its address made in the asm, so no part of it is taken from before either
        alut<T, N>* at;
        asm volatile("lea %1, %0" : "=r"(at) : "m"(curve));
        return *at;
    }

    // v + held or v * held; for AVX held an operand from memory of the operation (a value read
    // by several operations: loaded once, each took a load of its own)
    enum class heldOp
    {
        add,
        multiply
    };
    template <heldOp Op>
    __attribute__((always_inline)) static double withHeld(double v, const double& held) noexcept
    {
        double r;
        if constexpr (! Avx)
            r = Op == heldOp::add ? v + held : v * held;
        else if constexpr (Op == heldOp::add)
            asm("vaddsd %2, %1, %0" : "=x"(r) : "x"(v), "m"(held));
        else
            asm("vmulsd %2, %1, %0" : "=x"(r) : "x"(v), "m"(held));
        return r;
    }

    // segmentMean on lane 0
    __attribute__((always_inline)) double meanOn0(double a, double b) const noexcept
    {
        return segmentMean(at->coefficients, at->halfC1, a, b);
    }
    // meanOn0(a, end - knot) for end the upper bound of a segment below the last: that
    // end - knot, the segment's length, and its square held
    __attribute__((always_inline)) double meanOn0ToEnd(double a) const noexcept
    {
        // segmentMean's operations in its order, the length and its square read from memory
        constexpr heldOp add = heldOp::add, multiply = heldOp::multiply;
        const double* c = at->coefficients;
        const double& length = c[1];
        const double s = withHeld<add>(a, length), aa = a * a;
        const double inner = withHeld<add>(aa + withHeld<multiply>(a, length), at->lengthSquared),
                     outer = withHeld<add>(aa, at->lengthSquared);
        return c[0] + at->halfC1 * s + c[2] * inner / three + c[3] * s * outer * quarter;
    }
    __attribute__((always_inline)) double meanOn0FromKnot(double b) const noexcept
    {
        return segmentMeanFromKnot(at->coefficients, at->halfC1, b, three, quarter);
    }

    // segment k (open below where it is the first and above where it is the last), read from
    // the curve's lanes of it (lanes)
    __attribute__((always_inline)) void take(const alutHeldLanes<T>* lanes, int k) noexcept
    {
        s = k;
        at = lanes;
    }

    // a vector of lanes of a value as the curve's lanes hold them (the first of them)
    template <typename V, typename E, std::size_t L>
    __attribute__((always_inline)) static V lanesOf(const E (&lanes)[L]) noexcept
    {
        static_assert(sizeof(V) <= sizeof lanes);
        V v;
        __builtin_memcpy(&v, lanes, sizeof v);
        return v;
    }

public:
    // v less the knot on each lane: for AVX the knot an operand from memory of each of the two
    // subtractions (loaded once, it took a load of its own)
    __attribute__((always_inline)) four lessKnot(four v) const noexcept
    {
        if constexpr (Avx)
        {
            four r;
            asm("vsubpd %2, %1, %0" : "=x"(r) : "x"(v), "m"(at->knotLanes));
            return r;
        }
        else
            return v - lanesOf<four>(at->knotLanes);
    }

private:
    // The last knot at or below x, from knot h above x down, x at or above knot 1: where the
    // eighth knot down lies above x (the knots rise), steps of sixteen on from it while the
    // knot lies above x, then up from the one below (0 at the bottom, at or below x too) by
    // eight; then by four, two and one. x is a number: below is not at or above. From 0 the step
    // of eight reads knot 8, within the table or the +infs after it.
    static int walkDown(const T* knots, int h, T x) noexcept
    {
        // as wide as an address: the steps' tests of it need no copy of their own
        std::ptrdiff_t r = h - 8;
        if (r > 0 && ! (x >= knots[r]))
        {
            do
                r -= 16;
            while (r > 0 && ! (x >= knots[r]));
            r = r > 0 ? r : 0;
            if (x >= knots[r + 8])
                r += 8;
        }
        r = r > 0 ? r : 0;
        if (x >= knots[r + 4])
            r += 4;
        return steppedUp(knots, (int) r, x);
    }

    // The last knot at or below x of r to r + 3, knot r at or below x: steps of two and one, as
    // branches (taken without them, each step's knot waits on the step before, and the new
    // segment's loads on both). Up from a knot below the last segment's, the table's last knot
    // and the +inf after it lie above x, so they read no further than the table.
    static int steppedUp(const T* knots, int r, T x) noexcept
    {
        if (x >= knots[r + 2])
            r += 2;
        if (x >= knots[r + 1])
            ++r;
        return r;
    }
};

// y = x + curve(p) with first-order antiderivative anti-aliasing: the mean of that map
// along the straight path of (x, p) since the sample before (half a sample late), so the
// folds of a steep curve under a high note fall by the path's averaging. Unprimed, or for
// a value that is not a finite number, the map itself.
template <typename T>
__attribute__((always_inline)) inline T antiAliasedClipperStep(spicecircuit<T>& c, int ch, T x, T p) noexcept
{
    auto& curve = c.m_model.m_curveA;
    const double xd = (double) x, pd = (double) p;
    double* memory = c.m_antiAliasMemory[ch];
    double y;
    if (! c.m_antiAliasPrimed || ! std::isfinite(xd) || ! std::isfinite(pd))
    {
        const int k = curve.findSegment(p);
        const T d = p - curve.knotAt(k);
        const T* a = curve.coefficientsAt(k);
        y = (double) (((d * a[3] + a[2]) * d + a[1]) * d + a[0]) + xd;
        if (! std::isfinite(xd) || ! std::isfinite(pd))
        {
            memory[0] = memory[1] = 0.0;
            return (T) y;
        }
    }
    else
        y = 0.5 * (xd + memory[1]) + curveMeanAlong(curve, memory[0], pd);
    memory[0] = pd;
    memory[1] = xd;
    return (T) y;
}

template <typename T, bool Slew, bool Mono, bool AntiAliased>
__attribute__((always_inline)) inline void clipperKernel(void* self)
{
    auto& c = *static_cast<spicecircuit<T>*>(self);
    auto& m = c.m_model;
    auto& path = m.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA];
    const float* in = c.inputs[0].value;
    const T limit = m.m_outputClamp.clampLimit;
    for (int ch = 0; ch < (Mono ? 1 : 2); ++ch)
    {
        const T x = (T) in[ch];
        T p = (T) path.process((double) x, ch);
        if constexpr (Slew)
            p = m.m_slewA.process(p, ch);
        if constexpr (AntiAliased)
        {
            writeOut(c.outputs[0], ch, Mono, (float) clampTo(antiAliasedClipperStep(c, ch, x, p), limit));
            continue;
        }
        const int k = m.m_curveA.findSegment(p);
        const T d = p - m.m_curveA.knotAt(k);
        const T* a = m.m_curveA.coefficientsAt(k);
        const T y = ((d * a[3] + a[2]) * d + a[1]) * d + a[0];
        const T v = y + x;
        writeOut(c.outputs[0], ch, Mono, (float) clampTo(v, limit));
    }
    if constexpr (AntiAliased)
        c.m_antiAliasPrimed = true;
}

// A one-curve path network (InA to OutA, optionally on to OutC) run oversampled: curve A
// read as its mean along the path since the sample before (half a sample late), so a
// diode curve under a square-ish drive folds back less. Unprimed, or for a value that is
// not a finite number, the curve itself. Poles > 0: the path's pole count when the step was
// chosen, taken without the dispatch on it while it holds.
template <typename T, bool OutC, bool Mono, int Poles = 0>
__attribute__((always_inline)) inline void antiAliasedCurveStageKernel(void* self)
{
    auto& c = *static_cast<spicecircuit<T>*>(self);
    auto& m = c.m_model;
    auto* f = m.m_pathFilters;
    const float* inA = c.inputs[0].value;
    for (int ch = 0; ch < (Mono ? 1 : 2); ++ch)
    {
        auto& path = f[SPICE_PATH_FILTER_INA_OUTA];
        double filtered;
        if constexpr (Poles > 0)
            filtered = path.template processExpecting<Poles>((double) inA[ch], ch);
        else
            filtered = path.process((double) inA[ch], ch);
        const T a = (T) filtered;
        double* memory = c.m_antiAliasMemory[ch];
        T A;
        if (! c.m_antiAliasPrimed || ! std::isfinite((double) a))
        {
            A = m.m_curveA.evaluate(a);
            memory[0] = std::isfinite((double) a) ? (double) a : 0.0;
        }
        else
        {
            A = (T) curveMeanAlong(m.m_curveA, memory[0], (double) a);
            memory[0] = (double) a;
        }
        if constexpr (OutC)
            writeOut(c.outputs[0], ch, Mono, (float) (T) f[SPICE_PATH_FILTER_OUTA_OUTC].process((double) A, ch));
        else
            writeOut(c.outputs[0], ch, Mono, (float) A);
    }
    c.m_antiAliasPrimed = true;
}

// The clamp at +-1 and its first and second antiderivatives (zero at 0).
inline double unitClip(double u) noexcept
{
    return u < -1.0 ? -1.0 : (u > 1.0 ? 1.0 : u);
}
inline double unitClipIntegral(double u) noexcept
{
    return std::fabs(u) <= 1.0 ? 0.5 * u * u : std::fabs(u) - 0.5;
}
inline double unitClipIntegral2(double u) noexcept
{
    const double a = std::fabs(u);
    const double f = a <= 1.0 ? a * a * a / 6.0 : 0.5 * a * a - 0.5 * a + 1.0 / 6.0;
    return u < 0.0 ? -f : f;
}

// The rail clamp with second-order antiderivative anti-aliasing: the clamp along the
// op-amp output's path over the last two samples, weighted by a triangle centred on the
// sample before (one sample late). A hard clamp of a high-gain stage is a square wave
// whose edges fall between the samples; this places them. Worked on the output over the
// limit, so one unit clip serves every limit. Unprimed, or for an output that is not a
// finite number, it is the hard clamp.
template <typename T>
__attribute__((always_inline)) inline T antiAliasedClamp(spicecircuit<T>& c, int ch, T v, T limit) noexcept
{
    const double u = (double) v / (double) limit;
    if (! std::isfinite(u))
    {
        c.m_antiAliasMemory[ch][0] = c.m_antiAliasMemory[ch][1] = 0.0;
        return clampTo(v, limit);
    }
    const double p = c.m_antiAliasMemory[ch][0];
    double y;
    if (! c.m_antiAliasPrimed)
    {
        y = unitClip(u);
        c.m_antiAliasMemory[ch][1] = 0.5 * y;
    }
    else
    {
        const double d = u - p;
        double up, down;
        if ((u >= 1.0 && p >= 1.0) || (u <= -1.0 && p <= -1.0))
            up = down = u > 0.0 ? 0.5 : -0.5;   // on one rail (and no cancellation far out)
        else if (std::fabs(d) < 1e-4)
        {
            up = 0.5 * unitClip(p + d * (2.0 / 3.0));
            down = 0.5 * unitClip(p + d / 3.0);
        }
        else
        {
            const double r = 1.0 / d, integral = unitClipIntegral(u);
            up = (integral - (unitClipIntegral2(u) - unitClipIntegral2(p)) * r) * r;
            down = (integral - unitClipIntegral(p)) * r - up;
        }
        y = c.m_antiAliasMemory[ch][1] + down;
        c.m_antiAliasMemory[ch][1] = up;
    }
    c.m_antiAliasMemory[ch][0] = u;
    return (T) (y * (double) limit);
}

// The same clamp in four lanes, each lane the scalar operations above in their order, the
// lane's branch chosen by the same tests. Only lanes of finite inputs are kept, so a NaN's
// way through a comparison or a bound never shows. Avx: the copy compiled for AVX, whose
// bounds and tests of lanes take one instruction each.
namespace clampLanes
{
typedef double four __attribute__((vector_size(32)));
typedef long long mask __attribute__((vector_size(32)));
typedef float fourFloats __attribute__((vector_size(16)));

// (templates, so the vectors pass in registers of whichever copy takes them)
template <typename V = four>
__attribute__((always_inline)) inline V splat(double x) noexcept
{
    return V { x, x, x, x };
}
template <typename V>
__attribute__((always_inline)) inline V magnitude(V x) noexcept
{
    constexpr long long noSign = 0x7fffffffffffffffLL;
    return (V) ((mask) x & mask { noSign, noSign, noSign, noSign });
}
// x < b ? x : b and x > b ? x : b
template <bool Avx, typename V>
__attribute__((always_inline)) inline V atMost(V x, V b) noexcept
{
    if constexpr (Avx)
    {
        V r;
        asm("vminpd %2, %1, %0" : "=x"(r) : "x"(x), "xm"(b));
        return r;
    }
    else
        return x < b ? x : b;
}
template <bool Avx, typename V>
__attribute__((always_inline)) inline V atLeast(V x, V b) noexcept
{
    if constexpr (Avx)
    {
        V r;
        asm("vmaxpd %2, %1, %0" : "=x"(r) : "x"(x), "xm"(b));
        return r;
    }
    else
        return x > b ? x : b;
}
// unitClip: at or below -1 -1, at or above 1 1, else u itself (-0 too)
template <bool Avx, typename V>
__attribute__((always_inline)) inline V unitClip(V u) noexcept
{
    return atLeast<Avx>(atMost<Avx>(u, splat(1.0)), splat(-1.0));
}
// unitClipIntegral and unitClipIntegral2
template <typename V>
__attribute__((always_inline)) inline V unitClipIntegral(V u) noexcept
{
    const V a = magnitude(u);
    return a <= splat(1.0) ? splat(0.5) * u * u : a - splat(0.5);
}
template <typename V>
__attribute__((always_inline)) inline V unitClipIntegral2(V u) noexcept
{
    const V a = magnitude(u);
    const V f = a <= splat(1.0) ? a * a * a / splat(6.0) : splat(0.5) * a * a - splat(0.5) * a + splat(1.0 / 6.0);
    return u < splat(0.0) ? -f : f;
}
// The sample before each lane's: the last lane of before, then the first three of now.
template <typename V>
__attribute__((always_inline)) inline V oneLate(V before, V now) noexcept
{
    return __builtin_shufflevector(before, now, 3, 4, 5, 6);
}
}   // namespace clampLanes

// antiAliasedClamp over a stretch of path outputs v into out, bit for bit. Primed, a sample's
// steps up and down read only its input and the one before (not the output), so four samples
// take them at once, the integrals only where a lane steps far off the rails, and the output
// adds the step up carried from the sample before. A stretch with an input that is not a
// finite number takes the clamp sample by sample again from its start (the memory untouched
// till the end), which resets the memory where it meets it.
template <typename T, bool Avx>
__attribute__((always_inline)) inline void antiAliasedClampRun(spicecircuit<T>& c, int ch, const double* v, float* out,
                                                               int n, T limit) noexcept
{
    using namespace clampLanes;
    std::ptrdiff_t i = 0;
    if (! c.m_antiAliasPrimed && n > 0)
    {
        out[0] = (float) antiAliasedClamp(c, ch, (T) v[0], limit);
        c.m_antiAliasPrimed = true;
        i = 1;
    }
    double* const memory = c.m_antiAliasMemory[ch];
    const std::ptrdiff_t whole = i + ((n - i) & ~3);
    const four limits = splat((double) limit);
    // From floats every step's value is 0 or far above the subnormals, where halving is exact:
    // the steps are held doubled and the output's limit halved, two multiplications fewer a
    // four for the same bits.
    constexpr bool doubled = std::is_same_v<T, float>;
    constexpr double scale = doubled ? 2.0 : 1.0;
    const four outLimits = doubled ? limits * splat(0.5) : limits;
    four before = splat(memory[0]), upBefore = splat(memory[1] * scale);
    four unfinite {};
    // the four samples from k on, as the loop below takes them two fours at a time (the one
    // left over after)
    const auto fourFrom = [&](std::ptrdiff_t k) __attribute__((always_inline))
    {
        four in;
        __builtin_memcpy(&in, v + k, sizeof in);
        if constexpr (std::is_same_v<T, float>)
        {
            const fourFloats rounded = __builtin_convertvector(in, fourFloats);
            in = four { rounded[0], rounded[1], rounded[2], rounded[3] };
        }
        const four u = in / limits;
        const four p = oneLate(before, u), d = u - p;
        // A step along one rail gives the rail from the small form too: p + d * (2/3) and
        // p + d / 3 lie between p and u, or past p by a rounding of d, on the rail's side of 1
        // (or -1), so unitClip reads the rail and 0.5 times it is u > 0.0 ? 0.5 : -0.5. Only a
        // lane that steps far off the rails needs the integrals.
        four up = unitClip<Avx>(p + d * splat(2.0 / 3.0));
        four down = unitClip<Avx>(p + d / splat(3.0));
        if constexpr (! doubled)
        {
            up *= splat(0.5);
            down *= splat(0.5);
        }
        const auto far = avxLanes::notBelow<Avx, true>(magnitude(d), splat(1e-4));
        if (avxLanes::anyLane<Avx>(far)) [[unlikely]]
        {
            // A lane whose input is not a finite number steps by one that is not either (NaN
            // or an infinity), so it is among these. u - u: 0 for a finite number, else NaN,
            // which the sum keeps.
            unfinite += u - u;
            // off the rails: not both at or above 1, nor both at or below -1, where the lower
            // of the two and the higher's negation are both below 1
            const four railward = atLeast<Avx>(atMost<Avx>(u, p), -atLeast<Avx>(u, p));
            const auto farOff = far & (railward < splat(1.0));
            if (avxLanes::anyLane<Avx>(farOff))
            {
                const four r = splat(1.0) / d, integral = unitClipIntegral(u);
                const four upLarge = (integral - (unitClipIntegral2(u) - unitClipIntegral2(p)) * r) * r;
                const four downLarge = (integral - unitClipIntegral(p)) * r - upLarge;
                up = avxLanes::pick<Avx>(farOff, upLarge * splat(scale), up);
                down = avxLanes::pick<Avx>(farOff, downLarge * splat(scale), down);
            }
        }
        const four y = oneLate(upBefore, up) + down;
        const fourFloats o = __builtin_convertvector(y * outLimits, fourFloats);
        __builtin_memcpy(out + k, &o, sizeof o);
        before = u;
        upBefore = up;
    };
    const std::ptrdiff_t eights = i + ((n - i) & ~7);
    std::ptrdiff_t k = i;
    for (; k < eights; k += 8)
    {
        fourFrom(k);
        fourFrom(k + 4);
    }
    if (k < whole)
        fourFrom(k);
    if (! std::isnan(unfinite[0] + unfinite[1] + unfinite[2] + unfinite[3])) [[likely]]
    {
        memory[0] = before[3];
        memory[1] = upBefore[3] / scale;
        i = whole;
    }
    for (; i < n; ++i)
        out[i] = (float) antiAliasedClamp(c, ch, (T) v[i], limit);
}

template <typename T, bool InB, bool AcOnly, bool Slew, bool Mono, bool AntiAliased>
__attribute__((always_inline)) inline void clampedStageKernel(void* self)
{
    auto& c = *static_cast<spicecircuit<T>*>(self);
    auto& m = c.m_model;
    auto& pathA = m.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA];
    auto& pathB = m.m_pathFilters[SPICE_PATH_FILTER_INB_OUTA];
    const float* inA = c.inputs[0].value;
    const float* inB = c.inputs[1].value;
    constexpr int channels = Mono ? 1 : 2;
    const T limit = m.m_outputClamp.clampLimit;

    // in the stereo order: InA_OutA 0, 1; InB_OutA 0, 1; limiter 0, 1
    T s[2];
    for (int ch = 0; ch < channels; ++ch)
        s[ch] = (T) pathA.process((double) inA[ch], ch);
    if constexpr (InB)
        for (int ch = 0; ch < channels; ++ch)
            s[ch] = (T) ((double) s[ch] + pathB.process((double) inB[ch], ch));
    if constexpr (AcOnly)
    {
        for (int ch = 0; ch < channels; ++ch)
            writeOut(c.outputs[0], ch, Mono, (float) s[ch]);
        return;
    }
    if constexpr (Slew)
        for (int ch = 0; ch < channels; ++ch)
            s[ch] = m.m_slewA.process(s[ch], ch);
    if constexpr (AntiAliased)
    {
        for (int ch = 0; ch < channels; ++ch)
            writeOut(c.outputs[0], ch, Mono, (float) antiAliasedClamp(c, ch, s[ch], limit));
        c.m_antiAliasPrimed = true;
    }
    else
        for (int ch = 0; ch < channels; ++ch)
            writeOut(c.outputs[0], ch, Mono, (float) clampTo(s[ch], limit));
}

// ---------------------------------------------------------------- linear networks

template <typename T, bool InB, bool OutB, bool Mono>
__attribute__((always_inline)) inline void networkKernel(void* self)
{
    auto& c = *static_cast<spicecircuit<T>*>(self);
    auto* f = c.m_model.m_pathFilters;
    const float* inA = c.inputs[0].value;
    const float* inB = c.inputs[1].value;

    auto output = [&](int pathA, int pathB, circuitOutputPort& o) {
        if constexpr (Mono)
        {
            double v = f[pathA].process((double) inA[0], 0);
            if constexpr (InB)
                v += f[pathB].process((double) inB[0], 0);
            o.set((float) v, (float) v);
        }
        else
        {
            // channel 1 before channel 0, path by path
            double r = f[pathA].process((double) inA[1], 1);
            double rb = 0.0;
            if constexpr (InB)
                rb = f[pathB].process((double) inB[1], 1);
            double l = f[pathA].process((double) inA[0], 0);
            if constexpr (InB)
            {
                l += f[pathB].process((double) inB[0], 0);
                r += rb;
            }
            o.set((float) l, (float) r);
        }
    };
    output(SPICE_PATH_FILTER_INA_OUTA, SPICE_PATH_FILTER_INB_OUTA, c.outputs[0]);
    if constexpr (OutB)
        output(SPICE_PATH_FILTER_INA_OUTB, SPICE_PATH_FILTER_INB_OUTB, c.outputs[1]);
}

// ---------------------------------------------------------------- diode gate

template <typename T, bool Mono>
__attribute__((always_inline)) inline void diodeGateKernel(void* self)
{
    auto& c = *static_cast<spicecircuit<T>*>(self);
    auto& open = c.m_model;
    auto& closed = c.m_altModel;
    const double x = (double) c.inputs[0].value[0];
    const T c2 = (T) closed.m_pathFilters[SPICE_PATH_FILTER_INA_DCIN].process(x, 0);
    const T c1 = (T) open.m_pathFilters[SPICE_PATH_FILTER_INA_DCIN].process(x, 0);
    const T w = c.m_gatePrevious;
    const T e = (T(1) - w) * c2 + w * c1;
    auto& curve = open.m_curveA;
    const int k = curve.findSegment(e);
    T g = 1;
    if (! c.m_gateBypassed)
    {
        const T d = e - curve.knotAt(k);
        const T* a = curve.coefficientsAt(k);
        g = ((d * a[3] + a[2]) * d + a[1]) * d + a[0];
    }
    const T h = c.m_gateLowpass.processSample(g, 0);
    const T l = (T) closed.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA].process(x, 0);
    const T mo = (T) open.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA].process(x, 0);
    c.m_gatePrevious = h;
    const T out = (T(1) - h) * mo + h * l;
    c.outputs[0].set((float) out, (float) out);
}

// ---------------------------------------------------------------- runs of samples

using runFn = void (*)(void*, float*, float*, int);

// A member stepped over a run, with a second input and/or a second output on stretches of
// their own: input 0 reads a pair of the run's own for the call, each sample's output goes
// back in its place, output 0 keeps the last pair. InB reads a pair of the run's own filled
// from the side stretch (SideIn), else input 0's pair where it is wired there; each sample's
// output 1 is copied to the side output (SideOut), output 1 keeping the last pair too.
template <typename T, kernelFn Step, bool Mono, bool SideIn, bool SideOut>
__attribute__((always_inline)) inline void sideRunOver(void* self, float* left, float* right, const float* sideInLeft,
                                                       const float* sideInRight, float* sideOutLeft,
                                                       float* sideOutRight, int count)
{
    auto& c = *static_cast<spicecircuit<T>*>(self);
    auto& in = c.inputs[0];
    auto& inB = c.inputs[1];
    const float* const wired = in.value;
    const float* const wiredB = inB.value;
    float pair[2];
    float pairB[2];
    in.value = pair;
    if constexpr (SideIn)
        inB.value = pairB;
    else if (wiredB == wired)
        inB.value = pair;
    const float* out = c.outputs[0].value;
    const float* outB = SideOut ? c.outputs[1].value : nullptr;
    for (int i = 0; i < count; ++i)
    {
        pair[0] = left[i];
        pair[1] = Mono ? left[i] : right[i];
        if constexpr (SideIn)
        {
            pairB[0] = sideInLeft[i];
            pairB[1] = Mono ? sideInLeft[i] : sideInRight[i];
        }
        Step(self);
        left[i] = out[0];
        if constexpr (! Mono)
            right[i] = out[1];
        if constexpr (SideOut)
        {
            sideOutLeft[i] = outB[0];
            if constexpr (! Mono)
                sideOutRight[i] = outB[1];
        }
    }
    in.value = wired;
    inB.value = wiredB;
}

// A member stepped over a run without side stretches: one call instead of one per sample, and
// the member's step inlined into the loop.
template <typename T, kernelFn Step, bool Mono>
void runOver(void* self, float* left, float* right, int count)
{
    sideRunOver<T, Step, Mono, false, false>(self, left, right, nullptr, nullptr, nullptr, nullptr, count);
}

// The same compiled for AVX (the same values), taken where the processor has it.
template <typename T, kernelFn Step, bool Mono>
__attribute__((target("avx"))) void runOverAvx(void* self, float* left, float* right, int count)
{
    sideRunOver<T, Step, Mono, false, false>(self, left, right, nullptr, nullptr, nullptr, nullptr, count);
}

// The samples the run forms step their path filters over at a time (on the stack).
constexpr int runStretch = 512;

// One channel's stretch of input 0 into `a` and, where the member has InB, of InB into `b`,
// as doubles: InB from the side stretch (SideIn), else input 0's samples where it is on
// input 0's pair, else its port's own pair (undriven: the same at every sample).
template <typename T, bool InB, bool SideIn, bool Guarded = false>
__attribute__((always_inline)) inline void loadStretch(const spicecircuit<T>& c, const float* const* io,
                                                       const float* const* side, int ch, int from, int n, double* a,
                                                       double* b)
{
    static_assert(InB || (! SideIn && ! Guarded));
    static_assert(! (SideIn && Guarded));
    const float* in = io[ch] + from;
    for (int i = 0; i < n; ++i)
        a[i] = (double) in[i];
    if constexpr (SideIn)
    {
        const float* sideIn = side[ch] + from;
        for (int i = 0; i < n; ++i)
            b[i] = (double) sideIn[i];
    }
    else if constexpr (Guarded)
    {
        // the splitting shapes read InB through the guard, as their step does
        if (c.inputs[1].value == c.inputs[0].value)
            for (int i = 0; i < n; ++i)
                b[i] = (double) guard<T>((T) in[i]);
        else
            std::fill(b, b + n, (double) guard<T>((T) c.inputs[1].value[ch]));
    }
    else if constexpr (InB)
    {
        const bool inBFollows = c.inputs[1].value == c.inputs[0].value;
        const double v = (double) c.inputs[1].value[ch];
        for (int i = 0; i < n; ++i)
            b[i] = inBFollows ? (double) in[i] : v;
    }
}

// InB's stretch from loadStretch through path f: InB on its port's own pair (neither the side
// stretch nor input 0's) stands over the stretch, which the filter's run on a standing input takes.
template <typename T, bool SideIn>
__attribute__((always_inline)) inline void runInBPath(const spicecircuit<T>& c, spicepathfilter& f, double* b, int n,
                                                      int ch)
{
    if (! SideIn && c.inputs[1].value != c.inputs[0].value)
        f.processConstantRun(b, n, ch);
    else
        f.processRun(b, n, ch);
}

// runInBPath on InB read where loadStretch reads it, without its pass into b: the filter's run
// from floats widens the side stretch or input 0's stretch `in` as it reads them. Standing: where
// InB on its port's own pair has a path that stands, b is left as it is and `standing` takes the
// path's one value (true), for a caller that reads that value instead of the stretch.
template <typename T, bool SideIn, bool Standing = false>
__attribute__((always_inline)) inline bool runInBPathFrom(const spicecircuit<T>& c, spicepathfilter& f, const float* in,
                                                          const float* sideIn, double* b, int n, int ch,
                                                          double* standing = nullptr)
{
    if constexpr (SideIn)
        f.processRun(sideIn, b, n, ch);
    else if (c.inputs[1].value == c.inputs[0].value)
        f.processRun(in, b, n, ch);
    else if constexpr (Standing)
        return f.processStandingRun((double) c.inputs[1].value[ch], b, n, ch, *standing);
    else
        f.processConstantRun((double) c.inputs[1].value[ch], b, n, ch);
    return false;
}

// The paths from InA (stretch a) and InB (stretch b) to OutA and OutB over one channel's
// stretch, one lane each, where their chains have one section count: aA and bA are stepped in
// place, aB and bB take the paths to OutB. False, having run nothing, for any other case.
inline bool fourPathsRun(spicepathfilter& aToA, spicepathfilter& aToB, spicepathfilter& bToA, spicepathfilter& bToB,
                         double* aA, double* aB, double* bA, double* bB, int n, int ch) noexcept
{
    using pathBase = spicepathfilter::base;
    pathBase* const paths[4] = { &aToA, &aToB, &bToA, &bToB };
    const double* const from[4] = { aA, aA, bA, bA };
    double* const to[4] = { aA, aB, bA, bB };
    return pathBase::processQuadRun(paths, from, to, n, ch);
}

// out[i] = (float) a[i] over a stretch, one rounding as the scalar cast's: sixteen fours a turn
// (the loop's count and branch once a sixty-four), then fours, then single values.
__attribute__((always_inline)) inline void narrowStretch(const double* a, float* out, int n) noexcept
{
    typedef double fourDoubles __attribute__((vector_size(32)));
    typedef float fourFloats __attribute__((vector_size(16)));
    const auto one = [](const double* from, float* to) __attribute__((always_inline))
    {
        fourDoubles d;
        __builtin_memcpy(&d, from, sizeof d);
        const fourFloats f = __builtin_convertvector(d, fourFloats);
        __builtin_memcpy(to, &f, sizeof f);
    };
    const ptrdiff_t whole = n & ~63;
    const double* const aEnd = a + whole;
    float* const outEnd = out + whole;
    for (ptrdiff_t i = -whole; i != 0; i += 64)
    {
#pragma GCC unroll 16
        for (int k = 0; k < 64; k += 4)
            one(aEnd + i + k, outEnd + i + k);
    }
    ptrdiff_t i = whole;
    for (; i + 4 <= n; i += 4)
        one(a + i, out + i);
    for (; i < n; ++i)
        out[i] = (float) a[i];
}

// A stage without OutB over a run, bit for bit its Step per sample: with every path filter
// it runs steady, each filter steps a stretch of the run on one channel with its state in
// locals (the channels' slots are independent, and nothing feeds back into a filter), the
// slew and curve step sample by sample between, in the per-sample order. InB reads as in
// loadStretch. The caller has checked that every filter is steady.
template <typename T, int Shape, int Variant, bool Mono, bool SideIn, bool Avx = false>
__attribute__((always_inline)) inline void stageStretches(spicecircuit<T>& c, float* left, float* right,
                                                          const float* sideInLeft, const float* sideInRight, int count)
{
    constexpr shapeInfo s = shapeInfos[Shape];
    static_assert(! s.outB && ! s.outE
                  && (Variant == STAGE_PATH_ONLY || Variant == STAGE_CURVE || Variant == STAGE_SLEW_CURVE));
    static_assert(s.inB || ! SideIn);
    constexpr int channels = Mono ? 1 : 2;
    auto& m = c.m_model;
    auto& fA = m.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA];
    auto& fB = m.m_pathFilters[SPICE_PATH_FILTER_INB_OUTA];
    auto& fC = m.m_pathFilters[SPICE_PATH_FILTER_OUTA_OUTC];
    constexpr bool curveInTurn = Mono && Variant == STAGE_CURVE;
    double a[channels][runStretch];
    double b[channels][runStretch];
    // the curve's turn reads a standing InB path's one value (its stretch left unwritten)
    [[maybe_unused]] double standing = 0.0;
    [[maybe_unused]] bool stands = false;
    float* const io[2] = { left, right };
    const float* const side[2] = { sideInLeft, sideInRight };
    for (int from = 0; from < count; from += runStretch)
    {
        const int n = std::min(runStretch, count - from);
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* const in = io[ch] + from;
            fA.processRun(in, a[ch], n, ch);
            if constexpr (s.inB)
                stands = runInBPathFrom<T, SideIn, curveInTurn>(c, fB, in, SideIn ? side[ch] + from : nullptr, b[ch], n,
                                                                ch, &standing);
        }
        if constexpr (curveInTurn)
        {
            // one channel, one reader: the curve's reads in a run, in the same turn; a float
            // stage's values go to the output in place (its input is read by now)
            constexpr bool inPlace = std::is_same_v<T, float> && ! s.outC;
            T stretch[inPlace ? 1 : runStretch];
            T* const v = inPlace ? reinterpret_cast<T*>(io[0] + from) : stretch;
            // the passes between the stretches four vectors a turn (one count and branch for four)
            if constexpr (s.inB)
            {
                if (stands)
                {
                    const T inB = (T) standing;
#pragma GCC unroll 4
                    for (int i = 0; i < n; ++i)
                        v[i] = (T) a[0][i] + inB;
                }
                else
#pragma GCC unroll 4
                    for (int i = 0; i < n; ++i)
                        v[i] = (T) a[0][i] + (T) b[0][i];
            }
            else
            {
                if constexpr (std::is_same_v<T, float>)
                    narrowStretch(a[0], v, n);
                else
#pragma GCC unroll 4
                    for (int i = 0; i < n; ++i)
                        v[i] = a[0][i];
            }
            m.m_curveA.template evaluateRun<Avx ? 32 : 16>(v, n);
            // a float stage's values go on to fC's run as they are, which widens them as it reads
            if constexpr (! inPlace && ! (s.outC && std::is_same_v<T, float>) )
                for (int i = 0; i < n; ++i)
                {
                    if constexpr (s.outC)
                        a[0][i] = (double) v[i];
                    else
                        io[0][from + i] = (float) v[i];
                }
            if constexpr (s.outC && std::is_same_v<T, float>)
                fC.processRun(v, a[0], n, 0);
        }
        else if constexpr (Variant == STAGE_PATH_ONLY && ! s.outC)
            // the paths alone: each channel's stretch to floats in a pass of its own, as above
            for (int ch = 0; ch < channels; ++ch)
            {
                float* const out = io[ch] + from;
                if constexpr (s.inB)
#pragma GCC unroll 4
                    for (int i = 0; i < n; ++i)
                        out[i] = (float) ((T) a[ch][i] + (T) b[ch][i]);
                else
                    narrowStretch(a[ch], out, n);   // (float) (T) a: one rounding either way
            }
        else
            for (int i = 0; i < n; ++i)
                for (int ch = 0; ch < channels; ++ch)
                {
                    T A;
                    if constexpr (s.inB)
                        A = (T) a[ch][i] + (T) b[ch][i];
                    else
                        A = (T) a[ch][i];
                    if constexpr (Variant == STAGE_SLEW_CURVE)
                        A = m.m_slewA.process(A, ch);
                    if constexpr (Variant != STAGE_PATH_ONLY)
                        A = m.m_curveA.evaluate(A);
                    if constexpr (s.outC)
                        a[ch][i] = (double) A;
                    else
                        io[ch][from + i] = (float) A;
                }
        if constexpr (s.outC)
            for (int ch = 0; ch < channels; ++ch)
            {
                if constexpr (! (Mono && Variant == STAGE_CURVE && std::is_same_v<T, float>) )
                    fC.processRun(a[ch], n, ch);
                narrowStretch(a[ch], io[ch] + from, n);
            }
    }
    if (count > 0)
        for (int ch = 0; ch < channels; ++ch)
            writeOut(c.outputs[0], ch, Mono, io[ch][count - 1]);
}

// Whether every path a stage without OutB steps runs steady; a filter in a glide or
// crossfade (the glide steps on the channel-0 call) takes the per-sample run.
template <typename T, int Shape>
inline bool stagePathsSteady(spicecircuit<T>& c) noexcept
{
    constexpr shapeInfo s = shapeInfos[Shape];
    const auto* f = c.m_model.m_pathFilters;
    return f[SPICE_PATH_FILTER_INA_OUTA].isSteady() && (! s.inB || f[SPICE_PATH_FILTER_INB_OUTA].isSteady())
           && (! s.outC || f[SPICE_PATH_FILTER_OUTA_OUTC].isSteady());
}

// A stage without OutB over a run (InB undriven or on InA's pair).
template <typename T, int Shape, int Variant, bool Mono, kernelFn Step, bool Avx = false>
__attribute__((always_inline)) inline void stageRunBody(void* self, float* left, float* right, int count)
{
    auto& c = *static_cast<spicecircuit<T>*>(self);
    if (! stagePathsSteady<T, Shape>(c)) [[unlikely]]
        return runOver<T, Step, Mono>(self, left, right, count);
    stageStretches<T, Shape, Variant, Mono, false, Avx>(c, left, right, nullptr, nullptr, count);
}

template <typename T, int Shape, int Variant, bool Mono, kernelFn Step>
void stageRun(void* self, float* left, float* right, int count)
{
    stageRunBody<T, Shape, Variant, Mono, Step>(self, left, right, count);
}

// The same compiled for AVX (taken where the processor has it): the same operations in
// three-operand form, so the same values, the curve's run a 32-byte vector at a time.
template <typename T, int Shape, int Variant, bool Mono, kernelFn Step>
__attribute__((target("avx"))) void stageRunAvx(void* self, float* left, float* right, int count)
{
    stageRunBody<T, Shape, Variant, Mono, Step, true>(self, left, right, count);
}

// A stage's run in the copy the processor takes.
template <typename T, int Shape, int Variant, bool Mono, kernelFn Step>
runFn stageRunForm()
{
    return dspHasAvx ? &stageRunAvx<T, Shape, Variant, Mono, Step> : &stageRun<T, Shape, Variant, Mono, Step>;
}

// A stage with InB and without OutB over a run, InB's samples from the side stretch.
template <typename T, int Shape, int Variant, bool Mono, kernelFn Step, bool Avx = false>
__attribute__((always_inline)) inline void stageSideRunBody(void* self, float* left, float* right,
                                                            const float* sideInLeft, const float* sideInRight,
                                                            float* sideOutLeft, float* sideOutRight, int count)
{
    auto& c = *static_cast<spicecircuit<T>*>(self);
    if (! stagePathsSteady<T, Shape>(c)) [[unlikely]]
        return sideRunOver<T, Step, Mono, true, false>(self, left, right, sideInLeft, sideInRight, sideOutLeft,
                                                       sideOutRight, count);
    stageStretches<T, Shape, Variant, Mono, true, Avx>(c, left, right, sideInLeft, sideInRight, count);
}

template <typename T, int Shape, int Variant, bool Mono, kernelFn Step>
void stageSideRun(void* self, float* left, float* right, const float* sideInLeft, const float* sideInRight,
                  float* sideOutLeft, float* sideOutRight, int count)
{
    stageSideRunBody<T, Shape, Variant, Mono, Step>(self, left, right, sideInLeft, sideInRight, sideOutLeft,
                                                    sideOutRight, count);
}

// The same compiled for AVX, as stageRunAvx.
template <typename T, int Shape, int Variant, bool Mono, kernelFn Step>
__attribute__((target("avx"))) void stageSideRunAvx(void* self, float* left, float* right, const float* sideInLeft,
                                                    const float* sideInRight, float* sideOutLeft, float* sideOutRight,
                                                    int count)
{
    stageSideRunBody<T, Shape, Variant, Mono, Step, true>(self, left, right, sideInLeft, sideInRight, sideOutLeft,
                                                          sideOutRight, count);
}

// The merging stage (InA and InB to OutA and OutB, each through its slew and curve, both on
// to OutE, alone on output 0) with a curve or its paths alone over a run, InB undriven or on
// InA's pair, bit for bit its Step per sample: with its six paths steady each steps a stretch
// of the run on one channel (the twin steps do the same operations per path), the four from
// InA and InB one lane each of a vector where their chains have one section count, the slews and
// curves sample by sample between, in the per-sample order (the paths alone: the sums in
// double, as the step). A path in a glide or crossfade takes the per-sample run.
template <typename T, int Variant, bool Mono, kernelFn Step>
__attribute__((always_inline)) inline void mergingStageRunBody(void* self, float* left, float* right, int count)
{
    static_assert(Variant == STAGE_PATH_ONLY || Variant == STAGE_CURVE || Variant == STAGE_SLEW_CURVE);
    constexpr int channels = Mono ? 1 : 2;
    auto& c = *static_cast<spicecircuit<T>*>(self);
    auto& m = c.m_model;
    auto* f = m.m_pathFilters;
    auto& fAA = f[SPICE_PATH_FILTER_INA_OUTA];
    auto& fAB = f[SPICE_PATH_FILTER_INA_OUTB];
    auto& fBA = f[SPICE_PATH_FILTER_INB_OUTA];
    auto& fBB = f[SPICE_PATH_FILTER_INB_OUTB];
    auto& fAE = f[SPICE_PATH_FILTER_OUTA_OUTE];
    auto& fBE = f[SPICE_PATH_FILTER_OUTB_OUTE];
    if (! fAA.isSteady() || ! fAB.isSteady() || ! fBA.isSteady() || ! fBB.isSteady() || ! fAE.isSteady()
        || ! fBE.isSteady()) [[unlikely]]
        return runOver<T, Step, Mono>(self, left, right, count);

    double aA[channels][runStretch];
    double bA[channels][runStretch];
    double aB[channels][runStretch];
    double bB[channels][runStretch];
    float* const io[2] = { left, right };
    for (int from = 0; from < count; from += runStretch)
    {
        const int n = std::min(runStretch, count - from);
        for (int ch = 0; ch < channels; ++ch)
        {
            loadStretch<T, true, false, true>(c, io, nullptr, ch, from, n, aA[ch], bA[ch]);
            if (fourPathsRun(fAA, fAB, fBA, fBB, aA[ch], aB[ch], bA[ch], bB[ch], n, ch))
                continue;
            std::copy(aA[ch], aA[ch] + n, aB[ch]);
            std::copy(bA[ch], bA[ch] + n, bB[ch]);
            fAA.processRun(aA[ch], n, ch);
            fAB.processRun(aB[ch], n, ch);
            fBA.processRun(bA[ch], n, ch);
            fBB.processRun(bB[ch], n, ch);
        }
        // OutA's and OutB's nodes go on to OutE in aA and aB
        if constexpr (Variant == STAGE_PATH_ONLY)
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    aA[ch][i] = aA[ch][i] + bA[ch][i];
                    aB[ch][i] = aB[ch][i] + bB[ch][i];
                }
        else if constexpr (Mono && Variant == STAGE_CURVE)
        {
            // one channel, a table each: each curve's reads in a run, in the same turn
            T vA[runStretch], vB[runStretch];
            for (int i = 0; i < n; ++i)
            {
                vA[i] = (T) (aA[0][i] + bA[0][i]);
                vB[i] = (T) (aB[0][i] + bB[0][i]);
            }
            m.m_curveA.evaluateRun(vA, n);
            m.m_curveB.evaluateRun(vB, n);
            for (int i = 0; i < n; ++i)
            {
                aA[0][i] = (double) vA[i];
                aB[0][i] = (double) vB[i];
            }
        }
        else
            for (int i = 0; i < n; ++i)
                for (int ch = 0; ch < channels; ++ch)
                {
                    T A = (T) (aA[ch][i] + bA[ch][i]);
                    T B = (T) (aB[ch][i] + bB[ch][i]);
                    if constexpr (Variant == STAGE_SLEW_CURVE)
                    {
                        A = m.m_slewA.process(A, ch);
                        B = m.m_slewB.process(B, ch);
                    }
                    A = m.m_curveA.evaluate(A);
                    B = m.m_curveB.evaluate(B);
                    aA[ch][i] = (double) A;
                    aB[ch][i] = (double) B;
                }
        for (int ch = 0; ch < channels; ++ch)
        {
            fAE.processRun(aA[ch], n, ch);
            fBE.processRun(aB[ch], n, ch);
            float* out = io[ch] + from;
            for (int i = 0; i < n; ++i)
                out[i] = (float) (aA[ch][i] + aB[ch][i]);
        }
    }
    if (count > 0)
        for (int ch = 0; ch < channels; ++ch)
            writeOut(c.outputs[0], ch, Mono, io[ch][count - 1]);
}

template <typename T, int Variant, bool Mono, kernelFn Step>
void mergingStageRun(void* self, float* left, float* right, int count)
{
    mergingStageRunBody<T, Variant, Mono, Step>(self, left, right, count);
}

// The same compiled for AVX (the same values), taken where the processor has it.
template <typename T, int Variant, bool Mono, kernelFn Step>
__attribute__((target("avx"))) void mergingStageRunAvx(void* self, float* left, float* right, int count)
{
    mergingStageRunBody<T, Variant, Mono, Step>(self, left, right, count);
}

// A linear network over a run, bit for bit its Step per sample: with every path steady, each
// path steps a stretch of the run on one channel (the paths and the channels' slots are
// independent, nothing feeds back; four paths one lane each of a vector where their chains have
// one section count), OutA's sum goes in place of input 0 and OutB's to the
// side output. InB as in loadStretch. A path in a glide or crossfade takes the per-sample run.
template <typename T, bool InB, bool OutB, bool Mono, kernelFn Step, bool SideIn>
void networkSideRun(void* self, float* left, float* right, const float* sideInLeft, const float* sideInRight,
                    float* sideOutLeft, float* sideOutRight, int count)
{
    static_assert(InB || ! SideIn);
    constexpr int channels = Mono ? 1 : 2;
    auto& c = *static_cast<spicecircuit<T>*>(self);
    auto* f = c.m_model.m_pathFilters;
    auto& fAA = f[SPICE_PATH_FILTER_INA_OUTA];
    auto& fBA = f[SPICE_PATH_FILTER_INB_OUTA];
    auto& fAB = f[SPICE_PATH_FILTER_INA_OUTB];
    auto& fBB = f[SPICE_PATH_FILTER_INB_OUTB];
    if (! fAA.isSteady() || (InB && ! fBA.isSteady()) || (OutB && ! fAB.isSteady())
        || (InB && OutB && ! fBB.isSteady())) [[unlikely]]
        return sideRunOver<T, Step, Mono, SideIn, OutB>(self, left, right, sideInLeft, sideInRight, sideOutLeft,
                                                        sideOutRight, count);

    double aA[channels][runStretch];
    double bA[channels][runStretch];
    double aB[channels][runStretch];
    double bB[channels][runStretch];
    float* const io[2] = { left, right };
    const float* const side[2] = { sideInLeft, sideInRight };
    [[maybe_unused]] float* const sideOut[2] = { sideOutLeft, sideOutRight };
    for (int from = 0; from < count; from += runStretch)
    {
        const int n = std::min(runStretch, count - from);
        for (int ch = 0; ch < channels; ++ch)
        {
            loadStretch<T, InB, SideIn>(c, io, side, ch, from, n, aA[ch], bA[ch]);
            if constexpr (InB && OutB)
                if (fourPathsRun(fAA, fAB, fBA, fBB, aA[ch], aB[ch], bA[ch], bB[ch], n, ch))
                    continue;
            if constexpr (OutB)
            {
                std::copy(aA[ch], aA[ch] + n, aB[ch]);
                if constexpr (InB)
                    std::copy(bA[ch], bA[ch] + n, bB[ch]);
            }
            fAA.processRun(aA[ch], n, ch);
            if constexpr (InB)
                runInBPath<T, SideIn>(c, fBA, bA[ch], n, ch);
            if constexpr (OutB)
            {
                fAB.processRun(aB[ch], n, ch);
                if constexpr (InB)
                    runInBPath<T, SideIn>(c, fBB, bB[ch], n, ch);
            }
        }
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
            {
                double v = aA[ch][i];
                if constexpr (InB)
                    v += bA[ch][i];
                io[ch][from + i] = (float) v;
                if constexpr (OutB)
                {
                    double w = aB[ch][i];
                    if constexpr (InB)
                        w += bB[ch][i];
                    sideOut[ch][from + i] = (float) w;
                }
            }
    }
    if (count > 0)
        for (int ch = 0; ch < channels; ++ch)
        {
            writeOut(c.outputs[0], ch, Mono, io[ch][count - 1]);
            if constexpr (OutB)
                writeOut(c.outputs[1], ch, Mono, sideOut[ch][count - 1]);
        }
}

// Whether Step is the single path's step. Matched as a template argument: comparing two
// functions' addresses is not a constant expression under the sanitizers.
template <kernelFn Step, typename T, bool Mono>
inline constexpr bool isSinglePathStep = false;
template <typename T, bool Mono>
inline constexpr bool isSinglePathStep<&singlePathKernel<T, Mono>, T, Mono> = true;

// The run of one member: the single path's steps as a stage's path alone, else runOver.
template <typename T, kernelFn Step, bool Mono>
runFn runFormOf()
{
    if constexpr (isSinglePathStep<Step, T, Mono>)
        return stageRunForm<T, SHAPE_A, STAGE_PATH_ONLY, Mono, Step>();
    else
        return dspHasAvx ? &runOverAvx<T, Step, Mono> : &runOver<T, Step, Mono>;
}

template <typename T, kernelFn MonoStep, kernelFn StereoStep>
blockFunction runOf(spicecircuit<T>& c, bool mono)
{
    return { static_cast<void*>(&c), mono ? runFormOf<T, MonoStep, true>() : runFormOf<T, StereoStep, false>() };
}

template <typename T, int Shape, int Variant>
blockFunction stageRunFor(spicecircuit<T>& c, bool mono)
{
    constexpr kernelFn monoStep = &stageKernel<T, Shape, false, true, Variant>;
    constexpr kernelFn stereoStep = &stageKernel<T, Shape, false, false, Variant>;
    if constexpr (shapeInfos[Shape].outE)
    {
        if (dspHasAvx)
            return { static_cast<void*>(&c), mono ? &mergingStageRunAvx<T, Variant, true, monoStep>
                                                  : &mergingStageRunAvx<T, Variant, false, stereoStep> };
        return { static_cast<void*>(&c), mono ? &mergingStageRun<T, Variant, true, monoStep>
                                              : &mergingStageRun<T, Variant, false, stereoStep> };
    }
    else
        return { static_cast<void*>(&c), mono ? stageRunForm<T, Shape, Variant, true, monoStep>()
                                              : stageRunForm<T, Shape, Variant, false, stereoStep>() };
}

template <typename T, int Shape>
blockFunction stageRunOf(spicecircuit<T>& c, bool mono, int variant)
{
    switch (variant)
    {
        case STAGE_PATH_ONLY: return stageRunFor<T, Shape, STAGE_PATH_ONLY>(c, mono);
        case STAGE_CURVE: return stageRunFor<T, Shape, STAGE_CURVE>(c, mono);
        case STAGE_SLEW_CURVE: return stageRunFor<T, Shape, STAGE_SLEW_CURVE>(c, mono);
        default: return {};   // the sag members read the supply's pin
    }
}

// The side form of a stage with InB and without OutB whose InB is driven (not undriven, not
// on InA's pair): InB's samples from the side stretch; none for the sag members.
template <typename T, int Shape, int Variant>
sideBlockFunction stageSideRunFor(spicecircuit<T>& c, bool mono)
{
    constexpr kernelFn monoStep = &stageKernel<T, Shape, false, true, Variant>;
    constexpr kernelFn stereoStep = &stageKernel<T, Shape, false, false, Variant>;
    if (dspHasAvx)
        return { static_cast<void*>(&c),
                 mono ? &stageSideRunAvx<T, Shape, Variant, true, monoStep>
                      : &stageSideRunAvx<T, Shape, Variant, false, stereoStep>,
                 1, -1 };
    return { static_cast<void*>(&c),
             mono ? &stageSideRun<T, Shape, Variant, true, monoStep>
                  : &stageSideRun<T, Shape, Variant, false, stereoStep>,
             1, -1 };
}

template <typename T, int Shape>
sideBlockFunction stageSideRunOf(spicecircuit<T>& c, bool mono, int variant)
{
    switch (variant)
    {
        case STAGE_PATH_ONLY: return stageSideRunFor<T, Shape, STAGE_PATH_ONLY>(c, mono);
        case STAGE_CURVE: return stageSideRunFor<T, Shape, STAGE_CURVE>(c, mono);
        case STAGE_SLEW_CURVE: return stageSideRunFor<T, Shape, STAGE_SLEW_CURVE>(c, mono);
        default: return {};
    }
}

// The side form of a linear network: OutB (where it has one) to the side output, InB from the
// side stretch where sideIn says so (the caller's reading of its wiring).
template <typename T, bool InB, bool OutB, bool SideIn>
sideBlockFunction networkSideRunFor(spicecircuit<T>& c, bool mono)
{
    constexpr kernelFn monoStep = &networkKernel<T, InB, OutB, true>;
    constexpr kernelFn stereoStep = &networkKernel<T, InB, OutB, false>;
    return { static_cast<void*>(&c),
             mono ? &networkSideRun<T, InB, OutB, true, monoStep, SideIn>
                  : &networkSideRun<T, InB, OutB, false, stereoStep, SideIn>,
             SideIn ? 1 : -1, OutB ? 1 : -1 };
}

} // namespace spicekernels
