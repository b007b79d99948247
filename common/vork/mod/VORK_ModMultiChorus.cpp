/*
 * A stereo chorus that splits off the low band of each channel, writes the rest into two delay
 * lines and mixes moving taps back in. Parameter rows write targets into the controls, and
 * update() glides them and derives the gains, delays and filter coefficient. process() runs per
 * frame on those results and calls tapStep() every 32 frames to aim the taps. A change of shape or
 * voice count is masked by a level dip, whose progress update() and process() share through fade,
 * fadeStep and send. update() has to run before process(), since it configures the lines.
 */
#include "common/vork/mod/VORK_ModMultiChorus.h"
#include "common/circuits/dsp/denormal.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include "common/vork/mod/VORK_ModShared.h"
#include <algorithm>
#include <cmath>

namespace
{
// Room for about 55 ms plus one sample: 48 kHz gives 2641. prepareAt() reserves with the same
// length that update() configures, so the two must agree.
std::uint64_t chorusLineLength(float fs) noexcept
{
    return vorkNearestCount(static_cast<double>(0.055f * fs)) + 1;
}

// One wrap above 1, then the magnitude.
float folded(float x) noexcept
{
    // Inputs from -1 to 3 land in 0..1, which covers an LFO value in -1..1 plus an offset of up to
    // 2. For example, 1.4 and 2.6 both give 0.6.
    return x > 1.0f ? std::fabs(x - 2.0f) : std::fabs(x);
}
}   // namespace

void VORK_MultiChorusEngine::takeShape(VORK_MultiChorusControls& c) noexcept
{
    c.shape.takeOver();
    smooth = c.shape.current == 1;
    // computeSpread() reads smooth, so it has to come after this pair of assignments.
    offset = smooth ? 0.0f : 0.005f * c.sampleRate.current;
    computeSpread();
}

// Swaps the shape at silence. The first call starts a fade-out with a positive step; later calls
// do nothing until process() has brought fade to zero, then the shape is taken and a negative step
// fades back in. It therefore has to be called repeatedly while a change is pending.
void VORK_MultiChorusEngine::shapeChange(VORK_MultiChorusControls& c) noexcept
{
    if (fading && fadeStep < 0.0f)
        return;   // a fade-in completes first
    if (c.shape.target == c.shape.current)
    {
        // The target has returned to the playing shape, so the fade is dropped and the level goes
        // straight back to 1.
        fading = false;
        fade = 1.0f;
        takeShape(c);
    }
    else if (! fading)
    {
        fadeStep = 1.0f / static_cast<float>(std::max<std::uint64_t>(c.fadeLength, 1));
        fading = true;
    }
    else if (std::fabs(fade) < vorkEpsilon<float>)
    {
        takeShape(c);
        fadeStep = -1.0f / static_cast<float>(std::max<std::uint64_t>(c.fadeLength, 1));
        fading = true;
    }
}

// Depends on both voices and smooth, so it is rerun when either changes. With voices at 0, taps 2
// and 3 are mixed at half gain.
void VORK_MultiChorusEngine::computeSpread() noexcept
{
    if (voices == 0)
    {
        spread = smooth ? 1.0f / 3.0f : 0.5f;
        secondGain = 0.5f;
    }
    else
    {
        spread = voices == 1 ? (smooth ? 0.4f : 1.0f) : (smooth ? 2.0f / 7.0f : 1.0f);
        secondGain = 1.0f;
    }
}

void VORK_MultiChorusEngine::update(VORK_MultiChorusControls& c, std::uint64_t period)
{
    if (c.sampleRate.changed)
    {
        c.sampleRate.takeOver();
        const float fs = c.sampleRate.current;
        for (auto* p : { &c.depthMs, &c.mix, &c.preDelayMs, &c.width, &c.send })
        {
            p->takeOver();
            // The values in milliseconds have not moved, but their sample counts depend on the
            // rate, so the blocks below must run again.
            p->changed = true;
        }
        vorkTakeOver(c.rate, c.voices, c.lowCut);
        // a running fade-out ends at once
        if (fading && fadeStep > 0.0f)
        {
            fading = false;
            fade = 1.0f;
        }
        vorkRestartLfo(lfo, c.lfo, fs, 2, 32.0f * c.rate.current);
        vorkConfigureLinePair(lineA, lineB, fs, chorusLineLength(fs), 2);
        c.fadeLength = vorkNearestCount(static_cast<double>(0.025f * fs));
        c.rate.changed = c.voices.changed = c.lowCut.changed = c.shape.changed = true;
        if (! fading)
            c.shape.current = c.shape.target;
        // A period of 0 forces both sets of smoothing coefficients to be recomputed for the new
        // rate.
        c.coefsShort.period = c.coefsLong.period = 0;
    }
    const float fs = c.sampleRate.current;
    if (c.coefsShort.period != period)
    {
        VORK_SmoothingCoefs<float>::compute(c.coefsShort, fs, period, 0.125f);
        VORK_SmoothingCoefs<float>::compute(c.coefsLong, fs, period, 0.425f);
    }
    if (c.rate.changed)
    {
        c.rate.takeOver();
        c.lfo.rate.set(32.0f * c.rate.current);   // it advances once per 32 samples
        familyLfo(lfo, c.lfo);
    }
    if (c.shape.changed)
        shapeChange(c);
    if (vorkStepGlide(c.coefsLong, c.depthMs))
        depth = std::max(c.depthMs.current * 0.001f * fs, 0.0f);
    bool gains = false;
    if (vorkStepGlide(c.coefsShort, c.mix))
        gains = true;
    if (vorkStepGlide(c.coefsLong, c.preDelayMs))
        baseDelay = std::max(c.preDelayMs.current * 0.001f * fs, 1.01f);
    // taps stay inside the lines for any depth and pre-delay
    const float room = static_cast<float>(lineA.length()) - 4.0f;
    // Pre-delay gets at most half the room and depth the other half less offset, so their sum with
    // offset never exceeds it. With a 2641-sample line at 48 kHz, room is 2637 and offset 240, so
    // depth stops at 1078.5.
    baseDelay = std::min(baseDelay, room * 0.5f);
    depth = std::min(depth, room * 0.5f - offset);
    if (c.voices.changed)
    {
        c.voices.takeOver();
        if (c.voices.current != voices)
        {
            voices = c.voices.current;
            // The wet level restarts from zero and glides up, hiding the jump to the new tap
            // layout.
            c.send.current = 0.0f;
            c.send.set(1.0f);
        }
        computeSpread();
    }
    if (vorkStepGlide(c.coefsShort, c.send))
        send = c.send.current;
    if (vorkStepGlide(c.coefsShort, c.lowCut))
    {
        // 510 Hz at 48 kHz gives k = 0.02125 and a coefficient near 0.126; 20 kHz runs into the
        // upper limit.
        const float k = 2.0f * c.lowCut.current / fs;
        // the filter is stable only below this coefficient
        cutCoef = std::clamp(k * (6.2831855f + 17.7f * (k * k - k)), 0.0f, 0.8f);
    }
    if (vorkStepGlide(c.coefsShort, c.width))
    {
        // Width 1 gives 0 and leaves the sides apart; width 0 gives 0.5, which makes both wet
        // sides the average of f and e.
        widthAmount = 0.5f - 0.5f * c.width.current;
        gains = true;
    }
    if (vorkStepGlide(c.coefsShort, c.send))
        send = c.send.current;
    if (gains)
    {
        const float m = c.mix.current, w = c.width.current;
        // Lifts the middle of the crossfade and vanishes at both ends: a mix of 0.5 gives q =
        // 0.207 and dry = 0.707.
        const float q = 0.8284f * (m - m * m);
        dry = 1.0f - m + q;
        wet = (m + q) * (0.66f - 0.19338f * w);
    }
}

void VORK_MultiChorusEngine::reset() noexcept
{
    lfo.phase = 0.0f;
    for (auto* line : { &lineA, &lineB })
    {
        std::fill(line->buffer.begin(), line->buffer.end(), 0.0f);
        line->position = 0;
    }
    for (auto& t : taps)
        t = tap {};
    // Makes the next frame call tapStep(), so the cleared taps get new increments at once.
    countdown = 0;
    bandLeft = lowLeft = bandRight = lowRight = 0.0f;
    fade = 1.0f;
}

// Turns one LFO tick into six target delays. Most taps come in mirrored pairs, one lengthening
// while the other shortens, which moves the two sides in opposite directions.
void VORK_MultiChorusEngine::tapStep() noexcept
{
    const float t = lfo.tick();
    const float alpha = std::fabs(t);
    const bool s = smooth;
    // The smooth shape rounds the triangle's corners and keeps 0 and 1 fixed: 0.25 becomes 0.156.
    auto sigma = [s](float x) { return s ? x * x * (3.0f - 2.0f * x) : x; };
    float target[6];
    const float Dd = depth, Bd = baseDelay, W = spread;
    if (! cascade())
    {
        const float D0 = voices == 1 && s ? Dd * 0.8695652f : Dd;
        target[0] = sigma(alpha) * D0 + Bd;
        target[1] = voices == 0 ? D0 * sigma(folded(2.0f * W + t)) + Bd : D0 * (1.0f - sigma(alpha)) + Bd;
        const float y = sigma(folded(W + t));
        const float D1 = voices == 2 && s ? Dd * 0.82608694f : Dd;
        const float B1 = voices == 1 && ! s ? 0.5f * Bd + offset : Bd;
        target[2] = y * D1 + B1;
        target[3] = voices != 0 ? (1.0f - y) * D1 + B1 : y * D1 + B1;
        const float z = sigma(folded(2.0f * W + t));
        const float D2 = Dd * 0.73913044f;
        target[4] = z * D2 + Bd;
        target[5] = (1.0f - z) * D2 + Bd;
    }
    else
    {
        target[0] = alpha * Dd + Bd;
        target[1] = (1.0f - alpha) * Dd + offset + Bd;
        const float y = folded(W + t);
        target[2] = y * Dd + 0.5f * Bd + 1.0f;
        target[3] = (1.0f - y) * Dd + 0.5f * Bd + offset;
        const float z = folded(2.0f * W + t);
        target[4] = 0.5f * Dd * z + offset;
        target[5] = 0.5f * Dd * (1.0f - z) + offset;
    }
    const float longest = static_cast<float>(lineA.length()) - 4.0f;
    // The factor is 1/32, so each tap reaches its target just as the next step is due. A move from
    // 100 to 132 adds one sample per frame.
    for (int k = 0; k < 6; ++k)
        taps[k].increment = (std::clamp(target[k], 0.0f, longest) - taps[k].delay) * 0.03125f;
}

void VORK_MultiChorusEngine::process(float& l, float& r) noexcept
{
    if (countdown == 0)
    {
        countdown = 32;
        tapStep();
    }
    --countdown;
    // The high band feeds the delay lines, while the low band is kept for the output. Band is
    // updated before low, which uses its new value.
    const float hL = l - 2.0f * bandLeft - lowLeft;
    bandLeft = denormalGuard(bandLeft + cutCoef * hL);
    lowLeft = denormalGuard(lowLeft + cutCoef * bandLeft);
    const float hR = r - 2.0f * bandRight - lowRight;
    bandRight = denormalGuard(bandRight + cutCoef * hR);
    lowRight = denormalGuard(lowRight + cutCoef * bandRight);
    for (auto& t : taps)
        t.delay += t.increment;
    float f, e;
    if (! cascade())
    {
        lineA.write(send * hL);
        lineB.write(send * hR);
        f = lineA.read(taps[0].delay) + secondGain * lineA.read(taps[2].delay);
        e = lineB.read(taps[1].delay) + secondGain * lineB.read(taps[3].delay);
        if (voices == 2)
        {
            f += lineA.read(taps[4].delay);
            e += lineB.read(taps[5].delay);
        }
    }
    else
    {
        // Two stages in series: the mono sum enters line A, whose taps 4 and 5 join it in line B,
        // where the output taps read.
        const float u = (hL + hR) * 0.5f;
        lineA.write(2.0f * send * u);
        lineB.write(send * 0.707f * (u + lineA.read(taps[4].delay) + lineA.read(taps[5].delay)));
        f = lineB.read(taps[0].delay) + lineB.read(taps[2].delay);
        e = lineB.read(taps[1].delay) + lineB.read(taps[3].delay);
    }
    // Advancing after the last read keeps all taps of a frame measured from the same write
    // position.
    lineA.advance();
    lineB.advance();
    const float k = (f - e) * widthAmount;
    const float G = wet * send;
    const float m = fade;
    if (fading)
    {
        // A finished fade-out stays at 0 with fading still set, holding silence until
        // shapeChange() swaps the shape. Only reaching 1 ends the fade.
        fade = std::clamp(fade - fadeStep, 0.0f, 1.0f);
        if (std::fabs(fade - 1.0f) < vorkEpsilon<float>)
            fading = false;
    }
    // The low band bypasses the dry gain, so the bass stays at full level even at full mix.
    l = (dry * (l - lowLeft) + lowLeft + (f - k) * G) * m;
    r = (dry * (r - lowRight) + lowRight + (k + e) * G) * m;
}

VORK_MultiChorus::VORK_MultiChorus()
{
    initialiseBase();
    declareParameters(parameterTable());
    listAsWhole("fTempo");
    controls.sync.freeRate = 1.0f;
    engine.update(controls, 1);
    engine.update(controls, 1);
}

bool VORK_MultiChorus::controlsMoved() noexcept
{
    auto& c = controls;
    return c.sampleRate.changed
           || vorkFirstMoved(c.rate, c.depthMs, c.mix, c.preDelayMs, c.voices, c.lowCut, c.width, c.send, c.shape);
}

void VORK_MultiChorus::prepareAt(float fs)
{
    engine.lineA.reserve(chorusLineLength(fs));
    engine.lineB.reserve(chorusLineLength(fs));
    // a prepared instance plays as a new one: fades end, the send and the shape land
    engine.fading = false;
    controls.send.target = 1.0f;
    engine.update(controls, 4);
    // update() may have restarted the send from zero for a new voice count, so it is landed again
    // afterwards.
    controls.send.takeOver();
    engine.send = 1.0f;
    clearState();
}

VORK_KnobTable<VORK_MultiChorus> VORK_MultiChorus::parameterTable()
{
    using C = VORK_MultiChorus;
    using S = VORK_SyncRows<C, 0.1, 10.0>;   // the synced rate's range in Hz
    // Depth and pre-delay are squared for finer control at the low end: 0.5 gives 6 ms and 1 gives
    // 24 ms.
    static constexpr VORK_KnobOf<C> rows[] = {
        S::zylRate("fLFORate", "Rate", 1.0, 10.0),
        { "fLFODepth", [](C& c, float v) { c.controls.depthMs.set(24.0f * v * v); }, "Depth", 0.5, 0.0, 1.0 },
        { "fWidth", [](C& c, float v) { c.controls.width.set(v); }, "Width", 1.0, 0.0, 1.0 },
        { "fMix", [](C& c, float v) { c.controls.mix.set(v); }, "Mix", 0.5, 0.0, 1.0, "%" },
        { "fPreDelay", [](C& c, float v) { c.controls.preDelayMs.set(24.0f * v * v); }, "PreDelay", 0.5, 0.0, 1.0 },
        { "fLoCut", [](C& c, float v) { c.controls.lowCut.set(v); }, "LowCut", 510.0, 0.0, 20000.0, "Hz" },
        { "iVoices", [](C& c, float v) { c.controls.voices.set(vorkModeByte(v)); }, "Voices", 2, 0, 2 },
        { "iLFOShape", [](C& c, float v) { c.controls.shape.set(vorkModeByte(v)); }, "Shape", 0, 0, 1 },
        S::syncOn,
        S::syncIndex,
        S::tempo,
    };
    return rows;
}
