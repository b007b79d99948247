#include "belvotrix/capture/wavealigner.h"

#include "common/circuits/dsp/FFTReal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qevTQ
{
WaveAligner::WaveAligner() = default;
WaveAligner::~WaveAligner() = default;

void WaveAligner::prepare(float rate, float seconds, float maxLagSeconds)
{
    const size_t n = std::max<size_t>(size_t(seconds * rate), size_t(2 * preambleLength));
    stimulus_.assign(n, 0.0f);
    response_.assign(n, 0.0f);
    lagLimit = std::max<int32_t>(1, int32_t(maxLagSeconds * rate));
    size_t transform = 1;
    while (transform < size_t(preambleLength) + size_t(lagLimit))
        transform <<= 1;
    work.assign(transform, 0.0f);
    spectrumA.assign(transform, 0.0f);
    spectrumB.assign(transform, 0.0f);
    fft = std::make_unique<ffft::FFTReal<float>>(long(transform));
    reference.assign(size_t(preambleLength), 0.0f);
    uint32_t seed = 0x9e3779b9u;
    constexpr int fade = 256;
    for (int i = 0; i < preambleLength; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        float v = float(seed >> 8) * (2.0f / 16777216.0f) - 1.0f;
        const int edge = std::min(i, preambleLength - 1 - i);
        if (edge < fade)
            v *= 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * float(edge) / float(fade));
        reference[size_t(i)] = v;
    }
    reset();
}

void WaveAligner::reset() noexcept
{
    filled = 0;
    lag = 0;
    levelRatio = 0.0f;
    found = false;
    why = failure::none;
    ready = false;
}

bool WaveAligner::align()
{
    found = false;
    lag = 0;
    levelRatio = 0.0f;
    why = failure::none;
    const auto fail = [this](failure f) {
        why = f;
        ready = true;
        return false;
    };
    const size_t P = size_t(preambleLength);
    if (fft == nullptr || filled < P + 1)
        return fail(failure::tooFewSamples);
    // one NaN, inf or absurd sample would poison every sum below (a NaN or inf ratio reported as found)
    const auto sound = [](float v) { return std::abs(v) <= largestSample; };   // false for NaN
    if (! std::all_of(stimulus_.begin(), stimulus_.begin() + long(filled), sound)
        || ! std::all_of(response_.begin(), response_.begin() + long(filled), sound))
        return fail(failure::badSample);
    const size_t N = work.size();
    const size_t span = std::min(filled, P + size_t(lagLimit));   // answer samples searched
    // numerator of every lag: the answer correlated with the played preamble
    std::fill(work.begin(), work.end(), 0.0f);
    std::copy(stimulus_.begin(), stimulus_.begin() + long(P), work.begin());
    fft->forwardTransform(spectrumA.data(), work.data());
    std::fill(work.begin(), work.end(), 0.0f);
    std::copy(response_.begin(), response_.begin() + long(span), work.begin());
    fft->forwardTransform(spectrumB.data(), work.data());
    const size_t half = N / 2;
    // Y conj(R) in the transform's layout (its imaginary halves are negated alike)
    spectrumB[0] *= spectrumA[0];
    spectrumB[half] *= spectrumA[half];
    for (size_t k = 1; k < half; ++k)
    {
        const float yr = spectrumB[k], yi = spectrumB[half + k], rr = spectrumA[k], ri = spectrumA[half + k];
        spectrumB[k] = yr * rr + yi * ri;
        spectrumB[half + k] = yi * rr - yr * ri;
    }
    fft->inverseTransform(spectrumB.data(), work.data());
    double referenceEnergy = 0;
    for (size_t i = 0; i < P; ++i)
        referenceEnergy += double(stimulus_[i]) * stimulus_[i];
    // energy floors of an RMS of 1e-10 (-200 dB): a preamble or recording below it is silence,
    // however many subnormal samples it holds, and no ratio to it is a number
    const double floorPerSample = 1e-20;
    if (! (referenceEnergy > floorPerSample * double(P)))
        return fail(failure::silentStimulus);
    // the answer's energy under the preamble at each lag, kept as a running sum
    double windowEnergy = 0;
    for (size_t i = 0; i < P && i < span; ++i)
        windowEnergy += double(response_[i]) * response_[i];
    double best = 0;
    size_t bestLag = 0;
    for (size_t d = 0; d + P <= span; ++d)
    {
        if (d > 0)
            windowEnergy +=
                double(response_[d + P - 1]) * response_[d + P - 1] - double(response_[d - 1]) * response_[d - 1];
        if (windowEnergy > floorPerSample * double(P))
        {
            const double score = double(work[d]) / double(N) / std::sqrt(referenceEnergy * windowEnergy);
            if (score > best)
            {
                best = score;
                bestLag = d;
            }
        }
    }
    // a preamble that does not come back (silence, noise only) leaves the recording unaligned
    if (best < 0.3)
        return fail(failure::noReturn);
    double played = 0, heard = 0;
    size_t count = 0;
    for (size_t i = P; i + bestLag < filled; ++i, ++count)
    {
        played += double(stimulus_[i]) * stimulus_[i];
        heard += double(response_[i + bestLag]) * response_[i + bestLag];
    }
    // the ratio is then at most 1e13 (largestSample over the floor), always a finite float
    if (! (played > floorPerSample * double(count)))
        return fail(failure::silentStimulus);
    found = true;
    lag = int32_t(bestLag);
    levelRatio = float(std::sqrt(heard / played));
    ready = true;
    return found;
}
}   // namespace qevTQ
