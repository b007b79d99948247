#pragma once
#include <array>
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

// Sampled transfer tables, breakpoint curves and the oversampler coefficient sets
// shared by the VORK models. Lookups never read outside their samples.

template <typename T>
struct VORK_Table1024
{
    std::uint64_t pointCount = 0;   // samples in use, guard included
    T samples[1025] {};
    T lastIndex = T(0);
    T scale = T(0);
    T offset = T(0);

    // source: 1024 (build), 512 (build512) or 256 (build256) values; step at least 1 (0 counts as 1)
    static VORK_Table1024 build(const T* source, T xMin, T xMax, T inputOffset, bool removeOffset, T inputGain,
                                T outputGain, std::uint64_t step);
    static VORK_Table1024 build256(const T* source, T xMin, T xMax, T inputOffset, bool removeOffset, T inputGain,
                                   T outputGain, std::uint64_t step);
    static VORK_Table1024 build512(const T* source, T xMin, T xMax, T inputOffset, bool removeOffset, T inputGain,
                                   T outputGain, std::uint64_t step);
};

// Inline: the pedals read their tables once or twice a sub-sample, and a call cost as
// much as the read.
template <typename T>
__attribute__((always_inline)) inline T lookupInterpolated(T x, const VORK_Table1024<T>& table) noexcept
{
    T i = (x - table.offset) * table.scale;
    if (! (i >= T(0)))
        i = T(0);
    else if (i > table.lastIndex)
        i = table.lastIndex;
    // through int32 (0 <= i <= 1024): a signed conversion back is one instruction, an
    // unsigned one a test and branch
    const auto n = static_cast<std::int32_t>(i);
    const auto k = static_cast<std::size_t>(n);
    const T f = i - static_cast<T>(n);
    return (T(1) - f) * table.samples[k] + f * table.samples[k + 1];
}

// outer(inner(x)) as one table on inner's grid, so that a pair of shapers read one after
// another can be read anti-aliased as one curve.
template <typename T>
VORK_Table1024<T> vorkComposeTables(const VORK_Table1024<T>& outer, const VORK_Table1024<T>& inner) noexcept;

// A table read with first-order antiderivative anti-aliasing: each output is the mean
// of the table's piecewise-linear curve over the input's path since the last sample,
// which damps the images a sharp knee folds back by a sinc at the stage's rate. The
// integral runs in double (so two close values keep their digits); a path shorter than
// a thousandth of a cell reads the curve at its middle. Assigning a table computes its
// areas (once, at a rebuild); clear() forgets the last input.
template <typename T>
struct VORK_AntiAliasedTable : VORK_Table1024<T>
{
    // Cell k's record in double, read in one place: the integral of the curve from index 0
    // to index k, the sample at k, half the rise to the next one and the integral of the
    // area from index 0 to index k.
    struct alignas(32) cell
    {
        double area = 0.0, value = 0.0, halfRise = 0.0, area2 = 0.0;
    };
    cell cells[1025] {};
    T previous = T(0);
    double previousIntegral = 0.0;
    bool primed = false;

    VORK_AntiAliasedTable& operator=(const VORK_Table1024<T>& table) noexcept;
    void integrate() noexcept;
    void clear() noexcept { primed = false; }

    T process(T x) noexcept { return processIndex((x - this->offset) * this->scale); }

    // process() given the table index of the input, (x - offset) * scale: a loop that
    // keeps its state in index units saves those steps on its path.
    __attribute__((always_inline)) T processIndex(T i) noexcept
    {
        return readIndex(i, previous, previousIntegral, primed);
    }

    // processIndex() with the read's state held elsewhere (a copy of a loop run beside it).
    // Always inlined: the explicit instantiation below would keep it a call per read.
    __attribute__((always_inline)) T readIndex(T i, T& last, double& lastIntegral, bool& started) const noexcept
    {
        if (! (i > T(-1e7)))   // NaN and far below: the curve is flat there
            i = T(-1e7);
        else if (i > T(1e7))
            i = T(1e7);
        const double integral = integralTo(i);
        const double d = static_cast<double>(i) - static_cast<double>(last);
        T y;
        if (! started)
            y = valueAt(i);
        else if (std::fabs(d) < 1e-3)
            y = valueAt(T(0.5) * (i + last));
        else
        {
            // the reciprocal runs beside the integral: in a loop the division is on its path
            const double r = 1.0 / d;
            y = static_cast<T>((integral - lastIntegral) * r);
        }
        last = i;
        lastIntegral = integral;
        started = true;
        return y;
    }

    // valueAt and the integrals inline as readIndex does: they are its steps
    __attribute__((always_inline)) T valueAt(T i) const noexcept
    {
        if (! (i > T(0)))
            return this->samples[0];
        if (i >= this->lastIndex)
            return this->samples[static_cast<std::size_t>(this->lastIndex)];
        const auto n = static_cast<std::int32_t>(i);   // 0 < i < 1024: signed conversions, one step each
        const auto k = static_cast<std::size_t>(n);
        return this->samples[k] + (i - static_cast<T>(n)) * (this->samples[k + 1] - this->samples[k]);
    }

    // The integral of the curve from index 0 to index i (flat beyond both ends).
    __attribute__((always_inline)) double integralTo(T index) const noexcept
    {
        const double i = static_cast<double>(index);
        if (! (i > 0.0))
            return i * static_cast<double>(this->samples[0]);
        const double last = static_cast<double>(this->lastIndex);
        if (i >= last)
        {
            const cell& c = cells[static_cast<std::size_t>(this->lastIndex)];
            return c.area + (i - last) * c.value;
        }
        const auto n = static_cast<std::int32_t>(i);   // 0 < i < 1024: signed conversions, one step each
        const cell& c = cells[static_cast<std::size_t>(n)];
        const double f = i - static_cast<double>(n);
        // f (s0 + (f / 2) (s1 - s0)) with the halving taken ahead: the same value, exactly
        return c.area + f * (c.value + f * c.halfRise);
    }

    // The integral of integralTo from index 0 to index i.
    __attribute__((always_inline)) double secondIntegralTo(T index) const noexcept
    {
        const double i = static_cast<double>(index);
        if (! (i > 0.0))
            return 0.5 * i * i * static_cast<double>(this->samples[0]);
        const double last = static_cast<double>(this->lastIndex);
        if (i >= last)
        {
            const cell& c = cells[static_cast<std::size_t>(this->lastIndex)];
            const double r = i - last;
            return c.area2 + r * (c.area + 0.5 * r * c.value);
        }
        const auto n = static_cast<std::int32_t>(i);   // 0 < i < 1024: signed conversions, one step each
        const cell& c = cells[static_cast<std::size_t>(n)];
        const double f = i - static_cast<double>(n);
        // f (s1 - s0) / 6 as f (half the rise) / 3: the same value, exactly
        return c.area2 + f * (c.area + f * (0.5 * c.value + f * c.halfRise / 3.0));
    }
};

// The same table read with second-order antiderivative anti-aliasing: each output is the
// curve along the input's linear path over the last two samples, weighted by a triangle
// centred on the sample before, so the images are damped by a squared sinc (about twice
// the first order's dB) at the cost of one sample of delay at the stage's rate. The
// triangle's two halves are kept apart: the half rising into a sample is computed when
// it arrives and added to the falling half once the next sample is known. A path
// shorter than a hundredth of a cell reads the curve at each half's centre of weight.
template <typename T>
struct VORK_AntiAliasedTable2 : VORK_AntiAliasedTable<T>
{
    double previousIntegral2 = 0.0;
    double rise = 0.0;   // the half of the triangle rising into the last input

    VORK_AntiAliasedTable2& operator=(const VORK_Table1024<T>& table) noexcept
    {
        VORK_AntiAliasedTable<T>::operator=(table);
        return *this;
    }

    T process(T x) noexcept
    {
        T i = (x - this->offset) * this->scale;
        if (! (i > T(-1e7)))
            i = T(-1e7);
        else if (i > T(1e7))
            i = T(1e7);
        const double integral = this->integralTo(i), integral2 = this->secondIntegralTo(i);
        double y;
        if (! this->primed)
        {
            // as if the input had stood at x before
            y = static_cast<double>(this->valueAt(i));
            rise = 0.5 * y;
        }
        else
        {
            const T p = this->previous;
            const double d = static_cast<double>(i) - static_cast<double>(p);
            double up, down;
            if (d < 1e-2 && d > -1e-2)
            {
                up = 0.5 * static_cast<double>(this->valueAt(p + T(2.0 / 3.0) * (i - p)));
                down = 0.5 * static_cast<double>(this->valueAt(p + T(1.0 / 3.0) * (i - p)));
            }
            else
            {
                // up: the integral of s * f(p + d s) over s in [0, 1]; down: the mean minus up
                const double r = 1.0 / d;   // one division: the read runs in tight loops
                up = (integral - (integral2 - previousIntegral2) * r) * r;
                down = (integral - this->previousIntegral) * r - up;
            }
            y = rise + down;
            rise = up;
        }
        this->previous = i;
        this->previousIntegral = integral;
        previousIntegral2 = integral2;
        this->primed = true;
        return static_cast<T>(y);
    }
};

// (x, y) points by ascending x, each x once; static data built at start-up.
template <typename T>
struct VORK_BreakpointCurve
{
    std::vector<std::pair<T, T>> points;

    static T lookup(T x, const VORK_BreakpointCurve& curve) noexcept;
    static void insert(VORK_BreakpointCurve& curve, T x, T y);
};

template <typename T>
struct VORK_OversamplerRates
{
    T baseTarget = T(44100), baseCurrent = T(44100);
    bool baseChanged = true;
    T oversampledTarget = T(44100), oversampledCurrent = T(44100);
    bool oversampledChanged = true;
};

// A stage run at a multiple of the sample rate. After prepare, rates.oversampledCurrent
// is the rate the stage really runs at: a pair of rates without a coefficient set
// falls back to the base rate with one unity phase.
//
// upSet/downSet keep the listed coefficient sets (their phase count is the factor).
// Their 6..8-tap phases stop only 42..50 dB and start to stop above the base Nyquist
// rate, so the band-limiting itself is a linear-phase low-pass designed in prepare:
// flat to 0.33 of the base rate, at least 80 dB down from half the base rate. It adds
// latencySamples() base-rate samples (0 without oversampling).
template <typename T>
struct VORK_Oversampler
{
    static constexpr std::size_t maxFactor = 4;

    using coefficientSet = std::vector<std::vector<T>>;

    std::vector<T> samples;       // not used by prepare
    std::vector<T> phaseValues;   // the stage's outputs of the current sample
    coefficientSet upSet;
    coefficientSet downSet;
    std::vector<T> upGains, downGains;   // the per-phase tap sums of the listed sets
    // the pair of rates the design was made for (0: none) and the rate it runs at
    T designedBase = T(0), designedOversampled = T(0), designedRate = T(0);

    static coefficientSet filterSet(std::uint32_t fromRate, std::uint32_t toRate);
    // The same pair of rates again keeps the design and only clears the histories: it
    // allocates nothing.
    static void prepare(VORK_Oversampler& os, VORK_OversamplerRates<T>& rates);

    std::size_t phaseCount() const noexcept { return upSet.size(); }
    std::size_t latencySamples() const noexcept { return phaseCount() > 1 ? span : 0; }

    // Forgets the filter histories: the next sample plays as in a fresh instance.
    void clear() noexcept;

    // A cubic soft clip of x over the phases, each phase's output within about +-1/3.
    T processCubicClip(T x) noexcept
    {
        return process(x, [](T u) {
            const T c = u < T(-2) ? T(-2) : (u > T(2) ? T(2) : u);
            return (c - T(0.0833330005f) * c * c * c) * T(0.25);
        });
    }

    // One input sample: interpolated to the oversampled rate, the stateful stage run once
    // per sub-sample in time order, the stage's outputs low-passed and decimated.
    template <typename Stage>
    T process(T x, Stage&& stage)
    {
        return processBlock(x, [&stage](const T* in, T* out, std::size_t n) {
            for (std::size_t k = 0; k < n; ++k)
                out[k] = stage(in[k]);
        });
    }

    // The same with the stage given every sub-sample of the input sample at once, in time
    // order (at most maxFactor), so that it can run each of its parts over all of them in
    // a loop of its own: stage(in, out, count).
    // always inlined: once it grew past the inliner's limit, each pedal called it
    template <typename BlockStage>
    __attribute__((always_inline)) T processBlock(T x, BlockStage&& stage)
    {
        const std::size_t phases = phaseValues.size();
        if (phases == 0)
            return T(0);
        if (phases == 1 || inputTaps == 0)   // no filter: the stage at the base rate
        {
            stage(&x, phaseValues.data(), 1);
            return phaseValues[0];
        }
        // every phase at once, one lane each (unused lanes hold zero taps); the input is
        // kept in every lane, so each tap is one vector multiply and add
        inPos = inPos == 0 ? upLength - 1 : inPos - 1;
        inputHistory[inPos] = inputHistory[inPos + upLength] = x - lanes {};   // x - 0: a -0 stays -0
        const lanes* in = inputHistory + inPos;
        lanes u {};
#pragma GCC unroll 11
        for (std::size_t i = 0; i < upLength; ++i)
            u += upTaps[i] * in[i];
        T sub[maxFactor];
        std::memcpy(sub, &u, sizeof sub);
        // the ring takes a host sample's outputs at once, newest first: its length is a
        // multiple of the phase count, so a sample's outputs never straddle its wrap
        outPos = outPos == 0 ? outLength - phases : outPos - phases;
        T* ring = outputHistory + outPos;
        T v[maxFactor];   // apart from the stores below, so that they cannot overlap the values
        // one call for every count: a call on a known count would copy the stage per sub-sample
        stage(static_cast<const T*>(sub), phases == maxFactor ? v : phaseValues.data(), phases);
        if (phases == maxFactor)
        {
            std::memcpy(phaseValues.data(), v, sizeof v);
            for (std::size_t k = 0; k < maxFactor; ++k)
                ring[maxFactor - 1 - k] = ring[maxFactor - 1 - k + outLength] = v[k];
            // The first window, out[0..3], holds this sample's first output: taken from v,
            // as a vector load over a value just stored waits for the store to retire.
            // out[1..3] were stored a sample ago.
            const T* out = ring + (maxFactor - 1);
            lanes first;
            std::memcpy(&first, out + 1, sizeof first);
            first = __builtin_shuffle(first, lanes { v[0] }, index { maxFactor, 0, 1, 2 });
            lanes acc[downLanes / maxFactor] {};
            decimate<downLength, true>(out, acc, first);
            return sumLanes(acc);
        }
        for (std::size_t k = 0; k < phases; ++k)
            ring[phases - 1 - k] = ring[phases - 1 - k + outLength] = phaseValues[k];
        // the output lines up with the first sub-sample of this sample: a whole number
        // of base-rate samples of delay
        const T* out = ring + (phases - 1);
        lanes acc[downLanes / maxFactor] {};
        decimate<0>(out, acc, acc[0]);
        return sumLanes(acc);
    }

private:
    static constexpr std::size_t span = 32;   // base samples the low-pass covers, and its delay up and down
    static constexpr std::size_t downLanes = 8;
    static constexpr std::size_t upLength = span + 1;   // input taps of every phase
    // the low-pass's taps at the largest factor, zero-padded to a multiple of downLanes
    static constexpr std::size_t downLength = (maxFactor * span + 1 + downLanes - 1) / downLanes * downLanes;
    static constexpr std::size_t outLengthMax = downLength + maxFactor;

    // maxFactor values in one vector (two SSE registers for double, aligned as one)
    typedef T lanes __attribute__((vector_size(maxFactor * sizeof(T)), aligned(16)));

    typedef std::conditional_t<sizeof(T) == 4, std::int32_t, std::int64_t> integer;
    typedef integer index __attribute__((vector_size(maxFactor * sizeof(T))));

    // The low-pass over the window: downLanes running sums, lane r of acc[g] taking taps
    // r + maxFactor g modulo downLanes. Count 0: the prepared downCount. Fresh: the first
    // maxFactor values of the window given as first.
    template <std::size_t Count, bool Fresh = false>
    void decimate(const T* out, lanes* acc, const lanes& first) const noexcept
    {
        constexpr std::size_t groups = downLanes / maxFactor;
        const std::size_t n = (Count != 0 ? Count : downCount) / maxFactor;
        std::size_t start = 0;
        if constexpr (Fresh)
        {
            acc[0] += downTaps[0] * first;
            for (std::size_t g = 1; g < groups; ++g)
            {
                lanes o;
                std::memcpy(&o, out + g * maxFactor, sizeof o);
                acc[g] += downTaps[g] * o;
            }
            start = groups;
        }
#pragma GCC unroll 6
        for (std::size_t j = start; j < n; j += groups)
            for (std::size_t g = 0; g < groups; ++g)
            {
                lanes o;
                std::memcpy(&o, out + (j + g) * maxFactor, sizeof o);
                acc[g] += downTaps[j + g] * o;
            }
    }

    // the running sums added lane by lane in order
    static T sumLanes(const lanes* acc) noexcept
    {
        T y = T(0);
        for (std::size_t g = 0; g < downLanes / maxFactor; ++g)
            for (std::size_t r = 0; r < maxFactor; ++r)
                y += acc[g][r];
        return y;
    }

    lanes upTaps[upLength] {};                   // tap-major: a lane per phase, gain of the factor
    lanes downTaps[downLength / maxFactor] {};   // the low-pass, unity gain, in runs of maxFactor
    lanes inputHistory[2 * upLength] {};         // doubled rings: a window is always contiguous
    T outputHistory[2 * outLengthMax] {};
    std::size_t inputTaps = 0;   // 0 without a filter
    std::size_t downCount = 0;   // taps of the low-pass in use, a multiple of downLanes
    std::size_t outLength = 0;   // of the output ring, a multiple of the phase count
    std::size_t inPos = 0, outPos = 0;
};

// A stage run at twice the rate it is called at: the input interpolated and the stage's
// outputs decimated by one 19-tap half-band low-pass (Kaiser, beta 8): flat to an eighth
// of the doubled rate, at least 88 dB down from seven sixteenths of it, so what the
// doubled stage makes near its own rate does not fold into the band below an eighth.
// For a loop whose nonlinearity switches faster than the outer rate follows. It delays
// by latency() outer samples and allocates nothing.
template <typename T>
struct VORK_HalfBandStage
{
    static constexpr std::size_t pairs = 5;   // odd taps each side of the centre
    static constexpr double latency() noexcept { return double(2 * pairs) - 1.5; }

    void clear() noexcept;

    template <typename Stage>
    T process(T x, Stage&& stage)
    {
        pos = pos == 0 ? length - 1 : pos - 1;
        put(input, x);
        const T* in = input + pos;
        T w = T(0);
        for (std::size_t p = 0; p < pairs; ++p)
            w += taps[p] * (in[pairs - 1 - p] + in[pairs + p]);
        const T early = stage(T(2) * w);
        const T late = stage(in[pairs - 1]);
        put(odd, late);
        put(even, early);
        const T* o = odd + pos;
        T y = T(0.5) * even[pos + pairs - 1];
        for (std::size_t p = 0; p < pairs; ++p)
            y += taps[p] * (o[pairs - 1 - p] + o[pairs + p]);
        return y;
    }

    // process() over blockLength inputs in time order: the stage runs in the same order,
    // and both filters' sums run for the inputs at once, a lane each, every lane in the
    // order process() takes, so the values are the same.
    template <typename Stage>
    void processBlock(const T* x, T* y, Stage&& stage)
    {
        constexpr std::size_t n = blockLength;
        std::size_t at[n];   // each input's ring position
        for (std::size_t k = 0; k < n; ++k)
        {
            pos = pos == 0 ? length - 1 : pos - 1;
            at[k] = pos;
            put(input, x[k]);
        }
        // lane r holds input n - 1 - r (the newest first, as in the ring), so a tap's
        // lanes lie next to each other from the newest input's position
        const std::size_t base = pos;
        lanes w {}, a, b;
        for (std::size_t p = 0; p < pairs; ++p)
        {
            load(a, input + base + pairs - 1 - p);
            load(b, input + base + pairs + p);
            w += taps[p] * (a + b);
        }
        for (std::size_t k = 0; k < n; ++k)
        {
            pos = at[k];
            const T early = stage(T(2) * w[n - 1 - k]);
            const T late = stage(input[pos + pairs - 1]);
            put(odd, late);
            put(even, early);
        }
        lanes out;
        load(out, even + base + pairs - 1);
        out = T(0.5) * out;
        for (std::size_t p = 0; p < pairs; ++p)
        {
            load(a, odd + base + pairs - 1 - p);
            load(b, odd + base + pairs + p);
            out += taps[p] * (a + b);
        }
        for (std::size_t k = 0; k < n; ++k)
            y[k] = out[n - 1 - k];
    }

    static constexpr std::size_t blockLength = 4;   // inputs processBlock takes

private:
    static const std::array<T, pairs> taps;   // the odd taps, summing to 1/4
    // Doubled rings: a window (2 pairs samples) is always contiguous, and so are a block's
    // windows side by side. A ring holds a block's inputs besides the oldest one's window,
    // so that writing the block's inputs first overwrites none of it.
    static constexpr std::size_t length = 2 * pairs + blockLength - 1;
    static_assert((length - 1) + (blockLength - 1) + (2 * pairs - 1) < 2 * length);
    T input[2 * length] {}, odd[2 * length] {}, even[2 * length] {};
    std::size_t pos = 0;

    typedef T lanes __attribute__((vector_size(blockLength * sizeof(T)), aligned(16)));

    void put(T* ring, T v) noexcept { ring[pos] = ring[pos + length] = v; }
    // through a reference: a 32-byte vector returned by value warns of the AVX calling convention
    static void load(lanes& v, const T* p) noexcept { std::memcpy(&v, p, sizeof v); }
};

// The oversampled rate a model asks for at a sample rate: x4, halved until it is at
// most 192000 (rates of the 48 kHz family) or 176400 (the others).
template <typename T>
T oversampledRateFor(T sampleRate) noexcept;

extern template struct VORK_Table1024<float>;
extern template struct VORK_Table1024<double>;
extern template struct VORK_AntiAliasedTable<float>;
extern template struct VORK_AntiAliasedTable<double>;
extern template struct VORK_BreakpointCurve<float>;
extern template struct VORK_BreakpointCurve<double>;
extern template struct VORK_Oversampler<float>;
extern template struct VORK_Oversampler<double>;
extern template struct VORK_HalfBandStage<float>;
extern template struct VORK_HalfBandStage<double>;

// A model's record of its curves or tables, made on first use and shared by every instance.
template <typename Curves>
const Curves& vorkCurvesOnce()
{
    static const Curves c;
    return c;
}
