/*
 * Computes real FFTs by decimation in time. The forward path gathers samples in bit-reversed order
 * into four-point spectra, then joins neighbouring blocks in pairs until one spectrum of the full
 * length remains. The inverse path undoes the same stages in reverse and scatters the samples back
 * to natural order. Stages cannot work in place, so they alternate between the caller's output and
 * a member scratch buffer, with the starting buffer picked by the parity of the stage count.
 * Twiddles come from cosine tables for the smaller blocks and from a double-precision rotation for
 * the largest.
 */
#include "common/circuits/dsp/FFTReal.h"
#include <cmath>
#include <numbers>

namespace ffft
{
namespace
{
template <typename T>
constexpr T sqrtHalf() noexcept
{
    return static_cast<T>(0.7071067811865476);
}

int32_t reverseBits(int32_t v, int bits) noexcept
{
    // Only the low `bits` bits take part, so 6 (110) with three bits becomes 3 (011), and zero
    // bits gives 0.
    int32_t r = 0;
    for (int b = 0; b < bits; ++b)
        r |= ((v >> b) & 1) << (bits - 1 - b);
    return r;
}

// Radix-2 step of the packed layout. Two packed L-point spectra (even part e,
// odd part o) become one packed 2L-point spectrum y, with twiddles
// cos(pi k / L), sin(pi k / L) from `tw`.
template <typename T, typename Twiddle>
inline void combineBlocks(T* y, const T* e, const T* o, int L, Twiddle&& tw) noexcept
{
    const int half = L / 2;
    const int twoL = 2 * L;
    // Bins 0 and L/2 of each half are purely real and have no sine partner, so they bypass the
    // loop. At k = L/2 the twiddle is cos 0, sin 1, which turns the odd half's last bin straight
    // into a sine term.
    y[0] = e[0] + o[0];
    y[L] = e[0] - o[0];
    y[half] = e[half];
    y[L + half] = o[half];
    for (int k = 1; k < half; ++k)
    {
        T c, s;
        tw(k, c, s);
        // Sine slots hold the negated imaginary part, so this is the usual complex product with
        // both signs adapted to that storage. Each k fills four outputs, bins k and L - k with
        // their sine slots, which is why y must not overlap e or o.
        const T orr = o[k], oi = o[half + k];
        const T tr = c * orr - s * oi;
        const T ti = c * oi + s * orr;
        const T er = e[k], ei = e[half + k];
        y[k] = er + tr;
        y[L - k] = er - tr;
        y[L + k] = ei + ti;
        y[twoL - k] = ti - ei;
    }
}

// Exact inverse of combineBlocks, times 2.
template <typename T, typename Twiddle>
inline void splitBlocks(T* e, T* o, const T* y, int L, Twiddle&& tw) noexcept
{
    const int half = L / 2;
    const int twoL = 2 * L;
    e[0] = y[0] + y[L];
    o[0] = y[0] - y[L];
    // Doubled so that these bins carry the same factor 2 that the sums and differences give all
    // the others.
    e[half] = y[half] + y[half];
    o[half] = y[L + half] + y[L + half];
    for (int k = 1; k < half; ++k)
    {
        T c, s;
        tw(k, c, s);
        const T er = y[k] + y[L - k];
        const T tr = y[k] - y[L - k];
        const T ei = y[L + k] - y[twoL - k];
        const T ti = y[L + k] + y[twoL - k];
        e[k] = er;
        e[half + k] = ei;
        // The rotation by the opposite angle, since c * c + s * s = 1 undoes the forward twiddle
        // without a division.
        o[k] = c * tr + s * ti;
        o[half + k] = c * ti - s * tr;
    }
}

template <typename T>
inline void firstPasses(T* out, const T* in, const int32_t* br, int length) noexcept
{
    for (int i = 0; i < length; i += 4)
    {
        // For length 4 the table is 0, 2, 1, 3, so a and b are the even samples and c and d the
        // odd ones. The result is a packed four-point spectrum: two real end bins, with the cosine
        // and sine parts of bin 1 at offsets 1 and 3.
        const T a = in[br[i]], b = in[br[i + 1]], c = in[br[i + 2]], d = in[br[i + 3]];
        const T ab = a + b, cd = c + d;
        out[i] = ab + cd;
        out[i + 1] = a - b;
        out[i + 2] = ab - cd;
        out[i + 3] = c - d;
    }
}

template <typename T>
inline void lastInversePasses(T* out, const T* in, const int32_t* br, int length) noexcept
{
    for (int i = 0; i < length; i += 4)
    {
        const T f0 = in[i], f1 = in[i + 1], f2 = in[i + 2], f3 = in[i + 3];
        // Merges two halving steps, so the samples come out times 4. With the factor 2 from each
        // of the bits - 2 split stages before it, the total is N.
        const T s = f0 + f2, d = f0 - f2;
        out[br[i]] = s + (f1 + f1);
        out[br[i + 1]] = s - (f1 + f1);
        out[br[i + 2]] = d + (f3 + f3);
        out[br[i + 3]] = d - (f3 + f3);
    }
}

template <typename T>
inline void pass3(T* dst, const T* src, int length) noexcept
{
    const T r = sqrtHalf<T>();
    // With L = 4 the loop in combineBlocks runs only for k = 1, where the angle is pi / 4 and
    // cosine equals sine, so one constant serves and no table is read.
    for (int b = 0; b < length; b += 8)
        combineBlocks(dst + b, src + b, src + b + 4, 4, [r](int, T& c, T& s) { c = r; s = r; });
}

template <typename T>
inline void inversePass3(T* dst, const T* src, int length) noexcept
{
    const T r = sqrtHalf<T>();
    for (int b = 0; b < length; b += 8)
        splitBlocks(dst + b, dst + b + 4, src + b, 4, [r](int, T& c, T& s) { c = r; s = r; });
}
} // namespace

template <typename T>
FFTReal<T>::FFTReal(long n)
{
    // Returning here leaves length and bits at 0, which the transforms treat as an empty object.
    // The ceiling of 2^30 keeps the length within an int.
    if (n < 1 || (n & (n - 1)) != 0 || n > (1L << 30))
        return;

    length = static_cast<int>(n);
    bits = 0;
    while ((1 << bits) < length)
        ++bits;

    bitReversal.resize(static_cast<size_t>(1) << bits);
    for (int i = 0; i < (1 << bits); ++i)
        bitReversal[i] = reverseBits(i, bits);

    if (bits >= 4)
    {
        // The tables for levels 3 and up lie end to end, with 2^(level - 1) entries each. Level 3
        // takes entries 0 to 3 and level 4 entries 4 to 11, so a level starts at its own count
        // minus 4.
        cosTable.resize((static_cast<size_t>(1) << (bits - 1)) - 4);
        for (int level = 3; level <= bits - 1; ++level)
        {
            const int count = 1 << (level - 1);
            const int base = count - 4;
            for (int i = 0; i < count; ++i)
                cosTable[base + i] = static_cast<T>(std::cos(i * std::numbers::pi / (1 << level)));
        }
    }

    // Allocated up front so that the noexcept transforms never allocate.
    scratch.assign(length, T(0));

    for (int k = 0; k + 13 <= bits; ++k)
    {
        // Entry k serves level 13 + k, whose angle step is pi / L. For k = 0 that is (pi / 2) /
        // 4096 = pi / 8192.
        const double step = (std::numbers::pi / 2.0) / std::ldexp(1.0, tableTopLevel + k);
        oscillator o {};
        o.stepC = std::cos(step);
        o.stepS = std::sin(step);
        o.reset();
        oscillators.push_back(o);
    }
}

template <typename T>
FFTReal<T>::~FFTReal() = default;

template <typename T>
void FFTReal<T>::combinePass(T* dst, const T* src, int level) noexcept
{
    const int L = 1 << level;
    if (level <= tableTopLevel)
    {
        const T* table = cosTable.data() + (L / 2 - 4);
        const int half = L / 2;
        for (int b = 0; b < length; b += 2 * L)
            combineBlocks(dst + b, src + b, src + b + L, L, [table, half](int k, T& c, T& s) {
                // The sine is the same quarter wave read backwards. With L = 8 and k = 1, table[1]
                // is cos(pi / 8) and table[3] is cos(3 pi / 8) = sin(pi / 8).
                c = table[k];
                s = table[half - k];
            });
    }
    else
    {
        oscillator& osc = oscillators[level - 13];
        for (int b = 0; b < length; b += 2 * L)
        {
            // Every block starts again from angle 0. The callback ignores its index and steps
            // before reading, so it relies on combineBlocks asking for k = 1, 2, 3 and so on, once
            // each and in order.
            osc.reset();
            combineBlocks(dst + b, src + b, src + b + L, L, [&osc](int, T& c, T& s) {
                osc.step();
                c = static_cast<T>(osc.c);
                s = static_cast<T>(osc.s);
            });
        }
    }
}

template <typename T>
void FFTReal<T>::splitPass(T* dst, const T* src, int level) noexcept
{
    const int L = 1 << level;
    if (level <= tableTopLevel)
    {
        const T* table = cosTable.data() + (L / 2 - 4);
        const int half = L / 2;
        for (int b = 0; b < length; b += 2 * L)
            splitBlocks(dst + b, dst + b + L, src + b, L, [table, half](int k, T& c, T& s) {
                c = table[k];
                s = table[half - k];
            });
    }
    else
    {
        oscillator& osc = oscillators[level - 13];
        for (int b = 0; b < length; b += 2 * L)
        {
            osc.reset();
            splitBlocks(dst + b, dst + b + L, src + b, L, [&osc](int, T& c, T& s) {
                osc.step();
                c = static_cast<T>(osc.c);
                s = static_cast<T>(osc.s);
            });
        }
    }
}

template <typename T>
void FFTReal<T>::forwardPasses(T* out, const T* in) noexcept
{
    // bits - 1 writing stages alternate so that the last one lands in `out`.
    T* a = (bits % 2 != 0) ? scratch.data() : out;
    T* b = (bits % 2 != 0) ? out : scratch.data();
    // The caller's input is read only by this gather; later stages see just the output and scratch
    // buffers.
    firstPasses(a, in, bitReversal.data(), length);
    pass3(b, a, length);
    for (int level = 3; level <= bits - 1; ++level)
    {
        std::swap(a, b);
        combinePass(b, a, level);
    }
}

template <typename T>
void FFTReal<T>::inversePasses(const T* in, T* out) noexcept
{
    // The stage before the final scatter must write the scratch buffer.
    const int stages = bits - 2;   // split passes before the scatter
    T* dst = (stages % 2 != 0) ? scratch.data() : out;
    T* other = (stages % 2 != 0) ? out : scratch.data();
    const T* src = in;
    for (int level = bits - 1; level >= 3; --level)
    {
        // The first split reads the caller's spectrum and later ones read the previous result, so
        // the input stays untouched.
        splitPass(dst, src, level);
        src = dst;
        std::swap(dst, other);
    }
    inversePass3(dst, src, length);
    // The scatter writes in bit-reversed order and would overwrite values it has yet to read if
    // both buffers were the same.
    lastInversePasses(out, dst, bitReversal.data(), length);
}

template <typename T>
void FFTReal<T>::transformAnyLength(T* f, const T* x) noexcept
{
    switch (length)
    {
        case 0:
            return;
        case 1:
            f[0] = x[0];
            return;
        case 2:
            f[0] = x[0] + x[1];
            f[1] = x[0] - x[1];
            return;
        case 4:
        {
            const T s02 = x[0] + x[2], s13 = x[1] + x[3];
            f[0] = s02 + s13;
            f[1] = x[0] - x[2];
            f[2] = s02 - s13;
            f[3] = x[1] - x[3];
            return;
        }
        default:
            forwardPasses(f, x);
    }
}

template <typename T>
void FFTReal<T>::forwardTransform(T* f, const T* x) noexcept
{
    // The staged path needs at least one block of 8, so lengths 1, 2 and 4 and the empty object go
    // through the switch instead.
    if (bits < 3)
        transformAnyLength(f, x);
    else
        forwardPasses(f, x);
}

template <typename T>
void FFTReal<T>::inverseTransformAnyLength(const T* f, T* x) noexcept
{
    switch (length)
    {
        case 0:
            return;
        case 1:
            x[0] = f[0];
            return;
        case 2:
            x[0] = f[0] + f[1];
            x[1] = f[0] - f[1];
            return;
        case 4:
        {
            // The result is 4 times the samples, matching the N scaling of the longer lengths.
            const T s = f[0] + f[2], d = f[0] - f[2];
            x[0] = s + (f[1] + f[1]);
            x[1] = d + (f[3] + f[3]);
            x[2] = s - (f[1] + f[1]);
            x[3] = d - (f[3] + f[3]);
            return;
        }
        default:
            inversePasses(f, x);
    }
}

template <typename T>
void FFTReal<T>::inverseTransform(const T* f, T* x) noexcept
{
    if (bits < 3)
        inverseTransformAnyLength(f, x);
    else
        inversePasses(f, x);
}

// The member templates are defined only here and the header declares these instantiations extern,
// so another sample type needs its own line here.
template class FFTReal<float>;
template class FFTReal<double>;

// ---------------------------------------------------------------------------

FFTReal16384::FFTReal16384()
    : scratch(length, 0.0f), bitReversal(length / 4), cosTable(1024)
{
    // One entry per group of four is enough, because the two lowest index bits become the two
    // highest after reversal and amount to fixed offsets of 8192 and 4096.
    for (int i = 0; i < length / 4; ++i)
        bitReversal[i] = reverseBits(4 * i, 14);
    for (int i = 0; i < 1024; ++i)
        cosTable[i] = static_cast<float>(std::cos(i * std::numbers::pi / 2048.0));
    const double steps[2] = { std::numbers::pi / 4096.0, std::numbers::pi / 8192.0 };
    for (int k = 0; k < 2; ++k)
    {
        oscStepC[k] = std::cos(steps[k]);
        oscStepS[k] = std::sin(steps[k]);
    }
}

template <int Level>
void FFTReal16384::tablePass(float* dst, const float* src) noexcept
{
    constexpr int L = 1 << Level;
    constexpr int half = L / 2;
    // One table with step pi / 2048 serves all these levels by skipping entries. Level 3 has
    // stride 256, so k = 1 reads entry 256, which is cos(pi / 8). Level 11 has stride 1 and is the
    // highest the table can resolve.
    constexpr int stride = 1 << (11 - Level);
    const float* table = cosTable.data();
    for (int b = 0; b < length; b += 2 * L)
        combineBlocks(dst + b, src + b, src + b + L, L, [table](int k, float& c, float& s) {
            c = table[k * stride];
            s = table[(half - k) * stride];
        });
}

template <int Level>
void FFTReal16384::oscillatorPass(float* dst, const float* src) noexcept
{
    constexpr int L = 1 << Level;
    const double stepC = oscStepC[Level - 12], stepS = oscStepS[Level - 12];
    for (int b = 0; b < length; b += 2 * L)
    {
        // The rotation state is local and restarts for each block. It stays in double and is
        // narrowed only on output, so rounding does not build up at float precision.
        double c = 1.0, s = 0.0;
        combineBlocks(dst + b, src + b, src + b + L, L, [&c, &s, stepC, stepS](int, float& oc, float& os) {
            const double nc = c * stepC - s * stepS;
            const double ns = c * stepS + s * stepC;
            c = nc;
            s = ns;
            oc = static_cast<float>(c);
            os = static_cast<float>(s);
        });
    }
}

void FFTReal16384::forwardTransform(float* f, const float* x) noexcept
{
    // 14 bits: 13 writing stages, the first into the output.
    constexpr int quarter = length / 4;
    float* a = f;
    float* b = scratch.data();
    for (int i = 0; i < quarter; ++i)
    {
        const int j = bitReversal[i];
        // For i = 1, j is 2048 and the reads are 2048, 10240, 6144 and 14336, the reversals of 4,
        // 5, 6 and 7.
        const float va = x[j], vb = x[j + length / 2], vc = x[j + length / 4], vd = x[j + 3 * length / 4];
        const float ab = va + vb, cd = vc + vd;
        a[4 * i] = ab + cd;
        a[4 * i + 1] = va - vb;
        a[4 * i + 2] = ab - cd;
        a[4 * i + 3] = vc - vd;
    }
    // Each pass reads what the one before wrote, so the levels must rise in order and the buffers
    // must alternate. Adding or dropping a single pass would leave the result in scratch instead
    // of f.
    pass3(b, a, length);
    tablePass<3>(a, b);
    tablePass<4>(b, a);
    tablePass<5>(a, b);
    tablePass<6>(b, a);
    tablePass<7>(a, b);
    tablePass<8>(b, a);
    tablePass<9>(a, b);
    tablePass<10>(b, a);
    tablePass<11>(a, b);
    oscillatorPass<12>(b, a);
    oscillatorPass<13>(a, b);
}
} // namespace ffft
