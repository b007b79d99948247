/*
 * Filters a mono sample with a pedal-steered state-variable filter, bends it through a static
 * shaper and scales it. Pedal, level and voicing are targets in the controls; anyChanged() tells
 * whether a control step has work, and update() turns the targets into filter coefficients, gain
 * and shaper table. processSample() then uses only those results and the channel's own filter and
 * oversampler state. The design curves are built once per precision and shared by the cores. An
 * update with the sample rate marked has to come first, because it prepares the oversampler and
 * the shaper.
 */
#include "common/vork/mod/VORK_ModWah.h"
#include <algorithm>
#include <cmath>

namespace
{
// The input range the 1024 shaper samples span, first to last, a step of about 0.00181. It is
// symmetric, so zero falls halfway between samples 511 and 512.
constexpr double shaperXMin = -0.92497535, shaperXMax = 0.92497535;

// The telling samples of the two shaper curves; the samples between follow them
// linearly, which keeps both monotonic with their flat stretches.
struct shaperPoint
{
    // Indexes have to rise strictly from 0 to 1023: the interpolation divides by the gap between
    // neighbours, and the ends must cover the whole table.
    int index;
    // Curve a serves voicings 0 and 1, curve b voicing 2.
    double a, b;
};
// The shaper samples of the model's design data, typed in as given.
constexpr shaperPoint shaperPoints[] = {
    { 0, -0.8, -0.819046046 },
    { 64, -0.8, -0.819046046 },
    { 72, -0.8, -0.819046046 },
    { 73, -0.8, -0.818906019 },
    { 75, -0.8, -0.816135954 },
    { 76, -0.799998816, -0.814760443 },
    { 128, -0.776895351, -0.749902194 },
    { 192, -0.685930196, -0.642215302 },
    { 256, -0.5376359, -0.512946865 },
    { 320, -0.391804633, -0.375314491 },
    { 384, -0.254576415, -0.246489367 },
    { 400, -0.221393194, -0.213865576 },
    { 401, -0.219332509, -0.211835506 },
    { 448, -0.124090104, -0.121041521 },
    { 511, -0.00105171233, -0.00108713508 },
    { 512, 0.000860708158, 0.000867874836 },
    { 576, 0.120686899, 0.122671379 },
    { 640, 0.234875658, 0.248284582 },
    { 704, 0.341796203, 0.377087396 },
    { 768, 0.438651394, 0.51482672 },
    { 832, 0.521409097, 0.643938915 },
    { 896, 0.584941391, 0.75073055 },
    { 950, 0.619833885, 0.818709213 },
    { 951, 0.620304905, 0.818974637 },
    { 960, 0.624275285, 0.818974637 },
    { 1023, 0.639550203, 0.818974637 },
};

template <typename T>
struct shaperCurves
{
    T a[1024], b[1024];

    shaperCurves()
    {
        std::size_t p = 0;
        for (int i = 0; i < 1024; ++i)
        {
            // Moves on to the segment holding i; the size test keeps p + 1 inside the list. For i
            // = 74 it stops at the points 73 and 75, so t = 0.5 and b = -0.817521.
            while (p + 2 < std::size(shaperPoints) && i > shaperPoints[p + 1].index)
                ++p;
            const auto& l = shaperPoints[p];
            const auto& r = shaperPoints[p + 1];
            const double t = static_cast<double>(i - l.index) / static_cast<double>(r.index - l.index);
            a[i] = static_cast<T>(l.a + (r.a - l.a) * t);
            b[i] = static_cast<T>(l.b + (r.b - l.b) * t);
        }
    }
};

// The voicing curves, eleven points at x = 0, 0.1, .. 1 (the output-gain curve three).
enum curveId
{
    shineGain,
    shineFrequency,
    shineDamping,
    shineLowpass,
    shineHighpass,
    blackGain,
    blackFrequency,
    blackDamping,
    blackLowpass,
    blackHighpass,
    moreGain,
    moreFrequency,
    moreDamping,
    moreLowpass,
    // Kept last, as it sizes both the design data and the curve array. The names index the rows of
    // curveY, so a new curve needs its name and its row at the same place.
    curveCount
};

// The eleven-point control curves of the model's design data, typed in as given.
constexpr double curveY[curveCount][11] = {
    { 0.414, 0.427, 0.45, 0.458, 0.458, 0.482, 0.703, 0.79, 0.956, 1.738, 1.78 },
    { 438, 438, 438, 475.015001248, 505.045065433, 530, 685.464891999, 1002.6506, 1379.15676097, 1832.78446223, 2225 },
    { 0.086956523, 0.086956523, 0.084745765, 0.091920391, 0.11316139, 0.13249035, 0.16058186, 0.2266521, 0.29781127,
      0.37326777, 0.45454544 },
    { 0.26, 0.26, 0.26, 0.25, 0.233, 0.215, 0.194, 0.162, 0.138, 0.104, 0.065 },
    { 0.009, 0.0094, 0.0098, 0.0115, 0.0145, 0.017, 0.0208, 0.0268, 0.0268, 0.0248, 0.02 },
    { 0.374, 0.41, 0.458, 0.525, 0.59, 0.713, 0.79, 0.885, 1.65, 1.68, 1.8 },
    { 456, 523.181800158, 601.363642701, 695.519176626, 837.595609368, 1060, 1109.29576315, 1292.52746188,
      1866.66661425, 2022.68275698, 2150 },
    { 0.11764706, 0.13365735, 0.15471168, 0.17952617, 0.19797695, 0.22727272, 0.25141644, 0.29260451, 0.35714287,
      0.35714287, 0.37735847 },
    { 0.27, 0.241, 0.2125, 0.187, 0.173, 0.155, 0.134, 0.125, 0.114, 0.11, 0.11 },
    { 0.007, 0.017, 0.01645, 0.0214, 0.0268, 0.0323, 0.0377, 0.04, 0.043, 0.044, 0.044 },
    { 0.4731, 0.5641, 0.6192, 0.5423, 0.5991, 0.6698, 0.678, 0.5833, 0.5821, 0.5161, 0.4594 },
    { 219, 195, 577, 838, 1075, 1231, 1476, 1772, 2071, 2360, 2639 },
    { 2.0931449502878077, 1.8050541516245489, 0.4921865386981666, 0.3551294002752253, 0.28428271916420883,
      0.24045686804929367, 0.21138297310151666, 0.18329705579104139, 0.17421602787456447, 0.15762615017831458,
      0.146116052674837 },
    { 0, 0.11856868528308276, 0.19445264386425573, 0.27484221248618584, 0.35404609425528505, 0.4254244427957009,
      0.4775946643202573, 0.3836882655760558, 0.445581119293825, 0.5295277484742476, 0.5655726288003047 },
};

template <typename T>
struct wahCurves
{
    VORK_BreakpointCurve<T> curves[curveCount];
    VORK_BreakpointCurve<T> moreOutputGain;

    wahCurves()
    {
        // The points are worked out in double and narrowed to T only when inserted.
        for (int c = 0; c < curveCount; ++c)
            for (int i = 0; i <= 10; ++i)
                VORK_BreakpointCurve<T>::insert(curves[c], static_cast<T>(i * 0.1), static_cast<T>(curveY[c][i]));
        // Factors equal to about +6, +9 and +19 dB at level 0, 0.5 and 1. The lowest is not zero,
        // so level 0 of this voicing still plays.
        VORK_BreakpointCurve<T>::insert(moreOutputGain, T(0), static_cast<T>(1.9952623149688797));
        VORK_BreakpointCurve<T>::insert(moreOutputGain, T(0.5), static_cast<T>(2.8183829312644537));
        VORK_BreakpointCurve<T>::insert(moreOutputGain, T(1), static_cast<T>(8.912509381337456));
    }

    T at(curveId c, T x) const noexcept { return VORK_BreakpointCurve<T>::lookup(x, curves[c]); }
};

template <typename T>
bool glideRunning(const VORK_SmoothedParam<T>& p) noexcept
{
    return p.stepsLeft != 0 || std::fabs(p.target - p.current) > vorkEpsilon<T>;
}
}   // namespace

// Hands out the float table whatever precision the cores run in; the pointer covers 1024 samples.
const float* wahShaperCurveA() noexcept
{
    return vorkCurvesOnce<shaperCurves<float>>().a;
}
const float* wahShaperCurveB() noexcept
{
    return vorkCurvesOnce<shaperCurves<float>>().b;
}

// Stops at the first control that needs work, leaving later flags as they were. That is enough for
// update(), which steps the pedal and level glides together whichever of them was marked.
template <typename T>
bool WahControls<T>::anyChanged() noexcept
{
    if ((sampleRate.changed =
             sampleRate.changed || std::fabs(sampleRate.target - sampleRate.current) > vorkEpsilon<T>) )
        return true;
    // Voicings are whole numbers, so a plain comparison does; there is no glide between them.
    if ((voicing.changed = voicing.target != voicing.current))
        return true;
    if ((pedal.changed = glideRunning(pedal)))
        return true;
    return (outputGain.changed = glideRunning(outputGain));
}

template <typename T>
T WahChannel<T>::oversampledRate(T sampleRate) noexcept
{
    const double fs = static_cast<double>(sampleRate);
    // A rate that is zero, negative, not a number or 4e9 and above counts as 44100, which also
    // keeps the conversion to an integer defined.
    const auto n = fs > 0.0 && fs < 4.0e9 ? static_cast<std::uint64_t>(fs) : std::uint64_t(44100);
    // Only whole multiples of 48000 get the higher limit. 48000 gives 96000 and 96000 gives
    // 192000; 192000 doubles to 384000 and is halved back to 192000, so the shaper then runs at
    // the host rate.
    const std::uint64_t limit = n % 48000u == 0 ? 192000u : 176400u;
    auto m = static_cast<std::uint64_t>(static_cast<T>(n) * T(2));
    while (m > limit)
        m /= 2;
    return static_cast<T>(m);
}

// The order matters: the sample rate first, since it marks everything after it, then the smoothing
// coefficients, the shaper of the voicing, and last the glides with the filter values read from
// them.
template <typename T>
void WahChannel<T>::update(WahChannel& c, WahControls<T>& s, std::uint64_t period)
{
    const auto& curves = vorkCurvesOnce<wahCurves<T>>();
    bool voicingRan = false;
    if (s.sampleRate.changed)
    {
        s.sampleRate.takeOver();
        s.voicing.takeOver();
        // The filter memory belongs to the old rate, so the filter starts from silence.
        c.s1 = c.s2 = T(0);
        const T fos = oversampledRate(s.sampleRate.current);
        // rebuilt only for a new pair of rates: the same rate again allocates nothing
        if (c.oversampler.phaseCount() == 0 || c.rates.baseCurrent != s.sampleRate.current
            || c.rates.oversampledTarget != fos)
        {
            c.rates.baseTarget = s.sampleRate.current;
            c.rates.oversampledTarget = fos;
            VORK_Oversampler<T>::prepare(c.oversampler, c.rates);
        }
        c.preGain = static_cast<T>(1.09);
        c.postGain = static_cast<T>(0.95);
        // Marks the voicing even if it is the same, so that the shaper table and the filter values
        // are built for this start.
        s.voicing.changed = true;
        // a new start plays as a fresh instance: the glides end at their targets
        s.pedal.takeOver();
        s.outputGain.takeOver();
        s.pedal.changed = s.outputGain.changed = true;
        // Forces the smoothing coefficients to be computed again below, as they depend on the
        // sample rate.
        s.coefs.period = 0;
    }
    const T fs = s.sampleRate.current;
    if (s.coefs.period != period)
        VORK_SmoothingCoefs<T>::compute(s.coefs, fs, period, static_cast<T>(0.125));
    if (s.voicing.changed)
    {
        s.voicing.takeOver();
        const bool b = s.voicing.current == 2;
        // The table depends on the voicing alone, so pedal and level moves do not rebuild it.
        c.shaper = VORK_Table1024<T>::build(
            b ? vorkCurvesOnce<shaperCurves<T>>().b : vorkCurvesOnce<shaperCurves<T>>().a, static_cast<T>(shaperXMin),
            static_cast<T>(shaperXMax), b ? T(0) : static_cast<T>(-0.2), true, T(1), T(1), 1);
        // Another voicing reads other curves, so gain and filter have to be worked out again even
        // with the pedal and level at rest.
        voicingRan = true;
    }
    if (s.pedal.changed || s.outputGain.changed || voicingRan)
    {
        s.voicing.takeOver();
        VORK_SmoothedParam<T>::step(s.coefs, s.pedal);
        VORK_SmoothedParam<T>::step(s.coefs, s.outputGain);
        const T d = s.pedal.current, o = s.outputGain.current;
        // Turns Hz into the filter's step per sample. The host rate is right here, as the filter
        // runs once per input sample and only the shaper is oversampled. Voicing 0 with the pedal
        // at 0 takes 438 Hz, which at 48000 Hz gives g = 0.0573.
        const T w = static_cast<T>(2.0 * 3.141592653589793) / fs;
        // the filter settings every voicing takes from its curves
        const auto filter = [&](curveId frequency, curveId damping, curveId lowpass) {
            c.g = w * curves.at(frequency, d);
            c.k = curves.at(damping, d);
            c.lpMix = curves.at(lowpass, d);
            // The lowpass and bandpass shares add up to 1: a lowpass mix of 0.26 leaves 0.74 for
            // the bandpass. The highpass share is added on top.
            c.bpMix = T(1) - c.lpMix;
        };
        switch (s.voicing.current)
        {
            case 0:
                // In voicings 0 and 1 the level is already a linear factor, converted from dB by
                // the knob's setter.
                c.gain = curves.at(shineGain, d) * o;
                filter(shineFrequency, shineDamping, shineLowpass);
                c.hpMix = curves.at(shineHighpass, d);
                break;
            case 1:
                c.gain = curves.at(blackGain, d) * o;
                filter(blackFrequency, blackDamping, blackLowpass);
                c.hpMix = curves.at(blackHighpass, d);
                break;
            case 2:
                // Here the level is a position from 0 to 1 on its own curve. Level 0 with the
                // pedal at 0 gives 1.9953 * 0.4731, about 0.944.
                c.gain = VORK_BreakpointCurve<T>::lookup(o, curves.moreOutputGain) * curves.at(moreGain, d);
                filter(moreFrequency, moreDamping, moreLowpass);
                c.hpMix = T(0);
                break;
            // An unknown voicing keeps the coefficients it had.
            default: break;
        }
    }
}

template <typename T>
T WahChannel<T>::processSample(WahChannel& c, T x) noexcept
{
    // Uses both states as the previous sample left them, so it has to come before they are
    // overwritten.
    const T hp = x - c.s2 - c.k * c.s1;
    const T bp = denormalGuard(c.g * hp + c.s1);
    c.s1 = bp;
    // Takes the new bandpass value, not the old state; swapping these steps would change the
    // filter's response.
    const T lp = denormalGuard(c.g * bp + c.s2);
    c.s2 = lp;
    const T y = (c.bpMix * bp + c.lpMix * lp + c.hpMix * hp) * c.preGain;
    const auto& shaper = c.shaper;
    // The shaper bends the signal and so adds harmonics; running it inside the oversampler leaves
    // fewer of them to fold back into the audible band.
    const T acc = c.oversampler.process(y, [&shaper](T u) { return lookupInterpolated(u, shaper); });
    // The level is applied after the shaper, so turning it does not change the amount of
    // distortion.
    return acc * c.postGain * c.gain;
}

template <typename T>
VORK_WahCore<T>::VORK_WahCore(std::uint8_t voicing)
{
    this->initialiseBase();
    this->declareParameters(parameterTable(voicing));
    // Both curve sets are asked for here, so that the first control step does not have to build
    // them.
    vorkCurvesOnce<wahCurves<T>>();
    vorkCurvesOnce<shaperCurves<T>>();
    controls.voicing.set(voicing);
    controls.sampleRate.set(T(44100));
    controls.pedal.set(T(0));
    // Agrees with the declared defaults: factor 0 for voicing 2, and 0 dB, a factor of 1, for the
    // others.
    controls.outputGain.set(voicing == 2 ? T(0) : T(1));
    this->rebuildChannels(1, 2);
}

template <typename T>
void VORK_WahCore<T>::prepareAt(T fs)
{
    clearState();
    // the oversampler is rebuilt here, where allocation is allowed; the tick then finds
    // the rate pair in place
    this->rebuildChannels(4);
}

// Clears the signal memory only; coefficients, shaper and control glides stay as they are.
template <typename T>
void VORK_WahCore<T>::clearState()
{
    for (auto& c : channels)
    {
        c.s1 = c.s2 = T(0);
        c.oversampler.clear();
    }
}

template <typename T>
VORK_KnobTable<VORK_WahCore<T>> VORK_WahCore<T>::parameterTable(std::uint8_t voicing)
{
    using C = VORK_WahCore<T>;
    static constexpr auto pedal = [](C& c, T v) { c.controls.pedal.set(v); };
    static constexpr auto outputGain = [](C& c, T v) {
        // Reads the target, since the current voicing follows only at the next update.
        if (c.controls.voicing.target == 2)
            c.controls.outputGain.set(v);
        else   // dB; at most +40 dB, so that no setting overflows the output
            c.controls.outputGain.set(v >= T(-199.9) ? std::pow(T(10), std::min(v, T(40)) * T(0.05)) : T(0));
    };
    // the Morley's output gain is a factor, the others' a level in dB
    static constexpr VORK_KnobOf<C> factorRows[] = {
        { "fPedalWah", pedal, "Pedal", 0.0, 0.0, 1.0 },
        { "fOutputGain", outputGain, "Level", 0.0, 0.0, 1.0 },
    };
    static constexpr VORK_KnobOf<C> levelRows[] = {
        { "fPedalWah", pedal, "Pedal", 0.0, 0.0, 1.0 },
        { "fOutputGain", outputGain, "Level", 0.0, -200.0, 12.0, "dB" },
    };
    // the Shine's level stops at +6 dB: above it its peak at a guitar's level goes past full scale
    static constexpr VORK_KnobOf<C> shineRows[] = {
        { "fPedalWah", pedal, "Pedal", 0.0, 0.0, 1.0 },
        { "fOutputGain", outputGain, "Level", 0.0, -200.0, 6.0, "dB" },
    };
    // The rows are static, so they outlive this call. A voicing other than 0 or 2 gets the range
    // up to +12 dB.
    if (voicing == 2)
        return factorRows;
    if (voicing == 0)
        return shineRows;
    return levelRows;
}

// The template bodies are in this file, so other files link against these instances; a further
// precision would need its own lines here.
template struct WahControls<float>;
template struct WahControls<double>;
template struct WahChannel<float>;
template struct WahChannel<double>;
template class VORK_WahCore<float>;
template class VORK_WahCore<double>;
