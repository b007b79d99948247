#pragma once

// The one test-signal generator of the capture stages: a sine resonator (also swept),
// white, Gaussian and pink noise, a bank of sixteen slowly modulated sines, a bank of
// ten sines on analysis bins, a random walk and the samples of a WAV file. Rendering
// allocates nothing; only loading a WAV file does.

#include "common/clones/model/classicalfilter.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <random>
#include <vector>

namespace qevTQ
{
enum OscillatorMode : int
{
    Sine = 0,
    WhiteNoise = 1,
    GaussianNoise = 2,
    PinkNoise = 3,
    VoiceBank = 4,
    Sweep = 5,
    SineBank = 6,
    RandomWalk = 7,
    WavFile = 8,
    VoiceBankPlusNoise = 9
};

// (x >> 8) 2^-23 - 1: a uniform value in [-1, 1) from one 32-bit draw.
inline float uniformFrom(std::mt19937& g)
{
    return float(g() >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

class TQSignalGenerator
{
public:
    virtual ~TQSignalGenerator() = default;
    virtual void prepare(float rate) = 0;
    virtual void reset() = 0;
    virtual bool render(float* out, int count) = 0;
    virtual void idle() {}

protected:
    float sampleRate = 48000.0f;
};

// Two-pole recursive sine with a linear amplitude ramp and a linear frequency sweep.
class DFOscillator : public TQSignalGenerator
{
public:
    void prepare(float rate) override;
    void reset() override;
    bool render(float* out, int count) override;
    float renderOne() noexcept;
    void setFrequency(float f, bool keepStored);
    // The level glide of the owning oscillator: from the previous target to t over 2205 samples.
    void glideTo(float t);
    void setAmplitudeNow(float t);
    float amplitudeNow() const noexcept { return rampActive ? currentAmplitude : targetAmplitude; }
    float getFrequency() const noexcept { return frequency; }

    float targetAmplitude = 1.0f, currentAmplitude = 1.0f, amplitudeStep = 0.0f;
    bool rampActive = false;
    float frequency = 1000.0f;
    float y1 = 0.0f, y2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    bool sweepOn = false;
    float sweepDuration = 1.0f, sweepStart = 1.0f, sweepEnd = 20480.0f, sweepStep = 1.0f;

private:
    void setCoefficients(float f);
};

// Table-lookup sine voice with triangle frequency modulation, or a random walk.
class WavetableOscillator
{
public:
    virtual ~WavetableOscillator() = default;
    virtual bool render(float* out, int count);
    float renderOne() noexcept;
    void prepare(float rate);
    void setModulation(float base, float rate, float depth);

    float phaseIncrement = 0, phase = 0, sampleRate = 48000.0f;
    uint32_t tableMask = 1023;
    float amplitude = 1.0f;
    bool modulationOn = false, randomWalk = false;
    float modulationBase = 0, modulationDepth = 0, modulationRate = 0;
    float modulationPhase = 0, modulationIncrement = 0;
    std::mt19937 generator { 5489u };
    float walk = 0;
};

// The samples of a WAV file, played once (mode 1) or looped, channels interleaved as one stream.
class WavFileOscillator : public TQSignalGenerator
{
public:
    void prepare(float rate) override;
    void reset() override;
    bool render(float* out, int count) override;
    virtual bool silence(float* out, int count);
    float renderOne() noexcept;
    // The number of samples read (all channels); 0 when the file is no readable WAV file.
    uint64_t load(const std::filesystem::path& file, int playMode);
    int channels() const noexcept { return channelCount; }
    uint64_t sampleCount() const noexcept { return total; }
    float rate() const noexcept { return sampleRate; }

private:
    std::filesystem::path path;
    std::vector<float> samples;
    uint64_t total = 0;
    int channelCount = 0;
    uint32_t position = 0;
    int mode = 1;
    bool finished = false;
};

// The loader alone: RIFF "WAVE" with "fmt " and "data", format 1 (16-bit) or 3 (32-bit float).
// Chunks that point past the file end are refused. Returns false with error set.
bool parseWavBytes(const std::vector<uint8_t>& bytes, std::vector<float>& samples, int& channels, std::string* error);

class Oscillator
{
public:
    Oscillator();
    virtual ~Oscillator() = default;

    virtual bool prepare(float rate);
    virtual void reset();
    virtual uint64_t loadWavFile(const std::filesystem::path& file, int playMode);
    virtual int getWavChannelCount() const;
    virtual float getWavDurationMs() const;
    virtual bool renderBlock(float* out, int count);
    virtual float renderSample();
    virtual float whiteNoiseSample(bool scaled);
    virtual bool whiteNoiseBlock(float* out, int count);
    virtual bool gaussianNoiseBlock(float* out, int count);
    virtual float pinkNoiseSample(bool scaled);
    virtual bool pinkNoiseBlock(float* out, int count);
    virtual bool silenceBlock(float* out, int count);
    virtual float zeroSample() { return 0.0f; }
    virtual bool sineBankBlock(float* out, int count);
    virtual float sineBankSample();
    virtual float voiceBankSample();
    virtual bool voiceBankBlock(float* out, int count);
    virtual void applySettings();

    float gaussianSample();
    bool postFilterEngaged() const noexcept { return filter.params.frequency <= 20000.0; }

    float sampleRate = 48000.0f;
    float level = 1.0f, noiseLevel = 0.0f, walkAmplitude = 1.0f;
    DFOscillator main;
    WavetableOscillator walker;
    std::array<WavetableOscillator, 32> voices;
    std::array<DFOscillator, 10> sineBank;
    WavFileOscillator wav;
    float frequencyHz = 1000.0f, levelDb = 0.0f, noiseLevelDb = -120.0f;
    int mode = Sine;
    // post-filter settings, copied into the filter by applySettings
    ClassicalFilter::Design post;
    ClassicalFilter filter;
    std::mt19937 noise { 5489u }, spareGenerator { 5489u };
    float pink0 = 0, pink1 = 0, pink2 = 0;
};
}   // namespace qevTQ
