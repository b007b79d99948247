#pragma once
#include "common/circuits/dsp/genfilter.h"

// Optical compressor models: a light-dependent cell in a divider, lit by a
// detector that follows the signal; the cell's resistance falls fast under light
// and recovers slowly along a measured curve. Setters and processing are
// serialised by the owner's lock.

// Cell curve turned into per-row resistance, recovery slope (ohm per sample) and
// divider outputs.
struct optoCellTable
{
    static constexpr int rows = 24;
    double R[rows] {}, s[rows] {}, V1[rows] {}, V2[rows] {};
    int count = 0;

    // Resistances against the 6400 ohm series resistor, times `resistanceScale`;
    // V values with the extra series resistance `extraOhms` for V2.
    void build(double sampleRate, double extraOhms, double resistanceScale, bool withVoltages) noexcept;

    struct values
    {
        double s, V1, V2;
    };
    // Row 0 at or below R_0, row 23 at or above R_23, else linear in R.
    values lookup(double r) const noexcept;
};

class simpleOptoCompressor
{
public:
    simpleOptoCompressor() = default;
    virtual ~simpleOptoCompressor() = default;

    virtual void prepare(double sampleRate, bool active, float drive, float outputGainDb, float cellAmount,
                         float detectorHz, float attackMs);

    float processSample(float x, int ch) noexcept;
    // In place: the whole channel-0 buffer, then channel 1 when channels is 2.
    void processBlock(float* ch0, float* ch1, int numSamples, int numChannels) noexcept;
    void reset() noexcept;

    float getGainReductionDb() const noexcept;

    void setActive(bool a) noexcept { active = a; }
    void setDrive(float value) noexcept { drive = value; }
    void setOutputGainDb(float db) noexcept;
    void setCellResistance(float amount) noexcept;
    void setDetectorHz(float hz);
    void setAttackMs(float ms);

    optoCellTable cell;
    genfilter<float> envelopeFilter;
    genfilter<float> outputSmoother;
    double cellResistance[2] { 1e7, 1e7 };
    float sensitivity = 1.0f;
    float recoveryMultiplier = 3.0f;
    float gainReduction = 0.0f;   // last V1 of channel 0
    float drive = 0.0f;
    float outputGain = 1.0f;
    bool active = false;
    float sampleRate = 0.0f;
    genfilter<float> detectorFilter;
    float detectorFeedback[2] {};

protected:
    // Steps 1-5 of every simple model: detector, envelope, cell; returns the cell
    // values read before the resistance moved.
    optoCellTable::values stepCell(float detectorInput, int ch) noexcept;
};

class simpleOptoCompressor2 : public simpleOptoCompressor
{
public:
    void prepare(double sampleRate, bool active, float drive, float outputGainDb, float cellAmount,
                 float detectorHz, float attackMs) override;

    float processSample(float x, int ch) noexcept;
    void processBlock(float* ch0, float* ch1, int numSamples, int numChannels) noexcept;
    void reset() noexcept;

    void setDrive(float value) noexcept;
    void setAttackMs(float ms);

    genfilter<float> slowFilter, lp1, hp700, ls80, lp3600, eq1200, hp60, eq1600, lp3000, hp1000;
    float driveFactor = 0.0f;
};

class simpleOptoCompressor3 : public simpleOptoCompressor
{
public:
    void prepare(double sampleRate, bool active, float drive, float outputGainDb, float cellAmount,
                 float detectorHz, float attackMs) override;

    float processSample(float x, int ch) noexcept;
    void processBlock(float* ch0, float* ch1, int numSamples, int numChannels) noexcept;
    void reset() noexcept;

    void setDrive(float value);

    genfilter<float> shelf, topCut;
};

// Filterless variant driven by an external control level.
class flatOptoCompressor
{
public:
    flatOptoCompressor() = default;
    virtual ~flatOptoCompressor() = default;

    virtual void prepare(double sampleRate, bool active, float compressorLevel, float gainLevel, float speed,
                         float cellScale, float luminosity, float gainScale, float compressorScale);

    float processSample(float x, int ch, float controlLevel) noexcept;
    void reset() noexcept;

    void setCompressorLevel(float v) noexcept;
    void setGainLevel(float v) noexcept;
    void setSpeed(float v) noexcept { recoveryMultiplier = 3.0f * v; }
    void setLuminosity(float v) noexcept { sensitivity = v; }

    struct rampedValue
    {
        double current = 0.0, target = 0.0, increment = 0.0;
        bool ramping = false;
        void glideTo(double t, double rate) noexcept;
        void jumpToTarget() noexcept
        {
            current = target;
            increment = 0.0;
            ramping = false;
        }
        void advance() noexcept;
    };

    optoCellTable cell;
    float sensitivity = 1.0f;
    double cellResistance[2] { 1e7, 1e7 };
    float sensitivityBase = 1.0f;
    float recoveryMultiplier = 3.0f;
    float cellScale = 1.0f;
    float lastGainParameter = 0.0f;
    bool active = false;
    float sampleRate = 0.0f;
    float gainScale = 1.0f, compressorScale = 1.0f;
    rampedValue m, g;
};
