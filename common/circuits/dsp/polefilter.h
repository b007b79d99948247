#pragma once
#include "common/circuits/dsp/avxcopies.h"
#include "common/circuits/dsp/denormal.h"
#include "common/circuits/dsp/mathkernel.h"
#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <type_traits>
#include <utility>
#include <vector>

using pzComplex = std::complex<double>;

// Two adjacent channel slots of a filter in one SSE2 register.
template <typename T>
struct lanePair;
template <>
struct lanePair<double>
{
    typedef double type __attribute__((vector_size(16)));
};
template <>
struct lanePair<float>
{
    typedef float type __attribute__((vector_size(8)));
};

// Four of them in one AVX (double) or SSE2 (float) register.
template <typename T>
struct laneQuad;
template <>
struct laneQuad<double>
{
    typedef double type __attribute__((vector_size(32)));
};
template <>
struct laneQuad<float>
{
    typedef float type __attribute__((vector_size(16)));
};

// The floor of a section output's denormal guard (see polefilterGuard).
template <typename T>
inline constexpr T polefilterFloor = std::is_same_v<T, float> ? T(1.0e-20) : denormalFloor<T>;

// The same guard on both lanes of a slot pair: |y| (y and `magnitude`, which clears the sign
// bits) against `floor`; one compare, and a NaN stays.
template <typename V, typename B>
inline V polefilterGuardPair(V y, V floor, B magnitude) noexcept
{
    return ((V) ((B) y & magnitude) < floor) ? V {} : y;
}
template <typename T, typename V>
inline V polefilterGuardPair(V y) noexcept
{
    using bits = decltype(y < y);
    return polefilterGuardPair(y, V {} + polefilterFloor<T>, ~(bits) (-V {}));
}

// A pole-pair section's sum on the lanes of V: its input u, then its coefficients k (rows as the
// twin copies lay them out) on its input node's values and its output node's, in that order.
template <typename V, typename K>
__attribute__((always_inline)) inline V polefilterPairSum(const K& k, V u, V inZ1, V inZ2, V outZ1, V outZ2) noexcept
{
    return u + k[1] * inZ1 + k[0] * inZ2 + k[3] * outZ1 + k[2] * outZ2;
}

// Numbers a filter's playing coefficients and dispatch state: a copy keeps its number, a change
// takes a new one, so two equal numbers mean equal coefficients. The counter hands out even
// numbers; the end of a ramp or crossfade makes a filter's number odd (the filters numbered n
// had the same target then, so they end equal).
inline std::atomic<unsigned long long> polefilterVersions { 0 };

// Image of an analog root s = sigma + j omega (rad/s) in the digital plane:
// radius e^(pi tanh(sigma / (pi rate))), angle pi tanh(omega / (pi rate)).
// Close to e^(s / rate) for small s; any omega lands inside (-pi, pi).
pzComplex mapRootToDigital(pzComplex s, double rate) noexcept;

// Complex Horner evaluation; coefficients lowest power first.
pzComplex evaluatePolynomial(const std::vector<pzComplex>& coefficients, pzComplex x);
// Coefficients (lowest power first) of the product of (x - r) over the roots.
std::vector<pzComplex> polynomialFromRoots(const std::vector<pzComplex>& roots);
// Same for at most the first two roots, which are removed from the list.
std::vector<pzComplex> polynomialFromFirstTwoRoots(std::vector<pzComplex>& roots);
// Largest relative change of a real or imaginary part between two equally long
// root lists (lists of different length give +infinity).
double rootSetDistance(const std::vector<pzComplex>& a, const std::vector<pzComplex>& b);

// Digital cascade built from the analysed poles and zeros (rad/s) of one analog
// signal path, checked against the path's analysed response. New coefficients are
// installed at once, by a linear ramp, or by a 0.9 s crossfade when the structure
// changed. Sections: y = x + k1 x1 + k0 x2 + k3 y1 + k2 y2 (first order:
// y = x + k0 x1 + k2 y1); the block gain scales the first section's input. A section's
// output is the next one's input, so the history is kept once per node of the chain:
// node s is section s's input, node s + 1 its output.
//
// Load and commit under the owner's lock; process on the audio thread.
template <typename T, int S, int N>
class polefilter_base : public mathkernel
{
    static_assert(N == 2, "second-order sections");

public:
    static constexpr int maxSections = S;
    static constexpr int maxNodes = S + 1;
    static constexpr int maxPoles = S * N;
    static constexpr int unrolledPoles = 12;   // structures with a fixed section chain
    static constexpr int channelSlots = 4;

    struct coefficientBlock
    {
        T k[S][2 * N];
        T gain;
        int numPoles;
        int numSections;
    };

    polefilter_base();

    // Builds the working block. Returns false when no attempt passed the response
    // check or the design needs more sections than the storage holds; the next
    // commit then keeps the playing filter.
    bool loadFromAnalysis(double rate, const std::vector<pzComplex>& poles, const std::vector<pzComplex>& zeros,
                          const std::vector<double>& referenceHz, const std::vector<pzComplex>& referenceResponse,
                          int toleranceStep);

    // Installs the working block: crossfade (returns true) when the structure
    // changed and rampSamples > 0, else a ramp over rampSamples, else at once.
    bool commitCoefficients(int rampSamples);

    // The steady case inline; a ramp or crossfade under way goes out of line.
    __attribute__((always_inline)) T process(T x, int ch) noexcept
    {
        return runLanes(oneSlot { { blocks[activeBlock], activeHistory, ch } }, steadyPoles, x,
                        [&](T v) noexcept { return beyondInline(v, ch); });
    }
    // process where the caller expects a steady chain of Poles poles (1 to 8): that chain's
    // steps with the count a constant, without the dispatch on it; any other state takes
    // process. The same values either way.
    template <int Poles>
    __attribute__((always_inline)) T processExpecting(T x, int ch) noexcept
    {
        static_assert(Poles >= 1 && Poles <= 8, "the counts process runs inline");
        if (steadyPoles == Poles) [[likely]]
            return runChain(oneSlot { { blocks[activeBlock], activeHistory, ch } }, Poles, x);
        return process(x, ch);
    }
    // The pole count of the steady chain; negative in a transition or for a held filter.
    int steadyPoleCount() const noexcept { return steadyPoles; }
    // The pole count once a crossfade under way has ended (a ramp keeps it), -1 out of range.
    int settledPoleCount() const noexcept { return settledPoles(); }
    T processBlend(T x, int ch, polefilter_base& other, T t) noexcept;
    // count process calls on slot ch, x[i] replaced by its output. Steady, the run steps with
    // the coefficients and the slot's histories in locals, read and written once; a ramp or
    // crossfade takes its calls one at a time until it ends.
    __attribute__((noinline)) void processRun(T* x, int count, int ch) noexcept;
    // processRun on inputs that come as floats, x[i] replaced by the output for in[i]: the piped
    // runs widen them as they read them, rather than in a pass of their own before the run.
    __attribute__((noinline)) void processRun(const float* in, T* x, int count, int ch) noexcept;
    // processRun on a stretch whose count samples all have x[0]'s bits (an input that stands):
    // where one step of the steady chain on that sample leaves every node of slot ch as it found
    // it (the chain stands at the input's fixed point), each later step gives the same value and
    // changes nothing, so the stretch takes that step's value throughout; else processRun.
    void processConstantRun(T* x, int count, int ch) noexcept
    {
        if (count <= 0)
            return;
        if ((unsigned) (steadyPoles - 1) >= (unsigned) unrolledPoles)
            return processRun(x, count, ch);
        T y;
        if (! standsAfterStep(x[0], ch, y))
        {
            x[0] = y;
            return processRun(x + 1, count - 1, ch);
        }
        fillRun(x, count, y);
    }
    // processConstantRun on count samples of v, which x need not hold: the stretch is filled
    // with v only where the run must step it.
    void processConstantRun(T v, T* x, int count, int ch) noexcept
    {
        T y;
        if (processStandingRun(v, x, count, ch, y))
            fillRun(x, count, y);
    }
    // processConstantRun on count samples of v, but where the chain stands x is left as it is
    // and y takes the value of every step (true), for a caller that reads the one value.
    bool processStandingRun(T v, T* x, int count, int ch, T& y) noexcept
    {
        if (count <= 0)
            return false;
        if ((unsigned) (steadyPoles - 1) >= (unsigned) unrolledPoles)
        {
            std::fill(x, x + count, v);
            processRun(x, count, ch);
            return false;
        }
        if (standsAfterStep(v, ch, y))
            return true;
        x[0] = y;
        std::fill(x + 1, x + count, v);
        processRun(x + 1, count - 1, ch);
        return false;
    }
    bool isSteady() const noexcept { return steadyPoles >= 0; }
    // processRun of four filters on slot ch at once, filter j from in[j] into out[j] (which may
    // be in[j]): where all four are steady chains of the same section count (one to four, any of
    // them ending in a first-order section), one lane each of the same steps a sample at a time,
    // the same operations per filter as its own run (a first-order section padded with zeros,
    // as the piped runs do). False, having run nothing, for any other case and without AVX.
    static bool processQuadRun(polefilter_base* const* f, const T* const* in, T* const* out, int count,
                               int ch) noexcept;

    // Channel slots ch and ch + 1 (same coefficients) in one step, the same operations per
    // slot as two process calls; a ramp or crossfade under way makes the two calls in turn.
    // The coefficients come from their side-by-side copy (made at every dispatch change).
    __attribute__((always_inline)) void processPair(T& x0, T& x1, int ch) noexcept
    {
        assert(pairCopyMatches());
        const pair y = runLanes(widePair { { { blocks[activeBlock], activeHistory, ch } }, wide }, steadyPoles,
                                pair { x0, x1 }, [&](pair v) noexcept {
                                    return pair { beyondInline(v[0], ch), beyondInline(v[1], ch + 1) };
                                });
        x0 = y[0];
        x1 = y[1];
    }

    // processPair where the caller expects a steady chain of Poles poles (1 to 8): that chain's
    // steps with the count a constant, without the dispatch on it; any other state takes
    // processPair. The same values either way.
    template <int Poles>
    __attribute__((always_inline)) void processPairExpecting(T& x0, T& x1, int ch) noexcept
    {
        static_assert(Poles >= 1 && Poles <= 8, "the counts processPair runs inline");
        if (holdsPairAs<Poles>()) [[likely]]
        {
            processPairHeld<Poles>(x0, x1, ch);
            return;
        }
        processPair(x0, x1, ch);
    }
    // Whether processPairExpecting<Poles> would take its expected steps now. Nothing those steps
    // do changes it, so a run that found it so at its start (no commit within it) can take
    // processPairHeld throughout.
    template <int Poles>
    __attribute__((always_inline)) bool holdsPairAs() const noexcept
    {
        return steadyPoles == Poles;
    }
    // processPairExpecting's expected steps, for a caller that has found holdsPairAs true.
    template <int Poles>
    __attribute__((always_inline)) void processPairHeld(T& x0, T& x1, int ch) noexcept
    {
        assert(holdsPairAs<Poles>() && pairCopyMatches());
        const pair y =
            runChain(widePair { { { blocks[activeBlock], activeHistory, ch } }, wide }, Poles, pair { x0, x1 });
        x0 = y[0];
        x1 = y[1];
    }

    // This filter on x and `other` on y, both on slot ch: when both are steady with the same
    // pole count, one lane each of the same steps (the same operations per filter as two
    // process calls), else the two process calls.
    __attribute__((always_inline)) static bool steadyTwins(const polefilter_base& a, const polefilter_base& b) noexcept
    {
        return (unsigned) a.steadyPoles <= maxPoles && a.steadyPoles == b.steadyPoles;
    }
    __attribute__((always_inline)) void runTwinSteady(polefilter_base& other, T& x, T& y, int ch) noexcept
    {
        runTwins(blocks[activeBlock], other.blocks[activeBlock], activeHistory, other.activeHistory, x, y, ch);
    }
    // The same two steps, the coefficients read from a side-by-side copy of both filters' (one
    // load for both lanes), made again when either filter has changed since: a change of this
    // one drops the copy (setDispatch), a change of the other gives it a new number. The two
    // filters' first nodes stay side by side in this one's storage between steps (held; see
    // history()), so that a step loads and stores each value pair once.
    __attribute__((always_inline)) void processTwin(polefilter_base& other, T& x, T& y, int ch) noexcept
    {
        if (twin.theirs != other.version) [[unlikely]]
            holdTwin(other, false);
        if (twin.poles < 0)
        {
            x = process(x, ch);
            y = other.process(y, ch);
            return;
        }
        assert(twinCopyMatches(other));
        const pair r = runHeldTwins(twinHeld { { held, ch }, twin }, twin.poles, pair { x, y });
        x = r[0];
        y = r[1];
    }
    // The twin step of a kernel chosen where the two chains are one section apart (see
    // settleOneSectionApart): held side by side the same way, the pole pairs on both lanes, the
    // longer chain's last section alone. Any other pairing takes the two process calls, so that
    // processTwin's dispatch, which every other kernel takes, stays as narrow as it is.
    __attribute__((always_inline)) void processTwinApart(polefilter_base& other, T& x, T& y, int ch) noexcept
    {
        if (twin.theirs != other.version) [[unlikely]]
            holdTwin(other, true);
        if (twin.poles >= -1) [[unlikely]]
        {
            x = process(x, ch);
            y = other.process(y, ch);
            return;
        }
        assert(twinCopyMatches(other));
        const pair r = runApartTwins(twinHeld { { held, ch }, twin }, twin.poles, pair { x, y });
        x = r[0];
        y = r[1];
    }
    // processTwin (Apart: processTwinApart) where the caller expects this filter's chain of
    // Poles and `other`'s of Theirs held side by side: that pairing's steps with the counts
    // constants, without the dispatch on them; any other state takes the call without the
    // expectation. The same values either way.
    template <int Poles, int Theirs, bool Apart>
    __attribute__((always_inline)) void processTwinExpecting(polefilter_base& other, T& x, T& y, int ch) noexcept
    {
        if (holdsTwinAs<Poles, Theirs, Apart>(other)) [[likely]]
        {
            processTwinHeld<Poles, Theirs, Apart>(other, x, y, ch);
            return;
        }
        const pair r = processTwinOutOfLine(other, pair { x, y }, ch, Apart);
        x = r[0];
        y = r[1];
    }
    // Whether processTwinExpecting<Poles, Theirs, Apart> would take its held steps now. Nothing
    // those steps or reviseHeldTwin do changes it, so a run that found it so at its start can
    // take processTwinHeld throughout.
    template <int Poles, int Theirs, bool Apart>
    __attribute__((always_inline)) bool holdsTwinAs(const polefilter_base& other) const noexcept
    {
        return twin.theirs == other.version && twin.poles == twinCode(Poles, Theirs, Apart);
    }
    // processTwinExpecting's held steps, for a caller that has found holdsTwinAs true.
    template <int Poles, int Theirs, bool Apart>
    __attribute__((always_inline)) void processTwinHeld(polefilter_base& other, T& x, T& y, int ch) noexcept
    {
        constexpr int code = twinCode(Poles, Theirs, Apart);
        static_assert(Apart ? code < -1 : code >= 0, "a pairing the twin step holds");
        assert((holdsTwinAs<Poles, Theirs, Apart>(other)));
        assert(twinCopyMatches(other));
        const twinHeld l { { held, ch }, twin };
        const pair r = Apart ? runApartTwins(l, code, pair { x, y }) : runHeldTwins(l, code, pair { x, y });
        x = r[0];
        y = r[1];
    }
    // processTwinHeld and reviseHeldTwinAs for a run that revises nearly every step:
    // the revise kept (in deferred, which a twin holder's steps never take otherwise) and added
    // where the next step reads each node, so that the nodes are loaded and stored once; lanes of
    // -0 where a step takes none (clearHeldTwinRevise, also at the run's start: adding -0 gives
    // every value back bit for bit), and made on the nodes at the run's end (settleHeldTwinRevise).
    template <int Poles, int Theirs, bool Apart>
    __attribute__((always_inline)) void processTwinHeldDeferred(polefilter_base& other, T& x, T& y, int ch) noexcept
    {
        constexpr int code = twinCode(Poles, Theirs, Apart);
        static_assert(Apart ? code < -1 : code >= 0, "a pairing the twin step holds");
        assert((holdsTwinAs<Poles, Theirs, Apart>(other)));
        const twinHeldDeferred l { { { held, ch }, twin }, deferred };
        const pair r = Apart ? runApartTwins(l, code, pair { x, y }) : runHeldTwins(l, code, pair { x, y });
        x = r[0];
        y = r[1];
    }
    template <int Poles, int Theirs, bool Apart>
    __attribute__((always_inline)) void reviseHeldTwinDeferredAs(T dx) noexcept
    {
        constexpr int code = twinCode(Poles, Theirs, Apart);
        static_assert(Apart ? code < -1 : code > 0, "a pairing the twin step holds");
        deferred = pair { dx, dx } * twin.gain;
    }
    __attribute__((always_inline)) void clearHeldTwinRevise() noexcept { deferred = pair { -T(0), -T(0) }; }
    template <int Poles, int Theirs, bool Apart>
    void settleHeldTwinRevise(int ch) noexcept
    {
        reviseHeldCode<twinCode(Poles, Theirs, Apart)>(ch, deferred);
        clearHeldTwinRevise();
    }
    // processTwin (apart: processTwinApart) out of line, on a pair of values: the expecting
    // step's rare case, which would otherwise take registers and stack on every step
    __attribute__((noinline)) typename lanePair<T>::type
    processTwinOutOfLine(polefilter_base& other, typename lanePair<T>::type v, int ch, bool apart) noexcept
    {
        T x = v[0], y = v[1];
        if (apart)
            processTwinApart(other, x, y, ch);
        else
            processTwin(other, x, y, ch);
        return pair { x, y };
    }
    // Whether this filter and `other`, once their transitions have ended, are chains that
    // processTwinApart holds: one of 2, 4 or 6 poles, the other one first-order section longer.
    bool settleOneSectionApart(const polefilter_base& other) const noexcept
    {
        return twinCode(settledPoles(), other.settledPoles(), true) < -1;
    }

    // For a feedback loop solved after the step: the gain from this step's input to its
    // output, and the step revised as if its input had been dx larger (returns the output's
    // change). Exact for the sections, which pass their input at 1.
    T directGain() const noexcept;
    __attribute__((always_inline)) T reviseLastInput(T dx, int ch) noexcept
    {
        if ((unsigned) steadyPoles <= maxPoles) [[likely]]
            return reviseSteady(blocks[activeBlock], steadyPoles, activeHistory, dx, ch);
        return reviseInTransition(dx, ch);
    }
    // Both slots ch and ch + 1 revised, by dx0 and dx1; the outputs' changes come back in them.
    __attribute__((always_inline)) void reviseLastInputPair(T& dx0, T& dx1, int ch) noexcept
    {
        if ((unsigned) steadyPoles <= maxPoles) [[likely]]
        {
            const pair du = pair { dx0, dx1 } * wide.gain;
            reviseChain(steadyPoles, activeHistory, ch, du);
            dx0 = du[0];
            dx1 = du[1];
            return;
        }
        dx0 = reviseInTransition(dx0, ch);
        dx1 = reviseInTransition(dx1, ch + 1);
    }
    // processPair and reviseLastInputPair on slots 0 and 1 for a loop that revises every step:
    // the revise of a chain the pair step runs inline only keeps its change (deferred), and the
    // next of these steps adds it where it reads each node's last value, so that the nodes are
    // loaded and stored once. Meanwhile steadyPoles is deferredPoles past the pole count, so that
    // every other entry point takes the slow path, which adds the change first (history()).
    __attribute__((always_inline)) void processPairDeferring(T& x0, T& x1) noexcept
    {
        assert(pairCopyMatches());
        const widePair l { { { blocks[activeBlock], activeHistory, 0 } }, wide };
        pair x { x0, x1 };
        // one dispatch for both kinds
        switch (steadyPoles)
        {
            case 0: x = x * l.gain(); break;
            case 1: x = runChain(l, 1, x); break;
            case 2: x = runChain(l, 2, x); break;
            case 3: x = runChain(l, 3, x); break;
            case 4: x = runChain(l, 4, x); break;
            case 5: x = runChain(l, 5, x); break;
            case 6: x = runChain(l, 6, x); break;
            case 7: x = runChain(l, 7, x); break;
            case 8: x = runChain(l, 8, x); break;
            case deferredPoles + 1: x = runDeferred<1>(l, x); break;
            case deferredPoles + 2: x = runDeferred<2>(l, x); break;
            case deferredPoles + 3: x = runDeferred<3>(l, x); break;
            case deferredPoles + 4: x = runDeferred<4>(l, x); break;
            case deferredPoles + 5: x = runDeferred<5>(l, x); break;
            case deferredPoles + 6: x = runDeferred<6>(l, x); break;
            case deferredPoles + 7: x = runDeferred<7>(l, x); break;
            case deferredPoles + 8: x = runDeferred<8>(l, x); break;
            default: x = pair { beyondInline(x[0], 0), beyondInline(x[1], 1) };
        }
        x0 = x[0];
        x1 = x[1];
    }
    __attribute__((always_inline)) void reviseLastInputPairDeferred(T& dx0, T& dx1) noexcept
    {
        if ((unsigned) (steadyPoles - 1) < 2 * twinSections) [[likely]]
        {
            const pair du = pair { dx0, dx1 } * wide.gain;
            deferred = du;
            steadyPoles += deferredPoles;
            dx0 = du[0];
            dx1 = du[1];
            return;
        }
        reviseLastInputPair(dx0, dx1, 0);
    }
    // Whether processPairDeferring would take the steps of a steady chain of Poles poles (its
    // revise deferred or not) and reviseLastInputPairDeferred would defer: nothing those two do
    // changes it, so a run that found it so at its start can take the forms below throughout.
    template <int Poles>
    __attribute__((always_inline)) bool defersPairAs() const noexcept
    {
        static_assert(Poles >= 1 && Poles <= 2 * twinSections, "a chain the deferred revise takes");
        return steadyPoles == Poles || steadyPoles == deferredPoles + Poles;
    }
    // processPairDeferring and reviseLastInputPairDeferred for a run that has found
    // defersPairAs<Poles> true and revises nearly every step: the same operations without the
    // dispatch on the count, and from holdDeferredAs at the run's start the revise always deferred,
    // lanes of -0 where a step takes none (clearHeldDeferred: adding -0 gives every value back bit
    // for bit, -0 too), so that no step tests or sets steadyPoles.
    template <int Poles>
    __attribute__((always_inline)) void holdDeferredAs() noexcept
    {
        assert(defersPairAs<Poles>());
        if (steadyPoles == Poles)
            clearHeldDeferred();
        steadyPoles = deferredPoles + Poles;
    }
    template <int Poles>
    __attribute__((always_inline)) void processPairHeldDeferredAs(T& x0, T& x1) noexcept
    {
        assert(steadyPoles == deferredPoles + Poles && pairCopyMatches());
        const widePair l { { { blocks[activeBlock], activeHistory, 0 } }, wide };
        const pair x = runChain(deferredPair { l, deferred }, Poles, pair { x0, x1 });
        x0 = x[0];
        x1 = x[1];
    }
    __attribute__((always_inline)) void reviseLastInputPairHeldDeferred(T& dx0, T& dx1) noexcept
    {
        const pair du = pair { dx0, dx1 } * wide.gain;
        deferred = du;
        dx0 = du[0];
        dx1 = du[1];
    }
    __attribute__((always_inline)) void clearHeldDeferred() noexcept { deferred = pair { -T(0), -T(0) }; }
    // Whether this filter's twin step (either form) holds this filter and `other` side by side:
    // then both gains are the held copy's and reviseHeldTwin revises both, so that a loop that
    // reads the one and makes the other tests the holding once.
    __attribute__((always_inline)) bool holdsTwin(const polefilter_base& other) const noexcept
    {
        return twin.theirs == other.version && twin.poles != -1;
    }
    // lane 0 this filter's, lane 1 its partner's
    __attribute__((always_inline)) T heldTwinGain(int lane) const noexcept { return twin.gain[lane]; }
    // reviseLastInput on both held filters by dx, on the values the twin step holds side by side.
    __attribute__((always_inline)) void reviseHeldTwin(T dx, int ch) noexcept
    {
        const pair du = pair { dx, dx } * twin.gain;
        switch (twin.poles)
        {
            case 0: return;
            case 1: return reviseHeldCode<1>(ch, du);
            case 2: return reviseHeldCode<2>(ch, du);
            case 3: return reviseHeldCode<3>(ch, du);
            case 4: return reviseHeldCode<4>(ch, du);
            case 5: return reviseHeldCode<5>(ch, du);
            case 6: return reviseHeldCode<6>(ch, du);
            case 7: return reviseHeldCode<7>(ch, du);
            case 8: return reviseHeldCode<8>(ch, du);
            // chains of one section count, the last first order in one of them
            case unevenPoles + 0: return reviseHeldCode<unevenPoles + 0>(ch, du);
            case unevenPoles + 1: return reviseHeldCode<unevenPoles + 1>(ch, du);
            case unevenPoles + 2: return reviseHeldCode<unevenPoles + 2>(ch, du);
            case unevenPoles + 3: return reviseHeldCode<unevenPoles + 3>(ch, du);
            case unevenPoles + 4: return reviseHeldCode<unevenPoles + 4>(ch, du);
            case unevenPoles + 5: return reviseHeldCode<unevenPoles + 5>(ch, du);
            case unevenPoles + 6: return reviseHeldCode<unevenPoles + 6>(ch, du);
            case unevenPoles + 7: return reviseHeldCode<unevenPoles + 7>(ch, du);
            // the apart step's
            case apartPoles(1, 0): return reviseHeldCode<apartPoles(1, 0)>(ch, du);
            case apartPoles(1, 1): return reviseHeldCode<apartPoles(1, 1)>(ch, du);
            case apartPoles(2, 0): return reviseHeldCode<apartPoles(2, 0)>(ch, du);
            case apartPoles(2, 1): return reviseHeldCode<apartPoles(2, 1)>(ch, du);
            case apartPoles(3, 0): return reviseHeldCode<apartPoles(3, 0)>(ch, du);
            case apartPoles(3, 1): return reviseHeldCode<apartPoles(3, 1)>(ch, du);
            default: __builtin_unreachable();   // holdTwin holds no other chains
        }
    }
    // reviseHeldTwin where the held pairing is the one of holdsTwinAs<Poles, Theirs, Apart>:
    // the same operations without the dispatch on it.
    template <int Poles, int Theirs, bool Apart>
    __attribute__((always_inline)) void reviseHeldTwinAs(T dx, int ch) noexcept
    {
        constexpr int code = twinCode(Poles, Theirs, Apart);
        static_assert(Apart ? code < -1 : code > 0, "a pairing the twin step holds");
        assert(twin.poles == code);
        reviseHeldCode<code>(ch, pair { dx, dx } * twin.gain);
    }
    // The held nodes of the pairing of twin code Code revised by du: a chain's sections and its
    // output node, or the apart step's.
    template <int Code, typename Pair>
    __attribute__((always_inline)) void reviseHeldCode(int ch, Pair du) noexcept
    {
        if constexpr (Code < -1)
        {
            constexpr int apart = -2 - Code;
            reviseApartNodes<apart / 2 + 1, apart % 2>(ch, du);
        }
        else
        {
            static_assert(Code > 0, "a held pairing");
            constexpr int poles = Code >= unevenPoles ? Code - unevenPoles + 1 : Code;
            reviseHeldNodes<(poles + 1) / 2 + 1>(ch, du);
        }
    }
    void renderImage(juce::Array<mathkernelImage>& images, int width, int height) override;
    void getCurve(double& from, double& to, std::vector<double>& values) override;

    // Root handling, public for the owners and tests.
    static pzComplex mapToDigital(pzComplex s, double rate) noexcept { return mapRootToDigital(s, rate); }
    void cancelPoleZeroPairs();
    bool setFromPoleZero(int attempt);
    bool buildSections(int toleranceStep);
    void verifyResponse(int toleranceStep);

    // Response of the working block's digital lists at a reference frequency.
    pzComplex modelResponse(double hz) const;

    // All-pass designs placed straight into the section lists (digitalPoles/digitalZeros).
    // Frequencies are normalised: 1 is half the processing rate.
    void reset();
    void addAllpassPole(double frequency, double radius);
    void addCurvePoint(double hz, double value) { curvePoints.emplace_back(hz, value); }
    void designFromCurve(double rate, double maximumFrequency);
    bool commit(int rampSamples) { return commitCoefficients(rampSamples); }
    // Every section of the playing set (any number), a ramp step, then the output gain.
    T processSample(T x, int ch) noexcept;
    void clearState() noexcept
    {
        clearHistory(history());
        clearHistory(incomingHistory);
        refreshDispatch();
    }
    // Recomputes steadyPoles from the active block and the transition counter; whoever sets
    // either directly calls it after.
    void refreshDispatch() noexcept
    {
        setDispatch();
        version = polefilterVersions.fetch_add(2, std::memory_order_relaxed) + 2;
    }
    // Whether the side-by-side copies the pair and twin steps read are this filter's (and
    // `other`'s) active coefficients, wherever a step would read them: false after a direct
    // change of a steady filter's active block without refreshDispatch. Checked by the steps
    // in debug builds.
    bool pairCopyMatches() const noexcept
    {
        return dispatchPoles < 0 || dispatchPoles > 2 * twinSections || copyMatches(wide, 0, dispatchPoles);
    }
    bool twinCopyMatches(const polefilter_base& other) const noexcept
    {
        if (twin.theirs != other.version || twin.poles == -1)
            return true;   // remade (or not read) at the next twin step
        const int mine = twinLanePoles(0), theirs = twinLanePoles(1);
        return dispatchPoles == mine && other.dispatchPoles == theirs && copyMatches(twin, 0, mine)
               && other.copyMatches(twin, 1, theirs);
    }

    double outputGain = 1.0;
    std::vector<std::pair<double, double>> curvePoints;

    double sampleRate = 0.0;
    bool changed = true;
    bool valid = false;
    double deviation = 1.0;

    std::vector<pzComplex> analysedPoles, analysedZeros, orderedPoles, orderedZeros;
    std::vector<pzComplex> digitalPoles, digitalZeros;
    std::vector<pzComplex> previousPoles, previousZeros;

    enum blockRole
    {
        activeBlock = 0,
        incomingBlock,
        rampPositionBlock,
        rampIncrementBlock,
        targetBlock,
        workingBlock,
        numBlocks
    };
    coefficientBlock blocks[numBlocks];

    int counter = 0;
    bool rampFlag = false;
    // The active pole count while steady, -1 in a ramp or crossfade (or with a count out of
    // range), heldMarker while a twin step holds the histories, above it while a pair revise is
    // deferred (processPairDeferring): the steady step branches on it
    // alone.
    int steadyPoles = 0;
    // What steadyPoles is when nothing is held.
    int dispatchPoles = 0;
    static constexpr int heldMarker = maxPoles + 1;
    // steadyPoles less this is the pole count of a chain with a deferred pair revise
    static constexpr int deferredPoles = 2 * heldMarker;
    // This filter's number (polefilterVersions): new at every refreshDispatch, odd after a
    // transition's end.
    unsigned long long version = 0;
    // A ramp steps on the slot-0 call only, so that every slot of a sample frame sees the
    // same coefficients (the other slots take the ramp-free step).
    bool rampOnFirstSlotOnly = false;

    // A node's last two values per channel (the channels side by side).
    struct nodeHistory
    {
        T z1[channelSlots];   // one sample back
        T z2[channelSlots];   // two samples back
    };
    nodeHistory activeHistory[maxNodes];
    nodeHistory incomingHistory[maxNodes];
    // activeHistory made this filter's own again and returned: a twin step keeps the first
    // nodes of both its filters in the first one's storage between steps. Whoever reads or
    // writes activeHistory directly calls it first; every other entry point does it itself.
    nodeHistory* history() noexcept
    {
        if (holdsOwn || lent || steadyPoles > heldMarker) [[unlikely]]
            releaseHistories();
        return activeHistory;
    }

    std::vector<double> referenceMagnitudes;
    std::vector<pzComplex> referencePhasors;
    std::vector<double> referenceFrequencies;

    double crossfadePosition = 0.0;
    double crossfadeIncrement = 0.0;

protected:
    // Copies go through polefilter, which takes the source's histories from wherever a twin
    // step holds them.
    polefilter_base(const polefilter_base&) = default;
    polefilter_base& operator=(const polefilter_base&) = default;
    // Gives back everything this filter holds or has lent (the partner's values to the partner,
    // its own to itself) and undoes its links, on both sides.
    void leaveTwin() noexcept
    {
        if (holdsOwn || lent)
            releaseHistories();
        if (lender != nullptr)
            lender->heldFor = nullptr;
        lender = nullptr;
        if (heldFor != nullptr)
        {
            if (heldFor->lent)
                heldFor->releaseHistories();
            heldFor->lender = nullptr;
        }
        heldFor = nullptr;
    }
    // After a memberwise copy of o: o's own histories and number, without links.
    void adoptHistoriesOf(const polefilter_base& o) noexcept
    {
        settleDeferred();
        if (o.holdsOwn)
            takeLane(o.held, 0);
        else if (o.lent)
            takeLane(o.lender->held, 1);
        if (o.lent && (o.version & lentNumber) != 0)
            version = o.lentVersion;
        holdsOwn = lent = false;
        lender = heldFor = nullptr;
        twin.theirs = 0;
        steadyPoles = dispatchPoles;
    }

private:
    using pair = typename lanePair<T>::type;
    using pairBits = decltype(pair {} < pair {});
    // The pair guard's constants beside a side-by-side copy's coefficients, so that a step reads
    // them from memory like the coefficients instead of spreading two scalars every step.
    struct guardConstants
    {
        pair floor { polefilterFloor<T>, polefilterFloor<T> };
        pairBits magnitude = ~(pairBits) (-pair {});   // every bit but the sign
    };
    // Where a chain's steps read and write: slot ch of one filter (the value a T), slots ch
    // and ch + 1 of one filter (a pair, one coefficient for both lanes), slot ch of two
    // filters (a pair, each lane its own coefficients), or slot ch under the coefficients of
    // two blocks mixed by (wa, wb).
    struct filterSlot
    {
        const coefficientBlock& b;
        nodeHistory* h;
        int ch;
        T gain() const noexcept { return b.gain; }
        T k(int s, int i) const noexcept { return b.k[s][i]; }
    };
    struct oneSlot : filterSlot
    {
        using value = T;
        T z1(int j) const noexcept { return this->h[j].z1[this->ch]; }
        T z2(int j) const noexcept { return this->h[j].z2[this->ch]; }
        void setZ1(int j, T v) const noexcept { this->h[j].z1[this->ch] = v; }
        void setZ2(int j, T v) const noexcept { this->h[j].z2[this->ch] = v; }
    };
    struct slotPair : filterSlot
    {
        using value = pair;
        pair z1(int j) const noexcept { return load(this->h[j].z1); }
        pair z2(int j) const noexcept { return load(this->h[j].z2); }
        void setZ1(int j, pair v) const noexcept { __builtin_memcpy(&this->h[j].z1[this->ch], &v, sizeof v); }
        void setZ2(int j, pair v) const noexcept { __builtin_memcpy(&this->h[j].z2[this->ch], &v, sizeof v); }
        pair load(const T* slots) const noexcept
        {
            pair v;
            __builtin_memcpy(&v, &slots[this->ch], sizeof v);
            return v;
        }
    };
    struct twinHistories
    {
        using value = pair;
        nodeHistory* h0;
        nodeHistory* h1;
        int ch;
        pair z1(int j) const noexcept { return pair { h0[j].z1[ch], h1[j].z1[ch] }; }
        pair z2(int j) const noexcept { return pair { h0[j].z2[ch], h1[j].z2[ch] }; }
        void setZ1(int j, pair v) const noexcept
        {
            h0[j].z1[ch] = v[0];
            h1[j].z1[ch] = v[1];
        }
        void setZ2(int j, pair v) const noexcept
        {
            h0[j].z2[ch] = v[0];
            h1[j].z2[ch] = v[1];
        }
    };
    struct twinSlots : twinHistories
    {
        const coefficientBlock& b0;
        const coefficientBlock& b1;
        pair gain() const noexcept { return pair { b0.gain, b1.gain }; }
        pair k(int s, int i) const noexcept { return pair { b0.k[s][i], b1.k[s][i] }; }
    };
    // Two steady filters' coefficients side by side, for the chains stepped inline; poles is
    // -1 when the filters are not steady twins of at most eight poles: their common pole
    // count, or for chains of one section count whose last section is first order in one lane
    // only (one pole fewer), unevenPoles + 2 (sections - 1) + that lane. The apart step's
    // chains (pole pairs alone in one lane, one first-order section more in the other) are
    // apartPoles(pairs, longer lane), below -1, so that processTwin takes them as twins it
    // does not hold.
    static constexpr int twinSections = 4;
    static constexpr int unevenPoles = 2 * twinSections + 1;
    static constexpr int apartPoles(int pairs, int longLane) noexcept { return -2 - 2 * (pairs - 1) - longLane; }
    // The twin code of chains of `poles` and `theirs` (steady counts, -1 for none), for the
    // apart step or for processTwin's.
    static constexpr int twinCode(int poles, int theirs, bool apart) noexcept
    {
        if (poles < 0 || theirs < 0 || std::max(poles, theirs) > 2 * twinSections)
            return -1;
        const int shorter = std::min(poles, theirs), sections = (poles + 1) / 2;
        if (apart)
            return shorter >= 2 && shorter % 2 == 0 && std::max(poles, theirs) == shorter + 1
                       ? apartPoles(shorter / 2, poles < theirs ? 1 : 0)
                       : -1;
        if (poles == theirs)
            return poles;
        if (sections == (theirs + 1) / 2)
            return unevenPoles + 2 * (sections - 1) + (poles < theirs ? 0 : 1);
        return -1;
    }
    // The active pole count once a crossfade under way has ended (a ramp keeps it), -1 out of range.
    int settledPoles() const noexcept
    {
        const int poles = blocks[counter > 0 && ! rampFlag ? incomingBlock : activeBlock].numPoles;
        return poles >= 0 && poles <= maxPoles ? poles : -1;
    }
    // the pole count of lane `lane` of the held twins
    int twinLanePoles(int lane) const noexcept
    {
        if (twin.poles < -1)
        {
            const int code = -2 - twin.poles, pairs = code / 2 + 1;
            return lane == code % 2 ? 2 * pairs + 1 : 2 * pairs;
        }
        if (twin.poles < unevenPoles)
            return twin.poles;
        const int sections = (twin.poles - unevenPoles) / 2 + 1, oddLane = (twin.poles - unevenPoles) % 2;
        return lane == oddLane ? 2 * sections - 1 : 2 * sections;
    }
    struct twinCopy
    {
        pair gain;
        pair k[twinSections][2 * N];
        guardConstants guard;
        unsigned long long theirs = 0;   // the other filter's number; 0 for none
        int poles = -1;
    };
    // The active block's first sections with each coefficient twice (gain gain, k k, ...),
    // for the pair step: loaded as they are instead of spread every step.
    struct wideCopy
    {
        pair gain;
        pair k[twinSections][2 * N];
        guardConstants guard;
    };
    struct widePair : slotPair
    {
        const wideCopy& w;
        pair gain() const noexcept { return w.gain; }
        pair k(int s, int i) const noexcept { return w.k[s][i]; }
        const guardConstants& guard() const noexcept { return w.guard; }
    };
    wideCopy wide {};
    // lane of copy c against the active block, bit for bit, over a chain of `poles`
    template <typename C>
    bool copyMatches(const C& c, int lane, int poles) const noexcept
    {
        const coefficientBlock& b = blocks[activeBlock];
        const auto same = [](T x, T y) noexcept { return __builtin_memcmp(&x, &y, sizeof x) == 0; };
        if (counter != 0 || b.numPoles != poles || ! same(c.gain[lane], b.gain))
            return false;
        for (int s = 0; s < std::min({ S, twinSections, (poles + 1) / 2 }); ++s)
            for (int i = 0; i < 2 * N; ++i)
                if (! same(c.k[s][i][lane], b.k[s][i]))
                    return false;
        return true;
    }
    // The first nodes of a twin step's two filters, lane 0 the holder's, lane 1 its partner's.
    static constexpr int twinNodes = twinSections + 1;
    struct twinNode
    {
        pair z1[channelSlots];
        pair z2[channelSlots];
    };
    twinNode held[twinNodes];
    // A holder and its partner are linked both ways (heldFor, lender) from the first holding
    // until either is destroyed or assigned, so that neither pointer dangles; the two flags say
    // where the values are now. Only holdTwin sets them for the other filter; a release writes
    // the releasing filter alone.
    polefilter_base* heldFor = nullptr;   // the partner this filter holds for
    polefilter_base* lender = nullptr;    // the holder this filter is lent to
    bool holdsOwn = false;                // this filter's first nodes are in held, lane 0
    bool lent = false;                    // this filter's first nodes are in lender->held, lane 1
    unsigned long long lentVersion = 0;   // the number this filter had before it was lent
    // A lent filter's number: its lender's address with the top bit, so that it names the
    // holding and no counter number or other holding can equal it.
    static constexpr unsigned long long lentNumber = 1ull << 63;
    struct heldLanes
    {
        using value = pair;
        twinNode* h;
        int ch;
        pair z1(int j) const noexcept { return h[j].z1[ch]; }
        pair z2(int j) const noexcept { return h[j].z2[ch]; }
        void setZ1(int j, pair v) const noexcept { h[j].z1[ch] = v; }
        void setZ2(int j, pair v) const noexcept { h[j].z2[ch] = v; }
    };
    template <int Nodes>
    __attribute__((always_inline)) void reviseHeldNodes(int ch, pair du) noexcept
    {
#pragma GCC unroll 8
        for (int j = 0; j < Nodes; ++j)
            held[j].z1[ch] += du;
    }
    // The apart step's chains revised: both lanes' nodes of the pole pairs, then the longer
    // chain's last node in its lane alone. Inline in the power stage's loop: out of line, the
    // call cost as much as it saved.
    template <int Pairs, int LongLane>
    __attribute__((always_inline)) void reviseApartNodes(int ch, pair du) noexcept
    {
        reviseHeldNodes<Pairs + 1>(ch, du);
        held[Pairs + 1].z1[ch][LongLane] += du[LongLane];
    }
    // A deferred pair revise made on the nodes (see processPairDeferring).
    void settleDeferred() noexcept
    {
        if (steadyPoles <= heldMarker)
            return;
        steadyPoles -= deferredPoles;
        reviseChain(steadyPoles, activeHistory, 0, deferred);
    }
    pair deferred {};
    template <int Poles>
    __attribute__((always_inline)) pair runDeferred(const widePair& l, pair x) noexcept
    {
        steadyPoles = Poles;
        return runChain(deferredPair { l, deferred }, Poles, x);
    }
    struct deferredPair : widePair
    {
        pair d;
        pair z1(int j) const noexcept { return widePair::z1(j) + d; }
    };
    // activeHistory's first nodes from lane `lane` of a holder's storage.
    void takeLane(const twinNode* h, int lane) noexcept
    {
        for (int j = 0; j < twinNodes; ++j)
            for (int c = 0; c < channelSlots; ++c)
            {
                activeHistory[j].z1[c] = h[j].z1[c][lane];
                activeHistory[j].z2[c] = h[j].z2[c][lane];
            }
    }
    // Writes this filter only (the lender is read), so that the steps that reach it keep what
    // the compiler knows about everything else.
    __attribute__((noinline)) void releaseHistories() noexcept
    {
        settleDeferred();
        if (holdsOwn)
        {
            takeLane(held, 0);
            holdsOwn = false;
            twin.theirs = 0;
        }
        if (lent)
        {
            takeLane(lender->held, 1);
            lent = false;
            if ((version & lentNumber) != 0)
                version = lentVersion;
        }
        steadyPoles = dispatchPoles;
    }
    struct twinHeld : heldLanes
    {
        const twinCopy& c;
        pair gain() const noexcept { return c.gain; }
        pair k(int s, int i) const noexcept { return c.k[s][i]; }
        const guardConstants& guard() const noexcept { return c.guard; }
    };
    twinCopy twin {};
    struct twinHeldDeferred : twinHeld
    {
        pair d;
        pair z1(int j) const noexcept { return twinHeld::z1(j) + d; }
    };

public:
    // Two holders' twin steps in one: this one's held step (processTwinHeld) and `other`'s
    // deferred one (processTwinHeldDeferred) on the same slot, the pole pairs both pairings
    // begin with taken four lanes at once (the same operations per lane as each step's own),
    // the rest of each chain as its own step runs it (where neither pairing is apart, their last
    // sections four lanes wide too). quadTwinCopy: both copies' coefficients side by side (the
    // other's low), made for a run over which neither copy changes. input, otherInput: the two
    // steps' inputs (both lanes of each); x, y and v, w: their outputs.
    using quad = typename laneQuad<T>::type;
    using quadBits = decltype(quad {} < quad {});
    struct quadTwinCopy
    {
        quad gain;
        quad k[twinSections][2 * N];
        quad floor { polefilterFloor<T>, polefilterFloor<T>, polefilterFloor<T>, polefilterFloor<T> };
        quadBits magnitude = ~(quadBits) (-quad {});
    };
    // The pole pairs at the start of both lanes of a pairing of twin code `code`.
    static constexpr int heldPairsOf(int code) noexcept
    {
        return code < -1 ? (-2 - code) / 2 + 1 : code >= unevenPoles ? (code - unevenPoles) / 2 : code / 2;
    }
    template <int Poles, int Theirs, bool Apart>
    static constexpr int heldPairsOfChains = heldPairsOf(twinCode(Poles, Theirs, Apart));
    template <int Poles, int Theirs, bool Apart, int OtherPoles, int OtherTheirs, bool OtherApart>
    static constexpr int quadTwinPairs = std::min(heldPairsOfChains<Poles, Theirs, Apart>,
                                                  heldPairsOfChains<OtherPoles, OtherTheirs, OtherApart>);
    // Whether both pairings are one section, first order in one lane and a pole pair in the other
    // (their last sections then taken four lanes at once too).
    template <int Poles, int Theirs, bool Apart, int OtherPoles, int OtherTheirs, bool OtherApart>
    static constexpr bool quadUnevenSections = [] {
        constexpr int code = twinCode(Poles, Theirs, Apart), otherCode = twinCode(OtherPoles, OtherTheirs, OtherApart);
        return code >= unevenPoles && otherCode >= unevenPoles && heldPairsOf(code) == 0 && heldPairsOf(otherCode) == 0;
    }();
    // Whether a pairing of twin codes code and otherCode takes its shared pairs four lanes wide
    // and the rest of each chain as its own step (else every section four lanes wide).
    static constexpr bool quadSharedPairsOnly(int code, int otherCode) noexcept
    {
        const int pairs = std::min(heldPairsOf(code), heldPairsOf(otherCode));
        return code < -1 || otherCode < -1 || (pairs == 1 && quadTailForm(code, pairs) > 0);
    }
    // The first nodes the four-lane step reads and writes: the shared pairs' (the last one's
    // output node moved by each chain's own step too), and where every section is four lanes
    // wide the chains' outputs.
    static constexpr int quadOwnNodes(int code, int otherCode) noexcept
    {
        const int pairs = std::min(heldPairsOf(code), heldPairsOf(otherCode));
        return pairs + (! quadSharedPairsOnly(code, otherCode) && quadTailForm(code, pairs) > 0 ? 1 : 0) + 1;
    }
    // Those nodes of slot 0 as a run holds them (lanes 0 and 1 the other's, 2 and 3 the holder's),
    // copied in at its start and back at its end (takeQuadTwinNodes, leaveQuadTwinNodes): each
    // value one vector's load or store instead of two pairs' (the other's deferred revise still
    // added at the read).
    struct quadTwinNodes
    {
        quad z1[twinNodes];
        quad z2[twinNodes];
    };
    template <int Poles, int Theirs, bool Apart, int OtherPoles, int OtherTheirs, bool OtherApart>
    static constexpr int quadTwinOwnNodes = quadOwnNodes(twinCode(Poles, Theirs, Apart),
                                                         twinCode(OtherPoles, OtherTheirs, OtherApart));
    template <int Poles, int Theirs, bool Apart, int OtherPoles, int OtherTheirs, bool OtherApart>
    void takeQuadTwinNodes(const polefilter_base& other, quadTwinNodes& n) const noexcept
    {
        constexpr int nodes = quadTwinOwnNodes<Poles, Theirs, Apart, OtherPoles, OtherTheirs, OtherApart>;
        static_assert(nodes <= twinNodes, "nodes the holders keep");
        for (int j = 0; j < nodes; ++j)
        {
            const pair a1 = other.held[j].z1[0], b1 = held[j].z1[0], a2 = other.held[j].z2[0], b2 = held[j].z2[0];
            n.z1[j] = quad { a1[0], a1[1], b1[0], b1[1] };
            n.z2[j] = quad { a2[0], a2[1], b2[0], b2[1] };
        }
    }
    template <int Poles, int Theirs, bool Apart, int OtherPoles, int OtherTheirs, bool OtherApart>
    void leaveQuadTwinNodes(polefilter_base& other, const quadTwinNodes& n) noexcept
    {
        constexpr int nodes = quadTwinOwnNodes<Poles, Theirs, Apart, OtherPoles, OtherTheirs, OtherApart>;
        for (int j = 0; j < nodes; ++j)
        {
            other.held[j].z1[0] = pair { n.z1[j][0], n.z1[j][1] };
            held[j].z1[0] = pair { n.z1[j][2], n.z1[j][3] };
            other.held[j].z2[0] = pair { n.z2[j][0], n.z2[j][1] };
            held[j].z2[0] = pair { n.z2[j][2], n.z2[j][3] };
        }
    }
    void copyQuadTwins(const polefilter_base& other, quadTwinCopy& q) const noexcept
    {
        const auto join = [](pair a, pair b) noexcept { return quad { a[0], a[1], b[0], b[1] }; };
        q.gain = join(other.twin.gain, twin.gain);
        for (int s = 0; s < twinSections; ++s)
            for (int i = 0; i < 2 * N; ++i)
                q.k[s][i] = join(other.twin.k[s][i], twin.k[s][i]);
    }
    // The form of a pairing's chain (twin code `code`) at section `pairs`, the end of the pole pairs
    // both pairings begin with: 0 none (both lanes end there), 1 first order in both lanes, 2 a pole
    // pair in both lanes (ending there), 3 + lane first order in that lane and a pole pair in the
    // other; -1 for chains that go on.
    static constexpr int quadTailForm(int code, int pairs) noexcept
    {
        if (code >= unevenPoles)
            return (code - unevenPoles) / 2 == pairs ? 3 + (code - unevenPoles) % 2 : -1;
        return code == 2 * pairs ? 0 : code == 2 * pairs + 1 ? 1 : code == 2 * pairs + 2 ? 2 : -1;
    }
    template <int Poles, int Theirs, bool Apart, int OtherPoles, int OtherTheirs, bool OtherApart>
    __attribute__((always_inline)) void processQuadTwinsHeldDeferred(polefilter_base& other, const quadTwinCopy& q,
                                                                     quadTwinNodes& n, float input, float otherInput,
                                                                     T& x, T& y, T& v, T& w) noexcept
    {
        constexpr int code = twinCode(Poles, Theirs, Apart), otherCode = twinCode(OtherPoles, OtherTheirs, OtherApart);
        constexpr int pairs = quadTwinPairs<Poles, Theirs, Apart, OtherPoles, OtherTheirs, OtherApart>;
        static_assert((Apart ? code < -1 : code > 0) && (OtherApart ? otherCode < -1 : otherCode > 0),
                      "pairings the twin steps hold");
        assert(twin.poles == code && other.twin.poles == otherCode);
        // one shared pair before the last sections: as fast with those after the shared pair's check
        // (the Cindral Plexi's member ran 0.8 % slower for 4.6 instructions a sample fewer)
        if constexpr (quadSharedPairsOnly(code, otherCode))
            quadTwinsSharedPairs<code, otherCode, pairs>(other, q, n, input, otherInput, x, y, v, w);
        else
            quadTwinsAtOnce<code, otherCode, pairs>(other, q, n, input, otherInput, x, y, v, w);
    }

private:
    // processQuadTwinsHeldDeferred for the other pairings: every section four lanes wide
    template <int Code, int OtherCode, int Pairs>
    __attribute__((always_inline)) void quadTwinsAtOnce(polefilter_base& other, const quadTwinCopy& q, quadTwinNodes& n,
                                                        float input, float otherInput, T& x, T& y, T& v, T& w) noexcept
    {
        constexpr int code = Code, otherCode = OtherCode, pairs = Pairs;
        constexpr int form = quadTailForm(code, pairs), otherForm = quadTailForm(otherCode, pairs);
        static_assert(form >= 0 && otherForm >= 0 && (form > 0) == (otherForm > 0) && (pairs > 0 || form > 0),
                      "pairings with pole pairs or one section in common, both ending together");
        // a last section on all four lanes: each lane keeps its own kind's result
        constexpr bool section = form > 0;
        constexpr int end = pairs + (section ? 1 : 0);
        // lanes 0 and 1 the other's, 2 and 3 this one's: a first-order lane takes the first of two
        // vectors (a constant shuffle, one blend)
        constexpr auto firstIn = [](int f, int lane) { return f == 1 || f == 3 + lane; };
        using quadIndex = decltype(quadBits {} + 0);
        constexpr quadIndex firstLanes { firstIn(otherForm, 0) ? 0 : 4, firstIn(otherForm, 1) ? 1 : 5,
                                         firstIn(form, 0) ? 2 : 6, firstIn(form, 1) ? 3 : 7 };
        // the other's lanes low, where its chain goes on without taking them out of the vector (the
        // InB paths of the fused loop's held run are on its feedback's chain); its deferred revise
        // added to its lanes, -0 (each value back bit for bit) to this one's
        static_assert(quadOwnNodes(code, otherCode) == end + 1, "every node the run's own");
        const quad d = joinPairs(other.deferred, pair { -T(0), -T(0) });
        // each node's values read once (the sections' operations as runScaled's and runUneven's);
        // every section first steps unguarded, off the loop's chain, and again with the guards only
        // where one would zero a lane (then every stored value is the guarded step's)
        quad z1[end + 1], z2[end + 1], in[end + 1];
        const auto read = [&](const quadTwinNodes& at) __attribute__((always_inline))
        {
#pragma GCC unroll 4
            for (int j = 0; j <= end; ++j)
            {
                z1[j] = at.z1[j] + d;
                z2[j] = loadQuad(at.z2[j]);
            }
        };
        read(n);
        in[0] = joinInputs(otherInput, input) * q.gain;
        const auto steps = [&](const quadTwinCopy& c, auto guard) __attribute__((always_inline))
        {
            const auto sum = [&](int s) __attribute__((always_inline))
            {
                return polefilterPairSum(c.k[s], in[s], z1[s], z2[s], z1[s + 1], z2[s + 1]);
            };
#pragma GCC unroll 4
            for (int s = 0; s < pairs; ++s)
                in[s + 1] = guard(sum(s));
            if constexpr (section)
            {
                const quad first = in[pairs] + c.k[pairs][0] * z1[pairs] + c.k[pairs][2] * z1[end];
                in[end] = guard(__builtin_shuffle(first, sum(pairs), firstLanes));
            }
        };
        quadBits guarded {};
        steps(
            q, [&](quad y) __attribute__((always_inline)) {
                // the guard's constants as constants (q's are the same), read from memory by the compare
                guarded |= (quad) ((quadBits) y & ~(quadBits) (-quad {})) < quad {} + polefilterFloor<T>;
                return y;
            });
        if (anyLane(guarded)) [[unlikely]]
        {
            // the nodes read again (none is stored yet), they and the coefficients through addresses
            // the compiler cannot see into, so that it keeps no value of the unguarded steps for this
            // rare second pass (it spilled them)
            const quadTwinNodes* again = &n;
            const quadTwinCopy* c = &q;
            asm("" : "+r"(again), "+r"(c));
            read(*again);
            steps(
                *c, [c](quad y)
                        __attribute__((always_inline)) { return polefilterGuardPair(y, c->floor, c->magnitude); });
        }
#pragma GCC unroll 4
        for (int s = 0; s < end; ++s)
        {
            n.z2[s] = z1[s];
            n.z1[s] = in[s];
        }
        // a chain's output node: a first-order output reads only its last value
        n.z2[end] = __builtin_shuffle(z2[end], z1[end], firstLanes);
        n.z1[end] = in[end];
        const pair b = lowPair(in[end]), a = highPair(in[end]);
        x = a[0];
        y = a[1];
        v = b[0];
        w = b[1];
    }
    // processQuadTwinsHeldDeferred for pairings of which one is apart (or with one shared pair before
    // their last sections): the shared pairs four lanes wide, then each chain as its own step runs it
    template <int Code, int OtherCode, int Pairs>
    __attribute__((always_inline)) void quadTwinsSharedPairs(polefilter_base& other, const quadTwinCopy& q,
                                                             quadTwinNodes& n, float input, float otherInput, T& x,
                                                             T& y, T& v, T& w) noexcept
    {
        static_assert(Pairs > 0, "pairings with pole pairs in common");
        static_assert(quadOwnNodes(Code, OtherCode) == Pairs + 1, "the shared pairs' nodes the run's own");
        constexpr int ch = 0;
        const quad d = joinPairs(other.deferred, pair { -T(0), -T(0) });
        quad u = joinInputs(otherInput, input) * q.gain;
        // each node's values read once (the sections' operations as runScaled's); the sections
        // first step unguarded, off the loop's chain, and again with the guards only where one
        // would zero a lane (then every stored value is the guarded step's)
        quad z1[Pairs + 1], z2[Pairs + 1], in[Pairs + 1];
#pragma GCC unroll 4
        for (int j = 0; j <= Pairs; ++j)
        {
            z1[j] = n.z1[j] + d;
            z2[j] = loadQuad(n.z2[j]);
        }
        const auto sum = [&](int s) __attribute__((always_inline))
        {
            return polefilterPairSum(q.k[s], in[s], z1[s], z2[s], z1[s + 1], z2[s + 1]);
        };
        in[0] = u;
        quadBits guarded {};
#pragma GCC unroll 4
        for (int s = 0; s < Pairs; ++s)
        {
            in[s + 1] = sum(s);
            guarded |= (quad) ((quadBits) in[s + 1] & q.magnitude) < q.floor;
        }
        if (anyLane(guarded)) [[unlikely]]
#pragma GCC unroll 4
            for (int s = 0; s < Pairs; ++s)
                in[s + 1] = polefilterGuardPair(sum(s), q.floor, q.magnitude);
                // the shared pairs' output node too: each chain's own step moves it as any input node (its
                // last value to the one before, the input in)
#pragma GCC unroll 4
        for (int s = 0; s <= Pairs; ++s)
        {
            n.z2[s] = z1[s];
            n.z1[s] = in[s];
        }
        u = in[Pairs];
        using otherLanes = pinnedNode<twinHeldDeferred, Pairs>;
        using ownLanes = pinnedNode<twinHeld, Pairs>;
        const pair b = runHeldFrom<OtherCode, Pairs>(
            otherLanes {
                { { { other.held, ch }, other.twin }, other.deferred }, lowPair(z1[Pairs]), lowPair(z2[Pairs]) },
            lowPair(u));
        const pair a = runHeldFrom<Code, Pairs>(
            ownLanes { { { held, ch }, twin }, highPair(z1[Pairs]), highPair(z2[Pairs]) }, highPair(u));
        x = a[0];
        y = a[1];
        v = b[0];
        w = b[1];
    }

    // a pair and another as one vector, and back: for doubles the AVX instructions written out
    // (GCC 12 made two of each from the vector extensions' forms), taken only inside functions
    // built for AVX (templates, so that no explicit instantiation builds them for any other)
    static constexpr bool quadAsm = std::is_same_v<T, double>;
    template <int = 0>
    __attribute__((always_inline)) static quad joinPairs(pair low, pair high) noexcept
    {
        if constexpr (! quadAsm)
            return quad { low[0], low[1], high[0], high[1] };
        quad v;
        asm("vinsertf128 $1, %2, %t1, %0" : "=x"(v) : "x"(low), "xm"(high));
        return v;
    }
    __attribute__((always_inline)) static pair lowPair(quad v) noexcept
    {
        return pair { v[0], v[1] };
    }
    // { low, low, high, high } widened to T: for doubles one shuffle of the floats and one
    // conversion (from two widened pairs joined, GCC made six instructions)
    template <int = 0>
    __attribute__((always_inline)) static quad joinInputs(float low, float high) noexcept
    {
        if constexpr (! quadAsm)
            return quad { (T) low, (T) low, (T) high, (T) high };
        using floats = float __attribute__((vector_size(16)));
        floats f;
        quad v;
        asm("vshufps $0, %2, %1, %0" : "=x"(f) : "x"(low), "x"(high));
        asm("vcvtps2pd %1, %0" : "=x"(v) : "x"(f));
        return v;
    }
    // a node's value into a register, read once (copied as it was, GCC moved the array of them
    // through the stack pair by pair)
    template <int = 0>
    __attribute__((always_inline)) static quad loadQuad(const quad& v) noexcept
    {
        quad r = v;
        asm("" : "+x"(r));
        return r;
    }
    // whether any lane of a comparison's result is set
    template <int = 0>
    __attribute__((always_inline)) static bool anyLane(quadBits m) noexcept
    {
        if constexpr (! quadAsm)
            return (m[0] | m[1] | m[2] | m[3]) != 0;
        bool none;
        asm("vtestpd %1, %1" : "=@ccz"(none) : "x"(m));
        return ! none;
    }
    template <int = 0>
    __attribute__((always_inline)) static pair highPair(quad v) noexcept
    {
        if constexpr (! quadAsm)
            return pair { v[2], v[3] };
        pair high;
        asm("vextractf128 $1, %1, %0" : "=x"(high) : "x"(v));
        return high;
    }
    // A holder's lanes L with node Node's values in v1, v2 instead (the run's, as it read them).
    template <typename L, int Node>
    struct pinnedNode : L
    {
        mutable pair v1, v2;
        __attribute__((always_inline)) pair z1(int j) const noexcept { return j == Node ? v1 : L::z1(j); }
        __attribute__((always_inline)) pair z2(int j) const noexcept { return j == Node ? v2 : L::z2(j); }
        __attribute__((always_inline)) void setZ1(int j, pair v) const noexcept
        {
            if (j == Node)
                v1 = v;
            else
                L::setZ1(j, v);
        }
        __attribute__((always_inline)) void setZ2(int j, pair v) const noexcept
        {
            if (j == Node)
                v2 = v;
            else
                L::setZ2(j, v);
        }
    };
    // A held pairing's chain from section From on (u that section's input), as its step runs it.
    template <int Code, int From, typename L>
    __attribute__((always_inline)) static pair runHeldFrom(const L& l, pair u) noexcept
    {
        if constexpr (Code < -1)
        {
            constexpr int pairs = (-2 - Code) / 2 + 1, lane = (-2 - Code) % 2;
            pair y = runScaled(l, 2 * pairs, u, From);
            // runApart's last section on both lanes, each lane's operations its own, the other lane's
            // value never kept (for one lane alone GCC moved each operand down to the low lane)
            const pair v = polefilterGuardPair(y + l.k(pairs, 0) * l.z2(pairs) + l.k(pairs, 2) * l.z1(pairs + 1),
                                               l.guard().floor, l.guard().magnitude);
            l.h[pairs + 1].z1[l.ch][lane] = v[lane];
            y[lane] = v[lane];
            return y;
        }
        else if constexpr (Code >= unevenPoles)
            return runUneven<(Code - unevenPoles) / 2 + 1, (Code - unevenPoles) % 2>(l, u, From);
        else
            return runScaled(l, Code, u, From);
    }
    // Copies both filters' coefficients and, for steady twins that the step (apart or not)
    // runs, holds their first nodes side by side, unless either is linked to a third filter
    // (then the two process calls, as for twins that are not steady).
    __attribute__((noinline)) void holdTwin(polefilter_base& other, bool apart) noexcept
    {
        settleDeferred();
        other.settleDeferred();
        twin.theirs = other.version;
        const bool free = &other != this && lender == nullptr && other.heldFor == nullptr
                          && (heldFor == nullptr || heldFor == &other)
                          && (other.lender == nullptr || other.lender == this);
        twin.poles = free ? twinCode(dispatchPoles, other.dispatchPoles, apart) : -1;
        const coefficientBlock &b0 = blocks[activeBlock], &b1 = other.blocks[activeBlock];
        twin.gain = pair { b0.gain, b1.gain };
        for (int s = 0; s < std::min(S, twinSections); ++s)
            for (int i = 0; i < 2 * N; ++i)
                twin.k[s][i] = pair { b0.k[s][i], b1.k[s][i] };
        if (twin.poles == -1)
            return;
        for (int j = 0; j < twinNodes; ++j)
            for (int c = 0; c < channelSlots; ++c)
            {
                if (! holdsOwn)
                {
                    held[j].z1[c][0] = activeHistory[j].z1[c];
                    held[j].z2[c][0] = activeHistory[j].z2[c];
                }
                if (! other.lent)
                {
                    held[j].z1[c][1] = other.activeHistory[j].z1[c];
                    held[j].z2[c][1] = other.activeHistory[j].z2[c];
                }
            }
        holdsOwn = other.lent = true;
        other.lender = this;
        heldFor = &other;
        steadyPoles = other.steadyPoles = heldMarker;
        if ((other.version & lentNumber) == 0)
            other.lentVersion = other.version;
        other.version = lentNumber | reinterpret_cast<std::uintptr_t>(this);
        twin.theirs = other.version;
    }
    struct blendSlot : oneSlot
    {
        const coefficientBlock& other;
        T wa, wb;
        T gain() const noexcept { return wa * this->b.gain + wb * other.gain; }
        T k(int s, int i) const noexcept { return wa * this->b.k[s][i] + wb * other.k[s][i]; }
    };

    // A chain of Poles poles (one to unrolledPoles) on one slot, held in locals over a run;
    // the members are mutable as the chain's steps take their accessor as const. From: the
    // chain's first section in the filter's (the end of a longer chain).
    template <int Poles, int From = 0>
    struct heldSlot
    {
        using value = T;
        static constexpr int sections = (Poles + 1) / 2;
        static constexpr int nodes = sections + 1;
        T g;
        T kk[sections > 0 ? sections : 1][2 * N];
        mutable T h1[nodes], h2[nodes];
        heldSlot(const coefficientBlock& b, const nodeHistory* h, int ch) noexcept : g(b.gain)
        {
            for (int s = 0; s < sections; ++s)
                for (int i = 0; i < 2 * N; ++i)
                    kk[s][i] = b.k[From + s][i];
            for (int j = 0; j < nodes; ++j)
            {
                h1[j] = h[From + j].z1[ch];
                h2[j] = h[From + j].z2[ch];
            }
        }
        void store(nodeHistory* h, int ch) const noexcept
        {
            for (int j = 0; j < nodes; ++j)
            {
                h[From + j].z1[ch] = h1[j];
                h[From + j].z2[ch] = h2[j];
            }
        }
        T gain() const noexcept { return g; }
        T k(int s, int i) const noexcept { return kk[s][i]; }
        T z1(int j) const noexcept { return h1[j]; }
        T z2(int j) const noexcept { return h2[j]; }
        void setZ1(int j, T v) const noexcept { h1[j] = v; }
        void setZ2(int j, T v) const noexcept { h2[j] = v; }
    };
    // heldSlot's chain in every lane of a pair (or of a wider vector V), the first lane the
    // chain's (the others free for whatever the caller's input carries there, never stored): the
    // pair's guard takes no zero register, which a scalar's select does beside a full set of
    // vector registers.
    template <int Poles, int From = 0, typename V = pair>
    struct heldPairSlot
    {
        using value = V;
        static constexpr int sections = (Poles + 1) / 2;
        static constexpr int nodes = sections + 1;
        V kk[sections > 0 ? sections : 1][2 * N];
        mutable V h1[nodes], h2[nodes];
        heldPairSlot(const coefficientBlock& b, const nodeHistory* h, int ch) noexcept
        {
            for (int s = 0; s < sections; ++s)
                for (int i = 0; i < 2 * N; ++i)
                    kk[s][i] = V {} + b.k[From + s][i];
            for (int j = 0; j < nodes; ++j)
            {
                h1[j] = V {} + h[From + j].z1[ch];
                h2[j] = V {} + h[From + j].z2[ch];
            }
        }
        void store(nodeHistory* h, int ch) const noexcept
        {
            for (int j = 0; j < nodes; ++j)
            {
                h[From + j].z1[ch] = h1[j][0];
                // a first-order output reads only its last value: its other one, which the steps
                // never write, stays as it was (adding to zeros gave a zero's sign as +0)
                if (Poles % 2 == 0 || j < nodes - 1)
                    h[From + j].z2[ch] = h2[j][0];
            }
        }
        V k(int s, int i) const noexcept { return kk[s][i]; }
        V z1(int j) const noexcept { return h1[j]; }
        V z2(int j) const noexcept { return h2[j]; }
        void setZ1(int j, V v) const noexcept { h1[j] = v; }
        void setZ2(int j, V v) const noexcept { h2[j] = v; }
    };
    // A slot whose steps leave their outputs unguarded, for a run that checks them where it
    // has stored them, after its steps.
    template <typename Slot>
    struct bareSlot : Slot
    {
        using Slot::Slot;
        using V = typename Slot::value;
        V unguarded(V y) const noexcept { return y; }
    };
    // The AVX run of a chain of Poles poles (one to unrolledPoles) over pipedRunFrom samples
    // or more.
    template <int Poles>
    static constexpr auto avxRun() noexcept
    {
        if constexpr (Poles <= 2)
            return &runOutOfLineAvx<&splitRun<Poles>>;
        else if constexpr (Poles >= 5 && Poles <= 10)
            return &runOutOfLineAvx<&pipedQuadInPlace<Poles>>;
        else
            return &runOutOfLineAvx<&pipedPairs<Poles>>;
    }
    template <int Poles>
    __attribute__((always_inline)) static void runHeld(const coefficientBlock& b, nodeHistory* h, T* x, int count,
                                                       int ch) noexcept
    {
        if (count >= pipedRunFrom && dspHasAvx)
            return avxRun<Poles>()(b, h, x, count, ch);
        if constexpr (Poles >= 5 && Poles <= 10 && sizeof(T) == 4)
            if (count >= pipedRunFrom)
                return runOutOfLine<&pipedQuad<Poles>>(b, h, x, count, ch);
        if constexpr (Poles >= 3)
            if (count >= pipedRunFrom)
                return runOutOfLine<&pipedPairs<Poles>>(b, h, x, count, ch);
        // one or two poles: the AVX copy where the processor has it (the same operations)
        if constexpr (Poles <= 2)
            if (dspHasAvx)
                return runOutOfLineAvx<&heldRun<Poles>>(b, h, x, count, ch);
        heldRun<Poles>(b, h, x, count, ch);
    }
    // processRun but for its most common case, a steady chain's AVX run
    __attribute__((noinline)) void processRunSteps(T* x, int count, int ch) noexcept;
    // One section (one or two poles) over a run in two passes over stretches of it: the input
    // terms, which need no output, four samples at a time into locals, then the recursion on
    // the outputs a sample at a time. Each output adds its terms in the per-sample chain's
    // order (the input's first), so the values are heldRun's.
    template <int Poles, typename In>
    __attribute__((always_inline)) static void splitRun(const coefficientBlock& b, nodeHistory* h, const In* in, T* x,
                                                        int count, int ch) noexcept;
    template <int Poles>
    __attribute__((always_inline)) static void splitRun(const coefficientBlock& b, nodeHistory* h, T* x, int count,
                                                        int ch) noexcept
    {
        splitRun<Poles, T>(b, h, x, x, count, ch);
    }
    // Whether the section guard changes any of the count values at v: one below the floor in
    // magnitude other than +0 (a NaN stays), in 32-byte vectors. Their least magnitude first
    // (two operations a vector), the values' own check only where it lies under the floor.
    __attribute__((always_inline)) static bool guardChangesAny(const T* v, int count) noexcept
    {
        typedef T wide __attribute__((vector_size(32)));
        using wideBits = decltype(wide {} < wide {});
        constexpr int lanes = 32 / sizeof(T);
        const wide floor = wide {} + polefilterFloor<T>;
        const wideBits magnitude = ~(wideBits) (-wide {});
        if (count < lanes)
        {
            bool any = false;
            for (int i = 0; i < count; ++i)
                any = any || (std::abs(v[i]) < polefilterFloor<T> && (v[i] != T(0) || std::signbit(v[i])));
            return any;
        }
        const auto overVectors = [&](auto&& check) __attribute__((always_inline))
        {
            const auto at = [&](int i) __attribute__((always_inline))
            {
                wide y;
                __builtin_memcpy(&y, v + i, sizeof y);
                check(y);
            };
            // four vectors a turn: the loop's count and branch once a sixteen doubles
            int i = 0;
            for (; i + 4 * lanes <= count; i += 4 * lanes)
            {
                at(i);
                at(i + lanes);
                at(i + 2 * lanes);
                at(i + 3 * lanes);
            }
            for (; i + lanes <= count; i += lanes)
                at(i);
            if (i < count)   // the last values in a vector that ends with them
                at(count - lanes);
        };
        wide least = wide {} + std::numeric_limits<T>::infinity();
        overVectors([&](wide y) __attribute__((always_inline)) {
            const wide size = (wide) ((wideBits) y & magnitude);
            least = size < least ? size : least;
        });
        bool under = false;
        for (int l = 0; l < lanes; ++l)
            under = under || least[l] < polefilterFloor<T>;
        if (! under)
            return false;
        wideBits changed {};
        overVectors([&](wide y) __attribute__((always_inline)) {
            changed |= ((wide) ((wideBits) y & magnitude) < floor) & (wideBits) y;
        });
        bool any = false;
        for (int l = 0; l < lanes; ++l)
            any = any || changed[l] != 0;
        return any;
    }
    // Silence on silence, without stepping: where the chain's nodes at ch and the inputs are
    // all zeros of either sign, each guarded step's section outputs are sums of signed zeros,
    // which the guard makes +0; so the outputs are +0, every node after the first holds +0
    // (a first-order end its second value as it was), the first the last two inputs times the
    // gain. False, with nothing written, where that does not hold; the chain's last output
    // read first, rarely exactly zero while a tone plays.
    template <int Poles, typename In>
    __attribute__((always_inline)) static bool silentRun(const coefficientBlock& b, nodeHistory* h, const In* in, T* x,
                                                         int count, int ch) noexcept
    {
        constexpr int end = Poles / 2 + Poles % 2;
        if (h[end].z1[ch] != T(0) || count < 2) [[likely]]
            return false;
        bool nodes = true;
        for (int j = 0; j <= end; ++j)
            nodes = nodes && h[j].z1[ch] == T(0) && h[j].z2[ch] == T(0);
        if (! nodes)
            return false;
        using Bits = std::conditional_t<sizeof(In) == 8, uint64_t, uint32_t>;
        Bits any = 0;
        for (int i = 0; i < count; ++i)
        {
            Bits v;
            __builtin_memcpy(&v, in + i, sizeof v);
            any |= v;
        }
        if ((any & ~((Bits) 1 << (8 * sizeof(In) - 1))) != 0)
            return false;
        const T last = (T) in[count - 1] * b.gain, before = (T) in[count - 2] * b.gain;
        for (int i = 0; i < count; ++i)
            x[i] = T(0);
        h[0].z1[ch] = last;
        h[0].z2[ch] = before;
        for (int j = 1; j <= end; ++j)
        {
            h[j].z1[ch] = T(0);
            if (j < end || Poles % 2 == 0)
                h[j].z2[ch] = T(0);
        }
        return true;
    }
    // The chain held in locals over the run, a sample at a time.
    template <int Poles>
    __attribute__((always_inline)) static void heldRun(const coefficientBlock& b, nodeHistory* h, T* x, int count,
                                                       int ch) noexcept
    {
        const heldSlot<Poles> l(b, h, ch);
        // four steps an iteration: the history shifts then cost no register moves
        int i = 0;
        for (; i + 3 < count; i += 4)
        {
            x[i] = runChain(l, Poles, x[i]);
            x[i + 1] = runChain(l, Poles, x[i + 1]);
            x[i + 2] = runChain(l, Poles, x[i + 2]);
            x[i + 3] = runChain(l, Poles, x[i + 3]);
        }
        for (; i < count; ++i)
            x[i] = runChain(l, Poles, x[i]);
        l.store(h, ch);
    }

    // A chain of two sections or more over a run, its sections two at a time in the lanes of
    // a pair: lane pair m holds sections 2m and 2m + 1, the second two samples behind the
    // first (its input the first's output of two steps back, so that the recursion's latency
    // chain per step is the last output's product and two sums rather than a shuffle and four
    // sums), and lane pair m + 1 takes lane pair m's second output of the same step. A
    // section's sample needs only its own past and its input's, which the section before has
    // computed by then, so each lane takes the operations of its own section in its own order:
    // the values are those of the per-sample chain. A section left over (a last pole pair or
    // the odd pole) follows in scalar form on the last lane's output. The first and the last
    // steps, where a lane is before the run's first sample or past its last, keep the inactive
    // lanes' input histories as they are (their outputs too before the run). Compiled twice, the second time for AVX
    // (taken where the processor has it): the same operations in three-operand form, without the register copies of
    // SSE2. Bare: the steady steps without the guard, false where it would have changed an output of theirs or a +0
    // stands among them (the nodes then as they were, the outputs to be made again); true else.
    template <int Poles, typename In, bool Bare = false>
    __attribute__((always_inline)) static bool pipedPairs(const coefficientBlock& b, nodeHistory* h, const In* in, T* x,
                                                          int count, int ch) noexcept;
    template <int Poles>
    __attribute__((always_inline)) static void pipedPairs(const coefficientBlock& b, nodeHistory* h, T* x, int count,
                                                          int ch) noexcept
    {
        pipedPairs<Poles, T>(b, h, x, x, count, ch);
    }
    static constexpr int pipedRunFrom = 8;   // shorter runs: their masked steps cost more than they save
    // A run's steps from t to count: four() (four steps, t moved on by four) four times a turn,
    // so that the loop's count and branch come once a sixteen, once more where eight and where
    // four are left, and the last zero to three with one() (a step, t moved on by one), each in
    // its own code (no loop to count or registers to move for the history shifts). With move
    // (which moves the pointers four() reads at t on by its argument), the turns take t from
    // below zero up to it, those pointers moved to the turns' end: t is then the index and the
    // count, its sum the turn's test (where the compiler keeps it so).
    struct unmoved
    {
        void operator()(ptrdiff_t) const noexcept {}
    };
    // Hidden: t hidden from the compiler at each turn's start, so that it stays the turns' one
    // count (their reads and stores indexed from it) rather than a pointer for each array.
    template <bool Hidden = false, typename Index, typename Four, typename One, typename Move = unmoved>
    __attribute__((always_inline)) static void stepInFours(Index& t, int count, Four&& four, One&& one,
                                                           Move&& move = {}) noexcept
    {
        const int lastTurn = count - 15;   // a bound of its own: the turn's test is one comparison
        if constexpr (std::is_same_v<std::decay_t<Move>, unmoved>)
            while (t < lastTurn)
            {
                four();
                four();
                four();
                four();
            }
        else if (t < lastTurn)
        {
            static_assert(sizeof(Index) == sizeof(ptrdiff_t));
            const ptrdiff_t end = t + (lastTurn - t + 15) / 16 * 16;
            move(end);
            t -= end;
            do
            {
                if constexpr (Hidden)
                    asm("" : "+r"(t));
                four();
                four();
                four();
                four();
            } while (t != 0);
            move(-end);
            t = end;
        }
        if (t + 7 < count)
        {
            four();
            four();
        }
        if (t + 3 < count)
            four();
        switch (count - t)
        {
            case 3: one(); [[fallthrough]];
            case 2: one(); [[fallthrough]];
            case 1: one(); [[fallthrough]];
            default: break;
        }
    }
    // A chain of three to five sections (five to ten poles) over a run, piped as pipedPairs
    // does, its first four sections in the four lanes of one vector (lane 3 - j section j, 2j
    // samples behind lane 3) and a fifth after them in scalar form. Three sections leave the
    // bottom lane idle. Four doubles need AVX (taken where the processor has it, else
    // pipedPairs), four floats SSE2 (AVX where there is).
    // kept: where not null, the inputs times the gain go there as they are read.
    template <int Poles, typename In, bool Bare = false>
    __attribute__((always_inline)) static bool pipedQuad(const coefficientBlock& b, nodeHistory* h, const In* in, T* x,
                                                         int count, int ch, T* kept = nullptr) noexcept;
    // pipedQuad in place, as pipedFromFloats: the bare steps keep the scaled inputs their
    // outputs overwrite, and the run with the guards takes them with a gain of one (a product
    // with one is exact).
    template <int Poles>
    __attribute__((always_inline)) static void pipedQuadInPlace(const coefficientBlock& b, nodeHistory* h, T* x,
                                                                int count, int ch) noexcept
    {
        constexpr int most = 512;
        if constexpr (! std::is_same_v<T, float>)
            if (count <= most)
            {
                if (silentRun<Poles>(b, h, x, x, count, ch))
                    return;
                T kept[most];
                if (pipedQuad<Poles, T, true>(b, h, x, x, count, ch, kept))
                    return;
                coefficientBlock unit = b;
                unit.gain = T(1);
                pipedQuad<Poles, T>(unit, h, kept, x, count, ch);
                return;
            }
        pipedQuad<Poles>(b, h, x, count, ch);
    }
    // A piped run from floats without the guards, off the recursion's latency chain, where they
    // change nothing; else again from the same nodes with them (the inputs are apart from the
    // outputs, floats into a double filter's run).
    // Avx2: compiled for AVX2, whose lane permute puts a four's outputs in order in one operation
    template <int Poles, bool Avx2 = false>
    __attribute__((always_inline)) static void pipedFromFloats(const coefficientBlock& b, nodeHistory* h,
                                                               const float* in, T* x, int count, int ch) noexcept
    {
        constexpr bool quad = Poles >= 5 && Poles <= 10;
        constexpr bool apart = ! std::is_same_v<T, float>;   // a float run's outputs may be its inputs
        if constexpr (apart)
            if (silentRun<Poles>(b, h, in, x, count, ch))
                return;
        if constexpr (quad)
        {
            if (! apart || ! pipedQuad<Poles, float, apart>(b, h, in, x, count, ch))
                pipedQuad<Poles, float>(b, h, in, x, count, ch);
        }
        else if constexpr (apart && (Poles == 3 || Poles == 4))
        {
            if (! twoSectionsBare<Poles, Avx2>(b, h, in, x, count, ch))
                pipedPairs<Poles, float>(b, h, in, x, count, ch);
        }
        else if (! apart || ! pipedPairs<Poles, float, apart>(b, h, in, x, count, ch))
            pipedPairs<Poles, float>(b, h, in, x, count, ch);
    }
    // A chain of two sections (a pole pair, then a pole pair or the odd pole) from floats over
    // a run of pipedRunFrom or more, as pipedPairs' bare steps but the second section four
    // samples behind the first: each two steps' input terms (the input and the sums on its
    // node's values, which need no output of the step before) then come as one vector, the
    // products on the outputs after them. The first section's first four steps and the second
    // section's last steps a sample at a time, guarded. False where the guard would have
    // changed a steady step's output or a +0 stands among them (the nodes then as they were).
    template <int Poles, bool Avx2 = false>
    __attribute__((always_inline)) static bool twoSectionsBare(const coefficientBlock& b, nodeHistory* h,
                                                               const float* in, T* x, int count, int ch) noexcept
    {
        static_assert(Poles == 3 || Poles == 4);
        typedef T quad __attribute__((vector_size(4 * sizeof(T))));
        typedef float floats __attribute__((vector_size(16)));
        using quadBits = decltype(quad {} < quad {});
        constexpr bool odd = Poles == 3;
        constexpr int lag = 4;
        static_assert(pipedRunFrom >= 2 * lag);
        const T g = b.gain;
        // each section's weights as pipedPairs' lanes hold them: the odd pole's where a pair's
        // first and third are, zeros for the others (the zero hidden from the compiler, which
        // else builds the vectors by clearing lanes, in a move valgrind cannot decode)
        T zero = T(0);
        asm("" : "+x"(zero));
        T k0[4], k1[4];
        for (int i = 0; i < 4; ++i)
        {
            k0[i] = b.k[0][i];
            k1[i] = ! odd ? b.k[1][i] : i % 2 != 0 ? b.k[1][i - 1] : zero;
        }
        const auto guarded = [](T y) __attribute__((always_inline))
        {
            return std::abs(y) < polefilterFloor<T> ? T(0) : y;
        };
        // a section's guarded step on its input u, the nodes' values z (input) and o (output)
        const auto single = [&](const T* k, T u, T& z1, T& z2, T& o1, T& o2) __attribute__((always_inline))
        {
            const T y = guarded(u + k[1] * z1 + k[0] * z2 + k[3] * o1 + k[2] * o2);
            z2 = z1;
            z1 = u;
            o2 = o1;
            o1 = y;
            return y;
        };
        // the first section's first lag samples
        T z1 = h[0].z1[ch], z2 = h[0].z2[ch], o1 = h[1].z1[ch], o2 = h[1].z2[ch];
        T u[lag], y0[lag];
        for (int i = 0; i < lag; ++i)
        {
            u[i] = (T) in[i] * g;
            y0[i] = single(k0, u[i], z1, z2, o1, o2);
        }
        // step t: lane 0 the first section's sample t, lane 1 the second's t - lag; two steps'
        // input terms in the halves of one vector
        const quad w1 = { k0[1], k1[1], k0[1], k1[1] }, w0 = { k0[0], k1[0], k0[0], k1[0] };
        const pair w3 = { k0[3], k1[3] }, w2 = { k0[2], k1[2] };
        const quadBits magnitudes = ~(quadBits) (-quad {});
        quad least = quad {} + std::numeric_limits<T>::infinity();
        // steps t - 4, t - 3 and t - 2, t - 1 (their first lanes the next steps' inputs), the
        // last two steps' inputs (z2 and z1 of the next), the last two outputs
        quad yA = { y0[0], y0[0], y0[1], y0[1] }, yB = { y0[2], h[2].z2[ch], y0[3], h[2].z1[ch] };
        quad before = { u[2], h[1].z2[ch], u[3], h[1].z1[ch] };
        pair y1 = { y0[3], h[2].z1[ch] }, y2 = { y0[2], h[2].z2[ch] };
        ptrdiff_t t = lag;
        const auto two = [&](quad terms, int I) __attribute__((always_inline))
        {
            pair p = __builtin_shufflevector(terms, terms, 0, 1);
            if (I != 0)
            {
                // AVX2: the upper half as an extract, which the compiler else makes a slower permute
                if constexpr (Avx2 && sizeof(T) == 8)
                    p = (pair) __builtin_ia32_vextractf128_pd256(terms, 1);
                else
                    p = __builtin_shufflevector(terms, terms, 2, 3);
            }
            const pair y = p + w3 * y1 + w2 * y2;
            y2 = y1;
            y1 = y;
            return y;
        };
        // four steps from t: their inputs read and scaled as one vector (lanes t, t + 2, t + 1,
        // t + 3), two steps' input terms at a time
        const auto four = [&]() __attribute__((always_inline))
        {
            floats f;
            __builtin_memcpy(&f, in + t, sizeof f);
            f = __builtin_shufflevector(f, f, 0, 2, 1, 3);
            const quad v = quad { f[0], f[1], f[2], f[3] } * g;   // widened lane by lane: one conversion
            const quad uA = __builtin_shufflevector(v, yA, 0, 4, 2, 6);
            const quad tA = uA + w1 * __builtin_shufflevector(before, uA, 2, 3, 4, 5) + w0 * before;
            const pair a0 = two(tA, 0), a1 = two(tA, 1);
            const quad uB = __builtin_shufflevector(v, yB, 1, 4, 3, 6);
            const quad tB = uB + w1 * __builtin_shufflevector(uA, uB, 2, 3, 4, 5) + w0 * uA;
            const pair b0 = two(tB, 0), b1 = two(tB, 1);
            before = uB;
            // element by element: one insert (a concatenating shuffle first clears the upper halves)
            yA = quad { a0[0], a0[1], a1[0], a1[1] };
            yB = quad { b0[0], b0[1], b1[0], b1[1] };
            const quad sizeA = (quad) ((quadBits) yA & magnitudes), sizeB = (quad) ((quadBits) yB & magnitudes);
            least = sizeA < least ? sizeA : least;
            least = sizeB < least ? sizeB : least;
            if constexpr (Avx2)
            {
                // x[t - 4], x[t - 2], x[t - 3], x[t - 1], then in order: one store
                const quad spread = __builtin_shufflevector(yA, yB, 1, 5, 3, 7);
                const quad out = __builtin_shufflevector(spread, spread, 0, 2, 1, 3);
                __builtin_memcpy(x + t - lag, &out, sizeof out);
            }
            else
            {
                const pair outA = __builtin_shufflevector(a0, a1, 1, 3), outB = __builtin_shufflevector(b0, b1, 1, 3);
                __builtin_memcpy(x + t - lag, &outA, sizeof outA);   // x[t - 4] to x[t - 1]
                __builtin_memcpy(x + t - lag + 2, &outB, sizeof outB);
            }
            t += 4;
        };
        stepInFours(t, count, four, []() __attribute__((always_inline)) {});
        // t: the first step left; the first section's samples from t and the second's from
        // t - lag, a sample at a time
        T s[lag + 3];
        s[0] = yA[0];
        s[1] = yA[2];
        s[2] = yB[0];
        s[3] = yB[2];
        z1 = before[2];
        z2 = before[0];
        o1 = y1[0];
        o2 = y2[0];
        for (ptrdiff_t i = t; i < count; ++i)
            s[lag + i - t] = single(k0, (T) in[i] * g, z1, z2, o1, o2);
        T z1b = before[3], z2b = before[1], o1b = y1[1], o2b = y2[1];
        for (ptrdiff_t i = t - lag; i < count; ++i)
            x[i] = single(k1, s[i - t + lag], z1b, z2b, o1b, o2b);
        bool under = false;
        for (int l = 0; l < 4; ++l)
            under = under || least[l] < polefilterFloor<T>;
        if (under)
            return false;
        h[0].z1[ch] = z1;
        h[0].z2[ch] = z2;
        h[1].z1[ch] = o1;
        h[1].z2[ch] = o2;
        h[2].z1[ch] = o1b;
        // a first-order output reads only its last value
        if constexpr (! odd)
            h[2].z2[ch] = o2b;
        return true;
    }
    template <int Poles>
    __attribute__((always_inline)) static void pipedQuad(const coefficientBlock& b, nodeHistory* h, T* x, int count,
                                                         int ch) noexcept
    {
        pipedQuad<Poles, T>(b, h, x, x, count, ch);
    }
    // processQuadRun's steps for chains of Sections sections, compiled for AVX.
    template <int Sections>
    __attribute__((noinline, target("avx"))) static void quadChains(polefilter_base* const* f, const T* const* in,
                                                                    T* const* out, int count, int ch) noexcept;
    // A piped run out of line, compiled for the processor's baseline or for AVX.
    using pipedRun = void (*)(const coefficientBlock&, nodeHistory*, T*, int, int) noexcept;
    template <pipedRun Run>
    __attribute__((noinline)) static void runOutOfLine(const coefficientBlock& b, nodeHistory* h, T* x, int count,
                                                       int ch) noexcept
    {
        Run(b, h, x, count, ch);
    }
    template <pipedRun Run>
    __attribute__((noinline, target("avx"))) static void runOutOfLineAvx(const coefficientBlock& b, nodeHistory* h,
                                                                         T* x, int count, int ch) noexcept
    {
        Run(b, h, x, count, ch);
    }
    // x[i] = f(in[i]) over a run (in may be x), f taking a value or a 32-byte vector of them, a
    // float input widened as it is read: four vectors a turn (the loop's count and branch once a
    // sixteen doubles), then one, then single values.
    template <typename In, typename F>
    __attribute__((always_inline)) static void mapRun(const In* in, T* x, int count, F&& f) noexcept
    {
        typedef T wide __attribute__((vector_size(32)));
        constexpr int lanes = 32 / sizeof(T);
        const auto one = [&](int i) __attribute__((always_inline))
        {
            wide v;
            if constexpr (std::is_same_v<In, T>)
                __builtin_memcpy(&v, in + i, sizeof v);
            else
                v = fourInputs(in + i);   // four doubles
            v = f(v);
            __builtin_memcpy(x + i, &v, sizeof v);
        };
        int i = 0;
        for (; i + 4 * lanes <= count; i += 4 * lanes)
        {
            one(i);
            one(i + lanes);
            one(i + 2 * lanes);
            one(i + 3 * lanes);
        }
        for (; i + lanes <= count; i += lanes)
            one(i);
        for (; i < count; ++i)
            x[i] = f((T) in[i]);
    }
    template <typename F>
    __attribute__((always_inline)) static void mapRun(T* x, int count, F&& f) noexcept
    {
        mapRun<T>(x, x, count, f);
    }
    // A chain of no poles over a run: the gain alone, as its per-sample step (read once: the
    // run's stores could otherwise be its own).
    template <typename In>
    __attribute__((always_inline)) static void scaledRun(const coefficientBlock& b, nodeHistory*, const In* in, T* x,
                                                         int count, int) noexcept
    {
        const T g = b.gain;
        mapRun(
            in, x, count, [g](auto v) __attribute__((always_inline)) { return v * g; });
    }
    __attribute__((always_inline)) static void scaledRun(const coefficientBlock& b, nodeHistory* h, T* x, int count,
                                                         int ch) noexcept
    {
        scaledRun<T>(b, h, x, x, count, ch);
    }
    // processConstantRun's stretch of one value, in AVX stores (the value's bits as they are).
    __attribute__((noinline, target("avx"))) static void fillRunAvx(T* x, int count, T y) noexcept
    {
        typedef T wide __attribute__((vector_size(32)));
        wide all;
        for (int l = 0; l < (int) (32 / sizeof(T)); ++l)
            all[l] = y;
        mapRun(
            x, count, [&](auto v) __attribute__((always_inline)) {
                if constexpr (std::is_same_v<decltype(v), T>)
                    return y;
                else
                    return all;
            });
    }

    // The AVX run from floats of a chain of Poles poles (none: the gain alone), as avxRun's, out
    // of line on the filter with processRun's arguments as they come, so that the dispatch moves
    // none of them.
    using floatForm = void (*)(const coefficientBlock&, nodeHistory*, const float*, T*, int, int) noexcept;
    using floatRun = void (*)(polefilter_base&, const float*, T*, int, int) noexcept;
    template <floatForm Run>
    __attribute__((noinline, target("avx"))) static void floatRunAvx(polefilter_base& f, const float* in, T* x,
                                                                     int count, int ch) noexcept
    {
        Run(f.blocks[activeBlock], f.activeHistory, in, x, count, ch);
    }
    template <int Poles>
    static constexpr floatRun avxFloatRun() noexcept
    {
        if constexpr (Poles == 0)
            return &floatRunAvx<&scaledRun<float>>;
        else if constexpr (Poles <= 2)
            return &floatRunAvx<&splitRun<Poles, float>>;
        else
            return &floatRunAvx<&pipedFromFloats<Poles>>;
    }
    // floatRunAvx compiled for AVX2 as well
    template <floatForm Run>
    __attribute__((noinline, target("avx2"))) static void floatRunAvx2(polefilter_base& f, const float* in, T* x,
                                                                       int count, int ch) noexcept
    {
        Run(f.blocks[activeBlock], f.activeHistory, in, x, count, ch);
    }
    // avxFloatRun, where the processor has AVX2: the two-section runs' AVX2 copies
    template <int Poles>
    static constexpr floatRun avx2FloatRun() noexcept
    {
        if constexpr (Poles == 3 || Poles == 4)
            return &floatRunAvx2<&pipedFromFloats<Poles, true>>;
        else
            return avxFloatRun<Poles>();
    }
    // processRun from floats for any other case: the widened stretch's run
    __attribute__((noinline)) void processRunWidened(const float* in, T* x, int count, int ch) noexcept
    {
        for (int i = 0; i < count; ++i)
            x[i] = (T) in[i];
        processRun(x, count, ch);
    }
    // four inputs from p as T lanes, floats widened lane by lane (the form GCC makes one
    // conversion of; exact, as a float's widening one at a time)
    template <typename In>
    __attribute__((always_inline)) static auto fourInputs(const In* p) noexcept
    {
        typedef T quad __attribute__((vector_size(4 * sizeof(T))));
        typedef In lanes __attribute__((vector_size(4 * sizeof(In))));
        lanes l;
        __builtin_memcpy(&l, p, sizeof l);
        if constexpr (std::is_same_v<In, T>)
            return l;
        else
            return quad { l[0], l[1], l[2], l[3] };
    }
    // four inputs from p times the gain as two pairs, floats widened as one vector
    template <typename In>
    __attribute__((always_inline)) static void scaledPairs(const In* p, pair gain, pair& in01, pair& in23) noexcept
    {
        if constexpr (std::is_same_v<In, T>)
        {
            __builtin_memcpy(&in01, p, sizeof in01);
            __builtin_memcpy(&in23, p + 2, sizeof in23);
            in01 *= gain;
            in23 *= gain;
        }
        else
        {
            // the vector held as one, so that GCC keeps its one conversion and product; its
            // halves held too, so that the low one takes no register copy of its own
            auto u = fourInputs(p) * gain[0];
            asm("" : "+x"(u));
            in23 = __builtin_shufflevector(u, u, 2, 3);
            in01 = __builtin_shufflevector(u, u, 0, 1);
            asm("" : "+x"(in23), "+x"(in01));
        }
    }

    // One step of the steady chain on v into y, and whether it left every node of slot ch as
    // it found it. The step moves a node's first value into its second (but a first-order end's,
    // whose second it leaves), so such a node stands exactly where its two values have the same
    // bits before the step and after it: no copy of the nodes but the first-order end's value.
    // Each pole count in code of its own, its nodes' checks without a loop.
    bool standsAfterStep(T v, int ch, T& y) noexcept
    {
        return [&]<int... P>(std::integer_sequence<int, P...>) __attribute__((always_inline))
        {
            bool stands = false;
            const bool known = ((steadyPoles == P + 1 && (stands = standsAfterStepOf<P + 1>(v, ch, y), true)) || ...);
            return known ? stands : standsAfterStepOf<0>(v, ch, y);
        }
        (std::make_integer_sequence<int, unrolledPoles> {});
    }
    // standsAfterStep for a chain of Poles poles (0: any steady count, its checks in loops)
    template <int Poles>
    __attribute__((always_inline)) bool standsAfterStepOf(T v, int ch, T& y) noexcept
    {
        const int nodes = blocks[activeBlock].numSections + 1;
        const int poles = Poles > 0 ? Poles : steadyPoles;
        const int end = poles / 2 + poles % 2;   // the chain's last node
        const bool odd = poles % 2 != 0;
        const int moving = odd ? end : end + 1;
        if (Poles > 0 && nodes < moving) [[unlikely]]
            return standsAfterStepOf<0>(v, ch, y);
        using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
        const auto bits = [](const T& value) noexcept {
            Bits b;
            std::memcpy(&b, &value, sizeof b);
            return b;
        };
        // the bits by which some moving node's two values differ (none: zero)
        const auto apart = [&]() noexcept {
            Bits d = 0;
            for (int j = 0; j < (Poles > 0 ? moving : std::min(nodes, moving)); ++j)
                d |= bits(activeHistory[j].z1[ch]) ^ bits(activeHistory[j].z2[ch]);
            return d;
        };
        const bool endKept = odd && end < nodes;
        const Bits endBefore = endKept ? bits(activeHistory[end].z1[ch]) : 0;
        const Bits before = apart();
        if constexpr (Poles > 0)
            y = runChain(oneSlot { { blocks[activeBlock], activeHistory, ch } }, Poles, v);
        else
            y = process(v, ch);
        return (before | apart()) == 0 && (! endKept || bits(activeHistory[end].z1[ch]) == endBefore);
    }
    void fillRun(T* x, int count, T y) noexcept
    {
        if (dspHasAvx)
            return fillRunAvx(x, count, y);
        std::fill(x, x + count, y);
    }

    // runHeld<poles> for a count in 1..unrolledPoles (false for any other)
    template <int... P>
    __attribute__((always_inline)) static bool runHeldOf(std::integer_sequence<int, P...>, int poles,
                                                         const coefficientBlock& b, nodeHistory* h, T* x, int count,
                                                         int ch) noexcept
    {
        return ((poles == P + 1 && (runHeld<P + 1>(b, h, x, count, ch), true)) || ...);
    }

    // The cascade of `poles` (at least one) sections from x: the gain, each pole pair, the odd
    // pole's first order, then the chain's output node. Each section shifts its input node.
    template <typename L>
    __attribute__((always_inline)) static typename L::value runChain(const L& l, int poles,
                                                                     typename L::value x) noexcept
    {
        return runScaled(l, poles, x * l.gain());
    }
    // The same from the first section's input u (x times the gain).
    // (from: the first section to run, its input u, the sections before it run)
    template <typename L>
    __attribute__((always_inline)) static typename L::value runScaled(const L& l, int poles, typename L::value u,
                                                                      int from = 0) noexcept;
    // Chains of up to eight poles at the caller (where the channel is often a constant); the
    // longer ones, and a pole count out of range, go to `beyond`.
    template <typename L, typename F>
    __attribute__((always_inline)) static typename L::value runLanes(const L& l, int poles, typename L::value x,
                                                                     F&& beyond) noexcept;
    // The held twins' chains (twinCopy::poles) at the caller.
    template <typename L>
    __attribute__((always_inline)) static pair runHeldTwins(const L& l, int poles, pair x) noexcept;
    // From u (x times the gain): Sections pole pairs but for the last section, which is first
    // order in lane OddLane: the common pairs, then the last section both ways, each lane
    // keeping its own kind's result and history, so that each lane takes the operations of its
    // own chain.
    template <int Sections, int OddLane, typename L>
    __attribute__((always_inline)) static pair runUneven(const L& l, pair u, int from = 0) noexcept;
    // The apart step's chains (twinCopy::poles below -1) at the caller.
    template <typename L>
    __attribute__((always_inline)) static pair runApartTwins(const L& l, int poles, pair x) noexcept;
    // From u: Pairs pole pairs in both lanes, which end the shorter chain, then the longer
    // one's first-order section in lane LongLane alone, as its own chain's step runs it.
    template <int Pairs, int LongLane, typename L>
    __attribute__((always_inline)) static pair runApart(const L& l, pair u, int from = 0) noexcept;
    __attribute__((always_inline)) static T runSteady(const coefficientBlock& b, nodeHistory* h, T x, int ch) noexcept;
    __attribute__((noinline)) static T runBlock(const coefficientBlock& b, nodeHistory* h, T x, int ch) noexcept;
    __attribute__((always_inline)) static void runTwins(const coefficientBlock& b0, const coefficientBlock& b1,
                                                        nodeHistory* h0, nodeHistory* h1, T& x, T& y, int ch) noexcept;
    __attribute__((noinline)) T processInTransition(T x, int ch) noexcept;
    __attribute__((noinline)) T reviseInTransition(T dx, int ch) noexcept;
    // What the inline steady step leaves: a chain beyond eight poles, or a transition.
    __attribute__((always_inline)) T beyondInline(T x, int ch) noexcept
    {
        if ((unsigned) steadyPoles > maxPoles)
            return processInTransition(x, ch);
        return runBlock(blocks[activeBlock], activeHistory, x, ch);
    }
    // Every node's last value moves by the first section's input change: the chains the
    // steady step runs inline have their node count fixed, the longer ones loop.
    template <int Nodes, typename V>
    __attribute__((always_inline)) static void reviseNodes(nodeHistory* h, int ch, V du) noexcept
    {
#pragma GCC unroll 8
        for (int j = 0; j < Nodes; ++j)
        {
            V z;
            __builtin_memcpy(&z, &h[j].z1[ch], sizeof z);
            z += du;
            __builtin_memcpy(&h[j].z1[ch], &z, sizeof z);
        }
    }
    template <typename V>
    __attribute__((always_inline)) static void reviseChain(int poles, nodeHistory* h, int ch, V du) noexcept
    {
        switch (poles)
        {
            case 0: return;
            case 1:
            case 2: return reviseNodes<2>(h, ch, du);
            case 3:
            case 4: return reviseNodes<3>(h, ch, du);
            case 5:
            case 6: return reviseNodes<4>(h, ch, du);
            case 7:
            case 8: return reviseNodes<5>(h, ch, du);
            default: break;
        }
        const int nodes = (poles + 1) / 2 + 1;
        for (int j = 0; j < nodes; ++j)
            reviseNodes<1>(h + j, ch, du);
    }
    // One slot (V = T) or slots ch and ch + 1 (V = pair) revised by dx; returns the change.
    template <typename V>
    __attribute__((always_inline)) static V reviseBlock(const coefficientBlock& b, nodeHistory* h, V dx,
                                                        int ch) noexcept
    {
        if (b.numPoles < 0 || b.numPoles > maxPoles)
            return V {};
        return reviseSteady(b, b.numPoles, h, dx, ch);
    }
    // The same for a pole count known to be in range.
    template <typename V>
    __attribute__((always_inline)) static V reviseSteady(const coefficientBlock& b, int poles, nodeHistory* h, V dx,
                                                         int ch) noexcept
    {
        const V du = dx * b.gain;
        reviseChain(poles, h, ch, du);
        return du;
    }
    void setDispatch() noexcept
    {
        settleDeferred();
        const coefficientBlock& b = blocks[activeBlock];
        const int poles = b.numPoles;
        dispatchPoles = counter == 0 && poles >= 0 && poles <= maxPoles ? poles : -1;
        steadyPoles = holdsOwn || lent ? heldMarker : dispatchPoles;
        twin.theirs = 0;
        wide.gain = pair { b.gain, b.gain };
        for (int s = 0; s < std::min(S, twinSections); ++s)
            for (int i = 0; i < 2 * N; ++i)
                wide.k[s][i] = pair { b.k[s][i], b.k[s][i] };
    }
    // A transition's end on the audio thread: no atomic there, so that the compiler still knows
    // what the steps around it leave untouched.
    void endTransition() noexcept
    {
        setDispatch();
        version |= 1;
    }
    void rampStep() noexcept;
    T crossfadeWeight() const noexcept;
    static void clearHistory(nodeHistory* h) noexcept;
};

template <typename T, int S>
class polefilter : public polefilter_base<T, S, 2>
{
    using base = polefilter_base<T, S, 2>;

public:
    polefilter() = default;
    // A copy takes its source's histories wherever a twin step holds them, without its links;
    // assignment and destruction first give back what the filter holds or has lent.
    polefilter(const polefilter& o) : base(o) { this->adoptHistoriesOf(o); }
    polefilter& operator=(const polefilter& o)
    {
        if (this != &o)
        {
            this->leaveTwin();
            base::operator=(o);
            this->adoptHistoriesOf(o);
        }
        return *this;
    }
    ~polefilter() { this->leaveTwin(); }
};

// Denormal guard of a section output. Only tiny values are flushed: rounding every output
// onto the last bit of 0.1, as (y + 0.1) - 0.1 does, let a low pole pair fed back with its
// own output hold a level in silence. In float the floor lies far below the circuits' usual
// one: a sharp low pair keeps a limit cycle of about 600 times the floor alive for seconds.
template <typename T>
inline T polefilterGuard(T y) noexcept
{
    return denormalGuard(y, polefilterFloor<T>);
}

// The per-sample paths live here so the kernels inline them.
template <typename T, int S, int N>
template <typename L>
inline typename L::value polefilter_base<T, S, N>::runScaled(const L& l, int poles, typename L::value u,
                                                             int from) noexcept
{
    using V = typename L::value;
    const auto guard = [&l](V y) noexcept {
        if constexpr (requires { l.unguarded(y); })
            return l.unguarded(y);
        else if constexpr (std::is_same_v<V, T>)
            return polefilterGuard(y);
        else if constexpr (requires { l.guard(); })
            return polefilterGuardPair(y, l.guard().floor, l.guard().magnitude);
        else
            return polefilterGuardPair<T>(y);
    };
    const int pairs = poles / 2;
#pragma GCC unroll 8
    for (int s = from; s < pairs; ++s)
    {
        const V inZ1 = l.z1(s), inZ2 = l.z2(s);
        const V y = guard(u + l.k(s, 1) * inZ1 + l.k(s, 0) * inZ2 + l.k(s, 3) * l.z1(s + 1) + l.k(s, 2) * l.z2(s + 1));
        l.setZ2(s, inZ1);
        l.setZ1(s, u);
        u = y;
    }
    const bool odd = poles % 2 != 0;
    if (odd)
    {
        const V inZ1 = l.z1(pairs);
        const V y = guard(u + l.k(pairs, 0) * inZ1 + l.k(pairs, 2) * l.z1(pairs + 1));
        // the node before a first-order section is also the pole pair's output ahead of it
        l.setZ2(pairs, inZ1);
        l.setZ1(pairs, u);
        u = y;
    }
    const int end = pairs + (odd ? 1 : 0);
    // a first-order output reads only its last value
    if (! odd)
        l.setZ2(end, l.z1(end));
    l.setZ1(end, u);
    return u;
}

template <typename T, int S, int N>
template <typename L, typename F>
inline typename L::value polefilter_base<T, S, N>::runLanes(const L& l, int poles, typename L::value x,
                                                            F&& beyond) noexcept
{
    switch (poles)
    {
        case 0: return x * l.gain();
        case 1: return runChain(l, 1, x);
        case 2: return runChain(l, 2, x);
        case 3: return runChain(l, 3, x);
        case 4: return runChain(l, 4, x);
        case 5: return runChain(l, 5, x);
        case 6: return runChain(l, 6, x);
        case 7: return runChain(l, 7, x);
        case 8: return runChain(l, 8, x);
        default: return beyond(x);
    }
}

template <typename T, int S, int N>
template <typename L>
inline typename polefilter_base<T, S, N>::pair polefilter_base<T, S, N>::runHeldTwins(const L& l, int poles,
                                                                                      pair x) noexcept
{
    // one dispatch for every form, the gain ahead of it
    const pair u = x * l.gain();
    switch (poles)
    {
        case 0: return u;
        case 1: return runScaled(l, 1, u);
        case 2: return runScaled(l, 2, u);
        case 3: return runScaled(l, 3, u);
        case 4: return runScaled(l, 4, u);
        case 5: return runScaled(l, 5, u);
        case 6: return runScaled(l, 6, u);
        case 7: return runScaled(l, 7, u);
        case 8: return runScaled(l, 8, u);
        case unevenPoles + 0: return runUneven<1, 0>(l, u);
        case unevenPoles + 1: return runUneven<1, 1>(l, u);
        case unevenPoles + 2: return runUneven<2, 0>(l, u);
        case unevenPoles + 3: return runUneven<2, 1>(l, u);
        case unevenPoles + 4: return runUneven<3, 0>(l, u);
        case unevenPoles + 5: return runUneven<3, 1>(l, u);
        case unevenPoles + 6: return runUneven<4, 0>(l, u);
        case unevenPoles + 7: return runUneven<4, 1>(l, u);
        default: __builtin_unreachable();   // holdTwin holds at most eight poles
    }
}

template <typename T, int S, int N>
template <int Sections, int OddLane, typename L>
inline typename polefilter_base<T, S, N>::pair polefilter_base<T, S, N>::runUneven(const L& l, pair u,
                                                                                   int from) noexcept
{
    constexpr int p = Sections - 1;
    const auto guard = [&l](pair y) noexcept { return polefilterGuardPair(y, l.guard().floor, l.guard().magnitude); };
#pragma GCC unroll 4
    for (int s = from; s < p; ++s)
    {
        const pair inZ1 = l.z1(s), inZ2 = l.z2(s);
        const pair y =
            guard(u + l.k(s, 1) * inZ1 + l.k(s, 0) * inZ2 + l.k(s, 3) * l.z1(s + 1) + l.k(s, 2) * l.z2(s + 1));
        l.setZ2(s, inZ1);
        l.setZ1(s, u);
        u = y;
    }
    const pair inZ1 = l.z1(p), inZ2 = l.z2(p), outZ1 = l.z1(p + 1), outZ2 = l.z2(p + 1);
    // the other lane's coefficients in each form are read but never kept
    const pair first = guard(u + l.k(p, 0) * inZ1 + l.k(p, 2) * outZ1);
    const pair second = guard(u + l.k(p, 1) * inZ1 + l.k(p, 0) * inZ2 + l.k(p, 3) * outZ1 + l.k(p, 2) * outZ2);
    l.setZ2(p, inZ1);
    l.setZ1(p, u);
    const pair y = OddLane == 0 ? pair { first[0], second[1] } : pair { second[0], first[1] };
    // a first-order output reads only its last value
    l.setZ2(p + 1, OddLane == 0 ? pair { outZ2[0], outZ1[1] } : pair { outZ1[0], outZ2[1] });
    l.setZ1(p + 1, y);
    return y;
}

template <typename T, int S, int N>
template <typename L>
inline typename polefilter_base<T, S, N>::pair polefilter_base<T, S, N>::runApartTwins(const L& l, int poles,
                                                                                       pair x) noexcept
{
    const pair u = x * l.gain();
    switch (poles)
    {
        case apartPoles(1, 0): return runApart<1, 0>(l, u);
        case apartPoles(1, 1): return runApart<1, 1>(l, u);
        case apartPoles(2, 0): return runApart<2, 0>(l, u);
        case apartPoles(2, 1): return runApart<2, 1>(l, u);
        case apartPoles(3, 0): return runApart<3, 0>(l, u);
        case apartPoles(3, 1): return runApart<3, 1>(l, u);
        default: __builtin_unreachable();   // holdTwin holds no other apart chains
    }
}

template <typename T, int S, int N>
template <int Pairs, int LongLane, typename L>
inline typename polefilter_base<T, S, N>::pair polefilter_base<T, S, N>::runApart(const L& l, pair u, int from) noexcept
{
    // the shorter chain's output node is the longer one's last input, and both shift it alike
    pair y = runScaled(l, 2 * Pairs, u, from);
    const T in = l.z2(Pairs)[LongLane], out = l.z1(Pairs + 1)[LongLane];
    const T v = polefilterGuard(y[LongLane] + l.k(Pairs, 0)[LongLane] * in + l.k(Pairs, 2)[LongLane] * out);
    // a first-order output reads only its last value
    l.h[Pairs + 1].z1[l.ch][LongLane] = v;
    y[LongLane] = v;
    return y;
}

template <typename T, int S, int N>
inline T polefilter_base<T, S, N>::runSteady(const coefficientBlock& b, nodeHistory* h, T x, int ch) noexcept
{
    return runLanes(oneSlot { { b, h, ch } }, b.numPoles, x, [&](T v) noexcept { return runBlock(b, h, v, ch); });
}

template <typename T, int S, int N>
inline void polefilter_base<T, S, N>::runTwins(const coefficientBlock& b0, const coefficientBlock& b1, nodeHistory* h0,
                                               nodeHistory* h1, T& x, T& y, int ch) noexcept
{
    const pair r = runLanes(twinSlots { { h0, h1, ch }, b0, b1 }, b0.numPoles, pair { x, y }, [&](pair v) noexcept {
        return pair { runBlock(b0, h0, v[0], ch), runBlock(b1, h1, v[1], ch) };
    });
    x = r[0];
    y = r[1];
}

template <typename T, int S, int N>
T polefilter_base<T, S, N>::runBlock(const coefficientBlock& b, nodeHistory* h, T x, int ch) noexcept
{
    const oneSlot l { { b, h, ch } };
    switch (b.numPoles)
    {
        // reached by a pair step's second slot after its first ended a transition
        case 0: return x * b.gain;
        case 9: return runChain(l, 9, x);
        case 10: return runChain(l, 10, x);
        case 11: return runChain(l, 11, x);
        case 12: return runChain(l, 12, x);
        default: break;
    }
    if (b.numPoles > maxPoles || b.numPoles < 0)
        return T(0);
    // Structures beyond the fixed chains: the same sections in a loop.
    return runChain(l, b.numPoles, x);
}

template <typename T, int S, int N>
template <int Poles, typename In, bool Bare>
inline bool polefilter_base<T, S, N>::pipedPairs(const coefficientBlock& b, nodeHistory* h, const In* in, T* x,
                                                 int count, int ch) noexcept
{
    constexpr int sections = (Poles + 1) / 2;
    constexpr int lanes = sections / 2;                                // lane pairs
    constexpr int lag = 2 * lanes;                                     // the tail's samples behind the input's
    constexpr bool oddLane = Poles % 4 == 3;                           // the odd pole in the last lane
    constexpr int tailPoles = Poles - 4 * lanes + (oddLane ? 1 : 0);   // a pole pair or the odd pole
    static_assert(lanes >= 1 && tailPoles >= 0 && tailPoles <= 2);
    const pair floor = pair {} + polefilterFloor<T>;
    const pairBits magnitude = ~(pairBits) (-pair {});
    const pair gain = pair {} + b.gain;
    pair k[lanes][2 * N], z1[lanes], z2[lanes], o1[lanes], o2[lanes];
    for (int m = 0; m < lanes; ++m)
    {
        const T* second = b.k[2 * m + 1];
        for (int i = 0; i < 2 * N; ++i)
        {
            // the first-order section as a pair's step: its two terms where the pair's first
            // and third are, zero for the others (the output's guard makes a zero's sign the
            // same); each pair built once, so that none is written lane by lane
            const T k2 = ! oddLane || m < lanes - 1 ? second[i] : i % 2 != 0 ? second[i - 1] : T(0);
            k[m][i] = pair { b.k[2 * m][i], k2 };
        }
        z1[m] = pair { h[2 * m].z1[ch], h[2 * m + 1].z1[ch] };
        z2[m] = pair { h[2 * m].z2[ch], h[2 * m + 1].z2[ch] };
        o1[m] = pair { h[2 * m + 1].z1[ch], h[2 * m + 2].z1[ch] };
        o2[m] = pair { h[2 * m + 1].z2[ch], h[2 * m + 2].z2[ch] };
    }
    const heldSlot<tailPoles, 2 * lanes> tail(b, h, ch);
    // Bare: the least magnitude of the steady steps' section outputs (a NaN passed over)
    pair least = pair {} + std::numeric_limits<T>::infinity();
    // Bare on one lane pair without a tail: a four's steps joined two and two into vectors,
    // whose second lanes make the four's one store and whose magnitudes take two operations
    // rather than four
    constexpr bool packed = Bare && lanes == 1 && tailPoles == 0;
    typedef T quad __attribute__((vector_size(4 * sizeof(T))));
    using quadBits = decltype(quad {} < quad {});
    const quadBits magnitudes = ~(quadBits) (-quad {});
    quad leastPacked = quad {} + std::numeric_limits<T>::infinity();
    // step t: the input's sample t enters; lane pair m steps samples t - 2m and t - 2m - 2,
    // the tail sample t - lag. Phase 0: the first steps, lanes before the run's first sample
    // keeping their histories; 1: every lane on the run; 2: the last steps, e = t - count
    // past the run's last input, lanes past its last sample keeping their input histories
    // (their outputs then feed no lane that steps, and the last lane steps throughout). The runs are longer than
    // the lag (pipedRunFrom), so no step is both first and last. The input times the gain
    // is lane I of `in`: in the steady steps two inputs read and scaled as one pair, so that
    // neither the load nor the product is on the recursion's chain.
    static_assert(pipedRunFrom > lag);
    // At: t in phase 0, e in phase 2, where each lane's stepping is known as the code is made,
    // so that a lane kept costs a blend (or nothing) rather than a mask's operations
    // Packed: a steady step that leaves the output and its magnitude to its four
    const auto step = [&]<int Phase, int I = 0, int At = 0, bool Packed = false>(ptrdiff_t t, pair in)
        __attribute__((always_inline))
    {
        pair y {};
        const auto lane = [&]<int M>() __attribute__((always_inline))
        {
            pair u;
            if constexpr (M == 0)   // the input beside lane 1's input
                u = __builtin_shufflevector(in, o2[M], I, 2);
            else
                u = __builtin_shufflevector(y, o2[M], 1, 2);
            const pair sum = u + k[M][1] * z1[M] + k[M][0] * z2[M] + k[M][3] * o1[M] + k[M][2] * o2[M];
            if constexpr (Bare && Phase == 1)
            {
                y = sum;
                if constexpr (! Packed)
                {
                    const pair size = (pair) ((pairBits) sum & magnitude);
                    least = size < least ? size : least;
                }
            }
            else
                y = polefilterGuardPair(sum, floor, magnitude);
            if constexpr (Phase != 1)
            {
                constexpr bool on0 = Phase == 0 ? At - 2 * M >= 0 : At < 2 * M;
                constexpr bool on1 = Phase == 0 ? At - 2 * M - 2 >= 0 : At < 2 * M + 2;
                const auto pick = [](pair v, pair old) __attribute__((always_inline))
                {
                    return __builtin_shufflevector(old, v, on0 ? 2 : 0, on1 ? 3 : 1);
                };
                z2[M] = pick(z1[M], z2[M]);
                z1[M] = pick(u, z1[M]);
                o2[M] = Phase == 2 ? o1[M] : pick(o1[M], o2[M]);
                o1[M] = Phase == 2 ? y : pick(y, o1[M]);
            }
            else
            {
                z2[M] = z1[M];
                z1[M] = u;
                o2[M] = o1[M];
                o1[M] = y;
            }
        };
        [&]<int... M>(std::integer_sequence<int, M...>) __attribute__((always_inline))
        {
            (lane.template operator()<M>(), ...);
        }
        (std::make_integer_sequence<int, lanes> {});
        if constexpr (Phase == 0)
            return y;
        if constexpr (Packed)
            return y;
        T out = y[1];
        if constexpr (tailPoles > 0)
            out = runScaled(tail, tailPoles, out);
        x[t - lag] = out;
        return y;
    };
    [&]<int... E>(std::integer_sequence<int, E...>) __attribute__((always_inline))
    {
        (step.template operator()<0, 0, E>(E, pair { (T) in[E] * b.gain }), ...);
    }
    (std::make_integer_sequence<int, lag> {});
    ptrdiff_t t = lag;
    // four steps from x[t]: the history shifts then cost no register moves
    const auto four = [&]() __attribute__((always_inline))
    {
        pair in01, in23;   // read before the steps' stores, which reach x[t + 3 - lag]
        scaledPairs(in + t, gain, in01, in23);
        if constexpr (packed)
        {
            const pair y0 = step.template operator()<1, 0, 0, true>(t, in01);
            const pair y1 = step.template operator()<1, 1, 0, true>(t + 1, in01);
            const pair y2 = step.template operator()<1, 0, 0, true>(t + 2, in23);
            const pair y3 = step.template operator()<1, 1, 0, true>(t + 3, in23);
            // element by element: one insert (a concatenating shuffle first clears the upper halves)
            const auto join = [](pair lo, pair hi) __attribute__((always_inline))
            {
                return quad { lo[0], lo[1], hi[0], hi[1] };
            };
            const quad even = join(y0, y2), odd = join(y1, y3);
            const quad out = __builtin_shufflevector(even, odd, 1, 5, 3, 7);
            __builtin_memcpy(x + t - lag, &out, sizeof out);   // x[t - 2] to x[t + 1]
            const quad sizeEven = (quad) ((quadBits) even & magnitudes);
            const quad sizeOdd = (quad) ((quadBits) odd & magnitudes);
            leastPacked = sizeEven < leastPacked ? sizeEven : leastPacked;
            leastPacked = sizeOdd < leastPacked ? sizeOdd : leastPacked;
        }
        else
        {
            step.template operator()<1, 0>(t, in01);
            step.template operator()<1, 1>(t + 1, in01);
            step.template operator()<1, 0>(t + 2, in23);
            step.template operator()<1, 1>(t + 3, in23);
        }
        t += 4;
    };
    stepInFours(   // as pipedQuad
        t, count, four,
        [&]() __attribute__((always_inline)) {
            step.template operator()<1>(t, pair { (T) in[t] * b.gain });
            ++t;
        },
        [&](ptrdiff_t by) __attribute__((always_inline)) {
            in += by;
            x += by;
        });
    [&]<int... E>(std::integer_sequence<int, E...>) __attribute__((always_inline))
    {
        // lane 0 past the run: its input is never read
        (step.template operator()<2, 0, E>(count + E, pair {}), ...);
    }
    (std::make_integer_sequence<int, lag> {});
    if constexpr (Bare && sizeof(T) == 8)
    {
        // every lane's least in one pair, which one comparison then tells (none is a NaN)
        pair m = least;
        if constexpr (packed)
        {
            const pair lo = __builtin_shufflevector(leastPacked, leastPacked, 0, 1);
            const pair hi = __builtin_shufflevector(leastPacked, leastPacked, 2, 3);
            const pair both = lo < hi ? lo : hi;
            m = both < m ? both : m;
        }
        if (__builtin_ia32_movmskpd((pair) (m < floor)) != 0)
            return false;
    }
    else if constexpr (Bare)
    {
        if (least[0] < polefilterFloor<T> || least[1] < polefilterFloor<T>)
            return false;
        if constexpr (packed)
            for (int l = 0; l < 4; ++l)
                if (leastPacked[l] < polefilterFloor<T>)
                    return false;
    }
    for (int m = 0; m < lanes; ++m)
        for (int lane = 0; lane < 2; ++lane)
        {
            h[2 * m + lane].z1[ch] = z1[m][lane];
            h[2 * m + lane].z2[ch] = z2[m][lane];
        }
    if constexpr (tailPoles > 0)
        tail.store(h, ch);
    else
    {
        h[2 * lanes].z1[ch] = o1[lanes - 1][1];
        // a first-order output reads only its last value
        if constexpr (! oddLane)
            h[2 * lanes].z2[ch] = o2[lanes - 1][1];
    }
    return true;
}

template <typename T, int S, int N>
template <int Poles, typename In>
inline void polefilter_base<T, S, N>::splitRun(const coefficientBlock& b, nodeHistory* h, const In* in, T* x, int count,
                                               int ch) noexcept
{
    static_assert(Poles == 1 || Poles == 2);
    if (silentRun<Poles>(b, h, in, x, count, ch))
        return;
    typedef T quad __attribute__((vector_size(4 * sizeof(T))));
    constexpr bool paired = Poles == 2;
    const T g = b.gain;
    const T* const k = b.k[0];
    // the input terms' weights: a pole pair's k1 and k0, a first-order section's k0
    const T w1 = paired ? k[1] : k[0], w2 = k[0];
    const auto inputTerms = [&](T u, T v1, T v2) __attribute__((always_inline))
    {
        if constexpr (paired)
            return u + w1 * v1 + w2 * v2;
        return u + w1 * v1;
    };
    const quad gq = quad {} + g, w1q = quad {} + w1, w2q = quad {} + w2;
    // the section's input and output, one and two samples back; the outputs in the first lane
    // of a pair, whose guard takes no zero register (as heldPairSlot's), the second lane stepping
    // the next sample's input terms, never stored
    T u1 = h[0].z1[ch], u2 = h[0].z2[ch];
    // both lanes the value's bits (a zero's sign too, which adding it to zeros would lose)
    const auto both = [](T v) __attribute__((always_inline))
    {
        return pair { v, v };
    };
    pair y1 = both(h[1].z1[ch]), y2 = both(h[1].z2[ch]);
    const pair k2 = both(k[2]), k3 = both(k[3]), floor = both(polefilterFloor<T>);
    const pairBits magnitude = ~(pairBits) (-pair {});
    // the clamped stage's run of 512 in one, its set-up once
    constexpr int stretch = 512;
    T a[stretch + 1];
    for (int from = 0; from < count; from += stretch)
    {
        T* const v = x + from;
        const In* const r = in + from;
        const int n = std::min(stretch, count - from);
        // the first two from the inputs held, the others from the stretch, which no output
        // has reached yet
        ptrdiff_t i = 0;
        for (; i < 2 && i < n; ++i)
        {
            const T u = (T) r[i] * g;
            a[i] = inputTerms(u, u1, u2);
            u2 = u1;
            u1 = u;
        }
        const auto load = [](const In* p) __attribute__((always_inline))
        {
            return fourInputs(p);
        };
        // a pole pair from floats: each input widened and scaled once, the two earlier ones of
        // a four moved in from the four before (its last two lanes, from the held inputs at first)
        constexpr bool shifted = paired && ! std::is_same_v<In, T>;
        [[maybe_unused]] quad before = { T(0), T(0), u2, u1 };
        // the fours' pointers, moved to the turns' end (i then the turns' one count, up to zero)
        const In* rt = r;
        T* at = a;
        const auto four = [&]() __attribute__((always_inline))
        {
            const quad u = load(rt + i) * gq;
            quad v1, v2 {};
            if constexpr (shifted)
            {
                v2 = __builtin_shufflevector(before, u, 2, 3, 4, 5);
                v1 = __builtin_shufflevector(v2, u, 1, 4, 3, 6);
                before = u;
            }
            else
            {
                v1 = load(rt + i - 1) * gq;
                if constexpr (paired)
                    v2 = load(rt + i - 2) * gq;
            }
            quad t = u + w1q * v1;
            if constexpr (paired)
                t = t + w2q * v2;
            __builtin_memcpy(at + i, &t, sizeof t);
            i += 4;
        };
        stepInFours<true>(
            i, n, four,
            [&]() __attribute__((always_inline)) {
                a[i] = inputTerms((T) r[i] * g, (T) r[i - 1] * g, (T) r[i - 2] * g);
                ++i;
            },
            [&](ptrdiff_t by) __attribute__((always_inline)) {
                rt += by;
                at += by;
            });
        if (n >= 2)
        {
            u1 = (T) r[n - 1] * g;
            u2 = (T) r[n - 2] * g;
        }
        a[n] = T(0);   // the second lane's input at the last step
        const auto step = [&](ptrdiff_t j) __attribute__((always_inline))
        {
            pair terms, y;
            __builtin_memcpy(&terms, a + j, sizeof terms);
            if constexpr (paired)
                y = polefilterGuardPair(terms + k3 * y1 + k2 * y2, floor, magnitude);
            else
                y = polefilterGuardPair(terms + k2 * y1, floor, magnitude);
            y2 = y1;
            y1 = y;
            v[j] = y[0];
        };
        // the recursion without its guard first, off the latency chain: where the guard leaves
        // every output as it is (none below the floor but a +0), its outputs and histories are
        // the guarded steps'; else the stretch again from its first step, guarded
        T s1 = y1[0], s2 = y2[0];
        const auto bare = [&](ptrdiff_t j) __attribute__((always_inline))
        {
            T y;
            if constexpr (paired)
                y = a[j] + k[3] * s1 + k[2] * s2;
            else
                y = a[j] + k[2] * s1;
            s2 = s1;
            s1 = y;
            v[j] = y;
        };
        // doubles (in place or from floats): each four's outputs read back as one vector in the
        // steps' own turn for their least magnitude (off the latency chain), so that the check's
        // pass of its own comes only where that lies under the floor
        constexpr bool folded = sizeof(T) == 8;
        typedef T wide __attribute__((vector_size(32)));
        using wideBits = decltype(wide {} < wide {});
        const wideBits magnitudes = ~(wideBits) (-wide {});
        wide least = wide {} + std::numeric_limits<T>::infinity();
        const auto fold = [&](ptrdiff_t j) __attribute__((always_inline))
        {
            wide y;
            __builtin_memcpy(&y, v + j, sizeof y);
            const wide size = (wide) ((wideBits) y & magnitudes);
            least = size < least ? size : least;
        };
        // sixteen steps a turn: the history shifts then cost no register moves, and the loop's
        // count and branch come once
        i = 0;
        stepInFours(
            i, n,
            [&]() __attribute__((always_inline)) {
                bare(i);
                bare(i + 1);
                bare(i + 2);
                bare(i + 3);
                if constexpr (folded)
                    fold(i);
                i += 4;
            },
            [&]() __attribute__((always_inline)) { bare(i++); });
        bool changes = true;
        if constexpr (folded)
        {
            if (n >= 4)
            {
                if (n % 4 != 0)
                    fold(n - 4);   // the last steps in a vector that ends with them
                bool under = false;
                for (int l = 0; l < 4; ++l)
                    under = under || least[l] < polefilterFloor<T>;
                changes = under && guardChangesAny(v, n);
            }
            else
                changes = guardChangesAny(v, n);
        }
        else
            changes = guardChangesAny(v, n);
        if (! changes)
        {
            y1 = both(s1);
            y2 = both(s2);
            continue;
        }
        i = 0;
        stepInFours(
            i, n,
            [&]() __attribute__((always_inline)) {
                step(i);
                step(i + 1);
                step(i + 2);
                step(i + 3);
                i += 4;
            },
            [&]() __attribute__((always_inline)) { step(i++); });
    }
    h[0].z1[ch] = u1;
    h[0].z2[ch] = u2;
    h[1].z1[ch] = y1[0];
    // a first-order output reads only its last value
    if constexpr (paired)
        h[1].z2[ch] = y2[0];
}

template <typename T, int S, int N>
template <int Poles, typename In, bool Bare>
inline bool polefilter_base<T, S, N>::pipedQuad(const coefficientBlock& b, nodeHistory* h, const In* in, T* x,
                                                int count, int ch, T* kept) noexcept
{
    typedef T quad __attribute__((vector_size(4 * sizeof(T))));
    using quadBits = decltype(quad {} < quad {});
    constexpr int sections = (Poles + 1) / 2 < 4 ? (Poles + 1) / 2 : 4;   // in the vector
    constexpr int tailPoles = Poles > 8 ? Poles - 8 : 0;
    // each section two samples behind the one before: its input is that section's output of
    // two steps back, so that the recursion's latency chain per step is the last output's
    // product and two sums rather than a shuffle and four sums
    constexpr int lag = 2 * (sections - 1);                  // the last section's samples behind the input's
    constexpr int last = 4 - sections;                       // the last section's lane
    constexpr bool odd = Poles % 2 != 0 && tailPoles == 0;   // the first-order section in a lane
    static_assert(sections >= 3 && tailPoles <= 2);
    const quad floor = quad {} + polefilterFloor<T>;
    const quadBits magnitude = ~(quadBits) (-quad {});
    const quad gain = quad {} + b.gain;
    // lane 3 - j holds section j: the input enters the top lane, each output moves down a lane
    // and the chain's leaves the lowest one in use, which a scalar store takes as it is. Four
    // inputs are read and scaled by the gain as one vector, so that neither the load nor the
    // product is on the recursion's chain. The idle lane's coefficients and histories are
    // zeros; it feeds no lane and is never stored.
    const auto row = [&](int j) __attribute__((always_inline))
    {
        quad r {};
        if (j < sections)
            __builtin_memcpy(&r, b.k[j], sizeof r);
        if (odd && j == sections - 1)   // the first-order section padded with zeros, as pipedPairs does
            r = __builtin_shufflevector(r, quad {}, 4, 0, 4, 2);
        return r;
    };
    quad k[2 * N] = { row(3), row(2), row(1), row(0) };
    {
        const quad t0 = __builtin_shufflevector(k[0], k[1], 0, 4, 2, 6);
        const quad t1 = __builtin_shufflevector(k[0], k[1], 1, 5, 3, 7);
        const quad t2 = __builtin_shufflevector(k[2], k[3], 0, 4, 2, 6);
        const quad t3 = __builtin_shufflevector(k[2], k[3], 1, 5, 3, 7);
        k[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
        k[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
        k[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
        k[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
    }
    // lane 3 - j from node j + from
    const auto nodes = [&](T(nodeHistory::*m)[channelSlots], int from) __attribute__((always_inline))
    {
        return quad { sections > 3 ? (h[3 + from].*m)[ch] : T(0), (h[2 + from].*m)[ch], (h[1 + from].*m)[ch],
                      (h[from].*m)[ch] };
    };
    quad z1 = nodes(&nodeHistory::z1, 0), z2 = nodes(&nodeHistory::z2, 0);
    quad o1 = nodes(&nodeHistory::z1, 1), o2 = nodes(&nodeHistory::z2, 1);
    // the chain's output from a step's vector: the last section's lane, or the tail's output
    // on the low pair, whose first lane is the last section's. A first-order tail steps the
    // whole vector, so that its guard takes the vector's constants (one register fewer); a pole
    // pair's takes more registers that way.
    using tailLanes = std::conditional_t<tailPoles == 1, typename laneQuad<T>::type, pair>;
    // Bare: the tail's steps unguarded too, checked on the run's outputs, which are theirs
    // (in the first lane; the others are the other sections' outputs through the tail, never
    // read): a pass over the outputs rather than two operations a step
    using tailSlot = heldPairSlot<tailPoles, 4, tailLanes>;
    const std::conditional_t<Bare, bareSlot<tailSlot>, tailSlot> tail(b, h, ch);
    const auto tailPair = [&](quad y) __attribute__((always_inline))
    {
        static_assert(tailPoles == 0 || last == 0);
        if constexpr (tailPoles == 1)
        {
            const quad r = runScaled(tail, tailPoles, y);
            return (pair) __builtin_shufflevector(r, r, 0, 1);
        }
        else
            return runScaled(tail, tailPoles, (pair) __builtin_shufflevector(y, y, 0, 1));
    };
    const auto output = [&](quad y) __attribute__((always_inline))
    {
        if constexpr (tailPoles > 0)
            return tailPair(y)[0];
        return y[last];
    };
    const auto section = [&](quad u) __attribute__((always_inline))
    {
        const quad y = u + k[1] * z1 + k[0] * z2 + k[3] * o1 + k[2] * o2;
        return ((quad) ((quadBits) y & magnitude) < floor) ? quad {} : y;
    };
    // the input times the gain in lane I of `in` enters the top lane
    const auto entering = [&]<int I>(quad in) __attribute__((always_inline))
    {
        return __builtin_shufflevector(o2, in, 1, 2, 3, 4 + I);
    };
    // step t: lane 3 - j steps sample t - 2j; the runs are longer than the lag (pipedRunFrom), so
    // only the first and the last lag steps have lanes before the run's first sample or past its
    // last, which keep their histories: lanes From .. To - 1 step. In the last steps (Last) a
    // lane past the run keeps only its input's histories: its outputs feed no lane that steps,
    // and the lowest lane's, which the run stores, steps throughout.
    const auto masked = [&]<int From, int To, bool Last = false>(quad u) __attribute__((always_inline))
    {
        const quad y = section(u);
        const auto pick = [](quad old, quad v) __attribute__((always_inline))
        {
            return __builtin_shufflevector(old, v, From <= 0 && 0 < To ? 4 : 0, From <= 1 && 1 < To ? 5 : 1,
                                           From <= 2 && 2 < To ? 6 : 2, From <= 3 && 3 < To ? 7 : 3);
        };
        z2 = pick(z2, z1);
        z1 = pick(z1, u);
        o2 = Last ? o1 : pick(o2, o1);
        o1 = Last ? y : pick(o1, y);
        return y;
    };
    static_assert(pipedRunFrom > lag && pipedRunFrom >= 8);
    // the first steps, t = E: lanes 3 - t / 2 .. 3, their inputs read and scaled four to a vector
    const auto first = [&]<int... E>(std::integer_sequence<int, E...>) __attribute__((always_inline))
    {
        const quad u = fourInputs(in) * gain;
        quad v {};
        if constexpr (lag > 4)
            v = fourInputs(in + 4) * gain;
        if (kept)
        {
            __builtin_memcpy(kept, &u, sizeof u);
            if constexpr (lag > 4)
                __builtin_memcpy(kept + 4, &v, sizeof v);
        }
        (masked.template operator()<3 - E / 2, 4>(E < 4 ? entering.template operator()<E % 4>(u)
                                                        : entering.template operator()<E % 4>(v)),
         ...);
    };
    first(std::make_integer_sequence<int, lag> {});
    int t = lag;
    // Bare: the least magnitude of the steady steps' section outputs (a NaN passed over)
    quad least = quad {} + std::numeric_limits<T>::infinity();
    const auto steady = [&]<int I>(quad in) __attribute__((always_inline))
    {
        const quad u = entering.template operator()<I>(in);
        quad y;
        if constexpr (Bare)
        {
            y = u + k[1] * z1 + k[0] * z2 + k[3] * o1 + k[2] * o2;
            const quad size = (quad) ((quadBits) y & magnitude);
            least = size < least ? size : least;
        }
        else
            y = section(u);
        z2 = z1;
        z1 = u;
        o2 = o1;
        o1 = y;
        return y;
    };
    // four steps from x[t]: the history shifts then cost no register moves
    const auto four = [&]() __attribute__((always_inline))
    {
        // read before the steps' stores, which reach x[t + 3 - lag]
        const quad u = fourInputs(in + t) * gain;
        if (kept)
            __builtin_memcpy(kept + t, &u, sizeof u);
        const quad y0 = steady.template operator()<0>(u), y1 = steady.template operator()<1>(u);
        const quad y2 = steady.template operator()<2>(u), y3 = steady.template operator()<3>(u);
        T* const to = x + t - lag;
        if constexpr (tailPoles > 0)
        {
            // each output stored as the whole pair, its second lane (junk) overwritten by the
            // next output's store, the fourth's reaching x[t + 4 - lag], an input read already:
            // so the compiler keeps the tail's steps in pairs, whose guard takes no zero register
            static_assert(lag >= 1);
            const pair r0 = tailPair(y0), r1 = tailPair(y1), r2 = tailPair(y2), r3 = tailPair(y3);
            __builtin_memcpy(to, &r0, sizeof r0);
            __builtin_memcpy(to + 1, &r1, sizeof r1);
            __builtin_memcpy(to + 2, &r2, sizeof r2);
            __builtin_memcpy(to + 3, &r3, sizeof r3);
        }
        else
        {
            // two outputs a store, from the vectors' low halves (the compiler's own merging of
            // them, or a shuffle of the whole vectors, costs a shuffle more)
            static_assert(last < 2);
            const auto low = [](quad y) { return (pair) __builtin_shufflevector(y, y, 0, 1); };
            const pair p01 = __builtin_shufflevector(low(y0), low(y1), last, 2 + last);
            const pair p23 = __builtin_shufflevector(low(y2), low(y3), last, 2 + last);
            __builtin_memcpy(to, &p01, sizeof p01);
            __builtin_memcpy(to + 2, &p23, sizeof p23);
        }
        t += 4;
    };
    // four fours a turn: the steps' count outweighs the turn's by far, so the turn's count and
    // branch tell
    stepInFours(
        t, count, four, [&]() __attribute__((always_inline)) {
            const T u = (T) in[t] * b.gain;
            if (kept)
                kept[t] = u;
            x[t - lag] = output(steady.template operator()<0>(quad { u }));
            ++t;
        });
    // the last steps, E past the run: lanes last .. 3 - (E + 2) / 2
    const auto end = [&]<int... E>(std::integer_sequence<int, E...>) __attribute__((always_inline))
    {
        const quad none {};   // the top lane keeps its history
        ((x[count + E - lag] =
              output(masked.template operator()<last, 4 - (E + 2) / 2, true>(entering.template operator()<0>(none)))),
         ...);
    };
    end(std::make_integer_sequence<int, lag> {});
    if constexpr (Bare)
    {
        bool under = false;   // the idle lane's zeros aside
        for (int j = 0; j < sections; ++j)
            under = under || least[3 - j] < polefilterFloor<T>;
        if constexpr (tailPoles > 0)
            under = under || guardChangesAny(x, count);
        if (under)
            return false;
    }
    for (int j = 0; j < sections; ++j)
    {
        h[j].z1[ch] = z1[3 - j];
        h[j].z2[ch] = z2[3 - j];
    }
    if constexpr (tailPoles > 0)
        tail.store(h, ch);
    else
    {
        h[sections].z1[ch] = o1[last];
        // a first-order output reads only its last value
        if constexpr (! odd)
            h[sections].z2[ch] = o2[last];
    }
    return true;
}

template <typename T, int S, int N>
template <int Sections>
void polefilter_base<T, S, N>::quadChains(polefilter_base* const* f, const T* const* in, T* const* out, int count,
                                          int ch) noexcept
{
    typedef T quad __attribute__((vector_size(4 * sizeof(T))));
    using quadBits = decltype(quad {} < quad {});
    const quad floor = quad {} + polefilterFloor<T>;
    const quadBits magnitude = ~(quadBits) (-quad {});
    // lane j: filter j's gain, coefficients and node histories
    quad gain, k[Sections][2 * N], z1[Sections + 1], z2[Sections + 1];
    bool odd[4];
    // the padded terms' histories, zero in a first-order lane, so that its zero weights never
    // meet an infinity (0 x inf would be a NaN where its own step keeps the infinity)
    quadBits paired;
    for (int j = 0; j < 4; ++j)
    {
        const coefficientBlock& b = f[j]->blocks[activeBlock];
        const nodeHistory* h = f[j]->activeHistory;
        odd[j] = f[j]->steadyPoles % 2 != 0;
        paired[j] = odd[j] ? 0 : -1;
        gain[j] = b.gain;
        for (int s = 0; s < Sections; ++s)
            for (int i = 0; i < 2 * N; ++i)
                k[s][i][j] = b.k[s][i];
        if (odd[j])
        {
            // the first-order section as a pair's step: its two terms where the pair's first and
            // third are, zero for the others (the output's guard makes a zero's sign the same)
            const T* fo = b.k[Sections - 1];
            k[Sections - 1][1][j] = fo[0];
            k[Sections - 1][0][j] = T(0);
            k[Sections - 1][3][j] = fo[2];
            k[Sections - 1][2][j] = T(0);
        }
        for (int n = 0; n <= Sections; ++n)
        {
            z1[n][j] = h[n].z1[ch];
            // a first-order output keeps no second value: its zero weight meets a zero
            z2[n][j] = odd[j] && n == Sections ? T(0) : h[n].z2[ch];
        }
    }
    auto step = [&](quad x) __attribute__((always_inline))
    {
        quad u = x * gain;
#pragma GCC unroll 4
        for (int s = 0; s < Sections; ++s)
        {
            quad i1 = z2[s], o1 = z2[s + 1];
            if (s == Sections - 1)
            {
                i1 = (quad) ((quadBits) i1 & paired);
                o1 = (quad) ((quadBits) o1 & paired);
            }
            quad y = polefilterPairSum(k[s], u, z1[s], i1, z1[s + 1], o1);
            y = ((quad) ((quadBits) y & magnitude) < floor) ? quad {} : y;
            z2[s] = z1[s];
            z1[s] = u;
            u = y;
        }
        z2[Sections] = z1[Sections];
        z1[Sections] = u;
        return u;
    };
    const T *const in0 = in[0], *const in1 = in[1], *const in2 = in[2], *const in3 = in[3];
    T *const out0 = out[0], *const out1 = out[1], *const out2 = out[2], *const out3 = out[3];
    // four rows (a filter's four samples each) to four columns (a sample's four filters each),
    // and back
    auto transpose = [](quad & r0, quad & r1, quad & r2, quad & r3) __attribute__((always_inline))
    {
        const quad t0 = __builtin_shufflevector(r0, r1, 0, 4, 2, 6);
        const quad t1 = __builtin_shufflevector(r0, r1, 1, 5, 3, 7);
        const quad t2 = __builtin_shufflevector(r2, r3, 0, 4, 2, 6);
        const quad t3 = __builtin_shufflevector(r2, r3, 1, 5, 3, 7);
        r0 = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
        r1 = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
        r2 = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
        r3 = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
    };
    auto load = [](const T* p) __attribute__((always_inline))
    {
        quad v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    };
    auto store = [](T * p, quad v) __attribute__((always_inline))
    {
        __builtin_memcpy(p, &v, sizeof v);
    };
    int i = 0;
    // four samples a turn, read and written four to a vector (every read before the writes)
    for (; i + 4 <= count; i += 4)
    {
        quad r0 = load(in0 + i), r1 = load(in1 + i), r2 = load(in2 + i), r3 = load(in3 + i);
        transpose(r0, r1, r2, r3);
        r0 = step(r0);
        r1 = step(r1);
        r2 = step(r2);
        r3 = step(r3);
        transpose(r0, r1, r2, r3);
        store(out0 + i, r0);
        store(out1 + i, r1);
        store(out2 + i, r2);
        store(out3 + i, r3);
    }
    for (; i < count; ++i)
    {
        const quad u = step(quad { in0[i], in1[i], in2[i], in3[i] });
        out0[i] = u[0];
        out1[i] = u[1];
        out2[i] = u[2];
        out3[i] = u[3];
    }
    for (int j = 0; j < 4; ++j)
    {
        nodeHistory* h = f[j]->activeHistory;
        for (int n = 0; n <= Sections; ++n)
        {
            h[n].z1[ch] = z1[n][j];
            if (! odd[j] || n < Sections)
                h[n].z2[ch] = z2[n][j];
        }
    }
}

template <typename T, int S, int N>
bool polefilter_base<T, S, N>::processQuadRun(polefilter_base* const* f, const T* const* in, T* const* out, int count,
                                              int ch) noexcept
{
    if (! dspHasAvx || count <= 0)
        return false;
    // steady and holding nothing, one to eight poles
    auto sectionsOf = [](const polefilter_base& g) {
        return g.steadyPoles >= 1 && g.steadyPoles <= 8 ? (g.steadyPoles + 1) / 2 : 0;
    };
    const int sections = sectionsOf(*f[0]);
    for (int j = 1; j < 4; ++j)
        if (sectionsOf(*f[j]) != sections)
            return false;
    switch (sections)
    {
        case 1: quadChains<1>(f, in, out, count, ch); return true;
        case 2: quadChains<2>(f, in, out, count, ch); return true;
        case 3: quadChains<3>(f, in, out, count, ch); return true;
        case 4: quadChains<4>(f, in, out, count, ch); return true;
        default: return false;
    }
}

template <typename T, int S, int N>
void polefilter_base<T, S, N>::processRun(T* x, int count, int ch) noexcept
{
    // a steady chain of up to unrolledPoles poles (none: the gain alone) over a run the AVX
    // forms take: straight to the form, without the general case's frame
    static constexpr auto avxRuns = []<int... P>(std::integer_sequence<int, P...>)
    {
        return std::array<pipedRun, sizeof...(P) + 1> { &runOutOfLineAvx<&scaledRun>, avxRun<P + 1>()... };
    }
    (std::make_integer_sequence<int, unrolledPoles> {});
    if ((unsigned) steadyPoles <= (unsigned) unrolledPoles && count >= pipedRunFrom && dspHasAvx) [[likely]]
        return avxRuns[steadyPoles](blocks[activeBlock], activeHistory, x, count, ch);
    processRunSteps(x, count, ch);
}

template <typename T, int S, int N>
void polefilter_base<T, S, N>::processRun(const float* in, T* x, int count, int ch) noexcept
{
    static constexpr auto avxRuns = []<int... P>(std::integer_sequence<int, P...>)
    {
        return std::array<floatRun, sizeof...(P)> { avxFloatRun<P>()... };
    }
    (std::make_integer_sequence<int, unrolledPoles + 1> {});
    static constexpr auto avx2Runs = []<int... P>(std::integer_sequence<int, P...>)
    {
        return std::array<floatRun, sizeof...(P)> { avx2FloatRun<P>()... };
    }
    (std::make_integer_sequence<int, unrolledPoles + 1> {});
    if ((unsigned) steadyPoles <= (unsigned) unrolledPoles && count >= pipedRunFrom && dspHasAvx) [[likely]]
        return (dspHasAvx2 ? avx2Runs : avxRuns)[steadyPoles](*this, in, x, count, ch);
    processRunWidened(in, x, count, ch);
}

template <typename T, int S, int N>
void polefilter_base<T, S, N>::processRunSteps(T* x, int count, int ch) noexcept
{
    int i = 0;
    for (; i < count && (unsigned) steadyPoles > maxPoles; ++i)
        x[i] = processInTransition(x[i], ch);
    if (i == count)
        return;
    const coefficientBlock& b = blocks[activeBlock];
    T* const rest = x + i;
    const int n = count - i;
    if (steadyPoles == 0)
    {
        for (int j = 0; j < n; ++j)
            rest[j] = rest[j] * b.gain;
        return;
    }
    if (runHeldOf(std::make_integer_sequence<int, unrolledPoles> {}, steadyPoles, b, activeHistory, rest, n, ch))
        return;
    // longer chains than registers hold: the per-call step
    for (int j = 0; j < n; ++j)
        rest[j] = runBlock(b, activeHistory, rest[j], ch);
}

template <typename T, int S, int N>
inline void polefilter_base<T, S, N>::rampStep() noexcept
{
    coefficientBlock& a = blocks[activeBlock];
    coefficientBlock& pos = blocks[rampPositionBlock];
    const coefficientBlock& inc = blocks[rampIncrementBlock];
    for (int s = 0; s < a.numSections; ++s)
        for (int i = 0; i < 2 * N; ++i)
        {
            pos.k[s][i] += inc.k[s][i];
            a.k[s][i] = pos.k[s][i];
        }
    pos.gain += inc.gain;
    a.gain = pos.gain;
    if (--counter <= 0)
    {
        counter = 0;
        rampFlag = false;
        a = blocks[targetBlock];
        endTransition();
    }
}

template <typename T, int S, int N>
T polefilter_base<T, S, N>::processInTransition(T x, int ch) noexcept
{
    history();
    const T y = runSteady(blocks[activeBlock], activeHistory, x, ch);
    if (counter == 0)
        return y;
    if (rampFlag)
    {
        if (ch == 0 || ! rampOnFirstSlotOnly)
            rampStep();
        return y;
    }

    const T yNew = runSteady(blocks[incomingBlock], incomingHistory, x, ch);
    if (ch == 0)
    {
        const int before = counter;
        counter -= 1;
        crossfadePosition += crossfadeIncrement;
        if (before <= 1)
        {
            crossfadePosition = 1.0;
            crossfadeIncrement = 0.0;
            counter = 0;
            blocks[activeBlock] = blocks[incomingBlock];
            for (int j = 0; j < maxNodes; ++j)
                activeHistory[j] = incomingHistory[j];
            endTransition();
        }
    }
    const T w = crossfadeWeight();
    return w * y + (T(1) - w) * yNew;
}

template <typename T, int S, int N>
inline T polefilter_base<T, S, N>::crossfadeWeight() const noexcept
{
    const double p = std::min(1.0, std::max(0.0, crossfadePosition));
    return static_cast<T>((std::cos(std::numbers::pi * p) + 1.0) / 2.0);
}

template <typename T, int S, int N>
inline T polefilter_base<T, S, N>::directGain() const noexcept
{
    const auto gainOf = [](const coefficientBlock& b) {
        return b.numPoles < 0 || b.numPoles > maxPoles ? T(0) : b.gain;
    };
    if (counter == 0 || rampFlag)
        return gainOf(blocks[activeBlock]);
    const T w = crossfadeWeight();
    return w * gainOf(blocks[activeBlock]) + (T(1) - w) * gainOf(blocks[incomingBlock]);
}

template <typename T, int S, int N>
T polefilter_base<T, S, N>::reviseInTransition(T dx, int ch) noexcept
{
    history();
    if (counter == 0 || rampFlag)
        return reviseBlock(blocks[activeBlock], activeHistory, dx, ch);
    const T w = crossfadeWeight();
    const T active = reviseBlock(blocks[activeBlock], activeHistory, dx, ch);
    return w * active + (T(1) - w) * reviseBlock(blocks[incomingBlock], incomingHistory, dx, ch);
}

template <typename T, int S, int N>
inline T polefilter_base<T, S, N>::processBlend(T x, int ch, polefilter_base& other, T t) noexcept
{
    history();
    const coefficientBlock& a = blocks[activeBlock];
    // Coefficients mix by (1 - t, t); the mixed gain scales the first input only,
    // so the blend of two equal filters is that filter at any gain.
    const blendSlot l { { { a, activeHistory, ch } }, other.blocks[activeBlock], T(1) - t, t };
    T y = T(0);
    if (a.numPoles == 0)
        y = x * l.gain();
    else if (a.numPoles > 0 && a.numPoles <= maxPoles)
        y = runChain(l, a.numPoles, x);
    if (counter > 0 && rampFlag && (ch == 0 || ! rampOnFirstSlotOnly))
        rampStep();
    return y;
}

template <typename T, int S, int N>
inline T polefilter_base<T, S, N>::processSample(T x, int ch) noexcept
{
    history();
    const T y = runSteady(blocks[activeBlock], activeHistory, x, ch);
    if (counter != 0 && rampFlag)
        rampStep();
    return static_cast<T>(static_cast<double>(y) * outputGain);
}

// The block step compiles once, in polefilter.cpp: the kernels call it, none inlines it.
extern template void polefilter_base<double, 24, 2>::processRun(double*, int, int) noexcept;
extern template void polefilter_base<float, 24, 2>::processRun(float*, int, int) noexcept;
extern template void polefilter_base<double, 24, 2>::processRun(const float*, double*, int, int) noexcept;
extern template void polefilter_base<float, 24, 2>::processRun(const float*, float*, int, int) noexcept;
