#pragma once

// What the capture stages measure their recordings with: a ring of the newest input,
// a frame analyser that turns the newest frame into a spectrum, the spectral measures
// of a frame, block statistics, dB conversion, bin snapping and a one-pole smoother.
// Everything is allocated by the prepare calls; the analyses allocate nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ffft
{
template <typename T>
class FFTReal;
}

namespace qevTQ
{
// N = size; kinds 0..7 of the capture code (7 rectangular with its ends, the
// others with zero ends).
void fillWindow(float* window, int size, int kind);

struct WaveStats
{
    int32_t kind = 1;
    float maximum = 0, minimum = 0, rms = 0, meanSquare = 0, mean = 0;
};
WaveStats computeWaveStats(const float* samples, size_t count);

void toDbInPlace(std::vector<float>& values);
void normalisePeakInPlace(std::vector<float>& values);

struct BinSnap
{
    int bin = 1;
    float frequency = 0;
};
// The bin 1 .. N/2 - 1 nearest to the frequency (the first on ties).
BinSnap snapToBin(float frequency, int frameSize, float rate);

// The fifth value of the first row at or above the frequency (rows: frequency first).
float weightAt(const std::vector<std::array<float, 6>>& table, float frequency);

template <typename T>
class SimpleLPF
{
public:
    virtual ~SimpleLPF() = default;
    virtual bool reset()
    {
        y = 0;
        return true;
    }
    virtual T process(T x)
    {
        y = (T(1) - a) * x + a * y;
        return y;
    }
    virtual bool isSpecial() const { return false; }

    T a = T(0.9);
    T y = 0;
};

// A power-of-two ring of the newest samples.
class InputRing
{
public:
    // 2^ceil(log2(n)) zeroed samples (kept when the size matches); the write index restarts.
    void resize(size_t n);
    void clear();   // zeros, write index 0, nothing captured
    void push(float x) noexcept
    {
        if (samples.empty())
            return;
        samples[writeIndex] = x;
        writeIndex = (writeIndex + 1) & mask;
        ++captured;
    }
    // out[i] = the sample written i + 1 + skip writes ago; false (nothing copied) when the
    // ring is smaller than m + skip.
    bool readNewest(float* out, size_t m, size_t skip = 0) const noexcept;
    size_t size() const noexcept { return samples.size(); }
    size_t capturedSinceClear() const noexcept { return captured; }
    void restartCount() noexcept { captured = 0; }

private:
    std::vector<float> samples;
    size_t writeIndex = 0, mask = 0, captured = 0;
};

// One analysed frame. magnitude: 2 |X_k| / N (a full-scale sine on a bin reads 1),
// power: magnitude squared, phase in radians, levelDb: 20 log10 of the magnitude.
struct SpectrumFrame
{
    std::vector<float> magnitude, power, phase, levelDb;
    float binWidth = 0;
    int frameSize = 4096;
    int bins = 2048;
    int windowKind = 7;
    // what measureHarmonics writes
    int analysedBin = 0;
    float analysedFrequency = 0;
    float distortion = 0, evenDistortion = 0, oddDistortion = 0, evenOddQuotient = 0;
    float centroid = 0, lowHighRatio = 0, spread = 0;

    void size(int frame);
    // Distortion ratios at bin k, then the centroid, the spread and the energy ratio.
    void measureHarmonics(int k);
    float computeCentroid() const;
    float computeSpread(float around, int fromBin) const;
    float computeLowHighRatio(int split) const;
};

class FrameAnalyzer
{
public:
    FrameAnalyzer();
    ~FrameAnalyzer();
    FrameAnalyzer(const FrameAnalyzer&) = delete;
    FrameAnalyzer& operator=(const FrameAnalyzer&) = delete;

    // Allocates the window, the work arrays, the transform and a ring of one frame.
    void prepare(float sampleRate, int frameSize, int windowKind);
    // When the ring holds a frame: the newest frame (newest first) windowed and transformed into frame.
    bool analyseLatest();
    int frameSize() const noexcept { return size; }
    float rate() const noexcept { return sampleRate; }

    InputRing ring;
    SpectrumFrame frame;

private:
    std::vector<float> window, work, spectrum;
    std::unique_ptr<ffft::FFTReal<float>> fft;
    float sampleRate = 0;
    int size = 4096;
    int windowKind = 0;
};
}   // namespace qevTQ
