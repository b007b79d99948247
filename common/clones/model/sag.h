/*
 * Splits the sag into control and audio work. SagParams collects the targets, SagShaper::update
 * turns them into gains and two lookup tables, and SagShaper::process runs per sample on the
 * result, feeding its own output level back into the gain of the next sample. update has to run
 * before process, since it alone builds the tables. SmoothBypassSwitch stands apart from both and
 * blends the result of a callback with the dry signal.
 */
#pragma once

// The sag stage of the clone model: the louder the output, the harder the input is
// driven (f/tanh f) and the more the output is pulled down (tanh f / f), f following
// a 4 Hz envelope of the output. Two crossfading switches carry the two halves.

#include "common/vork/core/VORK_Smoothing.h"
#include "common/vork/core/VORK_Tables.h"

#include <cmath>
#include <cstdint>

namespace qevTQ
{
template <typename T>
struct SagParams
{
    VORK_SmoothingCoefs<T> smoothing;   // period 0 forces a recompute
    // The target is the requested value, the applied one is what SagShaper::update last worked
    // with, and the flag asks update for a full rebuild.
    T sampleRateTarget = 48000, sampleRateApplied = 48000;
    bool sampleRateChanged = true;
    VORK_SmoothedParam<T> inputSlope { T(1) }, outputSlope { T(1) };
    T envelopeFrequencyTarget = 4, envelopeFrequencyApplied = 4;
    bool envelopeFrequencyChanged = true;
    VORK_SmoothedParam<T> makeupGain { T(1) };

    // Puts the three gains back to 1, so an earlier sag amount is lost and setAmount has to
    // follow. The raised flags make the next update rebuild everything.
    void start(T rate)
    {
        sampleRateTarget = sampleRateApplied = rate;
        sampleRateChanged = true;
        for (auto* p : { &inputSlope, &outputSlope, &makeupGain })
        {
            *p = VORK_SmoothedParam<T>(T(1));
            p->changed = true;
        }
        envelopeFrequencyTarget = envelopeFrequencyApplied = 4;
        envelopeFrequencyChanged = true;
        smoothing = {};
    }
    // Targets for a sag amount s.
    void setAmount(T s)
    {
        // s = 0 gives 1 for all three. s = 1 gives slopes of about 31.6 and 1000 (30 and 60 dB)
        // and a makeup gain of about 7.94 (18 dB).
        inputSlope.set(std::pow(T(10), T(1.5) * s));
        outputSlope.set(std::pow(T(10), T(3) * s));
        makeupGain.set(std::pow(T(10), T(0.9) * s * s));
    }

    // Stops at the first pending change and marks just that one; parameters further down keep the
    // flags they had.
    bool needsUpdate()
    {
        const T eps = vorkEpsilon<T>;
        auto glides = [&](VORK_SmoothedParam<T>& p) {
            if (p.stepsLeft != 0 || std::fabs(p.target - p.current) > eps)
                return p.changed = true;
            return false;
        };
        if (std::fabs(sampleRateTarget - sampleRateApplied) > eps)
            return sampleRateChanged = true;
        if (glides(inputSlope) || glides(outputSlope))
            return true;
        if (std::fabs(envelopeFrequencyTarget - envelopeFrequencyApplied) > eps)
            return envelopeFrequencyChanged = true;
        return glides(makeupGain);
    }
};

template <typename T>
struct SagShaper
{
    T inputGain = 1, compressionGain = 1, inputSlope = 1, outputSlope = 1;
    VORK_Table1024<T> inputGainTable, compressionTable;
    T envelope = 0, envelopeInputGain = 1, envelopePole = 0, makeupGain = 1;

    void clear()
    {
        // The tables come back only through update with a rate or envelope frequency flag set, so
        // clearing goes together with SagParams::start or such a change.
        inputGainTable.pointCount = compressionTable.pointCount = 0;
        envelope = 0;
    }

    void update(SagParams<T>& params, uint64_t blockSize)
    {
        if (params.sampleRateChanged || params.envelopeFrequencyChanged)
        {
            params.sampleRateApplied = params.sampleRateTarget;
            params.envelopeFrequencyApplied = params.envelopeFrequencyTarget;
            // A rebuild restarts the envelope from silence, so the gains jump to their targets
            // instead of gliding.
            for (auto* p : { &params.inputSlope, &params.outputSlope, &params.makeupGain })
                p->current = p->target;
            params.sampleRateChanged = params.envelopeFrequencyChanged = false;
            inputGain = compressionGain = 1;
            envelope = 0;
            // One-pole lowpass: at 4 Hz and 48000 Hz the pole is about 0.999476 and the input gain
            // 0.000524. They add up to 1, so a steady level passes unchanged.
            const T p = std::exp(T(-2 * M_PI) * params.envelopeFrequencyApplied / params.sampleRateApplied);
            envelopeInputGain = 1 - p;
            envelopePole = p;
            T expand[512], compress[512];
            for (int j = 0; j < 512; ++j)
            {
                // f runs from 1/32 to 16. Starting at j + 1 avoids f = 0, where both quotients
                // would be 0/0. At f = 16 the entries are about 16 and 0.0625.
                const T f = T(j + 1) / T(32);
                expand[j] = f / std::tanh(f);
                compress[j] = std::tanh(f) / f;
            }
            inputGainTable = VORK_Table1024<T>::build512(expand, T(0), T(16), T(0), false, T(1), T(1), 1);
            compressionTable = VORK_Table1024<T>::build512(compress, T(0), T(16), T(0), false, T(1), T(1), 1);
            // Without these flags take would skip the parameters and the shaper would keep its old
            // gains.
            params.inputSlope.changed = params.outputSlope.changed = params.makeupGain.changed = true;
            params.smoothing.period = 0;
        }
        if (blockSize != params.smoothing.period)
        {
            // The glide spans about 0.3 s of blocks: 48000 Hz with 64 samples gives 225 steps and
            // a = exp(-2 pi / 225), about 0.972. blockSize must not be 0 here.
            params.smoothing.steps = uint64_t(std::llround(double(params.sampleRateApplied) * 0.3 / double(blockSize)));
            params.smoothing.a = std::exp(T(-2 * M_PI) / T(params.smoothing.steps));
            params.smoothing.b = 1 - params.smoothing.a;
            params.smoothing.period = blockSize;
        }
        auto take = [&](VORK_SmoothedParam<T>& p, T& into) {
            if (! p.changed)
                return;
            VORK_SmoothedParam<T>::step(params.smoothing, p);
            into = p.current;
        };
        take(params.makeupGain, makeupGain);
        take(params.inputSlope, inputSlope);
        take(params.outputSlope, outputSlope);
    }

    T process(T x)
    {
        // Uses the compression gain found for the previous sample, which breaks the loop between
        // output level and gain.
        const T y = x * compressionGain;
        envelope = envelopeInputGain * std::fabs(y) + envelopePole * envelope;
        // inputGain is only stored here, not applied to x. With outputSlope 1000, an envelope of
        // 0.01 gives f = 10 and a compression gain near 0.1.
        inputGain = lookupInterpolated(inputSlope * envelope, inputGainTable);
        compressionGain = lookupInterpolated(outputSlope * envelope, compressionTable);
        return y * makeupGain;
    }
};

// Crossfading effect switch: towards the dry path when bypassed, towards the effect
// otherwise; once fully dry it stops calling the effect.
template <typename T>
struct SmoothBypassSwitch
{
    using Effect = T (*)(void*, T);
    Effect effect = nullptr;
    void* context = nullptr;
    bool bypass = false;
    // While this is true the effect is not called, even with bypass false; a fade-in needs it
    // cleared first. setState(true) clears it but skips the fade.
    bool finished = true;
    T fadeMs = 30, sampleRate = 48000, step = T(1000) / (T(30) * T(48000));
    T dry = 1, wet = 0, outputGain = 1, effectGain = 1;

    void setEffect(Effect e, void* ctx)
    {
        effect = e;
        context = ctx;
    }
    void setFade(T ms, T rate)
    {
        fadeMs = ms;
        sampleRate = rate;
        // Weight change per sample: 30 ms at 48000 Hz gives 1/1440. A fade of 0 ms gives an
        // infinite step, which the clamps in process turn into a switch within one sample.
        step = (T(1000) / ms) / rate;
    }
    // Fully on (true) or fully bypassed (false) at once.
    void setState(bool on)
    {
        bypass = ! on;
        dry = on ? T(0) : T(1);
        wet = on ? T(1) : T(0);
        finished = ! on;
    }
    T process(T x)
    {
        if (finished || effect == nullptr)
            return x * outputGain;
        const T e = effect(context, x);
        const T out = dry * outputGain * x + wet * effectGain * e;
        if (bypass)
        {
            dry += step;
            wet -= step;
            if (dry >= 1)
                finished = true;
        }
        else
        {
            dry -= step;
            wet += step;
        }
        // Rounding and the last step can overshoot, so both weights are held within 0 to 1.
        dry = std::fmin(std::fmax(dry, T(0)), T(1));
        wet = std::fmin(std::fmax(wet, T(0)), T(1));
        return out;
    }
};
}   // namespace qevTQ
