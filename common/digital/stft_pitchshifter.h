#pragma once
#include "common/digital/digital_common.h"
#include "common/circuits/dsp/FFTReal.h"
#include "common/circuits/dsp/iirStretch.h"
#include "common/digital/integer_rate_block.h"
#include <memory>

class circuitRegistry;

// The pitch shifter and the circuits registered with it.
void registerStftPitchshifterCircuits(circuitRegistry& registry);

// The envelope pair of the pitch shifter's envelope matching: the input, delayed, and
// the output each followed with a half-life attack and release.
template <typename T>
struct envelopeMatchFollower
{
    std::vector<T> delay { T(0) };
    int position = 0;
    T envelopeA = T(0), envelopeB = T(0);
    T attack = T(0), release = T(0);

    void configure(int delayLength, double attackMs, double releaseMs, float sampleRate);
    // the delay and both envelopes silent, in place
    void reset() noexcept;
    static T step(T envelope, T m, T attack, T release) noexcept
    {
        const T c = m > envelope ? attack : release;
        return (T(1) - c) * m + c * envelope;
    }
};

// A phase-vocoder pitch shifter: one sample in, one sample out, a frame every hop.
template <typename T>
class stft_pitchshift_engine
{
public:
    virtual void configure(int length, double sampleRate, double pitchFactor, double oversampling, int envelopeMatching,
                           double attackMs, double releaseMs);
    T processSample(T x) noexcept;
    void frame() noexcept;
    // every frame, phase and overlap buffer as configure leaves it, in place
    void reset() noexcept;

    std::unique_ptr<ffft::FFTReal<T>> fft;
    std::vector<T> lastPhase, phaseSum, accumulator, analysisFrequency, analysisMagnitude, synthesisFrequency,
        synthesisMagnitude, timeFrame, spectrum, inputFifo, outputFifo, window;
    envelopeMatchFollower<T> follower;
    int envelopeMatching = 0;
    int rover = 0;
    int N = 4, hop = 1, latency = 3;
    T pitchFactor = T(1);
    T binWidth = T(1), inverseBinWidth = T(1);
    T expectedAdvance = T(0);
    T oversamplingOver2Pi = T(0);
    T synthesisPhaseFactor = T(0);
};

template <typename T>
class stft_pitchshifter final : public digital::digitalCircuit<T>
{
public:
    stft_pitchshifter(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                      jcModule* module);
    void resetState() override;
    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    void updateFromParameters() override;
    processFunction getProcessFunction(bool mono) override;

    // Engine samples from an input to its output (N - hop), at 1/F of the circuit rate.
    int getLatencyInEngineSamples() const noexcept { return engine.latency; }

    void processFullRate();
    template <int F>
    void processDecimated();

    stft_pitchshift_engine<T> engine;
    integerRateBlock<T, 2> block2;
    integerRateBlock<T, 3> block3;
    integerRateBlock<T, 4> block4;
    integerRateBlock<T, 5> block5;
    integerRateBlock<T, 6> block6;
    int rateFactor = 1;

private:
    template <int F>
    integerRateBlock<T, F>& blockOf() noexcept;
};

// A switchable elliptic low-pass: it filters only when enabled from outside and its
// cut-off lies below 0.4 of the rate; otherwise it passes both channels.
template <typename T>
class anti_aliasing final : public digital::digitalCircuit<T>
{
public:
    anti_aliasing(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                  jcModule* module);
    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    void updateFromParameters() override;
    void resetState() override;
    processFunction getProcessFunction(bool mono) override;
    blockFunction getBlockFunction(bool mono) override;
    void processMono();
    void processStereo();
    void passThrough();
    // processMono's and processStereo's values over a stretch in place, output 0 left at its
    // last pair: the steady filter section by section, pass-through leaving the stretch as it
    // stands, a fade or a waiting design a sample at a time.
    void processBlockMono(float* left, float* right, int count);
    void processBlockStereo(float* left, float* right, int count);

    bool enabled = false;
    iirCascadeFilter<1> monoFilter;
    iirCascadeFilter<2> stereoFilter;

    // A redesign, or a switch to or from pass-through, crossfades from the path heard
    // before to the new one over a few ms: the kept states do not fit the new design and
    // would ring. A change that arrives during a fade waits for its end.
    iirCascadeFilter<1> fadingMono;
    iirCascadeFilter<2> fadingStereo;
    iirCascadeFilter<1> design;   // the newest design (when enabled), not yet heard
    iirSixLanes lanes;            // the heard design's coefficients as a six-section run reads them
    bool designPending = false;
    bool heardEnabled = false;    // the path being faded in: the filter or pass-through
    bool fadingEnabled = false;   // the path being faded out
    int fadeLength = 1, fadeLeft = 0;

private:
    void redesign(bool crossfade);
    void startPendingFade() noexcept;
    float fadeGain() noexcept;
    template <int C>
    void runHeard(iirCascadeFilter<C>& f, float* x, int count, int channel) noexcept;
};

// The side chain's envelope on the audio: input / own envelope x side-chain envelope.
// The two type names share this class.
template <typename T>
class envelopematcher final : public digital::digitalCircuit<T>
{
public:
    envelopematcher(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                    jcModule* module);
    void resetState() override;
    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    void updateFromParameters() override;
    processFunction getProcessFunction(bool mono) override;
    void processMono();
    void processStereo();

    static T matchSample(envelopeMatchFollower<T>& f, T sideChain, T x) noexcept;

    envelopeMatchFollower<T> followers[2];
};
