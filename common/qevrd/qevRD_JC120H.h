#pragma once
#include "common/qevrd/qevRD_JC120Chorus.h"
#include "common/vork/reverb/VORK_SpringReverb.h"

class circuitRegistry;

// The transistor combo amplifier: a switchable measured distortion stage, the fixed
// preamp voicing, three table-driven tone controls, a volume with treble bleed, the
// chorus behind a crossfade switch and the spring reverb.
namespace qevRD
{
// The measured transistor curve, applied twice between a band-pass and three output
// filters. Computes in double in both precisions.
class JC120HWaveshaper
{
public:
    static constexpr unsigned tableLength = 203;
    static const float table[tableLength];
    static constexpr double tableMaximum = 0.6642;

    void prepare(double rate);
    void reset();
    double processSample(double x) noexcept;
    // One pass of the curve: input held to [-1, 1], read with linear interpolation, scaled.
    static double curve(double x) noexcept;

    int shapingOn = 0;
    unsigned passes = 1;
    double outputGain_dB = 0.0, outputGain = 1.0;
    bool preOn[4] {}, postOn[4] {};
    AudioFilter<double> pre[4], post[4];

private:
    void redesignAll();
};

template <typename T>
struct JC120HDistortionAmpParameters
{
    T drive = T(0);
};

template <typename T>
class JC120HDistortionAmp
{
public:
    JC120HDistortionAmp();
    void configure();
    // The drive laws of the combo: gain into the curve and after it.
    void setDrive(T d) noexcept;
    T processSample(T x) noexcept
    {
        return static_cast<T>(shaper.processSample(static_cast<double>(x) * static_cast<double>(driveGain))
                              * static_cast<double>(outputGain));
    }

    T sampleRate = T(0), driveGain = T(1), outputGain = T(1);
    std::shared_ptr<JC120HDistortionAmpParameters<T>> parameters;
    JC120HWaveshaper shaper;
};

template <typename T>
struct TrebleBleedParameters
{
    T volume = T(0), treble = T(0), shelfFrequency = T(2500);
};

template <typename T>
class TrebleBleedVolControl
{
public:
    TrebleBleedVolControl();
    virtual ~TrebleBleedVolControl() = default;
    virtual bool prepare(T rate);
    virtual void reset() { shelf.reset(); }
    virtual T processSample(T x) noexcept { return volumeGain * shelf.processSample(x); }
    virtual T shelfGainDb(T volume, T treble) const noexcept;
    void update();

    AudioFilter<T> shelf;
    std::shared_ptr<TrebleBleedParameters<T>> parameters;
    std::shared_ptr<AudioFilterParameters<T>> shelfParameters;
    T sampleRate = T(44100), volumeGain = T(1), compensationGain = T(1);
};

template <typename T>
struct JC120HParameters
{
    SmoothedParam<T> bass { T(0.5), true }, mid { T(0.5), true }, treble { T(0.5), true }, hiTreble { T(0.5), true },
        volume { T(0.5), true }, chorusRate { T(0), true }, chorusDepth { T(1), true }, preampGain_dB { T(20), true },
        outputGain_dB { T(6), true }, distortion { T(0), true }, reverb { T(0), true };
    SmoothedParam<int> chorusMode { 1, false };
    SmoothedParam<bool> chorusMono { false, false };
    bool updateNeeded = false;
};

template <typename T>
class JC120H
{
public:
    JC120H();
    virtual ~JC120H() = default;
    virtual bool prepare(T rate);
    virtual void reset();
    virtual void processMono(T& x) noexcept;
    virtual void processStereo(T& l, T& r) noexcept;

    void applyAllControls();
    void update(bool force);
    void setBassEQ(T k) noexcept;
    void setMidEQ(T k) noexcept;
    void setTrebleEQ(T k) noexcept;

    // Chorus modes: 1 off, 0 the fixed chorus, 2 the knob-controlled one, in every path.
    static constexpr int chorusOff = 1, chorusFixed = 0, chorusKnobs = 2;

    std::shared_ptr<JC120HParameters<T>> parameters;
    VORK_SpringReverb<T> reverb;
    JC120Chorus<T> chorus;
    SmoothBypassSwitch<T> chorusSwitch, distortionSwitch;
    T preampGain = T(10), outputGain = T(1), reverbSendScale = T(0.6), reverbMakeup = T(1);
    AudioFilter<T> inputHighpass, lowBand, highBand, midPeak;
    TrebleBleedVolControl<T> volumeControl;
    std::shared_ptr<TrebleBleedParameters<T>> volumeParameters;
    JC120HDistortionAmp<T> distortionStage;
    std::shared_ptr<JC120HDistortionAmpParameters<T>> distortionParameters;
    AudioFilter<T> bassFilter, midFilter, trebleFilter;
    T sampleRate = T(44100);

private:
    T preChorus(T x) noexcept;
    void applyChorusMode(bool fade) noexcept;
    void setReverbControls();
};

template <typename T>
class JC120HAmp : public DigitalAmpCore<T>
{
public:
    JC120HAmp();
    ~JC120HAmp() = default;
    void prepare(T rate) override;
    // At the prepared rate a preparation allocates nothing (delay and reverb keep their room):
    // a reset (an export's start, on the processing thread) is one, so that glides, fades and
    // the control tick start as on a new core.
    void reset() override { prepare(this->sampleRate); }
    void processMono(T& x) override;
    void processStereo(T& l, T& r) override;
    void setParameter(const juce::String& name, T value) override;

    JC120H<T> engine;
    std::shared_ptr<JC120HParameters<T>> parameters;
};
}   // namespace qevRD

template <typename T>
class jc120h_circuit final : public qevRD_AmpCircuit<T, qevRD::JC120HAmp<T>>
{
public:
    using qevRD_AmpCircuit<T, qevRD::JC120HAmp<T>>::qevRD_AmpCircuit;
};

void registerJc120hCircuit(circuitRegistry& registry);
