/*
 * Builds the settings, per-sample audio path and parameter tables of a modulated filter and an
 * autowah that share one core. Knob setters write targets into the settings, and `update` glides
 * them and turns them into the plain factors that `kernel` reads. `process` runs a control
 * function every 32 samples to aim the cutoff coefficient, then sends the sample through the
 * oversampled kernel, the high-pass and the dry/wet mix. A sample rate change must go through
 * `update` first, because it rebuilds the oversampler and raises the flags from which the other
 * factors are derived.
 */
#include "common/vork/mod/VORK_ModZylFilter.h"
#include "common/vork/mod/VORK_ModWah.h"
#include <algorithm>
#include <cmath>

namespace
{
bool glideRunning(const VORK_SmoothedParam<float>& p) noexcept
{
    // A glide counts as running while steps remain, even if the value is already within epsilon of
    // its target.
    return p.stepsLeft != 0 || std::fabs(p.target - p.current) > vorkEpsilon<float>;
}

// The cutoff coefficient inside the kernel's stable range.
float limitedCoef(float exponent, const VORK_ZylFilterChannel& c) noexcept
{
    // A float `exp` overflows to infinity a little above 88, and infinity times a `baseCoef` of 0
    // is NaN. Limiting the exponent to 64 keeps the product finite before the second clamp.
    const float e = std::clamp(exponent, -64.0f, 64.0f);
    return std::clamp(std::exp(e) * c.baseCoef, 0.0f, c.maxCoef);
}
}   // namespace

// Stops at the first control that moved, so flags further down keep their earlier state in that
// call. The sample rate flag is sticky: it is or-ed with its old value, while the others are
// worked out afresh from target and current.
bool VORK_ZylFilterSettings::anyChanged() noexcept
{
    if ((sampleRate.changed =
             sampleRate.changed || std::fabs(sampleRate.target - sampleRate.current) > vorkEpsilon<float>) )
        return true;
    for (auto* p : { &frequency, &resonance, &fatness, &gain })
        if ((p->changed = glideRunning(*p)))
            return true;
    if ((lfoRate.changed = std::fabs(lfoRate.target - lfoRate.current) > vorkEpsilon<float>) )
        return true;
    for (auto* p : { &depth, &mix })
        if ((p->changed = glideRunning(*p)))
            return true;
    if ((mode.changed = mode.target != mode.current))
        return true;
    // A crossfade in progress counts as a change, which keeps `update` being called until the ramp
    // has landed.
    return std::fabs(modeFade.target - modeFade.current) > vorkEpsilon<float>;
}

void VORK_ZylFilterChannel::lfoControl(VORK_ZylFilterChannel& c)
{
    const float v = c.lfo.tick();
    // The exponent is 0 at v = 0 and v = ±1 and peaks at v = ±0.5. At full depth `depthFactor` is
    // 16, so v = 0.5 gives 0.25 * 16 = 4, a factor of about 55 before the cap. The factor 0.03125
    // is 1/32: the ramp arrives just as the next control call is due.
    c.coefStep = (limitedCoef((1.0f - std::fabs(v)) * (v * c.depthFactor), c) - c.coef) * 0.03125f;
}

void VORK_ZylFilterChannel::envelopeControl(VORK_ZylFilterChannel& c)
{
    // The exponent cannot be negative, so the envelope only raises the cutoff above `baseCoef`.
    // With the depth knob at 0.5, `depthFactor` is 4, and an envelope of 0.01 gives an exponent of
    // 1.28, about 3.6 times the base.
    c.coefStep = (limitedCoef(c.depthFactor * 32.0f * c.envelope, c) - c.coef) * 0.03125f;
}

// Advances the output crossfade by n samples. A ramp covers its distance in 20000 steps of 5e-5,
// whatever the sample rate, which is about 0.42 s at 48 kHz. A newly chosen output waits in
// `pendingOutput` until the running ramp has ended, so `toOutput` never jumps in the middle of a
// fade.
void VORK_ZylFilterChannel::fadeStep(VORK_LinearRamp& r, std::uint64_t n) noexcept
{
    if (! r.ramping)
    {
        if (r.target != r.current)
        {
            r.rampTarget = r.target;
            r.step = (r.target - r.current) * 5e-5f;
            r.ramping = true;
        }
    }
    if (r.ramping)
    {
        for (std::uint64_t i = 0; i < n; ++i)
        {
            r.current += r.step;
            // The sign of the step decides which side counts as past the goal. A zero step could
            // never pass it, so the test below ends such a ramp at once.
            const bool passed = r.step > 0.0f ? r.current > r.rampTarget : r.current < r.rampTarget;
            if (! passed && r.step != 0.0f)
                continue;
            // The target moved while the ramp was under way: a new ramp starts from the present
            // value instead of landing on the old goal.
            if (std::fabs(r.target - r.rampTarget) >= 1e-6f)
            {
                r.rampTarget = r.target;
                r.step = (r.target - r.current) * 5e-5f;
                fade = r.current;
                return;
            }
            r.current = r.target;
            r.active = r.ramping = false;
            break;
        }
        if (r.ramping)
        {
            fade = r.current;
            return;
        }
    }
    fade = r.current;
    // Reached only with no ramp running. The old destination becomes the source and the ramp is
    // set back to 0; its steps begin with the next call.
    if (pendingOutput != toOutput)
    {
        fromOutput = toOutput;
        toOutput = pendingOutput;
        r.current = 0.0f;
        r.target = 1.0f;
        r.active = true;
        fade = 0.0f;
    }
}

// Brings the derived factors up to date. The sample rate branch comes first because it raises the
// flags that make the later steps recompute everything for the new rate.
void VORK_ZylFilterChannel::update(VORK_ZylFilterSettings& s, std::uint64_t blockLength)
{
    if (s.sampleRate.changed)
    {
        s.sampleRate.takeOver();
        const float fs = s.sampleRate.current;
        for (auto* p : { &s.frequency, &s.resonance, &s.fatness, &s.gain, &s.depth, &s.mix })
            p->takeOver();
        vorkTakeOver(s.lfoRate, s.mode, s.controlSource);
        const float L = WahChannel<float>::oversampledRate(fs);
        // rebuilt only for a new pair of rates: the same rate again allocates nothing
        if (oversampler.phaseCount() == 0 || rates.baseCurrent != fs || rates.oversampledTarget != L)
        {
            rates.baseTarget = fs;
            rates.oversampledTarget = L;
            VORK_Oversampler<float>::prepare(oversampler, rates);
        }
        VORK_FirstOrderBlock<float> hp;
        hp.sampleRate = fs;
        hp.mode = std::uint8_t(1);
        hp.frequency = 10.0f;
        hp.outputGain = 1.0f;
        VORK_FirstOrderBlock<float>::init(highPass, hp);
        vorkRestartLfo(lfo, s.lfo, fs, 2, 0.25f);
        s.envelopeRate = fs;
        s.attackMs = 100.0f;
        s.releaseMs = 100.0f;
        envelope = 0.0f;
        // The follower's distance to the input shrinks to a tenth in 100 ms. At 44.1 kHz that is
        // 4410 samples, so the coefficient is 0.1^(1/4410), about 0.99948.
        attackCoef = std::pow(0.1f, 1.0f / (100.0f * 0.001f * fs));
        releaseCoef = attackCoef;
        // the oversampled rate the phases really give
        maxCoef = 40000.0f / (fs * static_cast<float>(std::max<std::size_t>(oversampler.phaseCount(), 1)));
        coef = coefStep = 0.0f;
        mode = std::min<std::uint8_t>(s.mode.current, 4);
        // With all three indices equal and the fade at 1, the chosen output plays at once, without
        // a crossfade.
        pendingOutput = toOutput = fromOutput = mode;
        s.modeFade = VORK_LinearRamp {};
        fade = 1.0f;
        control = s.controlSource.current == 0 ? &lfoControl : &envelopeControl;
        for (auto* p : { &s.frequency, &s.resonance, &s.fatness, &s.gain, &s.depth, &s.mix })
            p->changed = true;
        s.lfoRate.changed = true;
        // No real block length is 0, so the comparison below recomputes the smoothing coefficients
        // for the new rate.
        s.coefs.period = 0;
    }
    const float fs = s.sampleRate.current;
    if (s.coefs.period != blockLength)
        VORK_SmoothingCoefs<float>::compute(s.coefs, fs, blockLength, 0.125f);
    if (vorkStepGlide(s.coefs, s.frequency))
    {
        // Negative frequencies count as 0. For 1000 Hz at 48 kHz, e is about 0.01818 and
        // `baseCoef` about 0.01832.
        const float e = std::max(s.frequency.current, 0.0f) * 0.87271f / fs;
        baseCoef = (e * 0.426f + 1.0f) * e;
    }
    if (vorkStepGlide(s.coefs, s.resonance))
        resonanceFactor = s.resonance.current * 0.9f + 0.05f;
    if (vorkStepGlide(s.coefs, s.fatness))
    {
        const float f = s.fatness.current;
        // This is 8 times the cube of the knob: 0.5 gives 1, and 1 gives 8.
        fatnessFactor = f * f * (f * 8.0f);
    }
    if (vorkStepGlide(s.coefs, s.gain))
        outputGain = s.gain.current;
    if (s.mode.changed)
    {
        s.mode.takeOver();
        // the kernel has five outputs: larger modes take the last
        const auto m = std::min<std::uint8_t>(s.mode.current, 4);
        // Modes 5 and 6 both land on output 4, so moving between them needs no fade.
        if (m == mode)
            fromOutput = toOutput = m;
        mode = m;
        pendingOutput = m;
        s.modeFade.active = true;
    }
    if (s.controlSource.changed)
    {
        s.controlSource.takeOver();
        control = s.controlSource.current == 0 ? &lfoControl : &envelopeControl;
    }
    if (s.modeFade.active)
        fadeStep(s.modeFade, blockLength);
    if (s.lfoRate.changed)
    {
        s.lfoRate.takeOver();
        // The LFO ticks once per 32 samples but was set up with the full sample rate, so it gets
        // 32 times the rate to keep its period.
        const float t = s.lfoRate.current * 32.0f;
        if (s.lfo.rate.target != t || s.lfo.rate.current != t)
        {
            s.lfo.rate.target = s.lfo.rate.current = t;
            s.lfo.rate.changed = true;
        }
        familyLfo(lfo, s.lfo);
    }
    if (vorkStepGlide(s.coefs, s.depth))
        depthFactor = s.depth.current * 16.0f * s.depth.current;
    if (vorkStepGlide(s.coefs, s.mix))
    {
        wetGain = s.mix.current;
        dryGain = 1.0f - s.mix.current;
    }
}

// Clears the signal memory but keeps the coefficients and the chosen outputs. A countdown of 0
// makes the next sample run the control function first.
void VORK_ZylFilterChannel::reset() noexcept
{
    highPass.s = 0.0f;
    lfo.phase = 0.0f;
    envelope = 0.0f;
    std::fill(std::begin(outputs), std::end(outputs), 0.0f);
    controlCountdown = 0;
    previousInput = stage1 = 0.0f;
    oversampler.clear();
}

// One oversampled step: four one-pole stages in a row with saturated feedback from the last one.
// `outputs[0]`, `[1]` and `[2]` hold the signal after four, three and two stages, and `outputs[0]`
// still has the previous step's value when the feedback is formed.
float VORK_ZylFilterChannel::kernel(float u) noexcept
{
    const float g = coef;
    float a = outputs[0] - u * fatnessFactor;
    // Limits a to ±0.5: 0.1 becomes 0.2, and 1 becomes 0.5. The cubic below then bends it to at
    // most 1/3, with a slope of 0 at the limit, so the clipping has no corner.
    a = std::fabs(a + 0.25f) - std::fabs(a - 0.25f);
    a = a - a * a * (a * 1.3333334f);
    // Below 0.2 the feedback signal also shifts the coefficient. The correction shrinks to nothing
    // at g = 0.2, so the two cases meet without a jump.
    float b = g >= 0.2f ? g : g * (1.0f - (0.2f - g) * (a * 2.0f));
    b = b * ((1.0f - b) * 0.8f + 1.0f);
    const float m = (0.6f - g) * (0.6f - g);
    // The feedback weight falls as the cutoff rises: about 2.22 at g = 0 and 0.68 at g = 0.6,
    // before the resonance factor.
    const float v = u - ((m * 3.5f + 3.02f) * m + 0.68f) * resonanceFactor * a;
    const float s1Old = stage1;
    stage1 = denormalGuard(((v + previousInput) - stage1 - stage1) * b + stage1);
    previousInput = v;
    float pOld = s1Old, pNew = stage1;
    for (int k : { 2, 1, 0 })
    {
        // Each stage needs the old and the new output of the stage before it, so the old value is
        // saved before it is overwritten. The order 2, 1, 0 follows the signal.
        const float old = outputs[k];
        outputs[k] = denormalGuard(((pOld + pNew) - outputs[k] - outputs[k]) * b + outputs[k]);
        pOld = old;
        pNew = outputs[k];
    }
    // Differences of stages: for a constant input all stages settle on the same value, so this
    // output and the next go to 0.
    outputs[3] = outputs[1] - stage1;
    outputs[4] = (v - stage1 - stage1) + outputs[2];
    return (1.0f - fade) * outputs[fromOutput] + fade * outputs[toOutput];
}

float VORK_ZylFilterChannel::process(float x) noexcept
{
    // The step set here is added 32 times, this sample included, before the next control call.
    if (controlCountdown == 0)
    {
        controlCountdown = 32;
        control(*this);
    }
    --controlCountdown;
    coef += coefStep;
    const float r = std::fabs(x);
    envelope = denormalGuard((envelope - r) * (r > envelope ? attackCoef : releaseCoef) + r);
    // Only the wet path passes the kernel and the high-pass; the dry part is the untouched input.
    const float acc = oversampler.process(x, [this](float u) { return kernel(u); });
    const float h = highPass.process(acc);
    return (h * wetGain + x * dryGain) * outputGain;
}

void VORK_ZylFilterCore::start()
{
    // the declared default of fGain_dB (1) plays as what it means when it is sent: +1 dB
    settings.gain = VORK_SmoothedParam<float>(std::pow(10.0f, 0.05f));
    channel.update(settings, 1);
    // Raised by hand so that the second call takes the full rebuild branch even though the rate
    // has not moved.
    settings.sampleRate.changed = true;
    channel.update(settings, 1);
}

namespace
{
using zylFilterRow = VORK_KnobOf<VORK_ZylFilterCore>;
using Z = VORK_ZylFilterCore;
using S = VORK_SyncRows<Z, 0.1, 10.0>;   // the synced rate's range in Hz

// The rows both models have, with their own defaults.
constexpr zylFilterRow frequencyRow(double d, double highest = 20000.0)
{
    return { "fFrequency", [](Z& c, float v) { c.settings.frequency.set(v); }, "Frequency", d, 20.0, highest, "Hz" };
}
constexpr zylFilterRow resonanceRow(double d)
{
    return { "fResonance", [](Z& c, float v) { c.settings.resonance.set(v); }, "Resonance", d, 0.0, 1.0 };
}
constexpr zylFilterRow fatnessRow(double d)
{
    return { "fFatness", [](Z& c, float v) { c.settings.fatness.set(v); }, "Fatness", d, 0.0, 1.0 };
}
constexpr zylFilterRow depthRow(double d)
{
    return { "fLFODepth", [](Z& c, float v) { c.settings.depth.set(v); }, "Depth", d, 0.0, 1.0 };
}
// at most +40 dB, so that no setting overflows the output
constexpr zylFilterRow gainRow {
    "fGain_dB",
    [](Z& c, float v) { c.settings.gain.set(v >= -199.9f ? std::pow(10.0f, std::min(v, 40.0f) * 0.05f) : 0.0f); },
    "Gain",
    1.0,
    -200.0,
    12.0,
    "dB"
};
constexpr zylFilterRow mixRow { "fMix", [](Z& c, float v) { c.settings.mix.set(v); }, "Mix", 1.0, 0.0, 1.0, "%" };
// The range goes to 6 although there are five outputs; `update` plays 5 and 6 as output 4.
constexpr zylFilterRow modeRow { "iMode", [](Z& c, float v) { c.settings.mode.set(vorkModeByte(v)); }, "Response", 2, 0,
                                 6 };
}   // namespace

VORK_KnobTable<VORK_ZylFilterCore> VORK_ZylModFilter::parameterTable()
{
    static constexpr zylFilterRow rows[] = {
        frequencyRow(20000.0),
        resonanceRow(0.0),
        fatnessRow(0.0),
        gainRow,
        S::freeRate("fLFORate", "Rate", 1.0),
        depthRow(0.0),
        mixRow,
        modeRow,
        S::syncOn,
        S::syncIndex,
        S::tempo,
    };
    return rows;
}

// The envelope moves the filter: no rate and no sync. Its frequency stops at 5 kHz: from
// there a guitar's envelope holds the cut-off at its cap, and the travel above changes nothing.
VORK_KnobTable<VORK_ZylFilterCore> VORK_ZylAutoWah::parameterTable()
{
    static constexpr zylFilterRow rows[] = {
        frequencyRow(300.0, 5000.0), resonanceRow(0.85), fatnessRow(0.4), gainRow, depthRow(0.5), mixRow, modeRow,
    };
    return rows;
}

VORK_ZylModFilter::VORK_ZylModFilter()
{
    initialiseBase();
    // The table is stored before `start`, and the settings need no changes here because their
    // defaults already match its rows.
    declared = parameterTable();
    declareParameters(declared);
    listAsWhole("fTempo");
    start();
}

VORK_ZylAutoWah::VORK_ZylAutoWah()
{
    initialiseBase();
    declared = parameterTable();
    declareParameters(declared);
    // These start values repeat the defaults in the autowah's table; change both together, or the
    // knobs and the sound disagree at the start.
    settings.frequency = VORK_SmoothedParam<float>(300.0f);
    settings.resonance = VORK_SmoothedParam<float>(0.85f);
    settings.fatness = VORK_SmoothedParam<float>(0.4f);
    settings.depth = VORK_SmoothedParam<float>(0.5f);
    settings.lfoRate = 0.25f;
    // Any value but 0 selects `envelopeControl`.
    settings.controlSource = std::uint8_t(1);
    start();
}
