#pragma once
#include <immintrin.h>
#include <type_traits>
#include <utility>
#include "common/circuits/dsp/avxcopies.h"
#include "common/circuits/dsp/butterworthPrototype.h"
#include "common/circuits/dsp/chebyshevPrototype.h"
#include "common/circuits/dsp/ellipticPrototype.h"
#include "common/circuits/dsp/poleZeroLayout.h"

// Classical IIR design: an analog low-pass prototype is mapped by the prewarped
// bilinear transform to a digital low- or high-pass, realised as a cascade of
// direct-form-II second-order sections with double state, gain-normalised at DC
// (low-pass) or Nyquist (high-pass).

// The whole four-step turns left after an AVX run's sixteen-step ones (at most three), as
// straight code: no loop count, and each turn's values put four at once. Returns the step after
// them.
template <class Four>
__attribute__((always_inline, target("avx"))) inline int leftFours(int i, int count, Four four) noexcept
{
    switch ((count - i) >> 2)
    {
        case 3: four(i), i += 4; [[fallthrough]];
        case 2: four(i), i += 4; [[fallthrough]];
        case 1: four(i), i += 4; break;
        default: break;
    }
    return i;
}

// Transfer function (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2).
struct iirSection
{
    double a0 = 1.0, a1 = 0.0, a2 = 0.0, b1 = 0.0, b2 = 0.0, b0 = 1.0;
};

struct iirCascade
{
    int numSections = 0;
    int maxSections = 0;
    iirSection* sections = nullptr;

    // Sections from a digital layout, then the gain normalised at the layout's
    // normalisation frequency (on the first section's numerator).
    void setLayout(const poleZeroLayout& digital) noexcept;

    // Complex response at f cycles per sample; NaN parts when not finite.
    iirComplex response(double cyclesPerSample) const noexcept;
};

// Bilinear transform with prewarping at the normalised cut-off x = cutoffHz / rate.
// x is kept inside [1e-6, 0.49]: at or beyond half the rate the prewarp would put
// the poles on or outside the unit circle.
void iirLowPassTransform(const poleZeroLayout& analog, poleZeroLayout& digital, double x) noexcept;
void iirHighPassTransform(const poleZeroLayout& analog, poleZeroLayout& digital, double x) noexcept;

struct iirChannelState
{
    double offset = 1e-8;   // denormal offset, sign flipped every sample
};

// Capacity in poles and number of channels are fixed per instance. The default is
// the elliptic 16-pole filter of the oversampling wrappers:
// iirCascadeFilter<1> (mono) and iirCascadeFilter<2> (stereo).
template <int Channels, class Prototype = ellipticPrototype, int MaxPoles = 16>
class iirCascadeFilter
{
    static_assert(Channels == 1 || Channels == 2, "one or two channels");
    static_assert(MaxPoles >= 1, "at least one pole");

public:
    static constexpr int numChannels = Channels;
    static constexpr int maxPoles = MaxPoles;
    static constexpr int maxSections = (MaxPoles + 1) / 2;

    iirCascadeFilter() noexcept { bindStorage(); }
    iirCascadeFilter(const iirCascadeFilter& other) noexcept { copyFrom(other); }
    iirCascadeFilter& operator=(const iirCascadeFilter& other) noexcept
    {
        if (this != &other)
            copyFrom(other);
        return *this;
    }

    // Filters `count` samples of one channel in place (float or double samples; the
    // sections always compute in double).
    template <typename Sample>
        requires std::is_floating_point_v<Sample>
    void processBlock(int count, Sample* samples, int channel = 0) noexcept
    {
        if (dspHasAvx)
            return runBlockAvx(count, samples, channel);
        runBlock(count, samples, channel);
    }

    // Filters every channel in place; samples[c] is channel c. Two channels run side by
    // side in the two lanes of a vector, each lane with the one-channel form's operations
    // in its order, so the values are the same.
    void processBlock(int count, float* const* samples) noexcept
    {
        if constexpr (Channels == 2)
            processPair(count, samples[0], samples[1]);
        else
            processBlock(count, samples[0], 0);
    }

    // The one-channel filter over 2 * n samples, sample 2i and 2i + 1 both in[i], into out: the
    // values of writing the doubled stream into out and filtering it there.
    void processDoubled(int n, const float* in, float* out, int channel = 0) noexcept
    {
        if (cascade.numSections == 2 && n > 0)
        {
            if (dspHasAvx)
                return runDoubledAvx(n, in, out, channel);
            return runTwoSections(2 * n, doubledIo { in, out }, channel);
        }
        for (int i = 0; i < n; ++i)
            out[2 * i] = out[2 * i + 1] = in[i];
        processBlock(2 * n, out, channel);
    }

    // The one-channel filter over x's 2 * n samples, out[i] the mean of filtered samples 2i and
    // 2i + 1: the values of filtering x in place and halving it (x is left as it came, or filtered).
    void processHalved(int n, float* x, float* out, int channel = 0) noexcept
    {
        if (cascade.numSections == 2 && n > 0)
        {
            if (dspHasAvx)
                return runHalvedAvx(n, x, out, channel);
            return runTwoSections(2 * n, halvedIo { x, out }, channel);
        }
        processBlock(2 * n, x, channel);
        for (int i = 0; i < n; ++i)
            out[i] = (x[2 * i] + x[2 * i + 1]) * 0.5f;
    }

    // Zero histories and the starting offset, as after construction.
    void clearState() noexcept
    {
        for (int c = 0; c < Channels; ++c)
        {
            state[c] = iirChannelState {};
            for (double& v : history[c])
                v = 0.0;
        }
    }

    iirComplex response(double cyclesPerSample) const noexcept { return cascade.response(cyclesPerSample); }

    iirCascade cascade;
    poleZeroLayout digital;
    Prototype prototype;
    iirSection sectionStorage[maxSections];
    poleZeroPair analogPairs[maxSections];
    poleZeroPair digitalPairs[maxSections];
    iirChannelState state[Channels];
    double history[Channels][2 * maxSections] {};

private:
    // The one-channel filter; an undesigned cascade still runs its first (pass-through) section.
    template <typename Sample>
    __attribute__((always_inline)) void runBlock(int count, Sample* samples, int channel) noexcept
    {
        switch (cascade.numSections)
        {
            case 0:
            case 1: runChannel<1>(count, samples, channel); return;
            case 2: runTwoSections(count, inPlaceIo<Sample> { samples }, channel); return;
            case 3: runChannel<3>(count, samples, channel); return;
            case 4: runChannel<4>(count, samples, channel); return;
            default: break;
        }
        iirChannelState& st = state[channel];
        double* h = history[channel];
        const iirSection* sec = sectionStorage;
        const int n = cascade.numSections;
        for (int i = 0; i < count; ++i)
        {
            st.offset = -st.offset;
            double x = samples[i];
            {
                const iirSection& s = sec[0];
                const double w = x - s.a1 * h[0] - s.a2 * h[1] + st.offset;
                x = s.b0 * w + s.b1 * h[0] + s.b2 * h[1];
                h[1] = h[0];
                h[0] = w;
            }
            for (int k = 1; k < n; ++k)
            {
                const iirSection& s = sec[k];
                double* hk = h + 2 * k;
                const double w = x - s.a1 * hk[0] - s.a2 * hk[1];
                x = s.b0 * w + s.b1 * hk[0] + s.b2 * hk[1];
                hk[1] = hk[0];
                hk[0] = w;
            }
            samples[i] = static_cast<Sample>(x);
        }
    }

    // The same compiled for AVX (taken where the processor has it; the same values).
    template <typename Sample>
    __attribute__((noinline, target("avx"))) void runBlockAvx(int count, Sample* samples, int channel) noexcept
    {
        runBlock(count, samples, channel);
    }

    // The sections of a short cascade with their coefficients and states in locals (kept in
    // registers), in the general form's order of operations: the same values.
    template <int N, typename Sample>
    __attribute__((always_inline)) void runChannel(int count, Sample* samples, int channel) noexcept
    {
        if constexpr (N > maxSections)
            return;
        else
        {
            double a1[N], a2[N], b0[N], b1[N], b2[N], h0[N], h1[N];
            double* h = history[channel];
            for (int k = 0; k < N; ++k)
            {
                const iirSection& s = sectionStorage[k];
                a1[k] = s.a1;
                a2[k] = s.a2;
                b0[k] = s.b0;
                b1[k] = s.b1;
                b2[k] = s.b2;
                h0[k] = h[2 * k];
                h1[k] = h[2 * k + 1];
            }
            double offset = state[channel].offset;
            for (int i = 0; i < count; ++i)
            {
                offset = -offset;
                double x = samples[i];
                for (int k = 0; k < N; ++k)
                {
                    double w = x - a1[k] * h0[k] - a2[k] * h1[k];
                    if (k == 0)
                        w = w + offset;
                    x = b0[k] * w + b1[k] * h0[k] + b2[k] * h1[k];
                    h1[k] = h0[k];
                    h0[k] = w;
                }
                samples[i] = static_cast<Sample>(x);
            }
            for (int k = 0; k < N; ++k)
            {
                h[2 * k] = h0[k];
                h[2 * k + 1] = h1[k];
            }
            state[channel].offset = offset;
        }
    }

    // Two sections in the two lanes of a vector, the second one sample behind the first:
    // each lane does the one-channel form's operations in its order (the second lane adds
    // -0.0 where the first adds the offset, which changes no value), so the values are the same.
    // Where runTwoSections reads its samples and puts its values: one(i) sample i, two(i) samples
    // i and i + 1, next(y, i) y with sample i in its low lane; put(i, v) the value of sample i,
    // putFour(i, ...) the values of samples i onwards in the high lanes of its vectors (putFourWide
    // the same in quarter r of the AVX run's sixteen-sample turns).
    template <typename Sample>
    struct inPlaceIo
    {
        Sample* samples;
        __attribute__((always_inline)) double one(int i) const noexcept { return static_cast<double>(samples[i]); }
        __attribute__((always_inline)) __m128d two(int i) const noexcept
        {
            if constexpr (std::is_same_v<Sample, float>)
                return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples + i))));
            else
                return _mm_loadu_pd(samples + i);
        }
        __attribute__((always_inline)) __m128d next(__m128d y, int i) const noexcept
        {
            if constexpr (std::is_same_v<Sample, float>)
                return _mm_cvtss_sd(y, _mm_load_ss(samples + i));
            else
                return _mm_move_sd(y, _mm_load_sd(samples + i));
        }
        __attribute__((always_inline)) void put(int i, double v) noexcept { samples[i] = static_cast<Sample>(v); }
        // samples i and i + 1 from the high lanes of p and q
        __attribute__((always_inline)) void putFour(int i, __m128d p, __m128d q) noexcept
        {
            const __m128d v = _mm_unpackhi_pd(p, q);
            if constexpr (std::is_same_v<Sample, float>)
                _mm_storel_pi(reinterpret_cast<__m64*>(samples + i), _mm_cvtpd_ps(v));
            else
                _mm_storeu_pd(samples + i, v);
        }
        // samples i to i + 3 from the high lanes of p, q, r and t
        __attribute__((always_inline)) void putFour(int i, __m128d p, __m128d q, __m128d r, __m128d t) noexcept
        {
            putFour(i, p, q);
            putFour(i + 2, r, t);
        }
    };

    // Sample i is in[i / 2]; the values go to out. two() comes for i = 1, 3, 5 and on in turn,
    // so a cursor stands for i / 2 (an index shifted each turn costs instructions).
    struct doubledIo
    {
        const float* in;
        float* out;
        const float* pairs = in;
        static unsigned half(int i) noexcept { return static_cast<unsigned>(i) >> 1; }
        __attribute__((always_inline)) double one(int i) const noexcept { return static_cast<double>(in[half(i)]); }
        // in[i / 2] and in[i / 2 + 1]
        __attribute__((always_inline)) __m128d two(int) noexcept
        {
            const float* p = pairs++;
            return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
        }
        __attribute__((always_inline)) __m128d next(__m128d y, int i) const noexcept
        {
            return _mm_cvtss_sd(y, _mm_load_ss(in + half(i)));
        }
        // the inputs of sixteen samples (eight turns) widened two at once: turn k's two are
        // in[k] and in[k + 1] from the cursor, each quarter's two turns elements 0, 1 and 1, 0
        template <class Quarter>
        __attribute__((target("avx"))) void sixteen(int, Quarter quarter) noexcept
        {
            // (the first three twos each from one conversion of memory, the last of the four read
            // past in[8] and is the high half of the third and fourth widened: the low half of a
            // vector of four took a register copy)
            const __m128d a0 = _mm_cvtps_pd(_mm_loadu_ps(pairs)), a1 = _mm_cvtps_pd(_mm_loadu_ps(pairs + 2));
            const __m128d b0 = _mm_cvtps_pd(_mm_loadu_ps(pairs + 4));
            const __m128d b1 = _mm256_extractf128_pd(_mm256_cvtps_pd(_mm_loadu_ps(pairs + 4)), 1);
            quarter.template operator()<0, 1, 1, 0>(0, a0, a0, a0, a1);
            quarter.template operator()<0, 1, 1, 0>(1, a1, a1, a1, b0);
            quarter.template operator()<0, 1, 1, 0>(2, b0, b0, b0, b1);
            quarter.template operator()<0, 1, 1, 0>(3, b1, b1, b1, _mm_cvtss_sd(b1, _mm_load_ss(pairs + 8)));
            pairs += 8;
        }
        // (turns from an even sample, whose two samples are one input: the cursor stands for
        // i / 2 from in + 1, and a turn takes one element twice) the input of samples i and i + 1
        // in element 1, from one conversion of it and the input before (the one after would lie
        // past the input at the last turn)
        static constexpr int evenFirst = 1, evenSecond = 1;
        __attribute__((always_inline)) __m128d evenTwo(int) noexcept
        {
            __m128d v;
            asm("{vcvtps2pd %1, %0|vcvtps2pd %0, %1}" : "=x"(v) : "m"(*reinterpret_cast<const double*>(pairs - 1)));
            ++pairs;
            return v;
        }
        // the inputs of sixteen samples from an even one: turn k's in[k] from the cursor, each
        // quarter's two turns elements 0 and 1 of one conversion
        template <class Quarter>
        __attribute__((target("avx"))) void sixteenEven(int, Quarter quarter) noexcept
        {
            [&]<int... R>(std::integer_sequence<int, R...>) __attribute__((always_inline, target("avx")))
            {
                const auto one = [&](auto r) __attribute__((always_inline, target("avx")))
                {
                    // (one conversion from memory: the compiler's own form loaded the two first)
                    __m128d v;
                    asm("{vcvtps2pd %1, %0|vcvtps2pd %0, %1}"
                        : "=x"(v)
                        : "m"(*reinterpret_cast<const double*>(pairs + 2 * r)));
                    quarter.template operator()<0, 0, 1, 1>(r, v, v, v, v);
                };
                (one(R), ...);
            }
            (std::make_integer_sequence<int, 4>());
            pairs += 8;
        }
        __attribute__((always_inline)) void put(int i, double v) noexcept { out[i] = static_cast<float>(v); }
        __attribute__((always_inline)) void putFour(int i, __m128d p, __m128d q) noexcept
        {
            inPlaceIo<float> { out }.putFour(i, p, q);
        }
        __attribute__((always_inline)) void putFour(int i, __m128d p, __m128d q, __m128d r, __m128d t) noexcept
        {
            inPlaceIo<float> { out }.putFour(i, p, q, r, t);
        }
        // the same in one conversion and one store (the sixteen-sample turns')
        __attribute__((always_inline, target("avx"))) void putFourWide(int, int i, __m128d p, __m128d q, __m128d r,
                                                                       __m128d t) noexcept
        {
            const __m256d v =
                _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_unpackhi_pd(p, q)), _mm_unpackhi_pd(r, t), 1);
            _mm_storeu_ps(out + i, _mm256_cvtpd_ps(v));
        }
    };

    // Samples from x; out[i / 2] takes the mean of the floats of values i and i + 1 (i even), in
    // that order. putFour() comes for i = 0 and on in turn, so a cursor stands for i / 2.
    struct halvedIo
    {
        float* x;
        float* out;
        float held = 0.0f;
        float* means = out;
        __attribute__((always_inline)) double one(int i) const noexcept { return static_cast<double>(x[i]); }
        __attribute__((always_inline)) __m128d two(int i) const noexcept
        {
            return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(x + i))));
        }
        __attribute__((always_inline)) __m128d next(__m128d y, int i) const noexcept
        {
            return _mm_cvtss_sd(y, _mm_load_ss(x + i));
        }
        // samples i to i + 15 widened two at once, each quarter's two turns elements 0, 1
        template <class Quarter>
        __attribute__((target("avx"))) void sixteen(int i, Quarter quarter) noexcept
        {
            [&]<int... R>(std::integer_sequence<int, R...>) __attribute__((always_inline, target("avx")))
            {
                const auto one = [&](auto r) __attribute__((always_inline, target("avx")))
                {
                    // (as doubledIo's: the last high half would read past sample i + 15)
                    const float* at = x + i + 4 * r;
                    const __m128d lo = _mm_cvtps_pd(_mm_loadu_ps(at));
                    const __m128d hi = r < 3 ? _mm_cvtps_pd(_mm_loadu_ps(at + 2))
                                             : _mm256_extractf128_pd(_mm256_cvtps_pd(_mm_loadu_ps(at)), 1);
                    quarter.template operator()<0, 1, 0, 1>(r, lo, lo, hi, hi);
                };
                (one(R), ...);
            }
            (std::make_integer_sequence<int, 4>());
        }
        static constexpr int evenFirst = 0, evenSecond = 1;
        __attribute__((always_inline)) __m128d evenTwo(int i) const noexcept { return two(i); }
        template <class Quarter>
        __attribute__((target("avx"))) void sixteenEven(int i, Quarter quarter) noexcept
        {
            sixteen(i, quarter);
        }
        __attribute__((always_inline)) void put(int i, double v) noexcept
        {
            const float f = static_cast<float>(v);
            if (i % 2 == 0)
                held = f;
            else
                out[static_cast<unsigned>(i) >> 1] = (held + f) * 0.5f;
        }
        // the means of the floats of the high lanes of p and q, and of r and t
        __attribute__((always_inline)) void putFour(int, __m128d p, __m128d q) noexcept
        {
            const __m128 f = _mm_cvtpd_ps(_mm_unpackhi_pd(p, q));
            const __m128 sum = _mm_add_ss(f, _mm_shuffle_ps(f, f, 1));
            _mm_store_ss(means++, _mm_mul_ss(sum, _mm_set_ss(0.5f)));
        }
        __attribute__((always_inline)) void putFour(int, __m128d p, __m128d q, __m128d r, __m128d t) noexcept
        {
            const __m128 even = _mm_cvtpd_ps(_mm_unpackhi_pd(p, r)), odd = _mm_cvtpd_ps(_mm_unpackhi_pd(q, t));
            const __m128 mean = _mm_mul_ps(_mm_add_ps(even, odd), _mm_set1_ps(0.5f));
            _mm_storel_pi(reinterpret_cast<__m64*>(means), mean);
            means += 2;
        }
        // in the sixteen-sample turns: an even quarter's values held, an odd quarter's put with
        // them, the four means from one conversion of each parity
        __m128d evenHeld {}, oddHeld {};
        __attribute__((always_inline, target("avx"))) void putFourWide(int quarter, int, __m128d p, __m128d q,
                                                                       __m128d r, __m128d t) noexcept
        {
            const __m128d even = _mm_unpackhi_pd(p, r), odd = _mm_unpackhi_pd(q, t);
            if (quarter % 2 == 0)
            {
                evenHeld = even;
                oddHeld = odd;
                return;
            }
            const __m128 e = _mm256_cvtpd_ps(_mm256_insertf128_pd(_mm256_castpd128_pd256(evenHeld), even, 1));
            const __m128 o = _mm256_cvtpd_ps(_mm256_insertf128_pd(_mm256_castpd128_pd256(oddHeld), odd, 1));
            _mm_storeu_ps(means, _mm_mul_ps(_mm_add_ps(e, o), _mm_set1_ps(0.5f)));
            means += 4;
        }
    };

    // The same compiled for AVX (taken where the processor has it; the same values), the
    // sixteen-sample turns' inputs widened two at once (flatten: the reader's AVX form inlined).
    __attribute__((noinline, target("avx"), flatten)) void runDoubledAvx(int n, const float* in, float* out,
                                                                         int channel) noexcept
    {
        runTwoSections<true>(2 * n, doubledIo { in, out, in + 1 }, channel);
    }

    __attribute__((noinline, target("avx"), flatten)) void runHalvedAvx(int n, float* x, float* out,
                                                                        int channel) noexcept
    {
        runTwoSections<true>(2 * n, halvedIo { x, out }, channel);
    }

    // leftFours for the AVX runs, through a call that their flattening inlines (the turns' own
    // code is not compiled for AVX, so leftFours cannot be inlined into it directly).
    template <class Four>
    __attribute__((target("avx"))) static int leftFoursAvx(int i, int count, Four four) noexcept
    {
        return leftFours(i, count, four);
    }

    template <bool Wide = false, typename Io>
    __attribute__((always_inline)) void runTwoSections(int count, Io io, int channel) noexcept
    {
        if constexpr (maxSections < 2)
            return;
        else
        {
            if (count <= 0)
                return;
            double* h = history[channel];
            const iirSection& s0 = sectionStorage[0];
            const iirSection& s1 = sectionStorage[1];
            const __m128d a1 = _mm_set_pd(s1.a1, s0.a1), a2 = _mm_set_pd(s1.a2, s0.a2);
            const __m128d b0 = _mm_set_pd(s1.b0, s0.b0), b1 = _mm_set_pd(s1.b1, s0.b1), b2 = _mm_set_pd(s1.b2, s0.b2);
            // the first section alone on the first sample (Wide: the first two, the second
            // section two samples behind, so that a turn's two steps take their second lanes'
            // samples from the turn before and their chains overlap; the stretch is even)
            constexpr int hop = Wide ? 2 : 1;
            const double offset0 = -state[channel].offset;
            const double w0 = io.one(0) - s0.a1 * h[0] - s0.a2 * h[1] + offset0;
            const double y0 = s0.b0 * w0 + s0.b1 * h[0] + s0.b2 * h[1];
            __m128d h0 = _mm_set_pd(h[2], w0), h1 = _mm_set_pd(h[3], h[0]);
            // (the high lane is never read)
            __m128d y = _mm_set1_pd(y0);
            __m128d yBefore = y;   // (hop 2) the values of the step before y's
            if constexpr (Wide)
            {
                const double w1 = io.one(1) - s0.a1 * w0 - s0.a2 * h[0] + -offset0;
                const double y1 = s0.b0 * w1 + s0.b1 * w0 + s0.b2 * h[0];
                h0 = _mm_set_pd(h[2], w1);
                h1 = _mm_set_pd(h[3], w0);
                y = _mm_set1_pd(y1);
            }
            // sample i adds the offset of its parity (the second lane -0.0, which changes no value)
            const __m128d offsetOdd = _mm_set_pd(-0.0, -offset0), offsetEven = _mm_set_pd(-0.0, offset0);
            // the AVX run's sixteen-sample turns read them from memory where they are used, the
            // pointer made opaque at each read (held in registers, the run's values left too few of
            // them: copies and spills each turn; around the turns the reads took pointer copies)
            alignas(16) double laid[7][2];
            if constexpr (Wide)
            {
                const __m128d all[7] = { a1, a2, b0, b1, b2, offsetOdd, offsetEven };
                for (int k = 0; k < 7; ++k)
                    _mm_store_pd(laid[k], all[k]);
            }
            const auto use = [&]<bool FromMemory>(int k, __m128d v) __attribute__((always_inline))->__m128d
            {
                if constexpr (FromMemory)
                {
                    const double* p = laid[k];
                    asm("" : "+r"(p));
                    return _mm_load_pd(p);
                }
                else
                    return v;
            };
            int i = hop;
            // two samples a turn (i odd; Wide: even): both read at once; first takes y after the first sample
            // (the second lane's values of samples i - 1 and i are first's and y's); the
            // histories move by renaming
            // (the two samples: element E0 of f and E1 of s)
            auto turnOn = [&]<int E0, int E1, bool FromMemory = false>(__m128d f, __m128d s, __m128d & first)
                __attribute__((always_inline))
            {
                const auto c = [&](int k, __m128d v) __attribute__((always_inline))
                {
                    return use.template operator()<FromMemory>(k, v);
                };
                // the products of each history before it is renamed (the same operations)
                const __m128d a2h1 = _mm_mul_pd(c(1, a2), h1), b2h1 = _mm_mul_pd(c(4, b2), h1);
                const __m128d a1h0 = _mm_mul_pd(c(0, a1), h0), b1h0 = _mm_mul_pd(c(3, b1), h0);
                const __m128d x = _mm_shuffle_pd(f, hop == 2 ? yBefore : y, E0);
                const __m128d w = hop == 2 ? _mm_add_pd(_mm_sub_pd(_mm_sub_pd(x, a1h0), a2h1), c(6, offsetEven))
                                           : _mm_add_pd(_mm_sub_pd(_mm_sub_pd(x, a1h0), a2h1), c(5, offsetOdd));
                const __m128d y1 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(c(2, b0), w), b1h0), b2h1);
                const __m128d a2h0 = _mm_mul_pd(c(1, a2), h0), b2h0 = _mm_mul_pd(c(4, b2), h0);
                const __m128d a1w = _mm_mul_pd(c(0, a1), w), b1w = _mm_mul_pd(c(3, b1), w);
                const __m128d x2 = _mm_shuffle_pd(s, hop == 2 ? y : y1, E1);
                const __m128d w2 = hop == 2 ? _mm_add_pd(_mm_sub_pd(_mm_sub_pd(x2, a1w), a2h0), c(5, offsetOdd))
                                            : _mm_add_pd(_mm_sub_pd(_mm_sub_pd(x2, a1w), a2h0), c(6, offsetEven));
                yBefore = y1;
                y = _mm_add_pd(_mm_add_pd(_mm_mul_pd(c(2, b0), w2), b1w), b2h0);
                first = y1;
                h1 = w;
                h0 = w2;
            };
            auto turn = [&](int i, __m128d& first) __attribute__((always_inline))
            {
                if constexpr (hop == 2)
                {
                    const __m128d in = io.evenTwo(i);
                    turnOn.template operator()<Io::evenFirst, Io::evenSecond>(in, in, first);
                }
                else
                {
                    const __m128d in = io.two(i);
                    turnOn.template operator()<0, 1>(in, in, first);
                }
            };
            // four a turn: the values of samples i - 1 to i + 2 written together
            auto fourSteps = [&](int i) __attribute__((always_inline))
            {
                __m128d firstA, firstB;
                turn(i, firstA);
                const __m128d yA = y;
                turn(i + 2, firstB);
                io.putFour(i - hop, firstA, yA, firstB, y);
            };
            // sixteen a turn first: the loop's own count and branch once in sixteen samples
            if constexpr (Wide)
                for (; i + 15 < count; i += 16)
                    io.sixteenEven(
                        i, [&]<int E0, int E1, int E2, int E3>(int r, __m128d f0, __m128d s0, __m128d f1, __m128d s1)
                               __attribute__((always_inline, target("avx"))) {
                                   __m128d firstA, firstB;
                                   turnOn.template operator()<E0, E1, true>(f0, s0, firstA);
                                   const __m128d yA = y;
                                   turnOn.template operator()<E2, E3, true>(f1, s1, firstB);
                                   io.putFourWide(r, i + 4 * r - hop, firstA, yA, firstB, y);
                               });
            else
                for (; i + 15 < count; i += 16)
#pragma GCC unroll 4
                    for (int k = 0; k < 16; k += 4)
                        fourSteps(i + k);
            if constexpr (Wide)
                i = leftFoursAvx(i, count, fourSteps);
            else
                for (; i + 3 < count; i += 4)
                    fourSteps(i);
            if (i + 1 < count)
            {
                __m128d first;
                turn(i, first);
                io.putFour(i - hop, first, y);
                i += 2;
            }
            if (hop == 1 && i < count)
            {
                // the sample's value in the low lane beside what the high lane held (not read)
                const __m128d x = _mm_unpacklo_pd(io.next(y, i), y);
                const __m128d w =
                    _mm_add_pd(_mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(a1, h0)), _mm_mul_pd(a2, h1)), offsetOdd);
                y = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b0, w), _mm_mul_pd(b1, h0)), _mm_mul_pd(b2, h1));
                h1 = h0;
                h0 = w;
                io.put(i - 1, _mm_cvtsd_f64(_mm_unpackhi_pd(y, y)));
            }
            // the second section alone on the last sample (hop 2: the last two)
            double f0 = _mm_cvtsd_f64(_mm_unpackhi_pd(h0, h0)), f1 = _mm_cvtsd_f64(_mm_unpackhi_pd(h1, h1));
            if constexpr (hop == 2)
            {
                const double w = _mm_cvtsd_f64(yBefore) - s1.a1 * f0 - s1.a2 * f1;
                io.put(count - 2, s1.b0 * w + s1.b1 * f0 + s1.b2 * f1);
                f1 = f0;
                f0 = w;
            }
            const double w = _mm_cvtsd_f64(y) - s1.a1 * f0 - s1.a2 * f1;
            io.put(count - 1, s1.b0 * w + s1.b1 * f0 + s1.b2 * f1);
            h[0] = _mm_cvtsd_f64(h0);
            h[1] = _mm_cvtsd_f64(h1);
            h[2] = w;
            h[3] = f0;
            // the offset of the last sample
            state[channel].offset = (count - 1) % 2 == 0 ? offset0 : -offset0;
        }
    }

    void processPair(int count, float* left, float* right) noexcept
    {
        switch (cascade.numSections)
        {
            case 0:
            case 1: runPair<1>(count, left, right); return;
            case 2: runPair<2>(count, left, right); return;
            case 3: runPair<3>(count, left, right); return;
            case 4: runPair<4>(count, left, right); return;
            default: runPair<maxSections>(count, left, right, cascade.numSections); return;
        }
    }

    // N sections at most; n of them run (N when n is 0).
    template <int N>
    void runPair(int count, float* left, float* right, int n = 0) noexcept
    {
        if constexpr (N > maxSections)
            return;
        else
        {
            if (n <= 0 || n > N)
                n = N;
            __m128d a1[N], a2[N], b0[N], b1[N], b2[N];
            __m128d h0[N], h1[N];
            for (int k = 0; k < n; ++k)
            {
                const iirSection& s = sectionStorage[k];
                a1[k] = _mm_set1_pd(s.a1);
                a2[k] = _mm_set1_pd(s.a2);
                b0[k] = _mm_set1_pd(s.b0);
                b1[k] = _mm_set1_pd(s.b1);
                b2[k] = _mm_set1_pd(s.b2);
                h0[k] = _mm_set_pd(history[1][2 * k], history[0][2 * k]);
                h1[k] = _mm_set_pd(history[1][2 * k + 1], history[0][2 * k + 1]);
            }
            const __m128d sign = _mm_set1_pd(-0.0);
            __m128d offset = _mm_set_pd(state[1].offset, state[0].offset);
            for (int i = 0; i < count; ++i)
            {
                offset = _mm_xor_pd(offset, sign);
                __m128d x = _mm_set_pd(static_cast<double>(right[i]), static_cast<double>(left[i]));
                {
                    const __m128d w = _mm_add_pd(
                        _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(a1[0], h0[0])), _mm_mul_pd(a2[0], h1[0])), offset);
                    x = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b0[0], w), _mm_mul_pd(b1[0], h0[0])),
                                   _mm_mul_pd(b2[0], h1[0]));
                    h1[0] = h0[0];
                    h0[0] = w;
                }
                for (int k = 1; k < (N <= 4 ? N : n); ++k)
                {
                    const __m128d w = _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(a1[k], h0[k])), _mm_mul_pd(a2[k], h1[k]));
                    x = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b0[k], w), _mm_mul_pd(b1[k], h0[k])),
                                   _mm_mul_pd(b2[k], h1[k]));
                    h1[k] = h0[k];
                    h0[k] = w;
                }
                const __m128 y = _mm_cvtpd_ps(x);
                left[i] = _mm_cvtss_f32(y);
                right[i] = _mm_cvtss_f32(_mm_shuffle_ps(y, y, 1));
            }
            for (int k = 0; k < n; ++k)
            {
                _mm_storel_pd(&history[0][2 * k], h0[k]);
                _mm_storeh_pd(&history[1][2 * k], h0[k]);
                _mm_storel_pd(&history[0][2 * k + 1], h1[k]);
                _mm_storeh_pd(&history[1][2 * k + 1], h1[k]);
            }
            _mm_storel_pd(&state[0].offset, offset);
            _mm_storeh_pd(&state[1].offset, offset);
        }
    }

    void bindStorage() noexcept
    {
        cascade.sections = sectionStorage;
        cascade.maxSections = maxSections;
        digital.bind(digitalPairs, MaxPoles);
        prototype.bind(analogPairs, MaxPoles);
    }

    void copyFrom(const iirCascadeFilter& o) noexcept
    {
        cascade = o.cascade;
        digital = o.digital;
        prototype = o.prototype;
        for (int i = 0; i < maxSections; ++i)
        {
            sectionStorage[i] = o.sectionStorage[i];
            analogPairs[i] = o.analogPairs[i];
            digitalPairs[i] = o.digitalPairs[i];
        }
        for (int c = 0; c < Channels; ++c)
        {
            state[c] = o.state[c];
            for (int i = 0; i < 2 * maxSections; ++i)
                history[c][i] = o.history[c][i];
        }
        bindStorage();
    }
};

// Each set-up designs (or reuses) the prototype, transforms it with
// cutoffHz / sampleRate and fills the cascade. Orders above the filter's
// capacity are cut to it. Histories are kept.
template <int C, int P>
void butterworthLowPassSetup(iirCascadeFilter<C, butterworthPrototype, P>& f, int order, double sampleRate,
                             double cutoffHz) noexcept
{
    f.prototype.design(order);
    iirLowPassTransform(f.prototype, f.digital, cutoffHz / sampleRate);
    f.cascade.setLayout(f.digital);
}

template <int C, int P>
void chebyshevLowPassSetup(iirCascadeFilter<C, chebyshevIPrototype, P>& f, int order, double sampleRate,
                           double cutoffHz, double rippleDb) noexcept
{
    f.prototype.design(order, rippleDb);
    iirLowPassTransform(f.prototype, f.digital, cutoffHz / sampleRate);
    f.cascade.setLayout(f.digital);
}

template <int C, int P>
void chebyshevHighPassSetup(iirCascadeFilter<C, chebyshevIPrototype, P>& f, int order, double sampleRate,
                            double cutoffHz, double rippleDb) noexcept
{
    f.prototype.design(order, rippleDb);
    iirHighPassTransform(f.prototype, f.digital, cutoffHz / sampleRate);
    f.cascade.setLayout(f.digital);
}

template <int C, int P>
void ellipticLowPassSetup(iirCascadeFilter<C, ellipticPrototype, P>& f, int order, double sampleRate,
                          double cutoffHz, double rippleDb, double rolloff) noexcept
{
    f.prototype.design(order, rippleDb, rolloff);
    iirLowPassTransform(f.prototype, f.digital, cutoffHz / sampleRate);
    f.cascade.setLayout(f.digital);
}
