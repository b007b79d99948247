/*
 * Filters one sample at a time through whichever topology the settings select. ToneStack owns the
 * filters of all three; its prepare sets them up at neutral values, updateFilters turns the knob
 * settings into gains and frequencies, and processSample picks the path. updateFilters therefore
 * has to follow prepare and each change of the settings. WrappedDranskFilter is independent of the
 * stack and pairs a single filter with a gain.
 */
#pragma once

// The clone model's tone control in three topologies (full stack, one knob, two
// shelving bands) and the wrapped biquad with an output gain.

#include "common/clones/clonemodelreader.h"
#include "common/clones/model/audiofilter.h"

#include <array>
#include <cmath>

namespace qevTQ
{
// Must follow a change to the fields of a filter. The negated test replaces zero, negative and NaN
// q values by 0.707.
template <typename T>
inline void recompute(AudioFilter<T>& f)
{
    if (! (f.q > 0))
        f.q = T(0.707);
    f.updateCoefficients();
}

// A q of 0 means keep the one the filter already has.
template <typename T>
inline void setUp(AudioFilter<T>& f, T rate, int type, T frequency, T gainDb = 0, T q = 0)
{
    f.prepare(rate);
    f.filterType = type;
    f.frequency = frequency;
    f.gainDb = gainDb;
    if (q > 0)
        f.q = q;
    recompute(f);
}

// Blends a lowpass and a high shelf in parallel, with toneMix 0 giving only the lowpass and 1 only
// the shelf.
template <typename T>
class OneKnobToneFilter
{
public:
    virtual ~OneKnobToneFilter() = default;
    virtual bool prepare(T rate)
    {
        sampleRate = rate;
        setUp(lowpass, rate, AudioFilter<T>::lowpass1, lowpassHz);
        setUp(highShelf, rate, AudioFilter<T>::highShelf1, shelfHz, shelfGainDb);
        // prepare goes back to the normal voicing; a low voicing returns with the next
        // ToneStack::updateFilters.
        shelfBranchGain = normalBranchGain;
        return true;
    }
    virtual bool canProcessFrame() const { return false; }
    virtual T processSample(T x)
    {
        // Both filters run even at the ends of the knob, so neither has stale state when the mix
        // moves. The default outputGain is +8 dB.
        return outputGain
               * (toneMix * shelfBranchGain * highShelf.processSample(x) + (1 - toneMix) * lowpass.processSample(x));
    }

    T sampleRate = 0, toneValue = T(0.5), toneMix = T(0.5), shelfBranchGain = 1, outputGain = T(2.5118864);
    AudioFilter<T> lowpass, highShelf;
    // The branch gain 0.138038 is -17.2 dB and cancels the shelf boost, so the branch cuts lows
    // instead of raising highs. Change the two together.
    T lowpassHz = 550, shelfHz = 1200, shelfGainDb = T(17.2), normalBranchGain = T(0.138038);
};

// Two shelves in series; the gains come from ToneStack::updateFilters and are 0 dB after prepare.
template <typename T>
class TwoBandShelvingFilter
{
public:
    virtual ~TwoBandShelvingFilter() = default;
    virtual bool prepare(T rate)
    {
        sampleRate = rate;
        setUp(lowShelf, rate, AudioFilter<T>::lowShelf1, lowHz);
        setUp(highShelf, rate, AudioFilter<T>::highShelf1, highHz);
        return true;
    }
    virtual bool canProcessFrame() const { return false; }
    virtual T processSample(T x) { return highShelf.processSample(lowShelf.processSample(x)); }

    T sampleRate = 0;
    AudioFilter<T> lowShelf, highShelf;
    T lowHz = 250, highHz = 2500, lowVoicingLowHz = 125, lowVoicingHighHz = 1250;
    T lowMaxDb = 12, highMaxDb = 12, lowMinDb = -12, highMinDb = -12;
};

template <typename T>
class ToneStack
{
public:
    virtual ~ToneStack() = default;
    // Sets normal voicing and 0 dB in the shelves and the mid peak of the full stack, whatever the
    // settings say.
    virtual bool prepare(T rate)
    {
        sampleRate = rate;
        using F = AudioFilter<T>;
        setUp(bassShelf, rate, F::lowShelf1, T(60));
        setUp(trebleShelf, rate, F::highShelf1, T(2400));
        setUp(midPeak, rate, F::peakingConstantQ, T(500), T(0), T(1));
        setUp(presenceShelf, rate, F::highShelf1, T(5000));
        setUp(inputBandpass, rate, F::bandpass2, T(50), T(0), T(0.222));
        setUp(inputHighpass, rate, F::highpass1, T(750));
        oneKnob.prepare(rate);
        twoBand.prepare(rate);
        return true;
    }
    void reset()
    {
        // Covers the filters of the unused topologies too. A filter added to the class has to be
        // added to this list.
        for (auto* f : { &bassShelf, &trebleShelf, &midPeak, &presenceShelf, &inputBandpass, &inputHighpass,
                         &oneKnob.lowpass, &oneKnob.highShelf, &twoBand.lowShelf, &twoBand.highShelf })
            f->reset();
    }
    virtual bool canProcessFrame() const { return false; }
    virtual T processSample(T x)
    {
        // Without settings the full stack runs, input filters included.
        const int type = settings != nullptr ? settings->toneStackType : 0;
        if (type == 1)
            return oneKnob.processSample(x);
        if (type == 2)
            return twoBand.processSample(x);
        // Both input filters run even when their result is dropped, which keeps their state in
        // step with the signal if inputFilter is switched on later.
        const T b = inputBandpass.processSample(x);
        const T h = inputHighpass.processSample(x);
        if (settings == nullptr || settings->inputFilter != 0)
            x = inputBandpassGain * b + inputHighpassGain * h;
        T y = midPeak.processSample(trebleShelf.processSample(bassShelf.processSample(x)));
        // Type 3 is the full stack without the presence shelf.
        if (type != 3)
            y = presenceShelf.processSample(y);
        return y;
    }

    // Updates only the selected topology, so a change of toneStackType needs a new call before the
    // other filters match the settings.
    void updateFilters()
    {
        if (settings == nullptr)
            return;
        const auto& s = *settings;
        if (s.toneStackType == 1)
        {
            oneKnob.toneValue = s.toneKnob;
            // Maps a knob range of 0 to 10 onto 0 to 1; unlike the full stack, this is not
            // clamped.
            oneKnob.toneMix = s.toneKnob * T(0.1);
            oneKnob.shelfBranchGain = s.lowVoicing ? lowVoicingBranchGain : oneKnob.normalBranchGain;
            oneKnob.lowpass.frequency = s.lowVoicing ? lowVoicingLowpassHz : oneKnob.lowpassHz;
            recompute(oneKnob.lowpass);
            oneKnob.highShelf.frequency = s.lowVoicing ? lowVoicingShelfHz : oneKnob.shelfHz;
            oneKnob.highShelf.gainDb = s.lowVoicing ? lowVoicingShelfDb : oneKnob.shelfGainDb;
            recompute(oneKnob.highShelf);
            return;
        }
        if (s.toneStackType == 2)
        {
            auto& t = twoBand;
            // Band 0 gives -12 dB, 5 gives 0 dB and 7.5 gives +6 dB with the default limits.
            t.lowShelf.gainDb = t.lowMinDb + (t.lowMaxDb - t.lowMinDb) * s.lowBand * T(0.1);
            recompute(t.lowShelf);
            t.highShelf.gainDb = t.highMinDb + (t.highMaxDb - t.highMinDb) * s.highBand * T(0.1);
            recompute(t.highShelf);
            t.lowShelf.frequency = s.lowVoicing ? t.lowVoicingLowHz : t.lowHz;
            recompute(t.lowShelf);
            t.highShelf.frequency = s.lowVoicing ? t.lowVoicingHighHz : t.highHz;
            recompute(t.highShelf);
            return;
        }
        // Order of the entries: bass, treble, mid, presence, input bandpass, then the input
        // highpass for inputFilter 1 and for other values.
        const auto& f = s.lowVoicing ? lowStackFrequencies : stackFrequencies;
        bassShelf.frequency = f[0];
        trebleShelf.frequency = f[1];
        midPeak.frequency = f[2];
        presenceShelf.frequency = f[3];
        inputBandpass.frequency = f[4];
        inputHighpass.frequency = s.inputFilter == 1 ? f[5] : f[6];
        recompute(inputHighpass);
        recompute(inputBandpass);
        // Clamps knob / 10 to 0 to 1, so the ranges below hold for out-of-range knobs: bass +-12
        // dB, treble +-8 dB, mid +-6 dB.
        auto c = [](T v) { return std::fmin(std::fmax(v * T(0.1), T(0)), T(1)); };
        bassShelf.gainDb = 24 * c(s.bass) - 12;
        trebleShelf.gainDb = 16 * c(s.treble) - 8;
        midPeak.gainDb = 12 * c(s.mid) - 6;
        // Legacy presence only boosts, from 0 to 12 dB, while the other form runs from -12 to 12
        // dB. A knob at 5 gives 6 dB in the first and 0 dB in the second.
        const T L = s.legacyPresence ? T(0) : T(-12);
        presenceShelf.gainDb = L + (12 - L) * c(s.presence);
        recompute(bassShelf);
        recompute(trebleShelf);
        recompute(midPeak);
        recompute(presenceShelf);
    }

    // Not owned; it must outlive its use here. processSample reads the type and input filter
    // through it on each sample, the rest waits for updateFilters.
    const ToneSettings<T>* settings = nullptr;
    T sampleRate = 0;
    AudioFilter<T> bassShelf, trebleShelf, midPeak, presenceShelf, inputBandpass, inputHighpass;
    // +3.5 dB and +2 dB.
    T inputBandpassGain = T(1.4962356), inputHighpassGain = T(1.2589254);
    std::array<T, 7> stackFrequencies { 60, 2400, 500, 5000, 50, 750, 250 };
    // Each entry is half its normal counterpart, one octave down.
    std::array<T, 7> lowStackFrequencies { 30, 1200, 250, 2500, 25, 375, 125 };
    OneKnobToneFilter<T> oneKnob;
    // The branch gain 0.237137 is -12.5 dB and again cancels the shelf gain.
    T lowVoicingLowpassHz = 225, lowVoicingShelfHz = 600, lowVoicingShelfDb = T(12.5),
      lowVoicingBranchGain = T(0.237137);
    TwoBandShelvingFilter<T> twoBand;
};

// The gain is applied after the filter and needs no new coefficients. After writing to the fields
// of filter directly, call update.
template <typename T>
class WrappedDranskFilter
{
public:
    virtual ~WrappedDranskFilter() = default;
    virtual bool prepare(T rate, int32_t type)
    {
        sampleRate = rate;
        filter.prepare(rate);
        filter.filterType = type;
        return update();
    }
    virtual void reset() { filter.reset(); }
    virtual T processSample(T x) { return filter.processSample(x) * outputGain; }
    virtual bool update()
    {
        recompute(filter);
        return true;
    }
    virtual void setGainDb(T dB)
    {
        // Skips the power calculation when nothing changed and ignores NaN, so the last valid gain
        // stays. 6 dB gives about 1.995.
        if (! (dB != outputGainDb) || std::isnan(dB))
            return;
        outputGainDb = dB;
        outputGain = std::pow(T(10), dB * T(0.05));
    }

    AudioFilter<T> filter;
    T outputGain = 1, outputGainDb = 0, sampleRate = 44100;
};

// Adds nothing to its base: the type passed to prepare still decides the response.
template <typename T>
class Butter1HPF : public WrappedDranskFilter<T>
{
};
}   // namespace qevTQ
