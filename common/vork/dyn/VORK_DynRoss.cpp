/*
 * Compresses a signal by feeding its own compressed output back to the detector. Each sample
 * passes a highpass and the oversampled shaping stage, is scaled by the gain left from the
 * previous sample, and is then lowpassed; that result drives both the output and the next gain.
 * Knobs store targets, a control tick finds pending ones, and updateChannel turns them into
 * channel coefficients. A rate change goes through rebuild first, because filters, tables and
 * envelope times all have to be redone before the rest of the update reads them.
 */
#include "common/vork/dyn/VORK_DynRoss.h"
#include "common/vork/mod/VORK_ModWah.h"
#include "common/vork/drive/VORK_DriveShared.h"
#include <algorithm>
#include <cmath>

namespace
{
// Fills the second field of those curve points that carry their value in the third, the dB one.
const double nan = std::numeric_limits<double>::quiet_NaN();

// The sustain knob's four curves over S = 0..1 (drive and threshold in dB).
const VORK_CurveDefinition attackCurve { "RossComp",
                                         "attackMs",
                                         { { 0, 400 }, { 0.2, 300 }, { 0.5, 200 }, { 0.8, 200 }, { 1, 140 } } };
const VORK_CurveDefinition releaseCurve { "RossComp",
                                          "releaseMs",
                                          { { 0, 2600 }, { 0.2, 2200 }, { 0.5, 800 }, { 0.8, 600 }, { 1, 500 } } };
const VORK_CurveDefinition driveCurve { "RossComp",
                                        "drive",
                                        { { 0, nan, -2 },
                                          { 0.2, nan, 2 },
                                          { 0.4, nan, 12 },
                                          { 0.5, nan, 16 },
                                          { 0.6, nan, 18 },
                                          { 0.8, nan, 23 },
                                          { 1, nan, 23 } } };
const VORK_CurveDefinition thresholdCurve { "RossComp",
                                            "threshold",
                                            { { 0, nan, -22 },
                                              { 0.2, nan, -22 },
                                              { 0.4, nan, -22 },
                                              { 0.5, nan, -23 },
                                              { 0.6, nan, -23 },
                                              { 0.8, nan, -24 },
                                              { 1, nan, -25 } } };

// One set per sample type, shared by all instances. The constructor requests it early, so the
// first control tick does not have to build it.
template <typename T>
struct rossCurves
{
    VORK_BreakpointCurve<T> attack = vorkMakeCurve<T>(attackCurve);
    VORK_BreakpointCurve<T> release = vorkMakeCurve<T>(releaseCurve);
    VORK_BreakpointCurve<T> drive = vorkMakeCurve<T>(driveCurve);
    VORK_BreakpointCurve<T> threshold = vorkMakeCurve<T>(thresholdCurve);
};

// The gain is 2 to the power of minus 250 times the envelope, so each 0.004 of envelope halves it,
// about 6 dB.
constexpr double detectorGain = 8, lawFactor = 250;

// 0.1^(1 / samples): the envelope closes 90 % of a step in the given time.
template <typename T>
T envelopeCoefficient(T ms, T fs) noexcept
{
    // For 200 ms at 44100 Hz this is 0.1^(1 / 8820), about 0.99974. The time must be above 0,
    // which holds for the points of both time curves.
    return std::pow(T(0.1), T(1) / (ms * T(0.001) * fs));
}
}   // namespace

template <typename T>
void VORK_Ross_CompChannel<T>::clear() noexcept
{
    for (auto* s : { &inputHighPass, &stageHighPass, &stageShelf, &outputHighPass })
        s->s = T(0);
    oversampler.clear();
    // With gainControl at 0 the gain cell starts at exp2(0) = 1, fully open.
    lowpass = envelope = gainControl = T(0);
}

template <typename T>
T VORK_Ross_CompChannel<T>::processOversampled(T u) noexcept
{
    // less the rounding left at 0 by the offset removal, so that silence stays exactly silent
    const T t = stageShelf.process(stageHighPass.process(lookupInterpolated(u, shaperA) - restA));
    // At rest the table input is 0, so the lookup equals restB exactly and the difference is 0.
    return lookupInterpolated(t, shaperB) - restB;
}

template <typename T>
VORK_Ross_Comp<T>::VORK_Ross_Comp()
{
    this->initialiseBase();
    this->declareParameters(parameterTable());
    vorkCurvesOnce<rossCurves<T>>();
    settings.sampleRate.set(T(44100));
    settings.sustain.set(T(0.6));
    settings.level.set(T(0.7));
    vorkStartChannels(channels, settings.sampleRate, [this](auto& c, std::uint64_t n) { updateChannel(c, n); });
}

template <typename T>
void VORK_Ross_Comp<T>::prepare(T newSampleRate)
{
    settings.sampleRate.set(newSampleRate);
    // The qualified call matters: this class's own reset calls prepare, so an unqualified call
    // would recurse without end.
    VORK_MonoCore<VORK_Ross_Comp<T>, T>::reset();
    // rebuilt here, where the oversampler may allocate; the next tick finds the rate in place
    settings.sampleRate.changed = true;
    updateChannel(channels[0], 4);
    this->startAtRate(newSampleRate);
}

template <typename T>
void VORK_Ross_Comp<T>::controlUpdate() noexcept
{
    if (! this->controlTick())
        return;
    auto& s = settings;
    // The chain stops at the first pending entry, so the flags after it are not refreshed on that
    // tick. A glide with steps left counts as pending, which keeps updates coming until it has
    // finished.
    const bool work = (s.sampleRate.changed = vorkDiffers(s.sampleRate.target, s.sampleRate.current))
                      || (s.sustain.changed = vorkDiffers(s.sustain.target, s.sustain.current))
                      || (s.glidedSustain.changed = s.glidedSustain.stepsLeft != 0
                                                    || vorkDiffers(s.glidedSustain.target, s.glidedSustain.current))
                      || (s.level.changed = s.level.stepsLeft != 0 || vorkDiffers(s.level.target, s.level.current));
    if (work)
        updateChannel(channels[0], 4);
}

template <typename T>
void VORK_Ross_Comp<T>::rebuild(VORK_Ross_CompChannel<T>& c)
{
    auto& s = settings;
    s.sampleRate.takeOver();
    const T fs = s.sampleRate.current;
    s.sustain.takeOver();
    // Both ends of the glide jump to the knob value, so a rebuild is not followed by a ramp from
    // an old setting.
    if (s.glidedSustain.current != s.sustain.current || s.glidedSustain.target != s.sustain.current)
    {
        s.glidedSustain.target = s.glidedSustain.current = s.sustain.current;
        s.glidedSustain.changed = true;
    }
    s.level.takeOver();
    c.levelFactor = s.level.current;
    // twice the rate, halved to at most 192000 (48 kHz family) or 176400; an odd rate
    // without a coefficient set runs the stage at the base rate
    VORK_OversamplerRates<T> rates;
    rates.baseTarget = fs;
    rates.oversampledTarget = WahChannel<T>::oversampledRate(fs);
    VORK_Oversampler<T>::prepare(c.oversampler, rates);
    c.oversampledRate = rates.oversampledCurrent;
    // Read back only after the oversampler has been prepared, since the rate granted may differ
    // from the one asked for. The two stage filters run inside the oversampler and need this rate;
    // the others use fs.
    const T fo = c.oversampledRate;
    VORK_FirstOrderBlock<T> scratch;
    vorkFirstOrder(c.inputHighPass, scratch, fs, 1, T(40), T(1), T(1));
    vorkFirstOrder(c.stageShelf, scratch, fo, 2, T(9000), static_cast<T>(0.12589254117941673), T(1));
    // At 44100 Hz this is about 0.837, so each sample keeps 83.7 % of the old state and takes 16.3
    // % of the new input.
    c.lowpassB = std::exp(T(-2) * juce::MathConstants<T>::pi * T(1250) / fs);
    c.lowpass = T(0);
    vorkFirstOrder(c.stageHighPass, scratch, fo, 1, T(50), T(1), T(1));
    vorkFirstOrder(c.outputHighPass, scratch, fs, 1, T(50), T(1), T(1));
    c.envelope = T(0);
    vorkBuildShaper(c.shaperA, fs, 8, T(-0.75), T(1) / T(0.9), T(0.9));
    vorkBuildShaper(c.shaperB, fs, 2, T(0.02), static_cast<T>(-25.118864315095795) / T(0.32), T(0.32));
    // Must follow the table builds, and uses the same lookup as the audio path so that the
    // subtraction there cancels exactly.
    c.restA = lookupInterpolated(T(0), c.shaperA);
    c.restB = lookupInterpolated(T(0), c.shaperB);
    // No curve point is 0 ms, so the comparison in updateChannel sees a difference even when the
    // knob has not moved.
    s.attackMs = s.releaseMs = T(0);   // the envelope coefficients are recomputed below
    s.smoothing.period = 0;
    s.sustain.changed = true;
}

template <typename T>
void VORK_Ross_Comp<T>::updateChannel(VORK_Ross_CompChannel<T>& c, std::uint64_t period) noexcept
{
    auto& s = settings;
    const auto& curves = vorkCurvesOnce<rossCurves<T>>();
    if (s.sampleRate.changed)
        rebuild(c);
    // Read after the rebuild, which is what moves the new rate into current.
    const T fs = s.sampleRate.current;
    vorkGlideCoefficients(s.smoothing, fs, period, T(0.125));
    if (s.sustain.changed)
    {
        s.sustain.takeOver();
        s.glidedSustain.set(s.sustain.current);
        const T a = VORK_BreakpointCurve<T>::lookup(s.sustain.current, curves.attack);
        const T r = VORK_BreakpointCurve<T>::lookup(s.sustain.current, curves.release);
        // Attack and release switch at once, while drive and threshold follow the glide. The test
        // saves two pow calls when neither time has changed.
        if (a != s.attackMs || r != s.releaseMs)
        {
            s.attackMs = a;
            s.releaseMs = r;
            c.attack = envelopeCoefficient(a, fs);
            c.release = envelopeCoefficient(r, fs);
        }
    }
    if (vorkStepGlide(s.smoothing, s.glidedSustain))
    {
        c.drive = VORK_BreakpointCurve<T>::lookup(s.glidedSustain.current, curves.drive);
        c.threshold = VORK_BreakpointCurve<T>::lookup(s.glidedSustain.current, curves.threshold);
        c.offset = c.threshold * T(0.5);
    }
    if (vorkStepGlide(s.smoothing, s.level))
        c.levelFactor = s.level.current;
}

template <typename T>
T VORK_Ross_Comp<T>::processChannel(T x) noexcept
{
    auto& c = channels[0];
    const T y1 = c.inputHighPass.process(x);
    const T d = c.oversampler.process(y1, [&c](T u) { return c.processOversampled(u); });
    // Using the previous sample's control value is what makes the feedback loop computable.
    const T r = std::exp2(-c.gainControl);
    c.lowpass = denormalGuard((T(1) - c.lowpassB) * (r * d * c.drive) + c.lowpassB * c.lowpass);
    const T s = c.lowpass;
    // The offset of half the threshold makes detection lopsided: with a threshold of 0.07,
    // positive peaks count above 0.035 and negative ones only below -0.105.
    T g = (std::fabs(s + c.offset) - c.threshold) * T(detectorGain);
    // The square and the straight line meet at 0.5 with the same value, 0.25, and the same slope,
    // 1, so the knee has no corner. A g of 0.52 becomes 0.27.
    g = g > T(0.5) ? g - T(0.25) : (g >= T(0) ? g * g : T(0));
    // The distance to g shrinks by the chosen factor: attack while g is above the envelope,
    // release otherwise.
    c.envelope = denormalGuard((c.envelope - g) * (g > c.envelope ? c.attack : c.release) + g);
    c.gainControl = c.envelope * T(lawFactor);
    // The level factor comes after the detector's tap, so it changes loudness without changing the
    // compression.
    return c.outputHighPass.process(s) * c.levelFactor;
}

template <typename T>
VORK_KnobTable<VORK_Ross_Comp<T>> VORK_Ross_Comp<T>::parameterTable()
{
    using C = VORK_Ross_Comp<T>;
    // The setters only store targets; the coefficients follow at a later control tick or at a
    // prepare.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fSustain", [](C& c, T v) { c.settings.sustain.set(v); }, "Sustain", 0.6, 0.0, 1.0 },
        // a plain factor; bounded to +40 dB so the output stays finite
        { "fLevel", [](C& c, T v) { c.settings.level.set(std::clamp(v, T(-100), T(100))); }, "Level", 0.7, 0.0, 2.0 },
    };
    return rows;
}

// The header declares the class instantiations extern, so these definitions are the ones other
// translation units link to.
template struct VORK_Ross_CompChannel<float>;
template struct VORK_Ross_CompChannel<double>;
template class VORK_Ross_Comp<float>;
template class VORK_Ross_Comp<double>;
