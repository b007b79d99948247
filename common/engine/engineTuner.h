#pragma once
#include "common/circuits/dsp/genfilter.h"
#include "common/circuits/dsp/iirCascade.h"
#include "common/engine/alignedbuffer.h"
#include <juce_core/juce_core.h>
#include <array>

// The engine's tuner: band-limits the input, follows rising zero crossings and
// names the nearest note. Runs only while shown. Owned and locked by the engine.
class engineTuner
{
public:
    static constexpr int historyLength = 16384;
    static constexpr int noteCount = 98;

    engineTuner();

    void prepare(double sampleRate);
    // 96 notes from r / 32 x 2^((i + 3) / 12), then the two mains entries.
    void buildNoteTable(double reference);
    void process(const float* left, const float* right, int count, int channels) noexcept;

    bool shown = false;
    double reference = 440.0;
    juce::String standardName { "Standard: E2 A2 D3 G3 B3 E4" };

    double getFrequency() const noexcept { return frequency; }
    double getCents() const noexcept { return cents; }
    juce::String getNoteName() const { return noteIndex >= 0 ? noteNames[noteIndex] : juce::String("..."); }
    double getLock() const noexcept;
    double getNoteFrequency(int i) const noexcept { return noteHz[i]; }
    juce::String getNoteNameAt(int i) const { return noteNames[i]; }

private:
    void acceptPeriod(double periodSamples) noexcept;

    iirCascadeFilter<1, chebyshevIPrototype, 4> lowPass, highPass;
    genfilter<float> bandPass;
    alignedbuffer<float> history;
    int writePos = 0;
    double sampleRate = -1.0;
    float previous = 0.0f;
    double lastCrossing = -1.0;
    double sampleClock = 0.0;
    double frequency = 80.0;
    double cents = 0.0;
    int noteIndex = -1;
    std::array<double, noteCount> noteHz {};
    std::array<juce::String, noteCount> noteNames;
    static constexpr int stabilityCapacity = 256;
    std::array<double, stabilityCapacity> stability {};
    int stabilityCount = 0, stabilityPos = 0;
};
