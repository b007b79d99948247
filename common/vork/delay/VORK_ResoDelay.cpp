/*
 * Plays the input through two banks of tuned feedback delay lines, one bank per channel and one
 * resonator per semitone, and mixes the sum with the dry signal. For each frame the engine looks
 * for onsets in the undelayed mono sum, then uses the resulting gate on the pre-delayed feed, so
 * the gate can be shut before the onset itself arrives. The core turns changed controls into
 * engine coefficients in update, and prepare runs it once for a new rate. Pitch changes go through
 * fadeItem, which lets retune clear and resize the lines only at silence or when the value has not
 * really moved. The shared fade in the engine links the two halves: update sets its direction and
 * processFrame moves it.
 */
#include "common/vork/delay/VORK_ResoDelay.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include "common/vork/mod/VORK_ModRotary.h"
#include "common/vork/core/VORK_SectionSetup.h"
#include "common/vork/drive/VORK_DriveShared.h"
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace
{
// Tolerance for taking the bank fade as arrived at 0 or at 1.
constexpr float epsilon = vorkEpsilon<float>;

// Packs a scale into a bit mask, bit i standing for semitone i: { 0, 2, 4 } gives 1 + 4 + 16 = 21.
// Entries must stay below 16 to survive the cast.
constexpr std::uint16_t semitones(std::initializer_list<int> list)
{
    std::uint16_t m = 0;
    for (int i : list)
        m = static_cast<std::uint16_t>(m | (1u << i));
    return m;
}

// The semitones above the key that each scale row sounds.
constexpr std::uint16_t scaleRows[16] = {
    semitones({ 0, 2, 4, 5, 7, 9, 11 }),    semitones({ 0, 2, 3, 5, 7, 8, 10 }),
    semitones({ 0, 2, 3, 5, 7, 8, 11 }),    semitones({ 0, 2, 3, 5, 7, 9, 11 }),
    semitones({ 0, 2, 3, 5, 7, 9, 10 }),    semitones({ 0, 1, 3, 5, 7, 8, 10 }),
    semitones({ 0, 2, 4, 6, 7, 9, 11 }),    semitones({ 0, 2, 4, 5, 7, 9, 10 }),
    semitones({ 0, 1, 3, 5, 6, 8, 10 }),    semitones({ 0, 2, 3, 5, 6, 8, 9, 11 }),
    semitones({ 0, 2, 4, 6, 8, 10 }),       semitones({ 0, 1, 3, 4, 6, 7, 9, 10 }),
    semitones({ 0, 1, 3, 4, 6, 8, 9, 10 }), semitones({ 0, 2, 4, 7, 9 }),
    semitones({ 0, 3, 5, 7, 10 }),          semitones({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }),
};

float weightOf(std::uint8_t row, int semitone) noexcept
{
    // Row 0 has bit 4 set and bit 3 clear, so semitone 4 weighs 1 and semitone 3 weighs 0. The row
    // must be below 16, which heldByte ensures for the knob.
    return (scaleRows[row] >> semitone) & 1u ? 1.0f : 0.0f;
}

std::uint64_t lineLength(float fs) noexcept
{
    // 55 ms plus one sample, for example 2641 samples at 48 kHz. The longest period retune asks
    // for is about 24 ms, at range 0. Reserving and configuring both use this figure, so they
    // agree on the room.
    return vorkNearestCount(0.055 * static_cast<double>(fs)) + 1;
}

void configureLine(VORK_DelayLine<float>& line, std::uint64_t length)
{
    VORK_DelayLineConfig<float> config;
    config.length = VORK_WatchedValue<std::uint64_t>(length);
    VORK_DelayLine<float>::configure(line, config);
}
// An index control held within 0 .. highest, its low byte kept.
std::uint8_t heldByte(float value, int highest) noexcept
{
    return vorkModeByte(std::clamp(value, 0.0f, static_cast<float>(highest)));
}
}   // namespace

// ---------------------------------------------------------------- engine

void VORK_ResoEngine::detectOnset(float x) noexcept
{
    // The onset measure is the sample-to-sample jump plus a small share of the level, so steep
    // edges count far more than loud steady sound. It is compared with a threshold derived from
    // the peak of the same measure over the previous window.
    const float diff = previous - x;
    const float a = std::fabs(0.005f * x) + std::fabs(diff);
    previous = x;
    difference = diff;
    peak = std::max(peak, a);
    const float s = slow.follow(x), f = fast.follow(x);
    // Both followers share an attack but the slow one releases over 400 ms and the fast one over
    // 30 ms. A ratio above three therefore means the level has just dropped, and for the hold time
    // the threshold is halved so that a new note after the drop is caught more easily.
    if (s > 3.0f * f)
        hold = holdReload;
    else
        hold = hold >= 1 ? hold - 1 : 0;
    // The counter runs down past zero, so a window lasts windowReload + 1 samples, 4801 at 48 kHz.
    // After a clear the counter is 0, which closes the first window on the very first sample.
    if (--windowCounter < 0)
    {
        thresholdLevel = peak * thresholdFactor;
        windowCounter = windowReload;
        peak = 0.0f;
        windows = std::min(windows + 1, 11);
    }
    const float effective = hold > 0 ? thresholdLevel * 0.5f : thresholdLevel;
    // An onset must also exceed about -70 dB of full scale, which keeps faint noise from
    // triggering, and must wait until eleven windows have closed, roughly a second after a clear.
    if (a > effective && a > 3.1622776e-4f && windows > 10)
    {
        postOnset = static_cast<int>(postOnsetReload);
        thresholdLevel = diff;
        open = false;
        windows = 11;
    }
    // While this count lasts the gate stays closed. It is reloaded with the pre-delay in samples,
    // so the gate starts to open again as the delayed onset comes out of the pre-delay.
    if (--postOnset < 0)
    {
        open = true;
        postOnset = 0;
    }
    if (open)
    {
        gate += attackIncrement;
        c = 1.0f;
    }
    else
    {
        // The filter coefficient closes along with the gate: at g = 1 it is 1, at g = 0 it is g20.
        // It is worked out from the value before the clamp below.
        const float g = gate - releaseDecrement;
        c = 1.0f - (1.0f - g20) * (1.0f - g);
        gate = g;
    }
    gate = gate >= 0.0f ? std::min(gate, 1.0f) : 0.0f;
    // Until enough windows have been measured the gate is forced open, so the effect sounds from
    // the start instead of waiting for the detector.
    if (windows <= 10)
        gate = 1.0f;
}

// Each resonator is a loop of delay line, first-order all-pass and shaper, summed by its scale
// weight. Notes outside the scale keep running with weight 0. The fade gain phi scales the write,
// the feedback and the output, so at phi = 0 the lines fill with zeros and nothing is heard, which
// is what a retune relies on.
float VORK_ResoEngine::runResonators(std::array<resonator, notes>& bank, float u, float phi) noexcept
{
    float sum = 0.0f;
    for (int k = 0; k < notes; ++k)
    {
        auto& r = bank[static_cast<std::size_t>(k)];
        r.line.write(phi * r.y);
        const float o = r.line.at(static_cast<std::uint64_t>(r.length));
        const float v = u + phi * registerGain * l * o;
        // The all-pass coefficient is 1 - trim. A trim of 1 makes it a plain one-sample delay;
        // 0.94 gives g = 0.06 and a low-frequency delay of 1.06 / 0.94, about 1.13 samples, which
        // fine-tunes a loop whose line length is whole.
        const float g = 1.0f - r.trim;
        const float d = v + g * r.s;
        const float y = r.s - g * d;
        r.s = d;
        // Near zero the table's float index rounds, which would hold a tail at about -95 dB
        // for ever: small values take the table's own slope there.
        r.y = std::fabs(y) < smallSignal ? y * smallSignalSlope : lookupInterpolated(y, shaper);
        r.line.advance();
        sum += weights[k] * r.y;
    }
    return phi * sum;
}

void VORK_ResoEngine::processFrame(float& xL, float& xR) noexcept
{
    // This frame uses the fade from before the step below; the cube shapes the linear ramp, so a
    // fade of 0.5 gives a gain of 0.125. A positive fadeStep fades out. At 0 the fade stays
    // engaged and silent until the core reverses the step; only reaching 1 ends it.
    const float f0 = fade;
    if (fadeEngaged)
    {
        fade = std::clamp(fade - fadeStep, 0.0f, 1.0f);
        if (std::fabs(fade - 1.0f) < epsilon)
            fadeEngaged = false;
    }
    const float phi = f0 * f0 * f0;

    detectOnset((xL + xR) * 0.5f);

    float u[2];
    const float x[2] = { xL, xR };
    for (int s = 0; s < 2; ++s)
    {
        // the mix scales the feed as it leaves the pre-delay: a moved mix reaches the
        // resonators at once, not 40 ms after the dry has gone (a gap in which they cancel)
        preDelay[s].write(x[s]);
        const float e = preDelay[s].read(preDelayIndex) * mix * gate;
        // A two-state low-pass driven by the gate's coefficient. With c = 1, band becomes e - low
        // and low becomes exactly e, so an open gate passes the feed unchanged.
        band[s] += c * (e - band[s] - low[s]);
        low[s] += c * band[s];
        u[s] = low[s];
    }

    float sL = runResonators(left, u[0], phi);
    sL = C.process(B.process(sL) * 5.0f * outputGain);
    float sR = runResonators(right, u[1], phi);
    sR = D.process(A.process(sR) * 5.0f * outputGain);
    // The wet path carries the mix twice, once on the feed and once here, so a steady mix of 0.5
    // scales it by about 0.25 while the dry is at 0.5.
    xL = (1.0f - mix) * xL + mix * sL;
    xR = (1.0f - mix) * xR + mix * sR;
    for (auto& p : preDelay)
        p.advance();
}

void VORK_ResoEngine::clearSignal() noexcept
{
    for (auto* bank : { &left, &right })
        for (auto& r : *bank)
        {
            r.y = r.s = 0.0f;
            std::fill(r.line.buffer.begin(), r.line.buffer.end(), 0.0f);
            r.line.position = 0;
        }
    for (auto& p : preDelay)
    {
        std::fill(p.buffer.begin(), p.buffer.end(), 0.0f);
        p.position = 0;
        p.currentDelay = p.targetDelay = 0;
        p.fadePosition = 1.0f;
        p.crossfadeReader = &VORK_CrossfadeDelay<float>::readSteady;
    }
    band[0] = band[1] = low[0] = low[1] = 0.0f;
    slow.level = fast.level = 0.0f;
    // the detector's history is signal state too
    previous = difference = peak = thresholdLevel = 0.0f;
    windowCounter = hold = postOnset = 0;
    open = false;
    for (auto* b : { &A, &B, &C, &D })
        b->w1 = b->w2 = 0.0f;
    // Zero windows with an open gate restarts the detector's measuring period.
    windows = 0;
    gate = 1.0f;
    fade = 1.0f;
}

// ---------------------------------------------------------------- core

VORK_ResoDelay::VORK_ResoDelay()
{
    initialiseBase();
    declareParameters(parameterTable());
    controls.sampleRate.current = 0.0f;
    update(1);
    update(1);
}

void VORK_ResoDelay::prepare(float newSampleRate)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative rates;
    // the previous setup then stays in use.
    if (! (newSampleRate > 0.0f) || ! std::isfinite(newSampleRate))
        return;
    // the lines are built here, off the audio thread
    // and every control starts at its value, with no fade under way: a prepared instance
    // plays as a new one
    controls.sampleRate.set(newSampleRate);
    controls.sampleRate.current = -1.0f;
    clearState();
    engine.fadeEngaged = false;
    // The rate branch of update takes over range and width but not scale and key. Making their
    // current values equal their targets here sends them down fadeItem's immediate path, so no
    // fade follows.
    controls.scale.current = controls.scale.target;
    controls.key.current = controls.key.target;
    update(4);
    startAtRate(newSampleRate);
}

void VORK_ResoDelay::clearState()
{
    engine.clearSignal();
}

VORK_KnobTable<VORK_ResoDelay> VORK_ResoDelay::parameterTable()
{
    using C = VORK_ResoDelay;
    // The setters touch only the controls; update carries the values into the engine. The
    // pre-delay time has no row here.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fThreshold", [](C& c, float v) { c.controls.threshold.set(v); }, "Threshold", 0.8, 0.0, 1.0 },
        { "fMix", [](C& c, float v) { c.controls.mix.set(v); }, "Mix", 0.5, 0.0, 1.0, "%" },
        { "fWidth", [](C& c, float v) { c.controls.width.set(v); }, "Width", 0.5, 0.0, 1.0 },
        { "fFeedback", [](C& c, float v) { c.controls.feedback.set(v); }, "Feedback", 0.5, 0.0, 1.0 },
        { "iAttack", [](C& c, float v) { c.controls.attackMs.set(v); }, "Attack", 0, 0, 1000 },
        { "fLPFrequency", [](C& c, float v) { c.controls.lowPass.set(v); }, "Tone", 1.0, 0.0, 1.0 },
        // the pitch set is held where the scale table has rows and every resonator a length
        { "iScale", [](C& c, float v) { c.controls.scale.set(heldByte(v, 15)); }, "Scale", 0, 0, 15 },
        { "iKey", [](C& c, float v) { c.controls.key.set(heldByte(v, 11)); }, "Key", 0, 0, 11 },
        { "iRange", [](C& c, float v) { c.controls.octave.set(heldByte(v, highestRegister)); }, "Range", 1, 0,
          highestRegister },
    };
    return rows;
}

bool VORK_ResoDelay::needsUpdate() noexcept
{
    // Staying true throughout a fade-out keeps update being called, so that one of those calls can
    // find the bank silent and retune it.
    auto& c = controls;
    if (vorkFirstMoved(c.sampleRate, c.threshold, c.preDelayMs, c.attackMs, c.scale, c.key, c.feedback, c.width, c.mix,
                       c.lowPass, c.octave))
        return true;
    // A pitch-set value that returned while the bank faded out leaves nothing to retune:
    // the bank fades back in instead of staying silent.
    return engine.fadeEngaged && engine.fadeStep > 0.0f;
}

void VORK_ResoDelay::retune()
{
    auto& c = controls;
    auto& e = engine;
    if (c.scale.changed || c.key.changed)
    {
        c.scale.takeOver();
        c.key.takeOver();
        // Adding 12 keeps the dividend positive for keys up to 11. With key 9 in row 0, resonator
        // 2 gives 5, which the scale holds, and resonator 3 gives 6, which it does not.
        for (int k = 0; k < VORK_ResoEngine::notes; ++k)
            e.weights[k] = weightOf(c.scale.current, (12 + k - c.key.current) % 12);
    }
    if (c.octave.changed || c.width.changed)
    {
        c.octave.takeOver();
        c.width.takeOver();
        e.octave = c.octave.current;
        e.width = c.width.current;
        // Full width moves the two base pitches about 2.5 cents up and down; zero width makes them
        // equal. The loop below doubles them range + 1 times, so range 0 starts near 41.2 Hz and
        // range 1 near 82.4 Hz.
        float fA = 20.601723f + 0.029793058f * e.width, fB = 20.601723f - 0.029793058f * e.width;
        for (int i = 0; i <= e.octave; ++i)
        {
            fA *= 2.0f;
            fB *= 2.0f;
        }
        const float fs = e.sampleRate;
        const std::uint64_t capacity = lineLength(fs);
        // a length beyond the line would read outside it
        const auto length = [&](float p) {
            // The line is shorter than the period because the all-pass and the one-frame wait
            // before r.y is written add delay of their own. At 48 kHz and 82.407 Hz the period is
            // 582.47 samples, leaving 579 after the subtraction and truncation.
            return std::clamp(std::trunc(fs / p - 2.5f), 0.0f, static_cast<float>(capacity - 1));
        };
        for (int k = 0; k < VORK_ResoEngine::notes; ++k)
        {
            // Pairs of resonators climb by whole tones and odd ones add a semitone, which equals
            // 2^(k/12): k = 5 gives 1.0595 * 1.1225^2, about 1.335.
            const float step =
                std::pow(1.0594631f, static_cast<float>(k % 2)) * std::pow(1.122462f, static_cast<float>(k / 2));
            const float pA = fA * step, pB = fB * step;
            auto& L = e.left[static_cast<std::size_t>(k)];
            auto& R = e.right[static_cast<std::size_t>(k)];
            // The sharp and flat pitches alternate along the bank and swap between the sides, so
            // each note is detuned in opposite directions left and right.
            L.length = length(k % 2 == 0 ? pA : pB);
            R.length = length(k % 2 == 0 ? pB : pA);
            // room for the lines was made at initialisation: this only re-zeroes them
            configureLine(L.line, capacity);
            configureLine(R.line, capacity);
        }
        e.registerGain = e.octave == 0 ? 1.0f : (e.octave == 1 ? 1.002f : 1.0025f);
    }
}

// Returns whether the item is settled; a retune runs only while the bank is silent.
bool VORK_ResoDelay::fadeItem(VORK_WatchedValue<std::uint8_t>* byteItem, VORK_WatchedValue<float>* floatItem)
{
    // A pitch change takes several calls: the first starts the fade-out, later ones return false
    // until the fade reaches zero, and then one call retunes and starts the fade-in. One retune
    // covers all the pitch items flagged at that moment, so they share a single fade.
    auto& e = engine;
    const bool flagged = byteItem != nullptr ? byteItem->changed : floatItem->changed;
    if (! flagged)
        return true;
    const bool same = byteItem != nullptr ? byteItem->target == byteItem->current
                                          : ! vorkDiffers(floatItem->target, floatItem->current);
    const auto settle = [&] {
        if (byteItem != nullptr)
            byteItem->takeOver();
        else
            floatItem->takeOver();
    };
    const auto n = static_cast<float>(controls.fadeLength);
    if (e.fadeEngaged && e.fadeStep < 0.0f)
        return false;   // a fade-in runs: wait for its end
    // A flagged item whose value has not moved is retuned at once, and any fade-out is cancelled.
    // Range and width take this path after a rate change, where update flags them with their
    // values already taken over.
    if (same)
    {
        e.fadeEngaged = false;
        e.fade = 1.0f;
        retune();
        settle();
        return true;
    }
    if (! e.fadeEngaged)
    {
        e.fadeStep = 1.0f / n;
        e.fadeEngaged = true;
        return false;
    }
    if (std::fabs(e.fade) >= epsilon)
        return false;
    retune();
    settle();
    e.fadeStep = -1.0f / n;
    e.fadeEngaged = true;
    return true;
}

void VORK_ResoDelay::update(std::uint64_t period)
{
    auto& c = controls;
    auto& e = engine;
    // A new rate rebuilds everything that depends on it and then flags the controls, so that the
    // blocks further down also run for values that did not move.
    if (c.sampleRate.changed)
    {
        vorkTakeOver(c.sampleRate, c.threshold, c.preDelayMs, c.attackMs, c.feedback, c.width, c.mix, c.lowPass,
                     c.octave);
        const float fs = c.sampleRate.current;
        e.sampleRate = fs;
        const float w = 20000.0f / fs;
        // The coefficient the feed filter falls to when the gate is shut, about 0.825 at 48 kHz,
        // so closing the gate only dulls the feed slightly while the gate itself mutes it.
        e.g20 = w * (2.0f * std::numbers::pi_v<float> + 17.7f * (w * w - w));
        e.c = e.g20;
        e.band[0] = e.low[0] = 0.0f;
        vorkSetup::biquad(e.A, c.blockA, fs, 0, 3250.0f, 0.0f, 1.0f);
        vorkSetup::biquad(e.B, c.blockB, fs, 0, 3250.0f, 0.0f, 1.0f);
        const float x = c.lowPass.current;
        // The tone curve runs from 500 Hz at 0 through about 3400 Hz at 0.5 to 20 kHz at 1. The
        // glide branch below repeats this formula, so the two must be changed together.
        const float f = 500.0f + 12853.33f * x * x * x + 8120.0f * x * x - 1473.33f * x;
        vorkSetup::biquad(e.C, c.blockC, fs, 0, f, 0.0f, 1.0f);
        vorkSetup::biquad(e.D, c.blockD, fs, 0, f, 0.0f, 1.0f);
        VORK_EnvelopeSettings<float> slow, fast;
        slow.sampleRate = fast.sampleRate = VORK_WatchedValue<float>(fs);
        slow.attackMs = fast.attackMs = VORK_WatchedValue<float>(1.0f);
        slow.releaseMs = VORK_WatchedValue<float>(400.0f);
        fast.releaseMs = VORK_WatchedValue<float>(30.0f);
        VORK_EnvelopeCoefs<float>::compute(e.slow, slow);
        VORK_EnvelopeCoefs<float>::compute(e.fast, fast);
        for (auto& p : e.preDelay)
        {
            VORK_CrossfadeDelayConfig<float> config;
            config.sampleRate = VORK_WatchedValue<float>(fs);
            config.length = VORK_WatchedValue<std::uint64_t>(vorkNearestCount(0.5 * static_cast<double>(fs)) + 1);
            config.fadeTime = VORK_WatchedValue<float>(0.2f);
            VORK_CrossfadeDelay<float>::configure(p, config);
        }
        vorkBuildShaper(e.shaper, fs, 2, 0.0f, 1.0f, 1.0f);
        // Taking the slope from the table's own value at the limit makes the straight segment meet
        // the table there without a step.
        e.smallSignalSlope = lookupInterpolated(VORK_ResoEngine::smallSignal, e.shaper) / VORK_ResoEngine::smallSignal;
        e.holdReload = static_cast<int>(0.002f * fs);
        e.windowReload = static_cast<int>(0.1f * fs);
        constexpr float trims[VORK_ResoEngine::notes] = { 1.0f,  1.0f, 1.0f, 1.0f,  1.0f,  0.96f,
                                                          0.96f, 1.0f, 1.0f, 0.96f, 0.96f, 0.94f };
        const std::uint64_t capacity = lineLength(fs);
        for (int k = 0; k < VORK_ResoEngine::notes; ++k)
            for (auto* bank : { &e.left, &e.right })
            {
                auto& r = (*bank)[static_cast<std::size_t>(k)];
                r.trim = trims[k];
                // These lengths are provisional: range and width are flagged below, so retune
                // replaces them. The upper limit keeps the read inside the line.
                r.length = std::min(std::trunc(0.5f + fs / (82.40689f * std::pow(1.0594631f, static_cast<float>(k)))),
                                    static_cast<float>(capacity - 1));
                // every later retune re-zeroes within this room
                r.line.buffer.clear();
                r.line.reserve(capacity);
                configureLine(r.line, capacity);
            }
        // A tenth of a second each way, 4800 samples at 48 kHz, so a pitch change takes about 200
        // ms in all.
        c.fadeLength = vorkNearestCount(0.1 * static_cast<double>(fs));
        for (auto* item : { &c.sampleRate, &c.threshold, &c.preDelayMs, &c.attackMs, &c.feedback, &c.width })
            item->changed = true;
        c.mix.changed = true;
        c.lowPass.changed = c.octave.changed = c.key.changed = c.scale.changed = true;
        c.preDelayMs.changed = true;
    }
    const float fs = c.sampleRate.current;
    if (c.glide.period != period)
    {
        c.glide.period = period;
        c.glide.steps = samplesFromTime(fs, 0.125f, period);
        c.glide.a = std::exp(-2.0f * std::numbers::pi_v<float> / static_cast<float>(c.glide.steps));
        c.glide.b = 1.0f - c.glide.a;
    }
    if (c.threshold.changed)
    {
        c.threshold.takeOver();
        const float t = c.threshold.current;
        // The factor over the last window's peak goes from about 1.26 at 0 through 5.5 at 0.8 to
        // 12.6 at 1, so higher settings react to fewer onsets.
        e.thresholdFactor = std::pow(10.0f, t * t + 0.1f);
    }
    if (c.feedback.changed)
    {
        c.feedback.takeOver();
        const float fb = c.feedback.current;
        // The loop gain runs from 0.95 to 0.997, with 0.985 at half feedback. Even with the
        // largest register gain, 1.0025, the product is about 0.9995, still below one ahead of the
        // shaper. The output gain falls as the loop gain rises, to offset the stronger resonance.
        e.l = 0.95f + 0.047f * (1.0f - (1.0f - fb) * (1.0f - fb));
        e.outputGain = 1.413f * (1.0f - e.l) + 0.016956f * fb;
    }
    if (vorkStepGlide(c.glide, c.mix))
        e.mix = c.mix.current;
    if (c.attackMs.changed)
    {
        c.attackMs.takeOver();
        // 10 ms at 48 kHz opens the gate over 480 samples; anything under one sample, including 0
        // ms, opens it in a single step.
        const float T = std::clamp(c.attackMs.current, 0.0f, 1000.0f) * 0.001f * fs;
        e.attackIncrement = T >= 1.0f ? 1.0f / T : 1.0f;
    }
    if (c.preDelayMs.changed)
    {
        c.preDelayMs.takeOver();
        // One length drives three things that must agree. At 40 ms and 48 kHz it is 1920 samples:
        // the gate falls by 1.2 / 1920 per sample and shuts after 1600, ahead of the delayed
        // onset, and the post-onset count holds it closed until that onset arrives.
        const float m = std::clamp(c.preDelayMs.current, 0.0f, 500.0f) * 0.001f * fs;
        e.releaseDecrement = 1.2f / m;
        e.postOnsetReload = m;
        e.preDelayIndex = static_cast<std::uint64_t>(m);
    }
    if (vorkStepGlide(c.glide, c.lowPass))
    {
        const float x = c.lowPass.current;
        const float f = 500.0f + 12853.33f * x * x * x + 8120.0f * x * x - 1473.33f * x;
        // C belongs to the left channel and D to the right. Both target and current are tested, so
        // a glide step that leaves the frequency unchanged does not recompute the section.
        for (auto [section, block] : { std::pair { &e.C, &c.blockC }, std::pair { &e.D, &c.blockD } })
            if (block->frequency.target != f || block->frequency.current != f)
            {
                vorkSetup::handTo(block->frequency, f);
                VORK_FilterBlock<float>::update(*section, *block, 1);
            }
    }
    // All four calls are made before the results are combined, because each may start a fade or
    // retune; joining them with && would skip the later items whenever an earlier one is still
    // waiting.
    const bool scaleSettled = fadeItem(&c.scale, nullptr);
    const bool keySettled = fadeItem(&c.key, nullptr);
    const bool octaveSettled = fadeItem(&c.octave, nullptr);
    const bool widthSettled = fadeItem(nullptr, &c.width);
    // nothing left to retune while the bank fades out: fade it back in
    if (scaleSettled && keySettled && octaveSettled && widthSettled && e.fadeEngaged && e.fadeStep > 0.0f
        && ! (c.scale.changed || c.key.changed || c.octave.changed || c.width.changed))
        e.fadeStep = -1.0f / static_cast<float>(c.fadeLength);
}

// ---------------------------------------------------------------- circuit

template class reso_delay_VORK_circuit<float>;
template class reso_delay_VORK_circuit<double>;
