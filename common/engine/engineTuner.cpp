/*
 * Estimates the pitch of the incoming signal and turns it into a note number and a cents offset.
 * Each sample is band-limited, gathered for the FFT and passed through the tracking band-pass; a
 * full FFT buffer can recentre that band-pass, and its rising zero crossings give the periods that
 * are smoothed into the frequency. prepare has to run with a positive rate before feeding has any
 * effect. The note and the cents are atomics, while the rest of the state is plain members that
 * the caller's lock has to cover.
 */
#include "common/engine/engineTuner.h"
#include <cmath>

engineTuner::engineTuner()
{
    fftBuffer.allocate(fftLength);
    spectrum.allocate(fftLength);
    weighted.allocate(fftLength / 2);
    hannWindow.allocate(fftLength);
    for (int i = 0; i < fftLength; ++i)
        hannWindow[i] = static_cast<float>(0.5 * (1.0 - std::cos(2.0 * M_PI * i / fftLength)));
    trackingFilter.type = "bp";
    trackingFilter.frequency = 80.0;
    trackingFilter.q = 5.0;
    trackingFilter.gainDb = 0.0;
    buildTunerNoteTable();
}

void engineTuner::prepare(double rate)
{
    sampleRate = rate;
    // A rate of zero or below designs nothing but is still stored, so tunerFeed returns early
    // until a positive rate arrives.
    if (rate > 0.0)
    {
        chebyshevLowPassSetup(lowPass, 4, rate, 600.0, 0.25);
        chebyshevHighPassSetup(highPass, 4, rate, 30.0, 0.25);
        trackingFilter.sampleRate = rate;
        trackingFilter.type = "bp";
        trackingFilter.frequency = 80.0;
        trackingFilter.q = 5.0;
        trackingFilter.gainDb = 0.0;
        trackingFilter.design();
    }
    lowPass.clearState();
    highPass.clearState();
    trackingFilter.clearHistory();
    std::fill(fftBuffer.data, fftBuffer.data + fftBuffer.size, 0.0f);
    fftFill = 0;
    smoothedFrequency = 80.0;
    lastCrossing = 0.0;
    previousSample = 0.0f;
    sampleCounter = 0.0;
    stabilityCount = stabilityStart = 0;
    peakLevel = 0.0f;
    buildTunerNoteTable();
}

void engineTuner::buildTunerNoteTable()
{
    static const char* names[12] = { "C ", "C# ", "D ", "D# ", "E ", "F ", "F# ", "G ", "G# ", "A ", "A# ", "B " };
    const double a = reference * 0.03125;
    for (int j = 0; j < 8; ++j)
        for (int k = 0; k < 12; ++k)
        {
            const int n = 12 * j + k;
            // The base is the A three semitones below "C 0". With 440 Hz it is 13.75, so entry 0
            // is about 16.35 Hz and entry 57 (j 4, k 9) is 13.75 x 2^5 = 440 Hz, "A 4".
            noteHz[static_cast<size_t>(n)] = a * std::pow(1.0594630943592953, n + 3);
            noteNames[static_cast<size_t>(n)] = juce::String(names[k]) + juce::String(j);
        }
    noteNames[humEntry50] = "50Hz";
    noteHz[humEntry50] = 50.0;
    noteNames[humEntry60] = "60Hz";
    noteHz[humEntry60] = 60.0;
}

void engineTuner::tunerFeed(const float* channel0, const float* channel1, int count, int channels) noexcept
{
    if (! tunerActive || sampleRate <= 0.0 || channel0 == nullptr || channels <= 0)
        return;
    for (int i = 0; i < count; ++i)
    {
        float x = channel0[i];
        if (channels != 1 && channel1 != nullptr)
            x += channel1[i];
        lowPass.processBlock(1, &x, 0);
        highPass.processBlock(1, &x, 0);
        const float d = x;
        fftBuffer[fftFill] = d;
        if (++fftFill >= fftLength)
            tunerAnalyseFft();

        const float y = trackingFilter.processSample(d, 0);
        // A crossing needs a negative sample followed directly by a positive one. Its position is
        // interpolated: from -0.2 to 0.6 at counter 100 gives 100 + 0.2 / 0.8 = 100.25. Only
        // differences between positions are used, so a constant offset drops out.
        if (y > 0.0f && ! (previousSample >= 0.0f) && y - previousSample > 0.0f)
            acceptCrossing(sampleCounter - static_cast<double>(previousSample) / static_cast<double>(y - previousSample));

        peakLevel = std::max(peakLevel, std::abs(d));
        previousSample = y;
        sampleCounter += 1.0;
    }
}

void engineTuner::acceptCrossing(double w) noexcept
{
    if (lastCrossing >= 0.0)
    {
        const double C = sampleRate / std::max(w - lastCrossing, 1.0);
        const double B = smoothedFrequency;
        const double D = 0.9 * B + 0.1 * C;
        // Outside 35 to 800 Hz the stability list is emptied and the old frequency, note and cents
        // stay, so the smoothed estimate never leaves that range.
        if (! (D >= 35.0 && D <= 800.0))
        {
            stabilityCount = stabilityStart = 0;
        }
        else
        {
            // A value of 1 means the new period agrees with the estimate. With B 100 and C 110, D
            // is 101, E is 1 - 10 / 110 = 0.909 and keep is ceil(20.2) = 21.
            const double E = 1.0 - std::abs(C - B) / std::max(B, C);
            const int keep = std::min(stabilityCapacity, static_cast<int>(std::ceil(0.2 * D)));
            if (stabilityCount == stabilityCapacity)
            {
                stabilityStart = (stabilityStart + 1) % stabilityCapacity;
                --stabilityCount;
            }
            stability[static_cast<size_t>((stabilityStart + stabilityCount) % stabilityCapacity)] = E;
            ++stabilityCount;
            // About the last 0.2 s of periods.
            while (stabilityCount > keep)
            {
                stabilityStart = (stabilityStart + 1) % stabilityCapacity;
                --stabilityCount;
            }
            smoothedFrequency = D;

            int note = 0;
            double c = 0.0;
            if (std::abs(D - 50.0) < 0.3)
                note = humEntry50;
            else if (std::abs(D - 60.0) < 0.3)
                note = humEntry60;
            else
            {
                note = nearestNote(D);
                const double F = noteHz[static_cast<size_t>(note)];
                // Larger over smaller keeps the logarithm at or above zero, and the sign is set
                // afterwards. 445 Hz against 440 Hz gives about +19.6 cents.
                c = 1200.0 * std::log2(std::max(F, D) / std::min(F, D));
                if (D < F)
                    c = -c;
            }
            cents.store(c);
            noteIndex.store(note);
        }
    }
    lastCrossing = w;
}

int engineTuner::nearestNote(double d) const noexcept
{
    // Only the 96 notes are searched; above the last one it is the answer.
    int j = 0;
    while (j < humEntry50 && noteHz[static_cast<size_t>(j)] < d)
        ++j;
    if (j == humEntry50)
        return humEntry50 - 1;
    if (j > 0 && std::abs(d - noteHz[static_cast<size_t>(j - 1)]) <= std::abs(noteHz[static_cast<size_t>(j)] - d))
        return j - 1;
    return j;
}

void engineTuner::tunerAnalyseFft() noexcept
{
    fftFill = 0;
    for (int i = 0; i < fftLength; ++i)
        fftBuffer[i] *= hannWindow[i];
    fft.forwardTransform(spectrum.data, fftBuffer.data);

    // The transform output holds real parts from index 0 and imaginary parts from H + 1 up, so bin
    // 0 has no imaginary slot.
    constexpr int H = fftLength / 2;
    auto magnitude = [this](int k) {
        const float re = spectrum[k];
        const float im = k == 0 ? 0.0f : spectrum[H + k];
        return std::sqrt(re * re + im * im);
    };
    weighted[0] = 0.0f;
    for (int k = 1; k < H; ++k)
        weighted[k] = magnitude(k) / static_cast<float>(k);

    // A peak is taken as the fundamental only when it stands 16 times above the
    // bin at half its frequency; otherwise the search goes on below it.
    int limit = H, first = -1, b = 1;
    bool accepted = false;
    for (int pass = 0; pass < 4 && limit > 1; ++pass)
    {
        b = 1;
        for (int k = 2; k < limit; ++k)
            if (weighted[k] > weighted[b])
                b = k;
        if (first < 0)
            first = b;
        if (weighted[b] > 16.0f * weighted[b / 2])
        {
            accepted = true;
            break;
        }
        // After a refused peak at bin 40 the next pass searches the bins below 30. If no pass
        // accepts a peak, the one from the first pass is used.
        limit = static_cast<int>(0.75 * b);
    }
    if (! accepted)
        b = first < 0 ? 1 : first;

    // One bin is sampleRate / 16384, about 2.93 Hz at 48 kHz, so bin 28 gives about 82.0 Hz.
    fftFrequency = static_cast<float>(b * sampleRate / fftLength);
    const float top = magnitude(b), half = magnitude(b / 2);
    fftRatio = top > 0.0f && half > 0.0f ? std::log(1.0f + top / half) : 0.0f;
    // An estimate equal to the current centre is skipped, which saves a filter design.
    if (fftFrequency > 35.0f && static_cast<double>(fftFrequency) != trackingFilter.frequency)
    {
        trackingFilter.frequency = fftFrequency;
        trackingFilter.design();
    }
}

double engineTuner::getLock() const noexcept
{
    if (stabilityCount == 0)
        return 0.0;
    double sum = 0.0;
    // The 20th power makes small disagreements count: a stability of 0.99 adds about 0.82, one of
    // 0.9 only about 0.12.
    for (int i = 0; i < stabilityCount; ++i)
        sum += std::pow(stability[static_cast<size_t>((stabilityStart + i) % stabilityCapacity)], 20.0);
    return juce::jlimit(0.0, 1.0, sum / stabilityCount);
}
