#pragma once
#include "common/digital/digital_common.h"
#include "common/circuits/dsp/butterworthPrototype.h"
#include "common/circuits/dsp/genfilter.h"
#include "common/circuits/dsp/iirCascade.h"
#include <array>

class circuitRegistry;

// The envelope followers, the noise gates, the compander, the limiter and the
// frequency modulator of one source file.
void registerOptoCompressionCircuits(circuitRegistry& registry);

#define TW_DYNAMICS_CIRCUIT(cls)                                                                                       \
    cls(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive, jcModule* module);  \
    bool parameterChanged(const juce::String& name, const juce::var& value) override;                                  \
    void updateFromParameters() override;                                                                              \
    processFunction getProcessFunction(bool mono) override;                                                            \
    void processMono();                                                                                                \
    void processStereo()

// Full-wave rectifier into a 4th-order Butterworth low-pass; mono and stereo keep
// their own histories.
template <typename T>
class envelope_follower final : public digital::digitalCircuit<T>
{
public:
    TW_DYNAMICS_CIRCUIT(envelope_follower);
    void resetState() override;
    void design();

    iirCascadeFilter<1, butterworthPrototype, 4> monoFilter;
    iirCascadeFilter<2, butterworthPrototype, 4> stereoFilter;
};

// 1 Hz DC blocker, rectifier, second-order low-pass with instant attack.
template <typename T>
class envelope_follower2 final : public digital::digitalCircuit<T>
{
public:
    TW_DYNAMICS_CIRCUIT(envelope_follower2);
    void resetState() override;
    void design();
    T channel(T x, int ch, bool mono) noexcept;

    genfilter<T> lowPass, highPass;
};

// Adjustable high-pass, rectifier, one-pole smoother with attack and release times.
template <typename T>
class envelope_follower_3 final : public digital::digitalCircuit<T>
{
public:
    TW_DYNAMICS_CIRCUIT(envelope_follower_3);
    void resetState() override;
    void updateCoefficients();
    T channel(T x, int ch) noexcept;

    genfilter<T> highPass;
    T envelope[2] { T(0), T(0) };
    T attack = T(0), release = T(0);
};

// Rectifier into a second-order low-pass.
template <typename T>
class envelope_follower4 final : public digital::digitalCircuit<T>
{
public:
    TW_DYNAMICS_CIRCUIT(envelope_follower4);
    void resetState() override { lowPass.clearHistory(); }

    genfilter<T> lowPass;
    double designedHz = 0.0;
};

// The threshold gain of the gates: "fThresoldDB" limited to -120..+16 dB.
double gateThresholdGain(double db);

// A gain gate driven by "InEnvelope".
template <typename T>
class noisegate_1 final : public digital::digitalCircuit<T>
{
public:
    TW_DYNAMICS_CIRCUIT(noisegate_1);
    void resetState() override;
    juce::var getParameter(const juce::String& name) override;
    void update();

    T inverseThreshold = T(1), thresholdGain = T(1);
    T gain[2] { T(0), T(0) };
    T gating = T(0);
    bool link = false;
};

// The step table of the low-pass gates: first-order low-passes from fFreqLow up.
template <typename T>
struct lowpassSteps
{
    int count = 2;
    std::array<std::array<T, 3>, 1024> entries {};   // pole, b0, b1

    void build(int steps, double low, double high, double sampleRate);
    // One first-order step of entry floor(N u) on the history of `h`.
    T step(genfilter<T>& h, T x, T u, int ch) const noexcept;
};

// A variable low-pass gate driven by "InEnvelope".
template <typename T>
class noisegate_lp final : public digital::digitalCircuit<T>
{
public:
    TW_DYNAMICS_CIRCUIT(noisegate_lp);
    void resetState() override;
    juce::var getParameter(const juce::String& name) override;
    void update(bool full);

    T inverseThreshold = T(1);
    T gating = T(0);
    bool link = false;
    genfilter<T> history;
    lowpassSteps<T> steps;
};

// The low-pass gate driven by "InControl", with an envelope output from that control.
template <typename T>
class noisegate_nine final : public digital::digitalCircuit<T>
{
public:
    TW_DYNAMICS_CIRCUIT(noisegate_nine);
    void resetState() override;
    juce::var getParameter(const juce::String& name) override;
    void update(bool full);

    T inverseThreshold = T(1);
    T gating = T(0);
    bool link = false;
    genfilter<T> history;
    T previousControl = T(0);
    T derivative = T(0);
    genfilter<T> controlLowPass;
    lowpassSteps<T> steps;
};

// The static compression curve on "InAudio", driven sample by sample by "InControl".
template <typename T>
class compander final : public digital::digitalCircuit<T>
{
public:
    TW_DYNAMICS_CIRCUIT(compander);
    void resetState() override { currentDb = T(0); }
    juce::var getParameter(const juce::String& name) override;
    T channel(T x, T control, bool meter) noexcept;

    T thresholdGain = T(1), thresholdDb = T(0), inverseRatio = T(1), currentDb = T(0);
};

// The same curve on its own peak envelope.
template <typename T>
class limiter final : public digital::digitalCircuit<T>
{
public:
    TW_DYNAMICS_CIRCUIT(limiter);
    void resetState() override { envelope[0] = envelope[1] = T(0); }
    juce::var getParameter(const juce::String& name) override;
    void update();
    void glideThreshold() noexcept;
    T channel(T x, int ch) noexcept;

    T thresholdGain = T(1), thresholdDb = T(0), inverseRatio = T(1), attack = T(0), release = T(1);
    T envelope[2] { T(0), T(0) };
    bool enabled = true;
    digital::linearGlide threshold;   // in dB: a threshold taken at once steps the gain
};

// Input times (amplitude sin(phase) + offset): ring modulator or tremolo, free or in tempo.
template <typename T>
class frequencymodulator final : public digital::digitalCircuit<T>
{
public:
    TW_DYNAMICS_CIRCUIT(frequencymodulator);
    void resetState() override;
    T next() noexcept;

    double phase = 0.0, phaseStep = 0.0;
    digital::linearGlide amplitude, offset;
};
