#include "common/vork/reverb/VORK_SpringReverb.h"
#include <algorithm>
#include <cmath>
#include <type_traits>

namespace
{
const double lengthFactors[16] = { 0.465, 0.5, 0.535, 0.515, 1.573, 1.773, 2.113, 2.413,
                                   0.455, 0.5, 0.545, 0.53,  1.413, 1.613, 1.873, 2.373 };
const double bufferSeconds[16] = { 0.05, 0.05, 0.05, 0.05, 0.1, 0.1, 0.15, 0.15,
                                   0.05, 0.05, 0.05, 0.05, 0.1, 0.1, 0.15, 0.15 };
// the lines the twelve damping filters belong to; 0, 3, 8 and 11 carry the cascades
constexpr int dampedLines[12] = { 1, 2, 4, 5, 6, 7, 9, 10, 12, 13, 14, 15 };
// the same as a lane mask over the sixteen lines, all bits set on a damped one
template <typename T>
struct dampedMask
{
    using lane = std::conditional_t<sizeof(T) == 4, std::int32_t, std::int64_t>;
    lane lanes[16] {};
    constexpr dampedMask()
    {
        for (int k : dampedLines)
            lanes[k] = lane(-1);
    }
};
template <typename T>
constexpr dampedMask<T> dampedLanes {};

}   // namespace

namespace
{
// One of a run's lanes: a sample, or the vector of eight samples in a row.
template <typename V, typename T>
__attribute__((always_inline)) inline V loadLanes(const T* p) noexcept
{
    if constexpr (std::is_same_v<V, T>)
        return *p;
    else
    {
        V r;
        __builtin_memcpy(&r, p, sizeof r);
        return r;
    }
}

template <typename V, typename T>
__attribute__((always_inline)) inline void storeLanes(T* p, V v) noexcept
{
    if constexpr (std::is_same_v<V, T>)
        *p = v;
    else
        __builtin_memcpy(p, &v, sizeof v);
}

// denormalGuard, lane by lane
template <typename V, typename T>
__attribute__((always_inline)) inline V guardLanes(V y) noexcept
{
    if constexpr (std::is_same_v<V, T>)
        return denormalGuard(y);
    else
    {
        using bits = decltype(V {} < V {});
        const bits magnitude = ~(bits) (-V {});
        return ((V) ((bits) y & magnitude) < V {} + denormalFloor<T>) ? V {} : y;
    }
}

// The tank's mixing of its line ends l (a sample, or eight samples' lanes) and the prefiltered
// input v into the lines' inputs: the reflections of lines 4 to 7 and 12 to 15 (in l), then
// the rotations by r = (c1, s1, c2, s2, c3, s3); in[0], in[3], in[8] and in[11] are the
// cascades' inputs.
template <typename V, typename T>
__attribute__((always_inline)) inline void mixLines(V (&l)[16], V v, const T (&r)[6], V (&in)[16]) noexcept
{
    const T c1 = r[0], s1 = r[1], c2 = r[2], s2 = r[3], c3 = r[4], s3 = r[5];
    const V reflectLow = (l[4] + l[5] + l[6] + l[7]) * T(0.5);
    for (int k = 4; k < 8; ++k)
        l[k] -= reflectLow;
    const V reflectHigh = (l[12] + l[13] + l[14] + l[15]) * T(0.5);
    for (int k = 12; k < 16; ++k)
        l[k] -= reflectHigh;
    in[0] = c3 * l[7] - s3 * l[1] + v;
    in[1] = c1 * l[3] - s1 * l[0];
    in[2] = c1 * l[0] + s1 * l[3];
    in[3] = c2 * l[4] - s2 * l[2];
    in[4] = l[5];
    in[5] = c2 * l[2] + s2 * l[4];
    in[6] = c3 * l[1] + s3 * l[7];
    in[7] = l[6];
    in[8] = c3 * l[15] - s3 * l[9] + v;
    in[9] = c1 * l[11] - s1 * l[8];
    in[10] = c1 * l[8] + s1 * l[11];
    in[11] = c2 * l[12] - s2 * l[10];
    in[12] = l[13];
    in[13] = s2 * l[12] + c2 * l[10];
    in[14] = s3 * l[15] + c3 * l[9];
    in[15] = l[14];
}

// Four rows of four lanes to their columns.
template <typename V>
__attribute__((always_inline)) inline void transpose(V (&r)[4]) noexcept
{
    using bits = decltype(V {} < V {});
    const bits lo = { 0, 4, 1, 5 }, hi = { 2, 6, 3, 7 }, lo2 = { 0, 1, 4, 5 }, hi2 = { 2, 3, 6, 7 };
    const V t0 = __builtin_shuffle(r[0], r[1], lo), t1 = __builtin_shuffle(r[0], r[1], hi);
    const V t2 = __builtin_shuffle(r[2], r[3], lo), t3 = __builtin_shuffle(r[2], r[3], hi);
    r[0] = __builtin_shuffle(t0, t2, lo2);
    r[1] = __builtin_shuffle(t0, t2, hi2);
    r[2] = __builtin_shuffle(t1, t3, lo2);
    r[3] = __builtin_shuffle(t1, t3, hi2);
}

// Eight rows of eight lanes to their columns.
template <typename V>
__attribute__((always_inline)) inline void transpose(V (&r)[8]) noexcept
{
    using bits = decltype(V {} < V {});
    const bits lo1 = { 0, 8, 1, 9, 4, 12, 5, 13 }, hi1 = { 2, 10, 3, 11, 6, 14, 7, 15 };
    const bits lo2 = { 0, 1, 8, 9, 4, 5, 12, 13 }, hi2 = { 2, 3, 10, 11, 6, 7, 14, 15 };
    const bits lo4 = { 0, 1, 2, 3, 8, 9, 10, 11 }, hi4 = { 4, 5, 6, 7, 12, 13, 14, 15 };
    V t[8], q[8];
    for (int i = 0; i < 8; i += 2)
    {
        t[i] = __builtin_shuffle(r[i], r[i + 1], lo1);
        t[i + 1] = __builtin_shuffle(r[i], r[i + 1], hi1);
    }
    for (int i = 0; i < 8; i += 4)
    {
        q[i] = __builtin_shuffle(t[i], t[i + 2], lo2);
        q[i + 1] = __builtin_shuffle(t[i], t[i + 2], hi2);
        q[i + 2] = __builtin_shuffle(t[i + 1], t[i + 3], lo2);
        q[i + 3] = __builtin_shuffle(t[i + 1], t[i + 3], hi2);
    }
    for (int i = 0; i < 4; ++i)
    {
        r[i] = __builtin_shuffle(q[i], q[i + 4], lo4);
        r[i + 4] = __builtin_shuffle(q[i], q[i + 4], hi4);
    }
}
}   // namespace

namespace
{
// b0, b1, b2, a1, a2
const double preFilterTable[8][5] = {
    { 0.967814756, -1.93562951, 0.967814756, -1.93461343, 0.93664559 },
    { 0.44844613, -0.611099147, 0.233022981, -1.58820735, 0.658577316 },
    { 0.133352143, 0.160773805, 0.0768985776, -1.20563345, 0.576657981 },
    { 0.953586978, -1.25099152, 0.9025383, -1.25099152, 0.856125278 },
    { 0.678757317, -0.225335968, 0.557752236, -0.225335968, 0.236509553 },
    { 1.02318654, -1.06709225, 0.897528758, -1.06709225, 0.920715299 },
    { 1.01901618, -1.56723057, 0.834098407, -1.56723057, 0.85311459 },
    { 1.18177955, 0.525460393, 0.452930709, 0.525460393, 0.634710264 },
};

// The allpass coefficients are the model's design data, typed in as given.
// Allpass sections as (a1, a2): C0, C1 (from section 3), C2 (C3 shares 3 to 19).
const double c0Allpass[20][2] = {
    { -1.99016902, 0.990230401 }, { -1.81896562, 0.879875288 }, { -1.83233253, 0.924997558 },
    { -1.81836749, 0.94194051 },  { -1.80236256, 0.951923187 }, { -1.78494968, 0.958463094 },
    { -1.76747183, 0.963162259 }, { -1.75195502, 0.968898214 }, { -1.73626111, 0.972882078 },
    { -1.72139576, 0.975859126 }, { -1.70797293, 0.978204466 }, { -1.69364897, 0.980032429 },
    { -1.68068847, 0.981561461 }, { -1.66901324, 0.983353363 }, { -1.65674284, 0.984770294 },
    { -1.64622807, 0.986880117 }, { -1.63539078, 0.987977429 }, { -1.62588044, 0.989096806 },
    { -1.61629912, 0.990311421 }, { -1.60809532, 0.991509973 },
};
const double c1Allpass[20][2] = {
    { 0, 0 },
    { 0, 0 },
    { 0, 0 },
    { -1.83166589, 0.95614264 },
    { -1.81107215, 0.961355505 },
    { -1.79115101, 0.965267246 },
    { -1.77213567, 0.968342461 },
    { -1.75516657, 0.972507448 },
    { -1.73861875, 0.975561022 },
    { -1.72399715, 0.97884506 },
    { -1.7100437, 0.980602868 },
    { -1.69534166, 0.982011342 },
    { -1.68209834, 0.983223715 },
    { -1.6701404, 0.984692816 },
    { -1.65794526, 0.986210791 },
    { -1.64711013, 0.9879447 },
    { -1.63611933, 0.98886305 },
    { -1.62647158, 0.989819999 },
    { -1.61675983, 0.990878747 },
    { -1.60844547, 0.99194361 },
};
const double c2Allpass[20][2] = {
    { -1.9890549, 0.989150758 },  { -1.84214158, 0.891554698 }, { -1.85798301, 0.932617061 },
    { -1.85783715, 0.960222696 }, { -1.83973643, 0.964761645 }, { -1.82338837, 0.968327364 },
    { -1.81022628, 0.971336296 }, { -1.79931608, 0.976569254 }, { -1.7862417, 0.979028162 },
    { -1.77318767, 0.980929828 }, { -1.76045555, 0.982459043 }, { -1.74699911, 0.9836841 },
    { -1.73549515, 0.984765668 }, { -1.72517813, 0.986087424 }, { -1.71438483, 0.987152546 },
    { -1.70401202, 0.989001022 }, { -1.69387481, 0.989822399 }, { -1.68496606, 0.990684199 },
    { -1.67598825, 0.991642045 }, { -1.66829622, 0.992609726 },
};
// sections 0 to 2 of C1 and C3: b0, b1, b2, a1, a2
const double c1Head[3][5] = {
    { 0.999527774, -1.99729878, 0.999210958, -1.99729878, 0.998738733 },
    { 0.999023851, -1.99465545, 0.998368953, -1.99465545, 0.997392804 },
    { 0.999170348, -1.99333393, 0.998613735, -1.99333393, 0.997784083 },
};
const double c3Head[3][5] = {
    { 0.999495246, -1.99700654, 0.999156607, -1.99700654, 0.998651854 },
    { 0.998975158, -1.99424508, 0.998287592, -1.99424508, 0.997262751 },
    { 0.999449438, -1.99336375, 0.998721126, -1.99336375, 0.998170563 },
};

template <typename T>
bool differs(T a, T b) noexcept
{
    return std::fabs(a - b) > vorkEpsilon<T>;
}

template <typename T>
bool moving(const VORK_SmoothedParam<T>& p) noexcept
{
    return p.stepsLeft > 0 || differs(p.target, p.current);
}

template <typename S, typename T>
void loadAllpass(S& s, double a1, double a2)
{
    s.a1 = static_cast<T>(a1);
    s.a2 = static_cast<T>(a2);
    s.b0 = s.a2;
    s.b1 = s.a1;
    s.b2 = T(1);
}

template <typename S, typename T>
void loadSection(S& s, const double (&c)[5])
{
    s.b0 = static_cast<T>(c[0]);
    s.b1 = static_cast<T>(c[1]);
    s.b2 = static_cast<T>(c[2]);
    s.a1 = static_cast<T>(c[3]);
    s.a2 = static_cast<T>(c[4]);
}
}   // namespace

// ---------------------------------------------------------------- tank

template <typename T>
std::uint64_t VORK_SpringTank<T>::bufferLength(T fs, int line) noexcept
{
    return vorkNearestCount(static_cast<double>(fs) * bufferSeconds[line]) + 1;
}

namespace
{
// Line k's delay at a rate.
template <typename T>
void lineLengths(T fs, std::uint64_t (&lengths)[16]) noexcept
{
    const T A = fs * T(28.8) * T(0.001), B = fs * T(37.2) * T(0.001);
    for (int k = 0; k < 16; ++k)
    {
        const auto n = static_cast<std::uint64_t>((k < 8 ? A : B) * static_cast<T>(lengthFactors[k]));
        // a rate so low that a line would read beyond its buffer reads its whole buffer
        lengths[k] =
            std::min<std::uint64_t>(std::max<std::uint64_t>(n, 1), VORK_SpringTank<T>::bufferLength(fs, k) - 1);
    }
}

// The delay line k reads at in the bank: its length, or 1 where its buffer holds one sample
// (delay 0 there is the sample just written).
std::uint64_t bankDelay(std::uint64_t length) noexcept
{
    return std::max<std::uint64_t>(length, 1);
}

std::uint64_t strideFor(const std::uint64_t (&lengths)[16]) noexcept
{
    return bankDelay(*std::max_element(lengths, lengths + 16)) + 1;
}
}   // namespace

template <typename T>
void VORK_SpringTank<T>::reserve(T fs)
{
    std::uint64_t n[16];
    lineLengths(fs, n);
    const std::uint64_t size = 16 * strideFor(n);
    if (bank.capacity() < size)
        bank.reserve(size);
}

template <typename T>
void VORK_SpringTank<T>::rebuild(T fs)
{
    lineLengths(fs, lengths);
    stride = strideFor(lengths);
    // assign keeps the capacity: with room reserved this does not allocate
    bank.assign(16 * stride, T(0));
    restartLines();
    T g1 = T(1), g2 = T(1);
    for (int i = 0; i < 8; ++i)
    {
        const auto& c = preFilterTable[i];
        const T b0 = static_cast<T>(c[0]);
        preFilter[i].b0 = T(1);
        preFilter[i].b1 = static_cast<T>(c[1]) / b0;
        preFilter[i].b2 = static_cast<T>(c[2]) / b0;
        preFilter[i].a1 = static_cast<T>(c[3]);
        preFilter[i].a2 = static_cast<T>(c[4]);
        (i < 4 ? g1 : g2) *= b0;
    }
    groupGain1 = g1 * T(0.70710678);
    groupGain2 = g2;
    for (int i = 0; i < 20; ++i)
    {
        section s[4];
        loadAllpass<section, T>(s[0], c0Allpass[i][0], c0Allpass[i][1]);
        loadAllpass<section, T>(s[2], c2Allpass[i][0], c2Allpass[i][1]);
        if (i < 3)
        {
            loadSection<section, T>(s[1], c1Head[i]);
            loadSection<section, T>(s[3], c3Head[i]);
        }
        else
        {
            loadAllpass<section, T>(s[1], c1Allpass[i][0], c1Allpass[i][1]);
            loadAllpass<section, T>(s[3], c2Allpass[i][0], c2Allpass[i][1]);
        }
        cascadeLanes& lanes = cascades[i];
        for (int k = 0; k < 4; ++k)
        {
            lanes.a1[k] = s[k].a1;
            lanes.a2[k] = s[k].a2;
            lanes.b0[k] = s[k].b0;
            lanes.b1[k] = s[k].b1;
            lanes.b2[k] = s[k].b2;
        }
    }
}

template <typename T>
void VORK_SpringTank<T>::restartLines() noexcept
{
    // The indices fit in 32 bits: a stretch of 2^32 samples would be a bank of 256 GB.
    position = 0;
    std::uint64_t shortest = stride;
    for (int k = 0; k < 16; ++k)
    {
        readIndex[k] = static_cast<std::uint32_t>(stride - bankDelay(lengths[k]));
        shortest = std::min(shortest, bankDelay(lengths[k]));
    }
    readAhead = static_cast<std::uint32_t>(std::min<std::uint64_t>(shortest - 1, prefilterChunk));
}

template <typename T>
void VORK_SpringTank<T>::syncLineEnds() noexcept
{
    for (int k = 0; k < 16; ++k)
    {
        ends.b0[k] = gains[k];
        ends.a1[k] = T(0);
    }
    for (int i = 0; i < 12; ++i)
    {
        const int k = dampedLines[i];
        ends.b0[k] = damper[i].b0;
        ends.a1[k] = damper[i].a1;
    }
}

template <typename T>
void VORK_SpringTank<T>::reset() noexcept
{
    for (auto& v : x)
        v = T(0);
    std::fill(bank.begin(), bank.end(), T(0));
    restartLines();
    for (auto& s : preFilter)
        s.w1 = s.w2 = T(0);
    for (auto& lanes : cascades)
        for (int k = 0; k < 4; ++k)
            lanes.w1[k] = lanes.w2[k] = T(0);
    for (auto& v : ends.s)
        v = T(0);
}

template <typename T>
__attribute__((always_inline)) inline void VORK_SpringTank<T>::cascadesBody(const T* u, T* z) noexcept
{
    // the four cascades as the lanes of one vector: in each lane the section's operations
    // (VORK_BiquadSection::process, its denormal guard included) in their order
    typedef T lanes __attribute__((vector_size(4 * sizeof(T))));
    using bits = decltype(lanes {} < lanes {});
    const lanes floor = lanes {} + denormalFloor<T>;
    const bits magnitude = ~(bits) (-lanes {});
    auto load = [](const T(&v)[4]) __attribute__((always_inline))
    {
        lanes r;
        __builtin_memcpy(&r, v, sizeof r);
        return r;
    };
    lanes in, y;
    __builtin_memcpy(&in, u, sizeof in);
    y = in;
    for (cascadeLanes& sec : cascades)
    {
        const lanes w1 = load(sec.w1), w2 = load(sec.w2);
        lanes w = y - load(sec.a1) * w1 - load(sec.a2) * w2;
        w = ((lanes) ((bits) w & magnitude) < floor) ? lanes {} : w;
        y = load(sec.b0) * w + load(sec.b1) * w1 + load(sec.b2) * w2;
        __builtin_memcpy(sec.w2, &w1, sizeof w1);
        __builtin_memcpy(sec.w1, &w, sizeof w);
    }
    const lanes mixed = diffusion * y + (T(1) - diffusion) * in;
    __builtin_memcpy(z, &mixed, sizeof mixed);
}

template <typename T>
void VORK_SpringTank<T>::cascadesPlain(const T* u, T* z) noexcept
{
    cascadesBody(u, z);
}

template <typename T>
__attribute__((target("avx"))) void VORK_SpringTank<T>::cascadesAvx(const T* u, T* z) noexcept
{
    cascadesBody(u, z);
}

template <typename T>
template <bool Avx>
__attribute__((always_inline)) inline void VORK_SpringTank<T>::processBody(T& left, T& right) noexcept
{
    T v = (left + right) * groupGain1 * T(0.5);
    for (int i = 0; i < 4; ++i)
        v = preFilter[i].process(v);
    v *= groupGain2;
    for (int i = 4; i < 8; ++i)
        v = preFilter[i].process(v);
    prefilteredBody<Avx>(left, right, v);
}

// The eight prefilter sections as the lanes of one vector, section i on the sample i before
// section 0's: each lane takes the operations of VORK_BiquadSection::process (its denormal
// guard included) in their order, on the samples in their order, so the values are those of
// the sections run one after the other. The first and last seven steps hold the state of the
// lanes that have no sample of this block.
template <typename T>
template <bool Avx>
__attribute__((always_inline)) inline void VORK_SpringTank<T>::prefilterMonoBody(const T* x, T* v, int n) noexcept
{
    typedef T lanes __attribute__((vector_size(8 * sizeof(T))));
    using bits = decltype(lanes {} < lanes {});
    const lanes floor = lanes {} + denormalFloor<T>;
    const bits magnitude = ~(bits) (-lanes {});
    lanes a1, a2, b1, b2, w1, w2, gain = lanes {} + T(1);
    for (int i = 0; i < 8; ++i)
    {
        a1[i] = preFilter[i].a1;
        a2[i] = preFilter[i].a2;
        b1[i] = preFilter[i].b1;
        b2[i] = preFilter[i].b2;
        w1[i] = preFilter[i].w1;
        w2[i] = preFilter[i].w2;
    }
    gain[4] = groupGain2;   // between the fourth section and the fifth; x 1 elsewhere is exact
    const lanes index = { 0, 1, 2, 3, 4, 5, 6, 7 };
    const bits lowHalves = { 0, 1, 2, 3, 8, 9, 10, 11 }, pairs = { 3, 3, 8, 8, 7, 7, 12, 12 },
               shifted = { 0, 2, 9, 10, 4, 6, 13, 14 };
    // section 0's inputs, process's v for left = right = x[t], in v ahead of the steps: step s
    // reads v[s + 1] and writes v[s - 7]
    int t = 0;
    for (; t + 8 <= n; t += 8)
    {
        lanes in;
        __builtin_memcpy(&in, x + t, sizeof in);
        in = (in + in) * groupGain1 * T(0.5);
        __builtin_memcpy(v + t, &in, sizeof in);
    }
    for (; t < n; ++t)
        v[t] = (x[t] + x[t]) * groupGain1 * T(0.5);
    lanes in {};
    if (n > 0)
        in[0] = v[0];
    // every lane takes a step; the lanes that hold a sample keep its states
    auto step = [&](int s, bool all) __attribute__((always_inline))
    {
        lanes w = in - a1 * w1 - a2 * w2;
        w = ((lanes) ((bits) w & magnitude) < floor) ? lanes {} : w;
        // b0 x w is w: the sections' b0 are 1
        const lanes y = w + b1 * w1 + b2 * w2;
        if (all)
        {
            w2 = w1;
            w1 = w;
        }
        else
        {
            // lane i holds sample s - i
            const bits active = (index <= lanes {} + T(s)) & (index > lanes {} + T(s - n));
            w2 = active ? w1 : w2;
            w1 = active ? w : w1;
        }
        if (s >= 7)
            v[s - 7] = y[7];
        // y one lane on, the next input in lane 0, as three shuffles of one instruction each on
        // AVX: {next x 4 | y0 .. y3}, {next, next, y0, y0 | y3, y3, y4, y4}, then
        // {next, y0, y1, y2 | y3, y4, y5, y6}
        const T u = s + 1 < n ? v[s + 1] : T(0);
        const lanes next = { u, u, u, u, u, u, u, u };
        const lanes low = __builtin_shuffle(next, y, lowHalves);
        const lanes pair = __builtin_shuffle(low, y, pairs);
        in = __builtin_shuffle(pair, y, shifted) * gain;
    };
    int s = 0;
    for (; s < 7; ++s)
        step(s, false);
    // two steps a turn: the states change registers in place of copies
    for (; s + 2 < n; s += 2)
    {
        step(s, true);
        step(s + 1, true);
    }
    for (; s < n; ++s)
        step(s, true);
    for (; s < n + 7; ++s)
        step(s, false);
    for (int i = 0; i < 8; ++i)
    {
        preFilter[i].w1 = w1[i];
        preFilter[i].w2 = w2[i];
    }
}

template <typename T>
void VORK_SpringTank<T>::prefilterMonoPlain(const T* x, T* v, int n) noexcept
{
    prefilterMonoBody<false>(x, v, n);
}

template <typename T>
__attribute__((target("avx"))) void VORK_SpringTank<T>::prefilterMonoAvx(const T* x, T* v, int n) noexcept
{
    prefilterMonoBody<true>(x, v, n);
}

template <typename T>
void VORK_SpringTank<T>::processPrefilteredPlain(T& left, T& right, T v) noexcept
{
    prefilteredBody<false>(left, right, v);
}

template <typename T>
__attribute__((target("avx"))) void VORK_SpringTank<T>::processPrefilteredAvx(T& left, T& right, T v) noexcept
{
    prefilteredBody<true>(left, right, v);
}

template <typename T>
template <bool Avx>
__attribute__((always_inline)) inline void VORK_SpringTank<T>::prefilteredBody(T& left, T& right, T v) noexcept
{
    const T L = left, R = right;
    const T rotations[6] = { c1, s1, c2, s2, c3, s3 };
    T in[16];
    mixLines(x, v, rotations, in);
    if (! (diffusionHeldOff && diffusion == T(0)))
    {
        const T u[4] = { in[0], in[3], in[8], in[11] };
        T z[4];
        if constexpr (Avx)
            cascadesAvx(u, z);
        else
            cascadesPlain(u, z);
        in[0] = z[0];
        in[3] = z[1];
        in[8] = z[2];
        in[11] = z[3];
    }
    T* const line = bank.data();
    const std::uint64_t N = stride;
    const std::uint32_t p = position;
    for (int k = 0; k < 16; ++k)
        line[k * N + p] = denormalGuard(in[k]);
    const auto n = static_cast<std::uint32_t>(N);
    position = p + 1 == n ? 0 : p + 1;
    // every read index one on, wrapped at the stride: four lines a vector
    typedef std::uint32_t indices __attribute__((vector_size(16)));
    for (int g = 0; g < 16; g += 4)
    {
        indices r;
        __builtin_memcpy(&r, readIndex + g, sizeof r);
        r += 1;
        r &= ~(indices) (r == n);
        __builtin_memcpy(readIndex + g, &r, sizeof r);
    }
    const T* read = line;
    for (int k = 0; k < 16; ++k, read += N)
        x[k] = read[readIndex[k]];
    // the lines' ends, eight lanes a vector: the same operations as each line's own
    typedef T endLanes __attribute__((vector_size(8 * sizeof(T))));
    using endBits = decltype(endLanes {} < endLanes {});
    const endLanes floor = endLanes {} + denormalFloor<T>;
    const endBits magnitude = ~(endBits) (-endLanes {});
    for (int g = 0; g < 16; g += 8)
    {
        endLanes v, b0, a1, s;
        endBits damped;
        __builtin_memcpy(&v, x + g, sizeof v);
        __builtin_memcpy(&b0, ends.b0 + g, sizeof b0);
        __builtin_memcpy(&a1, ends.a1 + g, sizeof a1);
        __builtin_memcpy(&s, ends.s + g, sizeof s);
        __builtin_memcpy(&damped, dampedLanes<T>.lanes + g, sizeof damped);
        const endLanes p = b0 * v;
        endLanes y = p - a1 * s;
        y = ((endLanes) ((endBits) y & magnitude) < floor) ? endLanes {} : y;
        __builtin_memcpy(ends.s + g, &y, sizeof y);
        v = (endLanes) (((endBits) y & damped) | ((endBits) p & ~damped));
        __builtin_memcpy(x + g, &v, sizeof v);
    }
    const T wL = x[2] + (T(1) - halfWidth) * x[10];
    const T wR = x[10] + (T(1) - halfWidth) * x[2];
    left = wet * wL + dry * L;
    right = wet * wR + dry * R;
}

// A run of mono samples, the steps of prefilteredBody rearranged: the run reads only samples
// written before it (it is no longer than readAhead), so first every line's reads and its end,
// sixteen lanes a sample as there; then the writes and the outputs, which take each sample's
// line ends and nothing of another sample's writes, eight samples a vector. Each lane takes
// prefilteredBody's operations in their order, so the values are those of its steps.
template <typename T>
template <bool Avx>
__attribute__((always_inline)) inline void VORK_SpringTank<T>::monoRun(T* x, const T* v, int n) noexcept
{
    typedef T lanes __attribute__((vector_size(8 * sizeof(T))));
    T* const line = bank.data();
    const std::uint64_t N = stride;
    const auto wrap = static_cast<std::uint32_t>(N);
    const std::uint32_t p = position;
    const T* read[16];
    const auto count = static_cast<std::uint32_t>(n);
    for (int k = 0; k < 16; ++k)
    {
        const std::uint32_t r = readIndex[k] + 1 == wrap ? 0 : readIndex[k] + 1;
        read[k] = line + k * N + r;
        if (r + count > wrap)
        {
            // the line's reads wrap: its two stretches in a row
            const std::uint32_t first = wrap - r;
            std::copy(read[k], read[k] + first, wrapped[k]);
            std::copy(line + k * N, line + k * N + (count - first), wrapped[k] + first);
            read[k] = wrapped[k];
            readIndex[k] = count - first - 1;
        }
        else
            readIndex[k] = r + count - 1;
        ahead[k][0] = this->x[k];
    }
    position = p + static_cast<std::uint32_t>(n) == wrap ? 0 : p + static_cast<std::uint32_t>(n);

    // The line ends: the lowpasses of eight damped lines as the lanes of one vector and of the
    // other four as the lanes of a vector of four, each a sample at a time; the loss gains of
    // the four undamped lines eight samples a vector. An undamped line's lowpass state is read
    // by nothing but its own next step, which takes none of it (a1 = 0): its run leaves the
    // state its last step leaves.
    typedef T quad __attribute__((vector_size(4 * sizeof(T))));
    constexpr int eight[8] = { 1, 2, 4, 5, 6, 7, 9, 10 }, four[4] = { 12, 13, 14, 15 }, plain[4] = { 0, 3, 8, 11 };
    lanes b08, a18, s8;
    quad b04, a14, s4;
    for (int j = 0; j < 8; ++j)
    {
        b08[j] = ends.b0[eight[j]];
        a18[j] = ends.a1[eight[j]];
        s8[j] = ends.s[eight[j]];
    }
    for (int j = 0; j < 4; ++j)
    {
        b04[j] = ends.b0[four[j]];
        a14[j] = ends.a1[four[j]];
        s4[j] = ends.s[four[j]];
    }
    auto end8 = [&](lanes & r) __attribute__((always_inline))
    {
        s8 = guardLanes<lanes, T>(b08 * r - a18 * s8);
        r = s8;
    };
    auto end4 = [&](quad & r) __attribute__((always_inline))
    {
        s4 = guardLanes<quad, T>(b04 * r - a14 * s4);
        r = s4;
    };
    // a group's lines over a vector's samples from sample at: their reads to one vector a
    // sample, each sample's lowpass, back to the lines' samples; and over sample at alone
    auto group = [&]<typename V, int W>(const int(&lines)[W], int at, auto& end) __attribute__((always_inline))
    {
        V r[W];
        for (int j = 0; j < W; ++j)
            r[j] = loadLanes<V, T>(read[lines[j]] + at);
        transpose(r);
        for (int j = 0; j < W; ++j)
            end(r[j]);
        transpose(r);
        for (int j = 0; j < W; ++j)
            storeLanes<V, T>(&ahead[lines[j]][at + 1], r[j]);
    };
    auto single = [&]<typename V, int W>(const int(&lines)[W], int at, auto& end) __attribute__((always_inline))
    {
        V r;
        for (int j = 0; j < W; ++j)
            r[j] = read[lines[j]][at];
        end(r);
        for (int j = 0; j < W; ++j)
            ahead[lines[j]][at + 1] = r[j];
    };
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        group.template operator()<lanes>(eight, i, end8);
        group.template operator()<quad>(four, i, end4);
        group.template operator()<quad>(four, i + 4, end4);
        for (int k : plain)
            storeLanes<lanes, T>(&ahead[k][i + 1], ends.b0[k] * loadLanes<lanes, T>(read[k] + i));
    }
    for (; i < n; ++i)
    {
        single.template operator()<lanes>(eight, i, end8);
        single.template operator()<quad>(four, i, end4);
        for (int k : plain)
            ahead[k][i + 1] = ends.b0[k] * read[k][i];
    }
    for (int j = 0; j < 8; ++j)
        ends.s[eight[j]] = s8[j];
    for (int j = 0; j < 4; ++j)
        ends.s[four[j]] = s4[j];
    for (int k : plain)
        ends.s[k] = denormalGuard(ahead[k][n] - ends.a1[k] * ends.s[k]);
    for (int k = 0; k < 16; ++k)
        this->x[k] = ahead[k][n];

    // the writes and the outputs; the cascades' lines wait for them where they run
    const bool cascadesOff = diffusionHeldOff && diffusion == T(0);
    // the controls as locals: the line writes cannot change them
    const T spread = T(1) - halfWidth, wetGain = wet, dryGain = dry;
    const T rotations[6] = { c1, s1, c2, s2, c3, s3 };
    auto step = [&]<typename V, bool off>(int at) __attribute__((always_inline))
    {
        V l[16], in[16];
        for (int k = 0; k < 16; ++k)
            l[k] = loadLanes<V, T>(&ahead[k][at]);
        mixLines(l, loadLanes<V, T>(v + at), rotations, in);
        T* const to = line + p + at;
        for (int k = 0; k < 16; ++k)
        {
            const bool cascaded = k == 0 || k == 3 || k == 8 || k == 11;
            if (cascaded && ! off)
                storeLanes<V, T>(&cascadeIn[k / 3][at], in[k]);
            else
                storeLanes<V, T>(to + k * N, guardLanes<V, T>(in[k]));
        }
        const V wR = loadLanes<V, T>(&ahead[10][at + 1]) + spread * loadLanes<V, T>(&ahead[2][at + 1]);
        storeLanes<V, T>(x + at, wetGain * wR + dryGain * loadLanes<V, T>(x + at));
    };
    auto steps = [&]<bool off>() __attribute__((always_inline))
    {
        int at = 0;
        for (; at + 8 <= n; at += 8)
            step.template operator()<lanes, off>(at);
        for (; at < n; ++at)
            step.template operator()<T, off>(at);
    };
    if (cascadesOff)
        steps.template operator()<true>();
    else
        steps.template operator()<false>();
    if (! cascadesOff)
        for (i = 0; i < n; ++i)
        {
            const T u[4] = { cascadeIn[0][i], cascadeIn[1][i], cascadeIn[2][i], cascadeIn[3][i] };
            T z[4];
            if constexpr (Avx)
                cascadesAvx(u, z);
            else
                cascadesPlain(u, z);
            for (int j = 0; j < 4; ++j)
                line[(j == 0 ? 0 : j == 1 ? 3 : j == 2 ? 8 : 11) * N + p + i] = denormalGuard(z[j]);
        }
}

template <typename T>
template <bool Avx>
__attribute__((always_inline)) inline void VORK_SpringTank<T>::prefilteredMonoBody(T* x, const T* v, int n) noexcept
{
    while (n > 0)
    {
        // a run ends before the write position wraps
        std::uint32_t m = std::min(static_cast<std::uint32_t>(n), readAhead);
        m = std::min(m, static_cast<std::uint32_t>(stride) - position);
        if (m == 0)
        {
            // a line of one sample reads the sample just written
            T l = *x;
            prefilteredBody<Avx>(l, *x, *v);
            m = 1;
        }
        else
            monoRun<Avx>(x, v, static_cast<int>(m));
        x += m;
        v += m;
        n -= static_cast<int>(m);
    }
}

template <typename T>
void VORK_SpringTank<T>::prefilteredMonoPlain(T* x, const T* v, int n) noexcept
{
    prefilteredMonoBody<false>(x, v, n);
}

template <typename T>
__attribute__((target("avx"))) void VORK_SpringTank<T>::prefilteredMonoAvx(T* x, const T* v, int n) noexcept
{
    prefilteredMonoBody<true>(x, v, n);
}

template <typename T>
void VORK_SpringTank<T>::processPlain(T& left, T& right) noexcept
{
    processBody<false>(left, right);
}

template <typename T>
__attribute__((target("avx"))) void VORK_SpringTank<T>::processAvx(T& left, T& right) noexcept
{
    processBody<true>(left, right);
}

// ---------------------------------------------------------------- core

template <typename T>
bool VORK_SpringReverb<T>::controlRecord::needsUpdate() noexcept
{
    if (differs(sampleRate.target, sampleRate.current))
        return sampleRate.changed = true;
    sampleRate.changed = false;
    if (differs(decay.target, decay.current))
        return decay.changed = true;
    decay.changed = false;
    if (differs(damping.target, damping.current))
        return damping.changed = true;
    damping.changed = false;
    for (auto* p : { &width, &diffusion, &dryWet })
    {
        if (moving(*p))
            return p->changed = true;
        p->changed = false;
    }
    return false;
}

template <typename T>
VORK_SpringReverb<T>::VORK_SpringReverb()
{
    this->initialiseBase();
    this->declareParameters(parameterTable());
    controls.decay.set(T(0.5));
    controls.damping.set(T(9800));
    controls.dryWet.set(T(0.5));
    controls.diffusion.set(T(0));
    controls.width.set(T(0));
    controls.sampleRate.current = T(0);
    tank.reserve(T(44100));
    controlUpdate(1);
    controlUpdate(1);
}

template <typename T>
T VORK_SpringReverb<T>::t60(T decay) noexcept
{
    return std::max(T(1) + T(4.4) * decay, T(0.1));
}

template <typename T>
void VORK_SpringReverb<T>::prepare(T newSampleRate)
{
    if (! (newSampleRate > T(0)) || ! std::isfinite(newSampleRate))
        return;
    // the lines get their room here, off the audio thread, and the tank is built for the
    // rate at once
    tank.reserve(newSampleRate);
    controls.sampleRate.set(newSampleRate);
    controls.sampleRate.current = T(-1);
    clearState();
    controlUpdate(4);
    this->startAtRate(newSampleRate);
}

template <typename T>
void VORK_SpringReverb<T>::clearState()
{
    tank.reset();
}

template <typename T>
void VORK_SpringReverb<T>::processMono(T& sample)
{
    controlStep();
    T l = sample;
    tank.process(l, sample);
}

template <typename T>
void VORK_SpringReverb<T>::processMonoBlock(T* samples, int count)
{
    // the prefilter reads nothing the controls move: a chunk of it runs ahead of the steps
    bool resting = false;
    for (int at = 0; at < count; at += VORK_SpringTank<T>::prefilterChunk)
    {
        const int n = std::min(count - at, VORK_SpringTank<T>::prefilterChunk);
        T* x = samples + at;
        T v[VORK_SpringTank<T>::prefilterChunk];
        tank.prefilterMono(x, v, n);
        // the steps in runs between control updates: an update comes before its sample's step
        int from = 0, i = 0;
        for (; i < n && ! resting; ++i)
            if (this->controlTick())
            {
                // Only the setters, between blocks, move what it reads: once a tick finds
                // nothing to update, the block's later ticks find nothing either.
                if (! controls.needsUpdate())
                    resting = true;
                else
                {
                    tank.processPrefilteredMono(x + from, v + from, i - from);
                    controlUpdate(4);
                    from = i;
                }
            }
        // the ticks of the samples left, counted off
        this->skipControlTicks(n - i);
        tank.processPrefilteredMono(x + from, v + from, n - from);
    }
}

template <typename T>
void VORK_SpringReverb<T>::processStereo(T& left, T& right)
{
    controlStep();
    tank.process(left, right);
}

template <typename T>
VORK_KnobTable<VORK_SpringReverb<T>> VORK_SpringReverb<T>::parameterTable()
{
    using C = VORK_SpringReverb<T>;
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fDecay", [](C& c, T v) { c.controls.decay.set(v); }, "Decay", 0.5, 0.0, 1.0, "s" },
        { "fDampingFreq", [](C& c, T v) { c.controls.damping.set(v); }, "Damping", 9800.0, 200.0, 20000.0, "Hz" },
        { "fDryWet", [](C& c, T v) { c.controls.dryWet.set(v); }, "Mix", 0.5, 0.0, 1.0, "%" },
        // beyond 0 .. 1 the blend of dispersed and plain signal gains more than it loses and
        // the tank grows without bound
        { "iDiffusion", [](C& c, T v) { c.controls.diffusion.set(std::min(std::max(std::trunc(v), T(0)), T(1))); },
          "Diffusion", 0, 0, 1 },
        { "fWidth", [](C& c, T v) { c.controls.width.set(v); }, "Width", 0.0, 0.0, 2.0 },
    };
    return rows;
}

template <typename T>
void VORK_SpringReverb<T>::controlUpdate(std::uint64_t period)
{
    auto& c = controls;
    auto& t = tank;
    if (c.sampleRate.changed)
    {
        c.sampleRate.takeOver();
        t.rebuild(c.sampleRate.current);
        for (int i = 0; i < 12; ++i)
        {
            auto& d = c.dampers[i];
            d.sampleRateTarget = c.sampleRate.current;
            d.cutoffTarget = T(10000);
            d.gainTarget = T(1);
            d.reset = true;
            VORK_OnePoleLowpass<T>::update(t.damper[i], d);
        }
        for (auto& v : t.ends.s)
            v = T(0);
        // every control starts at its value: a prepared tank plays as a new one
        for (auto* p : { &c.dryWet, &c.width, &c.diffusion })
        {
            p->takeOver();
            p->changed = true;
        }
        c.decay.changed = c.damping.changed = true;
        c.glide.period = 0;
    }
    const T fs = c.sampleRate.current;
    if (c.glide.period != period)
        VORK_SmoothingCoefs<T>::compute(c.glide, fs, period, T(0.125));
    const bool decayRan = c.decay.changed, dampingRan = c.damping.changed;
    if (decayRan)
    {
        c.decay.takeOver();
        t.decay = c.decay.current;
    }
    if (dampingRan)
    {
        c.damping.takeOver();
        t.damping = c.damping.current;
    }
    if (vorkStepGlide(c.glide, c.dryWet))
    {
        t.wet = c.dryWet.current;
        t.dry = T(1) - c.dryWet.current;
    }
    if (vorkStepGlide(c.glide, c.width))
        t.halfWidth = c.width.current * T(0.5);
    if (vorkStepGlide(c.glide, c.diffusion))
        t.diffusion = c.diffusion.current;
    if (decayRan)
    {
        const T T60 = t60(t.decay);
        for (int k = 0; k < 16; ++k)
            t.gains[k] = std::pow(T(10), T(-3) * static_cast<T>(t.lengths[k]) / (T60 * fs));
    }
    if (decayRan || dampingRan)
    {
        // a cutoff at or below 0 would hold the lines' level instead of damping it
        const T cutoff = std::min(std::max(t.damping, T(1)), T(0.5) * fs);
        for (int i = 0; i < 12; ++i)
        {
            auto& d = c.dampers[i];
            d.cutoffTarget = cutoff;
            d.gainTarget = t.gains[dampedLines[i]];
            d.cutoffChanged = d.gainChanged = true;
            VORK_OnePoleLowpass<T>::update(t.damper[i], d);
        }
        t.syncLineEnds();
    }
}

template struct VORK_SpringTank<float>;
template struct VORK_SpringTank<double>;
template class VORK_SpringReverb<float>;
template class VORK_SpringReverb<double>;
template class springReverbVORK_circuit<float>;
template class springReverbVORK_circuit<double>;
