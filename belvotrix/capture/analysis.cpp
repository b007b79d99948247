/*
 * Measures captured audio: window shapes, level statistics, and spectra with harmonic distortion.
 * FrameAnalyzer has to be prepared first, which sizes its ring, window, FFT and result frame
 * together. Once the ring has captured a full frame, analyseLatest() copies out the newest
 * samples, windows and transforms them, and fills the SpectrumFrame. The harmonic measures then
 * work on that frame, so they mean something only after a successful analysis.
 */
#include "belvotrix/capture/analysis.h"

#include "common/circuits/dsp/FFTReal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qevTQ
{
void fillWindow(float* w, int n, int kind)
{
    if (n <= 0)
        return;
    // D is 0 for a single sample, hence the tests that avoid dividing by it. For n = 5 kind 1
    // gives 0, 0.5, 1, 0.5, 0.
    const double D = double(n - 1);
    const double twoPi = 2.0 * std::numbers::pi;
    for (int i = 0; i < n; ++i)
    {
        const double x = double(i);
        double v = 1.0;
        switch (kind)
        {
            case 0: v = (i >= 1 && i <= n - 3) ? 1.0 : 0.0; break;
            case 1: v = D > 0 ? 1.0 - std::abs(1.0 - 2.0 * x / D) : 1.0; break;
            case 2: v = D > 0 ? 0.5 * (1.0 - std::cos(twoPi * x / D)) : 1.0; break;
            case 3: v = D > 0 ? 0.54 - 0.46 * std::cos(twoPi * x / D) : 1.0; break;
            case 4:
                v = D > 0 ? 0.42 - 0.5 * std::cos(twoPi * x / D) + 0.08 * std::cos(2.0 * twoPi * x / D) : 1.0;
                break;
            case 5:
                v = D > 0 ? 0.42323 - 0.49755 * std::cos(twoPi * x / D) + 0.07922 * std::cos(2.0 * twoPi * x / D) : 1.0;
                break;
            case 6:
            {
                const double t = (x - D / 2.0) / ((double(n) + 1.0) / 2.0);
                v = 1.0 - t * t;
                break;
            }
            default: v = 1.0;
        }
        w[i] = float(v);
    }
    // Both ends are forced to zero even for shapes that do not reach it, such as kind 3 with 0.08
    // there; only kind 7 keeps its ends.
    if (kind != 7)
    {
        w[0] = 0.0f;
        w[n - 1] = 0.0f;
    }
}

WaveStats computeWaveStats(const float* x, size_t n)
{
    WaveStats s;
    if (n == 0)
        return s;
    s.maximum = s.minimum = x[0];
    // Summed in double, so that a long run of small floats does not lose precision.
    double sum = 0, squares = 0;
    for (size_t i = 0; i < n; ++i)
    {
        s.maximum = std::max(s.maximum, x[i]);
        s.minimum = std::min(s.minimum, x[i]);
        sum += x[i];
        squares += double(x[i]) * x[i];
    }
    s.mean = float(sum / double(n));
    s.meanSquare = float(squares / double(n));
    s.rms = std::sqrt(s.meanSquare);
    return s;
}

// There is no floor here: zero becomes minus infinity and a negative value not-a-number.
void toDbInPlace(std::vector<float>& values)
{
    for (auto& v : values)
        v = 20.0f * std::log10(v);
}

void normalisePeakInPlace(std::vector<float>& values)
{
    if (values.empty())
        return;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    // The larger of the two extremes by size counts, so -0.5 and 0.25 become -1 and 0.5.
    const float peak = std::max(*hi, std::abs(*lo));
    if (! (peak > 0.0f))
        return;   // nothing to scale: an all-zero vector stays as it is
    const float g = 1.0f / peak;
    for (auto& v : values)
        v *= g;
}

BinSnap snapToBin(float frequency, int frameSize, float rate)
{
    BinSnap best;
    float bestDistance = -1.0f;
    // Bin 0 and the half-rate bin are left out. With 8 samples at 48000 the choices are 6000,
    // 12000 and 18000; 9000 lies midway and goes to the lower one, since only a smaller distance
    // replaces the best.
    for (int k = 1; k <= frameSize / 2 - 1; ++k)
    {
        const float f = float(k) * rate / float(frameSize);
        const float d = std::abs(f - frequency);
        if (bestDistance < 0.0f || d < bestDistance)
        {
            bestDistance = d;
            best.bin = k;
            best.frequency = f;
        }
    }
    return best;
}

// Takes the first row at or above the frequency, without interpolation, so the rows must ascend.
// With rows at 100 and 200, 150 uses the row at 200; beyond the end the last row holds.
float weightAt(const std::vector<std::array<float, 6>>& table, float frequency)
{
    if (table.empty())
        return 1.0f;
    for (const auto& row : table)
        if (row[0] >= frequency)
            return row[4];
    return table.back()[4];
}

//==============================================================================
void InputRing::resize(size_t n)
{
    // Rounded up to a power of two so that the mask can wrap an index: 1000 gives 1024 and a mask
    // of 1023.
    size_t s = 1;
    while (s < n)
        s <<= 1;
    if (samples.size() != s)
        samples.assign(s, 0.0f);
    mask = s - 1;
    writeIndex = 0;
    captured = 0;
}

void InputRing::clear()
{
    std::fill(samples.begin(), samples.end(), 0.0f);
    writeIndex = 0;
    captured = 0;
}

bool InputRing::readNewest(float* out, size_t m, size_t skip) const noexcept
{
    if (samples.size() < m + skip)
        return false;
    size_t index = (writeIndex + samples.size() - skip) & mask;
    for (size_t i = 0; i < m; ++i)
    {
        // Adding the mask steps back by one, so the output runs backwards in time. With 8 samples,
        // a write index of 2 and no skip, the order is 1, 0, 7, 6.
        index = (index + mask) & mask;
        out[i] = samples[index];
    }
    return true;
}

//==============================================================================
void SpectrumFrame::size(int n)
{
    frameSize = n;
    bins = n / 2;
    for (auto* v : { &magnitude, &power, &phase, &levelDb })
        v->assign(size_t(bins), 0.0f);
}

// Mean frequency weighted by power, without bin 0. Magnitudes 1 in bin 1 and 2 in bin 3 at a bin
// width of 10 give (10 + 4 * 30) / 5 = 26.
float SpectrumFrame::computeCentroid() const
{
    if (bins < 2)
        return 0.0f;
    double weighted = 0, total = 0;
    for (int i = 1; i < bins; ++i)
    {
        const double p = double(magnitude[size_t(i)]) * magnitude[size_t(i)];
        weighted += double(i) * binWidth * p;
        total += p;
    }
    return total > 0 ? float(weighted / total) : 0.0f;
}

// Power-weighted standard deviation about the given frequency. The same two bins about 26 give the
// root of (256 + 4 * 16) / 5, which is 8.
float SpectrumFrame::computeSpread(float around, int fromBin) const
{
    if (fromBin >= bins)
        return 0.0f;
    double weighted = 0, total = 0;
    for (int i = std::max(fromBin, 0); i < bins; ++i)
    {
        const double p = double(magnitude[size_t(i)]) * magnitude[size_t(i)];
        const double d = double(i) * binWidth - around;
        weighted += d * d * p;
        total += p;
    }
    return total > 0 ? float(std::sqrt(weighted / total)) : 0.0f;
}

float SpectrumFrame::computeLowHighRatio(int c) const
{
    double low = 0, high = 0;
    for (int i = 1; i <= c - 2 && i < bins; ++i)
        low += double(magnitude[size_t(i)]) * magnitude[size_t(i)];
    for (int i = std::max(c, 1); i < bins; ++i)
        high += double(magnitude[size_t(i)]) * magnitude[size_t(i)];
    return high > 0 ? float(low / high) : 0.0f;
}

void SpectrumFrame::measureHarmonics(int k)
{
    analysedBin = k;
    analysedFrequency = float(k) * binWidth;
    // Out of range, only the bin and its frequency have been updated; the other results keep their
    // former values.
    if (k <= 0 || k >= bins)
        return;
    auto powerAt = [this](int i) { return std::pow(10.0, double(levelDb[size_t(i)]) / 10.0); };
    const double F = powerAt(k);
    double all = 0, even = 0, odd = 0;
    for (int n = 2; n * k < bins; ++n)
    {
        const double p = powerAt(n * k);
        all += p;
        (n % 2 == 0 ? even : odd) += p;
    }
    // Percentage of harmonic amplitude in the whole. A fundamental at 0 dB with one harmonic at
    // -20 dB gives 100 * sqrt(0.01 / 1.01), about 9.95.
    auto ratio = [F](double H) { return F + H > 0 ? float(100.0 * std::sqrt(H) / std::sqrt(F + H)) : 0.0f; };
    distortion = ratio(all);
    evenDistortion = ratio(even);
    oddDistortion = ratio(odd);
    evenOddQuotient = oddDistortion > 0 ? evenDistortion / oddDistortion : 0.0f;
    centroid = computeCentroid();
    spread = computeSpread(centroid, 1);
    lowHighRatio = binWidth > 0 ? computeLowHighRatio(int(centroid / binWidth)) : 0.0f;
}

//==============================================================================
FrameAnalyzer::FrameAnalyzer() = default;
// Defined where FFTReal is a complete type, which the owning pointer needs in order to delete it.
FrameAnalyzer::~FrameAnalyzer() = default;

void FrameAnalyzer::prepare(float rate, int frame, int kind)
{
    sampleRate = rate;
    size = frame;
    windowKind = kind;
    window.assign(size_t(frame), 0.0f);
    fillWindow(window.data(), frame, kind);
    work.assign(size_t(frame), 0.0f);
    spectrum.assign(size_t(frame), 0.0f);
    // FFTReal needs a power of two as the length, so the frame size must be one.
    fft = std::make_unique<ffft::FFTReal<float>>(frame);
    ring.resize(size_t(frame));
    this->frame.size(frame);
    this->frame.windowKind = kind;
    this->frame.binWidth = rate / float(frame);
}

bool FrameAnalyzer::analyseLatest()
{
    if (fft == nullptr || ring.capturedSinceClear() < size_t(size) || ! ring.readNewest(work.data(), size_t(size)))
        return false;
    for (int i = 0; i < size; ++i)
        work[size_t(i)] *= window[size_t(i)];
    fft->forwardTransform(spectrum.data(), work.data());
    const int half = size / 2;
    // Scales an unwindowed sine of amplitude 1 in the centre of a bin to a magnitude of 1; the
    // window's own gain is not taken out.
    const float scale = 2.0f / float(size);
    for (int k = 0; k < half; ++k)
    {
        const float re = spectrum[size_t(k)];
        // FFTReal stores the real parts first and the negated imaginary parts from half + 1 on.
        // The slot at half holds the real half-rate value, so bin 0 must not read it.
        const float im = k == 0 ? 0.0f : -spectrum[size_t(half + k)];
        const float m = std::sqrt(re * re + im * im) * scale;
        frame.magnitude[size_t(k)] = m;
        frame.power[size_t(k)] = m * m;
        frame.phase[size_t(k)] = std::atan2(im, re);
        // The floor keeps silence at a finite -600 dB, which measureHarmonics() can turn back into
        // a power.
        frame.levelDb[size_t(k)] = 20.0f * std::log10(std::max(m, 1e-30f));
    }
    return true;
}
}   // namespace qevTQ
