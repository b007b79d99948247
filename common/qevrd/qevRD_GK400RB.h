/*
 * Declares an amplifier of three one-sample stages, each with a shared parameter block, filters
 * and a meter. GK400RBAmp is the core that callers use: it owns the stages by value, keeps a
 * pointer of each block's type beside them and takes settings by name through setParameter. The
 * stages share one shape: prepare with the sample rate, reset, update, then processSample for the
 * audio. Sound enters through processMono or processStereo, while run handles a single value at a
 * time.
 */
#pragma once
#include "common/qevrd/qevRD_AmpCore.h"
#include "common/qevrd/qevRD_AudioFilter.h"

class circuitRegistry;

// A solid-state bass amplifier: preamp with five gain steps, low cut and two faded
// voicings; a four-band equaliser; a drive into an asymmetric cubic clipper. Three
// read-outs report each stage's overload.
namespace qevRD
{
template <typename T>
struct GK400RBPreampParameters
{
    SmoothedParam<T> inputGain_dB { T(-6), true };
    // Linear counterpart of the -6 dB start value above: 10^(-6/20) is 0.501, held here as 0.5.
    T combinedInputGain = T(0.5);
    SmoothedParam<bool> lowCut { false, false }, midContour { false, false }, highBoost { false, false };
    SmoothedParam<int> preampGain { 0, false };
    bool updateNeeded = false;
    T overload = T(0);
};

template <typename T>
struct GK400RBEQParameters
{
    SmoothedParam<T> bass_dB { T(-7.5), true }, treble_dB { T(0), true }, loMid_dB { T(-8), true },
        hiMid_dB { T(-8.5), true };
    bool updateNeeded = false;
    T overload = T(0);
};

template <typename T>
struct GK400RBPwrAmpParameters
{
    SmoothedParam<T> master_dB { T(0), true }, boostLevel { T(1), true };
    bool updateNeeded = false;
    T overload = T(0);
};

template <typename T>
class GK400RBPreamp
{
public:
    GK400RBPreamp();
    virtual ~GK400RBPreamp() = default;
    virtual bool prepare(T fs);
    virtual void reset();
    virtual T processSample(T x) noexcept;
    void update();
    // The glides and switches where their targets are (after a preparation).
    void settle() noexcept;
    // Crossfades between the plain and the shelved signal: blend 0 gives y, 1 the shelf alone,
    // 0.25 gives 0.75 y plus 0.25 of the shelf. The shelf runs even at blend 0, so its memory
    // follows the signal and a later fade-in does not start from stale state. Each call advances
    // the filter, so call it once per sample.
    T processHighBoost(T y) noexcept { return (T(1) - blend) * y + blend * highBoostShelf.processSample(y); }

    static T stepFactor(int index) noexcept;

    std::shared_ptr<GK400RBPreampParameters<T>> parameters;
    SmoothBypassSwitch<T> highBoostSwitch, midContourSwitch;
    MeterDetector<T> meter;
    AudioFilter<T> lowCutFilter, topShelf, midContourFilter, highBoostShelf;
    T blend = T(0);
    SmoothedParam<T> preampGainGlide { T(100), true }, midGainGlide { T(1.58), true };
    int counter = 4;
    T sampleRate = T(44100);

private:
    void combineInputGain() noexcept;
};

template <typename T>
class GK400RBEQ
{
public:
    GK400RBEQ();
    virtual ~GK400RBEQ() = default;
    virtual bool prepare(T fs);
    virtual void reset();
    virtual T processSample(T x) noexcept;
    void update();

    std::shared_ptr<GK400RBEQParameters<T>> parameters;
    MeterDetector<T> meter;
    // One set of filters means memory for one channel: two channels sent through in turn would mix
    // their histories.
    AudioFilter<T> subsonic, bass, treble, loMid, hiMid;
    T sampleRate = T(44100);
};

template <typename T>
class GK400RBPwrAmp
{
public:
    GK400RBPwrAmp();
    virtual ~GK400RBPwrAmp() = default;
    virtual bool prepare(T fs);
    virtual void reset();
    virtual T processSample(T x) noexcept;
    void update();

    std::shared_ptr<GK400RBPwrAmpParameters<T>> parameters;
    AudioFilter<T> outputHighpass;
    MeterDetector<T> meter;
    T outputGain = T(1);
    T sampleRate = T(44100);
};

template <typename T>
class GK400RBAmp : public DigitalAmpCore<T>
{
public:
    GK400RBAmp();
    ~GK400RBAmp() = default;

    void prepare(T fs) override;
    void reset() override;
    void processMono(T& x) override;
    void processStereo(T& l, T& r) override;
    void setParameter(const juce::String& name, T value) override;
    bool getValue(const juce::String& name, T& out) override;

    GK400RBPreamp<T> preamp;
    std::shared_ptr<GK400RBPreampParameters<T>> preampParameters;
    GK400RBEQ<T> eq;
    std::shared_ptr<GK400RBEQParameters<T>> eqParameters;
    GK400RBPwrAmp<T> power;
    std::shared_ptr<GK400RBPwrAmpParameters<T>> powerParameters;

private:
    T run(T x) noexcept;
    qevRD_ReadOut<T> meters[3];
};
}   // namespace qevRD

template <typename T>
class gk400rb_circuit final : public qevRD_AmpCircuit<T, qevRD::GK400RBAmp<T>>
{
public:
    using qevRD_AmpCircuit<T, qevRD::GK400RBAmp<T>>::qevRD_AmpCircuit;
};

void registerGk400rbCircuit(circuitRegistry& registry);
