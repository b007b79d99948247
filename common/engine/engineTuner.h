#pragma once
#include "common/circuits/dsp/FFTReal.h"
#include "common/circuits/dsp/genfilter.h"
#include "common/circuits/dsp/iirCascade.h"
#include "common/circuits/dsp/alignedbuffer.h"
#include <juce_core/juce_core.h>
#include <array>
#include <atomic>

// The engine's tuner: band-limits the input, follows rising zero crossings through
// a tracking band-pass whose centre a coarse FFT estimate sets every 16384
// samples, and names the nearest note of a table built from the reference (with
// two entries for mains hum). Runs only while active; owned and locked by the
// engine (the feed runs on the audio thread inside block processing).
class engineTuner
{
public:
    static constexpr int fftLength = 16384;
    static constexpr int noteCount = 98;
    static constexpr int humEntry50 = 96, humEntry60 = 97;

    engineTuner();

    // Engine preparation: pre-filters and the tracking filter designed for the
    // rate, the buffer emptied, the estimate back at 80 Hz.
    void prepare(double sampleRate);
    // Entries 0..95: reference / 32 x 2^((n + 3) / 12), "C 0" upward; 96 "50Hz", 97 "60Hz".
    void buildTunerNoteTable();
    void buildTunerNoteTable(double newReference)
    {
        reference = newReference;
        buildTunerNoteTable();
    }
    // One block of engine input (L, or L + R); nothing while inactive.
    void tunerFeed(const float* channel0, const float* channel1, int count, int channels) noexcept;
    // The coarse estimate over a full fftBuffer.
    void tunerAnalyseFft() noexcept;

    bool tunerActive = false;
    double reference = 440.0;
    juce::String standardName { "Standard: E2 A2 D3 G3 B3 E4" };

    double getFrequency() const noexcept { return smoothedFrequency; }
    double getCents() const noexcept { return cents.load(); }
    int getNoteIndex() const noexcept { return noteIndex.load(); }
    juce::String getNoteName() const
    {
        const int n = noteIndex.load();
        return n >= 0 && n < noteCount ? noteNames[static_cast<size_t>(n)] : juce::String("...");
    }
    // Mean of the 20th powers of the stability values, in [0, 1].
    double getLock() const noexcept;
    int getStabilityCount() const noexcept { return stabilityCount; }
    float getPeakLevel() const noexcept { return peakLevel; }
    void resetPeakLevel() noexcept { peakLevel = 0.0f; }
    float getFftFrequency() const noexcept { return fftFrequency; }
    float getFftRatio() const noexcept { return fftRatio; }
    double getTrackingFrequency() const noexcept { return trackingFilter.frequency; }
    double getNoteFrequency(int i) const noexcept { return noteHz[static_cast<size_t>(i)]; }
    juce::String getNoteNameAt(int i) const { return noteNames[static_cast<size_t>(i)]; }

private:
    void acceptCrossing(double w) noexcept;
    int nearestNote(double d) const noexcept;

    iirCascadeFilter<1, chebyshevIPrototype, 4> lowPass, highPass;
    genfilter<float> trackingFilter;
    ffft::FFTReal<float> fft { fftLength };
    alignedbuffer<float> fftBuffer, hannWindow, spectrum;
    alignedbuffer<float> weighted;   // |X[k]| / k
    int fftFill = 0;
    double sampleRate = -1.0;
    double sampleCounter = 0.0;
    double lastCrossing = 0.0;
    float previousSample = 0.0f;
    double smoothedFrequency = 80.0;
    float peakLevel = 0.0f;
    float fftFrequency = 0.0f, fftRatio = 0.0f;
    std::atomic<int> noteIndex { -1 };
    std::atomic<double> cents { 0.0 };
    std::array<double, noteCount> noteHz {};
    std::array<juce::String, noteCount> noteNames;

    // The stability list: at most ceil(0.2 x 800) entries are ever kept.
    static constexpr int stabilityCapacity = 256;
    std::array<double, stabilityCapacity> stability {};
    int stabilityCount = 0, stabilityStart = 0;
};
