#pragma once
#include "common/circuits/dsp/mathkernel.h"
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <utility>
#include <vector>

using pzComplex = std::complex<double>;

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
// y = x + k0 x1 + k2 y1); the block gain scales the first section's input.
//
// Load and commit under the owner's lock; process on the audio thread.
template <typename T, int S, int N>
class polefilter_base : public mathkernel
{
    static_assert(N == 2, "second-order sections");

public:
    static constexpr int maxSections = S;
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

    struct sectionHistory
    {
        T in[channelSlots][N + 1];
        T out[channelSlots][N + 1];
    };
    sectionHistory activeHistory[S];
    sectionHistory incomingHistory[S];

    std::vector<double> referenceMagnitudes;
    std::vector<pzComplex> referencePhasors;
    std::vector<double> referenceFrequencies;

    double crossfadePosition = 0.0;
    double crossfadeIncrement = 0.0;

private:
    // One section of the cascade on channel ch: a pole pair, or the odd pole's first order.
    __attribute__((always_inline)) static T secondOrderStep(const T* k, sectionHistory& h, int ch, T u) noexcept;
    __attribute__((always_inline)) static T firstOrderStep(const T* k, sectionHistory& h, int ch, T u) noexcept;
    // Chains of up to four poles at the caller (where the channel is often a constant), the
    // longer ones out of line in runBlock.
    __attribute__((always_inline)) static T runSteady(const coefficientBlock& b, sectionHistory* h, T x,
                                                      int ch) noexcept;
    __attribute__((noinline)) static T runBlock(const coefficientBlock& b, sectionHistory* h, T x, int ch) noexcept;
    template <int Poles>
    __attribute__((always_inline)) static T runFixed(const coefficientBlock& b, sectionHistory* h, T x,
                                                     int ch) noexcept;
    __attribute__((noinline)) T processInTransition(T x, int ch) noexcept;
    __attribute__((noinline)) T reviseInTransition(T dx, int ch) noexcept;
    __attribute__((always_inline)) static T reviseBlock(const coefficientBlock& b, sectionHistory* h, T dx,
                                                        int ch) noexcept
    {
        // every section's last input and output move by the first section's input change
        if (b.numPoles < 0 || b.numPoles > maxPoles)
            return T(0);
        const T du = b.gain * dx;
        for (int s = 0; s < (b.numPoles + 1) / 2; ++s)
        {
            h[s].in[ch][1] += du;
            h[s].out[ch][1] += du;
        }
        return du;
    }
    void rampStep() noexcept;
    T crossfadeWeight() const noexcept;
    static void clearHistory(sectionHistory* h) noexcept;
};

template <typename T, int S>
class polefilter : public polefilter_base<T, S, 2>
{
};

// Denormal guard of a section output: (y + 0.1) - 0.1 flushes what lies below the
// offset's last bit without a branch.
template <typename T>
inline T polefilterGuard(T y) noexcept
{
    const T offset = static_cast<T>(0.1);
    y = y + offset;
    return y - offset;
}

// The per-sample paths live here so the kernels inline them.
template <typename T, int S, int N>
inline T polefilter_base<T, S, N>::secondOrderStep(const T* k, sectionHistory& h, int ch, T u) noexcept
{
    T* in = h.in[ch];
    T* out = h.out[ch];
    const T y = polefilterGuard(u + k[1] * in[1] + k[0] * in[0] + k[3] * out[1] + k[2] * out[0]);
    in[0] = in[1];
    in[1] = u;
    out[0] = out[1];
    out[1] = y;
    return y;
}

template <typename T, int S, int N>
inline T polefilter_base<T, S, N>::firstOrderStep(const T* k, sectionHistory& h, int ch, T u) noexcept
{
    T* in = h.in[ch];
    T* out = h.out[ch];
    const T y = polefilterGuard(u + k[0] * in[1] + k[2] * out[1]);
    in[1] = u;
    out[1] = y;
    return y;
}

template <typename T, int S, int N>
template <int Poles>
inline T polefilter_base<T, S, N>::runFixed(const coefficientBlock& b, sectionHistory* h, T x, int ch) noexcept
{
    T u = b.gain * x;
#pragma GCC unroll 8
    for (int s = 0; s < Poles / 2; ++s)
        u = secondOrderStep(b.k[s], h[s], ch, u);
    if constexpr (Poles % 2 != 0)
        u = firstOrderStep(b.k[Poles / 2], h[Poles / 2], ch, u);
    return u;
}

template <typename T, int S, int N>
inline T polefilter_base<T, S, N>::runSteady(const coefficientBlock& b, sectionHistory* h, T x, int ch) noexcept
{
    switch (b.numPoles)
    {
        case 0: return b.gain * x;
        case 1: return runFixed<1>(b, h, x, ch);
        case 2: return runFixed<2>(b, h, x, ch);
        case 3: return runFixed<3>(b, h, x, ch);
        case 4: return runFixed<4>(b, h, x, ch);
        default: return runBlock(b, h, x, ch);
    }
}

template <typename T, int S, int N>
T polefilter_base<T, S, N>::runBlock(const coefficientBlock& b, sectionHistory* h, T x, int ch) noexcept
{
    switch (b.numPoles)
    {
        case 5: return runFixed<5>(b, h, x, ch);
        case 6: return runFixed<6>(b, h, x, ch);
        case 7: return runFixed<7>(b, h, x, ch);
        case 8: return runFixed<8>(b, h, x, ch);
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
        u = secondOrderStep(b.k[s], h[s], ch, u);
    if (b.numPoles % 2 != 0)
        u = firstOrderStep(b.k[pairs], h[pairs], ch, u);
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
            for (int s = 0; s < S; ++s)
                activeHistory[s] = incomingHistory[s];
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
            T* in = activeHistory[s].in[ch];
            T* out = activeHistory[s].out[ch];
            y = polefilterGuard(u + (wa * ka[1] + wb * kb[1]) * in[1] + (wa * ka[0] + wb * kb[0]) * in[0]
                                + (wa * ka[3] + wb * kb[3]) * out[1] + (wa * ka[2] + wb * kb[2]) * out[0]);
            in[0] = in[1];
            in[1] = u;
            out[0] = out[1];
            out[1] = y;
            u = y;
        }
        if (a.numPoles % 2 != 0)
        {
            const T* ka = a.k[pairs];
            const T* kb = b.k[pairs];
            T* in = activeHistory[pairs].in[ch];
            T* out = activeHistory[pairs].out[ch];
            y = polefilterGuard(u + (wa * ka[0] + wb * kb[0]) * in[1] + (wa * ka[2] + wb * kb[2]) * out[1]);
            in[1] = u;
            out[1] = y;
        }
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
