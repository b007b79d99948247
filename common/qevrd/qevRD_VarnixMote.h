#pragma once
#include "common/qevrd/qevRD_AmpCore.h"
#include "common/qevrd/qevRD_AudioFilter.h"

class circuitRegistry;

// A small bass amplifier: a switch fade, a feedback compressor with program-dependent
// times, the preamp voicing with an optional measured clipper, a gain law after the
// voicing, a three-band tone control and a master volume in dB.
namespace qevRD
{
// A mean-square detector with a smoothed root.
template <typename T>
struct VarnixMoteDetector
{
    struct timeSet
    {
        T attackCoef = T(0), releaseCoef = T(0), gain = T(1);
    };

    T attackMs = T(0), releaseMs = T(0);
    bool outputInDb = false, clampToOne = false, applyGain = true;
    T smoothed = T(0), smoothing = T(0.9), attackCoef = T(0), releaseCoef = T(0), reciprocalRate = T(0);
    T gainFactor = T(1), lastOutput = T(0), envelope = T(0), lastAttackMs = T(-1), lastReleaseMs = T(-1);
    timeSet setA, setB;
    T sampleRate = T(44100);

    void prepare(T rate);
    void setTimes(T attack, T release);
    T process(T x) noexcept;
    timeSet timesFor(T attack, T release) const;
    static T gainFor(T attack, T release);
};

template <typename T>
struct VarnixMoteCompressor
{
    VarnixMoteDetector<T> level, reduction;
    T adaptiveThreshold = T(0.4), sidechainBoost_dB = T(20), ratio = T(3), gain = T(1), gainReduction_dB = T(0);
    T threshold_dB = T(-7), knee_dB = T(20), attackMs = T(7), releaseMs = T(60), makeup_dB = T(0);
    bool adaptive = true;
    T makeupGain = T(1), sidechainGain = T(10), sidechain = T(0);

    T process(T x) noexcept;
    // The soft-knee static curve: output level in dB for an input level in dB.
    T computeGain(T d) const noexcept;
};

template <typename T>
class VarnixMote : public DigitalAmpCore<T>
{
public:
    VarnixMote();
    ~VarnixMote() = default;

    void prepare(T rate) override;
    void reset() override;
    void processMono(T& x) override;
    void processStereo(T& l, T& r) override;
    void setParameter(const juce::String& name, T value) override;

    // Entry i of the clipper curve (input i/201 - 1).
    static T tableEntry(int i) noexcept;
    // The measured clipper: input held to [-1, 1], linear interpolation.
    static T shape(T v) noexcept;
    // The level after the voicing for a gain setting.
    static T gainLaw(T a) noexcept;
    // Tone band: centre frequency factor and gain in dB at a normalised position.
    static T bandFrequencyFactor(T n) noexcept { return T(1) + T(0.4) * n - T(0.4) * n * n; }
    static T bandGainDb(int band, T n) noexcept;

    struct controls
    {
        SmoothedParam<T> inputGain { T(0.5), true }, volume { T(0), true }, bass { T(0), true }, mid { T(0), true },
            treble { T(0), true };
        SmoothedParam<int> distOn { 0, false };
        bool changed = false;
    } control;

    T inputGain = T(0.5), bass = T(0), mid = T(0), treble = T(0), volume = T(0), lastVolume = T(-120),
      volumeGain = T(1);
    int distTarget = 0;

    // preamp
    bool shaperEngaged = false;
    AudioFilter<T> inputHighpass, shaperHighpass, peak1, peak2, peak3, outputLowpass;
    T gainFactor = T(1), preGain = T(3.4673685), postGain = T(1);
    // tone control
    AudioFilter<T> bassFilter, midFilter, trebleFilter;
    VarnixMoteCompressor<T> compressor;
    // switch fade
    T fadeGain = T(1), fadeStep = T(0);
    bool fading = false;
    int appliedDist = 0;

private:
    void controlUpdate();
    void takeControls() noexcept;
    void endFade() noexcept;
    void resetFilters();
    T run(T x) noexcept;
};
}   // namespace qevRD

template <typename T>
class varnix_mote_circuit final : public qevRD_AmpCircuit<T, qevRD::VarnixMote<T>>
{
public:
    using qevRD_AmpCircuit<T, qevRD::VarnixMote<T>>::qevRD_AmpCircuit;
};

void registerVarnixMoteCircuit(circuitRegistry& registry);
