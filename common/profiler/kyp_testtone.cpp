/*
 * Builds the 48 kHz test clip and searches recordings for the marker bursts in it.
 * buildTestToneClip lays out gaps and the caller's material and adds a makeMarkerTone block at
 * each marker offset. Both searches cut the recording into power-of-two frames, take a windowed
 * FFT and score a few bins per marker against the low-frequency content. findMarkers passes its
 * per-frame scores to findMarkerRun, while findMarkerCentres just keeps the best frame. Bins,
 * offsets and results share the index order of markerFrequencies, so they must change together.
 */
#include "common/profiler/kyp_testtone.h"
#include "common/circuits/dsp/FFTReal.h"
#include "common/circuits/dsp/genfilter.h"

#include <algorithm>
#include <cmath>

namespace kyp
{
void makeMarkerTone(std::vector<float>& block, double hz, double rate)
{
    const int c = static_cast<int>(rate);
    block.assign(static_cast<std::size_t>(std::max(0, 2 * c)), 0.0f);
    // The window divides by c - 1, so a one-sample burst is left out; a rate below 1 gives an
    // empty block.
    if (c < 2)
        return;
    // At 48000 the burst starts at 48000 - 24000 = 24000 and ends before 72000, with half a second
    // of silence on either side.
    const int start = (2 * c) / 2 - c / 2;
    double phase = 0.0;
    const double step = 2.0 * M_PI * hz / rate;
    for (int i = 0; i < c; ++i)
    {
        const double w = 0.015625 - 0.015625 * std::cos(2.0 * M_PI * i / (c - 1));
        block[static_cast<std::size_t>(start + i)] = static_cast<float>(w * std::sin(phase));
        phase += step;
    }
}

namespace
{
// Silent input comes back unchanged, since dividing by its zero peak would fill it with NaN.
std::vector<float> peakNormalised(const std::vector<float>& v)
{
    float peak = 0.0f;
    for (float x : v)
        peak = std::max(peak, std::fabs(x));
    std::vector<float> out(v);
    if (peak > 0.0f)
        for (auto& x : out)
            x /= peak;
    return out;
}

// Mixes into the clip instead of overwriting it; offset + length must not exceed the clip's size.
void addAt(std::vector<float>& clip, const float* part, int length, int offset)
{
    for (int i = 0; i < length; ++i)
        clip[static_cast<std::size_t>(offset + i)] += part[i];
}
}   // namespace

std::vector<float> buildTestToneClip(const std::vector<float>& passageIn, const std::vector<float>& closingIn)
{
    const auto passage = peakNormalised(passageIn);
    const auto closingFull = peakNormalised(closingIn);
    // Trimming runs on the normalised copy, so the threshold is relative to the closing passage's
    // own peak.
    const auto cut =
        trimSilence(closingFull.data(), static_cast<int>(closingFull.size()), silenceThreshold, 9600, 9600);
    const int n = static_cast<int>(passage.size());
    const int d = cut.length;
    std::vector<float> clip(static_cast<std::size_t>(624000 + 2 * n + d), 0.0f);
    std::vector<float> marker;
    // Each marker block is 96000 samples and each section starts where one ends. With n = 48000
    // and d = 24000 the markers sit at 0, 240000, 384000, 528000 and 648000, and the last block
    // ends at 744000, exactly the clip's size.
    const int markerOffsets[] = { 0, 240000, 336000 + n, 432000 + 2 * n, 528000 + 2 * n + d };
    for (std::size_t m = 0; m < markerFrequencies.size(); ++m)
    {
        makeMarkerTone(marker, markerFrequencies[m], clipRate);
        addAt(clip, marker.data(), static_cast<int>(marker.size()), markerOffsets[m]);
    }
    addAt(clip, passage.data(), n, 336000);
    addAt(clip, passage.data(), n, 432000 + n);
    if (d > 0)
        addAt(clip, closingFull.data() + cut.first, d, 528000 + 2 * n);
    return clip;
}

bool findMarkerRun(const float* column, int stride, int frames, int& start, int& end)
{
    if (frames <= 0)
        return false;
    const auto v = [&](int i) { return column[static_cast<std::ptrdiff_t>(i) * stride]; };
    double sum = 0.0;
    float top = v(0);
    for (int i = 0; i < frames; ++i)
    {
        sum += v(i);
        top = std::max(top, v(i));
    }
    // Nine frames at 0 and one at 1 give T = 0.075 + 0.25 = 0.325. An all-zero column gives T = 0
    // and no run, because the comparison is strict.
    const float T = static_cast<float>(0.75 * (sum / frames) + 0.25 * top);
    int bestAfter = -1, bestLength = 0;
    for (int i = 0; i < frames;)
    {
        if (! (v(i) > T))
        {
            ++i;
            continue;
        }
        int j = i;
        while (j < frames && v(j) > T)
            ++j;
        // a run that reaches the last frame has no end
        if (j < frames && j - i > bestLength)
        {
            // The strict comparison above keeps the earlier of two equally long runs.
            bestLength = j - i;
            bestAfter = j;
        }
        i = j;
    }
    if (bestAfter < 0)
        return false;
    // Search outwards from the run's middle: for frames 10 to 13, bestAfter is 14 and c is 12. If
    // the values first drop below low at 8 and 16, the result is start 7 and end 17, one frame of
    // margin on both sides.
    const int c = bestAfter - bestLength / 2;
    const float low = 0.1f * T;
    int k = c;
    while (k < frames && ! (v(k) < low))
        ++k;
    if (k >= frames)
        return false;
    end = std::min(k + 1, frames - 1);
    k = c;
    while (k >= 0 && ! (v(k) < low))
        --k;
    // Unlike the end, the start may run off the column: k is then -1 and start becomes 0.
    start = std::max(k - 1, 0);
    return true;
}

bool findMarkerCentres(const float* recording, int n, double rate, std::array<int, 5>& centres)
{
    // Writing the test as ! (rate > 0.0) also rejects a NaN rate.
    if (recording == nullptr || n <= 0 || ! (rate > 0.0) || rate > 1.0e6)
        return false;
    // FFTReal needs a power-of-two length. The loop takes the first one that reaches a twelfth of
    // a second: 4096 at 48 kHz.
    int t = 1;
    while (t < static_cast<int>(rate * 0.08333333333333333))
        t *= 2;
    const int frames = n / t;
    std::array<int, 5> bins {};
    for (std::size_t m = 0; m < bins.size(); ++m)
        bins[m] = static_cast<int>(markerFrequencies[m] * t / rate);
    // bins[3] belongs to 2700 Hz, the highest marker, so this one upper check covers the other
    // bins too. The lower check keeps the low band from being empty.
    if (frames < 1 || bins[0] - 4 < 2 || bins[3] + 1 >= t / 2)
        return false;
    ffft::FFTReal<double> fft(t);
    std::vector<double> frame(static_cast<std::size_t>(t)), spectrum(static_cast<std::size_t>(t)),
        magnitude(static_cast<std::size_t>(t / 2));
    std::array<double, 5> best {};
    centres.fill(-1);
    for (int f = 0; f < frames; ++f)
    {
        for (int i = 0; i < t; ++i)
            frame[static_cast<std::size_t>(i)] =
                (0.5 - 0.5 * std::cos(2.0 * M_PI * i / (t - 1))) * recording[static_cast<std::ptrdiff_t>(f) * t + i];
        fft.forwardTransform(spectrum.data(), frame.data());
        for (int k = 0; k < t / 2; ++k)
        {
            const double re = spectrum[static_cast<std::size_t>(k)];
            // FFTReal puts the real parts in the first half and the imaginary parts from t / 2 on.
            // Slot t / 2 itself holds the real Nyquist value, so bin 0 must not read it.
            const double im = k == 0 ? 0.0 : spectrum[static_cast<std::size_t>(k + t / 2)];
            magnitude[static_cast<std::size_t>(k)] = std::sqrt(re * re + im * im);
        }
        double lowMax = 0.0;
        for (int k = 2; k <= bins[0] - 4; ++k)
            lowMax = std::max(lowMax, magnitude[static_cast<std::size_t>(k)]);
        for (std::size_t m = 0; m < bins.size(); ++m)
        {
            double top = 0.0;
            for (int k = bins[m] - 2; k <= bins[m] + 1; ++k)
                top = std::max(top, magnitude[static_cast<std::size_t>(k)]);
            const double excess = std::max(0.0, top - lowMax);
            // the first frame holding the column's largest value
            if (centres[m] < 0 || excess > best[m])
            {
                best[m] = excess;
                centres[m] = f * t + t / 2;
            }
        }
    }
    // In a silent recording the first frame wins for every marker, the centres are equal and the
    // search fails here.
    for (std::size_t m = 1; m < centres.size(); ++m)
        if (centres[m] <= centres[m - 1])
            return false;
    return true;
}

bool findMarkers(const float* recording, int n, double rate, toneSections& sections)
{
    if (recording == nullptr || n <= 0 || ! (rate > 0.0) || rate > 1.0e6)
        return false;
    int t = 1;
    while (t < static_cast<int>(rate * 0.08333333333333333))
        t *= 2;
    const int frames = n / t;
    if (frames < 2)
        return false;
    std::array<int, 5> bins {};
    for (std::size_t m = 0; m < bins.size(); ++m)
        bins[m] = static_cast<int>(markerFrequencies[m] * t / rate);
    const int lowTop = bins[0] - 8;
    if (lowTop < 0 || bins[3] + 1 >= t / 2)
        return false;

    // The filter lives across frames, so samples must pass through it once and in recording order.
    genfilter<double> highPass;
    highPass.setHighPass(rate, 200.0, 0.7);
    ffft::FFTReal<double> fft(t);
    std::vector<double> frame(static_cast<std::size_t>(t)), spectrum(static_cast<std::size_t>(t)),
        magnitude(static_cast<std::size_t>(t / 2));
    // One row of 7 floats per frame, with the marker scores in slots 0 to 4; findMarkerRun walks
    // one slot with stride 7.
    std::vector<float> records(static_cast<std::size_t>(frames) * 7);
    for (int f = 0; f < frames; ++f)
    {
        for (int i = 0; i < t; ++i)
        {
            const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / (t - 1));
            frame[static_cast<std::size_t>(i)] =
                w * highPass.processSample(recording[static_cast<std::ptrdiff_t>(f) * t + i], 0);
        }
        fft.forwardTransform(spectrum.data(), frame.data());
        for (int k = 0; k < t / 2; ++k)
        {
            const double re = spectrum[static_cast<std::size_t>(k)];
            const double im = k == 0 ? 0.0 : spectrum[static_cast<std::size_t>(k + t / 2)];
            magnitude[static_cast<std::size_t>(k)] = std::sqrt(re * re + im * im);
        }
        double lowMax = 0.0, lowSum = 0.0;
        for (int k = 0; k <= lowTop; ++k)
        {
            lowMax = std::max(lowMax, magnitude[static_cast<std::size_t>(k)]);
            lowSum += magnitude[static_cast<std::size_t>(k)];
        }
        const double lowMean = lowSum / (lowTop + 1);
        float* record = records.data() + static_cast<std::ptrdiff_t>(f) * 7;
        for (std::size_t m = 0; m < bins.size(); ++m)
        {
            double top = 0.0;
            for (int k = std::max(0, bins[m] - 2); k <= bins[m] + 1; ++k)
                top = std::max(top, magnitude[static_cast<std::size_t>(k)]);
            // A peak counts only above twice the low band's mean: with a mean of 2, a peak of 10
            // scores 6 and a peak of 3 scores 0.
            record[m] = static_cast<float>(std::max(0.0, top - 2.0 * lowMean));
        }
        record[5] = static_cast<float>(lowMax);
        record[6] = static_cast<float>(lowMean);
    }

    // Half a second in frames: 48000 / 4096 * 0.5 truncates to 5, so a marker must span 6 to 19
    // frames.
    const int h = static_cast<int>(rate / t * 0.5);
    std::array<int, 5> s {}, e {};
    for (std::size_t m = 0; m < 5; ++m)
    {
        if (! findMarkerRun(records.data() + m, 7, frames, s[m], e[m]))
            return false;
        const int length = e[m] - s[m];
        if (! (h < length && length < 4 * h))
            return false;
    }
    // A section runs from the frame after marker a's end to marker b's start frame. With t = 4096,
    // e = 16 and s = 40, first is 69632 and the length is 94208.
    const auto between = [&](int a, int b) {
        const int first = t * (e[static_cast<std::size_t>(a)] + 1);
        return span { first, t * s[static_cast<std::size_t>(b)] - first };
    };
    // Written before the checks below, so the caller may use sections only when the result is
    // true.
    sections = { between(0, 1), between(1, 2), between(2, 3), between(3, 4) };
    const int last = t * (e[4] + 1);
    const bool ordered = 1 <= sections.noise.first && sections.noise.first < sections.firstPlay.first
                         && sections.firstPlay.first < sections.secondPlay.first
                         && sections.secondPlay.first < sections.demo.first && sections.demo.first < last;
    const bool filled = sections.noise.length > 0 && sections.firstPlay.length > 0 && sections.secondPlay.length > 0
                        && sections.demo.length > 0;
    return ordered && filled;
}
}   // namespace kyp
