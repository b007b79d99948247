/*
 * Computes the data that the header's inline per-sample readers consume: resampled transfer tables
 * with their running integrals, sorted breakpoint curves, and taps for the resampling stages. A
 * table is built from raw values, optionally composed with another, then assigned to an
 * anti-aliased table, which integrates it before its first read. For oversampling, prepare uses
 * the listed coefficient sets to decide the factor, designs the low-pass that filters the audio,
 * and writes the achieved rate back to the caller. One Bessel series serves both windowed filter
 * designs.
 */
#include "common/vork/core/VORK_Tables.h"
#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- tables

namespace
{
// A later lookup at x reads the source curve at x * inputGain + inputOffset, less the optional
// offset, times outputGain. xMax - xMin and inputGain are divisors, so neither may be zero.
template <typename T>
VORK_Table1024<T> buildFrom(const T* source, std::uint64_t sourceLength, T xMin, T xMax, T inputOffset,
                            bool removeOffset, T inputGain, T outputGain, std::uint64_t step)
{
    VORK_Table1024<T> t;
    if (step == 0)
        step = 1;
    // 1024 values at step 4 give g = 256: samples 0..255 come from source[0] to source[1020], and
    // index 256 is the guard. A step longer than the source leaves g = 1, a constant table whose
    // scale is 0.
    const std::uint64_t g = std::max<std::uint64_t>(1, sourceLength / step);
    t.pointCount = g + 1;
    for (std::uint64_t k = 0; k < g; ++k)
        t.samples[k] = source[k * step];
    // The guard repeats the last sample, because a lookup clamped to lastIndex still reads the
    // sample after it.
    t.samples[g] = t.samples[g - 1];
    t.lastIndex = static_cast<T>(g - 1);
    // The last kept sample lands on xMax whatever the step: with g = 256 the range is divided into
    // 255 cells.
    t.scale = static_cast<T>(g - 1) / (xMax - xMin);
    t.offset = xMin - inputOffset;
    // Read while the samples are still raw and before the input gain enters the mapping. Input 0
    // reaches the same index either way, so the finished table gives 0 there.
    const T m = removeOffset ? lookupInterpolated(T(0), t) : T(0);
    for (std::uint64_t k = 0; k <= g; ++k)
        t.samples[k] = (t.samples[k] - m) * outputGain;
    t.scale = t.scale * inputGain;
    // The gain moves into scale and offset, so a lookup pays nothing for it: (x - offset / gain) *
    // (scale * gain) equals (x * gain - offset) * scale.
    t.offset = (xMin - inputOffset) / inputGain;
    return t;
}
}   // namespace

template <typename T>
VORK_Table1024<T> VORK_Table1024<T>::build(const T* source, T xMin, T xMax, T inputOffset, bool removeOffset,
                                           T inputGain, T outputGain, std::uint64_t step)
{
    return buildFrom(source, 1024, xMin, xMax, inputOffset, removeOffset, inputGain, outputGain, step);
}

template <typename T>
VORK_Table1024<T> VORK_Table1024<T>::build512(const T* source, T xMin, T xMax, T inputOffset, bool removeOffset,
                                              T inputGain, T outputGain, std::uint64_t step)
{
    return buildFrom(source, 512, xMin, xMax, inputOffset, removeOffset, inputGain, outputGain, step);
}

template <typename T>
VORK_Table1024<T> VORK_Table1024<T>::build256(const T* source, T xMin, T xMax, T inputOffset, bool removeOffset,
                                              T inputGain, T outputGain, std::uint64_t step)
{
    return buildFrom(source, 256, xMin, xMax, inputOffset, removeOffset, inputGain, outputGain, step);
}

template <typename T>
VORK_Table1024<T> vorkComposeTables(const VORK_Table1024<T>& outer, const VORK_Table1024<T>& inner) noexcept
{
    // The copy supplies inner's scale, offset and lastIndex; only the samples change. The guard
    // goes through outer as well, so it stays equal to the last sample. Between grid points the
    // result is a straight line, so a knee of outer falling inside a cell is approximated.
    VORK_Table1024<T> t = inner;
    for (std::uint64_t k = 0; k < std::min<std::uint64_t>(t.pointCount, 1025); ++k)
        t.samples[k] = lookupInterpolated(inner.samples[k], outer);
    return t;
}

template <typename T>
VORK_AntiAliasedTable<T>& VORK_AntiAliasedTable<T>::operator=(const VORK_Table1024<T>& table) noexcept
{
    // The cast selects the base assignment; a plain *this = table would call this operator again
    // without end. The integrals depend on the new samples, so they follow the copy.
    static_cast<VORK_Table1024<T>&>(*this) = table;
    integrate();
    return *this;
}

template <typename T>
void VORK_AntiAliasedTable<T>::integrate() noexcept
{
    const auto last = static_cast<std::size_t>(std::max(T(0), this->lastIndex));
    double sum = 0.0, sum2 = 0.0;
    cells[0].area = cells[0].area2 = 0.0;
    for (std::size_t k = 0; k < last && k + 1 < 1025; ++k)
    {
        const double s0 = static_cast<double>(this->samples[k]), s1 = static_cast<double>(this->samples[k + 1]);
        // sum2 goes first because it needs the area up to k, not k + 1. A linear cell adds s0 / 3
        // + s1 / 6 to the double integral: for samples all 1, area2 runs 0, 0.5, 2, which is k * k
        // / 2.
        sum2 += sum + s0 / 3.0 + s1 / 6.0;
        sum += 0.5 * (s0 + s1);
        cells[k + 1].area = sum;
        cells[k + 1].area2 = sum2;
    }
    // Values are copied for the whole array, but the areas stop at lastIndex, beyond which the
    // readers extend the curve flat from that cell.
    for (std::size_t k = 0; k < 1025; ++k)
    {
        const double s0 = static_cast<double>(this->samples[k]);
        cells[k].value = s0;
        cells[k].halfRise = k + 1 < 1025 ? 0.5 * (static_cast<double>(this->samples[k + 1]) - s0) : 0.0;
    }
    // The stored previous integral belongs to the old samples; a difference across two tables
    // would give a spike, so the next read starts from the plain value.
    primed = false;
}

// ---------------------------------------------------------------- curves

template <typename T>
T VORK_BreakpointCurve<T>::lookup(T x, const VORK_BreakpointCurve& curve) noexcept
{
    const auto& p = curve.points;
    if (p.empty())
        return T(0);
    // Finds the first point at or above x. Outside the points the curve holds its end values, and
    // an empty curve gives 0.
    const auto it = std::lower_bound(p.begin(), p.end(), x, [](const std::pair<T, T>& a, T v) { return a.first < v; });
    if (it == p.end())
        return p.back().second;
    if (it == p.begin())
        return it->second;
    const auto& hi = *it;
    const auto& lo = *(it - 1);
    // r is the weight of the lower point: between (0, 0) and (10, 1), x = 2.5 gives r = 0.75 and a
    // result of 0.25. The divisor is nonzero as long as each x occurs once, which insert ensures.
    const T r = (hi.first - x) / (hi.first - lo.first);
    return (T(1) - r) * hi.second + r * lo.second;
}

template <typename T>
void VORK_BreakpointCurve<T>::insert(VORK_BreakpointCurve& curve, T x, T y)
{
    auto& p = curve.points;
    const auto it = std::lower_bound(p.begin(), p.end(), x, [](const std::pair<T, T>& a, T v) { return a.first < v; });
    // A repeated x keeps the y it was first given; the new one is dropped.
    if (it != p.end() && it->first == x)
        return;
    p.insert(it, { x, y });
}

// ---------------------------------------------------------------- oversampler

namespace
{
// Rows are phases and columns taps. Only the first phases rows and taps columns are meaningful;
// the rest of the 4 x 8 block is zero and is not copied.
struct prototype
{
    int phases;
    int taps;
    double coefficients[4][8];
};

const prototype P1 { 2,
                     8,
                     { { 0.113887534, 0.826710224, 0.212353259, -0.264699459, 0.199146256, -0.116917357, 0.0667221397,
                         -0.022644449 },
                       { 0.453689486, 0.77727133, -0.305960804, 0.0931780189, 0.00149638881, -0.0230304375,
                         0.0320511758, -0.0204629358 } } };
const prototype P2 { 2,
                     8,
                     { { 0.109876014, 0.808146656, 0.245034799, -0.283275604, 0.197693616, -0.1093136, 0.0559146516,
                         -0.00891401898 },
                       { 0.43864423, 0.781088173, -0.282339871, 0.0593537949, 0.0262243971, -0.0402431525, 0.0417218544,
                         -0.0156119224 } } };
const prototype P3 { 2,
                     6,
                     { { 0.0417580046, 0.448893458, 0.603155911, -0.0191627089, -0.101454832, 0.0244075172 },
                       { 0.193304732, 0.650075436, 0.305533916, -0.154996827, -0.00826617144, 0.0119462768 } } };
const prototype P4 { 4,
                     6,
                     { { 0.0964353159, 0.934128225, 0.0195928756, -0.0944143087, 0.0644100085, -0.0366271026 },
                       { 0.259898692, 0.940548241, -0.263148129, 0.0860072598, -0.0331086293, 0.00700709829 },
                       { 0.502390206, 0.745924115, -0.363232017, 0.176594675, -0.0851107091, 0.0283451285 },
                       { 0.758834839, 0.399979323, -0.280851334, 0.156269446, -0.0788827389, 0.0358823091 } } };
const prototype P5 { 4,
                     6,
                     { { 0.0799425542, 0.876294315, 0.148195326, -0.174917027, 0.10721761, -0.0500969663 },
                       { 0.222069293, 0.927901626, -0.159253627, -0.00108528836, 0.0248019677, -0.0194391403 },
                       { 0.440698087, 0.796431124, -0.321857303, 0.123498596, -0.0414185859, 0.00405250024 },
                       { 0.685905099, 0.506410778, -0.311822653, 0.155824035, -0.0650297403, 0.0217579231 } } };

template <typename T>
typename VORK_Oversampler<T>::coefficientSet upForm(const prototype& p)
{
    // The outer size is the phase count, which prepare takes as the oversampling factor.
    typename VORK_Oversampler<T>::coefficientSet s(static_cast<std::size_t>(p.phases));
    for (int k = 0; k < p.phases; ++k)
        for (int i = 0; i < p.taps; ++i)
            s[static_cast<std::size_t>(k)].push_back(static_cast<T>(p.coefficients[k][i]));
    return s;
}

// Phases reversed, every tap divided by the factor.
template <typename T>
typename VORK_Oversampler<T>::coefficientSet downForm(const prototype& p)
{
    // With two phases, phase 0 takes row 1 and phase 1 takes row 0, each tap halved.
    typename VORK_Oversampler<T>::coefficientSet s(static_cast<std::size_t>(p.phases));
    for (int k = 0; k < p.phases; ++k)
        for (int i = 0; i < p.taps; ++i)
            s[static_cast<std::size_t>(k)].push_back(static_cast<T>(p.coefficients[p.phases - 1 - k][i])
                                                     / static_cast<T>(p.phases));
    return s;
}

template <typename T>
std::uint32_t wholeRate(T rate) noexcept
{
    // Written as a negation so that NaN also gives 0; converting NaN, a negative or an oversized
    // value to an unsigned integer is undefined. Fractions are cut: 44100.7 becomes 44100.
    if (! (rate >= T(0)))
        return 0;
    if (rate >= T(4294967295.0))
        return 0xffffffffu;
    return static_cast<std::uint32_t>(rate);
}

template <typename T>
void phaseSums(const typename VORK_Oversampler<T>::coefficientSet& set, std::vector<T>& sums)
{
    sums.assign(set.size(), T(0));
    for (std::size_t k = 0; k < set.size(); ++k)
        for (T c : set[k])
            sums[k] += c;
}

// Sums the power series of the modified Bessel function I0, each term made from the one before.
// For x = 8 the terms begin 1, 16, 64; the sum ends when a term no longer matters in double, or
// after 63 terms.
double besselI0(double x) noexcept
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 64 && term > 1e-17 * sum; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

// Kaiser-windowed sinc over factor x span + 1 taps at the oversampled rate, cut at 0.42
// of the base rate (beta 8): within 0.01 dB to 0.33 of the base rate, at least 80 dB
// down from 0.5 of it; normalised to unity gain.
std::vector<double> bandLimit(std::size_t factor, std::size_t span)
{
    // Factor 4 with span 32 gives 129 taps centred on 64, a delay of 16 base samples.
    // Interpolating and decimating each add that, which makes up the 32 reported as latency.
    const std::size_t n = factor * span + 1;
    const double centre = static_cast<double>(n - 1) / 2.0;
    const double cutoff = 0.42 / static_cast<double>(factor);
    const double beta = 8.0;
    std::vector<double> h(n);
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = static_cast<double>(i) - centre;
        // At the centre the sinc is 0 / 0, so its limit is used. The max below keeps rounding at
        // the outermost taps from putting a negative number under the root.
        const double sinc = t == 0.0 ? 2.0 * cutoff : std::sin(2.0 * M_PI * cutoff * t) / (M_PI * t);
        const double r = t / centre;
        h[i] = sinc * besselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / besselI0(beta);
        sum += h[i];
    }
    for (double& v : h)
        v /= sum;
    return h;
}
}   // namespace

template <typename T>
void VORK_Oversampler<T>::clear() noexcept
{
    std::fill(phaseValues.begin(), phaseValues.end(), T(0));
    std::fill(std::begin(inputHistory), std::end(inputHistory), lanes {});
    std::fill(std::begin(outputHistory), std::end(outputHistory), T(0));
    // Both positions step backwards before they write, so the first sample after a clear wraps to
    // the top of its ring.
    inPos = outPos = 0;
}

template <typename T>
typename VORK_Oversampler<T>::coefficientSet VORK_Oversampler<T>::filterSet(std::uint32_t from, std::uint32_t to)
{
    // Rates must match exactly. The two directions are not mirror images: 44100 to 88200 uses P1,
    // while the way back uses P2. An unlisted pair returns an empty set, which prepare takes as no
    // oversampling.
    if (from == 44100 && to == 88200)
        return upForm<T>(P1);
    if (from == 48000 && to == 96000)
        return upForm<T>(P2);
    if ((from == 88200 && to == 176400) || (from == 96000 && to == 192000))
        return upForm<T>(P3);
    if (from == 44100 && to == 176400)
        return upForm<T>(P4);
    if (from == 48000 && to == 192000)
        return upForm<T>(P5);
    if ((from == 88200 && to == 44100) || (from == 96000 && to == 48000))
        return downForm<T>(P2);
    if ((from == 176400 && to == 88200) || (from == 192000 && to == 96000))
        return downForm<T>(P3);
    if (from == 176400 && to == 44100)
        return downForm<T>(P4);
    if (from == 192000 && to == 48000)
        return downForm<T>(P5);
    return {};
}

template <typename T>
void VORK_Oversampler<T>::prepare(VORK_Oversampler& os, VORK_OversamplerRates<T>& rates)
{
    rates.baseCurrent = rates.baseTarget;
    rates.oversampledCurrent = rates.oversampledTarget;
    rates.baseChanged = rates.oversampledChanged = false;
    // Compares with the rates requested last time, not the rate achieved, so a pair that fell back
    // to the base rate is recognised too. Its achieved rate is then restored for the caller.
    if (os.phaseCount() != 0 && os.designedBase == rates.baseCurrent
        && os.designedOversampled == rates.oversampledCurrent)
    {
        rates.oversampledCurrent = os.designedRate;
        os.clear();
        return;
    }
    os.upSet.clear();
    os.downSet.clear();
    if (std::fabs(rates.baseCurrent - rates.oversampledCurrent) >= T(1.1920928955078125e-7))
    {
        os.upSet = filterSet(wholeRate(rates.baseCurrent), wholeRate(rates.oversampledCurrent));
        os.downSet = filterSet(wholeRate(rates.oversampledCurrent), wholeRate(rates.baseCurrent));
    }
    // Equal rates skipped the search above and also end here. Both directions share one factor, so
    // sets of different sizes cannot be used together.
    if (os.upSet.empty() || os.downSet.empty() || os.upSet.size() != os.downSet.size())
    {
        // no coefficients for this pair: the stage runs at the base rate
        rates.oversampledCurrent = rates.baseCurrent;
        os.upSet.assign(1, std::vector<T>(1, T(1)));
        os.downSet.assign(1, std::vector<T>(1, T(1)));
    }
    // The size of phaseValues is what processBlock reads as its phase count.
    os.phaseValues.assign(os.upSet.size(), T(0));
    phaseSums<T>(os.upSet, os.upGains);
    phaseSums<T>(os.downSet, os.downGains);

    const std::size_t factor = os.upSet.size();
    // Cleared in full because a smaller design writes fewer entries: going from factor 4 to 2,
    // lanes 2 and 3 must hold zeros, as must the padding after the last low-pass tap.
    std::fill(std::begin(os.upTaps), std::end(os.upTaps), lanes {});
    std::fill(std::begin(os.downTaps), std::end(os.downTaps), lanes {});
    os.inputTaps = os.downCount = os.outLength = 0;
    if (factor > 1 && factor <= maxFactor)
    {
        const std::vector<double> h = bandLimit(factor, span);
        os.inputTaps = upLength;
        // Lane k takes every factor-th tap starting at k. Each lane thus holds about 1 / factor of
        // the unity sum, and the multiplication restores the level. At factor 4 only lane 0 has a
        // tap in the last row, index 128.
        for (std::size_t i = 0; i < upLength; ++i)
            for (std::size_t k = 0; k < factor; ++k)
                if (k + i * factor < h.size())
                    os.upTaps[i][k] = static_cast<T>(static_cast<double>(factor) * h[k + i * factor]);
        // Rounded up to whole groups of lanes: 129 taps become 136 with a ring of 140 at factor 4,
        // and 65 become 72 with a ring of 74 at factor 2.
        os.downCount = (h.size() + downLanes - 1) / downLanes * downLanes;
        // Runs are maxFactor long even at factor 2, since decimate loads that many outputs at a
        // time.
        for (std::size_t j = 0; j < h.size(); ++j)
            os.downTaps[j / maxFactor][j % maxFactor] = static_cast<T>(h[j]);
        // the window's span and a sample's outputs, rounded up to a multiple of factor
        os.outLength = (os.downCount + 2 * factor - 2) / factor * factor;
    }
    os.designedBase = rates.baseTarget;
    os.designedOversampled = rates.oversampledTarget;
    os.designedRate = rates.oversampledCurrent;
    os.clear();
}

namespace
{
// The odd taps of the 19-tap half-band: Kaiser-windowed (beta 8) sinc, scaled to sum to
// 1/4 each side so the centre tap 1/2 keeps unity gain.
template <typename T>
std::array<T, VORK_HalfBandStage<T>::pairs> halfBandTaps()
{
    constexpr std::size_t pairs = VORK_HalfBandStage<T>::pairs;
    const double beta = 8.0, half = 2.0 * pairs - 1.0;
    std::array<double, pairs> h {};
    double sum = 0.0;
    for (std::size_t p = 0; p < pairs; ++p)
    {
        // Odd offsets 1, 3, 5, 7, 9 from the centre, nearest first, the order in which process()
        // pairs its samples. Even offsets are zeros of the half-band sinc and need no taps.
        const double t = 2.0 * static_cast<double>(p) + 1.0, r = t / half;
        h[p] = std::sin(M_PI * t / 2.0) / (M_PI * t) * besselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r)))
               / besselI0(beta);
        sum += h[p];
    }
    std::array<T, pairs> taps {};
    for (std::size_t p = 0; p < pairs; ++p)
        taps[p] = static_cast<T>(0.25 * h[p] / sum);
    return taps;
}
}   // namespace

// Filled during static initialisation, so a stage must not run before that is done.
template <typename T>
const std::array<T, VORK_HalfBandStage<T>::pairs> VORK_HalfBandStage<T>::taps = halfBandTaps<T>();

template <typename T>
void VORK_HalfBandStage<T>::clear() noexcept
{
    std::fill(std::begin(input), std::end(input), T(0));
    std::fill(std::begin(odd), std::end(odd), T(0));
    std::fill(std::begin(even), std::end(even), T(0));
    // All three rings share this position, so they are cleared together.
    pos = 0;
}

template <typename T>
T oversampledRateFor(T sampleRate) noexcept
{
    const std::uint32_t d = wholeRate(sampleRate);
    // 96000 gives 384000, halved once to 192000; 88200 gives 352800, halved to 176400. Only whole
    // multiples of 48000 get the higher limit: 32000 is held to 176400 and stays at 128000.
    const std::uint64_t limit = d % 48000u == 0 ? 192000u : 176400u;
    std::uint64_t r = static_cast<std::uint64_t>(static_cast<float>(d) * 4.0f);
    while (r > limit)
        r /= 2;
    return static_cast<T>(r);
}

template struct VORK_Table1024<float>;
template struct VORK_Table1024<double>;
// The function bodies live here, so float and double are the only types that link. The process
// templates taking a stage are compiled by their callers from the header instead.
template VORK_Table1024<float> vorkComposeTables<float>(const VORK_Table1024<float>&,
                                                        const VORK_Table1024<float>&) noexcept;
template VORK_Table1024<double> vorkComposeTables<double>(const VORK_Table1024<double>&,
                                                          const VORK_Table1024<double>&) noexcept;
template struct VORK_AntiAliasedTable<float>;
template struct VORK_AntiAliasedTable<double>;
template struct VORK_BreakpointCurve<float>;
template struct VORK_BreakpointCurve<double>;
template struct VORK_Oversampler<float>;
template struct VORK_Oversampler<double>;
template struct VORK_HalfBandStage<float>;
template struct VORK_HalfBandStage<double>;
template float oversampledRateFor<float>(float) noexcept;
template double oversampledRateFor<double>(double) noexcept;
