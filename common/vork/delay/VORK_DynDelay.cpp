#include "common/vork/delay/VORK_DynDelay.h"
#include "common/vork/core/VORK_DelaySyncRows.h"
#include <algorithm>
#include <cmath>

namespace
{
void envelopeLaw(float value, float& slope, float& offset) noexcept
{
    const float v = 0.5f * value;
    slope = 40.0f * v * std::fabs(v);
    offset = v > 0.0f ? 1.0f - 2.2f * v : 1.0f;
}
}   // namespace

void VORK_DynDelayChannel::reset() noexcept
{
    for (auto* s : { &lowCutLeft, &highCutLeft, &lowCutRight, &highCutRight })
        s->s = 0.0f;
    env1 = env2 = 0.0f;
    for (auto* line : { &left, &right })
        vorkClearCrossfadeLine(*line);
}

void VORK_DynDelayChannel::process(float& x0, float& x1) noexcept
{
    const float a = left.read(delayLeft);
    const float b = right.read(delayRight);
    const float aCut = highCutLeft.process(a);
    const float aO = aCut - lowCutLeft.process(aCut);
    const float bCut = highCutRight.process(b);
    const float bO = bCut - lowCutRight.process(bCut);

    const float p = std::max(std::fabs(x0), std::fabs(x1));
    env1 = p > env1 ? p : denormalGuard(env1 + (p - env1) * k);
    env2 = denormalGuard(env2 + (env1 - env2) * k);
    const float hF = std::min(std::max(env2 * fbSlope + fbOffset, 0.0f), 1.0f);
    const float wE = std::min(std::max(env2 * mixSlope + mixOffset, 0.0f), 1.0f) * wet;

    if (mode == 0)
    {
        const float m = gainLeft * hF * (delayLeft > delayRight ? aO : bO) + (x0 + x1) * 0.5f;
        left.write(m);
        right.write(m);
    }
    else
    {
        const float c = (x0 - x1) * cross;
        left.write(gainLeft * hF * aO + x0 - c);
        right.write(gainRight * hF * bO + x1 + c);
    }
    left.advance();
    right.advance();
    const float t = (aO - bO) * widthFactor;
    x0 = (aO - t) * wE + dry * x0;
    x1 = (bO + t) * wE + dry * x1;
}

bool VORK_DynDelay::controlRecord::needsUpdate() noexcept
{
    return vorkFirstMoved(sampleRate, delayMs, mode, feedback, ratio, width, lowCutHz, highCutHz, envFeedback, envMix,
                          envRate, mix, gainLeft, gainRight);
}

VORK_DynDelay::VORK_DynDelay()
{
    startSynced(1.0f, 4000.0f, "iSyncIndex");
}

VORK_KnobTable<VORK_DynDelay> VORK_DynDelay::parameterTable()
{
    using C = VORK_DynDelay;
    using S = VORK_DelaySyncRows<C>;
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fDelay", &S::delay, "Time", 300.0, 1.0, 4000.0, "ms" },
        { "fFeedback", [](C& c, float v) { c.controls.feedback.set(v); }, "Feedback", 0.5, 0.0, 1.0, "%" },
        { "fRatio", [](C& c, float v) { c.controls.ratio.set(v); }, "Ratio", 0.5, 0.0, 1.0 },
        { "fWidth", [](C& c, float v) { c.controls.width.set(v); }, "Width", 1.0, 0.0, 1.0 },
        { "fLowCut", [](C& c, float v) { c.controls.lowCutHz.set(v); }, "LowCut", 80.0, 20.0, 2000.0, "Hz" },
        { "fHighCut", [](C& c, float v) { c.controls.highCutHz.set(v); }, "HighCut", 8000.0, 200.0, 20000.0, "Hz" },
        { "fEnvFbk", [](C& c, float v) { c.controls.envFeedback.set(v); }, "EnvFeedback", 0.5, -1.0, 1.0 },
        { "fEnvMix", [](C& c, float v) { c.controls.envMix.set(v); }, "EnvMix", 0.1, -1.0, 1.0 },
        { "fEnvRate", [](C& c, float v) { c.controls.envRate.set(v); }, "EnvRate", 0.3, 0.0, 1.0 },
        { "fMix", [](C& c, float v) { c.controls.mix.set(v); }, "Mix", 0.3, 0.0, 1.0, "%" },
        { "iMode", [](C& c, float v) { c.controls.mode.set(vorkModeByte(v)); }, "Mode", 0, 0, 3 },
        { "iSync", &S::syncOn, "Sync", 0, 0, 1 },
        { "iTails", nullptr, "Tails", 0, 0, 1 },
        { "iSyncIndex", &S::index, "SyncIndex", 10, 0, 16 },
        { "fTempo", &S::tempo, "Tempo", 120, 40.0, 240.0 },
    };
    return rows;
}

void VORK_DynDelay::controlUpdate(std::uint64_t period)
{
    auto& c = controls;
    auto& m = channel;
    bool rebuilt = false, timesChanged = false, gainsChanged = false, changed = false;
    if (c.sampleRate.changed)
    {
        c.sampleRate.takeOver();
        const float fs = c.sampleRate.current;
        // every control starts at its value: a prepared instance plays as a new one
        for (auto* v : { &c.delayMs, &c.feedback, &c.ratio, &c.width, &c.lowCutHz, &c.highCutHz, &c.envFeedback,
                         &c.envMix, &c.envRate })
        {
            v->takeOver();
            v->changed = true;
        }
        c.mode.takeOver();
        c.mode.changed = true;
        c.mix.takeOver();
        c.mix.changed = true;
        for (auto* s : { &c.lowCut, &c.highCut })
        {
            s->sampleRateTarget = fs;
            s->gainTarget = 1.0f;
            s->reset = true;
        }
        c.lowCut.cutoffTarget = 20.0f;
        c.highCut.cutoffTarget = 20000.0f;
        for (auto* s : { &m.lowCutLeft, &m.highCutLeft, &m.lowCutRight, &m.highCutRight })
            s->s = 0.0f;
        vorkSetOnePolePair(c.lowCut, 20.0f, m.lowCutLeft, m.lowCutRight);
        vorkSetOnePolePair(c.highCut, 20000.0f, m.highCutLeft, m.highCutRight);
        vorkConfigureStereoLines(m, fs);
        rebuilt = true;
        c.glide.period = 0;
    }
    const float fs = c.sampleRate.current;
    if (c.glide.period != period)
        VORK_SmoothingCoefs<float>::compute(c.glide, fs, period, 0.125f);
    if (c.mode.changed)
    {
        changed = c.mode.target != c.mode.current || changed;
        c.mode.takeOver();
        m.mode = c.mode.current;
        gainsChanged = true;
    }
    if (c.ratio.changed)
    {
        changed = changed || vorkDiffers(c.ratio.target, c.ratio.current);
        c.ratio.takeOver();
        timesChanged = gainsChanged = true;
    }
    if (c.delayMs.changed)
    {
        c.delayMs.takeOver();
        timesChanged = true;
    }
    if (c.feedback.changed)
    {
        changed = changed || vorkDiffers(c.feedback.target, c.feedback.current);
        c.feedback.takeOver();
        gainsChanged = true;
    }
    if (c.width.changed)
    {
        c.width.takeOver();
        m.widthFactor = 0.5f - 0.5f * c.width.current * c.width.current;
    }
    if (c.lowCutHz.changed)
    {
        c.lowCutHz.takeOver();
        vorkSetOnePolePair(c.lowCut, c.lowCutHz.current, m.lowCutLeft, m.lowCutRight);
    }
    if (c.highCutHz.changed)
    {
        c.highCutHz.takeOver();
        vorkSetOnePolePair(c.highCut, c.highCutHz.current, m.highCutLeft, m.highCutRight);
    }
    if (c.envFeedback.changed)
    {
        c.envFeedback.takeOver();
        envelopeLaw(c.envFeedback.current, m.fbSlope, m.fbOffset);
    }
    if (c.envMix.changed)
    {
        c.envMix.takeOver();
        envelopeLaw(c.envMix.current, m.mixSlope, m.mixOffset);
    }
    if (c.envRate.changed)
    {
        c.envRate.takeOver();
        m.k = 1.0f - std::exp(-std::exp(5.0f - 4.0f * c.envRate.current) / fs);
    }
    if (c.mix.changed)
        vorkStepSquareMix(c.glide, c.mix, m.dry, m.wet);
    if (timesChanged)
    {
        // a hand-set time outside the lines is held inside them
        const float ms = std::min(std::max(c.delayMs.current, shortestMs), longestMs);
        const float D = ms * 0.001f * fs;
        const float r = c.ratio.current;
        const float x = r < 0.495f ? r * 1.010101f : (r < 0.505f ? 0.5f : 1.0f - (1.0f - r) * 1.010101f);
        vorkSplitStereoTime(D, x, static_cast<float>(m.left.length() - 1), m.delayLeft, m.delayRight);
    }
    if (gainsChanged)
    {
        const float y = 0.95f * c.feedback.current;
        float gL = y, gR = y;
        const float r = c.ratio.current;
        if (m.mode == 1 && c.feedback.current > 0.05f)
        {
            const float z = 1.0f - std::fabs(r - 0.5f);
            const float shorter = std::pow(std::max(y, 0.0f), z);
            (r < 0.5f ? gL : gR) = shorter;
        }
        for (auto [g, v] : { std::pair { &c.gainLeft, gL }, std::pair { &c.gainRight, gR } })
        {
            if (rebuilt || ! changed)
            {
                if (g->target != v || g->current != v)
                    g->changed = true;
                g->target = g->current = v;
                g->stepsLeft = 0;
                g->lastTarget = v;
            }
            else
                g->set(v);
        }
        m.cross = m.mode == 2 ? 1.0f : 0.0f;
    }
    if (vorkStepGlide(c.glide, c.gainLeft))
        m.gainLeft = c.gainLeft.current;
    if (vorkStepGlide(c.glide, c.gainRight))
        m.gainRight = c.gainRight.current;
}

template class DynDelayVORK_circuit<float>;
template class DynDelayVORK_circuit<double>;
