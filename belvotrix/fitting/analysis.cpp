/*
 * Turns frames of samples into magnitude spectra and derives harmonic and spectral measures from
 * them. Samples written to a ring are copied out, windowed and transformed by FrameAnalyzer, whose
 * prepare() sizes ring and frame together. An FftFrame must be prepared before analyse(), which
 * fills the magnitudes and levels that measureHarmonics() then reads. The free functions stand
 * apart: one maps a frequency to a bin centre, the other finds the sign of an answer.
 */
#include "belvotrix/fitting/analysis.h"

#include <algorithm>
#include <cmath>

namespace qevTQ::fitting
{
void FftFrame::prepare(float rate, uint32_t frameSize, int32_t kind)
{
    sampleRate = rate;
    size = frameSize;
    windowKind = kind;
    binCount = int32_t(frameSize / 2);
    binWidth = rate / float(frameSize);
    for (auto* v : { &magnitudes, &levelsDb, &normalisedMagnitudes, &normalisedLevelsDb })
        v->assign(size_t(binCount), 0.0f);
    window.assign(frameSize, 0.0);
    re.assign(frameSize, 0.0);
    reOut.assign(frameSize, 0.0);
    imOut.assign(frameSize, 0.0);
    transform.size = frameSize;
    // analyse() multiplies the window in itself, so the transform is given none.
    transform.window = nullptr;
    windowSum = 0;
    for (uint32_t i = 0; i < frameSize; ++i)
    {
        const double x = 2 * M_PI * double(i) / double(frameSize);
        window[i] = kind == 2 ? 0.5 - 0.5 * std::cos(x)
                              : 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        windowSum += window[i];
    }
    // The sum is 0 for an empty frame and for a one-sample Hann window; 1 keeps the division in
    // analyse() finite.
    if (! (windowSum > 0))
        windowSum = 1;
}

void FftFrame::analyse(const float* samples, float gain)
{
    if (size < 2)
        return;
    // rms comes from the raw samples, so neither window nor gain affects it.
    double sumSq = 0;
    for (uint32_t i = 0; i < size; ++i)
    {
        const double x = double(samples[i]);
        sumSq += x * x;
        re[i] = x * window[i];
    }
    rms = float(std::sqrt(sumSq / double(size)));
    transform.transform(false, re.data(), nullptr, reOut.data(), imOut.data(), 1.0);
    // A bin-centred sine of amplitude a leaves a * windowSum / 2 in its bin. With a 4096-sample
    // Hann window the sum is 2048, so amplitude 0.5 gives 512 and scales back to 0.5.
    const double scale = 2.0 / windowSum * double(gain);
    float peak = 0;
    for (int32_t k = 0; k < binCount; ++k)
    {
        const float m = float(std::hypot(reOut[size_t(k)], imOut[size_t(k)]) * scale);
        magnitudes[size_t(k)] = m;
        peak = std::max(peak, m);
    }
    for (int32_t k = 0; k < binCount; ++k)
    {
        const float m = magnitudes[size_t(k)];
        const float n = peak > 0 ? m / peak : 0.0f;
        normalisedMagnitudes[size_t(k)] = n;
        // The floor meets the curve, as 1e-12 is exactly -240 dB, and it keeps log10 away from 0.
        levelsDb[size_t(k)] = m > 1e-12f ? 20.0f * std::log10(m) : -240.0f;
        normalisedLevelsDb[size_t(k)] = n > 1e-12f ? 20.0f * std::log10(n) : -240.0f;
    }
}

int FftFrame::measureHarmonics(uint32_t k)
{
    const int32_t n = binCount;
    fundamentalBin = k;
    fundamentalHz = float(k) * binWidth;
    thdPercent = evenPercent = oddPercent = 0;
    if (k >= 1 && int32_t(k) < n)
    {
        const double F = std::pow(10.0, double(levelsDb[k]) / 10.0);
        double H = 0, even = 0, odd = 0;
        // The 64-bit product cannot wrap. For k = 100 and 2048 bins the loop takes harmonics 2 to
        // 20, the last at bin 2000.
        for (uint64_t m = 2; m * k < uint64_t(n); ++m)
        {
            const double h = std::pow(10.0, double(levelsDb[size_t(m * k)]) / 10.0);
            H += h;
            (m % 2 == 0 ? even : odd) += h;
        }
        // The part is weighed against itself plus the fundamental: F = 1 and a part of 0.01 give
        // about 9.95 percent. Even and odd each have their own denominator, so they do not add up
        // to thdPercent.
        auto percent = [F](double part) {
            return F + part > 0 ? float(100 * std::sqrt(part) / std::sqrt(F + part)) : 0.0f;
        };
        thdPercent = percent(H);
        evenPercent = percent(even);
        oddPercent = percent(odd);
    }
    evenOddRatio = evenPercent / oddPercent;
    double weighted = 0, power = 0;
    // Starts at bin 1 so that a DC offset does not pull the centroid down.
    for (int32_t i = 1; i < n; ++i)
    {
        const double p = double(magnitudes[size_t(i)]) * magnitudes[size_t(i)];
        weighted += double(i) * binWidth * p;
        power += p;
    }
    centroidHz = n >= 2 && power > 0 ? float(weighted / power) : 0.0f;
    double spread = 0;
    for (int32_t i = 1; i < n; ++i)
    {
        const double d = double(i) * binWidth - centroidHz;
        spread += d * d * double(magnitudes[size_t(i)]) * magnitudes[size_t(i)];
    }
    spreadHz = power > 0 ? float(std::sqrt(spread / power)) : 0.0f;
    const int32_t c = binWidth > 0 ? int32_t(centroidHz / binWidth) : 0;
    double low = 0, high = 0;
    for (int32_t i = 1; i <= c - 2 && i < n; ++i)
        low += double(magnitudes[size_t(i)]) * magnitudes[size_t(i)];
    // max(c, 1) keeps bin 0 out even when the centroid bin is 0, as in a silent frame.
    for (int32_t i = std::max(c, 1); i < n; ++i)
        high += double(magnitudes[size_t(i)]) * magnitudes[size_t(i)];
    lowHighRatio = high > 0 ? float(low / high) : 0.0f;
    return 0;
}

void RingBuffer::resize(uint32_t n)
{
    // Stops at 2^31, since one more shift would wrap to 0 and the loop would never end.
    uint32_t p = 1;
    while (p < n && p < (1u << 31))
        p <<= 1;
    // The storage is checked too: a new ring already claims size 1024 while holding nothing.
    if (p == size && storage.size() == p)
        return;
    size = p;
    mask = p - 1;
    storage.assign(p, 0.0f);
    writeIndex = 0;
}

uint32_t RingBuffer::readNewest(std::vector<float>& out) const
{
    if (out.size() != readCount)
        out.assign(readCount, 0.0f);
    // The unsigned index may wrap below 0 and the mask folds it back: with writeIndex 0 and mask
    // 1023, the newest sample is at 1023. This relies on a power-of-two size.
    if (! storage.empty() && size >= readCount)
        for (uint32_t i = 0; i < readCount; ++i)
            out[i] = storage[(writeIndex - 1 - i) & mask];
    return readCount;
}

// sampleRate must be set first; its default of 0 would give bins of zero width.
void FrameAnalyzer::prepare(uint32_t size, int32_t window)
{
    frameSize = size;
    windowKind = window;
    binWidth = size > 0 ? sampleRate / float(size) : 0.0f;
    timeFrame.assign(size, 0.0f);
    magnitudes.assign(size / 2, 0.0f);
    levelsDb.assign(size / 2, 0.0f);
    frame.prepare(sampleRate, size, window);
    ring.readCount = size;
    ring.resize(size);
}

void FrameAnalyzer::analyseLatest()
{
    if (timeFrame.empty() || frame.size != timeFrame.size())
        return;
    // The samples arrive newest first, so the frame runs backwards in time. Reversing real samples
    // changes the phase of their spectrum, which is not kept.
    if (ring.size >= frameSize)
        ring.readNewest(timeFrame);
    frame.analyse(timeFrame.data(), 1.0f);
    magnitudes = frame.magnitudes;
    levelsDb = frame.levelsDb;
}

// At 48000 Hz and 4096 samples, 100 Hz lies between bin 8 (93.75) and bin 9 (105.46875) and snaps
// to 9. Frequencies outside the range end at the first or last bin.
SnappedFrequency snapToBin(float frequency, uint32_t frameSize, float sampleRate)
{
    SnappedFrequency s;
    if (frameSize / 2 <= 1)
        return s;
    const double width = double(sampleRate) / double(frameSize);
    double best = -1;
    for (uint32_t i = 1; i < frameSize / 2; ++i)
    {
        const double d = std::fabs(double(i) * width - double(frequency));
        if (best < 0 || d < best)
        {
            best = d;
            s.bin = i;
        }
    }
    s.frequency = float(double(s.bin) * width);
    return s;
}
// A positive lag means the answer comes later. The cost is lags times samples, roughly 130 million
// products at the default limits.
int answerPolarity(const std::vector<float>& answer, const std::vector<float>& stimulus, int maxLag, size_t span)
{
    const long n = long(std::min({ answer.size(), stimulus.size(), span }));
    double best = 0;
    for (long lag = -maxLag; lag <= maxLag; ++lag)
    {
        double sum = 0;
        for (long i = std::max(0L, -lag); i < n && i + lag < n; ++i)
            sum += double(answer[size_t(i + lag)]) * double(stimulus[size_t(i)]);
        // Magnitudes are compared but the signed sum is kept: 0.4 followed by -0.9 leaves -0.9 and
        // returns -1.
        if (std::fabs(sum) > std::fabs(best))
            best = sum;
    }
    return best < 0 ? -1 : 1;
}
}   // namespace qevTQ::fitting
