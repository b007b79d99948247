/*
 * Compresses mono or stereo sound with a soft-knee curve worked out in log2 units. Controls store
 * bounded targets, the update turns the flagged ones into a curve and detector coefficients, and
 * the sample loop glides toward that curve while an envelope follows the louder of two keys. Both
 * cores process through channels[0] alone, so left and right share one gain; the second core can
 * take its key from the right input. The first sample after a prepare adopts the new design
 * without a glide.
 */
#include "common/vork/dyn/VORK_DynCompressor.h"
#include <algorithm>
#include <cmath>

namespace
{
// log2(10) / 20: decibels to log2 units.
template <typename T>
constexpr T dbToLog2 = std::is_same_v<T, float> ? T(0.1660964f) : T(0.16609640474436813);
template <typename T>
constexpr T tiny = T(1e-14);
// the detector offset is the single-precision 1e-10 in both builds
template <typename T>
constexpr T detectorOffset = T(1.0e-10f);
template <typename T>
constexpr T ln10 = T(2.302585092994046);

template <typename T>
bool differs(T a, T b) noexcept
{
    return std::fabs(a - b) > vorkEpsilon<T>;
}

// Controls keep the law in its meaningful range: ratios below 1 would expand without
// bound, times of 0 or less give coefficients outside (0, 1], and the dB values are
// bounded so their factors stay finite.
constexpr double shortestTimeMs = 0.01;
constexpr double highestDb = 60.0, lowestDb = -200.0;
}   // namespace

// Flags the first control found off its target and returns; if several have moved, the others
// still differ and are found by later calls. A makeup glide with steps left also counts as work.
template <typename T>
bool VORK_DynCompressorSettings<T>::changed() noexcept
{
    if (sampleRate.changed)   // raised by prepare: a full take-over is due
        return true;
    VORK_WatchedValue<T>* order[] = { &sampleRate, &threshold, &attack, &release, &ratio, &knee };
    for (auto* v : order)
        if (differs(v->target, v->current))
        {
            v->changed = true;
            return true;
        }
    if (makeup.stepsLeft != 0 || differs(makeup.target, makeup.current))
    {
        makeup.changed = true;
        return true;
    }
    return false;
}

template <typename T>
VORK_KnobTable<VORK_CompressorCoreBase<T>> VORK_CompressorCoreBase<T>::parameterTable()
{
    using C = VORK_CompressorCoreBase<T>;
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fThreshold",
          [](C& c, T v) {
              c.settings.threshold.set(static_cast<T>(std::clamp(static_cast<double>(v), lowestDb, highestDb)));
          },
          "Threshold", -21.6, -60.0, 0.0, "dB" },
        { "fAttack",
          [](C& c, T v) {
              c.settings.attack.set(static_cast<T>(std::max(static_cast<double>(v), shortestTimeMs)) * T(0.001));
          },
          "Attack", 150.0, 0.1, 500.0, "ms" },
        { "fRelease",
          [](C& c, T v) {
              c.settings.release.set(static_cast<T>(std::max(static_cast<double>(v), shortestTimeMs)) * T(0.001));
          },
          "Release", 2002.5, 1.0, 3000.0, "ms" },
        { "fRatio", [](C& c, T v) { c.settings.ratio.set(static_cast<T>(std::max(static_cast<double>(v), 1.0))); },
          "Ratio", 4.0, 1.0, 20.0, ":1" },
        { "fKnee",
          [](C& c, T v) {
              c.settings.knee.set(static_cast<T>(std::clamp(static_cast<double>(v), 0.0, 2.0 * highestDb)));
          },
          "Knee", 15.0, 0.0, 30.0, "dB" },
        { "fGain",
          [](C& c, T v) {
              // Worked out in single precision for both sample types: 20 dB gives a factor of 10.
              const auto db = static_cast<float>(std::clamp(static_cast<double>(v), lowestDb, highestDb));
              c.settings.makeup.set(static_cast<T>(std::pow(10.0f, db * 0.05f)));
          },
          "Gain", 0.0, -20.0, 20.0, "dB" },
    };
    return rows;
}

template <typename T>
bool VORK_CompressorCoreBase<T>::setCompressorParameter(const juce::String& name, T value) noexcept
{
    // Infinities are turned away along with NaN, before a clamp could turn them into a limit
    // value.
    if (std::isfinite(value))
        return vorkSetDeclared(*this, parameterTable(), name, value);
    // a value that is not a number is taken by none of the six, and claimed by them
    for (const auto& row : parameterTable())
        if (name == row.name)
            return true;
    return false;
}

template <typename T>
void VORK_CompressorChannel<T>::update(VORK_DynCompressorSettings<T>& s, std::uint64_t period) noexcept
{
    if (s.sampleRate.changed)
    {
        s.sampleRate.takeOver();
        s.threshold.changed = s.attack.changed = s.release.changed = s.ratio.changed = s.knee.changed = true;
        // a prepared core starts from the stored values, not from a glide toward them
        s.makeup.takeOver();
        s.makeup.changed = true;
        // The share of the remaining distance that one glide step covers. At 44100 Hz it is about
        // 0.0013, leaving a tenth after 1764 steps; process takes a step every ninth sample, so
        // that is 0.36 s.
        e = T(1) - std::pow(T(0.1), T(25) / s.sampleRate.current);
        // process copies the finished design on its next call; a copy made here would be too
        // early, as the blocks below have yet to run.
        resetPending = true;
        // Makes the comparison below fail, so the smoothing is computed for the new rate even when
        // the period is the same as before.
        s.smoothing.period = 0;
    }
    const T fs = s.sampleRate.current;
    if (s.smoothing.period != period)
        VORK_SmoothingCoefs<T>::compute(s.smoothing, fs, period, T(0.125));
    bool design = false;
    if (s.threshold.changed)
    {
        s.threshold.takeOver();
        t2 = s.threshold.current * dbToLog2<T>;
        design = true;
    }
    if (s.attack.changed)
    {
        s.attack.takeOver();
        // Seconds times rate is the time in samples: 150 ms at 44100 Hz is 6615, giving 2.3026 /
        // 6617.3 = 0.000348, which leaves about a tenth of a step after 6615 samples.
        ca = ln10<T> / (ln10<T> + s.attack.current * fs);
        design = true;
    }
    if (s.release.changed)
    {
        s.release.takeOver();
        cr = ln10<T> / (ln10<T> + s.release.current * fs);
        design = true;
    }
    if (s.ratio.changed)
    {
        s.ratio.takeOver();
        R = s.ratio.current;
        design = true;
    }
    if (s.knee.changed)
    {
        s.knee.takeOver();
        k2 = s.knee.current * dbToLog2<T>;
        design = true;
    }
    if (vorkStepGlide(s.smoothing, s.makeup))
        M = s.makeup.current;
    // Makeup is multiplied in after the curve, so a change of it alone needs no new segments.
    if (! design)
        return;
    designSegments(t2, k2, T(1) / R, target, lo, hi, w);
    // Lets the next sample take a glide step at once instead of waiting out the count.
    glideCounter = 0;
}

// Builds the log2 gain as three pieces: zero below lo, a parabola across the knee and a line of
// slope d - 1 above hi. With a knee above 0 they meet in value and slope. For -21.6 dB, a 15 dB
// knee and ratio 4, the bounds are -29.1 and -14.1 dB, and the gain at the upper one is -5.625 dB.
template <typename T>
void VORK_CompressorChannel<T>::designSegments(T t2, T k2, T d, segment (&seg)[3], T& lo, T& hi, T& w) noexcept
{
    // A knee of 0 would divide by zero; with e2 at 0 the bounds coincide and the curve has a hard
    // corner.
    const T e2 = k2 != T(0) ? T(0.5) / k2 * (T(1) - d) : T(0);
    hi = t2 + k2 * T(0.5) + tiny<T>;
    lo = t2 - k2 * T(0.5) + tiny<T>;
    w = hi - lo + tiny<T>;
    seg[0] = { tiny<T>, tiny<T>, tiny<T> };
    // This is -e2 * (h + hi - lo)^2 multiplied out, since h counts from hi and is negative inside
    // the knee.
    seg[1] = { tiny<T> - e2, T(2) * e2 * (lo - hi) + tiny<T>, (T(2) * hi * lo - hi * hi - lo * lo) * e2 + tiny<T> };
    seg[2] = { tiny<T>, d - T(1) + tiny<T>, t2 * (T(1) - d) + (d - T(1)) * hi + tiny<T> };
}

template <typename T>
T VORK_CompressorChannel<T>::gainFor(T envelope) const noexcept
{
    // The factor is 1 / ln 2, which makes L a base-2 logarithm; the envelope has to be above 0.
    const T L = std::log(envelope) * T(1.442695);
    T h = L - gLo;
    const segment* seg = &glided[0];
    if (h >= T(0))
    {
        h -= gW;
        seg = h < T(0) ? &glided[1] : &glided[2];
    }
    // Back from log2 to a factor: with -21.6 dB, a 15 dB knee and ratio 4, an envelope of 1 gives
    // -16.2 dB, or 0.155.
    return std::exp(((seg->p0 * h + seg->p1) * h + seg->p2) * T(0.6931472));
}

template <typename T>
void VORK_CompressorChannel<T>::process(T& a, T& b, T k1, T k2Detector) noexcept
{
    if (resetPending)
    {
        m = M;
        gT = t2;
        gK = k2;
        gD = T(1) / R;
        gLo = lo;
        gW = w;
        for (int i = 0; i < 3; ++i)
            glided[i] = target[i];
        resetPending = false;
    }
    if (glideCounter > 0)
        --glideCounter;
    else
    {
        glideCounter = 8;
        auto toward = [this](T& v, T t) { v = v - (v - t) * e; };
        toward(m, M);
        // coefficients glided one by one leave the law discontinuous at the knee bounds
        // (a gain step, heard as a click, when the envelope crosses one)
        toward(gT, t2);
        toward(gK, k2);
        toward(gD, T(1) / R);
        T gHi;
        designSegments(gT, gK, gD, glided, gLo, gHi, gW);
    }
    // The offset keeps E above 0 in silence, where the logarithm in gainFor would otherwise run to
    // minus infinity.
    const T p = std::max(std::fabs(k1), std::fabs(k2Detector)) + detectorOffset<T>;
    // Attack moves toward p, but release decays toward 0 whatever p is, until p is level with the
    // envelope again.
    if (p - E >= T(0))
        E = E + (p - E) * ca;
    else
        E = E - E * cr;
    const T g = gainFor(E) * m;
    a *= g;
    b *= g;
}

// ---------------------------------------------------------------- cores

template <typename T>
void VORK_CompressorCoreBase<T>::construct()
{
    this->initialiseBase();
    this->declareParameters(parameterTable());
    vorkStartChannels(channels, settings.sampleRate, [this](auto& c, std::uint64_t n) { c.update(settings, n); });
}

template <typename T>
void VORK_CompressorCoreBase<T>::prepare(T newSampleRate)
{
    settings.sampleRate.set(newSampleRate);
    clearState();
    // designed for the new rate at once, so the samples before the first tick do not
    // run on the previous design
    channels[0].update(settings, 4);
    this->startAtRate(newSampleRate);
}

template <typename T>
void VORK_CompressorCoreBase<T>::clearState()
{
    for (auto& c : channels)
        c.clear();
}

template <typename T>
VORK_DynIIIComp<T>::VORK_DynIIIComp()
{
    this->construct();
}

template <typename T>
void VORK_DynIIIComp<T>::processMono(T& x)
{
    this->controlUpdate();
    T a = x, b = x;
    this->channels[0].process(a, b, x, x);
    x = (a + b) * T(0.5);
}

template <typename T>
void VORK_DynIIIComp<T>::processStereo(T& left, T& right)
{
    this->controlUpdate();
    this->channels[0].process(left, right, left, right);
}

template <typename T>
VORK_SideComp<T>::VORK_SideComp()
{
    this->construct();
    this->declareParameters(ownParameterTable());
    sideChain = true;
}

template <typename T>
void VORK_SideComp<T>::setParameter(const juce::String& name, T value)
{
    if (! this->setCompressorParameter(name, value))
        vorkSetDeclared(*this, ownParameterTable(), name, value);
}

template <typename T>
VORK_KnobTable<VORK_SideComp<T>> VORK_SideComp<T>::ownParameterTable()
{
    using C = VORK_SideComp<T>;
    // every value but 0 keys the compressor from the right input (one that is not a number: 0)
    static constexpr VORK_KnobOf<C> rows[] = {
        { "iSwitchIndex", [](C& c, T v) { c.sideChain = v < T(0) || v > T(0); }, "SideChain", 1, 0, 1 },
    };
    return rows;
}

template <typename T>
void VORK_SideComp<T>::processMono(T& x)
{
    this->controlUpdate();
    T a = x, b = x;
    this->channels[0].process(a, b, x, x);
    // Matches the stereo path for equal inputs averaged to mono: when keyed, the right side stays
    // dry and the left is compressed, so a gain of 0.5 returns 0.75 of x.
    x = sideChain ? (x + b) * T(0.5) : (a + b) * T(0.5);
}

// The right input serves as the key and passes through unchanged; just the left one is compressed.
template <typename T>
void VORK_SideComp<T>::processKeyed(T& left, T& right) noexcept
{
    T a = left, b = left;
    this->channels[0].process(a, b, right, right);
    left = b;
}

template <typename T>
void VORK_SideComp<T>::processStereo(T& left, T& right)
{
    this->controlUpdate();
    if (sideChain)
        processKeyed(left, right);
    else
        this->channels[0].process(left, right, left, right);
}

// The template bodies live in this source file, so another sample type would need its own
// instantiations here.
template struct VORK_DynCompressorSettings<float>;
template struct VORK_DynCompressorSettings<double>;
template struct VORK_CompressorChannel<float>;
template struct VORK_CompressorChannel<double>;
template class VORK_CompressorCoreBase<float>;
template class VORK_CompressorCoreBase<double>;
template class VORK_DynIIIComp<float>;
template class VORK_DynIIIComp<double>;
template class VORK_SideComp<float>;
template class VORK_SideComp<double>;
