#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#include <emmintrin.h>
#include <xmmintrin.h>

// Signal blocks of the amp-simulation engine. Everything runs in single precision on
// buffers and imitates the 24-bit fixed-point coefficients of a signal processor; the
// designers work in double. No block allocates.
namespace ampsim
{
constexpr double kPi = 3.141592653589793;

// 10^(dB / 20); 0 below -199.9 dB and for a value that is not a number.
double dbToGain(double db);

// Q1.23 fixed point.
int32_t toQ23(double x);
int32_t toQ23Rounded(double x, double hi, double lo);
double fromQ23(int32_t q);
double fromQ23Clamped(int32_t q, int32_t hi, int32_t lo);
// fromQ23(toQ23(2^-bits * c)) * 2^bits, the product formed in single precision.
float quantiseCoefficient(float c, int bits);
// The same with rounding to nearest and saturation to [-1, 1 - 2^-23] before scaling back.
float quantiseCoefficientRounded(float c, int bits);

// Substitutes s = 2K (1 - z^-1) / (1 + z^-1) into c[0..n-1] (ascending powers of s) and
// multiplies through by (1 + z^-1)^(n-1); the result is in ascending powers of z^-1.
void bilinearTransformPolynomial(double* c, int n, double K);

// One smoothing step of state towards target, computed in double whatever the target's
// type, its value rounded into smoothed; true when the state changed (a pass where none
// changed would repeat itself exactly).
template <std::floating_point Target>
bool smoothingStep(double& state, Target target, float factor, float& smoothed)
{
    const double before = state;
    state += ((double) target - state) * (double) factor;
    smoothed = (float) state;
    return std::bit_cast<uint64_t>(before) != std::bit_cast<uint64_t>(state);
}

struct SmootherF
{
    double state = 0.0;
    float factor = 1.0f;

    bool step(float target, float& working) { return smoothingStep(state, target, factor, working); }
};

struct AmpSimLookupTable
{
    const float* table = nullptr;
    float maxIndex = 0.0f;
    int maxIndexInt = 0;
    float endpointScale = 0.0f;
    float lo = 0.0f;
    float hi = 1.0f;
    float span = 1.0f;
    float pointCount = 1.0f;
    float scale = 1.0f;
    int mode = 1;

    void configure(const float* points, int n, float low, float high, int tableMode = 1);
    // The index of x over the range (rangeLo, rangeScale) clamped to [0, maxIndex], a NaN to 0:
    // maxIndex < i ? maxIndex : i, then i > 0 ? i : 0, which are minss and maxss with these
    // operand orders. As instructions the compiler keeps them, where it would turn the
    // comparisons into branches. The range is this curve's own, or that of another copy of it
    // (lookupPaddedIn).
    __attribute__((always_inline)) __m128 clampedIndexIn(float x, float rangeLo, float rangeScale) const
    {
        // The scaled x in a vector register as it stands: minss reads only its low lane, and
        // the zeroed upper lanes _mm_set_ss asks for would cost an instruction on the path.
        __m128 v;
        asm("" : "=x"(v) : "0"((x - rangeLo) * rangeScale));
        return _mm_max_ss(_mm_min_ss(_mm_set_ss(maxIndex), v), _mm_setzero_ps());
    }
    // The clamped index's whole part k and fraction f. The fraction takes the whole part as a
    // float without the trip through an integer register and back that (float) k takes: the
    // same value, on a shorter path. Avx: the engine's copy compiled for AVX, where std::trunc
    // is one roundss (without SSE4.1 it is a longer sequence, so the other copy converts twice).
    // k is converted straight to the 64-bit width its addressing takes.
    template <bool Avx = false>
    __attribute__((always_inline)) std::ptrdiff_t splitIndex(float x, float& f) const
    {
        return splitIndexOf<Avx>(clampedIndexIn(x, lo, scale), f);
    }
    template <bool Avx = false>
    __attribute__((always_inline)) static std::ptrdiff_t splitIndexOf(const __m128 i, float& f)
    {
        if constexpr (Avx)
            f = _mm_cvtss_f32(i) - std::trunc(_mm_cvtss_f32(i));
        else
            f = _mm_cvtss_f32(_mm_sub_ss(i, _mm_cvtepi32_ps(_mm_cvttps_epi32(i))));
        return (std::ptrdiff_t) _mm_cvttss_si64(i);
    }
    template <bool Avx = false>
    float lookup(float x) const
    {
        float f;
        const std::ptrdiff_t k = splitIndex<Avx>(x, f);
        if (k >= maxIndexInt)
            return table[maxIndexInt];
        return (1.0f - f) * table[k] + f * table[k + 1];
    }
    // lookup() for a table followed by a copy of its last point (the engine's curves): at the
    // end of the range the copy's weight is 0 and the sum is the last point, so no branch is
    // needed for the same value.
    template <bool Avx = false>
    __attribute__((always_inline)) float lookupPadded(float x) const
    {
        float f;
        const std::ptrdiff_t k = splitIndexOf<Avx>(clampedIndexIn(x, lo, scale), f);
        return interpolatePadded(k, f);
    }
    __attribute__((always_inline)) float interpolatePadded(std::ptrdiff_t k, float f) const
    {
        return (1.0f - f) * table[k] + f * table[k + 1];
    }
    // clampedIndexIn with 0 applied first and then range.maxIndex: the same index for every x
    // (below 0, -0 and a NaN go to 0 either way round, as maxIndex >= 0), but this way round
    // maxIndex is the second operand of the minss, which reads it from memory. ZeroInMemory: the
    // 0 too, read through an address the compiler cannot follow, for a loop that has no register
    // to spare for it (the comparison with a known 0 would become a compare and a blend).
    template <bool ZeroInMemory = false>
    __attribute__((always_inline)) static __m128 clampedIndexFrom(const AmpSimLookupTable& range, float x)
    {
        __m128 v;
        asm("" : "=x"(v) : "0"((x - range.lo) * range.scale));
        float t;
        if constexpr (ZeroInMemory)
        {
            static constexpr float kZero = 0.0f;
            const float* z = &kZero;
            asm("" : "+r"(z));
            const float i = _mm_cvtss_f32(v);
            t = i > *z ? i : *z;   // maxss, its second operand from memory
        }
        else
            t = _mm_cvtss_f32(_mm_max_ss(v, _mm_setzero_ps()));
        const float m = range.maxIndex;
        return _mm_set_ss(t < m ? t : m);
    }
    // lookupPadded() with lo, scale and maxIndex read from range (the same curve) as operands
    // where they are used, and the points from this copy. Range's address goes through an
    // empty asm, so that two lookups in a row do not share the reads in registers.
    template <bool Avx = false, bool ZeroInMemory = false>
    __attribute__((always_inline)) float lookupPaddedIn(const AmpSimLookupTable& range, float x) const
    {
        const AmpSimLookupTable* r = &range;
        asm("" : "+r"(r));
        float f;
        const std::ptrdiff_t k = splitIndexOf<Avx>(clampedIndexFrom<ZeroInMemory>(*r, x), f);
        return interpolatePadded(k, f);
    }
    // Over a padded table, inlined into each copy of the engine's signal path (one compiled
    // for AVX among them).
    template <bool Avx = false>
    __attribute__((always_inline)) void process(const float* src, float* dst, int count) const
    {
        // a copy, so that the stores to dst (which may alias the owner) leave it in registers
        const AmpSimLookupTable t = *this;
        for (int i = 0; i < count; ++i)
            dst[i] = t.template lookupPadded<Avx>(src[i]);
    }
};

enum OnePoleType
{
    onePoleLowPass = 0,
    onePoleNegativePole = 1,
    onePoleLowPassExact = 2,
    onePoleNegativePoleExact = 3,
    onePoleLeakyIntegrator = 4
};

struct AmpSimOnePole
{
    double sampleRate = 44100.0;
    double maxFrequency = 22050.0;
    double angularScale = -2.0 * kPi / 44100.0;
    float targetB0 = 1.0f, targetA1 = 0.0f;
    float b0 = 1.0f, a1 = 0.0f;
    float y1 = 0.0f;
    SmootherF b0Smoother, a1Smoother;
    bool smoothingOn = false;
    bool resting = false;   // the last smoothing pass moved nothing (see AmpSimIirSection)

    void setSampleRate(double fs);
    void design(int type, double f, double gain, bool quantise, int headroomBits);
    void setCoefficients(float newA1, float newB0);
    void setSmoothing(float factor);
    void commitTargets();
    // Inline, so that a block at rest costs no call. Returns whether no pass would move a
    // coefficient until a setter is called.
    bool smoothCoefficients()
    {
        if (! smoothingOn || resting)
            return true;
        smoothPass();
        return resting;
    }
    void clearState() { y1 = 0.0f; }
    __attribute__((always_inline)) float step(float x)
    {
        const float y = b0 * x - a1 * y1;
        y1 = y;
        return y;
    }
    // Inline (the engine calls it per block of a few samples); on locals, as dst may alias.
    __attribute__((always_inline)) void process(const float* src, float* dst, int count)
    {
        const float b = b0, a = a1;
        float y = y1;
        for (int i = 0; i < count; ++i)
        {
            y = b * src[i] - a * y;
            dst[i] = y;
        }
        y1 = y;
    }
    __attribute__((always_inline)) void processInPlace(float* buffer, int count) { process(buffer, buffer, count); }

private:
    void commitUnlessSmoothing();
    void smoothPass();
};

enum FirstOrderType
{
    firstOrderLowPass = 0,
    firstOrderHighPass = 1,
    firstOrderLowShelf = 2,
    firstOrderHighShelf = 3,
    firstOrderGainOnly = 4,
    firstOrderPlainLowPass = 5,
    firstOrderPlainHighPass = 6,
    firstOrderBilinearLowPass = 7
};

struct AmpSimFirstOrderSection
{
    double sampleRate = 44100.0;
    double maxFrequency = 22050.0;
    SmootherF b0Smoother, b1Smoother, a1Smoother;
    bool smoothingOn = false;
    bool resting = false;   // the last smoothing pass moved nothing (see AmpSimIirSection)
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float a0 = 1.0f;
    float targetA1 = 0.0f, targetB0 = 1.0f, targetB1 = 0.0f;
    float y1 = 0.0f, x1 = 0.0f;

    void init();
    void setSampleRate(double rate);
    void setSmoothing(float factor);
    void design(int type, double f, double shelfGain, double gain, bool invert, bool quantise, int headroomBits);
    void setCoefficients(float newA1, float newB0, float newB1, bool quantise, int headroomBits);
    void getTargets(float& outA1, float& outB0, float& outB1) const;
    void snapToTargets();
    // whether no pass would move a coefficient until a setter is called
    bool smoothCoefficients()
    {
        if (! smoothingOn || resting)
            return true;
        smoothPass();
        return resting;
    }
    void clearState() { x1 = y1 = 0.0f; }
    __attribute__((always_inline)) float step(float x)
    {
        const float y = b0 * x + b1 * x1 - a1 * y1;
        x1 = x;
        y1 = y;
        return y;
    }
    // step() on locals: dst may alias the section, which would reload it every sample
    __attribute__((always_inline)) void process(const float* src, float* dst, int count)
    {
        const float c0 = b0, c1 = b1, d1 = a1;
        float x = x1, y = y1;
        for (int i = 0; i < count; ++i)
        {
            const float in = src[i];
            y = c0 * in + c1 * x - d1 * y;
            x = in;
            dst[i] = y;
        }
        x1 = x;
        y1 = y;
    }

private:
    void commitUnlessSmoothing();
    void smoothPass();
};

enum BiquadType
{
    biquadLowPass = 0,
    biquadHighPass = 1,
    biquadBandPass = 2,
    biquadNotch = 3,
    biquadPeaking = 4,
    biquadLowShelf = 5,
    biquadHighShelf = 6,
    biquadSkewedPeaking = 7,
    biquadAllPass = 8,
    biquadFirstOrderLowPass = 9,
    biquadFirstOrderHighPass = 10,
    biquadBypass = 11
};

struct AmpSimBiquad
{
    SmootherF smoothers[5];   // b0, b1, b2, a1, a2
    double sampleRate = 44100.0;
    double maxFrequency = 22050.0;
    bool smoothingOn = false;
    bool resting = false;   // the last smoothing pass moved nothing (see AmpSimIirSection)
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float targetA1 = 0.0f, targetA2 = 0.0f, targetB0 = 1.0f, targetB1 = 0.0f, targetB2 = 0.0f;
    float s2 = 0.0f, s1 = 0.0f;

    void setSampleRate(double fs);
    void design(double f, double gainDb, double q, int type, double outputGain, double skew, bool quantise,
                int numeratorBits, int denominatorBits);
    void setPolynomials(const double den[3], const double num[3], bool quantise, int numeratorBits,
                        int denominatorBits);
    void quantise(int numeratorBits, int denominatorBits);
    void setSmoothing(float factor);
    void commitTargets();
    // whether no pass would move a coefficient until a setter is called
    bool smoothCoefficients()
    {
        if (! smoothingOn || resting)
            return true;
        smoothPass();
        return resting;
    }
    void clearState() { s1 = s2 = 0.0f; }
    __attribute__((always_inline)) void process(const float* src, float* dst, int count)
    {
        const float c0 = b0, c1 = b1, c2 = b2, d1 = a1, d2 = a2;
        float r1 = s1, r2 = s2;
        for (int i = 0; i < count; ++i)
        {
            const float x = src[i];
            const float y = c0 * x + r1;
            r1 = c1 * x + r2 - d1 * y;
            r2 = c2 * x - d2 * y;
            dst[i] = y;
        }
        s1 = r1;
        s2 = r2;
    }

private:
    void commitUnlessSmoothing();
    void smoothPass();
};

// Direct-form-II IIR section of order N with a published and a spare coefficient set
// (b0..bN, a0..aN) and per-coefficient smoothing of the working set.
template <int N>
struct AmpSimIirSection
{
    static constexpr int S = 2 * N + 2;
    int targetIndex = 0;   // which inline buffer is published; the other is the spare
    double state[N + 1] = {};
    double buffers[2][S] = {};
    double working[S] = {};         // the smoothed coefficients, each its own smoother's state
    double smoothingFactor = 1.0;   // one factor for every coefficient
    // (a_k, b_k) side by side for k from 0 to N: working as the four-sample form reads it,
    // remade wherever working changes
    alignas(16) double pairs[N + 1][2] = {};
    bool smoothingOn = false;
    // The last pass moved no coefficient, so with the same targets and factors no later
    // pass would: the passes are skipped until one of them changes.
    bool resting = false;

    const double* target() const { return buffers[targetIndex]; }
    const double* spare() const { return buffers[1 - targetIndex]; }
    void clearState()
    {
        for (auto& s : state)
            s = 0.0;
    }
    void setSmoothing(double factor)
    {
        smoothingFactor = (factor > 0.0 && factor < 1.0) ? factor : 1.0;
        smoothingOn = true;
        resting = false;
    }
    // numerator[0..N], denominator[0..N]
    void setTargets(const double* numerator, const double* denominator)
    {
        double* sp = buffers[1 - targetIndex];
        for (int i = 0; i <= N; ++i)
        {
            sp[i] = numerator[i];
            sp[N + 1 + i] = denominator[i];
        }
        targetIndex = 1 - targetIndex;
        resting = false;
        if (! smoothingOn)
            snapToTargets();
    }
    void snapToTargets()
    {
        const double* t = target();
        for (int i = 0; i < S; ++i)
            working[i] = t[i];
        pairUp();
        resting = false;
    }
    void pairUp()
    {
        for (int k = 0; k <= N; ++k)
        {
            pairs[k][0] = working[N + 1 + k];
            pairs[k][1] = working[k];
        }
    }
    // whether no pass would move a coefficient until a setter is called
    bool smoothCoefficients()
    {
        if (! smoothingOn || resting)
            return true;
        const double* t = target();
        const double f = smoothingFactor;
        bool moved = false;
        for (int i = 0; i < S; ++i)
        {
            const double before = working[i];
            working[i] += (t[i] - before) * f;
            moved |= std::bit_cast<uint64_t>(before) != std::bit_cast<uint64_t>(working[i]);
        }
        pairUp();
        resting = ! moved;
        return resting;
    }
    // The loops unroll at every optimisation level (N is known): the sanitizer builds would
    // otherwise index the state and coefficients in memory on every step.
    // The recursive half of a step: the new first node from x, before the state shifts.
    __attribute__((always_inline)) double feedbackNode(double x) const { return feedbackNodeOf(working, state, x); }
    __attribute__((always_inline)) void shiftIn(double w) { shiftInto(state, w); }
    __attribute__((always_inline)) double stepDouble(double x) { return stepOf(working, state, x); }
    // The same on coefficients c (working's values) and a state s of the caller's: a loop on a
    // local copy of the state keeps it in registers while it reads c through an address the
    // compiler cannot follow, so as operands of the products, where it would otherwise copy
    // all of them to the stack.
    __attribute__((always_inline)) static double feedbackNodeOf(const double* c, const double* s, double x)
    {
        const double* a = c + N + 1;
        double w = x;
#pragma GCC unroll 8
        for (int k = 1; k <= N; ++k)
            w -= a[k] * s[k];
        return w;
    }
    __attribute__((always_inline)) static void shiftInto(double* s, double w)
    {
#pragma GCC unroll 8
        for (int k = N; k > 1; --k)
            s[k] = s[k - 1];
        s[1] = w;
    }
    __attribute__((always_inline)) static double stepOf(const double* c, double* s, double x)
    {
        const double* b = c;
        const double w = feedbackNodeOf(c, s, x);
        double y = b[0] * w;
#pragma GCC unroll 8
        for (int k = 1; k <= N; ++k)
            y += b[k] * s[k];
        shiftInto(s, w);
        return y;
    }
    // stepDouble() over four samples, each sample's output sum side by side with the next
    // sample's node in one pair of lanes: the node's lane subtracts a_k times its k-th node
    // back while the sum's lane adds b_k times its own (one addsub), in stepDouble's order,
    // so the same values. The last sample's sum pairs with a lane that is not used.
    __attribute__((always_inline)) void processFour(const float* src, float* dst)
    {
        typedef double Pair __attribute__((vector_size(16)));
        auto addSub = [](Pair x, Pair y) __attribute__((always_inline))
        {
            return __builtin_shufflevector(x - y, x + y, 0, 3);
        };
        auto load = [](const double* p) __attribute__((always_inline))
        {
            Pair v;
            std::memcpy(&v, p, sizeof v);
            return v;
        };
        // nodes[k - 1]: the (k-1)-th and k-th nodes back from the next sample
        Pair nodes[N];
        const double w0 = feedbackNode((double) src[0]);
        nodes[0] = Pair { w0, state[1] };
#pragma GCC unroll 8
        for (int k = 2; k <= N; ++k)
            nodes[k - 1] = load(state + k - 1);
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i)
        {
            Pair acc = { i < 3 ? (double) src[i + 1] : 0.0, pairs[0][1] * nodes[0][0] };
#pragma GCC unroll 8
            for (int k = 1; k <= N; ++k)
                acc = addSub(acc, load(pairs[k]) * nodes[k - 1]);
            dst[i] = (float) acc[1];
            if (i < 3)
            {
#pragma GCC unroll 8
                for (int k = N; k > 1; --k)
                    nodes[k - 1] = nodes[k - 2];
                nodes[0] = Pair { acc[0], nodes[1][0] };
            }
        }
#pragma GCC unroll 8
        for (int k = 1; k <= N; ++k)
            state[k] = nodes[k - 1][0];
    }
    // Avx: in the copies compiled for AVX, four samples at a time
    template <bool Avx = false>
    __attribute__((always_inline)) void processFixed(const float* src, float* dst, int count)
    {
        int i = 0;
        if constexpr (Avx)
            for (; i + 4 <= count; i += 4)
                processFour(src + i, dst + i);
        for (; i < count; ++i)
            dst[i] = (float) stepDouble((double) src[i]);
    }
    template <bool Avx = false>
    __attribute__((always_inline)) void processOrder4(const float* src, float* dst, int count)
    {
        processFixed<Avx>(src, dst, count);
    }
    template <bool Avx = false>
    __attribute__((always_inline)) void processOrder5(const float* src, float* dst, int count)
    {
        processFixed<Avx>(src, dst, count);
    }
    template <bool Avx = false>
    __attribute__((always_inline)) void processOrder6(const float* src, float* dst, int count)
    {
        processFixed<Avx>(src, dst, count);
    }
    // The feed-forward products each rounded to single precision before they are summed.
    __attribute__((always_inline)) void processRoundedProducts(const float* src, float* dst, int count)
    {
        const double* b = working;
        for (int i = 0; i < count; ++i)
        {
            const double w = feedbackNode((double) src[i]);
            double sum = 0.0;
            for (int k = 1; k <= N; ++k)
                sum += (double) (float) (b[k] * state[k]);
            shiftIn(w);
            dst[i] = (float) ((double) (float) (b[0] * w) + sum);
        }
    }
};

struct AmpSimFeedbackShaper
{
    AmpSimOnePole head;   // b0 the input gain, a1 the loop gain
    AmpSimLookupTable table;
    float lastOutput = 0.0f;

    template <bool Avx = false>
    __attribute__((always_inline)) void process(const float* src, float* dst, int count)
    {
        const float inGain = head.b0, loopGain = head.a1;
        const AmpSimLookupTable t = table;
        float last = lastOutput;
        for (int i = 0; i < count; ++i)
        {
            const float y = t.template lookupPadded<Avx>(inGain * src[i] + loopGain * last);
            last = y;
            dst[i] = y;
        }
        lastOutput = last;
    }
};

struct AmpSimLfo
{
    double blocksPerSecond = 44100.0;
    double phase = 0.0;
    double phaseIncrement = 0.0;
    AmpSimLookupTable shape;
    // Every point of the shape is 1, so every value next gives is 1 exactly: (1 - f) + f
    // rounds to 1 in float for every f in [0, 1).
    bool flat = false;

    void setShape(const float* points)
    {
        shape.configure(points, 511, 0.0f, 1.0f);
        flat = std::all_of(points, points + 511, [](float p) { return p == 1.0f; });
    }
    void advance()
    {
        phase += phaseIncrement;
        if (phase > 1.0)
            phase -= 1.0;
    }
    float next()
    {
        advance();
        // clamped as by the branches i > maxIndex ? maxIndex : (i > 0 ? i : 0)
        const float i = _mm_cvtss_f32(shape.clampedIndexIn((float) phase, shape.lo, shape.endpointScale));
        const int k = (int) i;
        if (k >= shape.maxIndexInt)
            return shape.table[shape.maxIndexInt];
        const float f = i - (float) k;
        return (1.0f - f) * shape.table[k] + f * shape.table[k + 1];
    }
};

// Prototype (ascending powers of s, n coefficients each) to published coefficients:
// bilinear transform at rate, normalisation by the leading denominator, numerator gain.
template <int N>
void publishPrototype(AmpSimIirSection<N>& section, const double* numerator, const double* denominator, int n,
                      double rate, double gain)
{
    double num[N + 1] = {}, den[N + 1] = {};
    for (int i = 0; i < n && i <= N; ++i)
    {
        num[i] = numerator[i];
        den[i] = denominator[i];
    }
    const int m = n < N + 1 ? n : N + 1;
    bilinearTransformPolynomial(num, m, rate);
    bilinearTransformPolynomial(den, m, rate);
    const double d = den[0];
    for (int i = 0; i < m; ++i)
    {
        num[i] = num[i] / d * gain;
        den[i] /= d;
    }
    section.setTargets(num, den);
}
}   // namespace ampsim
