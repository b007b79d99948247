#pragma once
#include <juce_core/juce_core.h>

#include <vector>

// The measurements the profiler's fitting rests on: how the short-time spectrum of a
// recording moves around its mean, and the speaker's impedance peak.
namespace kyp
{
// Per-bin statistics of the frames of one buffer up to a frequency limit.
struct spectraldynamics
{
    int fftSize = 0;
    int binCount = 0;
    int frameCount = 0;
    std::vector<float> meanSpectrum, ratio, spread;

    // Sizes the analysis for rate and limit; empty statistics.
    spectraldynamics(double sampleRate, double frequencyLimit);

    // Normalises samples in place to a peak of 1, takes every frame whose peak reaches
    // 0.25 and computes the statistics.
    void analyse(std::vector<float>& samples);

    // The mean of ratio or spread over the upper 70 % of the bins (0 without bins).
    float meanUpperRatio() const;
    float meanUpperSpread() const;

private:
    double rate;
    std::vector<std::vector<float>> frames;
};

// The peak of the excess of spectrum over reference in [low, high) Hz (spectra of N/2
// bins from an FFT of size N at rate); local reports whether it is a local maximum. Without
// both spectra: the band centre, taken as local.
double findSpeakerPeak(const std::vector<double>& spectrum, const std::vector<double>& reference, int fftSize,
                       double rate, double low, double high, bool& local);

// The filter text the netlist and cabinet circuits read for the speaker's impedance.
juce::String speakerImpedanceText(double peakHz, double peakDb, double peakQ);
}   // namespace kyp
