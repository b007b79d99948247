#include "common/circuits/dsp/iirStretch.h"
#include <algorithm>
#include <cstddef>
#include <immintrin.h>
#include <type_traits>
#include <utility>

namespace
{
// One section over the stretch, its coefficients and histories in locals; First adds the
// cascade's offset, negated before each sample.
template <bool First>
__attribute__((always_inline)) inline void runOne(const iirSection& s, double* h, double& offset, double* x,
                                                  int count) noexcept
{
    const double a1 = s.a1, a2 = s.a2, b0 = s.b0, b1 = s.b1, b2 = s.b2;
    double h0 = h[0], h1 = h[1], o = offset;
    for (int i = 0; i < count; ++i)
    {
        double w = x[i] - a1 * h0 - a2 * h1;
        if constexpr (First)
        {
            o = -o;
            w = w + o;
        }
        x[i] = b0 * w + b1 * h0 + b2 * h1;
        h1 = h0;
        h0 = w;
    }
    h[0] = h0;
    h[1] = h1;
    if constexpr (First)
        offset = o;
}

// Sections s and t (the next) over the stretch, t one sample behind s in the high lane: each
// lane takes runOne's operations in its order. h holds s's h0, h1 then t's.
template <bool First>
__attribute__((always_inline)) inline void runPair(const iirSection& s, const iirSection& t, double* h, double& offset,
                                                   double* x, int count) noexcept
{
    if (count < 2)
    {
        runOne<First>(s, h, offset, x, count);
        runOne<false>(t, h + 2, offset, x, count);
        return;
    }
    // s alone on the first sample
    double o = offset;
    double w0 = x[0] - s.a1 * h[0] - s.a2 * h[1];
    if constexpr (First)
    {
        o = -o;
        w0 = w0 + o;
    }
    const double y0 = s.b0 * w0 + s.b1 * h[0] + s.b2 * h[1];
    const __m128d a1 = _mm_set_pd(t.a1, s.a1), a2 = _mm_set_pd(t.a2, s.a2);
    const __m128d b0 = _mm_set_pd(t.b0, s.b0), b1 = _mm_set_pd(t.b1, s.b1), b2 = _mm_set_pd(t.b2, s.b2);
    __m128d h0 = _mm_set_pd(h[2], w0), h1 = _mm_set_pd(h[3], h[0]);
    // (the high lane is never read; zeroing it took a register move valgrind cannot decode)
    __m128d y = _mm_set1_pd(y0);
    // the low lane's offset flips each sample, the high lane's stays -0.0
    __m128d off = _mm_set_pd(-0.0, o);
    const __m128d flip = _mm_set_pd(0.0, -0.0);
    int i = 1;
    // two samples a turn: the histories move by renaming, and the low lane's offsets of the two
    // samples are the two signs
    const __m128d flipped = _mm_xor_pd(off, flip);
    auto twoSteps = [&](int i) __attribute__((always_inline))
    {
        const __m128d in = _mm_unpacklo_pd(_mm_load_sd(x + i), y);
        __m128d w = _mm_sub_pd(_mm_sub_pd(in, _mm_mul_pd(a1, h0)), _mm_mul_pd(a2, h1));
        if constexpr (First)
            w = _mm_add_pd(w, flipped);
        const __m128d y1 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b0, w), _mm_mul_pd(b1, h0)), _mm_mul_pd(b2, h1));
        const __m128d in2 = _mm_unpacklo_pd(_mm_load_sd(x + i + 1), y1);
        __m128d w2 = _mm_sub_pd(_mm_sub_pd(in2, _mm_mul_pd(a1, w)), _mm_mul_pd(a2, h0));
        if constexpr (First)
            w2 = _mm_add_pd(w2, off);
        y = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b0, w2), _mm_mul_pd(b1, w)), _mm_mul_pd(b2, h0));
        h1 = w;
        h0 = w2;
        // the high lane's values of the two samples: samples i - 1 and i
        _mm_storeu_pd(x + i - 1, _mm_unpackhi_pd(y1, y));
    };
    // sixteen a turn, then four: the histories' renaming needs no register copies, and the
    // loop's own count and branch come once in sixteen steps
    for (; i + 15 < count; i += 16)
#pragma GCC unroll 8
        for (int k = 0; k < 16; k += 2)
            twoSteps(i + k);
    for (; i + 3 < count; i += 4)
    {
        twoSteps(i);
        twoSteps(i + 2);
    }
    for (; i + 1 < count; i += 2)
        twoSteps(i);
    for (; i < count; ++i)
    {
        // the sample in the low lane, s's value of the sample before in the high
        const __m128d in = _mm_unpacklo_pd(_mm_load_sd(x + i), y);
        __m128d w = _mm_sub_pd(_mm_sub_pd(in, _mm_mul_pd(a1, h0)), _mm_mul_pd(a2, h1));
        if constexpr (First)
        {
            off = _mm_xor_pd(off, flip);
            w = _mm_add_pd(w, off);
        }
        y = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b0, w), _mm_mul_pd(b1, h0)), _mm_mul_pd(b2, h1));
        h1 = h0;
        h0 = w;
        _mm_storeh_pd(x + i - 1, y);
    }
    // t alone on the last sample
    const double g0 = _mm_cvtsd_f64(_mm_unpackhi_pd(h0, h0)), g1 = _mm_cvtsd_f64(_mm_unpackhi_pd(h1, h1));
    const double w = _mm_cvtsd_f64(y) - t.a1 * g0 - t.a2 * g1;
    x[count - 1] = t.b0 * w + t.b1 * g0 + t.b2 * g1;
    h[0] = _mm_cvtsd_f64(h0);
    h[1] = _mm_cvtsd_f64(h1);
    h[2] = w;
    h[3] = g0;
    if constexpr (First)
        offset = _mm_cvtsd_f64(off);
}

__attribute__((always_inline)) inline void runSections(const iirSection* sections, int numSections, double* history,
                                                       double& offset, double* x, int count) noexcept
{
    if (count <= 0 || numSections <= 0)
        return;
    int k = 0;
    if (numSections >= 2)
    {
        runPair<true>(sections[0], sections[1], history, offset, x, count);
        k = 2;
    }
    else
    {
        runOne<true>(sections[0], history, offset, x, count);
        k = 1;
    }
    for (; k + 1 < numSections; k += 2)
        runPair<false>(sections[k], sections[k + 1], history + 2 * k, offset, x, count);
    if (k < numSections)
        runOne<false>(sections[k], history + 2 * k, offset, x, count);
}

// The coefficients and histories of up to four sections in the lanes of AVX vectors.
struct fourLanes
{
    __m256d a1, a2, b0, b1, b2, h0, h1, y, off;
    __m256d yBefore;   // (hop 2) the values of the step before y's
};

// Where runFour reads the stretch's samples (a reader) and where the last section's values go
// (a writer). Reader: at(i, spare): sample i in the low element (the high one, unread, may be
// spare's); first, second: samples i and i + 1 of a pair step (zeroSecond: the second is +0.0).
// Writer: put(j, v): the value of sample j, in v's low element; putTwo<P>(j, first, second):
// those of samples j and j + 1, lane P - 1 of the two steps' values (j is even: the pair steps
// start at sample 0's value); putFour<P, Part>(j, ...) the same of four steps (Part 0 and then 1:
// two fours in turn, which a writer may put at once; 2: four alone). Samples are read and values
// put in their order, a value after its sample, so a stretch may be read and written in place.
template <class Reader, class Writer>
struct readWrite : Reader, Writer
{
};

// A float widened to double in the low element, spare's high element beside it: one conversion
// from memory, with no dependence on the run's chain (spare is a constant's register).
__attribute__((always_inline, target("avx"))) inline __m128d widenedInto(__m128d spare, float x) noexcept
{
    spare[0] = static_cast<double>(x);
    return spare;
}

// Reads a stretch of doubles, or of floats.
template <typename S>
struct samplesIn
{
    static constexpr bool zeroSecond = false;
    static constexpr bool avx2Shift = false;
    static constexpr bool carried = false;
    static constexpr int hop = 1;
    static constexpr int wideSteps = std::is_same_v<S, float> ? 4 : 0;
    static constexpr bool evenCount = false;   // (true: an even stretch, no step left after the pair steps)
    const S* x;
    // samples i to i + 3 (floats; W: the read's place in its sixteen steps)
    template <int W = 0>
    __attribute__((always_inline, target("avx"))) __m256d
    widened(int i) const noexcept requires std::is_same_v<S, float>
    {
        return _mm256_cvtps_pd(_mm_loadu_ps(x + i));
    }
    // the samples of four steps from i, as widened gives them
    __attribute__((always_inline, target("avx"))) __m256d
    widenedFour(int i) const noexcept requires std::is_same_v<S, float>
    {
        return widened(i);
    }
    __attribute__((always_inline, target("avx"))) __m128d at(int i, __m128d spare) const noexcept
    {
        if constexpr (std::is_same_v<S, double>)
            return _mm_load_sd(x + i);
        else
            return widenedInto(spare, x[i]);
    }
    __attribute__((always_inline, target("avx"))) __m128d first(int i, __m128d spare) const noexcept
    {
        return at(i, spare);
    }
    __attribute__((always_inline, target("avx"))) __m128d second(int i, __m128d spare) const noexcept
    {
        return at(i + 1, spare);
    }
};

// The wrapper's down pass where the processor has AVX2 (three sections in the carried lanes,
// see carriedShift): a pair step's two samples widened at once, in elements 0 and 1.
struct pairedFloatsIn : samplesIn<float>
{
    static constexpr bool carried = true;
    static constexpr int wideSteps = 0;
    static constexpr bool evenCount = true;
    // (one conversion from memory: the compiler's own form loaded the two into a register first)
    __attribute__((always_inline, target("avx"))) __m256d pair(int i) const noexcept
    {
        __m128d two;
        asm("{vcvtps2pd %1, %0|vcvtps2pd %0, %1}" : "=x"(two) : "m"(*reinterpret_cast<const double*>(x + i)));
        return _mm256_castpd128_pd256(two);
    }
};

// The oversampling wrapper's up pass: each float input twice over (in float), then a zero.
// Three sections only: their pair steps start at an even sample. Avx2: the runs it feeds shift
// their lanes with AVX2's one-instruction shift on the zero steps (laneStep), each section two
// samples behind the one before (hop 2: a step's inputs are the values of the step two before,
// so that the steps' chains of shift and arithmetic overlap two by two).
template <bool Avx2 = false>
struct stuffedIn
{
    static constexpr bool zeroSecond = true;
    static constexpr bool avx2Shift = Avx2;
    static constexpr bool carried = false;
    static constexpr int hop = Avx2 ? 2 : 1;
    static constexpr int wideSteps = 8;
    static constexpr bool evenCount = true;
    const float* next;                 // the input of the next even sample
    __m128 later = _mm_setzero_ps();   // the second four of eight doubled at once
    // the doubled inputs of the next four even samples: the first read of sixteen steps doubles
    // the eight inputs of them at once, the second converts the four it left
    template <int W>
    __attribute__((always_inline, target("avx"))) __m256d widened(int) noexcept
    {
        if constexpr (W == 1)
            return _mm256_cvtps_pd(later);
        const __m256 doubled = _mm256_mul_ps(_mm256_set1_ps(2.0f), _mm256_loadu_ps(next));
        next += 8;
        later = _mm256_extractf128_ps(doubled, 1);
        return _mm256_cvtps_pd(_mm256_castps256_ps128(doubled));
    }
    // those of the next two (the even samples of four steps) in elements 0 and 1
    __attribute__((always_inline, target("avx"))) __m256d widenedFour(int) noexcept
    {
        const __m128 two = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(next)));
        next += 2;
        return _mm256_castpd128_pd256(_mm_cvtps_pd(_mm_mul_ps(_mm_set1_ps(2.0f), two)));
    }
    __attribute__((always_inline, target("avx"))) __m128d first(int, __m128d spare) noexcept
    {
        return widenedInto(spare, 2.0f * *next++);
    }
    __attribute__((always_inline, target("avx"))) __m128d second(int, __m128d) const noexcept
    {
        return _mm_setzero_pd();
    }
    __attribute__((always_inline, target("avx"))) __m128d at(int i, __m128d spare) noexcept
    {
        return (i & 1) != 0 ? _mm_setzero_pd() : first(i, spare);
    }
};

// Writes each value into a stretch of doubles.
struct doublesOut
{
    double* y;
    __attribute__((always_inline, target("avx"))) void put(int j, __m128d v) noexcept { _mm_storel_pd(y + j, v); }
    template <int P>
    __attribute__((always_inline, target("avx"))) void putTwo(int j, __m256d first, __m256d second) noexcept
    {
        if constexpr (P == 4)
            _mm_storeu_pd(y + j, _mm256_extractf128_pd(_mm256_unpackhi_pd(first, second), 1));
        else
            _mm_storeu_pd(y + j, _mm256_extractf128_pd(_mm256_unpacklo_pd(first, second), 1));
    }
    template <int P, int>
    __attribute__((always_inline, target("avx"))) void putFour(int j, __m256d a, __m256d b, __m256d c,
                                                               __m256d d) noexcept
    {
        putTwo<P>(j, a, b);
        putTwo<P>(j + 2, c, d);
    }
};

// Writes each value as a float (rounded as a cast rounds it).
struct floatsOut
{
    float* y;
    __attribute__((always_inline, target("avx"))) void put(int j, __m128d v) noexcept
    {
        _mm_store_ss(y + j, _mm_cvtsd_ss(_mm_undefined_ps(), v));
    }
    template <int P>
    __attribute__((always_inline, target("avx"))) void putTwo(int j, __m256d first, __m256d second) noexcept
    {
        // lanes P - 1 of the two steps side by side in the high half
        const __m256d both = P == 4 ? _mm256_unpackhi_pd(first, second) : _mm256_unpacklo_pd(first, second);
        _mm_storeh_pi(reinterpret_cast<__m64*>(y + j), _mm256_cvtpd_ps(both));
    }
    // those of samples j to j + 3 (j even), lane P - 1 of four steps' values
    template <int P, int>
    __attribute__((always_inline, target("avx"))) void putFour(int j, __m256d a, __m256d b, __m256d c,
                                                               __m256d d) noexcept
    {
        const __m256d ab = P == 4 ? _mm256_unpackhi_pd(a, b) : _mm256_unpacklo_pd(a, b);
        const __m256d cd = P == 4 ? _mm256_unpackhi_pd(c, d) : _mm256_unpacklo_pd(c, d);
        _mm_storeu_ps(y + j, _mm256_cvtpd_ps(_mm256_permute2f128_pd(ab, cd, 0x31)));
    }
};

// The wrapper's down pass: writes the value of every odd sample as a float, in turn.
struct oddFloatsOut
{
    float* next;
    __attribute__((always_inline, target("avx"))) void put(int j, __m128d v) noexcept
    {
        if ((j & 1) != 0)
            _mm_store_ss(next++, _mm_cvtsd_ss(_mm_undefined_ps(), v));
    }
    template <int P>
    __attribute__((always_inline, target("avx"))) void putTwo(int, __m256d, __m256d second) noexcept
    {
        const int bits = _mm_extract_ps(_mm256_cvtpd_ps(second), P - 1);
        __builtin_memcpy(next++, &bits, sizeof bits);
    }
    __m256d held = __m256d {};   // a pair's first four: its two values in the high half
    template <int P, int Part>
    __attribute__((always_inline, target("avx"))) void putFour(int, __m256d, __m256d b, __m256d, __m256d d) noexcept
    {
        // lanes P - 1 of the two odd samples' values side by side in the high half
        const __m256d both = P == 4 ? _mm256_unpackhi_pd(b, d) : _mm256_unpacklo_pd(b, d);
        if constexpr (Part == 0)
            held = both;
        else if constexpr (Part == 1)
        {
            // the pair's four values converted and stored at once
            _mm_storeu_ps(next - 2, _mm256_cvtpd_ps(_mm256_permute2f128_pd(held, both, 0x31)));
        }
        else
            _mm_storeh_pi(reinterpret_cast<__m64*>(next), _mm256_cvtpd_ps(both));
        next += 2;
    }
};

using inPlace = readWrite<samplesIn<double>, doublesOut>;

// value(k) of each of P sections (3 or 4) in lane k, 0.0 in a lane without a section.
template <int P, class Value>
__attribute__((always_inline, target("avx"))) inline __m256d laned(Value value) noexcept
{
    if constexpr (P == 4)
        return _mm256_set_pd(value(3), value(2), value(1), value(0));
    else
    {
        // the zero opaque to the compiler, whose own zeroing of the high element is a register move
        // (vmovq between registers) that valgrind, which counts the benchmark's instructions, cannot
        // decode
        __m128d zero = _mm_setzero_pd();
        asm("" : "+x"(zero));
        const __m128d high = _mm_unpacklo_pd(_mm_set1_pd(value(2)), zero);
        return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_set_pd(value(1), value(0))), high, 1);
    }
}

// The a1, a2, b1, b2 of a section side by side (b0 after them), read as one vector.
static_assert(sizeof(iirSection) == 6 * sizeof(double) && offsetof(iirSection, a1) == sizeof(double)
                  && offsetof(iirSection, b2) == 4 * sizeof(double) && offsetof(iirSection, b0) == 5 * sizeof(double),
              "a section's coefficients in this order");
__attribute__((always_inline, target("avx"))) inline __m256d rowOf(const iirSection& s) noexcept
{
    return _mm256_loadu_pd(reinterpret_cast<const double*>(&s) + 1);
}

// The coefficients of P sections (3 or 4) in lanes as laned() puts them: the rows of a1, a2, b1,
// b2 transposed (four loads and eight shuffles instead of a load and a shuffle or two for each).
// Lanes 2 and 3 take sections S2 and S3.
template <int P, int S2 = 2, int S3 = 3>
__attribute__((always_inline, target("avx"))) inline void
lanedCoefficients(const iirSection* s, __m256d& a1, __m256d& a2, __m256d& b0, __m256d& b1, __m256d& b2) noexcept
{
    __m256d zero = _mm256_setzero_pd();
    asm("" : "+x"(zero));   // (as in laned)
    const __m256d r0 = rowOf(s[0]), r1 = rowOf(s[1]), r2 = rowOf(s[S2]);
    const __m256d r3 = P == 4 ? rowOf(s[P == 4 ? S3 : 0]) : zero;
    // lanes: a1 of sections 0, 1 (2, 3), then their b1; and the same of a2, b2
    const __m256d low01 = _mm256_unpacklo_pd(r0, r1), low23 = _mm256_unpacklo_pd(r2, r3);
    const __m256d high01 = _mm256_unpackhi_pd(r0, r1), high23 = _mm256_unpackhi_pd(r2, r3);
    a1 = _mm256_permute2f128_pd(low01, low23, 0x20);
    b1 = _mm256_permute2f128_pd(low01, low23, 0x31);
    a2 = _mm256_permute2f128_pd(high01, high23, 0x20);
    b2 = _mm256_permute2f128_pd(high01, high23, 0x31);
    b0 = laned<P>([&](int k) { return s[k < 2 ? k : k == 2 ? S2 : S3].b0; });
}

// The same laid out already.
template <int P>
__attribute__((always_inline, target("avx"))) inline void
lanedCoefficients(const iirThreeLanes* l, __m256d& a1, __m256d& a2, __m256d& b0, __m256d& b1, __m256d& b2) noexcept
{
    static_assert(P == 3);
    a1 = _mm256_loadu_pd(l->row[0]);
    a2 = _mm256_loadu_pd(l->row[1]);
    b0 = _mm256_loadu_pd(l->row[2]);
    b1 = _mm256_loadu_pd(l->row[3]);
    b2 = _mm256_loadu_pd(l->row[4]);
}

// One step's arithmetic on the lanes: lane 0 takes sample (+0.0 where ZeroSample), lane k the
// value of lane k - 1 in before (the step before's values), with histories h0 and h1; First:
// lane 0 adds off (the other lanes' -0.0 change nothing). The new h0 (w) and the step's values.
struct laneValues
{
    __m256d w, y;
};

// [y3, y0, y1, y3]: AVX2's lane shift in one instruction (written out, as the functions it is
// inlined into are compiled for AVX).
__attribute__((always_inline, target("avx"))) inline __m256d shiftedUp(__m256d y) noexcept
{
    __m256d shifted;
    asm("{vpermpd $0xd3, %1, %0|vpermpd %0, %1, 0xd3}" : "=x"(shifted) : "x"(y));
    return shifted;
}

// The carried lanes (three sections, AVX2): section 0 in lane 0, 1 and 2 in lanes 2 and 3, and
// in lane 1 a pass-through (coefficients +0.0, b0 1.0) that a pair step's first step gives the
// second sample: [y1, y1, y0, y2] hands it to section 0 with the sections' values in the one
// instruction, so the second step takes no sample of its own. (The pass-through may give a zero
// the other sign, which section 0's value never shows: its offset is never zero.)
__attribute__((always_inline, target("avx"))) inline __m256d carriedShift(__m256d y) noexcept
{
    __m256d shifted;
    asm("{vpermpd $0x85, %1, %0|vpermpd %0, %1, 0x85}" : "=x"(shifted) : "x"(y));
    return shifted;
}

// Row [r0, r1, r2, +0.0] as [r0, +0.0, r1, r2] (the sections' lanes of the carried form).
__attribute__((always_inline, target("avx"))) inline __m256d carriedRow(const double* row) noexcept
{
    __m256d lanes;
    asm("{vpermpd $0x9c, %1, %0|vpermpd %0, %1, 0x9c}" : "=x"(lanes) : "m"(*reinterpret_cast<const __m256d*>(row)));
    return lanes;
}

// The lane count a writer takes the last section's values by (4: lane 3).
template <int P, class IO>
constexpr int lastLaneOf() noexcept
{
    return IO::carried ? 4 : P;
}

// The samples lane k's section runs behind section 0 (the carried lanes' pass-through: none),
// and the last section's.
template <class IO>
constexpr int laneDelay(int k) noexcept
{
    return IO::carried ? std::max(k - 1, 0) : IO::hop * k;
}
template <int P, class IO>
constexpr int lastDelay() noexcept
{
    return IO::hop * (P - 1);
}

// The lanes (bits) whose sections step at step t of the head of a stretch (Head) or at step
// count + t past it.
template <class IO, bool Head>
constexpr int edgeLanes(int t) noexcept
{
    int lanes = 0;
    for (int k = 0; k < 4; ++k)
        if (Head ? laneDelay<IO>(k) <= t : laneDelay<IO>(k) > t)
            lanes |= 1 << k;
    return lanes;
}

// One step's arithmetic on the lanes' inputs in (runOne's operations in its order).
template <bool First>
__attribute__((always_inline, target("avx"))) inline laneValues
laneArithmetic(const fourLanes& v, __m256d in, __m256d h0, __m256d h1, __m256d off) noexcept
{
    __m256d w = _mm256_sub_pd(_mm256_sub_pd(in, _mm256_mul_pd(v.a1, h0)), _mm256_mul_pd(v.a2, h1));
    if constexpr (First)
        w = _mm256_add_pd(w, off);
    return { w,
             _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(v.b0, w), _mm256_mul_pd(v.b1, h0)), _mm256_mul_pd(v.b2, h1)) };
}

// The sample is element Pick of samples. Avx2 (three sections, the fourth lane idle): that lane
// takes its own value, so that it stays +0.0 whatever the others hold (its coefficients,
// histories and first value +0.0, its offset -0.0), and a zero step's sample is that lane's
// value, shifted in with the others' in one instruction.
// Carried: the carried lanes, the sample in element 0.
template <bool First, bool ZeroSample = false, int Pick = 0, bool Avx2 = false, bool Carried = false>
__attribute__((always_inline, target("avx"))) inline laneValues
laneStep(const fourLanes& v, __m256d before, __m256d samples, __m256d h0, __m256d h1, __m256d off) noexcept
{
    if constexpr (Carried)
        return laneArithmetic<First>(v, _mm256_blend_pd(carriedShift(before), samples, 1), h0, h1, off);
    // the sample in lane 0, each section's value of the step before in the lane after it (a zero
    // sample: the low half zeroed; a sample in the low half: the values inserted above it, which
    // takes the chain of steps a cycle less than the permute)
    const __m256d below = ZeroSample  ? _mm256_permute2f128_pd(before, before, 0x08)
                          : Pick >= 2 ? _mm256_permute2f128_pd(before, samples, 0x03)
                                      : _mm256_insertf128_pd(samples, _mm256_castpd256_pd128(before), 1);
    const __m256d in =
        Avx2 && ZeroSample ? shiftedUp(before) : _mm256_shuffle_pd(below, before, (Avx2 ? 0xC : 0x4) | (Pick & 1));
    return laneArithmetic<First>(v, in, h0, h1, off);
}
template <bool First, bool Avx2, bool Carried>
__attribute__((always_inline, target("avx"))) inline laneValues
laneStep(const fourLanes& v, __m256d before, __m128d sample, __m256d h0, __m256d h1, __m256d off) noexcept
{
    return laneStep<First, false, 0, Avx2, Carried>(v, before, _mm256_castpd128_pd256(sample), h0, h1, off);
}

// The samples of wideSteps steps from i widened at once (four floats a conversion) where the
// reader has it: pair step j of them takes element firstPick(j) and then secondPick(j).
template <class IO>
constexpr int firstPick(int j) noexcept
{
    return IO::zeroSecond ? j : 2 * j;
}
template <class IO>
constexpr int secondPick(int j) noexcept
{
    return 2 * j + 1;
}

// One step of runFour's arithmetic on sample; inside: sample i lies in the stretch, so lane 0's
// offset flips first. The new histories are the returned w (h0) and v.h0 (h1), taken by the
// lanes that step.
// Past: a step past the stretch, whose lane 0 does not step and feeds no lane that does (the
// one-instruction shifts then take no sample).
template <bool First, class IO, bool Past = false>
__attribute__((always_inline, target("avx"))) inline __m256d stepValues(fourLanes& v, __m128d sample,
                                                                        bool inside) noexcept
{
    // lane 0's offset flips at each sample of the stretch, the others stay -0.0
    if (First && inside)
        v.off = _mm256_xor_pd(v.off, _mm256_set_pd(0.0, 0.0, 0.0, -0.0));
    const __m256d before = IO::hop == 2 ? v.yBefore : v.y;
    const laneValues s = Past && IO::carried ? laneArithmetic<First>(v, carriedShift(before), v.h0, v.h1, v.off)
                         : Past && IO::avx2Shift
                             ? laneArithmetic<First>(v, shiftedUp(before), v.h0, v.h1, v.off)
                             : laneStep<First, IO::avx2Shift, IO::carried>(v, before, sample, v.h0, v.h1, v.off);
    v.yBefore = v.y;
    v.y = s.y;
    return s.w;
}

// The last section's value of step i.
template <int P, class IO>
__attribute__((always_inline, target("avx"))) inline void putLast(const fourLanes& v, IO& io, int i) noexcept
{
    const __m128d high = _mm256_extractf128_pd(v.y, 1);
    io.put(i - lastDelay<P, IO>(), lastLaneOf<P, IO>() == 4 ? _mm_unpackhi_pd(high, high) : high);
}

// One step of runFour: lane k takes sample i - laneDelay(k); whole: every lane's sample lies in
// the stretch.
template <int P, bool First, class IO>
__attribute__((always_inline, target("avx"))) inline void stepFour(fourLanes& v, IO& io, int i, int count,
                                                                   bool whole) noexcept
{
    const __m128d sample = i < count ? io.at(i, _mm256_castpd256_pd128(v.a1)) : _mm_setzero_pd();
    const __m256d w = stepValues<First, IO>(v, sample, i < count);
    if (whole)
    {
        v.h1 = v.h0;
        v.h0 = w;
    }
    else
    {
        double valid[4];
        for (int k = 0; k < 4; ++k)
        {
            // (the lane's section: its sample i - d)
            const int d = laneDelay<IO>(k);
            valid[k] = i - d >= 0 && i - d < count ? -0.0 : 0.0;
        }
        const __m256d mask = _mm256_loadu_pd(valid);
        v.h1 = _mm256_blendv_pd(v.h1, v.h0, mask);
        v.h0 = _mm256_blendv_pd(v.h0, w, mask);
    }
    if (i >= lastDelay<P, IO>())
        putLast<P>(v, io, i);
}

// The first and the last steps of a stretch longer than the last section's delay D (D of each),
// where the lanes that step are known: step t of the first steps the lanes delayed t or less on
// sample t; step t of the last (sample count + t, past the stretch) the lanes delayed more than
// t, and puts its value.
template <int P, bool First, bool Head, int... T, class IO>
__attribute__((always_inline, target("avx"))) inline void edgeSteps(fourLanes& v, IO& io, int count,
                                                                    std::integer_sequence<int, T...>) noexcept
{
    // the last two values (samples count - 2 and count - 1) put together
    __m256d held = v.y;
    const auto step = [&]<int t>() __attribute__((always_inline, target("avx")))
    {
        constexpr int lanes = edgeLanes<IO, Head>(t);
        constexpr int last = lastDelay<P, IO>();
        const __m128d sample = Head ? io.at(t, _mm256_castpd256_pd128(v.a1)) : _mm_setzero_pd();
        const __m256d w = stepValues<First, IO, ! Head>(v, sample, Head);
        v.h1 = _mm256_blend_pd(v.h1, v.h0, lanes);
        v.h0 = _mm256_blend_pd(v.h0, w, lanes);
        if constexpr (! Head && t < last - 2)
            putLast<P>(v, io, count + t);
        else if constexpr (! Head && t == last - 2)
            held = v.y;
        else if constexpr (! Head)
            io.template putTwo<lastLaneOf<P, IO>()>(count - 2, held, v.y);
    };
    (step.template operator()<T>(), ...);
}

// Two whole steps of runFour (samples i and i + 1 both inside the stretch in every lane): the
// operations of two stepFour calls in their order. Lane 0 adds `flipped` at the first sample
// and the offset it leaves (v.off) at the second, as two flips would.
// (The samples: elements A of a and B of b, A -1: read from io; the two steps' values.)
struct twoValues
{
    __m256d first, second;
};
template <int P, bool First, int A, int B, class IO>
__attribute__((always_inline, target("avx"))) inline twoValues stepTwoValues(fourLanes& v, IO& io, int i,
                                                                             __m256d flipped, __m256d x) noexcept
{
    if constexpr (IO::carried)
    {
        // the second sample to section 0 through the pass-through lane
        const laneValues s =
            laneArithmetic<First>(v, _mm256_blend_pd(carriedShift(v.y), io.pair(i), 3), v.h0, v.h1, flipped);
        const laneValues t = laneArithmetic<First>(v, carriedShift(s.y), s.w, v.h0, v.off);
        v.y = t.y;
        v.h1 = s.w;
        v.h0 = t.w;
        return { s.y, t.y };
    }
    const __m128d spare = _mm256_castpd256_pd128(v.a1);
    const __m256d a = A < 0 ? _mm256_castpd128_pd256(io.first(i, spare)) : x;
    constexpr bool two = IO::hop == 2;
    const laneValues s =
        laneStep<First, false, (A < 0 ? 0 : A), IO::avx2Shift>(v, two ? v.yBefore : v.y, a, v.h0, v.h1, flipped);
    const __m256d b = A < 0 ? _mm256_castpd128_pd256(io.second(i, spare)) : x;
    const laneValues t =
        laneStep<First, IO::zeroSecond, (B < 0 ? 0 : B), IO::avx2Shift>(v, two ? v.y : s.y, b, s.w, v.h0, v.off);
    v.yBefore = s.y;
    v.y = t.y;
    v.h1 = s.w;
    v.h0 = t.w;
    return { s.y, t.y };
}
template <int P, bool First, class IO>
__attribute__((always_inline, target("avx"))) inline void stepTwoFour(fourLanes& v, IO& io, int i,
                                                                      __m256d flipped) noexcept
{
    const twoValues y = stepTwoValues<P, First, -1, -1>(v, io, i, flipped, _mm256_setzero_pd());
    // the last lane's values of the two steps
    io.template putTwo<lastLaneOf<P, IO>()>(i - lastDelay<P, IO>(), y.first, y.second);
}

// The four-step turns left after the sixteen-step ones, as sixteenSteps takes its fours.
template <class IO, class Step>
__attribute__((always_inline, target("avx"))) inline int leftFoursOf(IO& io, int i, int count,
                                                                     const Step& four) noexcept
{
    return leftFours(
        i, count, [&](int k) __attribute__((always_inline, target("avx"))) {
            if constexpr (IO::wideSteps == 0)
                four.template operator()<-1, -1, -1, -1, 2>(k, _mm256_setzero_pd());
            else
                four.template operator()<firstPick<IO>(0), secondPick<IO>(0), firstPick<IO>(1), secondPick<IO>(1), 2>(
                    k, io.widenedFour(k));
        });
}

// Sixteen whole steps from i, step<A, B, C, D, Part>(k, x) for the four from k on elements A to D
// of x (-1: the steps read their own samples; Part as putFour's, the fours two by two): widened
// wideSteps at once where the reader has it.
template <class IO, class Step, int... R>
__attribute__((always_inline, target("avx"))) inline void sixteenSteps(IO& io, int i, Step step,
                                                                       std::integer_sequence<int, R...>) noexcept
{
    if constexpr (IO::wideSteps == 0)
        (step.template operator()<-1, -1, -1, -1, R & 1>(i + 4 * R, _mm256_setzero_pd()), ...);
    else
    {
        constexpr int fours = IO::wideSteps / 4;
        const auto wide = [&]<int W, int... J>(std::integer_sequence<int, J...>)
            __attribute__((always_inline, target("avx")))
        {
            const int from = i + W * IO::wideSteps;
            const __m256d x = io.template widened<W>(from);
            (step.template operator()<firstPick<IO>(2 * J), secondPick<IO>(2 * J), firstPick<IO>(2 * J + 1),
                                      secondPick<IO>(2 * J + 1), (W * fours + J) & 1>(from + 4 * J, x),
             ...);
        };
        constexpr int reads = 16 / IO::wideSteps;
        [&]<int... W>(std::integer_sequence<int, W...>) __attribute__((always_inline, target("avx")))
        {
            (wide.template operator()<W>(std::make_integer_sequence<int, fours>()), ...);
        }
        (std::make_integer_sequence<int, reads>());
    }
}

// The whole sixteen-step turns from i on (before count), two a loop turn: the loop's own count
// and branch come once in thirty-two steps. The step after them.
template <class IO, class Step>
__attribute__((always_inline, target("avx"))) inline int wholeSixteens(IO& io, int i, int count,
                                                                       const Step& four) noexcept
{
    for (const int end = count - 31; i < end; i += 32)
    {
        sixteenSteps(io, i, four, std::make_integer_sequence<int, 4>());
        sixteenSteps(io, i + 16, four, std::make_integer_sequence<int, 4>());
    }
    if (i + 15 < count)
    {
        sixteenSteps(io, i, four, std::make_integer_sequence<int, 4>());
        i += 16;
    }
    return i;
}

// The steps of runFour over a stretch longer than the last section's delay, whose first and last
// steps know the lanes they take.
template <int P, bool First, class IO>
__attribute__((always_inline, target("avx"))) inline void runWhole(fourLanes& v, IO& io, int count) noexcept
{
    constexpr bool two = IO::hop == 2;
    if constexpr (two)
    {
        // (hop 2: the sections start and stop on pairs of steps) the head's pairs as whole ones,
        // the lanes whose sections have not started given their histories back after each
        const __m256d h0 = v.h0, h1 = v.h1;
        const __m256d flipped = _mm256_xor_pd(v.off, _mm256_set_pd(0.0, 0.0, 0.0, -0.0));
        const auto pair = [&]<int t>() __attribute__((always_inline, target("avx")))
        {
            constexpr int waiting = edgeLanes<IO, false>(t + 1);
            stepTwoValues<P, First, -1, -1>(v, io, t, flipped, _mm256_setzero_pd());
            v.h0 = _mm256_blend_pd(v.h0, h0, waiting);
            v.h1 = _mm256_blend_pd(v.h1, h1, waiting);
        };
        [&]<int... T>(std::integer_sequence<int, T...>) __attribute__((always_inline, target("avx")))
        {
            (pair.template operator()<2 * T>(), ...);
        }
        (std::make_integer_sequence<int, lastDelay<P, IO>() / 2>());
    }
    else
        edgeSteps<P, First, true>(v, io, count, std::make_integer_sequence<int, lastDelay<P, IO>()>());
    // two steps a turn while every lane's sample lies in the stretch: the histories move by
    // renaming, and lane 0's offsets of the two samples are the two signs
    const __m256d flipped = _mm256_xor_pd(v.off, _mm256_set_pd(0.0, 0.0, 0.0, -0.0));
    // sixteen at once (the histories' renaming needs no register copies), then four; four steps,
    // their values put together
    const auto four = [&]<int A, int B, int C, int D, int Part>(int k, __m256d x)
        __attribute__((always_inline, target("avx")))
    {
        const twoValues y = stepTwoValues<P, First, A, B>(v, io, k, flipped, x);
        const twoValues z = stepTwoValues<P, First, C, D>(v, io, k + 2, flipped, x);
        io.template putFour<lastLaneOf<P, IO>(), Part>(k - lastDelay<P, IO>(), y.first, y.second, z.first, z.second);
    };
    int i = leftFoursOf(io, wholeSixteens(io, lastDelay<P, IO>(), count, four), count, four);
    if (i + 1 < count)
    {
        stepTwoFour<P, First>(v, io, i, flipped);
        i += 2;
    }
    if (! IO::evenCount && i < count)
        stepFour<P, First>(v, io, i, count, true);
    if constexpr (two)
    {
        // the tail's pairs past the stretch, each lane given back at the end the histories it
        // had after its section's last pair
        __m256d h0 = v.h0, h1 = v.h1;
        const auto pair = [&]<int t>() __attribute__((always_inline, target("avx")))
        {
            // (the lanes delayed t finished with the pair before)
            constexpr int finished = edgeLanes<IO, true>(t) & ~edgeLanes<IO, true>(t - 1);
            if constexpr (t > 0)
            {
                h0 = _mm256_blend_pd(h0, v.h0, finished);
                h1 = _mm256_blend_pd(h1, v.h1, finished);
            }
            const __m256d w = stepValues<First, IO, true>(v, _mm_setzero_pd(), false);
            const __m256d y = v.y;
            v.h1 = v.h0;
            v.h0 = w;
            const __m256d w2 = stepValues<First, IO, true>(v, _mm_setzero_pd(), false);
            v.h1 = v.h0;
            v.h0 = w2;
            io.template putTwo<lastLaneOf<P, IO>()>(count - lastDelay<P, IO>() + t, y, v.y);
        };
        [&]<int... T>(std::integer_sequence<int, T...>) __attribute__((always_inline, target("avx")))
        {
            (pair.template operator()<2 * T>(), ...);
        }
        (std::make_integer_sequence<int, lastDelay<P, IO>() / 2>());
        constexpr int kept = edgeLanes<IO, true>(lastDelay<P, IO>() - 1);
        v.h0 = _mm256_blend_pd(v.h0, h0, kept);
        v.h1 = _mm256_blend_pd(v.h1, h1, kept);
    }
    else
        edgeSteps<P, First, false>(v, io, count, std::make_integer_sequence<int, lastDelay<P, IO>()>());
}

template <int P, bool First, class IO, int Stride, class Coefficients>
__attribute__((noinline, target("avx"))) void runFourShort(Coefficients s, double* h, double& offset, IO io,
                                                           int count) noexcept;

// P (3 or 4) sections from s over the stretch in the four lanes of an AVX vector, section k
// IO::hop samples behind section k - 1 in lane k (or the carried lanes): each lane takes runOne's
// operations in its order. At the stretch's ends a lane whose sample lies outside it keeps its
// histories, Stride doubles apart. Short: a stretch no longer than the last section's delay,
// whose steps each leave some lanes as they are (out of line, so that the other form keeps no
// frame for it).
template <int P, bool First, class IO, int Stride = 1, bool Short = false, class Coefficients>
__attribute__((always_inline, target("avx"))) inline void runFour(Coefficients s, double* h, double& offset, IO io,
                                                                  int count) noexcept
{
    static_assert(P == 3 || P == 4);
    static_assert(P == 3 || ! IO::avx2Shift, "the shift takes the fourth lane's own value");
    if constexpr (! Short)
        if (count < lastDelay<P, IO>() + 1)
            return runFourShort<P, First, IO, Stride>(s, h, offset, io, count);
    fourLanes v;
    if constexpr (IO::carried)
    {
        static_assert(P == 3 && Stride == 2 && std::is_same_v<Coefficients, const iirThreeLanes*>);
        v.a1 = carriedRow(s->row[0]);
        v.a2 = carriedRow(s->row[1]);
        v.b0 = _mm256_blend_pd(carriedRow(s->row[2]), _mm256_set1_pd(1.0), 2);
        v.b1 = carriedRow(s->row[3]);
        v.b2 = carriedRow(s->row[4]);
        // section 0's histories in the pass-through lane too (finite where the run's values are)
        const __m256d first = _mm256_movedup_pd(_mm256_loadu_pd(h));
        const __m256d last = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_load_sd(h + 8)), _mm_load_sd(h + 10), 1);
        const __m256d rest = _mm256_unpacklo_pd(_mm256_loadu_pd(h + 4), last);
        v.h0 = _mm256_permute2f128_pd(first, rest, 0x20);
        v.h1 = _mm256_permute2f128_pd(first, rest, 0x31);
    }
    else
    {
        lanedCoefficients<P>(s, v.a1, v.a2, v.b0, v.b1, v.b2);
        if constexpr (P == 3 && Stride == 2)
        {
            // the laned histories two at a time: h0 and h1 of sections 0 and 1 from two vector
            // loads (the other lane's between them unread), section 2's each from a load that
            // zeroes the fourth lane
            const __m256d first = _mm256_unpacklo_pd(_mm256_loadu_pd(h), _mm256_loadu_pd(h + 4));
            v.h0 = _mm256_insertf128_pd(first, _mm_load_sd(h + 8), 1);
            v.h1 = _mm256_permute2f128_pd(first, _mm256_castpd128_pd256(_mm_load_sd(h + 10)), 0x21);
        }
        else
        {
            v.h0 = laned<P>([&](int k) { return h[2 * k * Stride]; });
            v.h1 = laned<P>([&](int k) { return h[(2 * k + 1) * Stride]; });
        }
    }
    v.y = _mm256_setzero_pd();
    v.yBefore = v.y;
    v.off = _mm256_set_pd(-0.0, -0.0, -0.0, offset);
    if constexpr (Short)
        for (int i = 0; i < count + lastDelay<P, IO>(); ++i)
            stepFour<P, First>(v, io, i, count, false);
    else
        runWhole<P, First>(v, io, count);
    double g[2][4];
    _mm256_storeu_pd(g[0], v.h0);
    _mm256_storeu_pd(g[1], v.h1);
    for (int k = 0; k < P; ++k)
    {
        const int lane = IO::carried && k > 0 ? k + 1 : k;
        h[2 * k * Stride] = g[0][lane];
        h[(2 * k + 1) * Stride] = g[1][lane];
    }
    if constexpr (First)
        offset = _mm256_cvtsd_f64(v.off);
}

template <int P, bool First, class IO, int Stride, class Coefficients>
__attribute__((noinline, target("avx"))) void runFourShort(Coefficients s, double* h, double& offset, IO io,
                                                           int count) noexcept
{
    runFour<P, First, IO, Stride, true>(s, h, offset, io, count);
}

// Sections k on of the cascade over the stretch, four (or three) a pass.
__attribute__((always_inline, target("avx"))) inline void runSectionsFromAvx(const iirSection* sections,
                                                                             int numSections, int k, double* history,
                                                                             double& offset, double* x,
                                                                             int count) noexcept
{
    for (; k + 4 <= numSections; k += 4)
        runFour<4, false>(sections + k, history + 2 * k, offset, inPlace { { x }, { x } }, count);
    if (numSections - k == 3)
        runFour<3, false>(sections + k, history + 2 * k, offset, inPlace { { x }, { x } }, count);
    else if (numSections - k == 2)
        runPair<false>(sections[k], sections[k + 1], history + 2 * k, offset, x, count);
    else if (numSections - k == 1)
        runOne<false>(sections[k], history + 2 * k, offset, x, count);
}

// runSections with four (or three) sections a pass where the processor has AVX.
__attribute__((target("avx"))) void runSectionsAvx(const iirSection* sections, int numSections, double* history,
                                                   double& offset, double* x, int count) noexcept
{
    if (count <= 0 || numSections < 3)
        return runSections(sections, numSections, history, offset, x, count);
    if (numSections == 3)
        return runFour<3, true>(sections, history, offset, inPlace { { x }, { x } }, count);
    runFour<4, true>(sections, history, offset, inPlace { { x }, { x } }, count);
    runSectionsFromAvx(sections, numSections, 4, history, offset, x, count);
}
}   // namespace

void iirRunSections(const iirSection* sections, int numSections, double* history, double& offset, double* x,
                    int count) noexcept
{
    if (dspHasAvx)
        return runSectionsAvx(sections, numSections, history, offset, x, count);
    runSections(sections, numSections, history, offset, x, count);
}

namespace
{
// (the dispatch's own arguments, numSections 3, so that it passes them on where they are:
// noipa keeps the unread one)
template <int Stride>
__attribute__((target("avx"), noipa)) void runThreeStuffedAvx(const iirSection* sections, int, double* history,
                                                              double& offset, const float* in, float* out,
                                                              int n) noexcept
{
    runFour<3, true, readWrite<stuffedIn<>, floatsOut>, Stride>(sections, history, offset, { { in }, { out } }, 2 * n);
}

template <int Stride>
__attribute__((target("avx"), noipa)) void runThreeToOddAvx(const iirSection* sections, int, double* history,
                                                            double& offset, const float* in, float* out, int n) noexcept
{
    runFour<3, true, readWrite<samplesIn<float>, oddFloatsOut>, Stride>(sections, history, offset, { { in }, { out } },
                                                                        2 * n);
}

// (the laned dispatch's own arguments too)
__attribute__((target("avx"), noipa)) void runLanedStuffedAvx(const iirThreeLanes& lanes, double* history,
                                                              double& offset, const float* in, float* out,
                                                              int n) noexcept
{
    runFour<3, true, readWrite<stuffedIn<>, floatsOut>, 2>(&lanes, history, offset, { { in }, { out } }, 2 * n);
}

// (AVX2's shift on the zero steps)
__attribute__((target("avx2"), noipa)) void runLanedStuffedAvx2(const iirThreeLanes& lanes, double* history,
                                                                double& offset, const float* in, float* out,
                                                                int n) noexcept
{
    runFour<3, true, readWrite<stuffedIn<true>, floatsOut>, 2>(&lanes, history, offset, { { in }, { out } }, 2 * n);
}

__attribute__((target("avx"), noipa)) void runLanedToOddAvx(const iirThreeLanes& lanes, double* history, double& offset,
                                                            const float* in, float* out, int n) noexcept
{
    runFour<3, true, readWrite<samplesIn<float>, oddFloatsOut>, 2>(&lanes, history, offset, { { in }, { out } }, 2 * n);
}

// (AVX2's carried lanes)
__attribute__((target("avx2"), noipa)) void runLanedToOddAvx2(const iirThreeLanes& lanes, double* history,
                                                              double& offset, const float* in, float* out,
                                                              int n) noexcept
{
    runFour<3, true, readWrite<pairedFloatsIn, oddFloatsOut>, 2>(&lanes, history, offset, { { { in } }, { out } },
                                                                 2 * n);
}
}   // namespace

namespace
{
// The passes from and to floats without the four-lane run: a stretch of count doubles, a chunk
// at a time (Chunk even, so that pairs stay whole), filled from the input (fill(v, from, m)),
// run by iirRunSections and given out (drain(v, from, m)).
template <int Chunk, typename Fill, typename Drain>
void runBuffered(const iirSection* sections, int numSections, double* history, double& offset, int count, Fill fill,
                 Drain drain) noexcept
{
    double v[Chunk];
    for (int from = 0; from < count; from += Chunk)
    {
        const int m = std::min(Chunk, count - from);
        fill(v, from, m);
        iirRunSections(sections, numSections, history, offset, v, m);
        drain(v, from, m);
    }
}

// The histories of numSections sections historyStride doubles apart, gathered while a pass that
// takes them in turn runs (pass(h)).
template <typename Pass>
void withGathered(int numSections, double* history, int historyStride, Pass pass) noexcept
{
    double h[2 * iirMaxStridedSections];
    const int m = 2 * std::min(numSections, iirMaxStridedSections);
    for (int j = 0; j < m; ++j)
        h[j] = history[j * historyStride];
    pass(h, m / 2);
    for (int j = 0; j < m; ++j)
        history[j * historyStride] = h[j];
}

// The wrapper passes without the four-lane run, out of line: the taken passes' dispatch keeps
// no frame of its own.
__attribute__((noinline)) void stuffedBuffered(const iirSection* sections, int numSections, double* history,
                                               double& offset, const float* in, float* out, int n,
                                               int historyStride) noexcept
{
    if (historyStride != 1)
        return withGathered(numSections, history, historyStride, [&](double* h, int gathered) {
            iirRunStuffedToFloats(sections, gathered, h, offset, in, out, n);
        });
    runBuffered<256>(
        sections, numSections, history, offset, 2 * n,
        [&](double* v, int from, int m) {
            for (int j = 0; j < m; j += 2)
            {
                v[j] = static_cast<double>(2.0f * in[(from + j) / 2]);
                v[j + 1] = 0.0;
            }
        },
        [&](const double* v, int from, int m) {
            for (int j = 0; j < m; ++j)
                out[from + j] = static_cast<float>(v[j]);
        });
}

__attribute__((noinline)) void oddBuffered(const iirSection* sections, int numSections, double* history, double& offset,
                                           const float* in, float* out, int n, int historyStride) noexcept
{
    if (historyStride != 1)
        return withGathered(numSections, history, historyStride, [&](double* h, int gathered) {
            iirRunOddToFloats(sections, gathered, h, offset, in, out, n);
        });
    runBuffered<256>(
        sections, numSections, history, offset, 2 * n,
        [&](double* v, int from, int m) {
            for (int j = 0; j < m; ++j)
                v[j] = static_cast<double>(in[from + j]);
        },
        [&](const double* v, int from, int m) {
            for (int j = 1; j < m; j += 2)
                out[(from + j) / 2] = static_cast<float>(v[j]);
        });
}
}   // namespace

namespace
{
// A pass's dispatch: the three-section AVX run for the history strides it knows, else the
// buffered pass; the taken calls pass the arguments straight on.
template <auto StrideTwo, auto StrideOne, auto Buffered>
__attribute__((always_inline)) inline void dispatchPass(const iirSection* sections, int numSections, double* history,
                                                        double& offset, const float* in, float* out, int n,
                                                        int historyStride) noexcept
{
    if (n <= 0)
        return;
    if (dspHasAvx && numSections == 3)
    {
        if (historyStride == 2)
            return StrideTwo(sections, numSections, history, offset, in, out, n);
        if (historyStride == 1)
            return StrideOne(sections, numSections, history, offset, in, out, n);
    }
    Buffered(sections, numSections, history, offset, in, out, n, historyStride);
}
}   // namespace

void iirRunStuffedToFloats(const iirSection* sections, int numSections, double* history, double& offset,
                           const float* in, float* out, int n, int historyStride) noexcept
{
    dispatchPass<&runThreeStuffedAvx<2>, &runThreeStuffedAvx<1>, &stuffedBuffered>(sections, numSections, history,
                                                                                   offset, in, out, n, historyStride);
}

void iirRunOddToFloats(const iirSection* sections, int numSections, double* history, double& offset, const float* in,
                       float* out, int n, int historyStride) noexcept
{
    dispatchPass<&runThreeToOddAvx<2>, &runThreeToOddAvx<1>, &oddBuffered>(sections, numSections, history, offset, in,
                                                                           out, n, historyStride);
}

void iirLayThreeLanes(const iirSection* sections, iirThreeLanes& lanes) noexcept
{
    for (int k = 0; k < 3; ++k)
    {
        const iirSection& s = sections[k];
        const double values[5] = { s.a1, s.a2, s.b0, s.b1, s.b2 };
        for (int i = 0; i < 5; ++i)
            lanes.row[i][k] = values[i];
    }
    for (auto& row : lanes.row)
        row[3] = 0.0;
}

namespace
{
// The buffered pass on the three sections the lanes hold, with the laned pass's arguments
// (noipa: kept as they are, so that the dispatch passes them on where they lie either way).
template <auto Buffered>
__attribute__((noipa)) void lanedBuffered(const iirThreeLanes& lanes, double* history, double& offset, const float* in,
                                          float* out, int n) noexcept
{
    if (n <= 0)
        return;
    iirSection sections[3];
    for (int k = 0; k < 3; ++k)
    {
        sections[k].a1 = lanes.row[0][k];
        sections[k].a2 = lanes.row[1][k];
        sections[k].b0 = lanes.row[2][k];
        sections[k].b1 = lanes.row[3][k];
        sections[k].b2 = lanes.row[4][k];
    }
    Buffered(sections, 3, history, offset, in, out, n, 2);
}

// A laned pass's dispatch: the AVX run (its AVX2 form where there is one and the processor
// has AVX2), else the buffered pass (a run over no samples leaves the histories and the offset
// as they are).
template <auto Laned, auto Buffered, auto LanedAvx2 = Laned>
__attribute__((always_inline)) inline void dispatchLaned(const iirThreeLanes& lanes, double* history, double& offset,
                                                         const float* in, float* out, int n) noexcept
{
    if (dspHasAvx && dspHasAvx2)
        return LanedAvx2(lanes, history, offset, in, out, n);
    if (dspHasAvx)
        return Laned(lanes, history, offset, in, out, n);
    lanedBuffered<Buffered>(lanes, history, offset, in, out, n);
}
}   // namespace

void iirRunStuffedToFloats(const iirThreeLanes& lanes, double* history, double& offset, const float* in, float* out,
                           int n) noexcept
{
    dispatchLaned<&runLanedStuffedAvx, &stuffedBuffered, &runLanedStuffedAvx2>(lanes, history, offset, in, out, n);
}

void iirRunOddToFloats(const iirThreeLanes& lanes, double* history, double& offset, const float* in, float* out,
                       int n) noexcept
{
    dispatchLaned<&runLanedToOddAvx, &oddBuffered, &runLanedToOddAvx2>(lanes, history, offset, in, out, n);
}

namespace
{
template <int P>
__attribute__((target("avx"))) void runFloatsAvx(const iirSection* sections, double* history, double& offset,
                                                 const float* in, float* out, int count) noexcept
{
    runFour<P, true>(sections, history, offset, readWrite<samplesIn<float>, floatsOut> { { in }, { out } }, count);
}

// Sections 2 and 3 of a six-section run in the two lanes of a vector beside the four-lane vector,
// whose lanes take sections 0, 1, 4 and 5: each section reads the value of the one before from
// an element that one shuffle reaches (a chain of sections 0 to 5 in turn took two a vector).
struct twoLanes
{
    __m128d a1, a2, b0, b1, b2, h0, h1, y;
    const double (*rows)[2];   // a1, a2, b0, b1, b2 as iirLaySixLanes laid them out
    // row r (a1 to b2); FromMemory (the sixteen-step turns): read where it is used, the pointer
    // made opaque at each read, so that each product takes its coefficient from memory (held in
    // registers, the run's values left too few of them and some were loaded into one each turn;
    // in the steps around the turns the reads took a pointer copy each)
    template <bool FromMemory>
    __attribute__((always_inline, target("avx"))) __m128d row(int r) const noexcept
    {
        if constexpr (FromMemory)
        {
            const double* p = rows[r];
            asm("" : "+r"(p));
            return _mm_loadu_pd(p);
        }
        else
            return r == 0 ? a1 : r == 1 ? a2 : r == 2 ? b0 : r == 3 ? b1 : b2;
    }
};

// One step's values of the six lanes: w (the new h0) and y of each vector.
struct sixValues
{
    __m256d w4, y4;
    __m128d w2, y2;
};

// One step's arithmetic on the six lanes: section 0 takes sample (element Pick of samples), each
// other section the value of the one before in before4 and before2 (the step before's values),
// with histories h0, h1 (four lanes) and g0, g1 (two); section 0 adds off (the other lanes of
// the four the -0.0 that changes nothing). runOne's operations in its order.
template <int Pick = 0, bool FromMemory = false>
__attribute__((always_inline, target("avx"))) inline sixValues
sixStep(const fourLanes& v, const twoLanes& u, __m256d before4, __m128d before2, __m256d samples, __m256d h0,
        __m256d h1, __m128d g0, __m128d g1, __m256d off) noexcept
{
    // the sample's half of samples below sections 2 and 3's values (a half taken from a
    // register costs no copy where casting before2 up to a vector of four may), shuffled with
    // sections 0 and 4's values
    const __m256d low = Pick >= 2 ? _mm256_castpd128_pd256(_mm256_extractf128_pd(samples, 1)) : samples;
    const __m256d below = _mm256_insertf128_pd(low, before2, 1);
    const __m256d in = _mm256_shuffle_pd(below, before4, 0x4 | (Pick & 1));
    // sections 1 and 2's values
    const __m128d in2 = _mm_shuffle_pd(_mm256_castpd256_pd128(before4), before2, 1);
    // (the pair's value first: the four-lane one's registers then take fewer copies)
    const __m128d w2 =
        _mm_sub_pd(_mm_sub_pd(in2, _mm_mul_pd(u.row<FromMemory>(0), g0)), _mm_mul_pd(u.row<FromMemory>(1), g1));
    const __m256d w =
        _mm256_add_pd(_mm256_sub_pd(_mm256_sub_pd(in, _mm256_mul_pd(v.a1, h0)), _mm256_mul_pd(v.a2, h1)), off);
    return { w, _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(v.b0, w), _mm256_mul_pd(v.b1, h0)), _mm256_mul_pd(v.b2, h1)),
             w2,
             _mm_add_pd(_mm_add_pd(_mm_mul_pd(u.row<FromMemory>(2), w2), _mm_mul_pd(u.row<FromMemory>(3), g0)),
                        _mm_mul_pd(u.row<FromMemory>(4), g1)) };
}

// The lanes of a vector of histories in Mask take their step: h1 the old h0, h0 the new w.
template <int Mask, typename V>
__attribute__((always_inline, target("avx"))) inline void stepHistories(V& h0, V& h1, V w) noexcept
{
    constexpr int all = sizeof(V) == sizeof(__m256d) ? 15 : 3;
    if constexpr (Mask == all)
    {
        h1 = h0;
        h0 = w;
    }
    else if constexpr (Mask != 0)
    {
        if constexpr (all == 15)
        {
            h1 = _mm256_blend_pd(h1, h0, Mask);
            h0 = _mm256_blend_pd(h0, w, Mask);
        }
        else
        {
            h1 = _mm_blend_pd(h1, h0, Mask);
            h0 = _mm_blend_pd(h0, w, Mask);
        }
    }
}

// Section 5's value (lane 3 of the four) in the low element.
__attribute__((always_inline, target("avx"))) inline __m128d lastOfSix(__m256d y) noexcept
{
    const __m128d high = _mm256_extractf128_pd(y, 1);
    return _mm_unpackhi_pd(high, high);
}

// One step of runSix on sample i (+0.0 outside the stretch): section k on sample i - k, the
// sections in Sections (bit k: section k) taking their new histories.
template <int Sections, bool Put = true, class IO>
__attribute__((always_inline, target("avx"))) inline void stepSix(fourLanes& v, twoLanes& u, IO& io, int i,
                                                                  bool inside) noexcept
{
    const __m128d sample = inside ? io.at(i, _mm256_castpd256_pd128(v.a1)) : _mm_setzero_pd();
    if (inside)
        v.off = _mm256_xor_pd(v.off, _mm256_set_pd(0.0, 0.0, 0.0, -0.0));
    const sixValues s = sixStep(v, u, v.y, u.y, _mm256_castpd128_pd256(sample), v.h0, v.h1, u.h0, u.h1, v.off);
    v.y = s.y4;
    u.y = s.y2;
    stepHistories<(Sections & 3) | ((Sections >> 2) & 12)>(v.h0, v.h1, s.w4);
    stepHistories<((Sections >> 2) & 3)>(u.h0, u.h1, s.w2);
    if constexpr (Put && (Sections & 32) != 0)
        io.put(i - 5, lastOfSix(v.y));
}

// The first five steps of a stretch of at least six samples (step t on sample t, sections 0 to t
// stepping) or the last five (step count + t, sections t + 1 on).
template <bool Head, int... T, class IO>
__attribute__((always_inline, target("avx"))) inline void edgeSix(fourLanes& v, twoLanes& u, IO& io, int count,
                                                                  std::integer_sequence<int, T...>) noexcept
{
    // the last five steps' values (samples count - 5 on) put two at once, the last alone
    __m256d held = v.y;
    const auto step = [&]<int t>() __attribute__((always_inline, target("avx")))
    {
        constexpr int sections = Head ? (2 << t) - 1 : 63 & ~((2 << t) - 1);
        stepSix<sections, Head>(v, u, io, Head ? t : count + t, Head);
        if constexpr (! Head && t == 4)
            io.put(count - 1, lastOfSix(v.y));
        else if constexpr (! Head && t % 2 == 0)
            held = v.y;
        else if constexpr (! Head)
            io.template putTwo<4>(count + t - 6, held, v.y);
    };
    (step.template operator()<T>(), ...);
}

// Six sections over a stretch of at least six samples in one pass, sections 0, 1, 4 and 5 in
// the lanes of an AVX vector and 2 and 3 in a vector beside it (section k one sample behind
// section k - 1): each lane takes runOne's operations in its order.
// The six sections' coefficients in the lanes runSix takes them in, as iirLaySixLanes laid them out.
__attribute__((always_inline, target("avx"))) inline void sixCoefficients(const iirSixLanes* l, fourLanes& v,
                                                                          twoLanes& u) noexcept
{
    __m256d* const four[5] = { &v.a1, &v.a2, &v.b0, &v.b1, &v.b2 };
    __m128d* const two[5] = { &u.a1, &u.a2, &u.b0, &u.b1, &u.b2 };
    for (int i = 0; i < 5; ++i)
    {
        *four[i] = _mm256_loadu_pd(l->four[i]);
        *two[i] = _mm_loadu_pd(l->two[i]);
    }
    u.rows = l->two;
}

template <class IO, class Coefficients>
__attribute__((always_inline, target("avx"))) inline void runSix(Coefficients s, double* h, double& offset, IO io,
                                                                 int count) noexcept
{
    fourLanes v;
    twoLanes u;
    sixCoefficients(s, v, u);
    {
        // h0, h1 of sections 0 and 1, then of 4 and 5, then 2 and 3
        const __m256d first = _mm256_loadu_pd(h), last = _mm256_loadu_pd(h + 8), middle = _mm256_loadu_pd(h + 4);
        const __m256d low = _mm256_permute2f128_pd(first, last, 0x20), high = _mm256_permute2f128_pd(first, last, 0x31);
        v.h0 = _mm256_unpacklo_pd(low, high);
        v.h1 = _mm256_unpackhi_pd(low, high);
        const __m128d two = _mm256_castpd256_pd128(middle), three = _mm256_extractf128_pd(middle, 1);
        u.h0 = _mm_unpacklo_pd(two, three);
        u.h1 = _mm_unpackhi_pd(two, three);
    }
    v.y = _mm256_setzero_pd();
    v.off = _mm256_set_pd(-0.0, -0.0, -0.0, offset);
    u.y = _mm_setzero_pd();
    edgeSix<true>(v, u, io, count, std::make_integer_sequence<int, 5>());
    int i = 5;
    const __m256d flipped = _mm256_xor_pd(v.off, _mm256_set_pd(0.0, 0.0, 0.0, -0.0));
    // two steps of every lane (samples i and i + 1 inside): section 0 adds flipped, then the
    // offset it leaves, as two flips would; the two steps' values
    const auto pair = [&]<int A, int B, bool FromMemory = false>(int i, __m256d x)
                          __attribute__((always_inline, target("avx")))
                              ->twoValues
    {
        const __m128d spare = _mm256_castpd256_pd128(v.a1);
        const __m256d xa = A < 0 ? _mm256_castpd128_pd256(io.first(i, spare)) : x;
        const sixValues a = sixStep<(A < 0 ? 0 : A), FromMemory>(v, u, v.y, u.y, xa, v.h0, v.h1, u.h0, u.h1, flipped);
        const __m256d xb = B < 0 ? _mm256_castpd128_pd256(io.second(i, spare)) : x;
        const sixValues b = sixStep<(B < 0 ? 0 : B), FromMemory>(v, u, a.y4, a.y2, xb, a.w4, v.h0, a.w2, u.h0, v.off);
        v.y = b.y4;
        v.h1 = a.w4;
        v.h0 = b.w4;
        u.y = b.y2;
        u.h1 = a.w2;
        u.h0 = b.w2;
        return { a.y4, b.y4 };
    };
    const auto twoSteps = [&](int i) __attribute__((always_inline, target("avx")))
    {
        const twoValues y = pair.template operator()<-1, -1>(i, _mm256_setzero_pd());
        io.template putTwo<4>(i - 5, y.first, y.second);
    };
    const auto fourOf = [&]<bool FromMemory>() __attribute__((always_inline, target("avx")))
    {
        return [&]<int A, int B, int C, int D, int Part>(int k, __m256d x) __attribute__((always_inline, target("avx")))
        {
            const twoValues y = pair.template operator()<A, B, FromMemory>(k, x);
            const twoValues z = pair.template operator()<C, D, FromMemory>(k + 2, x);
            io.template putFour<4, Part>(k - 5, y.first, y.second, z.first, z.second);
        };
    };
    // (sixteen a loop turn: two took more instructions in the shorter stretches)
    for (const int end = count - 15; i < end; i += 16)
        sixteenSteps(io, i, fourOf.template operator()<true>(), std::make_integer_sequence<int, 4>());
    i = leftFoursOf(io, i, count, fourOf.template operator()<false>());
    if (i + 1 < count)
    {
        twoSteps(i);
        i += 2;
    }
    if (i < count)
        stepSix<63>(v, u, io, i, true);
    edgeSix<false>(v, u, io, count, std::make_integer_sequence<int, 5>());
    {
        const __m256d low = _mm256_unpacklo_pd(v.h0, v.h1), high = _mm256_unpackhi_pd(v.h0, v.h1);
        _mm256_storeu_pd(h, _mm256_permute2f128_pd(low, high, 0x20));
        _mm256_storeu_pd(h + 8, _mm256_permute2f128_pd(low, high, 0x31));
        _mm_storeu_pd(h + 4, _mm_unpacklo_pd(u.h0, u.h1));
        _mm_storeu_pd(h + 6, _mm_unpackhi_pd(u.h0, u.h1));
    }
    offset = _mm256_cvtsd_f64(v.off);
}

constexpr int floatsChunk = 128;

// More than four sections (six over fewer than six samples, or other counts): the first four
// from the floats into a chunk of doubles, the others there, the values out as floats.
__attribute__((target("avx"))) void runManyFloatsAvx(const iirSection* sections, int numSections, double* history,
                                                     double& offset, const float* in, float* out, int count) noexcept
{
    double v[floatsChunk];
    for (int from = 0; from < count; from += floatsChunk)
    {
        const int m = std::min(floatsChunk, count - from);
        runFour<4, true>(sections, history, offset, readWrite<samplesIn<float>, doublesOut> { { in + from }, { v } },
                         m);
        runSectionsFromAvx(sections, numSections, 4, history, offset, v, m);
        for (int i = 0; i < m; ++i)
            out[from + i] = static_cast<float>(v[i]);
    }
}

// (as the laned wrapper passes: the dispatch's own arguments, the sections unread)
__attribute__((target("avx"), noipa)) void runSixLanedFloatsAvx(const iirSixLanes& lanes, const iirSection*,
                                                                double* history, double& offset, const float* in,
                                                                float* out, int count) noexcept
{
    runSix(&lanes, history, offset, readWrite<samplesIn<float>, floatsOut> { { in }, { out } }, count);
}
}   // namespace

void iirLaySixLanes(const iirSection* sections, iirSixLanes& lanes) noexcept
{
    for (int k = 0; k < 6; ++k)
    {
        const iirSection& s = sections[k];
        const double values[5] = { s.a1, s.a2, s.b0, s.b1, s.b2 };
        // sections 2 and 3 in the pair, the others in the four in turn
        const bool pair = k == 2 || k == 3;
        const int lane = k < 2 ? k : k - 2;
        for (int i = 0; i < 5; ++i)
            (pair ? lanes.two[i] : lanes.four[i])[lane] = values[i];
    }
}

namespace
{
// (as lanedBuffered)
__attribute__((noipa)) void sixSections(const iirSixLanes&, const iirSection* sections, double* history, double& offset,
                                        const float* in, float* out, int count) noexcept
{
    iirRunFloats(sections, 6, history, offset, in, out, count);
}
}   // namespace

void iirRunFloats(const iirSixLanes& lanes, const iirSection* sections, double* history, double& offset,
                  const float* in, float* out, int count) noexcept
{
    if (dspHasAvx && count >= 6)
        return runSixLanedFloatsAvx(lanes, sections, history, offset, in, out, count);
    sixSections(lanes, sections, history, offset, in, out, count);
}

void iirRunFloats(const iirSection* sections, int numSections, double* history, double& offset, const float* in,
                  float* out, int count) noexcept
{
    if (count <= 0)
        return;
    if (dspHasAvx && numSections == 3)
        return runFloatsAvx<3>(sections, history, offset, in, out, count);
    if (dspHasAvx && numSections == 4)
        return runFloatsAvx<4>(sections, history, offset, in, out, count);
    if (dspHasAvx && numSections == 6 && count >= 6)
    {
        iirSixLanes lanes;
        iirLaySixLanes(sections, lanes);
        return runSixLanedFloatsAvx(lanes, sections, history, offset, in, out, count);
    }
    if (dspHasAvx && numSections > 4)
        return runManyFloatsAvx(sections, numSections, history, offset, in, out, count);
    runBuffered<floatsChunk>(
        sections, numSections, history, offset, count,
        [&](double* v, int from, int m) {
            for (int i = 0; i < m; ++i)
                v[i] = static_cast<double>(in[from + i]);
        },
        [&](const double* v, int from, int m) {
            for (int i = 0; i < m; ++i)
                out[from + i] = static_cast<float>(v[i]);
        });
}
