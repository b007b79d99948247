#pragma once

// Analysis frames of the fitting and of the capture stages: a windowed spectrum of one
// frame of samples with its harmonic and spectral measures, and the snapping of test
// frequencies to the frame's bins.

#include "common/clones/model/spectrum.h"

#include <cstdint>
#include <vector>

namespace qevTQ::fitting
{
struct FftFrame
{
    std::vector<float> magnitudes, levelsDb, normalisedMagnitudes, normalisedLevelsDb;
    int32_t binCount = 0;
    float binWidth = 0;
    uint32_t fundamentalBin = 0;
    float fundamentalHz = 0, thdPercent = 0, evenPercent = 0, oddPercent = 0, evenOddRatio = 0, centroidHz = 0,
          lowHighRatio = 0, spreadHz = 0;
    uint32_t size = 0;
    float sampleRate = 48000;
    int32_t windowKind = 7;
    float rms = 0;   // of the samples last analysed

    // Sizes every buffer (the only allocation); window kind 2 is Hann, any other a
    // four-term Blackman-Harris window. size must be a power of two.
    void prepare(float rate, uint32_t frameSize, int32_t window);
    // Spectrum of size samples: linear magnitudes scaled so that a sine of amplitude a on
    // a bin centre reads a, times gain; levels in dB; peak-normalised copies.
    void analyse(const float* samples, float gain = 1.0f);
    // Harmonic measures for fundamental bin k on levelsDb, spectral ones on magnitudes.
    int measureHarmonics(uint32_t k);

private:
    std::vector<double> window, re, reOut, imOut;
    qevTQ::FftFrame<double> transform;
    double windowSum = 1;
};

// Sample storage of a power-of-two size, written one sample at a time.
struct RingBuffer
{
    std::vector<float> storage;
    uint32_t writeIndex = 0;
    uint32_t size = 1024;
    uint32_t mask = 1023;
    uint32_t readCount = 4096;

    // The smallest power of two not below n, zero-filled; kept when it already has that size.
    void resize(uint32_t n);
    void write(float x)
    {
        if (storage.empty())
            return;
        storage[writeIndex] = x;
        writeIndex = (writeIndex + 1) & mask;
    }
    // readCount samples, newest first (zeros when the ring is smaller or has no storage).
    uint32_t readNewest(std::vector<float>& out) const;
};

// An analysis frame fed from a ring of the newest samples.
struct FrameAnalyzer
{
    uint32_t word1 = 0, word2 = 0;
    FftFrame frame;
    std::vector<float> timeFrame, magnitudes, levelsDb;
    RingBuffer ring;
    float sampleRate = 0;
    float binWidth = 0;
    int32_t windowKind = 0;
    uint32_t frameSize = 4096;

    void prepare(uint32_t size, int32_t window);
    // Analyses the newest frame-size samples; a ring smaller than the frame analyses the previous frame again.
    void analyseLatest();
};

struct SnappedFrequency
{
    uint32_t bin = 1;
    float frequency = 0;
};
// The bin 1 <= i < frameSize/2 whose centre is nearest (the first of equally near ones).
SnappedFrequency snapToBin(float frequency, uint32_t frameSize, float sampleRate);
// The sign of an answer to a stimulus: of the strongest cross-correlation within
// maxLag samples either way, over at most the first `span` samples; +1 when either is
// silent.
int answerPolarity(const std::vector<float>& answer, const std::vector<float>& stimulus, int maxLag = 2048,
                   size_t span = 32768);
}   // namespace qevTQ::fitting
