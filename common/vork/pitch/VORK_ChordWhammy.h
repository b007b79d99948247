#pragma once
#include "common/vork/core/VORK_Core.h"
#include "common/vork/core/VORK_DelaySync.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Smoothing.h"
#include "common/vork/pitch/VORK_PitchSections.h"
#include "common/vork/pitch/VORK_TwoEngine.h"
#include <cstdint>

// The chord whammy: the dry note plus a copy shifted by the pedal (from none at and below
// the offset to the mode's interval at the toe), with a feedback delay in front of the
// shifter so that every repeat is shifted again. The shifter splices by a length that a
// 596-lag correlation keeps at a whole number of periods; two voices (the whole signal,
// the pedal-scaled high band) and an attack voice after pick attacks.

// The constants of an interval (semitones); the last row serves every other value.
struct VORK_ChordWhammyIntervalRow
{
    double interval, grainFactorHeld, grainFactorFree, grainFactorB, attackReadStart, attackRateScale, fallbackSplice,
        jumpOffset, jumpBScale, minRead, sumLowPass, voiceALowPass, bandHighPass, bandQ, bandGain;
};
const VORK_ChordWhammyIntervalRow& vorkChordWhammyInterval(double semitones) noexcept;

template <typename T>
struct ChordWhammySettings
{
    VORK_FilterBlock<T> inputFilter, voiceAFilter[2], bandFilter[2], sumFilter, feedbackLowpass;
    VORK_WatchedValue<T> sampleRate { T(0) };
    VORK_WatchedValue<T> ratio { T(1) };
    VORK_WatchedValue<T> lowestFrequency { T(60) };
    VORK_WatchedValue<T> feedback { T(1) };
    VORK_WatchedValue<T> highCut { T(6000) };
};

template <typename T>
struct ChordWhammyControls
{
    ChordWhammySettings<T> settings;
    VORK_MixLaw<T> mixLaw;
    VORK_SmoothingCoefs<T> coefs;
    VORK_WatchedValue<T> sampleRate { T(44100) };
    VORK_WatchedValue<std::uint8_t> mode { std::uint8_t(0) };
    VORK_WatchedValue<T> pitch { T(1) };
    VORK_WatchedValue<T> offset { T(0) };
    VORK_SmoothedParam<T> mix { T(1) };
    VORK_WatchedValue<T> delayMs { T(0) };
    VORK_SmoothedParam<T> feedback { T(0) };
    VORK_SmoothedParam<T> highCut { T(6000) };

    ChordWhammyControls();
    bool anyChanged() noexcept;
};

template <typename T>
struct ChordWhammyChannel
{
    VORK_DelayLine<T> sourceLine, bandLine, detectorLine;
    VORK_CrossfadeDelay<T> feedbackDelay;
    VORK_BiquadSection<T> inputFilters[2], voiceAFilters[4], bandFilters[4], sumFilters[2], feedbackFilters[3];
    VORK_FirstOrderSection<T> pedalSmoother;
    VORK_WindowedSincFilter<T> detectorFir;
    VORK_EnvelopeCoefs<T> detectorEnvelope;
    VORK_Window<T> window;
    VORK_DelayLine<T> windowReader;

    // audio state
    T phaseA = T(0), jumpA = T(0), phaseB = T(0), jumpB = T(0);
    vorkPitch::VORK_OnsetDetector<T> attack;   // its `stable` is 1 normally, 0 for a while after an attack
    T prevSteady = T(0);
    vorkPitch::VORK_LagCorrelator<T> detector;
    T voiceAOut = T(0), voiceBOut = T(0), attackPhase = T(0), prevAttackPhase = T(0), feedbackSignal = T(0);
    std::int32_t jumpsLeft = 0;
    T grainLengthA = T(1), grainLengthB = T(1), phaseStepB = T(1), phaseStepA = T(1);

    // settings
    T thresholdScale = T(0), peakWindow = T(0), attackLength = T(0);
    T readA = T(0), readAOld = T(0), readB = T(0), readBOld = T(0), readStep = T(0);
    T appliedInterval = T(0), configuredInterval = T(0);
    T minReadA = T(0), minReadB = T(0), decimationWeight = T(0), lagStep = T(0);
    T grainFactorHeld = T(0), grainFactorFree = T(0), grainFactorB = T(0);
    T attackRead = T(0), attackReadStart = T(0), attackRateScale = T(0), fallbackSplice = T(0);
    T jumpOffset = T(0), jumpBScale = T(0), minLag = T(0), spliceLength = T(0);
    T feedbackGain = T(0), pedalAmount = T(0), pedalShape = T(0), attackRate = T(0), maxDelay = T(0);
    T defaultReadOld = T(0), defaultReadNew = T(0);
    std::uint64_t feedbackDelaySamples = 1;
    std::int32_t decimationReload = 3, analysisReload = 0;

    // dry path
    T dryGain = T(0), wetGain = T(0);
    VORK_CrossfadeDelay<T> dryDelay;
    std::uint64_t dryDelaySamples = 1;
    T interval = T(0);
    T mixValue = T(0);
    // A new interval while playing: the wet path fades out over 10 ms, takes the interval
    // and fades in again over 50 ms, instead of jumping from one pitch to the other.
    VORK_ChangeDip<T> modeDip;

    T processFrame(T a, T b) noexcept;
    T processSample(T m) noexcept;
    void copySettingsFrom(const ChordWhammyChannel& other);
    void clearState() noexcept;
    void initEmpty() noexcept;

    void updateControls(ChordWhammyControls<T>& controls, std::uint64_t period);
    void applySettings(ChordWhammySettings<T>& settings);

private:
    void applyInterval(ChordWhammySettings<T>& settings);
    T weight(T p) const noexcept { return windowReader.read(p); }
};

template <typename T>
class VORK_ChordWhammy final : public VORK_TwoEngineCore<T, VORK_ChordWhammy<T>>
{
public:
    VORK_ChordWhammy();

    void prepare(T newSampleRate) override;
    void clearSides();
    static VORK_KnobTable<VORK_ChordWhammy> parameterTable();
    bool controlTick() override;

    ChordWhammyChannel<T> channels[2];
    ChordWhammyControls<T> controls;
    VORK_DelaySync sync;   // fDelay, iSync, iSyncIndex and fTempo into the delay time
    VORK_SmoothingCoefs<T> pitchCoefs;
    VORK_SmoothedParam<T> pitchGlide { T(1) };

private:
    friend class VORK_TwoEngineCore<T, VORK_ChordWhammy<T>>;
    ChordWhammyChannel<T> (&sides() noexcept)[2] { return channels; }
    bool moved() noexcept { return controls.anyChanged(); }
    void rebuild(ChordWhammyChannel<T>& c, std::uint64_t period) { c.updateControls(controls, period); }
    T runSide(ChordWhammyChannel<T>& c, T x) noexcept { return c.processFrame(x, x); }
    void copyToRight();
};

extern template struct ChordWhammyChannel<float>;
extern template struct ChordWhammyChannel<double>;
extern template class VORK_ChordWhammy<float>;
extern template class VORK_ChordWhammy<double>;
