#pragma once
#include "common/circuits/dsp/mathkernel.h"
#include <bit>
#include <cstddef>
#include <limits>
#include <vector>

// Solves the symmetric tridiagonal system (diagonal, off-diagonal) x = rhs of n
// equations into `out`. Returns true when a pivot was 0 (or not a number).
bool solveTridiagonal(const double* diagonal, const double* offDiagonal, const double* rhs, double* out, int n);

// The mean of a spline segment (coefficients c, variable u from its knot) over u in
// [a, b], in a form that does not cancel when a and b are close.
// halfC1: c[1] * 0.5, for a caller that holds it across means. V: a double, or a vector of
// them for means on one segment taken a lane each (the same operations, so the same values).
template <typename V>
__attribute__((always_inline)) inline V segmentMean(const V* c, V halfC1, V a, V b) noexcept
{
    const V s = a + b;
    return c[0] + halfC1 * s + c[2] * (a * a + a * b + b * b) / 3.0 + c[3] * s * (a * a + b * b) * 0.25;
}
__attribute__((always_inline)) inline double segmentMean(const double* c, double a, double b) noexcept
{
    return segmentMean(c, c[1] * 0.5, a, b);
}

// A segment of a table's first curve as a reader that holds it on vector lanes takes it: each
// value loaded onto every lane at once, none converted or scaled per take.
template <typename T>
struct alignas(64) alutHeldLanes
{
    // the cubic's coefficients as the means read them: 0, 2 and 3, the linear one halved
    // (halfC1), and at 1 in its place the segment's length (its next knot less its knot; the
    // mean of a path to the segment's end reads it)
    double knot = 0.0, coefficients[4] {}, halfC1 = 0.0;
    // bounds open beyond the end knots yet short of the infinities below (lowest) and at the
    // infinity above
    T from = std::numeric_limits<T>::quiet_NaN(), hi = std::numeric_limits<T>::quiet_NaN();
    // the square of the length between the segment's knots (the mean of a path to the segment's
    // end reads it), in the room the float form leaves
    double lengthSquared = 0.0;
    // the bounds on eight lanes alike (a reader tests eight inputs at once), the knot and the
    // coefficients the means read on four: a reader's means on four steps at once take them as
    // operands from memory, so a take puts nothing on lanes
    T fromLanes[8] = { from, from, from, from, from, from, from, from },
      hiLanes[8] = { hi, hi, hi, hi, hi, hi, hi, hi };
    double knotLanes[4] {}, c0Lanes[4] {}, halfC1Lanes[4] {}, c2Lanes[4] {}, c3Lanes[4] {};
};
static_assert(sizeof(alutHeldLanes<float>) == 320, "a float segment's values in one cache line, its lanes in four");

// Lookup table for static transfer curves: up to N - 1 points fitted as linear
// segments, a natural cubic spline or an Akima spline, evaluated per sample with
// a cached segment. Build under the owner's lock; evaluation writes the cache,
// so one table serves one thread.
template <typename T, int N>
class alut : public mathkernel
{
    static_assert(N >= 4, "room for at least three points");

public:
    // Flags of buildSpline.
    static constexpr int rescaleInput = 0x01;
    static constexpr int throughZero = 0x02;
    static constexpr int extendFlat = 0x04;
    static constexpr int akima = 0x08;
    static constexpr int linear = 0x10;   // wins over akima
    static constexpr int trimFlatStart = 0x20;
    static constexpr int extendLinear = 0x40;
    static constexpr int monotone = 0x100;

    alut() = default;
    alut(const alut&) = default;
    alut& operator=(const alut&) = default;

    // Empties the table for a new curve.
    void clear() noexcept;

    // Stores a point while fewer than N - 1 are held; further points are dropped.
    void addPoint(double x, double y) noexcept;

    // 0 after a normal build, 1 when there are no points (nothing built), 2 when a
    // curve flat at zero with flag 0x01 and a = 0 was replaced by y = -x.
    int buildSpline(int flags, float a);

    void fitSpline(bool useLinear, bool useCubic, bool useAkima, double scale, double offset, bool firstSet);

    // Readers of one table that sit on different segments (the two sides of a push-pull
    // pair, and the trials of its loop) each keep their own segment cache, so neither evicts the
    // other's. The segment found is the one holding x whatever the cache held, so the value is
    // the same.
    static constexpr int segmentReaders = 8;

    // Inlined into the kernels (a call per read cost as much as the read on a hit).
    // A reader's cached bounds are its segment's knots (open beyond the end knots), or NaN
    // (always a miss), so a table of fewer than two knots is only checked for on a miss.
    // The upper bound is NaN only where the lower one is (no fit makes a NaN knot beside a
    // number), so past the lower test x >= hi misses as !(x < hi) would, and both bounds are
    // compared in memory (no load of hi ahead of its compare).
    __attribute__((always_inline)) T evaluate(T x, int reader = 0) noexcept
    {
        // the segment is read from the cache after the test (a miss has just filled it), so no
        // value is carried across the branch and a hit loads nothing ahead of it
        const segmentCache& cache = caches.of[reader];
        if (! (cache.from <= x) || x >= cache.hi) [[unlikely]]
        {
            if (! stepToNeighbour(x, reader) && locate(x, reader) < 0)
                return first[0][0];
        }
        return cubicAt(cache.coefficients, x - cache.lo);
    }

    // evaluate on x[0] .. x[n - 1] in turn, each replaced by its value: a vector's lanes at a
    // time where all of them are on the cached segment (each lane the same operations as
    // evaluate), else the lanes before the first miss so and the rest one by one, so the values
    // and the cache that is left are evaluate's.
    // Inlined into its runs, so that their AVX copies compile it so too; Bytes, the vector's
    // size: 32 only where the run is compiled for AVX (one register).
    template <int Bytes = 16>
    __attribute__((always_inline)) void evaluateRun(T* x, int n, int reader = 0) noexcept
    {
        static_assert(Bytes == 16 || Bytes == 32);
        constexpr int lanes = Bytes / sizeof(T);
        typedef T vec __attribute__((vector_size(Bytes)));
        // the cached segment on every lane, made before the turns and again after the
        // lane-by-lane steps (which may move it), instead of at each turn: the stores to x might
        // alias the cache as far as the compiler knows
        struct segmentLanes
        {
            vec from, hi, lo, c[4];
        };
        const auto lanesOf = [](const segmentCache& s) noexcept {
            const auto splat = [](T t) noexcept {
                vec b;
                for (int k = 0; k < lanes; ++k)
                    b[k] = t;
                return b;
            };
            // from and hi as the test has always taken them (with 0 added); the others as a
            // scalar operand of a vector operation is taken, on every lane alike
            return segmentLanes { vec {} + s.from,
                                  vec {} + s.hi,
                                  splat(s.lo),
                                  { splat(s.coefficients[0]), splat(s.coefficients[1]), splat(s.coefficients[2]),
                                    splat(s.coefficients[3]) } };
        };
        segmentLanes segment = lanesOf(caches.of[reader]);
        T* p = x;
        T* const whole = x + (n - n % lanes);
        for (; p != whole; p += lanes)
        {
            vec v;
            __builtin_memcpy(&v, p, sizeof v);
            // (from <= x) && (x < hi) is evaluate's test: hi is NaN only where from is
            const unsigned hits = laneBits<Bytes>((segment.from <= v) & (v < segment.hi));
            const vec y = cubicAt(segment.c, v - segment.lo);
            if (hits != (1u << (Bytes / 4)) - 1) [[unlikely]]
            {
                // the lanes before the first miss keep those values (read on the segment
                // evaluate would have read them on); from the miss on, one by one from their
                // inputs
                T in[lanes];
                __builtin_memcpy(in, p, sizeof in);
                __builtin_memcpy(p, &y, sizeof y);
                for (int j = std::countr_one(hits) / (int) (sizeof(T) / 4); j < lanes; ++j)
                    p[j] = evaluate(in[j], reader);
                segment = lanesOf(caches.of[reader]);
                continue;
            }
            __builtin_memcpy(p, &y, sizeof y);
        }
        for (; p != x + n; ++p)
            *p = evaluate(*p, reader);
    }

    // findSegment's segment for an x its caller knows lies in it (0 .. knots - 2) cached for
    // reader, as a miss would leave it: the next search for an x in it is a hit
    void cacheSegment(int segment, int reader = 0) noexcept { cacheAt((std::size_t) segment, reader); }

    // Segment of x by the same cached search as evaluate (0 .. knots - 2; NaN gives 0).
    int findSegment(T x, int reader = 0) noexcept
    {
        const segmentCache& cache = caches.of[reader];
        if (cache.from <= x && ! (x >= cache.hi))
            return cache.segment;
        if (stepToNeighbour(x, reader))
            return cache.segment;
        const int s = locate(x, reader);
        return s < 0 ? 0 : s;
    }

    // Second curve (fitted by setSecondCurveFrom) times (1 - w) plus the first times w,
    // on one segment search; w is not clamped. Read from the cache after the test, as
    // evaluate does (a table of fewer than two knots reads its first segment, uncached).
    __attribute__((always_inline)) T evaluateBlend(T x, T w, int reader = 0) noexcept
    {
        const segmentCache& cache = caches.of[reader];
        if (! (cache.from <= x) || x >= cache.hi) [[unlikely]]
        {
            if (! stepToNeighbour(x, reader) && locate(x, reader) < 0)
                return blendAt(first[0], second[0], x - evalKnots[0], w);
        }
        return blendAt(cache.coefficients, cache.secondCoefficients, x - cache.lo, w);
    }

    // Samples `other` at this table's knots and fits that as the second curve (same kind).
    void setSecondCurveFrom(alut& other);

    T knotAt(int i) const noexcept { return evalKnots[i]; }
    const T* knotRow() const noexcept { return evalKnots; }   // knotAt(0) onwards, rising
    // The integral of the first curve over a whole segment, in double from its knots and
    // coefficients: h segmentMean(c, 0, h) for h the segment's length, as a mean along a
    // path that crosses it whole computes it.
    double segmentArea(std::ptrdiff_t segment) const noexcept { return areas[segment]; }
    const T* coefficientsAt(int segment) const noexcept { return first[segment]; }
    const T* secondCoefficientsAt(int segment) const noexcept { return second[segment]; }
    using heldLanes = alutHeldLanes<T>;
    // from -2: the two entries before the first segment's hold nothing (NaN bounds), so a
    // reader's test of a bound of the segment one or two below fails there as for no segment
    const heldLanes& heldLanesAt(int segment) const noexcept { return held[segment + 2]; }

    void renderImage(juce::Array<mathkernelImage>& images, int width, int height) override;
    void getCurve(double& from, double& to, std::vector<double>& values) override;

    int getCount() const noexcept { return count; }
    int getKnotCount() const noexcept { return knotCount; }
    double getSlopeAtZero() const noexcept { return slopeAtZero; }
    double getValueAtZero() const noexcept { return valueAtZero; }
    double getInputScale() const noexcept { return inputScale; }
    double getPointX(int i) const noexcept { return xPoints[i]; }
    double getPointY(int i) const noexcept { return yPoints[i]; }

private:
    // a compare mask's sign bits, a bit for each 4 bytes (a lane of doubles sets both of its
    // bits), by one mask move: a 32-byte mask's in one AVX instruction (so only where the run is
    // compiled for AVX), a 16-byte mask's in one SSE instruction
    template <int Bytes, typename M>
    __attribute__((always_inline)) static unsigned laneBits(M m) noexcept
    {
        static_assert(sizeof(M) == Bytes && (Bytes == 16 || Bytes == 32));
        int bits;
        if constexpr (Bytes == 32)
            asm("vmovmskps %1, %0" : "=r"(bits) : "x"(m));
        else
        {
            typedef float four __attribute__((vector_size(16)));
            bits = __builtin_ia32_movmskps((four) m);
        }
        return (unsigned) bits;
    }
    // A segment's cubic at u from its knot, on one value or on every lane of a vector alike
    // (its coefficients as values or as vectors of them).
    template <typename C, typename V>
    __attribute__((always_inline)) static V cubicAt(const C* c, V u) noexcept
    {
        return ((c[3] * u + c[2]) * u + c[1]) * u + c[0];
    }
    __attribute__((always_inline)) static T blendAt(const T* a, const T* b, T u, T w) noexcept
    {
        const T ya = cubicAt(a, u);
        const T yb = cubicAt(b, u);
        return yb * (T(1) - w) + ya * w;
    }
    // The segment of x (the cached one missed), cached: the last knot at or below x, found by
    // steps of halving length with no branch (the knots past the table are +inf), and kept to
    // 0 .. knots - 2 (below the first knot, or NaN, gives 0); -1, nothing cached, for a table of
    // fewer than two knots. The same segment as a bisection of the knots, in fewer instructions.
    // A walk from the cached segment costs more: a third of the misses move by more than one
    // (stepToNeighbour takes the others). The first and last segments' cached bounds are open,
    // as every x beyond the end knots reads them.
    __attribute__((always_inline)) int locate(T x, int reader) noexcept
    {
        // as wide as an address: one scaled index for the bounds and both coefficient rows
        // (and wrapped far past the table for fewer than two knots)
        const std::size_t last = lastSegment;
        std::size_t i;
        // the steps over the first 64 knots where the table holds at most 65 (the last knot
        // only ends the last segment): the power stage's curves have 25 to 47, and the steps
        // past them only ever compare with +inf
        if constexpr (searchSize > 64)
        {
            if (last < 64) [[likely]]
                i = lastAtOrBelow<64>(x);
            else if (last < (std::size_t) N)
                i = lastAtOrBelow<searchSize>(x);
            else
                return -1;
        }
        else
        {
            if (last >= (std::size_t) N)
                return -1;
            i = lastAtOrBelow<searchSize>(x);
        }
        const std::size_t s = i < last ? i : last;
        cacheAt(s, reader);
        return (int) s;
    }
    // the last of the first Size knots at or below x (0 for none, or NaN): knots past the table
    // are +inf, so for a table of at most Size knots the last of them all
    template <std::size_t Size>
    __attribute__((always_inline)) std::size_t lastAtOrBelow(T x) const noexcept
    {
        std::size_t i = 0;   // as wide as an address: no widening per step
#pragma GCC unroll 16
        for (std::size_t step = Size / 2; step > 0; step /= 2)
            i = x >= evalKnots[i + step] ? i + step : i;
        return i;
    }
    // On a miss of reader's cached segment (or of its empty cache), the segment beside it, or
    // the one beyond that on the same side, cached when x lies in it, else false: two misses in
    // three move by one, and most of the others by two (a curve's knots close together), and
    // this is three compares where the search is six. Only the neighbours' bounds are read (a
    // second read of the cached ones put them in registers ahead of every reader's test): at or
    // past the next one's lower bound (the cached one's upper), x can only be above, else only
    // below; the side is chosen with no branch (a branch on it made two lighter amps about 1 %
    // slower). Past the last segment the lower bound is NaN: no step goes up from it, so none
    // reads beyond the entry after it; the floors before segment 0 (NaN) take no x.
    __attribute__((always_inline)) bool stepToNeighbour(T x, int reader) noexcept
    {
        // every row's entry of a segment at one byte offset from the row, so one offset (scaled
        // once) addresses the bounds and both coefficient rows
        const std::size_t at = (std::size_t) caches.of[reader].segment * entrySize;
        std::size_t s = x >= entryAt(boundsRow, at + boundsStart + entrySize).from ? at + entrySize : at - entrySize;
        const segmentBounds& to = entryAt(boundsRow, s + boundsStart);
        if (! (to.from <= x) || x >= to.hi)
        {
            // the side from the neighbour's offset on the path that takes it (wrapping as
            // unsigned offsets do), not carried from the choice, which made every miss pay for it
            s += s - at;
            const segmentBounds& beyond = entryAt(boundsRow, s + boundsStart);
            if (! (beyond.from <= x) || x >= beyond.hi)
                return false;
        }
        cacheAtOffset(s, reader);
        return true;
    }
    // segment s (0 .. knots - 2) cached for reader
    __attribute__((always_inline)) void cacheAt(std::size_t s, int reader) noexcept
    {
        cacheAtOffset(s * entrySize, reader);
    }
    // the segment at byte offset `offset` in each row (its index times entrySize) cached for reader
    __attribute__((always_inline)) void cacheAtOffset(std::size_t offset, int reader) noexcept
    {
        segmentCache& cache = caches.of[reader];
        // the segment's bounds as the fit laid them out: one copy, no tests of the end segments
        __builtin_memcpy(static_cast<segmentBounds*>(&cache), &entryAt(boundsRow, offset + boundsStart),
                         sizeof(segmentBounds));
        __builtin_memcpy(cache.coefficients, &entryAt(first, offset), sizeof cache.coefficients);
        // the two copies apart: merged into one 32-byte store under AVX, they made every
        // kernel holding a read realign its stack, on every call
        asm volatile("" : "+m"(cache.coefficients));
        __builtin_memcpy(cache.secondCoefficients, &entryAt(second, offset), sizeof cache.secondCoefficients);
        // the reads after a miss take the copies from memory, as a hit does: the values just
        // stored, carried in registers to the join, made the hit load each one on its own
        asm volatile("" : "+m"(cache));
    }
    void clearCaches() noexcept
    {
        caches.clear();
    }
    void fitNaturalCubic(int n);
    void fitAkima(int n);
    void fitLinear(int n);

    double rangeMin = 0.0, rangeMax = 0.0;
    double xPoints[N] {}, yPoints[N] {};
    std::vector<double> knots, values, b, c, d, akimaSlopes;
    int count = 0;
    double slopeAtZero = 1.0;
    double valueAtZero = 0.0;
    double inputScale = 1.0;
    bool kindLinear = false, kindAkima = false, kindNatural = false;
    T first[N][4] {};   // a0 .. a3 of each segment
    T second[N][4] {};
    // the knots, then +inf up to a power of two, over which locate steps
    static constexpr int searchSize = std::bit_ceil(unsigned(N));
    T evalKnots[searchSize] {};
    // segmentArea of each segment of the first curve (at most N - 2): the bounds row's second
    // floor takes the room left, so the table's size and its later members' places stay (a
    // change of them once made an amp a third slower, its code the same)
    double areas[N - 2] {};
    struct segmentBounds
    {
        T from = std::numeric_limits<T>::quiet_NaN();   // lower bound: lo, or -inf on the first segment
        T lo = std::numeric_limits<T>::quiet_NaN();     // the segment's first knot, where u = 0
        T hi = std::numeric_limits<T>::quiet_NaN();     // the next knot, or +inf on the last segment
        int segment = 0;
    };
    // each segment's cached bounds, made by the fit of the first curve (0 .. knots - 2), after two
    // floor entries that stay NaN and before the entries past the table (see stepToNeighbour); at
    // most N - 1 knots, so the floors, N - 2 segments and one entry past them fit in N + 1
    segmentBounds boundsRow[N + 1] {};
    segmentBounds& boundsOf(std::size_t s) noexcept
    {
        return boundsRow[s + 2];
    }
    // the entry `offset` bytes into a row
    template <typename R>
    __attribute__((always_inline)) static R& entryAt(R* row, std::size_t offset) noexcept
    {
        return *reinterpret_cast<R*>(reinterpret_cast<char*>(row) + offset);
    }
    static constexpr std::size_t entrySize = sizeof(segmentBounds);
    static constexpr std::size_t boundsStart = 2 * entrySize;   // segment 0's entry in the bounds row
    static_assert(sizeof(segmentBounds) == sizeof(first[0]), "the bounds and coefficient rows' entries alike");
    struct segmentCache : segmentBounds
    {
        // copies of first[segment] and second[segment], read with no pointer load ahead
        T coefficients[4] {};
        T secondCoefficients[4] {};
    };
    // A copy of the table starts with no segment cached.
    struct readerCaches
    {
        segmentCache of[segmentReaders] {};
        readerCaches() = default;
        readerCaches(const readerCaches&) noexcept {}
        readerCaches& operator=(const readerCaches&) noexcept
        {
            clear();
            return *this;
        }
        void clear() noexcept
        {
            for (segmentCache& cache : of)
                cache = {};
        }
    };
    readerCaches caches;
    int knotCount = 0;   // distinct knots of the last fit
    // knotCount - 2 as wide as an address, kept beside it (wrapped far past the table for fewer
    // than two knots): a miss's search reads it in one load, with no narrowing or widening. In
    // the room before held's alignment, so the table's size and held's place stay.
    std::size_t lastSegment = (std::size_t) -2;
    void setKnotCount(int n) noexcept
    {
        knotCount = n;
        lastSegment = (std::size_t)(n - 2);
    }
    heldLanes held[N + 2] {};   // heldLanesAt of each segment, made by the fit of the first curve
};

// The members defined in alut.cpp are instantiated there for the sizes in use; no extern
// template here, which would keep the inline reads above from being inlined.
