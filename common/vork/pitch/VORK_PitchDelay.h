#pragma once
#include "common/vork/core/VORK_Core.h"
#include "common/vork/core/VORK_DelaySync.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Smoothing.h"
#include "common/vork/pitch/VORK_PitchSections.h"
#include "common/vork/pitch/VORK_TwoEngine.h"
#include <cstdint>

// The pitch delay: a feedback delay whose repeats are shifted again on every pass, by an
// interval of 13 semitones up to 13 down plus a fine tune, then low- and high-cut and
// mixed with the dry signal. The shifter splices by grains that a 596-lag correlation
// keeps at the signal's period, in two bands, and re-synchronises after onsets.

// The constants of an interval (whole semitones 13 .. -12; any other value takes -13's).
struct VORK_PitchDelayIntervalRow
{
    int interval;
    double split, wetLowPass, k, fadeFactorOnset, fadeFactor, fadeFactorB, resyncStart, resyncRateFactor, defaultPeriod,
        grainBFactor;
    double bandALowPass() const noexcept;   // the split moved by the interval, to whole Hz
};
const VORK_PitchDelayIntervalRow& vorkPitchDelayInterval(double semitones) noexcept;
// Semitones of a mode (0..26 give 13 - mode, any other 13).
int vorkPitchDelaySemitones(std::uint8_t mode) noexcept;

template <typename T>
struct VORK_PitchDelaySettings
{
    VORK_FilterBlock<T> detectorFilterDesign, bandAFilterDesignL, bandAFilterDesignR, bandBFilterDesign1,
        bandBFilterDesign2, wetLowpassDesign, loCutDesignL, loCutDesignR, hiCutDesignL, hiCutDesignR;
    VORK_WatchedValue<T> sampleRate { T(0) };
    VORK_WatchedValue<T> ratio { T(1) };
    VORK_WatchedValue<T> lowestFrequency { T(60) };
    VORK_WatchedValue<T> feedback { T(1) };
    VORK_WatchedValue<T> loCut { T(20) };
    VORK_WatchedValue<T> hiCut { T(6000) };
    VORK_WatchedValue<T> level { T(1) };
    VORK_WatchedValue<T> width { T(1) };

    static VORK_PitchDelaySettings init(T fs, T ratio, T lowestFrequency);
};

template <typename T>
struct VORK_PitchDelayControls;

template <typename T>
struct VORK_PitchDelayEngine
{
    VORK_DelayLine<T> rawRingL, rawRingR, bandRingL, bandRingR, detectorRing;
    VORK_CrossfadeDelay<T> delayL, delayR;
    VORK_BiquadSection<T> sectionsA[18], sectionsB[12];
    VORK_WindowedSincFilter<T> detectorLowpass;
    VORK_EnvelopeCoefs<T> agcEnvelope;
    VORK_Window<T> windowA, windowB;
    VORK_DelayLine<T> windowTableA;

    // running state
    T fadePosA = T(0), grainA = T(0), fadePosB = T(0), grainB = T(0);
    vorkPitch::VORK_OnsetDetector<T> onset;   // its `stable` is 1 while the detected period is trusted
    T wasStable = T(0);
    vorkPitch::VORK_LagCorrelator<T> detector;
    T shiftedAL = T(0), shiftedAR = T(0), shiftedBL = T(0), shiftedBR = T(0), wetL = T(0), wetR = T(0);
    T resyncRamp = T(0), resyncWeight = T(0);
    std::int32_t shortFadeJumps = 0;
    T fadeLenA = T(1), fadeLenB = T(1), fadeIncB = T(1), fadeIncA = T(1);

    // settings, positions and outputs
    T onsetFactor = T(0), onsetPeriod = T(0), holdSamples = T(0);
    T readPosA = T(0), prevReadPosA = T(0), readPosB = T(0), prevReadPosB = T(0), step = T(0);
    T intervalStep = T(0), intervalSemitones = T(0), appliedSemitones = T(-1000);
    T minDelay = T(0), minDelayUpB = T(0), decimationGain = T(0), lagStep = T(0);
    T fadeFactorOnset = T(0), fadeFactor = T(0), fadeFactorB = T(0), resyncPos = T(0), resyncStart = T(0),
      resyncRateFactor = T(0), defaultPeriod = T(0), grainBFactor = T(0), lagOffset = T(0);
    T periodEstimate = T(0), period = T(0), feedbackGain = T(0), resyncRate = T(0), maxDelay = T(0);
    T defaultPrevPos = T(0), defaultPos = T(0), outputGain = T(0), widthMix = T(0), outL = T(0), outR = T(0);
    T fineStep = T(0);
    std::uint64_t delaySamples = 1;
    std::int32_t decimationReload = 3, analysisReload = 0;
    T dryGain = T(0), wetGain = T(0);

    void processSample(T x, T y) noexcept;
    void clear() noexcept;
    void copyConfigurationFrom(const VORK_PitchDelayEngine& other);
    void applySettings(VORK_PitchDelaySettings<T>& settings);
    void update(VORK_PitchDelayControls<T>& controls, std::uint64_t period);

private:
    void applyInterval(VORK_PitchDelaySettings<T>& settings);
    void followCut(VORK_FilterBlock<T>& block, VORK_BiquadSection<T>* pair, T frequency);
    T win(T p) const noexcept { return windowTableA.read(p); }
};

template <typename T>
struct VORK_PitchDelayControls
{
    T semitones = T(0);
    VORK_PitchDelaySettings<T> settings;
    VORK_MixLaw<T> mixLaw;
    VORK_SmoothingCoefs<T> smoothing;
    VORK_WatchedValue<T> sampleRate { T(0) };
    VORK_WatchedValue<std::uint8_t> mode { std::uint8_t(1) };
    VORK_WatchedValue<T> pitch { T(1) };
    VORK_SmoothedParam<T> mix { T(0.4) };
    VORK_WatchedValue<T> delayMs { T(0) };
    VORK_SmoothedParam<T> feedback { T(1) }, loCut { T(20) }, hiCut { T(6000) }, level { T(1) }, width { T(1) };

    VORK_PitchDelayControls();
    bool pendingChange() noexcept;
};

template <typename T>
class VORK_PitchDelay final : public VORK_TwoEngineCore<T, VORK_PitchDelay<T>>
{
public:
    VORK_PitchDelay();

    void prepare(T newSampleRate) override;
    void clearSides();
    static VORK_KnobTable<VORK_PitchDelay> parameterTable();

    VORK_PitchDelayEngine<T> engines[2];
    VORK_PitchDelayControls<T> controls;
    VORK_DelaySync sync;   // fDelay, iSync, iSyncIndex and fTempo into the delay time

private:
    friend class VORK_TwoEngineCore<T, VORK_PitchDelay<T>>;
    VORK_PitchDelayEngine<T> (&sides() noexcept)[2] { return engines; }
    bool moved() noexcept { return controls.pendingChange(); }
    void rebuild(VORK_PitchDelayEngine<T>& e, std::uint64_t period) { e.update(controls, period); }
    // the left output of an engine fed x on both inputs, mixed with x
    T runSide(VORK_PitchDelayEngine<T>& e, T x) noexcept
    {
        e.processSample(x, x);
        return e.outL * e.wetGain + x * e.dryGain;
    }
    void copyToRight();
};

extern template struct VORK_PitchDelayEngine<float>;
extern template struct VORK_PitchDelayEngine<double>;
extern template class VORK_PitchDelay<float>;
extern template class VORK_PitchDelay<double>;
