/*
 * Turns the shimmer's knob values into coefficients and runs its two channels sample by sample.
 * Knob setters write to both control blocks; a control tick then polls the left block, and if
 * something moved, the affected parts are recomputed before the sample is processed. A rate change
 * rebuilds a channel whole and flags the other controls, so the rest of update() puts their
 * current values in. Prepare takes the glides to their targets, updates, then clears the signal
 * state, in that order.
 */
#include "common/vork/reverb/VORK_Shimmer.h"
#include "common/vork/core/VORK_DelaySyncRows.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include "common/vork/core/VORK_SectionSetup.h"
#include <algorithm>
#include <cmath>

namespace
{
// Pitch ratio (single-precision powers of a semitone) and interval low-pass per interval.
struct intervalRow
{
    float ratio, lowPassHz;
};

// Intervals 0 to 3 shift by -24, -12, +12 and +24 semitones; 1.0594631 to the 12th is about 2, so
// the ratios are about 0.25, 0.5, 2 and 4. Values above 3 take the last row. The low-pass runs
// ahead of the shifter, and for the upward shifts cutoff times ratio stays at about 12000 Hz: 6000
// x 2 and 3000 x 4.
intervalRow intervalOf(std::uint8_t interval) noexcept
{
    const float semitone = 1.0594631f;
    switch (interval)
    {
        case 0: return { std::pow(semitone, -24.0f), 12000.0f };
        case 1: return { std::pow(semitone, -12.0f), 12000.0f };
        case 2: return { std::pow(semitone, 12.0f), 6000.0f };
        default: return { std::pow(semitone, 24.0f), 3000.0f };
    }
}

void design(VORK_BiquadSection<float>& s, VORK_FilterBlock<float>& b)
{
    VORK_FilterBlock<float>::update(s, b, 1);
}
}   // namespace

bool VORK_ShimmerControls::needsUpdate() noexcept
{
    return vorkFirstMoved(sampleRate, reverbTime, interval, preDelayMs, tone, width, highCut, mix);
}

void VORK_ShimmerChannel::update(VORK_ShimmerControls& c, std::uint64_t period)
{
    if (c.sampleRate.changed)
    {
        c.sampleRate.takeOver();
        const float fs = c.sampleRate.current;
        c.shifter = VORK_PitchShifterConfig<float>(fs, 1.0f);
        c.shifter.minFrequency = VORK_WatchedValue<float>(10.0f);
        c.shifter.searchCoarseness = VORK_WatchedValue<float>(0.5f);
        VORK_PitchShifter<float>::configure(shifter, c.shifter);
        // sample rate, sensitivity, close time (also the look-ahead), attack, hold, level,
        // floor, window
        const float swellEntries[8] = { fs, 0.4f, 0.7f, 300.0f, 100.0f, 6.0f, -100.0f, 100.0f };
        for (int i = 0; i < 8; ++i)
            c.swell.entries[i] = VORK_TrackedValue<float>(swellEntries[i]);
        swell.clear();
        swell.update(c.swell, 1);
        c.reverb = VORK_ZylReverbSettings {};
        c.reverb.sampleRate = VORK_WatchedValue<float>(fs);
        c.reverb.mode = VORK_WatchedValue<std::uint8_t>(std::uint8_t(1));
        c.reverb.time = VORK_WatchedValue<float>(1.0f);
        c.reverb.size = VORK_SmoothedParam<float>(1.0f);
        c.reverb.colour = VORK_SmoothedParam<float>(10000.0f);
        c.reverb.mix = VORK_SmoothedParam<float>(1.0f);
        reverb = VORK_ZylReverbChannel {};
        reverb.reserve(fs);
        reverb.update(c.reverb, 1);
        VORK_CrossfadeDelayConfig<float> line;
        line.sampleRate = VORK_WatchedValue<float>(fs);
        // At 44100 Hz this is 4.5 x 44100 + 1 = 198451 samples, above the 176401 that the longest
        // knob setting of 4000 ms asks for.
        line.length = VORK_WatchedValue<std::uint64_t>(
            vorkNearestCount(VORK_Shimmer::longestPreDelaySeconds * static_cast<double>(fs)) + 1);
        line.fadeTime = VORK_WatchedValue<float>(0.2f);
        VORK_CrossfadeDelay<float>::configure(preDelay, line);
        vorkSetup::biquad(tonePeak[0], c.tonePeak, fs, 4, 1000.0f, 1.0f, 1.5f);
        vorkSetup::copyCoefficients(tonePeak[1], tonePeak[0]);
        tonePeak[1].w1 = tonePeak[1].w2 = 0.0f;
        vorkSetup::biquad(toneHighPass[0], c.toneHighPass, fs, 1, 1000.0f, 0.0f, 1.0f);
        vorkSetup::copyCoefficients(toneHighPass[1], toneHighPass[0]);
        toneHighPass[1].w1 = toneHighPass[1].w2 = 0.0f;
        vorkSetup::biquad(intervalLowPass, c.intervalLowPass, fs, 0, 10000.0f, 0.0f, 1.0f);
        vorkSetup::biquad(dcHighPass, fs, 1, 100.0f, 0.0f, 1.0f);
        VORK_CompressorSettings cs;
        cs.sampleRate.set(fs);
        cs.threshold.set(0.2f);
        cs.attackMs.set(1.0f);
        cs.releaseMs.set(400.0f);
        cs.ratio.set(20.0f);
        compressor[0].envelope.level = 0.0f;
        VORK_Compressor::update(compressor[0], cs);
        // The copy carries the settings and the zeroed level over, so both sides start alike.
        compressor[1] = compressor[0];
        // The settings above are starting values; these flags make the branches below replace them
        // with the controls' current values in this same call.
        c.interval.changed = c.mix.changed = c.width.changed = c.reverbTime.changed = true;
        c.highCut.changed = c.preDelayMs.changed = c.tone.changed = true;
        // The calls pass period 1 or 4, so a stored 0 forces the glide coefficients to be computed
        // again for the new rate.
        c.glide.period = 0;
    }
    const float fs = c.sampleRate.current;
    if (c.glide.period != period)
        VORK_SmoothingCoefs<float>::compute(c.glide, fs, period, 0.125f);
    if (c.interval.changed)
    {
        c.interval.takeOver();
        const auto row = intervalOf(c.interval.current);
        c.shifter.ratio.set(row.ratio);
        VORK_PitchShifter<float>::configure(shifter, c.shifter);
        vorkSetup::handTo(c.intervalLowPass.frequency, row.lowPassHz);
        intervalLowPass.w1 = intervalLowPass.w2 = 0.0f;
        design(intervalLowPass, c.intervalLowPass);
    }
    if (vorkStepGlide(c.glide, c.mix))
    {
        // The two gains are not complementary: a mix of 0 gives dry 1 and wet 0, 1 gives dry 0 and
        // wet 1, and 0.5 gives 0.75 for both. The default 0.4 gives dry 0.84 and wet 0.64.
        const float m = c.mix.current;
        dry = 1.0f - m * m;
        wet = 2.0f * m - m * m;
    }
    if (vorkStepGlide(c.glide, c.width))
    {
        const float v = c.width.current;
        // The share of the side difference that process() moves across: full width gives 0 and
        // leaves the sides apart, width 0 gives 0.5 and turns both into their mean.
        w = 0.5f - 0.5f * v * v;
    }
    if (c.reverbTime.changed)
    {
        c.reverbTime.takeOver();
        vorkSetup::handTo(c.reverb.time, c.reverbTime.current);
        reverb.update(c.reverb, 1);
    }
    if (vorkStepGlide(c.glide, c.highCut))
    {
        vorkSetup::handTo(c.reverb.colour, c.highCut.current);
        reverb.update(c.reverb, 1);
    }
    if (c.preDelayMs.changed)
    {
        c.preDelayMs.takeOver();
        // a pre-delay beyond the line would read outside it
        const float longest = static_cast<float>(preDelay.length() - 1);
        // In samples: 50 ms at 44100 Hz gives 44.1 x 50 + 1 = 2206. The added 1 puts a pre-delay
        // of 0 at the lower bound.
        D = std::clamp(fs * 0.001f * c.preDelayMs.current + 1.0f, 1.0f, longest);
    }
    if (vorkStepGlide(c.glide, c.tone))
    {
        const float t = c.tone.current;
        // The square gives the low end more knob travel: tone 0 is 100 Hz, 0.5 is 2075 Hz and 1 is
        // 8000 Hz. The high-pass follows an octave below the peak.
        const float f = 100.0f + 7900.0f * t * t;
        vorkSetup::handTo(c.tonePeak.frequency, f);
        vorkSetup::handTo(c.tonePeak.gain, 6.0f);
        design(tonePeak[0], c.tonePeak);
        vorkSetup::copyCoefficients(tonePeak[1], tonePeak[0]);
        vorkSetup::handTo(c.toneHighPass.frequency, f * 0.5f);
        design(toneHighPass[0], c.toneHighPass);
        vorkSetup::copyCoefficients(toneHighPass[1], toneHighPass[0]);
    }
}

void VORK_ShimmerChannel::process(float L, float R, float& outL, float& outR) noexcept
{
    const float m = (L + R) * 0.5f;
    // Read before this call's write, so the input stored below is first heard in a later call. The
    // cast drops any fraction of D.
    float p = preDelay.read(static_cast<std::uint64_t>(D));
    swell.process(p);
    // The inner call runs first: the band is limited, then the low end removed, and the shifter
    // gets the result.
    float y = dcHighPass.process(intervalLowPass.process(p));
    y = shifter.processSample(y);
    float rL = y, rR = y;
    reverb.processFrame(rL, rR);
    rL = tonePeak[0].process(rL);
    rR = tonePeak[1].process(rR);
    float cL = 2.0f * toneHighPass[0].process(rL);
    float cR = 2.0f * toneHighPass[1].process(rR);
    compressor[0].process(cL);
    compressor[1].process(cR);
    // Width acts on the wet signal alone; the dry input is added undelayed and keeps its own side.
    const float d = (cL - cR) * w;
    outL = (cL - d) * wet + dry * L;
    outR = (cR + d) * wet + dry * R;
    preDelay.write(m);
    preDelay.advance();
}

void VORK_ShimmerChannel::reset()
{
    clearCrossfadeDelayFrom(preDelay, preDelay);
    shifter = shifter;
    reverb.reset();
    // Clears the filters' memory but leaves their coefficients, which is why prepare() can call
    // this after update().
    for (auto* b : { &tonePeak[0], &tonePeak[1], &toneHighPass[0], &toneHighPass[1], &intervalLowPass, &dcHighPass })
        b->w1 = b->w2 = 0.0f;
    for (auto& c : compressor)
        c.envelope.level = 0.0f;
    swell.clear();
}

// ---------------------------------------------------------------- core

VORK_Shimmer::VORK_Shimmer()
{
    initialiseBase();
    declareParameters(parameterTable());
    vorkListDefaultAsInteger(parameters, "fTempo");
    for (auto& s : sync)
    {
        s.lowestMs = 0.0f;
        s.highestMs = 4000.0f;
        s.indexName = "iSyncIndex";
        // The same 50 ms as the default of the PreDelay knob.
        s.manualMs = 50.0f;
    }
    for (int k = 0; k < 2; ++k)
    {
        // The rate already holds its default, so the flag is what makes the first update build the
        // channel.
        controls[k].sampleRate.changed = true;
        channels[k].update(controls[k], 1);
        channels[k].update(controls[k], 1);
    }
}

void VORK_Shimmer::prepare(float newSampleRate)
{
    // Zero, negative and NaN rates fail the first test and infinity the second; the channels then
    // stay as they were.
    if (! (newSampleRate > 0.0f) || ! std::isfinite(newSampleRate))
        return;
    // the channels are rebuilt here, off the audio thread, and take their values over whole
    for (int k = 0; k < 2; ++k)
    {
        auto& c = controls[k];
        c.sampleRate.set(newSampleRate);
        // Flagged by hand because reset() comes here with the rate already in use, and the rebuild
        // must run then too.
        c.sampleRate.changed = true;
        // Must come before the update, so that the glides start at their targets instead of
        // sweeping there from older values.
        vorkTakeOver(c.mix, c.tone, c.width, c.highCut);
        channels[k].update(c, 4);
        channels[k].reset();
    }
    startAtRate(newSampleRate);
}

bool VORK_Shimmer::controlStep() noexcept
{
    // The tick is tested first, so between ticks the controls are not compared at all. Polling the
    // left block is enough because the setters write the same values to both.
    if (! controlTick() || ! controls[0].needsUpdate())
        return false;
    channels[0].update(controls[0], 4);
    return true;
}

void VORK_Shimmer::processMono(float& sample)
{
    controlStep();
    float l, r;
    // Mono runs the left channel alone and drops its right output.
    channels[0].process(sample, sample, l, r);
    sample = l;
}

void VORK_Shimmer::processStereo(float& left, float& right)
{
    if (controlStep())
    {
        // Called for the flags it sets, which update() reads; the answer is already known from the
        // left block.
        controls[1].needsUpdate();
        channels[1].update(controls[1], 4);
    }
    float l0, r0, l1, r1;
    // Each channel gets one side's signal on both inputs and gives back that side's output; r0 and
    // l1 are discarded. The sides therefore never mix, and width acts between a channel's own two
    // reverb outputs.
    channels[0].process(left, left, l0, r0);
    channels[1].process(right, right, l1, r1);
    left = l0;
    right = l1;
}

VORK_KnobTable<VORK_Shimmer> VORK_Shimmer::parameterTable()
{
    using C = VORK_Shimmer;
    // Static, as the returned table is built from these rows. Setters store values in both control
    // blocks and leave the recomputing to the next control step, so the two channels keep one
    // configuration.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fDelay",
          [](C& c, float v) {
              // Delay, sync switch, sync index and tempo all act on the same preDelayMs, through
              // the channel's sync state.
              for (int k = 0; k < 2; ++k)
                  vorkSyncSetDelay(c.sync[k], v, c.controls[k].preDelayMs);
          },
          "PreDelay", 50.0, 0.0, 4000.0, "ms" },
        { "fReverbTime",
          [](C& c, float v) {
              // Maps the knob's 0 to 1 onto 0.4 to 1.0, so the lowest setting still leaves a
              // decay; the default 0.5 becomes 0.7.
              for (int k = 0; k < 2; ++k)
                  c.controls[k].reverbTime.set(v * 0.6f + 0.4f);
          },
          "Decay", 0.5, 0.0, 1.0 },
        { "fMix",
          [](C& c, float v) {
              for (int k = 0; k < 2; ++k)
                  c.controls[k].mix.set(v);
          },
          "Mix", 0.4, 0.0, 1.0, "%" },
        { "fTone",
          [](C& c, float v) {
              for (int k = 0; k < 2; ++k)
                  c.controls[k].tone.set(v);
          },
          "Tone", 0.5, 0.0, 1.0 },
        { "fWidth",
          [](C& c, float v) {
              for (int k = 0; k < 2; ++k)
                  c.controls[k].width.set(v);
          },
          "Width", 1.0, 0.0, 1.0 },
        { "fHighCut",
          [](C& c, float v) {
              for (int k = 0; k < 2; ++k)
                  c.controls[k].highCut.set(v);
          },
          "HighCut", 1100.0, 200.0, 20000.0, "Hz" },
        { "iInterval",
          [](C& c, float v) {
              for (int k = 0; k < 2; ++k)
                  c.controls[k].interval.set(vorkModeByte(v));
          },
          "Interval", 2, 0, 3 },
        { "iSync",
          [](C& c, float v) {
              for (int k = 0; k < 2; ++k)
                  vorkSyncSetOn(c.sync[k], v, c.controls[k].preDelayMs);
          },
          "Sync", 0, 0, 1 },
        { "iTails", nullptr, "Tails", 0, 0, 1 },
        { "iSyncIndex",
          [](C& c, float v) {
              for (int k = 0; k < 2; ++k)
                  vorkSyncSetIndex(c.sync[k], v, c.controls[k].preDelayMs);
          },
          "SyncIndex", 10, 0, 16 },
        { "fTempo",
          [](C& c, float v) {
              for (int k = 0; k < 2; ++k)
                  vorkSyncSetTempo(c.sync[k], v, c.controls[k].preDelayMs);
          },
          "Tempo", 120, 40.0, 240.0 },
    };
    return rows;
}

// ---------------------------------------------------------------- circuit

template class shimmerVORK_circuit<float>;
// The header declares both instantiations extern, so their code has to be emitted here.
template class shimmerVORK_circuit<double>;
