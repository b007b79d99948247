/*
 * Measures how strongly the level of each frequency bin varies between the loud blocks of a
 * recording, and locates a speaker resonance by comparing two spectra. The spectraldynamics
 * constructor fixes the block size and bin count; analyse then fills a mean spectrum and two
 * smoothed curves, which meanUpperRatio and meanUpperSpread each reduce to one number.
 * findSpeakerPeak and speakerImpedanceText work without that state: one finds a peak frequency,
 * the other writes filter settings as text.
 */
#include "common/profiler/kyp_dynamics.h"
#include "common/circuits/dsp/FFTReal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kyp
{
spectraldynamics::spectraldynamics(double sampleRate, double frequencyLimit)
    : rate(sampleRate > 0.0 && std::isfinite(sampleRate) ? std::min(sampleRate, 1.0e6) : 48000.0)
{
    // The block size is the first power of two not below e - 1: at 48 kHz e is 3809, which gives
    // 4096.
    const int e = static_cast<int>(std::floor(rate * 0.07936507936507936));
    fftSize = 1;
    while (fftSize < e - 1)
        fftSize *= 2;
    const double limit = std::isfinite(frequencyLimit) ? std::max(0.0, frequencyLimit) : 0.0;
    // Number of bins below the frequency limit, at most half the block. A limit of 5000 Hz at 48
    // kHz with 4096 points gives 426.
    binCount = std::min(static_cast<int>(std::min(fftSize * limit / rate, 1.0e9)), fftSize / 2);
    meanSpectrum.assign(static_cast<std::size_t>(binCount), 0.0f);
    // All curves start at zero, so the mean functions return 0 before an analysis or when no block
    // was loud enough.
    ratio = spread = meanSpectrum;
}

void spectraldynamics::analyse(std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float v : samples)
        peak = std::max(peak, std::fabs(v));
    // Scales the caller's samples in place to a peak of 1, which makes the loudness threshold
    // below relative to the recording. Silence and infinite peaks are left alone, as dividing
    // would produce NaN.
    if (peak > 0.0f && std::isfinite(peak))
        for (auto& v : samples)
            v /= peak;
    const int N = fftSize, K = binCount;
    if (N < 2 || K <= 0)
        return;
    ffft::FFTReal<float> fft(N);
    std::vector<float> window(static_cast<std::size_t>(N)), frame(static_cast<std::size_t>(N)),
        transformed(static_cast<std::size_t>(N));
    for (int i = 0; i < N; ++i)
        window[static_cast<std::size_t>(i)] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * i / N));
    // Signed on purpose: for a recording shorter than one block, L - N goes negative and the loop
    // does not run, where an unsigned difference would wrap to a huge value.
    const long long L = static_cast<long long>(samples.size());
    std::vector<double> sum(static_cast<std::size_t>(K), 0.0);
    for (long long s = 0; s < L - N; s += N)
    {
        float top = 0.0f;
        for (int i = 0; i < N; ++i)
            top = std::max(top, std::fabs(samples[static_cast<std::size_t>(s + i)]));
        // Blocks peaking more than about 12 dB below the recording's peak are skipped, so pauses
        // and fading tails do not count as dynamics.
        if (top < 0.25f)
            continue;
        for (int i = 0; i < N; ++i)
            frame[static_cast<std::size_t>(i)] =
                samples[static_cast<std::size_t>(s + i)] * window[static_cast<std::size_t>(i)];
        fft.forwardTransform(transformed.data(), frame.data());
        std::vector<float> m(static_cast<std::size_t>(K));
        for (int k = 0; k < K; ++k)
        {
            const float re = transformed[static_cast<std::size_t>(k)];
            const float im = k == 0 ? 0.0f : transformed[static_cast<std::size_t>(k + N / 2)];
            m[static_cast<std::size_t>(k)] = k == 0 ? std::fabs(re) : std::sqrt(re * re + im * im);
            sum[static_cast<std::size_t>(k)] += m[static_cast<std::size_t>(k)];
        }
        // The magnitudes are kept per block because the second pass compares each of them with a
        // mean known only at the end.
        frames.push_back(std::move(m));
    }
    frameCount = static_cast<int>(frames.size());
    if (frameCount == 0)
        return;
    const double F = frameCount;
    std::vector<float> rawRatio(static_cast<std::size_t>(K)), rawSpread(static_cast<std::size_t>(K));
    for (int k = 0; k < K; ++k)
    {
        const auto kk = static_cast<std::size_t>(k);
        meanSpectrum[kk] = static_cast<float>(sum[kk] / F);
        double D = 0.0;
        std::vector<double> d(frames.size());
        for (std::size_t j = 0; j < frames.size(); ++j)
        {
            const float v = frames[j][kk];
            // A zero magnitude becomes the lowest float instead of minus infinity, which would
            // turn the differences from the mean into NaN.
            d[j] = v > 0.0f ? 8.656 * std::log(v) : std::numeric_limits<float>::lowest();
            D += d[j] / F;
        }
        // Mean absolute deviation in dB: levels of -20 and -10 have the mean -15 and a spread of
        // 5.
        double deviation = 0.0;
        for (double x : d)
            deviation += std::fabs(D - x);
        rawSpread[kk] = static_cast<float>(deviation / F);
        double ratioSum = 0.0;
        int counted = 0;
        for (const auto& fr : frames)
        {
            const float v = fr[kk];
            // Averages how far the quieter blocks lie below the mean. Magnitudes 1, 2 and 6 have
            // the mean 3; 6 is above it and drops out, and 3/1 and 3/2 average to 2.25. Blocks at
            // a tenth of the mean or less are ignored, and v > 0 guards the division.
            if (v > 0.0f && v <= meanSpectrum[kk] && meanSpectrum[kk] / v < 10.0f)
            {
                ratioSum += meanSpectrum[kk] / v;
                ++counted;
            }
        }
        rawRatio[kk] = counted > 0 ? static_cast<float>(ratioSum / counted) : 0.0f;
    }
    const int w = static_cast<int>(std::ceil(0.05 * K));
    // Moving average over w bins on either side, 22 for K = 426. Near the ends the range shrinks
    // and count with it, so the edges are not pulled down. Input and output must be different
    // vectors, or later bins would average already smoothed ones.
    const auto smooth = [&](const std::vector<float>& in, std::vector<float>& out) {
        for (int k = 0; k < K; ++k)
        {
            double total = 0.0;
            int count = 0;
            for (int j = std::max(0, k - w); j <= std::min(K - 1, k + w); ++j, ++count)
                total += in[static_cast<std::size_t>(j)];
            out[static_cast<std::size_t>(k)] = static_cast<float>(total / count);
        }
    };
    smooth(rawRatio, ratio);
    smooth(rawSpread, spread);
}

namespace
{
float meanUpper(const std::vector<float>& values)
{
    const int K = static_cast<int>(values.size());
    // Leaves out the lowest 30 percent of the bins: of 426, the first 127 are skipped and 299
    // averaged.
    const int b = static_cast<int>(K * 0.3);
    if (K - b <= 0)
        return 0.0f;
    double sum = 0.0;
    for (int k = b; k < K; ++k)
        sum += values[static_cast<std::size_t>(k)];
    return static_cast<float>(sum / (K - b));
}
}   // namespace

float spectraldynamics::meanUpperRatio() const
{
    return meanUpper(ratio);
}

float spectraldynamics::meanUpperSpread() const
{
    return meanUpper(spread);
}

double findSpeakerPeak(const std::vector<double>& s, const std::vector<double>& p, int N, double r, double low,
                       double high, bool& local)
{
    local = true;
    if (s.empty() || p.empty() || N < 2)
        return (low + high) / 2.0;
    const int half = N / 2;
    const auto binOf = [&](double hz) {
        if (r == 0.0)
            return 1;
        const double b = N * hz / r;
        // Truncates to a whole bin and keeps it within 1 to half, so bin 0 is excluded. With N =
        // 4096 at 48 kHz, 70 Hz gives 5.97 and thus bin 5.
        return std::clamp(std::isfinite(b) ? static_cast<int>(std::clamp(b, -1.0e9, 1.0e9)) : 1, 1, half);
    };
    const int i0 = binOf(low), i1 = binOf(high);
    const int available = static_cast<int>(std::min(s.size(), p.size()));
    int best = i0;
    // Starting below zero lets the first bin win when s exceeds p nowhere; on equal differences
    // the lower bin stays.
    double largest = -1.0;
    for (int i = i0; i < i1 && i < available; ++i)
    {
        const double x = std::max(0.0, s[static_cast<std::size_t>(i)] - p[static_cast<std::size_t>(i)]);
        if (x > largest)
        {
            largest = x;
            best = i;
        }
    }
    const auto at = [&](int i) {
        return i >= 0 && i < static_cast<int>(s.size()) ? s[static_cast<std::size_t>(i)] : 0.0;
    };
    // Tested on s alone, not on the difference: false means the chosen bin is no true maximum of
    // s, for instance when it sits at the edge of the searched range.
    local = at(best) > at(best - 1) && at(best) > at(best + 1);
    return best * r / N;
}

juce::String speakerImpedanceText(double peakHz, double peakDb, double peakQ)
{
    // Values of 82.5, 6 and 2 give "t=eq f=82.5 db=6.0 q=2.0", followed by the second filter,
    // whose settings are fixed.
    return "t=eq f=" + juce::String(peakHz, 1) + " db=" + juce::String(peakDb, 1) + " q=" + juce::String(peakQ, 1)
           + ", t=hs f=1600 q=0.5 db=10.0";
}
}   // namespace kyp
