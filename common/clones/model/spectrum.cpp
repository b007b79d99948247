/*
 * Turns a list of frequency and level points into the taps of a minimum-phase FIR filter.
 * sampleTarget spreads the points over all bins of an FFT circle, mirrored half included, and
 * designMinimumPhaseFir derives the phase from the log magnitude with two transforms and gets the
 * impulse response with a third. FftFrame::transform serves the design as a plain FFT and, when a
 * window end is set, also fills in levels, phases and power for analysis. The design works wholly
 * in buffers the caller has sized beforehand.
 */
#include "common/clones/model/spectrum.h"

#include "common/clones/model/curvefit.h"

#include <algorithm>
#include <cmath>

namespace qevTQ
{
// Radix-2 transform out of place: the input is scattered into reOut and imOut, so these must not
// overlap re or im. With a window set, re itself is overwritten by the windowed samples. A null im
// counts as zero.
template <typename T>
void FftFrame<T>::transform(bool inverse, T* re, const T* im, T* reOut, T* imOut, T scale)
{
    const uint32_t n = size;
    // The bit reversal and the doubling of L below work only for powers of two; other sizes leave
    // the outputs untouched.
    if (re == nullptr || reOut == nullptr || imOut == nullptr || n < 2 || (n & (n - 1)) != 0)
        return;
    T sum = 0, sumSq = 0;
    peak = maximum = minimum = 0;
    windowSum = 0;
    const bool keep = keepInput && inputCopy.size() >= n;
    for (uint32_t i = 0; i < n; ++i)
    {
        const T x = re[i];
        if (keep)
            inputCopy[i] = x;
        if (window != nullptr)
        {
            re[i] = x * window[i];
            windowSum += window[i];
        }
        else
            windowSum += 1;
        // The level statistics use the sample before windowing.
        sum += x;
        sumSq += x * x;
        peak = std::max(peak, std::fabs(x));
        maximum = std::max(maximum, x);
        minimum = std::min(minimum, x);
    }
    mean = sum / T(n);
    rms = std::sqrt(sumSq / T(n));
    uint32_t bitsCount = 0;
    while ((1u << bitsCount) < n)
        ++bitsCount;
    for (uint32_t j = 0; j < n; ++j)
    {
        // Reverses the index bits so that the butterflies can run in place: for n = 8, j = 3 (011)
        // goes to 6 (110).
        uint32_t r = 0;
        for (uint32_t b = 0; b < bitsCount; ++b)
            if (j & (1u << b))
                r |= 1u << (bitsCount - 1 - b);
        reOut[r] = scale * re[j];
        imOut[r] = im != nullptr ? scale * im[j] : T(0);
    }
    for (uint32_t L = 2; L <= n; L <<= 1)
    {
        // The forward direction turns by +2 pi / L, the opposite of the common sign convention.
        // The phase output and the design below both depend on this sign.
        const double delta = (inverse ? -2.0 : 2.0) * M_PI / double(L);
        const double c2 = 2 * std::cos(delta);
        // Twiddles by the three-term recurrence from k = -2 and k = -1, in double.
        double wr2 = std::cos(-2 * delta), wi2 = std::sin(-2 * delta);
        double wr1 = std::cos(-delta), wi1 = std::sin(-delta);
        for (uint32_t k = 0; k < L / 2; ++k)
        {
            // The first pass yields exactly the k = 0 twiddle, 1 + 0i, up to rounding; each later
            // one turns it by delta without another sine or cosine call.
            const double wr = c2 * wr1 - wr2, wi = c2 * wi1 - wi2;
            wr2 = wr1;
            wi2 = wi1;
            wr1 = wr;
            wi1 = wi;
            for (uint32_t a = k; a < n; a += L)
            {
                const uint32_t b = a + L / 2;
                const T tr = T(wr * double(reOut[b]) - wi * double(imOut[b]));
                const T ti = T(wr * double(imOut[b]) + wi * double(reOut[b]));
                reOut[b] = reOut[a] - tr;
                imOut[b] = imOut[a] - ti;
                reOut[a] += tr;
                imOut[a] += ti;
            }
        }
    }
    // Dividing by n here makes a forward and an inverse transform with scale 1 return the input.
    if (inverse)
        for (uint32_t i = 0; i < n; ++i)
        {
            reOut[i] /= T(n);
            imOut[i] /= T(n);
        }
    // The minimum-phase design leaves windowEnd null and so stops here.
    if (windowEnd == nullptr)
        return;
    if (keepSpectrum && spectrumRe.size() >= n && spectrumIm.size() >= n)
    {
        std::copy(reOut, reOut + n, spectrumRe.begin());
        std::copy(imOut, imOut + n, spectrumIm.begin());
    }
    // Each output vector below is filled only as far as it is sized, so an empty one switches that
    // result off. An empty magnitude switches off all per-bin results.
    const uint32_t count = std::min<uint32_t>(bins, uint32_t(magnitude.size()));
    T P = 0;
    totalPower = 0;
    for (uint32_t k = 0; k < count; ++k)
    {
        // The factor 2 adds the mirrored half, and windowSum undoes the gain of the window: a sine
        // of amplitude A centred on a bin reads A.
        const T m = 2 * std::sqrt(reOut[k] * reOut[k] + imOut[k] * imOut[k]) / windowSum;
        magnitude[k] = m;
        // The minus sign undoes the positive forward rotation and gives the phase in the usual
        // convention.
        if (k < phase.size())
            phase[k] = std::atan2(-imOut[k], reOut[k]);
        if (k < magnitudeDb.size())
            magnitudeDb[k] = 20 * std::log10(m);
        if (k < binFrequency.size())
            binFrequency[k] = T(k) * binWidth;
        P = std::max(P, m);
        // Bin 0 stays out of the power sums, hence the mean over bins - 1.
        if (k >= 1)
            totalPower += m * m;
    }
    meanPower = bins > 1 ? totalPower / T(bins - 1) : T(0);
    normalisedTotalPower = 0;
    for (uint32_t k = 0; k < count && k < normalisedMagnitude.size(); ++k)
    {
        const T v = magnitude[k] * (1 / P);
        normalisedMagnitude[k] = v;
        if (k < normalisedMagnitudeDb.size())
            normalisedMagnitudeDb[k] = 20 * std::log10(v);
        if (k >= 1)
            normalisedTotalPower += v * v;
    }
    normalisedMeanPower = bins > 1 ? normalisedTotalPower / T(bins - 1) : T(0);
}

namespace
{
template <typename T>
uint64_t nearestBin(T frequency, uint64_t n, T delta)
{
    // Bins 1 .. n/2 - 1; the lowest on a tie.
    if (n < 4)
        return 1;
    const double exact = double(frequency) / double(delta);
    // Truncates, then lets the loop try the next bin up. With 48000 Hz and n = 1024 (46.875 Hz per
    // bin), 1020 Hz falls at 21.76 and ends on bin 22. Frequencies outside the range land on bin 1
    // or n/2 - 1.
    uint64_t k = exact <= 1 ? 1 : std::min<uint64_t>(uint64_t(exact), n / 2 - 1);
    double best = std::fabs(double(T(double(k) * double(delta))) - double(frequency));
    for (uint64_t c = k + 1; c <= std::min<uint64_t>(k + 1, n / 2 - 1); ++c)
    {
        const double e = std::fabs(double(T(double(c) * double(delta))) - double(frequency));
        if (e < best)
        {
            best = e;
            k = c;
        }
    }
    return k;
}

// Fills a whole circle of n magnitudes. Points go straight to their nearest bins, and a curve
// through the same points fills the gaps. The points should rise in frequency, as a bin that does
// not lie above the last knot adds none.
template <typename T>
void sampleTarget(const std::vector<ResponsePoint<T>>& target, uint64_t n, T sampleRate, T* out, bool linear)
{
    // -1 marks a bin as still empty; a negative target level therefore counts as empty too and is
    // replaced by the curve.
    std::fill(out, out + n, T(-1));
    std::vector<T> X, Y;
    if (linear)
    {
        // The linear form starts from near silence at bin 0; the Hermite form has no knot there
        // and takes bin 0 from the curve.
        X.push_back(0);
        Y.push_back(T(1e-30));
    }
    const T delta = sampleRate / T(n);
    for (size_t j = 0; j < target.size(); ++j)
    {
        const uint64_t e = nearestBin(target[j].frequency, n, delta);
        const T v = target[j].normalisedLevelLinear;
        out[e] = v;
        // When two points share a bin, the later one sets out[e] but the earlier one keeps the
        // knot, so X stays strictly increasing.
        if (j == 0 || (X.empty() || T(e) > X.back()))
        {
            X.push_back(T(e));
            Y.push_back(v);
        }
    }
    // Walks backwards because bin n - e falls as the frequency rises; this keeps the mirrored
    // knots in ascending order.
    for (size_t j = target.size(); j-- > 0;)
    {
        const uint64_t e = n - nearestBin(target[j].frequency, n, delta);
        const T v = target[j].normalisedLevelLinear;
        out[e] = v;
        if (X.empty() || T(e) > X.back())
        {
            X.push_back(T(e));
            Y.push_back(v);
        }
    }
    CubicSpline<T> spline;
    spline.fit(X, Y, linear ? CubicSpline<T>::straightLines : CubicSpline<T>::hermite);
    if (linear)
    {
        out[0] = T(1e-30);
        for (uint64_t k = 1; k < n; ++k)
        {
            // The negated comparisons also catch NaN. The lower limit keeps the logarithm in the
            // design finite.
            if (! (out[k] >= 0))
                out[k] = spline.evaluate(T(k));
            if (! (out[k] >= T(1e-30)))
                out[k] = T(1e-30);
        }
        return;
    }
    // -128 dB.
    const T floor = T(3.9810709e-7);
    for (uint64_t k = 0; k < n; ++k)
    {
        if (! (out[k] >= 0))
            out[k] = spline.evaluate(T(k));
        if (! (out[k] >= floor))
            out[k] = floor;
    }
}
}   // namespace

template <typename T>
void sampleTargetLinear(const std::vector<ResponsePoint<T>>& target, uint64_t n, T sampleRate, T* out)
{
    sampleTarget(target, n, sampleRate, out, true);
}

template <typename T>
void sampleTargetHermite(const std::vector<ResponsePoint<T>>& target, uint64_t n, T sampleRate, T* out)
{
    sampleTarget(target, n, sampleRate, out, false);
}

// Goes by the largest signed value, not the largest size: {0.5, -2} becomes {1, -4}.
template <typename T>
void normaliseToPeak(T* values, uint32_t count)
{
    if (count == 0)
        return;
    const T m = *std::max_element(values, values + count);
    if (m == 0)
        return;
    for (uint32_t i = 0; i < count; ++i)
        values[i] *= 1 / m;
}

// Computes the phase that belongs to the magnitude through the cepstrum. FIRDesignBuffers::size
// must have run, and firLength must be set separately, as size leaves it alone. On false, out has
// not been written.
template <typename T>
bool designMinimumPhaseFir(const std::vector<ResponsePoint<T>>& target, FIRDesignBuffers<T>& design, T* out,
                           bool linearInterpolation)
{
    const uint64_t n = design.designSize, len = design.firLength;
    if (target.empty() || out == nullptr || n == 0 || len == 0 || n < len || n < 2 || (n & (n - 1)) != 0
        || n > uint64_t(UINT32_MAX) || design.re.size() < n || design.im.size() < n || design.reOut.size() < n
        || design.imOut.size() < n || design.magnitude.size() < n)
        return false;
    FftFrame<T> frame;
    frame.size = uint32_t(n);
    frame.bins = uint32_t(n / 2);
    frame.sampleRate = design.sampleRate;
    frame.binWidth = design.sampleRate / T(n);
    T* mag = design.magnitude.data();
    if (linearInterpolation)
        sampleTargetLinear(target, n, design.sampleRate, mag);
    else
        sampleTargetHermite(target, n, design.sampleRate, mag);
    T *re = design.re.data(), *im = design.im.data(), *reOut = design.reOut.data(), *imOut = design.imOut.data();
    for (uint64_t i = 0; i < n; ++i)
    {
        // The inverse transform of the log magnitude is the cepstrum, which is nearly real and
        // even because the target is mirrored.
        re[i] = std::log(mag[i]);
        im[i] = reOut[i] = imOut[i] = 0;
    }
    frame.transform(true, re, im, reOut, imOut, T(1));
    // Keeping the first half, negating the second and clearing the two bins that mirror onto
    // themselves makes the sequence odd. Its forward transform is then imaginary and holds the
    // minimum phase.
    re[0] = im[0] = re[n / 2] = im[n / 2] = 0;
    for (uint64_t i = 1; i < n / 2; ++i)
    {
        re[i] = reOut[i];
        im[i] = imOut[i];
    }
    for (uint64_t i = n / 2 + 1; i < n; ++i)
    {
        re[i] = -reOut[i];
        im[i] = -imOut[i];
    }
    frame.transform(false, re, im, reOut, imOut, T(1));
    for (uint64_t i = 0; i < n; ++i)
    {
        // The phase fits the rotation sign of transform; flipping the sign in one place only would
        // turn the response around in time.
        const T phi = imOut[i];
        re[i] = mag[i] * std::cos(phi);
        im[i] = mag[i] * std::sin(phi);
    }
    frame.transform(true, re, im, reOut, imOut, T(1));
    // Minimum phase gathers the energy at the start, so the first len samples are kept and the
    // tail is cut without a window.
    std::copy(reOut, reOut + len, out);
    return true;
}

#define TW_SPECTRUM_INSTANCES(T)                                                                                       \
    template struct FftFrame<T>;                                                                                       \
    template bool designMinimumPhaseFir(const std::vector<ResponsePoint<T>>&, FIRDesignBuffers<T>&, T*, bool);         \
    template void sampleTargetLinear(const std::vector<ResponsePoint<T>>&, uint64_t, T, T*);                           \
    template void sampleTargetHermite(const std::vector<ResponsePoint<T>>&, uint64_t, T, T*);                          \
    template void normaliseToPeak(T*, uint32_t);
// The template bodies live in this source file, so other sources can link against these two sample
// types only.
TW_SPECTRUM_INSTANCES(float)
TW_SPECTRUM_INSTANCES(double)
#undef TW_SPECTRUM_INSTANCES
}   // namespace qevTQ
