#pragma once
#include "common/qevrd/qevRD_AmpCore.h"
#include "common/qevrd/qevRD_AudioFilter.h"
#include <vector>

class circuitRegistry;

// The stereo chorus of the transistor combo: a short delay swept by a warped half-sine
// LFO, level modulation in step with it, a soft clip of the negative half-wave, band
// limits and an optional input voicing. Played inside the combo and as an effect.
namespace qevRD
{
template <typename T>
struct JC120ChorusParameters
{
    SmoothedParam<T> rate { T(0), true }, depth { T(1), true }, feedback { T(0), true }, wet_dB { T(-3), true },
        dry_dB { T(0), true }, output_dB { T(0), true };
    SmoothedParam<bool> voicing { false, false }, fixedMode { false, false }, mono { false, false };
    bool updateNeeded = false;
};

template <typename T>
struct JCLFO_Parameters
{
    T frequency = T(0), amplitude = T(1), warpX = T(0.65), warpY = T(0.5);
};

template <typename T>
class JCLFO
{
public:
    JCLFO() : parameters(std::make_shared<JCLFO_Parameters<T>>()) {}
    virtual ~JCLFO() = default;
    virtual bool prepare(T rate)
    {
        sampleRate = rate;
        phase = T(0);
        increment = parameters->frequency / rate;
        return true;
    }
    virtual void reset() { phase = T(0); }
    // hump, inverted hump, sine, 0
    virtual void render(T& hump, T& inverted, T& sine, T& fourth) noexcept;
    void retune() noexcept { increment = sampleRate > T(0) ? parameters->frequency / sampleRate : T(0); }

    std::shared_ptr<JCLFO_Parameters<T>> parameters;
    T sampleRate = T(0), phase = T(0), increment = T(0);
};

template <typename T>
struct AudioDelayParameters
{
    T wetGain = T(0.707), dryGain = T(0.707), feedbackPercent = T(0), delayMs = T(0);
};

template <typename T>
class AudioDelay
{
public:
    AudioDelay() : parameters(std::make_shared<AudioDelayParameters<T>>()) {}
    virtual ~AudioDelay() = default;
    virtual bool prepare(T rate)
    {
        sampleRate = rate;
        return true;
    }
    virtual void reset() { std::fill(buffer.begin(), buffer.end(), T(0)); }
    virtual T processSample(T x) noexcept;
    // A power-of-two buffer for the longest delay at this rate (allocates only when it grows or shrinks).
    void size(T maxMs);
    void takeParameters() noexcept
    {
        wetGain = parameters->wetGain;
        dryGain = parameters->dryGain;
        delaySamples = parameters->delayMs * samplesPerMs;
    }

    std::vector<T> buffer;
    int writeIndex = 0, length = 1024, mask = 1023;
    bool interpolate = true;
    T sampleRate = T(0);
    std::shared_ptr<AudioDelayParameters<T>> parameters;
    T wetGain = T(0.707), dryGain = T(0.707), samplesPerMs = T(0), delaySamples = T(0), maxDelayMs = T(0);
    unsigned requestedLength = 0;
};

template <typename T>
class JCVoicingFilter
{
public:
    JCVoicingFilter();
    virtual ~JCVoicingFilter() = default;
    virtual bool prepare(T rate);
    virtual void reset();
    virtual void processMono(T& x) noexcept { x = channel(x, 0); }
    virtual void processStereo(T& l, T& r) noexcept
    {
        l = channel(l, 0);
        r = channel(r, 1);
    }

    // The fixed network of the combo's preamp: 9 Hz high-pass, 499.75 Hz peak, two bands.
    static void design(AudioFilter<T>& highpass, AudioFilter<T>& lowBand, AudioFilter<T>& midPeak,
                       AudioFilter<T>& highBand);

    T sampleRate = T(44100), lowWeight = T(0.40738), highWeight = T(0.95499);
    AudioFilter<T> highpass[2], lowBand[2], midPeak[2], highBand[2];

private:
    T channel(T x, int c) noexcept
    {
        const T s = midPeak[c].processSample(highpass[c].processSample(x));
        return lowWeight * lowBand[c].processSample(s) + highWeight * highBand[c].processSample(s);
    }
};

template <typename T>
class JC120Chorus
{
public:
    JC120Chorus();
    virtual ~JC120Chorus() = default;
    virtual bool prepare(T rate);
    virtual void reset();
    virtual void processMono(T& x) noexcept;
    virtual void processStereo(T& l, T& r) noexcept;

    void applyAllControls();
    void update(bool force);
    void setFixedMode() noexcept;
    void setVariableMode(T rate, T depth) noexcept;
    void processChorus(T& x) noexcept;
    // The knob laws: LFO frequency in Hz and modulation depth.
    static T rateHz(T rate) noexcept { return T(0.611) + T(3.8753) * rate; }
    static T depthOf(T depth) noexcept { return T(0.07) + T(0.93) * depth; }

    std::shared_ptr<JC120ChorusParameters<T>> parameters;
    AudioDelay<T> delay;
    std::shared_ptr<AudioDelayParameters<T>> delayParameters;
    AudioFilter<T> postHighpass, postLowpass;
    JCLFO<T> lfo;
    std::shared_ptr<JCLFO_Parameters<T>> lfoParameters;
    JCVoicingFilter<T> voicingFilter;
    T outputGain = T(1), voicingGain = T(1), wetGain = T(1), dryGain = T(1), depth = T(0);
    bool voicingOn = false, mono = false, fixedMode = false;
    T sampleRate = T(0);
    // the voicing switch crossfades over 20 ms between the plain and the voiced input: a
    // filter and a gain switched at once click
    T voicingBlend = T(0);
    T voicedInput(T x) noexcept;
    void voicedInputs(T& l, T& r) noexcept;
    void stepVoicingBlend() noexcept;

public:
    // The voicing at its switch's side at once (a preparation or a reset plays as a new one).
    void settleVoicing() noexcept
    {
        voicingBlend = voicingOn ? T(1) : T(0);
        voicingGain = voicingOn ? T(2.818) : T(1);
    }
};

// The chorus as an effect of its own.
template <typename T>
class JC120ChorusFX : public DigitalFXCore<T>
{
public:
    JC120ChorusFX();
    void prepare(T rate) override;
    // At the prepared rate a preparation allocates nothing (the delay keeps its size): a reset
    // (an export's start, on the processing thread) is one, so that glides and the LFO start
    // as on a new core.
    void reset() override { prepare(this->sampleRate); }
    void processMono(T& x) override;
    void processStereo(T& l, T& r) override;
    void setParameter(const juce::String& name, T value) override;

    JC120Chorus<T> chorus;
    std::shared_ptr<JC120ChorusParameters<T>> parameters;
};
}   // namespace qevRD

template <typename T>
class jc120chorus_circuit final : public VORK_CircuitWrapper<T, qevRD::JC120ChorusFX<T>>
{
public:
    using VORK_CircuitWrapper<T, qevRD::JC120ChorusFX<T>>::VORK_CircuitWrapper;
};

void registerJc120ChorusCircuit(circuitRegistry& registry);
