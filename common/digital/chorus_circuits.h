#pragma once
#include "common/digital/digital_common.h"
#include "common/circuits/circuit_members.h"
#include "common/circuits/dsp/genfilter.h"

class circuitRegistry;

// The modulated delay, the plain delay, the three-way panner, the dry/effect switch
// and the wah of one source file.
void registerChorusCircuits(circuitRegistry& registry);

#define TW_DIGITAL_CONSTRUCTOR(cls) TW_CIRCUIT_CONSTRUCTOR(cls)

// A delay line whose delay swings sinusoidally around a base delay (knob, tap tempo or
// tempo sync); the rate can follow "InModulation".
template <typename T>
class chorus_circuit final : public digital::digitalCircuit<T>
{
public:
    TW_DIGITAL_CONSTRUCTOR(chorus_circuit);
    void resetState() override;
    TW_CIRCUIT_SETTINGS_MEMBERS;
    processFunction getProcessFunction(bool mono) override;
    juce::var getParameter(const juce::String& name) override;

    void updateModulation(double depth, double delayDepth, bool glide);
    float processChannel(T x, int channel) noexcept;
    template <int Mode>
    void processMonoMode() noexcept;
    template <int Mode>
    void processStereoMode() noexcept;
    double rateMultiplierOf(float m) const noexcept;
    void placeLines() noexcept;   // each line at its modulated delay, as a load leaves it

    digital::slewedDelayLine<T> lines[2];
    int N = 1;
    double rateCeiling = 3.5;
    T amplitude = T(0), centre = T(0);
    double phaseIncrement = 0.0;
    T slewLimit = T(0.5);
    double stereoOffset = 0.0;
    double rateMultiplier = 1.0;
    double phase = 0.0;
    double tempo = 0.0;
    std::vector<double> tapTimes;
    int glideCount = 0;
    T amplitudeStep = T(0), centreStep = T(0);
};

// The input delayed by a time in milliseconds, slewed at 0.15 samples per sample.
template <typename T>
class delay_circuit final : public digital::digitalCircuit<T>
{
public:
    TW_DIGITAL_CONSTRUCTOR(delay_circuit);
    void resetState() override;
    TW_CIRCUIT_SETTINGS_MEMBERS;
    TW_CIRCUIT_PROCESS_MEMBERS;

    int lineLength();
    void allocateLines();
    void updateDelayTime();
    void updatePhase();

    digital::slewedDelayLine<T> lines[2];
    int N = 1;
    int D = 1;
    T slewLimit = T(0.15);
    T sign = T(1);
};

// Level, Haas delay and tone panning of a stereo signal; mono passes through.
template <typename T>
class super_pan final : public digital::digitalCircuit<T>
{
public:
    TW_DIGITAL_CONSTRUCTOR(super_pan);
    void resetState() override;
    TW_CIRCUIT_SETTINGS_MEMBERS;
    TW_CIRCUIT_PROCESS_MEMBERS;

    void updateVolume();
    void updateHaas();
    void updateFilter();
    void updatePhase();

    digital::slewedDelayLine<T> lines[2];
    int targets[2] { 0, 0 };
    T slewLimit = T(0.015);
    T sign = T(1);
    genfilter<T> filters[2];
};

// A click-free switch between "InDry" and "InEffect": 50 ms linear crossfades.
template <typename T>
class true_bypass final : public digital::digitalCircuit<T>
{
public:
    TW_DIGITAL_CONSTRUCTOR(true_bypass);
    void resetState() override;
    TW_CIRCUIT_SETTINGS_MEMBERS;
    TW_CIRCUIT_PROCESS_MEMBERS;

    void startCrossfade();
    void advance() noexcept;

    float mix = 1.0f, target = 1.0f, step = 0.0f;
    T wetGain = T(1);
};

// A wah pedal: high shelf, moving peak and two low shelves set from breakpoint tables
// of the shaped pedal position; the toe switch toggles the module's true bypass.
template <typename T>
class wah_circuit final : public digital::digitalCircuit<T>
{
public:
    TW_DIGITAL_CONSTRUCTOR(wah_circuit);
    void resetState() override;
    TW_CIRCUIT_SETTINGS_MEMBERS;
    TW_CIRCUIT_PROCESS_MEMBERS;

    // The pedal travel through the arctangent curve, 0..1.
    static double shapedPosition(double position, double curve);
    void updateFilters(bool immediate);
    T processChannel(T x, int channel) noexcept;

    genfilter<T> F1, F2, F3, F4;
    double previousPosition = 0.0;
    bool armed = false;
};
