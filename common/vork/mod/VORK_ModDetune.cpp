/*
 * Doubles a stereo signal by shifting two voices slightly in pitch and mixing them, delayed, with
 * the dry input. VORK_Detune::update turns moved knobs into engine values; processFrame then hands
 * a frame to VORK_DetuneEngine::process, which fills the input lines, runs the transient detector
 * and period search, moves the voices' taps, then filters and delays the result. Both voices share
 * the period and the transient flag but have their own taps, splice phases and rate. configure has
 * to come before process, because line lengths, the fade window and the thresholds follow from the
 * sample rate.
 */
#include "common/vork/mod/VORK_ModDetune.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include <algorithm>
#include <cmath>

using vorkPitch::readClamped;

namespace
{
std::uint64_t inputLength(float fs) noexcept
{
    // Room for 320 ms, 14113 samples at 44.1 kHz. Spliced taps are held to Pmax, 156.25 ms, so
    // they stay well inside.
    return vorkNearestCount(0.32 * static_cast<double>(fs)) + 1;
}

void configureFade(VORK_CrossfadeDelay<float>& line, float fs, double seconds, float fadeTime)
{
    VORK_CrossfadeDelayConfig<float> c;
    c.sampleRate = fs;
    // One more than the delay in samples, so that the full time still fits: 0.02 s at 44.1 kHz
    // gives 882 + 1 = 883.
    c.length = vorkNearestCount(seconds * static_cast<double>(fs)) + 1;
    c.fadeTime = fadeTime;
    VORK_CrossfadeDelay<float>::configure(line, c);
}

void copyCoefficients(VORK_BiquadSection<float>* to, const VORK_BiquadSection<float>& from, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        VORK_FilterBlock<float>::copyCoefficients(to[i], from);
}

float run(VORK_BiquadSection<float>* sections, int n, float x) noexcept
{
    for (int i = 0; i < n; ++i)
        x = sections[i].process(x);
    return x;
}
}   // namespace

// ---------------------------------------------------------------- engine

void VORK_DetuneEngine::configure(float sampleRate)
{
    // The order below matters: N must be known before buildFade sizes the window with it, and
    // reset comes last because it clears the lines sized here.
    fs = sampleRate;
    using vorkPitch::configureLine;
    for (int c = 0; c < 2; ++c)
    {
        configureLine(raw[c], fs, inputLength(fs), std::uint8_t(1));
        configureLine(high[c], fs, inputLength(fs), std::uint8_t(1));
        configureFade(outputs[c].line, fs, 0.601, 0.003f);
    }
    configureLine(analysis, fs, inputLength(fs), std::uint8_t(0));
    VORK_FilterBlock<float> block;
    vorkPitch::designPair(pre, block, fs, 0, 10000.0f);
    for (auto& v : voices)
    {
        vorkPitch::designPair(v.lowBand, block, fs, 0, 1500.0f);
        // The four sections of a band share one design. The low band is filtered after the shift,
        // the high band before it enters its delay line.
        copyCoefficients(v.lowBand + 2, v.lowBand[0], 2);
        vorkPitch::designPair(v.highInput, block, fs, 1, 1500.0f);
        copyCoefficients(v.highInput + 2, v.highInput[0], 2);
    }
    for (auto& o : outputs)
        vorkPitch::designPair(o.smooth, block, fs, 0, 8000.0f);
    lowCutBlock = VORK_FilterBlock<float>::highPass(fs, 80.0f, 0.7071f, 1.0f);
    highCutBlock = VORK_FilterBlock<float>::lowPass(fs, 7482.0f, 0.7071f, 1.0f);
    vorkPitch::buildDetectorFir(fir, fs);
    vorkPitch::buildEnvelope(envelope, fs, 1.0f, 500.0f);
    // Splice window of 10 ms, 441 samples at 44.1 kHz; the floor of 2 keeps N - 1 above zero. X, Y
    // and U are phases along this window.
    N = static_cast<float>(std::max<std::uint64_t>(vorkNearestCount(fs / 100.0), 2));
    vorkPitch::buildFade(window, fadeReader, fs, static_cast<std::uint64_t>(N));
    Tmin = fs / 100.0f + 1.0f;
    Pmax = 0.15625f * fs;
    Lmin = 0.033f * fs;
    Pdef = 0.02427f * fs;
    mainStart = 0.09166667f * fs;
    fadeStart = 0.054166667f * fs;
    // Doubling the factor keeps the decimated rate alike: 12 kHz at both 48 and 96 kHz.
    decimation = fs <= 48000.0f ? 4 : 8;
    period = Pmax / 4.0f;
    correlator.ringIndex = vorkPitch::VORK_LagCorrelator<float>::lagCount - 1;
    for (auto& v : voices)
    {
        // Taps and rate are set here because reset leaves them alone. The rate is provisional:
        // after configure, VORK_Detune::update marks both detune knobs as changed and writes the
        // real ones.
        v.A = v.C = mainStart;
        v.B = v.D = fadeStart;
        v.Z = v.Q = 0.0f;
        v.r = 0.01f;
    }
    reset();
}

void VORK_DetuneEngine::setCut(VORK_FilterBlock<float>& block, float hz, bool isLowCut) noexcept
{
    if (hz == 0.0f)
        return;   // 0 leaves the filters as they are
    block.frequency = VORK_SmoothedParam<float>(hz);
    block.frequency.changed = true;
    for (auto& o : outputs)
    {
        auto* s = isLowCut ? o.lowCut : o.highCut;
        // The filter memory is saved across the redesign and put back, so that a gliding cut knob
        // changes the response without disturbing the running signal.
        const float w1 = s[0].w1, w2 = s[0].w2;
        VORK_FilterBlock<float>::update(s[0], block, 1);
        s[0].w1 = w1;
        s[0].w2 = w2;
        copyCoefficients(s + 1, s[0], 1);
    }
}

// Silences the lines and filters but keeps taps A to D, the rates and the period. S and H become
// zero, which is below N, so the next voiceStep reloads both spans; X and Y at zero make it begin
// inside a fade.
void VORK_DetuneEngine::reset() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        for (auto* line : { &raw[c], &high[c] })
        {
            std::fill(line->buffer.begin(), line->buffer.end(), 0.0f);
            line->position = 0;
        }
        vorkPitch::clearCrossfade(outputs[c].line);
        outputs[c].line.targetDelay = outputs[c].line.currentDelay = outputs[c].delay;
        for (auto* s : { &outputs[c].smooth[0], &outputs[c].smooth[1], &outputs[c].lowCut[0], &outputs[c].lowCut[1],
                         &outputs[c].highCut[0], &outputs[c].highCut[1] })
            s->w1 = s->w2 = 0.0f;
    }
    std::fill(analysis.buffer.begin(), analysis.buffer.end(), 0.0f);
    analysis.position = 0;
    std::fill(fir.history.buffer.begin(), fir.history.buffer.end(), 0.0f);
    fir.history.position = 0;
    for (auto& s : pre)
        s.w1 = s.w2 = 0.0f;
    envelope.level = 0.0f;
    // With countdown at zero, the first detect call sets the threshold to 1.78 times a peak that
    // includes its own step, so that sample cannot trigger.
    previous = peak = countdown = threshold = hold = 0.0f;
    flag = lastFlag = 1.0f;
    correlator.clear();
    for (auto& v : voices)
    {
        for (int i = 0; i < 4; ++i)
            v.lowBand[i].w1 = v.lowBand[i].w2 = v.highInput[i].w1 = v.highInput[i].w2 = 0.0f;
        v.X = v.Y = v.S = v.H = v.U = v.Uprev = 0.0f;
        v.M = 0.0f;
        v.G = v.K = 1.0f;
    }
}

// Flags sudden steps in the filtered mono signal; flag is 0 during a transient and 1 otherwise.
// Every 80 ms, 3528 samples at 44.1 kHz, the largest step seen times 1.78 becomes the threshold. A
// step must also exceed 0.000316228, or -70 dB, so near silence does not trigger.
void VORK_DetuneEngine::detect(float a) noexcept
{
    const float d = previous - a;
    previous = a;
    peak = std::max(peak, std::fabs(d));
    countdown -= 1.0f;
    if (countdown < 0.0f)
    {
        countdown = 0.08f * fs;
        threshold = 1.78f * peak;
        peak = 0.0f;
    }
    if (std::fabs(d) > threshold && std::fabs(d) > 0.000316228f)
    {
        flag = 0.0f;
        // Holds the flag low for about 926 samples at 44.1 kHz; a further trigger restarts the
        // count.
        hold = 0.021f * fs;
        threshold = 4.0f * d;
    }
    hold -= 1.0f;
    if (hold < 0.0f)
    {
        flag = 1.0f;
        hold = 0.0f;
    }
}

// Advances one voice by a sample. The delay of a tap changes by -r per sample, so r > 0 raises the
// pitch. Near its limit the tap jumps by about one period, S or H, and the old place is faded out.
// With r = 0.0087 and S = 1072, a splice falls due about every 123000 samples, 2.8 s at 44.1 kHz.
void VORK_DetuneEngine::voiceStep(voice& v, const VORK_DelayLine<float>& rawLine, const VORK_DelayLine<float>& highLine,
                                  float Pu, float& low, float& highOut) noexcept
{
    const float r = v.r;
    if (v.X > N && v.G < v.A)
        v.S = 1.002f * Pu;
    if (v.S < N)
        v.S = 1.002f * Pu;
    // Unlike S, H is reloaded only while below N, so the high band keeps its span until reset
    // clears it.
    if (v.H < N)
        v.H = 0.994f * Pu;
    // low band
    if (v.X >= 0.0f && v.X < N)
    {
        // M is set to 8 during a transient and loses one per low-band splice; while it is above
        // zero the fades take three quarters of the span.
        float f = 1.0f;
        if (v.M > 0.0f)
            f = 0.75f;
        else
            v.M = 0.0f;
        // G is the fade length in samples, at least 1 because it divides N: with N = 441 and G =
        // 882, X moves by 0.5 and the fade lasts 882 samples.
        v.G = std::max(f * v.S, 1.0f);
        v.B = clampTap(v.B);
        low = fade(v.X) * readClamped(rawLine, v.A) + fade(N - 1.0f - v.X) * readClamped(rawLine, v.B);
        v.X += N / v.G;
        v.B = std::max(v.B - r, 0.0f);
    }
    else
        low = readClamped(rawLine, v.A);
    // For r > 0 the delay shrinks and must jump up while more than Tmin is left; for r <= 0 it
    // grows and jumps back once that still leaves Tmin. B takes the old place before A moves, so
    // the fade starts from what was being heard.
    if ((r > 0.0f && v.A < Tmin + v.G) || (r <= 0.0f && v.A > Tmin + v.S))
    {
        v.B = v.A;
        v.A = clampTap(r > 0.0f ? v.A + v.S : v.A - v.S);
        v.M -= 1.0f;
        v.X = 0.0f;
        v.U = 0.0f;
    }
    v.A = std::max(v.A - r, 0.0f);
    // high band
    if (v.Y >= 0.0f && v.Y < N)
    {
        // A step of 1 makes the high fade last N samples. Larger shifts tie it to the span
        // instead: a quarter of H, or an eighth for r >= 0 during a transient.
        float step = 1.0f;
        if (r > 0.1f || r < -0.05f)
        {
            v.K = std::max(r >= 0.0f && flag == 0.0f ? 0.125f * v.H : 0.25f * v.H, 1.0f);
            step = N / v.K;
        }
        v.D = clampTap(v.D);
        highOut = fade(v.Y) * readClamped(highLine, v.C) + fade(N - 1.0f - v.Y) * readClamped(highLine, v.D);
        v.Y += step;
        v.D = std::max(v.D - r, 0.0f);
    }
    else
        highOut = readClamped(highLine, v.C);
    if ((r > 0.0f && v.C < Tmin + v.K) || (r <= 0.0f && v.C > Tmin + v.H))
    {
        v.D = v.C;
        v.C = clampTap(r > 0.0f ? v.C + v.H : v.C - v.H);
        v.Y = 0.0f;
        v.U = 0.0f;
    }
    v.C = std::max(v.C - r, 0.0f);
    // re-sync at a transient
    if (flag < lastFlag)
    {
        v.Z = 0.015f * fs;
        // With r = 0 the division yields infinity, which the clamp turns into 0.01.
        v.Q = std::clamp(1.0f / (std::fabs(r) * 0.01f * fs), 0.002f, 0.01f);
        v.U = 0.0f;
    }
    if (flag == 0.0f)
    {
        v.Z = std::max(v.Z - r, 0.0f);
        v.U += v.Q;
        if (v.U >= N - 1.0f)
        {
            v.A = v.Z;
            v.B = v.Z + v.S;
            v.C = clampTap(v.Z);
            v.D = v.C + v.H;
            v.X = v.Y = r <= 0.0f ? N - 1.0f : 0.0f;
            v.Q = 0.0f;
            v.U = 0.0f;
        }
        // Uprev is used because low and highOut were read before the taps could move above, and U
        // may just have been zeroed.
        const float fin = fade(v.Uprev), fout = fade(N - 1.0f - v.Uprev);
        low = low * fout + readClamped(rawLine, v.Z) * fin;
        highOut = highOut * fout + readClamped(highLine, v.Z) * fin;
        v.Uprev = v.U;
    }
}

void VORK_DetuneEngine::process(float L, float R, float& o1, float& o2) noexcept
{
    // The taps are updated from their own values, so one that is not finite would stay that way;
    // it goes back to its starting place before use.
    for (auto& v : voices)
        for (float* t : { &v.A, &v.B, &v.C, &v.D })
            if (! std::isfinite(*t))
                *t = t == &v.A || t == &v.C ? mainStart : fadeStart;
    if (! std::isfinite(period))
        period = Pmax / 4.0f;
    const float a = run(pre, 2, (L + R) * 0.5f);
    raw[0].write(L);
    raw[1].write(R);
    // Both high lines are filled even with one voice, so the second has current history when
    // switched on.
    high[0].write(run(voices[0].highInput, 4, L));
    high[1].write(run(voices[1].highInput, 4, R));
    analysis.write(vorkPitch::normalised(envelope, fir.process(a)));
    detect(a);
    correlator.feed(analysis, std::floor(Lmin), 1.0f / static_cast<float>(decimation), decimation - 1);
    float lag = 0.0f;
    if (correlator.analyse(static_cast<float>(decimation), Lmin, static_cast<std::int32_t>(0.05f * fs), lag))
        period = std::clamp(lag, 0.0f, Pmax);
    float wet[2] = { 0.0f, 0.0f };
    for (int c = 0; c < (twoVoices ? 2 : 1); ++c)
    {
        auto& v = voices[c];
        if (flag == 0.0f)
            v.M = 8.0f;
        float low = 0.0f, hi = 0.0f;
        voiceStep(v, raw[c], high[c], flag == 1.0f ? period : Pdef, low, hi);
        wet[c] = run(v.lowBand, 4, low) + hi;
    }
    // Stored after the loop so that both voices see the same falling edge.
    lastFlag = flag;
    // The single voice reads the left input lines; the right input then affects the wet signal
    // just through the detector and the period.
    if (! twoVoices)
        wet[1] = wet[0];
    float e[2];
    for (int c = 0; c < 2; ++c)
    {
        auto& o = outputs[c];
        const float y = run(o.highCut, 2, run(o.lowCut, 2, run(o.smooth, 2, wet[c])));
        o.line.write(y);
        e[c] = o.line.read(o.delay);
        o.line.advance();
        raw[c].advance();
        high[c].advance();
    }
    analysis.advance();
    // 1 keeps the channels apart and 0.5 gives both outputs the mean. update maps the knob to 0.5
    // to 1, so the sides do not swap.
    o1 = width * e[0] + (1.0f - width) * e[1];
    o2 = width * e[1] + (1.0f - width) * e[0];
}

// ---------------------------------------------------------------- core

VORK_Detune::VORK_Detune()
{
    initialiseBase();
    declareParameters(parameterTable());
    update(1);
}

bool VORK_Detune::controlsMoved() noexcept
{
    auto& c = controls;
    return c.sampleRate.changed
           || vorkFirstMoved(c.detune1, c.detune2, c.mix, c.delay1, c.delay2, c.lowCut, c.highCut, c.level, c.width,
                             c.voices);
}

void VORK_Detune::update(std::uint64_t period)
{
    auto& c = controls;
    auto& e = engine;
    // Runs first because the steps below use the engine sized here. It marks the other knobs as
    // changed, so their values are worked out again for the new rate, and the zeroed coefficient
    // period forces new smoothing coefficients.
    if (c.sampleRate.changed)
    {
        c.sampleRate.takeOver();
        const float fs = c.sampleRate.current;
        e.configure(fs);
        for (auto* p : { &c.mix, &c.lowCut, &c.highCut, &c.level, &c.width })
        {
            p->takeOver();   // a prepared instance plays as a new one
            p->changed = true;
        }
        VORK_MixLaw<float>::startEqualPower(gains, c.mixLaw, fs, c.mix.current);
        for (auto& d : dryLines)
            configureFade(d, fs, 0.02, 0.2f);
        dryDelay = 1;
        c.detune1.changed = c.detune2.changed = c.delay1.changed = c.delay2.changed = c.voices.changed = true;
        c.coefs.period = 0;
    }
    const float fs = c.sampleRate.current;
    if (c.coefs.period != period)
        VORK_SmoothingCoefs<float>::compute(c.coefs, fs, period, 0.125f);
    // within the knob's travel: +-50 cents
    const auto rate = [](float v) { return std::pow(1.0594631f, std::clamp(v, 0.0f, 1.0f) - 0.5f) - 1.0f; };
    // The rate is the pitch ratio minus one: knob 0.5 gives 0, 0.65 gives 0.0087 and 1 gives
    // 0.0293.
    if (c.detune1.changed)
    {
        c.detune1.takeOver();
        e.voices[0].r = rate(c.detune1.current);
    }
    if (c.detune2.changed)
    {
        c.detune2.takeOver();
        e.voices[1].r = rate(c.detune2.current);
    }
    if (vorkStepGlide(c.coefs, c.mix))
    {
        c.mixLaw.mix.set(c.mix.current);
        VORK_MixLaw<float>::update(gains, c.mixLaw, period);
    }
    if (vorkStepGlide(c.coefs, c.lowCut))
        e.setCut(e.lowCutBlock, c.lowCut.current, true);
    if (vorkStepGlide(c.coefs, c.highCut))
        e.setCut(e.highCutBlock, c.highCut.current, false);
    // Knob 0 gives a gain of 0.001, not silence; 0.90909 gives about 1 and 1 gives about 2.
    if (vorkStepGlide(c.coefs, c.level))
    {
        // the knob's travel: the gain stays finite
        level = std::pow(10.0f, 3.3f * std::clamp(c.level.current, 0.0f, 1.0f) - 3.0f);
    }
    if (vorkStepGlide(c.coefs, c.width))
        e.width = (c.width.current + 1.0f) * 0.5f;
    if (c.voices.changed)
    {
        c.voices.takeOver();
        e.twoVoices = c.voices.current != 0;
    }
    const float dryDefault = std::trunc(0.017f * fs);
    const auto delayOf = [&](VORK_WatchedValue<float>& ms, int channel) {
        ms.takeOver();
        // Whole milliseconds count, less the 17 ms of dryDefault. At 44.1 kHz, 30 ms gives 1323 +
        // 1 - 749 = 575 samples; 10 ms gives -307, which is held at 1, and the dry signal is then
        // delayed by 749 samples instead of 1.
        const float t = std::trunc(std::max(ms.current, 0.0f)) * 0.001f * fs + 1.0f - dryDefault;
        // delays beyond the output line are held at its end
        const float longest = static_cast<float>(e.outputs[channel].line.length() - 1);
        e.outputs[channel].delay = static_cast<std::uint64_t>(std::clamp(std::trunc(t), 1.0f, longest));
        dryDelay = e.outputs[channel].delay > 1 ? 1 : static_cast<std::uint64_t>(dryDefault);
    };
    if (c.delay1.changed)
        delayOf(c.delay1, 0);
    if (c.delay2.changed)
        delayOf(c.delay2, 1);
}

void VORK_Detune::prepareAt(float fs)
{
    // update goes first, since clearState copies the delays it computes into the lines as both
    // target and current, leaving no crossfade to run.
    update(4);
    clearState();
}

void VORK_Detune::clearState()
{
    engine.reset();
    for (auto& d : dryLines)
    {
        vorkPitch::clearCrossfade(d);
        d.targetDelay = d.currentDelay = dryDelay;
    }
}

void VORK_Detune::processFrame(float& left, float& right) noexcept
{
    // The dry lines take the input before left and right are overwritten with the mix.
    dryLines[0].write(left);
    dryLines[1].write(right);
    const float dL = dryLines[0].read(dryDelay), dR = dryLines[1].read(dryDelay);
    float o1 = 0.0f, o2 = 0.0f;
    engine.process(left, right, o1, o2);
    left = (gains.dry * dL + gains.wet * o1) * level;
    right = (gains.wet * o2 + gains.dry * dR) * level;
    dryLines[0].advance();
    dryLines[1].advance();
}

VORK_KnobTable<VORK_Detune> VORK_Detune::parameterTable()
{
    using C = VORK_Detune;
    // The defaults repeat the starting values in VORK_DetuneControls, so change both together.
    // 0.35 and 0.65 lie 15 cents below and above the input.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fDetune1", [](C& c, float v) { c.controls.detune1.set(v); }, "DetuneLeft", 0.35, 0.0, 1.0 },
        { "fDetune2", [](C& c, float v) { c.controls.detune2.set(v); }, "DetuneRight", 0.65, 0.0, 1.0 },
        { "fMix", [](C& c, float v) { c.controls.mix.set(v); }, "Mix", 0.5, 0.0, 1.0, "%" },
        { "fDelay1", [](C& c, float v) { c.controls.delay1.set(v); }, "DelayLeft", 30.0, 0.0, 1000.0, "ms" },
        { "fDelay2", [](C& c, float v) { c.controls.delay2.set(v); }, "DelayRight", 30.0, 0.0, 1000.0, "ms" },
        { "fLowCut", [](C& c, float v) { c.controls.lowCut.set(v); }, "LowCut", 80.0, 0.0, 2000.0, "Hz" },
        { "fHighCut", [](C& c, float v) { c.controls.highCut.set(v); }, "HighCut", 7482.0, 0.0, 20000.0, "Hz" },
        { "fLevel", [](C& c, float v) { c.controls.level.set(v); }, "Level", 0.90909, 0.0, 1.0 },
        { "fWidth", [](C& c, float v) { c.controls.width.set(v); }, "Width", 1.0, 0.0, 1.0 },
        { "iVoices", [](C& c, float v) { c.controls.voices.set(vorkModeByte(v)); }, "Voices", 1, 0, 1 },
    };
    return rows;
}
