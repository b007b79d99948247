#pragma once
#include "common/circuits/dsp/FFTReal.h"
#include "common/convolution/irconvolver.h"
#include "common/circuits/dsp/alignedbuffer.h"
#include "common/engine/audiofile/kyptuning.h"
#include "common/engine/audiofile/kypanalyser.h"

#include <atomic>
#include <functional>
#include <memory>
#include <juce_core/juce_core.h>

// The correction of one KYP match: a curve (output spectrum over input spectrum,
// blended, damped, clipped, smoothed, normalised), its minimum-phase impulse
// response and the convolver that runs it.
class matchfilter
{
public:
    // From stored float samples at sampleRate (a preset's KYP section).
    matchfilter(double sampleRate, const juce::MemoryBlock& samples, const juce::String& name,
                const juce::String& sectionName);
    // From an impulse response at sourceRate (or none) for use at targetRate.
    matchfilter(double sourceRate, const alignedbuffer<float>* impulse, double targetRate, const juce::String& name,
                const juce::String& sectionName);
    ~matchfilter();

    matchfilter(const matchfilter&) = delete;
    matchfilter& operator=(const matchfilter&) = delete;

    void design(spectrumanalyser& input, spectrumanalyser& output, spectrumanalyser* reference, double amount,
                double smoothing, double sampleRate, juce::CriticalSection* processingLock);
    void buildImpulseResponse();
    // Loads an impulse response that was stored but not yet installed; resets the convolver.
    void finishInstall();
    void releaseHighRateCopy();

    // Stores an impulse response (resampled to targetRate when the rates differ).
    void setImpulse(double sourceRate, const alignedbuffer<float>* samples, double targetRate, const juce::String& name);
    // Builds the float impulse from impulseDouble (or a unit impulse) and loads it
    // into the convolver under lock.
    void trimAndLoad(bool unitImpulse, juce::CriticalSection* lock);

    double sampleRate = 0.0;
    int fftSize = 0;
    std::unique_ptr<ffft::FFTReal<double>> fft;
    alignedbuffer<double> curve, display;
    alignedbuffer<double> logSpectrum, complexSpectrum, cepstrum, impulseDouble;
    alignedbuffer<float> impulse;
    alignedbuffer<float> highRateCopy;
    double highRate = -1.0;
    int id = 0;
    irconvolver convolver;
    bool installPending = false;
    juce::String name;
    juce::String sectionName;
    kypFilterTuning tuning;

private:
    void readTuning(const juce::String& section);
    void loadConvolver();
};

// KYP matching: an input analyser (material to correct), an output analyser (the
// target) and an optional reference; computeMatch designs the match filter.
// The recursive lock guards every member and every call into the analysers and
// the filter.
class frequencymatcher
{
public:
    explicit frequencymatcher(const juce::String& name);
    ~frequencymatcher();

    frequencymatcher(const frequencymatcher&) = delete;
    frequencymatcher& operator=(const frequencymatcher&) = delete;

    void setInputAnalyser(double sampleRate, double duration, double thresholdDb, const juce::String& sectionName);
    void setOutputAnalyser(double sampleRate, const juce::String& targetName, const juce::String& sectionName);
    void computeMatch(double amount, double smoothing, double sampleRate, juce::CriticalSection* processingLock,
                      juce::Component* parent, bool reportMissing);
    void clearMatchFilter();
    void clear();
    void clearOutputAnalyser();
    void setMatchEnabled(bool on);
    void setupMatchFilter(double sampleRate);
    double getProgress();

    // Audio thread: one block of material for the input analyser. The lock is
    // tried once per block; while another thread holds it (a match being
    // computed) the block is skipped rather than waited for.
    void pushInputBlock(const float* samples, int count) noexcept;
    // The input analyser's and the match filter's convolver per block; false when
    // the matcher was busy (nothing processed) or no match is active.
    bool processMatchBlock(float* samples, int count, int channel) noexcept;

    virtual juce::File getProfileFolder();
    std::unique_ptr<spectrumanalyser> loadUserProfile(const juce::String& name, juce::Component* parent);
    bool profileExists(const juce::String& path);

    // Writes the analyser's profile (its average made final first; an analyser
    // that found no material gives an empty spectrum) to path, or when path is
    // empty to getProfileFolder() / name + ".kypprofile". An existing file is
    // replaced only after the user chose "Overwrite". The result is known at
    // return unless the question is still open: then false is returned and
    // `done` brings the answer (it is called in every case where it is given).
    bool saveProfile(spectrumanalyser* analyser, const juce::String& name, const juce::String& path,
                     std::function<void(bool)> done = {});

    // The match filter's response as a preset stores it: the samples at the
    // higher of the rates the filter keeps. False unless matching is enabled and
    // a filter with a loaded response exists.
    bool getStoredResponse(double& rate, juce::String& source, juce::MemoryBlock& floats);
    // Replaces the match filter by a stored response (32-bit floats at rate) and
    // sets the enable flag; the filter is set up at engineRate when that is above
    // 0. A response with a rate that is not a positive number or with samples
    // that are not finite is refused (no filter is kept): false.
    bool applyStoredResponse(double rate, const juce::String& source, const juce::MemoryBlock& floats, bool enable,
                             double engineRate);

    bool hasInputAnalyser();
    bool hasOutputAnalyser();
    // The state as last published: every change of the enable flag or the filter
    // publishes before it lets go of the lock, so the audio thread (which asks
    // per block) reads it without the lock. While another thread holds the lock
    // the match itself is skipped for that block by processMatchBlock.
    bool isMatchActive() const noexcept { return activePublished.load(std::memory_order_acquire); }
    // The enable flag; the caller holds the lock. It changes only through the
    // calls above, which publish the state.
    bool matchEnabled() const noexcept { return enabled; }

    juce::CriticalSection lock;
    std::unique_ptr<spectrumanalyser> inputAnalyser;
    std::unique_ptr<spectrumanalyser> outputAnalyser;
    std::unique_ptr<spectrumanalyser> referenceAnalyser;
    std::unique_ptr<matchfilter> matchFilter;
    juce::String name;
    juce::String profileDescription;

private:
    bool enabled = false;
    // Held by the calls that change enabled or the filter: publishes the
    // resulting state before the lock is released.
    struct changeScope
    {
        explicit changeScope(frequencymatcher& m) : owner(m), sl(m.lock) {}
        ~changeScope() { owner.publishState(); }
        frequencymatcher& owner;
        const juce::ScopedLock sl;
    };
    bool activeUnderLock() const noexcept;
    void publishState() noexcept;
    std::atomic<bool> activePublished { false };
};
