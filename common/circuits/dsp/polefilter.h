#pragma once
#include "common/circuits/dsp/denormal.h"
#include "common/circuits/dsp/mathkernel.h"
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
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
    polefilter_base(const polefilter_base&) = default;
    polefilter_base& operator=(const polefilter_base&) = default;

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
        if (counter == 0) [[likely]]
            return runSteady(blocks[activeBlock], activeHistory, x, ch);
        return processInTransition(x, ch);
    }
    T processBlend(T x, int ch, polefilter_base& other, T t) noexcept;

    // Channel slots ch and ch + 1 (same coefficients) in one step, the same operations per
    // slot as two process calls; a ramp or crossfade under way makes the two calls in turn.
    __attribute__((always_inline)) void processPair(T& x0, T& x1, int ch) noexcept
    {
        if (counter == 0) [[likely]]
        {
            runSteadyPair(blocks[activeBlock], activeHistory, x0, x1, ch);
            return;
        }
        x0 = processInTransition(x0, ch);
        x1 = processInTransition(x1, ch + 1);
    }

    // This filter on x and `other` on y, both on slot ch: when both are steady with the same
    // pole count, one lane each of the same steps (the same operations per filter as two
    // process calls), else the two process calls.
    __attribute__((always_inline)) static bool steadyTwins(const polefilter_base& a, const polefilter_base& b) noexcept
    {
        return (a.counter | b.counter) == 0 && a.blocks[activeBlock].numPoles == b.blocks[activeBlock].numPoles;
    }
    __attribute__((always_inline)) void runTwinSteady(polefilter_base& other, T& x, T& y, int ch) noexcept
    {
        runTwins(blocks[activeBlock], other.blocks[activeBlock], activeHistory, other.activeHistory, x, y, ch);
    }

    // For a feedback loop solved after the step: the gain from this step's input to its
    // output, and the step revised as if its input had been dx larger (returns the output's
    // change). Exact for the sections, which pass their input at 1.
    T directGain() const noexcept;
    __attribute__((always_inline)) T reviseLastInput(T dx, int ch) noexcept
    {
        if (counter == 0 || rampFlag) [[likely]]
            return reviseBlock(blocks[activeBlock], activeHistory, dx, ch);
        return reviseInTransition(dx, ch);
    }
    // Both slots ch and ch + 1 revised, by dx0 and dx1; the outputs' changes come back in them.
    __attribute__((always_inline)) void reviseLastInputPair(T& dx0, T& dx1, int ch) noexcept
    {
        if (counter == 0 || rampFlag) [[likely]]
        {
            reviseBlockPair(blocks[activeBlock], activeHistory, dx0, dx1, ch);
            return;
        }
        dx0 = reviseInTransition(dx0, ch);
        dx1 = reviseInTransition(dx1, ch + 1);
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
        clearHistory(activeHistory);
        clearHistory(incomingHistory);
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

    // A node's last two values per channel (the channels side by side).
    struct nodeHistory
    {
        T z1[channelSlots];   // one sample back
        T z2[channelSlots];   // two samples back
    };
    nodeHistory activeHistory[maxNodes];
    nodeHistory incomingHistory[maxNodes];

    std::vector<double> referenceMagnitudes;
    std::vector<pzComplex> referencePhasors;
    std::vector<double> referenceFrequencies;

    double crossfadePosition = 0.0;
    double crossfadeIncrement = 0.0;

private:
    // One section of the cascade on channel ch, from its input node h[0] to its output node
    // h[1]: a pole pair, or the odd pole's first order. Each shifts its input node; the
    // chain's output node is shifted by closeChain.
    __attribute__((always_inline)) static T secondOrderStep(const T* k, nodeHistory* h, int ch, T u) noexcept;
    __attribute__((always_inline)) static T firstOrderStep(const T* k, nodeHistory* h, int ch, T u) noexcept;
    __attribute__((always_inline)) static void closeChain(nodeHistory& last, bool odd, int ch, T y) noexcept;
    // The same three on the slots ch and ch + 1 at once.
    using pair = typename lanePair<T>::type;
    __attribute__((always_inline)) static pair secondOrderStep(const T* k, nodeHistory* h, int ch, pair u) noexcept;
    __attribute__((always_inline)) static pair firstOrderStep(const T* k, nodeHistory* h, int ch, pair u) noexcept;
    __attribute__((always_inline)) static void closeChain(nodeHistory& last, bool odd, int ch, pair y) noexcept;
    // Chains of up to eight poles at the caller (where the channel is often a constant), the
    // longer ones out of line in runBlock.
    __attribute__((always_inline)) static T runSteady(const coefficientBlock& b, nodeHistory* h, T x, int ch) noexcept;
    __attribute__((noinline)) static T runBlock(const coefficientBlock& b, nodeHistory* h, T x, int ch) noexcept;
    // One slot (V = T) or two (V = pair).
    template <int Poles, typename V>
    __attribute__((always_inline)) static V runFixed(const coefficientBlock& b, nodeHistory* h, V x, int ch) noexcept;
    __attribute__((always_inline)) static void runSteadyPair(const coefficientBlock& b, nodeHistory* h, T& x0, T& x1,
                                                             int ch) noexcept;
    // Two filters' chains of the same length, one per lane (two coefficient blocks, two histories).
    template <int Poles>
    __attribute__((always_inline)) static pair runTwinFixed(const coefficientBlock& b0, const coefficientBlock& b1,
                                                            nodeHistory* h0, nodeHistory* h1, pair x, int ch) noexcept;
    __attribute__((always_inline)) static void runTwins(const coefficientBlock& b0, const coefficientBlock& b1,
                                                        nodeHistory* h0, nodeHistory* h1, T& x, T& y, int ch) noexcept;
    __attribute__((noinline)) T processInTransition(T x, int ch) noexcept;
    __attribute__((noinline)) T reviseInTransition(T dx, int ch) noexcept;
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
    __attribute__((always_inline)) static T reviseBlock(const coefficientBlock& b, nodeHistory* h, T dx,
                                                        int ch) noexcept
    {
        if (b.numPoles < 0 || b.numPoles > maxPoles)
            return T(0);
        const T du = b.gain * dx;
        reviseChain(b.numPoles, h, ch, du);
        return du;
    }
    __attribute__((always_inline)) static void reviseBlockPair(const coefficientBlock& b, nodeHistory* h, T& dx0,
                                                               T& dx1, int ch) noexcept
    {
        if (b.numPoles < 0 || b.numPoles > maxPoles)
        {
            dx0 = dx1 = T(0);
            return;
        }
        const pair du = pair { dx0, dx1 } * b.gain;
        reviseChain(b.numPoles, h, ch, du);
        dx0 = du[0];
        dx1 = du[1];
    }
    void rampStep() noexcept;
    T crossfadeWeight() const noexcept;
    static void clearHistory(nodeHistory* h) noexcept;
};

template <typename T, int S>
class polefilter : public polefilter_base<T, S, 2>
{
};

// Denormal guard of a section output. Only tiny values are flushed: rounding every output
// onto the last bit of 0.1, as (y + 0.1) - 0.1 does, let a low pole pair fed back with its
// own output hold a level in silence. In float the floor lies far below the circuits' usual
// one: a sharp low pair keeps a limit cycle of about 600 times the floor alive for seconds.
template <typename T>
inline T polefilterGuard(T y) noexcept
{
    return denormalGuard(y, std::is_same_v<T, float> ? T(1.0e-20) : denormalFloor<T>);
}

// The same guard on both lanes of a slot pair.
template <typename T, typename V>
inline V polefilterGuardPair(V y) noexcept
{
    const T tiny = std::is_same_v<T, float> ? T(1.0e-20) : denormalFloor<T>;
    // |y| by clearing the sign bits: one compare, and a NaN stays
    using bits = decltype(y < y);
    const bits magnitude = (bits) y & ~(bits) (-V {});
    return ((V) magnitude < tiny) ? V {} : y;
}

// The per-sample paths live here so the kernels inline them.
template <typename T, int S, int N>
inline T polefilter_base<T, S, N>::secondOrderStep(const T* k, nodeHistory* h, int ch, T u) noexcept
{
    nodeHistory& in = h[0];
    const nodeHistory& out = h[1];
    const T y = polefilterGuard(u + k[1] * in.z1[ch] + k[0] * in.z2[ch] + k[3] * out.z1[ch] + k[2] * out.z2[ch]);
    in.z2[ch] = in.z1[ch];
    in.z1[ch] = u;
    return y;
}

template <typename T, int S, int N>
inline T polefilter_base<T, S, N>::firstOrderStep(const T* k, nodeHistory* h, int ch, T u) noexcept
{
    nodeHistory& in = h[0];
    const T y = polefilterGuard(u + k[0] * in.z1[ch] + k[2] * h[1].z1[ch]);
    // the node before a first-order section is also the pole pair's output ahead of it
    in.z2[ch] = in.z1[ch];
    in.z1[ch] = u;
    return y;
}

template <typename T, int S, int N>
inline void polefilter_base<T, S, N>::closeChain(nodeHistory& last, bool odd, int ch, T y) noexcept
{
    // a first-order output reads only its last value
    if (! odd)
        last.z2[ch] = last.z1[ch];
    last.z1[ch] = y;
}

template <typename T, int S, int N>
inline typename polefilter_base<T, S, N>::pair polefilter_base<T, S, N>::secondOrderStep(const T* k, nodeHistory* h,
                                                                                         int ch, pair u) noexcept
{
    nodeHistory& in = h[0];
    const nodeHistory& out = h[1];
    pair inZ1, inZ2, outZ1, outZ2;
    __builtin_memcpy(&inZ1, &in.z1[ch], sizeof(pair));
    __builtin_memcpy(&inZ2, &in.z2[ch], sizeof(pair));
    __builtin_memcpy(&outZ1, &out.z1[ch], sizeof(pair));
    __builtin_memcpy(&outZ2, &out.z2[ch], sizeof(pair));
    const pair y = polefilterGuardPair<T>(u + k[1] * inZ1 + k[0] * inZ2 + k[3] * outZ1 + k[2] * outZ2);
    __builtin_memcpy(&in.z2[ch], &inZ1, sizeof(pair));
    __builtin_memcpy(&in.z1[ch], &u, sizeof(pair));
    return y;
}

template <typename T, int S, int N>
inline typename polefilter_base<T, S, N>::pair polefilter_base<T, S, N>::firstOrderStep(const T* k, nodeHistory* h,
                                                                                        int ch, pair u) noexcept
{
    nodeHistory& in = h[0];
    pair inZ1, outZ1;
    __builtin_memcpy(&inZ1, &in.z1[ch], sizeof(pair));
    __builtin_memcpy(&outZ1, &h[1].z1[ch], sizeof(pair));
    const pair y = polefilterGuardPair<T>(u + k[0] * inZ1 + k[2] * outZ1);
    __builtin_memcpy(&in.z2[ch], &inZ1, sizeof(pair));
    __builtin_memcpy(&in.z1[ch], &u, sizeof(pair));
    return y;
}

template <typename T, int S, int N>
inline void polefilter_base<T, S, N>::closeChain(nodeHistory& last, bool odd, int ch, pair y) noexcept
{
    if (! odd)
        __builtin_memcpy(&last.z2[ch], &last.z1[ch], sizeof(pair));
    __builtin_memcpy(&last.z1[ch], &y, sizeof(pair));
}

template <typename T, int S, int N>
inline void polefilter_base<T, S, N>::runSteadyPair(const coefficientBlock& b, nodeHistory* h, T& x0, T& x1,
                                                    int ch) noexcept
{
    const pair x { x0, x1 };
    pair y;
    switch (b.numPoles)
    {
        case 0: y = x * b.gain; break;
        case 1: y = runFixed<1>(b, h, x, ch); break;
        case 2: y = runFixed<2>(b, h, x, ch); break;
        case 3: y = runFixed<3>(b, h, x, ch); break;
        case 4: y = runFixed<4>(b, h, x, ch); break;
        case 5: y = runFixed<5>(b, h, x, ch); break;
        case 6: y = runFixed<6>(b, h, x, ch); break;
        case 7: y = runFixed<7>(b, h, x, ch); break;
        case 8: y = runFixed<8>(b, h, x, ch); break;
        default:
            x0 = runBlock(b, h, x0, ch);
            x1 = runBlock(b, h, x1, ch + 1);
            return;
    }
    x0 = y[0];
    x1 = y[1];
}

template <typename T, int S, int N>
template <int Poles, typename V>
inline V polefilter_base<T, S, N>::runFixed(const coefficientBlock& b, nodeHistory* h, V x, int ch) noexcept
{
    V u = x * b.gain;
#pragma GCC unroll 8
    for (int s = 0; s < Poles / 2; ++s)
        u = secondOrderStep(b.k[s], h + s, ch, u);
    if constexpr (Poles % 2 != 0)
        u = firstOrderStep(b.k[Poles / 2], h + Poles / 2, ch, u);
    closeChain(h[(Poles + 1) / 2], Poles % 2 != 0, ch, u);
    return u;
}

template <typename T, int S, int N>
template <int Poles>
inline typename polefilter_base<T, S, N>::pair
polefilter_base<T, S, N>::runTwinFixed(const coefficientBlock& b0, const coefficientBlock& b1, nodeHistory* h0,
                                       nodeHistory* h1, pair x, int ch) noexcept
{
    pair u = x * pair { b0.gain, b1.gain };
#pragma GCC unroll 8
    for (int s = 0; s < Poles / 2; ++s)
    {
        const T* k0 = b0.k[s];
        const T* k1 = b1.k[s];
        const pair inZ1 { h0[s].z1[ch], h1[s].z1[ch] }, inZ2 { h0[s].z2[ch], h1[s].z2[ch] };
        const pair outZ1 { h0[s + 1].z1[ch], h1[s + 1].z1[ch] }, outZ2 { h0[s + 1].z2[ch], h1[s + 1].z2[ch] };
        const pair y = polefilterGuardPair<T>(u + pair { k0[1], k1[1] } * inZ1 + pair { k0[0], k1[0] } * inZ2
                                              + pair { k0[3], k1[3] } * outZ1 + pair { k0[2], k1[2] } * outZ2);
        h0[s].z2[ch] = inZ1[0];
        h1[s].z2[ch] = inZ1[1];
        h0[s].z1[ch] = u[0];
        h1[s].z1[ch] = u[1];
        u = y;
    }
    constexpr int last = Poles / 2;
    if constexpr (Poles % 2 != 0)
    {
        const T* k0 = b0.k[last];
        const T* k1 = b1.k[last];
        const pair inZ1 { h0[last].z1[ch], h1[last].z1[ch] };
        const pair outZ1 { h0[last + 1].z1[ch], h1[last + 1].z1[ch] };
        const pair y = polefilterGuardPair<T>(u + pair { k0[0], k1[0] } * inZ1 + pair { k0[2], k1[2] } * outZ1);
        h0[last].z2[ch] = inZ1[0];
        h1[last].z2[ch] = inZ1[1];
        h0[last].z1[ch] = u[0];
        h1[last].z1[ch] = u[1];
        u = y;
    }
    constexpr int end = (Poles + 1) / 2;
    if constexpr (Poles % 2 == 0)
    {
        h0[end].z2[ch] = h0[end].z1[ch];
        h1[end].z2[ch] = h1[end].z1[ch];
    }
    h0[end].z1[ch] = u[0];
    h1[end].z1[ch] = u[1];
    return u;
}

template <typename T, int S, int N>
inline void polefilter_base<T, S, N>::runTwins(const coefficientBlock& b0, const coefficientBlock& b1, nodeHistory* h0,
                                               nodeHistory* h1, T& x, T& y, int ch) noexcept
{
    const pair v { x, y };
    pair r;
    switch (b0.numPoles)
    {
        case 0: r = v * pair { b0.gain, b1.gain }; break;
        case 1: r = runTwinFixed<1>(b0, b1, h0, h1, v, ch); break;
        case 2: r = runTwinFixed<2>(b0, b1, h0, h1, v, ch); break;
        case 3: r = runTwinFixed<3>(b0, b1, h0, h1, v, ch); break;
        case 4: r = runTwinFixed<4>(b0, b1, h0, h1, v, ch); break;
        case 5: r = runTwinFixed<5>(b0, b1, h0, h1, v, ch); break;
        case 6: r = runTwinFixed<6>(b0, b1, h0, h1, v, ch); break;
        case 7: r = runTwinFixed<7>(b0, b1, h0, h1, v, ch); break;
        case 8: r = runTwinFixed<8>(b0, b1, h0, h1, v, ch); break;
        default:
            x = runBlock(b0, h0, x, ch);
            y = runBlock(b1, h1, y, ch);
            return;
    }
    x = r[0];
    y = r[1];
}

template <typename T, int S, int N>
inline T polefilter_base<T, S, N>::runSteady(const coefficientBlock& b, nodeHistory* h, T x, int ch) noexcept
{
    switch (b.numPoles)
    {
        case 0: return b.gain * x;
        case 1: return runFixed<1>(b, h, x, ch);
        case 2: return runFixed<2>(b, h, x, ch);
        case 3: return runFixed<3>(b, h, x, ch);
        case 4: return runFixed<4>(b, h, x, ch);
        case 5: return runFixed<5>(b, h, x, ch);
        case 6: return runFixed<6>(b, h, x, ch);
        case 7: return runFixed<7>(b, h, x, ch);
        case 8: return runFixed<8>(b, h, x, ch);
        default: return runBlock(b, h, x, ch);
    }
}

template <typename T, int S, int N>
T polefilter_base<T, S, N>::runBlock(const coefficientBlock& b, nodeHistory* h, T x, int ch) noexcept
{
    switch (b.numPoles)
    {
        case 9: return runFixed<9>(b, h, x, ch);
        case 10: return runFixed<10>(b, h, x, ch);
        case 11: return runFixed<11>(b, h, x, ch);
        case 12: return runFixed<12>(b, h, x, ch);
        default: break;
    }
    if (b.numPoles > maxPoles || b.numPoles < 0)
        return T(0);

    // Structures beyond the fixed chains: the same sections in a loop.
    T u = b.gain * x;
    const int pairs = b.numPoles / 2;
    for (int s = 0; s < pairs; ++s)
        u = secondOrderStep(b.k[s], h + s, ch, u);
    const bool odd = b.numPoles % 2 != 0;
    if (odd)
        u = firstOrderStep(b.k[pairs], h + pairs, ch, u);
    closeChain(h[pairs + (odd ? 1 : 0)], odd, ch, u);
    return u;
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
    }
}

template <typename T, int S, int N>
inline T polefilter_base<T, S, N>::processInTransition(T x, int ch) noexcept
{
    const T y = runSteady(blocks[activeBlock], activeHistory, x, ch);
    if (counter == 0)
        return y;
    if (rampFlag)
    {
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
inline T polefilter_base<T, S, N>::reviseInTransition(T dx, int ch) noexcept
{
    const T w = crossfadeWeight();
    const T active = reviseBlock(blocks[activeBlock], activeHistory, dx, ch);
    return w * active + (T(1) - w) * reviseBlock(blocks[incomingBlock], incomingHistory, dx, ch);
}

template <typename T, int S, int N>
inline T polefilter_base<T, S, N>::processBlend(T x, int ch, polefilter_base& other, T t) noexcept
{
    const coefficientBlock& a = blocks[activeBlock];
    const coefficientBlock& b = other.blocks[activeBlock];
    // Coefficients mix by (1 - t, t); the mixed gain scales the first input only,
    // so the blend of two equal filters is that filter at any gain.
    const T wa = T(1) - t, wb = t;
    T u = (wa * a.gain + wb * b.gain) * x;
    T y = u;
    if (a.numPoles > 0 && a.numPoles <= maxPoles)
    {
        const int pairs = a.numPoles / 2;
        for (int s = 0; s < pairs; ++s)
        {
            const T* ka = a.k[s];
            const T* kb = b.k[s];
            nodeHistory& in = activeHistory[s];
            const nodeHistory& out = activeHistory[s + 1];
            y = polefilterGuard(u + (wa * ka[1] + wb * kb[1]) * in.z1[ch] + (wa * ka[0] + wb * kb[0]) * in.z2[ch]
                                + (wa * ka[3] + wb * kb[3]) * out.z1[ch] + (wa * ka[2] + wb * kb[2]) * out.z2[ch]);
            in.z2[ch] = in.z1[ch];
            in.z1[ch] = u;
            u = y;
        }
        const bool odd = a.numPoles % 2 != 0;
        if (odd)
        {
            const T* ka = a.k[pairs];
            const T* kb = b.k[pairs];
            nodeHistory& in = activeHistory[pairs];
            y = polefilterGuard(u + (wa * ka[0] + wb * kb[0]) * in.z1[ch]
                                + (wa * ka[2] + wb * kb[2]) * activeHistory[pairs + 1].z1[ch]);
            in.z2[ch] = in.z1[ch];
            in.z1[ch] = u;
        }
        closeChain(activeHistory[pairs + (odd ? 1 : 0)], odd, ch, y);
    }
    else if (a.numPoles != 0)
    {
        y = T(0);
    }
    if (counter > 0 && rampFlag)
        rampStep();
    return y;
}

template <typename T, int S, int N>
inline T polefilter_base<T, S, N>::processSample(T x, int ch) noexcept
{
    const T y = runSteady(blocks[activeBlock], activeHistory, x, ch);
    if (counter != 0 && rampFlag)
        rampStep();
    return static_cast<T>(static_cast<double>(y) * outputGain);
}
