/*
 * Runs a distortion whose loop weight follows the loudness of its own input. An envelope of the
 * raw input becomes a level between about 0.89 and 9.99, and that level reads three small tables
 * which the gain knob fills. The smoothed readings steer the oversampled loop and scale its
 * output. build makes the shaper and the level table and calls voicing; applyKnobs calls voicing
 * again while the gain glides, then retunes treble, bass and volume.
 */
#include "common/vork/drive/VORK_DcDistortion.h"
#include <array>

namespace
{
// The level curve of the model's design data, typed in as given.
const double levelTable[128] = {
    0.887784091, 2.62047414, 3.51859982, 4.13518951, 4.54082295, 4.94645639, 5.19375,    5.41696429, 5.64017857,
    5.86339286,  6.04969262, 6.17776639, 6.30584016, 6.43391393, 6.5619877,  6.69006148, 6.81813525, 6.94620902,
    7.03776042,  7.10286458, 7.16796875, 7.23307292, 7.29817708, 7.36328125, 7.42838542, 7.49348958, 7.55859375,
    7.62369792,  7.68880208, 7.75390625, 7.81901042, 7.88411458, 7.94921875, 8.00767299, 8.04255022, 8.07742746,
    8.11230469,  8.14718192, 8.18205915, 8.21693638, 8.25181362, 8.28669085, 8.32156808, 8.35644531, 8.39132254,
    8.42619978,  8.46107701, 8.49595424, 8.53083147, 8.56570871, 8.60058594, 8.63546317, 8.6703404,  8.70521763,
    8.74009487,  8.7749721,  8.80984933, 8.84472656, 8.87960379, 8.91448103, 8.94935826, 8.98423549, 9.008297,
    9.0234375,   9.038578,   9.05371851, 9.06885901, 9.08399952, 9.09914002, 9.11428052, 9.12942103, 9.14456153,
    9.15970203,  9.17484254, 9.18998304, 9.20512355, 9.22026405, 9.23540455, 9.25054506, 9.26568556, 9.28082607,
    9.29596657,  9.31110707, 9.32624758, 9.34138808, 9.35652859, 9.37166909, 9.38680959, 9.4019501,  9.4170906,
    9.4322311,   9.44737161, 9.46251211, 9.47765262, 9.49279312, 9.50793362, 9.52307413, 9.53821463, 9.55335514,
    9.56849564,  9.58363614, 9.59877665, 9.61391715, 9.62905766, 9.64419816, 9.65933866, 9.67447917, 9.68961967,
    9.70476017,  9.71990068, 9.73504118, 9.75018169, 9.76532219, 9.78046269, 9.7956032,  9.8107437,  9.82588421,
    9.84102471,  9.85616521, 9.87130572, 9.88644622, 9.90158672, 9.91672723, 9.93186773, 9.94700824, 9.96214874,
    9.97728924,  9.99242975,
};

// Rows follow the gain knob through its row curve, and columns stand for levels 0 to 10. voicing
// blends two neighbouring rows, then the level blends two neighbouring columns. In row 4 the
// weight is 1 for quiet input and falls to 0.03 at levels 9 and 10.
const double loopRows[10][11] = {
    { 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, -0.15, 0.3, 0.3 },
    { 0.9, 0.8, 0.75, 0.7, 0.6, 0.5, 0.4, 0.3, 0, 0.42, 0.42 },
    { 1, 1, 1, 1, 0.825, 0.7, 0.7, 0.7, 0.25, 0.05, 0.05 },
    { 1, 1, 1, 0.95, 0.8125, 0.65, 0.6, 0.35, 0.14, 0.03, 0.03 },
    { 1, 1, 1, 0.9, 0.8, 0.6, 0.4, 0.2, 0.1, 0.03, 0.03 },
    { 0.95, 0.91, 0.9, 0.8, 0.64, 0.47, 0.23, 0.1, 0.03, 0.03, 0.03 },
    { 0.85, 0.8, 0.65, 0.6, 0.5, 0.25, 0.15, 0.08, 0.05, 0.05, 0.03 },
    { 0.7, 0.65, 0.6, 0.4, 0.33, 0.25, 0.15, 0.15, 0.08, 0.05, 0.03 },
    { 0.6, 0.6, 0.5, 0.42, 0.3, 0.21, 0.13, 0.1, 0.035, 0.03, 0.03 },
    { 0.75, 0.65, 0.65, 0.5, 0.35, 0.25, 0.15, 0.12, 0.05, 0.03, 0.03 },
};
// One value for each row of loopRows, blended with the same fraction, so the three arrays must
// keep the same number of rows.
const double directRows[10] = { 2, 1.5, 0.7, 0.5, 0.5, 0.7, 1, 1.5, 2, 2 };
const double trimRows[10] = { 2, 1.8, 1.5, 1.1, 1, 1, 1, 1, 1, 1 };

// The shaper curve is known at these samples; between them it is interpolated linearly
// by sample index, as the bank's tabulated curves are, which keeps it rising.
const std::pair<int, double> shaperRows[] = {
    { 0, -1.46414795 },   { 64, -1.39857 },   { 128, -1.31931 },    { 192, -1.22179 },   { 256, -1.09899175 },
    { 320, -0.939485 },   { 384, -0.722732 }, { 416, -0.581019 },   { 448, -0.404739 },  { 480, -0.173443 },
    { 496, -0.0207988 },  { 504, 0.0658385 }, { 508, 0.10469 },     { 510, 0.123252 },   { 511, 0.132340845 },
    { 512, 0.141307792 }, { 513, 0.150158 },  { 514, 0.158895 },    { 516, 0.176046 },   { 520, 0.209146 },
    { 528, 0.271123 },    { 544, 0.381427 },  { 576, 0.562696 },    { 608, 0.707763 },   { 640, 0.827622 },
    { 672, 0.9288 },      { 704, 1.01558 },   { 736, 1.09093 },     { 768, 1.15701749 }, { 832, 1.26755 },
    { 896, 1.3563 },      { 960, 1.42905 },   { 1023, 1.48878245 },
};

// A table over [xMin, xMax] from n values, as the 1024-value build makes one.
template <typename T>
void shortTable(VORK_Table1024<T>& t, const T* source, std::uint64_t n, T xMin, T xMax) noexcept
{
    t.pointCount = n + 1;
    for (std::uint64_t k = 0; k < n; ++k)
        t.samples[k] = source[k];
    // Repeats the last value in one extra slot, so interpolation at the top index still has a
    // neighbour to read. samples must have room for n + 1 values, and n must be at least 2 for a
    // usable scale.
    t.samples[n] = source[n - 1];
    t.lastIndex = static_cast<T>(n - 1);
    // Index steps per unit of x: 127 / 0.5 = 254 for the level table and 10 / 10 = 1 for the
    // eleven-value ones.
    t.scale = static_cast<T>(n - 1) / (xMax - xMin);
    t.offset = xMin;
}

// A first-order design whose state runs on.
template <typename T>
void retune(VORK_FirstOrderSection<T>& s, T fs, std::uint8_t mode, T f, T shelf, T out)
{
    // Designs into a throwaway section and copies the three coefficients only, so the state in s
    // is untouched and the signal runs on through a knob move.
    VORK_FirstOrderSection<T> designed;
    VORK_FirstOrderBlock<T> block;
    vorkFirstOrder(designed, block, fs, mode, f, shelf, out);
    s.a1 = designed.a1;
    s.b0 = designed.b0;
    s.b1 = designed.b1;
}

// The members are references, so the curves must outlive this struct.
template <typename T>
struct dcCurves
{
#define TW_DC_CURVE(member, name) const VORK_BreakpointCurve<T>& member = vorkDriveCurve<T>("DcDistortion", name)
    TW_DC_CURVE(inputGain, "inputGainCurve");
    TW_DC_CURVE(drive, "driveCurve");
    TW_DC_CURVE(feedback, "feedbackCurve");
    TW_DC_CURVE(shelfGain, "shelfGainCurve");
    TW_DC_CURVE(shelfFreq, "shelfFreqCurve");
    TW_DC_CURVE(row, "rowCurve");
    TW_DC_CURVE(treble, "trebleCurve");
    TW_DC_CURVE(bass, "bassCurve");
    TW_DC_CURVE(bassScale, "bassScaleCurve");
    TW_DC_CURVE(volume, "volumeCurve");
#undef TW_DC_CURVE
};

template <typename T>
T look(T x, const VORK_BreakpointCurve<T>& c) noexcept
{
    return VORK_BreakpointCurve<T>::lookup(x, c);
}
}   // namespace

template <typename T>
const T* VORK_DC_Distortion<T>::shaperCurve()
{
    // Filled on the first call and kept until the program ends, once for each T, so the returned
    // pointer stays valid.
    static const std::array<T, 1024> curve = [] {
        std::array<T, 1024> v {};
        const int n = static_cast<int>(std::size(shaperRows));
        // Each index uses the first row at or past it and the row before. Index 32 lies halfway
        // between rows 0 and 64 and gets -1.43136; index 64 gets -1.39857 itself. The rows must
        // rise from 0 and end at 1023, as indices past the last one would stay 0.
        for (int k = 0; k < 1024; ++k)
            for (int i = 1; i < n; ++i)
                if (k <= shaperRows[i].first)
                {
                    const auto& lo = shaperRows[i - 1];
                    const auto& hi = shaperRows[i];
                    const double t = static_cast<double>(k - lo.first) / static_cast<double>(hi.first - lo.first);
                    v[static_cast<std::size_t>(k)] = static_cast<T>((1.0 - t) * lo.second + t * hi.second);
                    // Later rows also satisfy the test and would overwrite the value with an
                    // extrapolated one.
                    break;
                }
        return v;
    }();
    return curve.data();
}

// Coefficients, gains and the gain-dependent tables survive, so voicing need not run again
// afterwards.
template <typename T>
void VORK_DC_Distortion<T>::clear(DcDistortionChannel<T>& c) noexcept
{
    c.shaper.clear();
    c.envelope.s = c.L1.s = c.L2.s = c.L3.s = T(0);
    c.loopOutput = T(0);
    for (auto* s : { &c.inputHighPass, &c.inverseShelf, &c.loopShelf, &c.loopLowPass, &c.trebleLowPass,
                     &c.outputHighPass1, &c.outputHighPass2, &c.outputLowPass })
        s->s = T(0);
}

// Recomputes what the gain knob decides. It reads k.X and c.oversampledRate, so both must be
// current before the call.
template <typename T>
void VORK_DC_Distortion<T>::voicing(const DcDistortionControls<T>& k, DcDistortionChannel<T>& c) noexcept
{
    const auto& cv = vorkCurvesOnce<dcCurves<T>>();
    const T X = k.X;
    const T fos = c.oversampledRate;
    c.inputGain = look(X, cv.inputGain);
    c.driveGain = look(X, cv.drive) * T(79432.82347242821);
    // Falls as the feedback curve rises: a curve value of 0 gives 1, and a value of 1 gives about
    // 0.00043.
    const T f = T(1) / (look(X, cv.feedback) * T(2306.2730627306273) + T(1));
    c.feedbackProduct = c.driveGain * f;
    // Needs f and feedbackProduct from just above, the second as the shelf's output gain.
    retune(c.loopShelf, fos, 2, look(X, cv.shelfFreq), look(X, cv.shelfGain) * f, c.feedbackProduct);
    // Up to X = 0.05 a fixed 0.35 replaces f, so the shelf switches at that point instead of
    // following the curve.
    retune(c.inverseShelf, fos, 7, T(180), X > T(0.05) ? f : T(0.35), T(1));
    const T r = look(X, cv.row);
    // Stopping at 8 keeps row i + 1 inside the arrays. A row value of 9 gives i = 8 and u = 1,
    // which is exactly the last row.
    const int i = std::clamp(static_cast<int>(r), 0, 8);
    const T u = r - static_cast<T>(i);
    T v1[11], v2[11], v3[11];
    for (int j = 0; j < 11; ++j)
    {
        // A row value of 1.5 mixes rows 1 and 2 equally, which makes the direct value 1.1 and the
        // trim 1.65.
        v1[j] = (T(1) - u) * static_cast<T>(loopRows[i][j]) + u * static_cast<T>(loopRows[i + 1][j]);
        // The same in all eleven slots, as is v3, so these two tables give one value whatever the
        // level; only v1 varies with it.
        v2[j] = (T(1) - u) * static_cast<T>(directRows[i]) + u * static_cast<T>(directRows[i + 1]);
        v3[j] = (T(1) - u) * static_cast<T>(trimRows[i]) + u * static_cast<T>(trimRows[i + 1]);
    }
    shortTable(c.T1, v1, 11, T(0), T(10));
    shortTable(c.T2, v2, 11, T(0), T(10));
    shortTable(c.T3, v3, 11, T(0), T(10));
}

template <typename T>
void VORK_DC_Distortion<T>::build(DcDistortionControls<T>& k, DcDistortionChannel<T>& c, T fs, T fos)
{
    // voicing works from X, so it is set here ahead of that call.
    k.X = k.gain.current;
    vorkOnePole(c.envelope, T(5), fs, T(1));
    for (auto* s : { &c.L1, &c.L2, &c.L3 })
        vorkOnePole(*s, T(36.64), fs, T(1));
    T level[128];
    for (int j = 0; j < 128; ++j)
        level[j] = static_cast<T>(levelTable[j]);
    // Spans envelopes from 0 to 0.5. An envelope of 0.25 falls at index 63.5, between 9.0234 and
    // 9.0386, and reads 9.031.
    shortTable(c.TL, level, 128, T(0), T(0.5));
    vorkFirstOrder(c.loopLowPass, fos, 0, T(2.5));
    vorkFirstOrder(c.outputHighPass1, fs, 1, T(7.5));
    vorkFirstOrder(c.outputHighPass2, fs, 1, T(2.125));
    vorkFirstOrder(c.outputLowPass, fs, 0, T(6000));
    c.S4 = VORK_Table1024<T>::build(shaperCurve(), T(-6), T(6), T(-0.5), true, T(1), T(1), 1);
    const auto& bank9 = vorkShaperBank<T>()[9];
    c.S5 = VORK_Table1024<T>::build(bank9.samples, bank9.xMin, bank9.xMax, T(0.6), true, T(4), T(0.25), 1);
    // Joins the two curves into the one shaper, so both must be complete by now.
    c.shaper = vorkComposeTables(c.S5, c.S4);
    voicing(k, c);
    k.glideA.period = k.glideB.period = 0;
}

template <typename T>
void VORK_DC_Distortion<T>::applyKnobs(DcDistortionControls<T>& k, DcDistortionChannel<T>& c,
                                       std::uint64_t period) noexcept
{
    const auto& cv = vorkCurvesOnce<dcCurves<T>>();
    // Two glides with different time settings: the gain uses glideB, the other three knobs glideA.
    vorkGlideCoefficients(k.glideA, k.sampleRate.current, period, T(0.125));
    vorkGlideCoefficients(k.glideB, k.sampleRate.current, period, T(0.425));
    if (vorkStepGlide(k.glideB, k.gain))
    {
        k.X = k.gain.current;
        voicing(k, c);
        // The bass corner is scaled by a curve of X, so a gain move has to retune it too. This
        // works only because the gain step comes before the bass step.
        k.bass.changed = true;
    }
    if (vorkStepGlide(k.glideA, k.treble))
        retune(c.trebleLowPass, c.oversampledRate, 0, look(k.treble.current, cv.treble), T(1), T(1));
    // The corner is the product of the bass curve and the gain-dependent scale, designed at the
    // base rate because the filter runs ahead of the oversampler.
    if (vorkStepGlide(k.glideA, k.bass))
    {
        retune(c.inputHighPass, k.sampleRate.current, 1, look(k.bass.current, cv.bass) * look(k.X, cv.bassScale), T(1),
               T(1));
    }
    if (vorkStepGlide(k.glideA, k.volume))
        c.outputGain = look(k.volume.current, cv.volume) * T(0.4597);
}

template <typename T>
T VORK_DC_Distortion<T>::shapeSample(T x) noexcept
{
    auto& c = channel;
    // Measures the input before inputGain, so the gain knob doesn't alter the level found.
    const T e = c.envelope.process(std::fabs(x));
    // Even silence reads 0.888, not 0, so the first column of the loop rows never acts alone.
    const T level = lookupInterpolated(e, c.TL);
    const T l1 = c.L1.process(lookupInterpolated(level, c.T1));
    // The reading changes only with the gain knob; the one-pole after it smooths the steps voicing
    // makes.
    const T l2 = c.L2.process(lookupInterpolated(level, c.T2) * c.feedbackProduct);
    const T l3 = c.L3.process(lookupInterpolated(level, c.T3));
    const T h = c.inputHighPass.process(x * c.inputGain);
    // l1 and l2 are captured by value and hold still for all oversampled steps of this input
    // sample, while the channel is shared by reference so its state advances.
    const T acc = c.oversampler.process(h, [&c, l1, l2](T u) { return c.processOversampled(u, l1, l2); });
    // The trim acts before the output filters, which therefore also smooth its changes.
    T z = acc * l3;
    z = c.outputLowPass.process(c.outputHighPass2.process(c.outputHighPass1.process(z)));
    return z * c.outputGain;
}

// The level the pedal's output stage gives.
template <typename T>
T VORK_DC_Distortion<T>::processSample(T x) noexcept
{
    return T(3.136) * shapeSample(x);
}

// Instantiates the bodies defined above for the two sample types; a further type needs its own
// pair of lines.
template class VORK_DC_Distortion<float>;
template class VORK_DC_Distortion<double>;
template class VORK_CircuitWrapper<float, VORK_DC_Distortion<float>>;
template class VORK_CircuitWrapper<double, VORK_DC_Distortion<double>>;
