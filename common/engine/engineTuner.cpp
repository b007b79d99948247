#include "common/engine/engineTuner.h"
#include <cmath>

engineTuner::engineTuner()
{
    history.allocate(historyLength);
    buildNoteTable(reference);
}

void engineTuner::prepare(double rate)
{
    sampleRate = rate;
    if (rate > 0.0)
    {
        chebyshevLowPassSetup(lowPass, 4, rate, 600.0, 0.25);
        chebyshevHighPassSetup(highPass, 4, rate, 30.0, 0.25);
        bandPass.sampleRate = rate;
        bandPass.type = "bp";
        bandPass.frequency = 80.0;
        bandPass.q = 5.0;
        bandPass.gainDb = 0.0;
        bandPass.design();
    }
    lowPass.clearState();
    highPass.clearState();
    bandPass.clearHistory();
    std::fill(history.data, history.data + history.size, 0.0f);
    writePos = 0;
    frequency = 80.0;
    lastCrossing = -1.0;
    previous = 0.0f;
    sampleClock = 0.0;
    stabilityCount = stabilityPos = 0;
    noteIndex = -1;
}

void engineTuner::buildNoteTable(double r)
{
    static const char* names[12] = { "C ", "C# ", "D ", "D# ", "E ", "F ", "F# ", "G ", "G# ", "A ", "A# ", "B " };
    reference = r;
    for (int i = 0; i < 96; ++i)
    {
        noteNames[i] = juce::String(names[i % 12]) + juce::String(i / 12);
        noteHz[i] = r / 32.0 * std::pow(2.0, (i + 3) / 12.0);
    }
    noteNames[96] = "50Hz";
    noteHz[96] = 50.0;
    noteNames[97] = "60Hz";
    noteHz[97] = 60.0;
}

void engineTuner::process(const float* left, const float* right, int count, int channels) noexcept
{
    if (! shown || sampleRate <= 0.0 || channels <= 0)
        return;
    for (int i = 0; i < count; ++i)
    {
        float x = left[i];
        if (channels == 2 && right != nullptr)
            x += right[i];
        lowPass.processBlock(1, &x, 0);
        highPass.processBlock(1, &x, 0);
        x = bandPass.processSample(x, 0);
        history.data[writePos] = x;
        if (++writePos >= historyLength)
            writePos = 0;
        if (previous < 0.0f && x >= 0.0f)
        {
            const double frac = static_cast<double>(-previous) / static_cast<double>(x - previous);
            const double crossing = sampleClock - 1.0 + frac;
            if (lastCrossing >= 0.0 && crossing > lastCrossing)
                acceptPeriod(crossing - lastCrossing);
            lastCrossing = crossing;
        }
        previous = x;
        sampleClock += 1.0;
    }
}

void engineTuner::acceptPeriod(double period) noexcept
{
    const double measured = sampleRate / period;
    const double old = frequency;
    const double smoothed = 0.9 * old + 0.1 * measured;
    if (smoothed < 35.0 || smoothed > 800.0)
        return;
    frequency = smoothed;
    const double st = 1.0 - std::abs(smoothed - old) / std::max(smoothed, old);
    const int cap = std::max(1, std::min(stabilityCapacity, static_cast<int>(0.2 * noteCount)));
    stability[static_cast<size_t>(stabilityPos)] = st;
    stabilityPos = (stabilityPos + 1) % cap;
    stabilityCount = std::min(stabilityCount + 1, cap);

    if (std::abs(frequency - 50.0) <= 0.3)
    {
        noteIndex = 96;
        cents = 1200.0 * std::log2(frequency / 50.0);
        return;
    }
    if (std::abs(frequency - 60.0) <= 0.3)
    {
        noteIndex = 97;
        cents = 1200.0 * std::log2(frequency / 60.0);
        return;
    }
    int best = 0;
    double bestDistance = 1e30;
    for (int i = 0; i < 96; ++i)
    {
        const double d = std::abs(std::log2(frequency / noteHz[static_cast<size_t>(i)]));
        if (d < bestDistance)
        {
            bestDistance = d;
            best = i;
        }
    }
    noteIndex = best;
    cents = 1200.0 * std::log2(frequency / noteHz[static_cast<size_t>(best)]);
}

double engineTuner::getLock() const noexcept
{
    if (stabilityCount == 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < stabilityCount; ++i)
        sum += std::pow(stability[static_cast<size_t>(i)], 20.0);
    return juce::jlimit(0.0, 1.0, sum / stabilityCount);
}
