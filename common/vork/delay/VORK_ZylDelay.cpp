/*
 * Runs two crossfading delay lines with filtered, level-held feedback, and derives their times,
 * filters and gains from the controls. Each sample reads both taps, sends one branch through peak,
 * compressor, normalisers and low-pass back into the lines, and takes the wet output from the raw
 * taps through a low cut and width stage. The control update moves only what changed, then
 * recomputes the delay split and the output gains last, since the gains depend on the delays,
 * feedback and width. A new sample rate marks every control as changed, so one update fills in the
 * whole channel.
 */
#include "common/vork/delay/VORK_ZylDelay.h"
#include "common/vork/core/VORK_DelaySyncRows.h"
#include "common/vork/core/VORK_SectionSetup.h"
#include <algorithm>
#include <cmath>

namespace
{
// Computes the coefficients once for the first section and copies them to the second, with both
// states at zero, so the two sides start identical.
void resetPair(VORK_OnePoleLowpass<float>& s, float fs, float hz, VORK_OnePoleSection<float>& a,
               VORK_OnePoleSection<float>& b)
{
    s.sampleRateTarget = fs;
    s.cutoffTarget = hz;
    s.gainTarget = 1.0f;
    s.reset = true;
    a.s = b.s = 0.0f;
    VORK_OnePoleLowpass<float>::update(a, s);
    b.b0 = a.b0;
    b.a1 = a.a1;
}
}   // namespace

// ---------------------------------------------------------------- channel

void VORK_ZylDelayChannel::reset() noexcept
{
    // Only signal memory is cleared; coefficients, normaliser rates, delay times and gains stay as
    // the control update left them.
    for (auto* line : { &left, &right })
        vorkClearCrossfadeLine(*line);
    for (auto* s : { &lowCutLeft, &lowCutRight, &feedbackLowLeft, &feedbackLowRight, &inputLowLeft, &inputLowRight })
        s->s = 0.0f;
    for (auto* b : { &feedbackPeakLeft, &feedbackPeakRight, &inputPeakLeft, &inputPeakRight })
        b->w1 = b->w2 = 0.0f;
    for (auto& n : normalisers)
        n.level = 0.0f;
    compressorLeft.envelope.level = compressorRight.envelope.level = 0.0f;
}

void VORK_ZylDelayChannel::process(float& l, float& r) noexcept
{
    // The inputs are kept because l and r are overwritten at the end, where the dry part still
    // needs them.
    const float xL = l, xR = r;
    const float tL = left.read(delayLeft);
    const float tR = right.read(delayRight);
    float A = 2.0f * feedbackPeakLeft.process(tL);
    float B = 2.0f * feedbackPeakRight.process(tR);
    compressorLeft.process(A);
    compressorRight.process(B);
    // Even entries serve the left side and odd ones the right, from the slowest stage to the
    // fastest. Each divides by its average level once that exceeds 1, so a steady 4 settles to 1.
    // The signal is doubled before this and halved after, which puts the hold at about 0.5 of the
    // tap level.
    for (int stage = 0; stage < 3; ++stage)
    {
        A = normalisers[2 * stage].process(A);
        B = normalisers[2 * stage + 1].process(B);
    }
    float D = feedbackLowLeft.process(0.5f * A);
    float E = feedbackLowRight.process(0.5f * B);
    // Both low-pass filters have already run, so their states stay current when the link changes.
    // The longer line's signal then feeds both lines; equal times use the right one.
    if (linked)
    {
        if (delayLeft > delayRight)
            E = D;
        else
            D = E;
    }
    // Subtracting the one-pole low-pass from the tap leaves the high part. It starts from the raw
    // tap, so the feedback's limiting is heard only from the next pass on.
    const float hL = tL - lowCutLeft.process(tL);
    const float hR = tR - lowCutRight.process(tR);
    const float iL = inputLowLeft.process(inputPeakLeft.process(xL));
    const float iR = inputLowRight.process(inputPeakRight.process(xR));
    // The taps were read before this write, so each line's new input takes effect no earlier than
    // a later sample.
    left.write(D * feedback + iL);
    right.write(E * feedback + iR);
    left.advance();
    right.advance();
    // At spread 0 the sides pass unchanged; at 0.5 both become their average. With hL = 1 and hR =
    // 0, S is 0.5 and each side gets 0.5.
    const float S = (hL - hR) * spread;
    l = wet * gainLeft * (hL - S) + dry * xL;
    r = wet * gainRight * (hR + S) + dry * xR;
}

// ---------------------------------------------------------------- controls

bool VORK_ZylDelayControls::needsUpdate() noexcept
{
    return vorkFirstMoved(sampleRate, delayMs, feedback, ratio, feedbackLowPassHz, resonanceHz, resonance, width,
                          lowCutHz, mix);
}

VORK_ZylDelay::VORK_ZylDelay()
{
    // Synced times stop at 4000 ms, while the hand-set fDelay row reaches longestMs.
    startSynced(1.0f, 4000.0f);
}

VORK_KnobTable<VORK_ZylDelay> VORK_ZylDelay::parameterTable()
{
    using C = VORK_ZylDelay;
    using S = VORK_DelaySyncRows<C>;
    // Rows with a null setter are declared as parameters but reach no control here.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fDelay", &S::delay, "Time", 300.0, 0.0, longestMs, "ms" },
        { "fRatio", [](C& c, float v) { c.controls.ratio.set(v); }, "Ratio", 0.5, 0.0, 1.0 },
        { "fFeedback", [](C& c, float v) { c.controls.feedback.set(v); }, "Feedback", 0.3, 0.0, 1.0, "%" },
        { "fFeedbackLPF", [](C& c, float v) { c.controls.feedbackLowPassHz.set(v); }, "Damping", 14300.0, 20.0, 20000.0,
          "Hz" },
        { "fFdbkResFreq", [](C& c, float v) { c.controls.resonanceHz.set(v); }, "ResFreq", 2575.0, 20.0, 20000.0,
          "Hz" },
        { "fFdbkFilterReso", [](C& c, float v) { c.controls.resonance.set(v); }, "Resonance", 0.5, 0.0, 1.0 },
        { "fWidth", [](C& c, float v) { c.controls.width.set(v); }, "Width", 1.0, 0.0, 1.0 },
        { "fLowCuth", [](C& c, float v) { c.controls.lowCutHz.set(v); }, "LowCut", 200.0, 20.0, 2000.0, "Hz" },
        { "fMix", [](C& c, float v) { c.controls.mix.set(v); }, "Mix", 0.35, 0.0, 1.0, "%" },
        { "fFdbkComp", nullptr, "FdbkComp", -18.0, -40.0, 0.0 },
        { "fFdbkIn", nullptr, "FdbkIn", 0.0, 0.0, 1.0 },
        { "fFdbkOut", nullptr, "FdbkOut", 0.0, 0.0, 1.0 },
        { "fLFODepth", nullptr, "LFODepth", 0.0, 0.0, 1.0 },
        { "fLFORate", nullptr, "LFORate", 0.3, 0.0, 10.0 },
        { "iLowCutFB", nullptr, "LowCutFB", 0, 0, 1 },
        { "iFBClip", nullptr, "FBClip", 0, 0, 1 },
        { "iSync", &S::syncOn, "Sync", 0, 0, 1 },
        { "iSyncIndex_1", &S::index, "SyncIndex_1", 10, 0, 16 },
        { "iTails", nullptr, "Tails", 0, 0, 1 },
        { "fTempo", &S::tempo, "Tempo", 120, 40.0, 240.0 },
    };
    return rows;
}

// The left feedback peak is the master: both feedback peaks and both input peaks share its
// coefficients, so it must be updated before this runs.
void VORK_ZylDelay::copyPeaks() noexcept
{
    // coefficients only: the states run on
    for (auto* b : { &channel.feedbackPeakRight, &channel.inputPeakLeft, &channel.inputPeakRight })
        vorkSetup::copyCoefficients(*b, channel.feedbackPeakLeft);
}

void VORK_ZylDelay::takeOverControls() noexcept
{
    auto& c = controls;
    // every control starts at its value, without a glide from what played before: a
    // prepared instance plays as a new one
    for (auto* p : { &c.feedback, &c.width, &c.lowCutHz, &c.mix, &c.feedbackLowPassHz, &c.resonanceHz, &c.resonance })
    {
        p->takeOver();
        // Set again after the takeover so that the control update still sees the value as new and
        // passes it on to the channel.
        p->changed = true;
    }
    c.delayMs.takeOver();
    c.ratio.takeOver();
    c.delayMs.changed = c.ratio.changed = true;
}

// Called from the control update before any control is handled. The controls are taken over first,
// because the peak filter below is built from their current values.
void VORK_ZylDelay::prepareForRate(float fs)
{
    auto& c = controls;
    auto& m = channel;
    c.sampleRate.takeOver();
    takeOverControls();
    // The 20 Hz and 20 kHz cutoffs are starting points; the marked controls bring in the set ones
    // later in the same update.
    resetPair(c.lowCut, fs, 20.0f, m.lowCutLeft, m.lowCutRight);
    resetPair(c.feedbackLowPass, fs, 20000.0f, m.feedbackLowLeft, m.feedbackLowRight);
    // Copies the whole section, coefficients and zero state, so it has to follow the reset of the
    // feedback pair.
    m.inputLowLeft = m.inputLowRight = m.feedbackLowLeft;

    vorkConfigureStereoLines(m, fs);

    c.feedbackPeak = VORK_FilterBlock<float>(fs, 4, c.resonanceHz.current, c.resonance.current, 0.8f, 1.0f);
    m.feedbackPeakLeft.w1 = m.feedbackPeakLeft.w2 = 0.0f;
    VORK_FilterBlock<float>::update(m.feedbackPeakLeft, c.feedbackPeak, 1);
    copyPeaks();

    // Per-sample rates with time constants of about 37.5, 3.1 and 0.6 ms. Entries 0 and 1 get the
    // first, 2 and 3 the second, 4 and 5 the third, matching the pairing in process.
    const float rates[3] = { 26.666666f / fs, 320.0f / fs, 1600.0f / fs };
    for (int i = 0; i < 6; ++i)
        m.normalisers[i] = { 0.0f, rates[i / 2] };

    auto& k = c.compressor;
    k.sampleRate.set(fs);
    k.threshold.set(1.0f);
    k.attackMs.set(1.0f);
    k.releaseMs.set(200.0f);
    k.ratio.set(100.0f);
    VORK_Compressor::update(m.compressorLeft, k);
    m.compressorRight = m.compressorLeft;
    // The copy above brings the left envelope along with the settings, so the right one is set to
    // zero by itself.
    m.compressorRight.envelope.level = 0.0f;

    // Forces the glide coefficients to be recomputed for the new rate.
    c.glide.period = 0;
}

void VORK_ZylDelay::controlUpdate(std::uint64_t period)
{
    auto& c = controls;
    auto& m = channel;
    if (c.sampleRate.changed)
        prepareForRate(c.sampleRate.target);
    const float fs = c.sampleRate.current;
    if (c.glide.period != period)
        VORK_SmoothingCoefs<float>::compute(c.glide, fs, period, 0.125f);
    // Several controls can ask for the same recalculation; the flags gather them so that it runs
    // once, after all inputs are up to date.
    bool delaysDue = false, gainsDue = false;
    if (c.ratio.changed)
    {
        c.ratio.takeOver();
        m.ratio = c.ratio.current;
        delaysDue = true;
    }
    if (c.delayMs.changed)
    {
        c.delayMs.takeOver();
        delaysDue = true;
    }
    if (vorkStepGlide(c.glide, c.feedback))
    {
        m.feedback = c.feedback.current;
        gainsDue = true;
    }
    if (vorkStepGlide(c.glide, c.width))
    {
        m.width = c.width.current;
        // Width 1 gives spread 0, width 0.5 gives 0.375 and width 0 gives 0.5, which is mono.
        m.spread = 0.5f - 0.5f * m.width * m.width;
        gainsDue = true;
    }
    if (vorkStepGlide(c.glide, c.lowCutHz))
        vorkSetOnePolePair(c.lowCut, c.lowCutHz.current, m.lowCutLeft, m.lowCutRight);
    if (c.feedbackLowPassHz.changed)
    {
        c.feedbackLowPassHz.takeOver();
        vorkSetOnePolePair(c.feedbackLowPass, c.feedbackLowPassHz.current, m.feedbackLowLeft, m.feedbackLowRight);
        // Only the coefficients are copied, so the input filters keep their running state and do
        // not click.
        for (auto* s : { &m.inputLowLeft, &m.inputLowRight })
        {
            s->b0 = m.feedbackLowLeft.b0;
            s->a1 = m.feedbackLowLeft.a1;
        }
    }
    auto peakUpdate = [&] {
        VORK_FilterBlock<float>::update(m.feedbackPeakLeft, c.feedbackPeak, 1);
        copyPeaks();
    };
    if (vorkStepGlide(c.glide, c.resonanceHz))
    {
        // The control has already glided, so target and current are set together and the filter
        // block adds no second glide. The changed flag is raised only for a real difference.
        auto& f = c.feedbackPeak.frequency;
        if (f.target != c.resonanceHz.current || f.current != c.resonanceHz.current)
            f.changed = true;
        f.target = f.current = c.resonanceHz.current;
        peakUpdate();
    }
    if (vorkStepGlide(c.glide, c.resonance))
    {
        const float r = c.resonance.current;
        auto& g = c.feedbackPeak.gain;
        // The square makes the gain rise slowly at first: 1 at r = 0, 1.75 at 0.5 and 4 at 1.
        const float gain = 3.0f * r * r + 1.0f;
        if (g.target != gain || g.current != gain)
            g.changed = true;
        g.target = g.current = gain;
        peakUpdate();
    }
    if (c.mix.changed)
        vorkStepSquareMix(c.glide, c.mix, m.dry, m.wet);
    if (delaysDue)
    {
        // a hand-set time outside the lines is held inside them; 0 ms reads one sample back
        const float ms = std::min(std::max(c.delayMs.current, 0.0f), longestMs);
        const float o = ms * 0.001f * fs;
        const float r = m.ratio;
        // Ratios from 0.495 up to 0.505 count as the centre: an even split with separate feedback.
        // The factor, about 0.5 / 0.495, stretches the ranges on both sides so that q meets 0.5 at
        // each edge without a jump. A ratio of 0.25 gives about 0.2525, and 0.75 about 0.7475.
        float q = 0.5f;
        m.linked = true;
        if (r < 0.495f)
            q = r * 1.0101009607f;
        else if (r < 0.505f)
        {
            q = 0.5f;
            m.linked = false;
        }
        else
            q = 1.0f - (1.0f - r) * 1.0101009607f;
        // The last argument before the outputs is the highest index in the line, which bounds the
        // split.
        vorkSplitStereoTime(o, q, static_cast<float>(m.left.length() - 1), m.delayLeft, m.delayRight);
        gainsDue = true;
    }
    if (gainsDue)
    {
        // Both gains return to 1 first, so an unlinked split or a swap of the longer side leaves
        // no old reduction behind.
        m.gainLeft = m.gainRight = 1.0f;
        if (m.linked)
        {
            // The delays are integers, so they are converted before dividing to keep the fraction.
            // Only the longer side is turned down, by the same law in both branches: with feedback
            // 0.3 and width 1, t = 2 and t = 0.5 both give 0.65. Full feedback or zero width
            // leaves the gain at 1.
            const float t = static_cast<float>(m.delayLeft) / static_cast<float>(m.delayRight);
            const float P = m.feedback, w = m.width;
            if (t >= 1.0f)
                m.gainLeft = 1.0f - (t - 1.0f) * (1.0f - P) * w * 0.5f;
            else
                m.gainRight = 1.0f - (0.5f / t - 0.5f) * w * (1.0f - P);
        }
    }
}

// ---------------------------------------------------------------- circuit

template class ZylDelayVORK_circuit<float>;
// Matches the extern declaration in the header, which keeps other users of the template from
// instantiating it themselves.
template class ZylDelayVORK_circuit<double>;
