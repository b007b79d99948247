#pragma once

// FFT frame, target sampling and the minimum-phase FIR design of the clone model's
// frequency-matching stages. The design runs when a clone is loaded or its settings
// change, never on the audio thread; its buffers stay with the owning stage.

#include "common/clones/clonemodelreader.h"

#include <cstdint>
#include <vector>

template <typename T>
struct FIRDesignBuffers
{
    std::vector<T> re, im, reOut, imOut, magnitude, spare;
    T sampleRate = 48000;
    uint64_t designSize = 0;
    uint64_t firLength = 0;

    // Sizes the buffers (the only allocation of a design).
    void size(uint64_t n)
    {
        designSize = n;
        for (auto* v : { &re, &im, &reOut, &imOut, &magnitude, &spare })
            v->assign(size_t(n), T(0));
    }
};

namespace qevTQ
{
template <typename T>
struct FftFrame
{
    T* window = nullptr;
    T* windowEnd = nullptr;
    std::vector<T> magnitude, normalisedMagnitude, magnitudeDb, normalisedMagnitudeDb, binFrequency;
    std::vector<T> inputCopy;
    std::vector<T> spectrumRe, spectrumIm;
    std::vector<T> phase;
    T totalPower = 0, meanPower = 0, normalisedTotalPower = 0, normalisedMeanPower = 0;
    T binWidth = 0;
    T sampleRate = 48000;
    T rms = 0, peak = 0, maximum = 0, minimum = 0, mean = 0;
    T windowSum = 0;
    uint32_t size = 0;
    uint32_t bins = 0;
    int32_t windowKind = 0;
    bool keepInput = false, keepSpectrum = false;

    void transform(bool inverse, T* re, const T* im, T* reOut, T* imOut, T scale);
};

template <typename T>
bool designMinimumPhaseFir(const std::vector<ResponsePoint<T>>& target, FIRDesignBuffers<T>& design, T* out,
                           bool linearInterpolation);
template <typename T>
void sampleTargetLinear(const std::vector<ResponsePoint<T>>& target, uint64_t n, T sampleRate, T* out);
template <typename T>
void sampleTargetHermite(const std::vector<ResponsePoint<T>>& target, uint64_t n, T sampleRate, T* out);
// Scales so that the largest value becomes 1 (a largest value of 0 leaves the values alone).
template <typename T>
void normaliseToPeak(T* values, uint32_t count);
}   // namespace qevTQ
