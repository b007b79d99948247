#pragma once
#include "common/circuits/dsp/mathkernel.h"
#include <complex>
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

    virtual T process(T x, int ch) noexcept;
    virtual T processBlend(T x, int ch, polefilter_base& other, T t) noexcept;

    // For a feedback loop solved after the step: the gain from this step's input to its
    // output, and the step revised as if its input had been dx larger (returns the output's
    // change). Exact for the sections, which pass their input at 1.
    T directGain() const noexcept;
    T reviseLastInput(T dx, int ch) noexcept;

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
    static T runBlock(const coefficientBlock& b, sectionHistory* h, T x, int ch) noexcept;
    template <int Poles>
    static T runFixed(const coefficientBlock& b, sectionHistory* h, T x, int ch) noexcept;
    void rampStep() noexcept;
    T crossfadeWeight() const noexcept;
    static void clearHistory(sectionHistory* h) noexcept;
};

template <typename T, int S>
class polefilter : public polefilter_base<T, S, 2>
{
};

extern template class polefilter_base<double, 24, 2>;
extern template class polefilter_base<float, 24, 2>;
extern template class polefilter_base<double, 1024, 2>;
extern template class polefilter_base<float, 1024, 2>;
