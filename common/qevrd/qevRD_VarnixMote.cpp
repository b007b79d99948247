/*
 * Runs a mono bass amplifier one sample at a time and registers it as a circuit in both
 * precisions. Each sample passes the switch fade, the compressor, the voicing filters with an
 * optional clipper, the gain law, three tone filters and the master volume. The compressor listens
 * to the tone stage's output of the previous sample, so the sidechain field closes a feedback
 * loop. setParameter only sets targets; run moves the controls on control ticks and recomputes
 * gains and tone filters from them. prepare must come before processing, because it gives filters
 * and detectors their rate and settles the controls and the switch.
 */
#include "common/qevrd/qevRD_VarnixMote.h"
#include "common/circuits/circuitRegistry.h"
#include <algorithm>
#include <array>
#include <utility>
#include <cmath>

namespace qevRD
{
namespace
{
// The size 403 is repeated in the index sequence, the 402 clamps and the factor 201 in shape, so
// they must change together. Too few values in the include would compile and leave zeros at the
// end.
constexpr double curveSteps[403] = {
#include "common/qevrd/qevRD_VarnixMoteCurve.inc"
};

// The tone bands' cubics in the normalised position (n^3, n^2, n, 1), base frequencies and spans.
constexpr double bandCubic[3][4] = { { 43.135772351, -64.643023618, 45.339924546, -11.918532009 },
                                     { 39.541124655, -59.256104983, 41.561597501, -10.925321008 },
                                     { 49.606138204, -74.339477161, 52.140913228, -13.706311810 } };
constexpr double bandBase[3] = { 88.0, 400.0, 4000.0 };
// A setting from -span to +span maps to a position n from 0 to 1. The limits in setParameter
// repeat these numbers, which keeps n in that range.
constexpr double bandSpan[3] = { 12.0, 11.0, 13.8 };

template <typename T>
T fromDb(T dB) noexcept
{
    return std::pow(T(10), dB / T(20));
}

// Expands the index pack into an array built at compile time, so the audio path reads a ready
// table in its own precision.
template <typename T, std::size_t... I>
constexpr std::array<T, 403> scaledCurve(std::index_sequence<I...>)
{
    return { { static_cast<T>(curveSteps[I] / 32768.0)... } };
}

template <typename T>
constexpr std::array<T, 403> varnixCurve = scaledCurve<T>(std::make_index_sequence<403>());
}   // namespace

template <typename T>
T VarnixMote<T>::tableEntry(int i) noexcept
{
    // Out-of-range indices take the end entries: -5 reads entry 0 and 500 reads entry 402.
    return varnixCurve<T>[static_cast<std::size_t>(std::min(std::max(i, 0), 402))];
}

// ---------------------------------------------------------------- detector
template <typename T>
T VarnixMoteDetector<T>::gainFor(T attack, T release)
{
    // Only the ratio of the times matters: equal times give about 1.414, while 7 and 60 ms give
    // about 1.12. Both times must be above zero.
    const T c = std::pow(release / attack, T(0.639637947));
    return (c + T(0.69803983)) / (T(1.00056863) * c + T(0.200404063));
}

template <typename T>
typename VarnixMoteDetector<T>::timeSet VarnixMoteDetector<T>::timesFor(T attack, T release) const
{
    // One-pole coefficients whose time constant is the given time divided by 2.2. At 44100 Hz, 7
    // ms gives about 0.0071 per sample.
    return { T(1) - std::exp(T(-2200) / (attack * sampleRate)), T(1) - std::exp(T(-2200) / (release * sampleRate)),
             gainFor(attack, release) };
}

template <typename T>
void VarnixMoteDetector<T>::prepare(T rate)
{
    sampleRate = rate;
    reciprocalRate = T(1) / rate;
    envelope = smoothed = lastOutput = T(0);
    smoothing = T(0.9);
    setA = timesFor(T(7), T(60));
    setB = timesFor(T(40), T(100));
    gainFactor = setB.gain;
    // No real time equals -1, so the next setTimes loads both coefficients. That call has to
    // follow, as nothing here sets attackCoef or releaseCoef.
    lastAttackMs = lastReleaseMs = T(-1);
}

// Coefficients are stored only when their time differs from the last call. The compressor
// overwrites them while running, so repeating the same times does not restore them; prepare has to
// come first.
template <typename T>
void VarnixMoteDetector<T>::setTimes(T attack, T release)
{
    attackMs = attack;
    releaseMs = release;
    const auto s = timesFor(attack, release);
    if (attack != lastAttackMs)
        attackCoef = s.attackCoef;
    if (release != lastReleaseMs)
        releaseCoef = s.releaseCoef;
    lastAttackMs = attack;
    lastReleaseMs = release;
    gainFactor = s.gain;
}

template <typename T>
T VarnixMoteDetector<T>::process(T x) noexcept
{
    const T s = x * x;
    // The attack coefficient applies while the squared input is above the envelope, the release
    // coefficient otherwise.
    const T k = s > envelope ? attackCoef : releaseCoef;
    T e = denormalGuard(k * s + envelope - k * envelope);
    if (clampToOne)
        e = std::min(e, T(1));
    e = std::max(e, T(0));
    envelope = e;
    // the smoothed root decays geometrically after silence: flushed like the envelope
    smoothed = denormalGuard(T(0.1) * std::sqrt(e) + smoothing * smoothed);
    T r = smoothed;
    if (applyGain)
    {
        // The correction goes to a copy, so the smoothed state stays unscaled and the factor does
        // not build up from sample to sample.
        r = smoothed * gainFactor;
        if (clampToOne)
            r = std::min(r, T(1));
    }
    lastOutput = r;
    // An exact zero reads as -96 dB, because the logarithm would give minus infinity.
    if (outputInDb)
        return r > T(0) ? T(20) * std::log10(r) : T(-96);
    return r;
}

// ---------------------------------------------------------------- compressor
template <typename T>
T VarnixMoteCompressor<T>::computeGain(T d) const noexcept
{
    // With threshold -7, knee 20 and ratio 3, levels below -17 dB pass unchanged and the knee
    // reaches to +3 dB. At -7 dB the result is about -8.67. At +3 dB the knee and the straight
    // line both give about -3.67, so the curve has no step.
    const T Tq = threshold_dB, W = knee_dB, R = ratio;
    if (T(2) * (d - Tq) < -W)
        return d;
    if (T(2) * std::fabs(d - Tq) <= W)
    {
        const T u = d - Tq + W / T(2);
        return d + (T(1) / R - T(1)) * u * u / (T(2) * W);
    }
    return Tq + (d - Tq) / R;
}

template <typename T>
T VarnixMoteCompressor<T>::process(T x) noexcept
{
    const T d = level.process(sidechain);
    gainReduction_dB = computeGain(d) - d;
    gain = fromDb(gainReduction_dB);
    // The second detector follows the amount of reduction, 0 for none and near 1 for heavy, and
    // its result picks the times of the first.
    const T e = reduction.process(T(1) - gain);
    // With the threshold at 0.4 the window runs from 0.25 to 0.55. Below it set A (7 and 60 ms)
    // applies, above it set B (40 and 100 ms); at 0.4, t is 0.5 and each value lies halfway. The
    // level detector has already run, so the choice takes effect on the next sample.
    const T lo = std::min(std::max(adaptiveThreshold - T(0.15), T(0)), T(1));
    const T hi = std::min(std::max(adaptiveThreshold + T(0.15), T(0)), T(1));
    const auto& A = level.setA;
    const auto& B = level.setB;
    if (e < lo)
    {
        level.attackCoef = A.attackCoef;
        level.releaseCoef = A.releaseCoef;
        level.gainFactor = A.gain;
    }
    else if (e > hi)
    {
        level.attackCoef = B.attackCoef;
        level.releaseCoef = B.releaseCoef;
        level.gainFactor = B.gain;
    }
    else
    {
        const T t = (e - lo) / (hi - lo);
        level.attackCoef = A.attackCoef + t * (B.attackCoef - A.attackCoef);
        level.releaseCoef = A.releaseCoef + t * (B.releaseCoef - A.releaseCoef);
        level.gainFactor = A.gain + t * (B.gain - A.gain);
    }
    return x * gain * makeupGain;
}

// ---------------------------------------------------------------- amplifier
template <typename T>
T VarnixMote<T>::shape(T v) noexcept
{
    const auto& curve = varnixCurve<T>;
    v = std::min(std::max(v, T(-1)), T(1));
    // NaN passes through the min and max above, and converting it to an integer index would be
    // undefined, so it becomes 0 here.
    if (! (v == v))
        v = T(0);
    // Maps -1, 0 and 1 to 0, 201 and 402. An input of 0.25 gives 251.25: entry 251 plus a quarter
    // of the step to entry 252.
    const T p = (v + T(1)) * T(201);
    const int i = static_cast<int>(p);
    // The last entry has no right neighbour to interpolate with.
    if (i >= 402)
        return curve[402];
    return curve[static_cast<std::size_t>(i)]
           + (curve[static_cast<std::size_t>(i) + 1] - curve[static_cast<std::size_t>(i)]) * (p - T(i));
}

template <typename T>
T VarnixMote<T>::gainLaw(T a) noexcept
{
    // Three exponential pieces that meet at their joints: 0 gives 0.001, 0.5 gives 0.1, 0.9 gives
    // about 0.316 and 1 gives about 0.631. Changing one piece alone would make the level jump at a
    // joint.
    if (a <= T(0.5))
        return std::pow(T(10), T(4) * a - T(3));
    if (a <= T(0.9))
        return std::pow(T(10), T(1.25) * (a - T(0.5)) - T(1));
    return std::pow(T(10), T(3) * (a - T(0.9)) - T(0.5));
}

template <typename T>
T VarnixMote<T>::bandGainDb(int band, T n) noexcept
{
    // For the bass band, positions 0, 0.5 and 1 give about -11.92, -0.02 and +11.91 dB, so the
    // centre is almost but not exactly flat.
    const auto& c = bandCubic[band];
    return static_cast<T>(c[0]) * n * n * n + static_cast<T>(c[1]) * n * n + static_cast<T>(c[2]) * n
           + static_cast<T>(c[3]);
}

template <typename T>
VarnixMote<T>::VarnixMote()
{
    inputHighpass.set(2, T(43.75), T(0.707), T(0));
    shaperHighpass.set(2, T(5), T(0.707), T(0));
    peak1.set(17, T(187.7), T(0.46), T(5.04));
    peak2.set(17, T(420.2), T(1.0), T(-8.04));
    peak3.set(17, T(7570), T(0.53), T(4.68));
    outputLowpass.set(0, T(20480), T(0.707), T(0));
    // Placeholder values: controlUpdate, called from prepare, replaces frequency and gain.
    for (auto* f : { &bassFilter, &midFilter, &trebleFilter })
        f->set(17, T(100), T(0.36), T(0));
    this->addParameter("fInputGain", 0.5);
    this->addParameter("fVolume", 0.0);
    this->addParameter("fBassEQ", 0.0);
    this->addParameter("fMidEQ", 0.0);
    this->addParameter("fTrebleEQ", 0.0);
    this->addParameter("iDistOn", 0);
}

template <typename T>
void VarnixMote<T>::controlUpdate()
{
    if (volume != lastVolume)
    {
        lastVolume = volume;
        volumeGain = fromDb(volume);
    }
    gainFactor = gainLaw(inputGain);
    const T settings[3] = { bass, mid, treble };
    AudioFilter<T>* filters[3] = { &bassFilter, &midFilter, &trebleFilter };
    for (int b = 0; b < 3; ++b)
    {
        // A bass setting of 6 gives n = 18/24 = 0.75, a centre of 88 * 1.075 = 94.6 Hz and about
        // +3.9 dB, so the setting is a knob position and not the gain itself.
        const T n = (settings[b] + static_cast<T>(bandSpan[b])) / static_cast<T>(2 * bandSpan[b]);
        filters[b]->set(17, bandFrequencyFactor(n) * static_cast<T>(bandBase[b]), T(0.36), bandGainDb(b, n));
        filters[b]->redesign();
    }
    // Written on every update, so a value assigned to these fields elsewhere lasts only until the
    // next one.
    compressor.adaptiveThreshold = T(0.4);
    compressor.sidechainBoost_dB = T(20);
    compressor.ratio = T(3);
    compressor.sidechainGain = T(10);
    compressor.makeupGain = T(1);
}

template <typename T>
void VarnixMote<T>::takeControls() noexcept
{
    inputGain = control.inputGain.current;
    volume = control.volume.current;
    bass = control.bass.current;
    mid = control.mid.current;
    treble = control.treble.current;
    distTarget = control.distOn.current;
}

template <typename T>
void VarnixMote<T>::resetFilters()
{
    for (auto* f : { &inputHighpass, &shaperHighpass, &peak1, &peak2, &peak3, &outputLowpass, &bassFilter, &midFilter,
                     &trebleFilter })
        f->reset();
}

template <typename T>
void VarnixMote<T>::endFade() noexcept
{
    // Adopts the switch position at once, without a fade. It reads distTarget, so takeControls has
    // to run before it.
    fadeGain = T(1);
    fading = false;
    fadeStep = T(0);
    appliedDist = distTarget;
    shaperEngaged = distTarget != 0;
}

template <typename T>
void VarnixMote<T>::prepare(T rate)
{
    for (auto* f : { &inputHighpass, &shaperHighpass, &peak1, &peak2, &peak3, &outputLowpass, &bassFilter, &midFilter,
                     &trebleFilter })
    {
        f->prepare(rate);
        f->redesign();
    }
    preGain = std::pow(T(10), T(10.8) / T(20));
    postGain = T(1);
    compressor.sidechain = T(0);
    auto& c = compressor;
    // Detectors are prepared before setTimes, which needs their rate and the cleared last times.
    c.level.prepare(rate);
    c.reduction.prepare(rate);
    c.level.outputInDb = true;
    c.level.clampToOne = false;
    c.level.applyGain = true;
    c.level.setTimes(T(7), T(60));
    c.reduction.outputInDb = false;
    c.reduction.clampToOne = true;
    c.reduction.applyGain = true;
    c.reduction.setTimes(T(100), T(200));
    c.gain = T(1);
    c.gainReduction_dB = T(0);
    for (auto* s : { &control.inputGain, &control.volume, &control.bass, &control.mid, &control.treble })
    {
        s->prepare(rate);
        // a preparation takes every control where it is: a prepared instance plays as a new one
        s->current = s->lastTarget = s->target;
        s->stepsLeft = 0;
    }
    // The order matters: the settled controls are copied first, then gains and tone filters are
    // computed from them, then the switch position is adopted.
    takeControls();
    lastVolume = T(-120);
    controlUpdate();
    endFade();
    control.changed = true;
    this->sampleRate = rate;
    this->controlCounter = 4;
}

// A preparation allocates nothing: a reset (an export's start, on the processing thread)
// is one at the prepared rate, so that detectors, glides and the fade start as on a new core.
template <typename T>
void VarnixMote<T>::reset()
{
    prepare(this->sampleRate);
}

template <typename T>
T VarnixMote<T>::run(T input) noexcept
{
    // the controls glide and the tone filters are redesigned at the control rate of the other models
    if (this->controlTick() && control.changed)
    {
        control.changed = false;
        bool active = false;
        // step stands on the left of the "or" so that it runs for each control; the other way
        // round, the first moving control would stop the rest from stepping.
        for (auto* s : { &control.inputGain, &control.volume, &control.bass, &control.mid, &control.treble })
            active = s->step() || active;
        active = control.distOn.step() || active;
        if (active)
        {
            takeControls();
            control.changed = true;
            controlUpdate();
        }
    }
    // A switch change fades down over about 100 samples and back up over about as many, at any
    // sample rate. The target is read again at the bottom, so the latest position wins; a change
    // during the rise waits for a new fade.
    if (appliedDist != distTarget && ! fading)
    {
        fading = true;
        fadeStep = T(-0.01);
    }
    if (fading)
    {
        fadeGain += fadeStep;
        if (fadeStep < T(0) && ! (fadeGain > T(0)))
        {
            // The clipper is switched and the filter states are cleared while the gain is zero,
            // which hides the jump.
            fadeStep = T(0.01);
            compressor.level.smoothed = compressor.reduction.smoothed = T(0);
            compressor.sidechain = T(0);
            resetFilters();
            fadeGain = T(0);
            appliedDist = distTarget;
            shaperEngaged = distTarget != 0;
        }
        else if (fadeStep > T(0) && fadeGain >= T(1))
        {
            fadeGain = T(1);
            fading = false;
        }
    }
    const T x = fadeGain * input;
    const T c = compressor.process(x);
    T y = inputHighpass.processSample(c);
    // With the clipper off, shaperHighpass does not run and keeps its old state, which the reset
    // in the fade clears before it is used again.
    if (shaperEngaged)
        y = shaperHighpass.processSample(shape(y * preGain) * postGain);
    y = outputLowpass.processSample(peak3.processSample(peak2.processSample(peak1.processSample(y))));
    const T h = y * gainFactor;
    T r = trebleFilter.processSample(midFilter.processSample(bassFilter.processSample(h)));
    // Taken before the distortion trim and the volume, so neither changes the compression, while
    // the gain and tone settings do.
    compressor.sidechain = (r + h) * compressor.sidechainGain;
    // Tests the applied position, not the target, so this drop of about 24 dB arrives together
    // with the clipper at the silent point.
    if (appliedDist != 0)
        r *= T(0.063);
    return r * volumeGain * fadeGain;
}

template <typename T>
void VarnixMote<T>::processMono(T& x)
{
    x = run(x);
}

template <typename T>
void VarnixMote<T>::processStereo(T& l, T& r)
{
    // Both channels share one set of filter and detector states, so run is called once per frame
    // on their average: 1 and 0 go in as 0.5, and both outputs are equal.
    l = r = run((l + r) * T(0.5));
}

template <typename T>
void VarnixMote<T>::setParameter(const juce::String& name, T value)
{
    auto& c = control;
    // NaN and infinities are refused; the rest is held to the spans the laws are made for
    const std::tuple<const char*, SmoothedParam<T>*, T, T> continuous[] = {
        { "fInputGain", &c.inputGain, T(0), T(1) },    { "fVolume", &c.volume, T(-120), T(24) },
        { "fTrebleEQ", &c.treble, T(-13.8), T(13.8) }, { "fMidEQ", &c.mid, T(-11), T(11) },
        { "fBassEQ", &c.bass, T(-12), T(12) },
    };
    bool known = false;
    for (const auto& [n, p, lo, hi] : continuous)
        if (name == n)
        {
            known = true;
            if (heldIn(value, lo, hi))
                p->setTarget(value);
        }
    if (name == "iDistOn")
    {
        known = true;
        // The comparison fails for NaN and infinities and keeps the cast within the integer range.
        // The cast drops the fraction, so 0.7 means off, and any nonzero result means on.
        if (std::fabs(value) < T(1.0e9))
            c.distOn.setTarget(static_cast<int>(value));
    }
    if (known)
        c.changed = true;
}

// The member templates are defined in this source file, so other units can link only the
// precisions instantiated here.
template struct VarnixMoteDetector<float>;
template struct VarnixMoteDetector<double>;
template struct VarnixMoteCompressor<float>;
template struct VarnixMoteCompressor<double>;
template class VarnixMote<float>;
template class VarnixMote<double>;
}   // namespace qevRD

template class varnix_mote_circuit<float>;
template class varnix_mote_circuit<double>;

void registerVarnixMoteCircuit(circuitRegistry& registry)
{
    circuitRegistration r;
    r.typeName = "varnix_mote_circuit";
    r.searchText = "varnix_mote_circuit VarnixMote";
    r.description = "Varnix Mote Model";
    r.categories.add("DranskAmpModels");
    r.version = "231128";
    // One factory per precision, both listed under the same type name.
    r.createFloat = &createCircuitOf<varnix_mote_circuit<float>>;
    r.createDouble = &createCircuitOf<varnix_mote_circuit<double>>;
    registry.add(r);
}
