/*
 * Computes the shaper curves and knob curves that the pedals read, and performs the set-up steps
 * around them. The double bank is calculated first and the float bank is rounded from it; a
 * VORK_ShaperSelect then picks one curve and has VORK_Table1024 build a pedal's table from it.
 * Knob curves are converted from their definitions once per precision and found by name
 * afterwards. Banks and curves are function statics, so the first caller pays for building them
 * and later calls share the result.
 */
#include "common/vork/drive/VORK_DriveShared.h"
#include <cstring>

// ---------------------------------------------------------------- transfer curves

namespace
{
double hyperbolic(double x, double p)
{
    // The magnitude goes in because pow() of a negative base with a fractional exponent such as
    // 0.5 is NaN.
    const double m = std::pow(std::tanh(std::pow(std::fabs(x), p)), 1.0 / p);
    return x < 0.0 ? -m : m;
}

double sixDigits(double v)
{
    // Zero has no finite logarithm, so it must leave before the scale is computed.
    if (v == 0.0 || ! std::isfinite(v))
        return v;
    // Scales the first significant digit to the hundred thousands, so round() keeps six digits:
    // 0.0123456789 has floor(log10) = -2, m = 10^7, and 123456.789 becomes 123457, giving
    // 0.0123457.
    const double m = std::pow(10.0, 5.0 - std::floor(std::log10(std::fabs(v))));
    return std::round(v * m) / m;
}

// The samples are the model's design data, typed in as given.
// The tabulated curves are known at these samples; between them they are interpolated
// linearly by sample index, which keeps them monotone.
struct tabulatedRow
{
    int k;
    double c10, c11, c12;
};

// Must stay sorted by k, starting at 0 and ending at 1023, since tabulated() takes the first row
// that reaches k. Rows crowd around 511 and 512, where the third curve has its steepest part.
const tabulatedRow tabulatedRows[] = {
    { 0, -0.50471, -1, 8.824524 },
    { 64, -0.50143, -1, 8.792525 },
    { 128, -0.49756, -1, 8.716412 },
    { 192, -0.49283, -1, 8.584607 },
    { 256, -0.48673, -1, 8.379364 },
    { 320, -0.47815, -1, 8.070858 },
    { 384, -0.46362, -1, 7.601101 },
    { 416, -0.44961, -1, 7.267774 },
    { 448, -0.4103, -1, 6.821309 },
    { 480, -0.21799, -0.9999996, 6.15833 },
    { 496, -0.10549, -0.9999972, 5.638072 },
    { 504, -0.04924, -0.9999929, 5.250227 },
    { 508, -0.02111, -0.9999889, 4.973273 },
    { 510, -0.00705, -0.9999862, 4.784428 },
    { 511, -2.56e-05, -0.9999847, 4.662605 },
    { 512, 0.00699, -0.9999829, 4.500038 },
    { 513, 0.01401, -0.999981, 4.337401 },
    { 514, 0.02101, -0.9999789, 4.21558 },
    { 516, 0.03497, -0.999974, 4.026732 },
    { 520, 0.06276, -0.9999609, 3.749776 },
    { 528, 0.11777, -0.999915, 3.361931 },
    { 544, 0.22564, -0.9996525, 2.841671 },
    { 576, 0.43351, -0.9965517, 2.178692 },
    { 608, 0.63177, -0.9811836, 1.732226 },
    { 640, 0.80418, -0.9371571, 1.398899 },
    { 672, 0.8838, -0.8566364, 1.138174 },
    { 704, 0.91692, -0.7493387, 0.9291422 },
    { 736, 0.93639, -0.6295495, 0.7593423 },
    { 768, 0.95, -0.5056788, 0.6206362 },
    { 832, 0.96879, -0.255859, 0.415393 },
    { 896, 0.98188, -0.005859375, 0.283588 },
    { 960, 0.9919, 0.2441404, 0.2074743 },
    { 1023, 0.9999, 0.4900982, 0.1756805 },
};

double tabulated(int curve, int k)
{
    auto value = [curve](const tabulatedRow& r) { return curve == 10 ? r.c10 : curve == 11 ? r.c11 : r.c12; };
    const int n = static_cast<int>(std::size(tabulatedRows));
    // Starts at 1 so that a row below always exists; k = 0 falls into the first interval with t =
    // 0. For curve 10 and k = 100 the rows are 64 and 128, t = 36/64 = 0.5625, and the result is
    // about -0.49925.
    for (int i = 1; i < n; ++i)
        if (k <= tabulatedRows[i].k)
        {
            const auto& lo = tabulatedRows[i - 1];
            const auto& hi = tabulatedRows[i];
            const double t = static_cast<double>(k - lo.k) / static_cast<double>(hi.k - lo.k);
            return (1.0 - t) * value(lo) + t * value(hi);
        }
    return value(tabulatedRows[n - 1]);
}

struct curveShape
{
    double hardness;   // 0: tabulated or mixed
    double xMin, xMax;
};

// The position in this list is the curve index used by doubleBank(): 0 to 8 use the hardness, 9
// joins two formulas and 10 to 12 read the typed samples. Reordering entries would pair a curve
// with the wrong range.
const curveShape shapes[vorkShaperCurveCount] = {
    { 0.5, -16, 16 }, { 0.75, -8, 8 }, { 1, -4, 4 }, { 1.5, -4, 4 }, { 2, -2, 2 }, { 3, -2, 2 }, { 4, -2, 2 },
    { 8, -2, 2 },     { 16, -2, 2 },   { 0, -4, 4 }, { 0, -2, 2 },   { 0, -2, 2 }, { 0, -2, 2 },
};

std::array<VORK_ShaperCurve<double>, vorkShaperCurveCount> doubleBank()
{
    std::array<VORK_ShaperCurve<double>, vorkShaperCurveCount> bank {};
    for (int c = 0; c < vorkShaperCurveCount; ++c)
    {
        auto& e = bank[static_cast<std::size_t>(c)];
        e.xMin = shapes[c].xMin;
        e.xMax = shapes[c].xMax;
        for (int k = 0; k < 1024; ++k)
        {
            // Samples sit at cell centres, not on the ends: over [-4, 4] the step is 0.0078125,
            // the first x is -3.99609375, and samples 511 and 512 lie evenly on either side of 0.
            const double x = e.xMin + (k + 0.5) * (e.xMax - e.xMin) / 1024.0;
            double y;
            if (c <= 8)
                y = hyperbolic(x, shapes[c].hardness);
            else if (c == 9)
                y = sixDigits(x < 0.0 ? std::tanh(x) : hyperbolic(x, 2.0));
            else
                y = tabulated(c, k);
            e.samples[k] = y;
        }
    }
    return bank;
}
}   // namespace

template <>
const std::array<VORK_ShaperCurve<double>, vorkShaperCurveCount>& vorkShaperBank<double>()
{
    static const auto bank = doubleBank();
    return bank;
}

template <>
const std::array<VORK_ShaperCurve<float>, vorkShaperCurveCount>& vorkShaperBank<float>()
{
    static const auto bank = [] {
        std::array<VORK_ShaperCurve<float>, vorkShaperCurveCount> b {};
        // The dependency runs one way. If the double bank also asked for the float bank, the two
        // static initialisers would enter each other.
        const auto& d = vorkShaperBank<double>();
        for (std::size_t c = 0; c < b.size(); ++c)
        {
            b[c].xMin = static_cast<float>(d[c].xMin);
            b[c].xMax = static_cast<float>(d[c].xMax);
            for (int k = 0; k < 1024; ++k)
                b[c].samples[k] = static_cast<float>(d[c].samples[k]);
        }
        return b;
    }();
    return bank;
}

template <typename T>
void VORK_ShaperSelect<T>::assign(T fs, std::int32_t c, T b, bool dc, T d, T g) noexcept
{
    sampleRate = VORK_WatchedValue<T>(fs);
    curve = VORK_WatchedValue<std::int32_t>(c);
    bias = VORK_WatchedValue<T>(b);
    removeDC = VORK_WatchedValue<bool>(dc);
    drive = VORK_WatchedValue<T>(d);
    outputGain = VORK_WatchedValue<T>(g);
}

template <typename T>
void VORK_ShaperSelect<T>::update(VORK_Table1024<T>& table, VORK_ShaperSelect& s, std::uint64_t) noexcept
{
    // Leaves early when nothing is flagged, so an unchanged selection does not pay for a new
    // 1024-sample table.
    if (! (s.sampleRate.changed || s.curve.changed || s.bias.changed || s.removeDC.changed || s.drive.changed
           || s.outputGain.changed))
        return;
    // The take-overs come before the build because it reads the current values.
    s.sampleRate.takeOver();
    s.curve.takeOver();
    s.bias.takeOver();
    s.removeDC.takeOver();
    s.drive.takeOver();
    s.outputGain.takeOver();
    const int c = s.curve.current >= 1 && s.curve.current <= 12 ? s.curve.current : 0;
    const auto& e = vorkShaperBank<T>()[static_cast<std::size_t>(c)];
    table = VORK_Table1024<T>::build(e.samples, e.xMin, e.xMax, s.bias.current, s.removeDC.current, s.drive.current,
                                     s.outputGain.current, 1);
}

template <typename T>
void vorkBuildShaper(VORK_Table1024<T>& table, T fs, std::int32_t curve, T bias, T drive, T outputGain) noexcept
{
    // A fresh selection with its flags raised by assign() cannot take the early return in
    // update(), so the table is always built.
    VORK_ShaperSelect<T> s;
    s.assign(fs, curve, bias, true, drive, outputGain);
    VORK_ShaperSelect<T>::update(table, s, 1);
}

// ---------------------------------------------------------------- knob curves

template <typename T>
VORK_BreakpointCurve<T> vorkMakeCurve(const VORK_CurveDefinition& definition)
{
    VORK_BreakpointCurve<T> c;
    c.points.reserve(definition.points.size());
    // listed from x = 1 down, as the tables give them; insert sorts and skips repeats
    for (auto it = definition.points.rbegin(); it != definition.points.rend(); ++it)
    {
        const T y = std::isnan(it->dB) ? static_cast<T>(it->y) : std::pow(T(10), T(0.05) * static_cast<T>(it->dB));
        VORK_BreakpointCurve<T>::insert(c, static_cast<T>(it->x), y);
    }
    return c;
}

template <typename T>
const VORK_BreakpointCurve<T>& vorkDriveCurve(const char* model, const char* name)
{
    // Converted in the order of the definitions, which lets the search below use one index for
    // both lists.
    static const std::vector<VORK_BreakpointCurve<T>> all = [] {
        std::vector<VORK_BreakpointCurve<T>> v;
        for (const auto& definition : vorkDriveCurveDefinitions())
            v.push_back(vorkMakeCurve<T>(definition));
        return v;
    }();
    static const VORK_BreakpointCurve<T> none { { { T(0), T(0) } } };
    const auto& definitions = vorkDriveCurveDefinitions();
    // Compares strings entry by entry, so callers do better to keep the returned reference than to
    // look a curve up repeatedly. If a key occurred twice, the first would win.
    for (std::size_t i = 0; i < definitions.size(); ++i)
        if (std::strcmp(definitions[i].model, model) == 0 && std::strcmp(definitions[i].name, name) == 0)
            return all[i];
    jassertfalse;
    return none;
}

// ---------------------------------------------------------------- control helpers

template <typename T>
void vorkFirstOrder(VORK_FirstOrderSection<T>& section, VORK_FirstOrderBlock<T>& block, T fs, std::uint8_t mode, T f,
                    T shelfGain, T outputGain)
{
    block.sampleRate = VORK_WatchedValue<T>(fs);
    block.mode = VORK_WatchedValue<std::uint8_t>(mode);
    block.frequency = VORK_WatchedValue<T>(f);
    block.shelfGain = VORK_WatchedValue<T>(shelfGain);
    block.outputGain = VORK_WatchedValue<T>(outputGain);
    // Comes last because the section is designed from the block filled above. The block belongs to
    // the caller, who can keep it for later changes.
    VORK_FirstOrderBlock<T>::init(section, block);
}

template <typename T>
T vorkPrepareOversampler(VORK_Oversampler<T>& os, T fs)
{
    VORK_OversamplerRates<T> rates;
    rates.baseTarget = fs;
    rates.oversampledTarget = oversampledRateFor(fs);
    VORK_Oversampler<T>::prepare(os, rates);
    // The rate reached, not the one asked for: a one-pole designed for 176400 but run at 44100
    // would have its corner at a quarter of the intended frequency.
    return rates.oversampledCurrent;
}

// The template bodies are in this source file, so another precision needs its own instantiations
// here and its own vorkShaperBank specialisation.
template struct VORK_ShaperSelect<float>;
template struct VORK_ShaperSelect<double>;
template void vorkBuildShaper<float>(VORK_Table1024<float>&, float, std::int32_t, float, float, float) noexcept;
template void vorkBuildShaper<double>(VORK_Table1024<double>&, double, std::int32_t, double, double, double) noexcept;
template VORK_BreakpointCurve<float> vorkMakeCurve<float>(const VORK_CurveDefinition&);
template VORK_BreakpointCurve<double> vorkMakeCurve<double>(const VORK_CurveDefinition&);
template const VORK_BreakpointCurve<float>& vorkDriveCurve<float>(const char*, const char*);
template const VORK_BreakpointCurve<double>& vorkDriveCurve<double>(const char*, const char*);
template void vorkFirstOrder<float>(VORK_FirstOrderSection<float>&, VORK_FirstOrderBlock<float>&, float, std::uint8_t,
                                    float, float, float);
template void vorkFirstOrder<double>(VORK_FirstOrderSection<double>&, VORK_FirstOrderBlock<double>&, double,
                                     std::uint8_t, double, double, double);
template float vorkPrepareOversampler<float>(VORK_Oversampler<float>&, float);
template double vorkPrepareOversampler<double>(VORK_Oversampler<double>&, double);
